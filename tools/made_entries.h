// What one run made below a folder it writes into, so that a run ending part way removes exactly
// that: the files and folders it created and the folder itself when it made that too, never an
// entry that stood there before (a file it replaced keeps its new bytes) nor one put there since.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

class MadeEntries {
 public:
  // The folder at path (as the user named it) was made by this run.
  void made_folder_named(const std::string& path);
  // The entry name in the folder open at dir, at relative ("a/b") below the run's folder, was made
  // by this run and stands now.
  void made_below(int dir, const std::string& name, const std::string& relative);
  // Removes what was noted, newest first, each only while it is the entry that was made and a folder
  // only when empty; root is the run's folder, open (-1 when it never was). Never throws: what
  // cannot be removed stays.
  void remove_all(int root) noexcept;

 private:
  struct Made {
    std::string path;  // relative below root, or as named for the run's folder
    bool below = true;
    struct stat noted;  // as it stood once made
  };
  std::vector<Made> made_;
};

// Whether anything stands by name in the folder open at dir, a link or a dangling one included.
bool entry_stands_at(int dir, const std::string& name);
