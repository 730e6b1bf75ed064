#include "tools/placeholder_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/archive.h"

namespace {

namespace fs = std::filesystem;


bool exists_at(int dir, const std::string& name) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Moves the old part name out of root into build, under a name no part of the build takes.
bool move_out(int root, int build, const std::string& name, std::string* error) {
  if (!exists_at(root, name)) return true;
  if (::renameat(root, name.c_str(), build, ("old." + name).c_str()) == 0) return true;
  *error = "cannot move the old " + name + " aside: " + std::strerror(errno);
  return false;
}

// Puts the new part name from build in root's place of the old one: a file by one rename, a folder by
// exchanging the two, so at no moment is the part missing. Where the file system cannot exchange
// them, the old one is moved aside first.
bool move_in(int root, int build, const std::string& name, std::string* error) {
  struct stat st;
  const bool folder = ::fstatat(build, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  if (folder && exists_at(root, name) &&
      ::renameat2(build, name.c_str(), root, name.c_str(), RENAME_EXCHANGE) == 0) {
    return true;  // the old folder now stands in the build folder, and goes with it
  }
  if (::renameat(build, name.c_str(), root, name.c_str()) == 0) return true;
  const int error_no = errno;
  if (error_no == ENOENT || !exists_at(root, name)) {
    *error = "cannot move " + name + " in: " + std::strerror(error_no);
    return false;
  }
  // A folder in the way of a file, or the other way round, or a full folder a rename cannot replace.
  if (!move_out(root, build, name, error)) return false;
  if (::renameat(build, name.c_str(), root, name.c_str()) == 0) return true;
  *error = "cannot move " + name + " in: " + std::strerror(errno);
  return false;
}

}  // namespace

bool prepare_placeholder_folder(const std::string& dir_name, std::string* error) {
  const fs::path dir(dir_name);
  int looked = 0;
  const EntryKind kind = entry_kind(dir_name.c_str(), &looked);
  if (kind == EntryKind::kNothing) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) *error = "cannot create " + dir_name + ": " + ec.message();
    return !ec;
  }
  if (kind != EntryKind::kFolder) {
    *error = dir_name + ": " + entry_kind_problem(kind, looked, EntryKind::kFolder);
    return false;
  }
  // The marker is made afresh; only a pipe or the like by its name would hold that up.
  if (const std::string why = plain_file_problem((dir / kPlaceholderMarker).c_str()); !why.empty() && why != "it is a link") {
    *error = (dir / kPlaceholderMarker).string() + ": " + why;
    return false;
  }
  std::error_code ec;
  if (!fs::is_empty(dir, ec) && !fs::exists(dir / kPlaceholderMarker, ec)) {
    *error = dir_name + " is neither empty nor a placeholder data folder";
    return false;
  }
  return true;
}

bool make_build_folder(int root, std::string* name, int* fd, std::string* error) {
  for (int tries = 0; tries < 1000; ++tries) {
    char made[64];
    std::snprintf(made, sizeof made, ".placeholder-build-%d-%d", static_cast<int>(::getpid()), tries);
    if (::mkdirat(root, made, 0777) != 0) {
      if (errno == EEXIST) continue;
      *error = std::string("cannot make a folder to build in: ") + std::strerror(errno);
      return false;
    }
    std::string failed_at, why;
    *fd = open_folder_below(root, made, false, &failed_at, &why);
    if (*fd < 0) {
      *error = std::string("cannot open ") + made + ": " + why;
      return false;
    }
    *name = made;
    return true;
  }
  *error = "cannot make a folder to build in: every name tried is taken";
  return false;
}

bool swap_in_parts(int root, int build, const std::vector<std::string>& tops, const std::vector<std::string>& built,
                   std::string* error) {
  // Every new part goes in before any old one goes out, so a failure part way leaves a set whose
  // every part is whole.
  for (const std::string& part : built)
    if (!move_in(root, build, part, error)) return false;
  for (const std::string& top : tops)
    for (const std::string& form : {top, top + ".qvk"})
      if (std::find(built.begin(), built.end(), form) == built.end() && !move_out(root, build, form, error))
        return false;
  return true;
}

bool remove_entry_at(int dir, const std::string& name) {
  if (::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT) return true;
  if (errno != EISDIR && errno != EPERM) return false;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry != "." && entry != "..") names.push_back(entry);
  }
  bool removed = true;
  for (const std::string& entry : names) removed = remove_entry_at(::dirfd(d), entry) && removed;
  ::closedir(d);
  return removed && ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0;
}
