// Every file the game and its tools write goes through here. A file is written to a temporary
// name beside it, made exclusively with its final mode and owner, synced, and renamed over the old
// one, so a failed write leaves the old file as it was. Everything happens relative to an open
// folder, never through a link, and nothing is opened that could hold the program up.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/archive_internal.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// Why the element name of the folder open at dir would not open as a folder, once the open failed
// with error: what stands there in the words of entry_kind_problem, a link as "it is a link".
std::string folder_open_problem(int dir, const char* name, int error) {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return "it is a link";
    if (!S_ISDIR(st.st_mode)) return entry_kind_problem(entry_kind_of_mode(st.st_mode), 0, EntryKind::kFolder);
  }
  return std::strerror(error);
}

// Writes all of size bytes to fd; false with errno set when it cannot.
bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string plain_file_problem(const char* path) {
  struct stat st;
  if (!path || ::lstat(path, &st) != 0) return "";  // nothing there: the write itself says why it fails
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (S_ISREG(st.st_mode)) return "";
  return entry_kind_problem(path, EntryKind::kFile);
}

namespace {

// /dev/stdout and its kin are links the system keeps: replacing one would break it for every
// program, and writing through it could block, so a link there is never written to.
std::string system_link_problem(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "";
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved)) return "";
  const std::string f = resolved;
  for (const char* system : {"/dev", "/proc"})
    if (f == system || f.rfind(std::string(system) + "/", 0) == 0) return "it is a link the system keeps, not a file";
  return "";
}

}  // namespace

std::string write_problem(const char* path) {
  if (std::string why = system_link_problem(path); !why.empty()) return why;
  int error = 0;
  const EntryKind kind = entry_kind(path, &error);
  if (kind == EntryKind::kFile) return ::access(path, W_OK) == 0 ? "" : std::strerror(errno);
  if (kind != EntryKind::kNothing) return entry_kind_problem(kind, error, EntryKind::kFile);
  const std::string text = path;
  const size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : folder + ": " + std::strerror(errno);
}

int open_named_folder(const std::string& path, std::string* why) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), kFolderFlags);
  if (fd < 0 && why) *why = entry_kind_problem(path.c_str(), EntryKind::kFolder);
  if (fd < 0 && why && why->empty()) *why = std::strerror(errno);
  return fd;
}

int open_folder_below(int dir, const std::string& relative, bool make, std::string* failed_at, std::string* why) {
  int fd = dir == AT_FDCWD ? ::open(".", kFolderFlags) : ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (make && ::mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
      const int error = errno;
      ::close(fd);
      if (failed_at) *failed_at = relative.substr(0, end);
      *why = std::strerror(error);
      errno = error;
      return -1;
    }
    const int next = ::openat(fd, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (next < 0) {
      const int error = errno;
      *why = folder_open_problem(fd, name.c_str(), error);
      if (failed_at) *failed_at = relative.substr(0, end);
      ::close(fd);
      errno = error;
      return -1;
    }
    ::close(fd);
    fd = next;
  }
  return fd;
}

FileWrite write_file_at(int dir, const std::string& name, const void* data, size_t size, InThePlace policy,
                        const std::string& shown) {
  return write_file_at(dir, name, [data, size](const FilePut& put) { return put(data, size); }, policy, shown);
}

