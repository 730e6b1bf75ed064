#include "support/own_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

std::string make_temp_folder(const std::string& prefix) {
  // TMPDIR looked at here, not through the library, which calls a missing one "Not a directory".
  const char* temp = getenv("TMPDIR");
  const fs::path in = temp && *temp ? temp : "/tmp";
  std::string pattern = (in / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot make a folder in " + in.string() + ": " + std::strerror(errno));
  }
  return pattern;
}

void remove_folder_tree(const std::string& path) {
  std::error_code ignored;
  // Only real folders are opened up: a link's or a hard link's target may be a file of the system.
  if (fs::symlink_status(path, ignored).type() != fs::file_type::directory) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path, ignored);
}

OwnFolder::OwnFolder(const std::string& prefix) : path_(make_temp_folder(prefix)), owner_(getpid()) {
  if (const char* temp = getenv("TMPDIR")) temp_before_ = temp;
  // Others may pass through, not list: a test's child dropped to another user reaches the folders
  // that test opened to it inside.
  if (chmod(path_.c_str(), 0711) != 0 || setenv("TMPDIR", path_.c_str(), 1) != 0 ||
      setenv("PWD", path_.c_str(), 1) != 0 || chdir(path_.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    remove_folder_tree(path_);
    throw std::runtime_error("cannot work in " + path_ + ": " + why);
  }
}

// The working folder goes with it: whatever the process would still write at its very end fails
// instead of landing somewhere shared. The temporary folder is the one before again, for what still
// looks there as the process ends.
OwnFolder::~OwnFolder() {
  if (getpid() != owner_) return;
  if (temp_before_) {
    setenv("TMPDIR", temp_before_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  remove_folder_tree(path_);
}
