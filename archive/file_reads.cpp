// Files a user names (scripts, movies, facts, archives, pictures) are read one way: only a plain
// file, looked at first and checked again once open, and never an open that could wait.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/archive_internal.h"
#include "platform/service_state.h"

SERVICE_STATE void (*g_named_file_before_open)(const char* path) = nullptr;

EntryKind entry_kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISFIFO(mode)) return EntryKind::kPipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::kDevice;
  if (S_ISSOCK(mode)) return EntryKind::kSocket;
  return EntryKind::kUnknown;
}

int open_named_file(const char* path, std::string* why, uint64_t max_size, bool* too_long) {
  if (too_long) *too_long = false;
  // Looked at first, so a pipe or a device is never opened at all, nor a file too long.
  int error = 0;
  if (const EntryKind kind = entry_kind(path, &error); kind != EntryKind::kFile) {
    *why = entry_kind_problem(kind, error, EntryKind::kFile);
    errno = kind == EntryKind::kNothing ? ENOENT : EINVAL;
    return -1;
  }
  struct stat st;
  if (::stat(path, &st) == 0 && static_cast<uint64_t>(st.st_size) > max_size) {
    if (too_long) *too_long = true;
    *why = "it is longer than it may be";
    errno = EFBIG;
    return -1;
  }
  if (g_named_file_before_open) g_named_file_before_open(path);
  // Should a pipe take the file's place between the look and the open, O_NONBLOCK keeps the open
  // from waiting, and the fstat turns it away.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  const bool looked = ::fstat(fd, &st) == 0;
  if (!looked || !S_ISREG(st.st_mode)) {
    *why = looked ? entry_kind_problem(entry_kind_of_mode(st.st_mode), 0, EntryKind::kFile) : std::strerror(errno);
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool read_named_file(const char* path, uint64_t max_size, std::string* bytes, std::string* why, bool* too_long) {
  bytes->clear();
  const int fd = open_named_file(path, why, max_size, too_long);
  if (fd < 0) return false;
  // Read to the end, and a byte past the limit should the file have grown since it was looked at.
  char chunk[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = std::strerror(errno);
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes->append(chunk, static_cast<size_t>(got));
    if (bytes->size() > max_size) {
      if (too_long) *too_long = true;
      *why = "it is longer than it may be";
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) bytes->clear();
  return ok;
}
