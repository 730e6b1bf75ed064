// Files the game and its tools write: each looked at before it is written, and made afresh where a
// link or a pipe could stand in its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/archive.h"

std::string plain_file_problem(const char* path) {
  struct stat st;
  if (!path || ::lstat(path, &st) != 0) return "";  // nothing there: the write itself says why it fails
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (S_ISREG(st.st_mode)) return "";
  return entry_kind_problem(path, EntryKind::kFile);
}

std::string write_problem(const char* path) {
  int error = 0;
  const EntryKind kind = entry_kind(path, &error);
  if (kind == EntryKind::kFile) return ::access(path, W_OK) == 0 ? "" : std::strerror(errno);
  if (kind != EntryKind::kNothing) return entry_kind_problem(kind, error, EntryKind::kFile);
  const std::string text = path;
  const size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : folder + ": " + std::strerror(errno);
}

FILE* create_file_afresh(const char* path, std::string* why) {
  auto fail = [path, why](int error) -> FILE* {
    if (why) *why = std::string(path) + ": " + std::strerror(error);
    errno = error;
    return nullptr;
  };
  struct stat st;
  if (::lstat(path, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      // A folder is never removed: it is named as what stands in the way.
      if (why) *why = std::string(path) + ": " + entry_kind_problem(EntryKind::kFolder, 0, EntryKind::kFile);
      errno = EISDIR;
      return nullptr;
    }
    if (::unlink(path) != 0 && errno != ENOENT) return fail(errno);
  }
  // O_EXCL with O_NOFOLLOW: should a link or a pipe come back before the open, it fails instead.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return fail(errno);
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    ::unlink(path);
    return fail(error);
  }
  return f;
}