FileWrite write_file_at(int dir, const std::string& name, const FileFiller& fill, InThePlace policy,
                        const std::string& shown) {
  FileWrite result;
  auto fail = [&result](std::string why, int error, bool temporary = false) {
    result.why = std::move(why);
    result.error = error;
    result.at_temporary = temporary;
    return result;
  };
  const bool keep = policy == InThePlace::kKeepAllButAFile;
  const std::string left = keep ? ", so it is left as it is" : "";
  struct stat old;
  bool replacing = false;
  if (::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISREG(old.st_mode)) {
      // A rename replaces a file whatever its mode: one made read-only is refused here, as opening
      // it for writing would refuse it.
      if (keep && ::faccessat(dir, name.c_str(), W_OK, 0) != 0) return fail(std::strerror(errno), errno);
      replacing = true;
    } else if (S_ISDIR(old.st_mode)) {
      // A folder is never removed: it is named as what stands in the way.
      return fail(entry_kind_problem(EntryKind::kFolder, 0, EntryKind::kFile) + left, 0);
    } else if (keep) {
      return fail((S_ISLNK(old.st_mode) ? std::string("it is a link")
                                        : entry_kind_problem(entry_kind_of_mode(old.st_mode), 0, EntryKind::kFile)) +
                      left,
                  0);
    }
  } else if (errno != ENOENT) {
    return fail(std::strerror(errno), errno);
  }

  // A stale temporary entry (a link, a pipe, a file left by a crash) is removed, and the new one is
  // made exclusively without following a link, so nothing that comes back in between is written
  // through or waited on.
  std::string temp = name + ".tmp";
  std::string temp_shown = shown + ".tmp";
  // A name too long to take the suffix gets a short one that stands for nothing else: another
  // entry is never removed for it.
  const bool long_name = temp.size() > NAME_MAX;
  for (int tries = 0; long_name && tries < 100; ++tries) {
    char unique[32];
    std::snprintf(unique, sizeof unique, ".%d-%d.tmp", static_cast<int>(::getpid()), tries);
    temp = unique;
    const bool ends_in_name = shown.size() >= name.size() && shown.compare(shown.size() - name.size(), name.size(), name) == 0;
    temp_shown = (ends_in_name ? shown.substr(0, shown.size() - name.size()) : shown + "/") + temp;
    struct stat st;
    if (::fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) break;
  }
  // Outside text: the name is quoted escaped, as every message does.
  const std::string shown_temp = printable_name(temp_shown) + ": ";
  struct stat st;
  if (!long_name && ::fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode))
      return fail(shown_temp + entry_kind_problem(EntryKind::kFolder, 0, EntryKind::kFile), 0, true);
    if (::unlinkat(dir, temp.c_str(), 0) != 0 && errno != ENOENT) return fail(shown_temp + std::strerror(errno), errno, true);
  }
  // The replaced file's permission bits (never a set-id bit left by someone else) from the start, so
  // a private file is never readable by others while it is being written.
  const mode_t mode = replacing ? (old.st_mode & 0777) : 0666;
  const int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                          mode);
  if (fd < 0) return fail(shown_temp + std::strerror(errno), errno, true);

  // The reason of the first step that failed: the steps after it tend to fail for reasons of their own.
  int error = 0;
  auto step = [&error](bool done) {
    if (!done && error == 0) error = errno != 0 ? errno : EIO;
  };
  if (replacing) {
    // The old owner and group where the process may give them (root replacing a user's file), so
    // the user can still replace it in turn; the owner first, as a change of owner drops mode bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Another user's file: the new one is the writer's, as any file it makes.
    }
    step(::fchmod(fd, mode) == 0);
  }
  // A file-size limit (ulimit -f) is a failed write, as a full disk is, not the end of the program:
  // the signal it raises is ignored while the bytes go in, so the write fails and is cleaned up.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &before);
  errno = 0;
  bool filler_gave_up = false;
  if (error == 0) {
    bool put_failed = false;
    const bool filled = fill([fd, &put_failed](const void* data, size_t size) {
      put_failed = !write_all(fd, data, size);
      return !put_failed;
    });
    if (!filled && !put_failed && errno == 0) filler_gave_up = true;
    step(filled);
  }
  ::sigaction(SIGXFSZ, &before, nullptr);
  if (error == 0) step(::fsync(fd) == 0);
  step(::close(fd) == 0);
  if (error == 0) step(::renameat(dir, temp.c_str(), dir, name.c_str()) == 0);
  if (error != 0) {
    ::unlinkat(dir, temp.c_str(), 0);
    return fail(filler_gave_up ? "its contents could not be made" : std::strerror(error), error);
  }
  return result;
}

FileWrite write_named_file(const std::string& path, const void* data, size_t size) {
  return write_named_file(path, [data, size](const FilePut& put) { return put(data, size); });
}

FileWrite write_named_file(const std::string& path, const FileFiller& fill) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  FileWrite result;
  if (name.empty() || name == "." || name == "..") {
    result.why = entry_kind_problem(EntryKind::kFolder, 0, EntryKind::kFile);
    result.error = EISDIR;
    return result;
  }
  // The folder is the one the user named, a link to it included.
  const int dir = open_named_folder(folder, &result.why);
  if (dir < 0) {
    result.error = errno;
    result.why = printable_name(folder) + ": " + result.why;
    return result;
  }
  if (std::string why = system_link_problem(path); !why.empty()) {
    ::close(dir);
    result.why = std::move(why);
    result.error = EPERM;
    return result;
  }
  result = write_file_at(dir, name, fill, InThePlace::kReplace, path);
  ::close(dir);
  return result;
}

int open_file_to_append(int dir, const char* name) {
  // Looked at first, so a device is never opened at all; the checks once open catch a swap.
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) return -1;
  const int fd = ::openat(dir, name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  // A file with a second name may be one kept outside.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}
