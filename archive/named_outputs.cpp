// Outputs named on a command line. A run can last hours (the machine player's search), so the
// output's folder is opened once the command line has been read, and the file goes into that very
// folder at the end: whatever the path comes to lead to meanwhile, nothing is written elsewhere.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "archive/archive.h"

HeldOutput::HeldOutput(HeldOutput&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)), name_(std::move(other.name_)), shown_(std::move(other.shown_)) {}

HeldOutput& HeldOutput::operator=(HeldOutput&& other) noexcept {
  if (this != &other) {
    if (folder_ >= 0) ::close(folder_);
    folder_ = std::exchange(other.folder_, -1);
    name_ = std::move(other.name_);
    shown_ = std::move(other.shown_);
  }
  return *this;
}

HeldOutput::~HeldOutput() {
  if (folder_ >= 0) ::close(folder_);
}

bool hold_named_output(const std::string& path, HeldOutput* out, std::string* why) {
  *out = HeldOutput();
  errno = 0;  // left so unless the folder's open fails
  if (path.empty()) {
    *why = "no file name was given";
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "out/", "." or "a/..": the path names a folder, so there is no file name to write. What stands
  // there is looked at without the trailing slashes, which make a file look like nothing.
  if (name.empty() || name == "." || name == "..") {
    std::string looked_at = path;
    while (looked_at.size() > 1 && looked_at.back() == '/') looked_at.pop_back();
    int error = 0;
    const EntryKind kind = entry_kind(looked_at.c_str(), &error);
    *why = kind == EntryKind::kNothing  ? "there is no such folder"
           : kind == EntryKind::kFolder ? entry_kind_problem(kind, 0, EntryKind::kFile)
                                        : entry_kind_problem(kind, error, EntryKind::kFolder);
    errno = 0;
    return false;
  }
  if (std::string problem = write_problem(path.c_str()); !problem.empty()) {
    *why = std::move(problem);
    errno = 0;
    return false;
  }
  std::string folder_why;
  const int fd = open_named_folder(folder, &folder_why);
  if (fd < 0) {
    const int error = errno;
    *why = (folder.empty() ? "." : folder) + ": " + folder_why;
    errno = error;
    return false;
  }
  out->folder_ = fd;
  out->name_ = name;
  out->shown_ = path;
  return true;
}

FileWrite write_held_output(const HeldOutput& out, const void* data, size_t size) {
  return write_held_output(out, [data, size](const FilePut& put) { return put(data, size); });
}

FileWrite write_held_output(const HeldOutput& out, const FileFiller& fill) {
  if (!out.held()) {
    FileWrite refused;
    refused.why = std::strerror(EBADF);
    refused.error = EBADF;
    return refused;
  }
  FileWrite written = write_file_at(out.folder(), out.name(), fill, InThePlace::kReplace, out.shown());
  // Nothing can be made in a folder that is gone, and the system's reason for it (ENOENT, EPERM)
  // would not tell the user so.
  struct stat folder;
  if (!written.why.empty() && ::fstat(out.folder(), &folder) == 0 && folder.st_nlink == 0)
    written.why = "its folder was removed";
  return written;
}

bool same_held_output(const HeldOutput& a, const HeldOutput& b) {
  struct stat first, second;
  return a.held() && b.held() && a.name() == b.name() && ::fstat(a.folder(), &first) == 0 &&
         ::fstat(b.folder(), &second) == 0 && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
