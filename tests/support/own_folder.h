// Every test process, test program or script, works in a fresh folder of its own: two tests run side
// by side never share a file, and nothing a test writes is left in the build.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// A fresh folder named prefix-XXXXXX under the temporary folder (TMPDIR, else /tmp), mode 0700.
// Throws when it cannot be made.
std::string make_temp_folder(const std::string& prefix);

// Removes a folder and everything in it, folders a test left closed included. Links are not
// followed, so nothing outside changes.
void remove_folder_tree(const std::string& path);

// A fresh folder that is the working folder (PWD too, for the shells of script tests) and the
// temporary folder (TMPDIR) of the process and its children while it lasts: the folders tests make
// for themselves go inside it, so a process killed part way leaves this one folder behind. Removed
// by the process that made it, never by a child forked from it.
class OwnFolder {
 public:
  explicit OwnFolder(const std::string& prefix);
  ~OwnFolder();
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_;
  std::optional<std::string> temp_before_;
};
