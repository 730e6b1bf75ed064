// Every file the game and its tools write goes through here. The new file is made where no other
// writer can reach it: unnamed in the target's folder (O_TMPFILE), with its final mode and owner,
// then written, synced, linked in under a name unique to this writer and at once renamed over the
// target. Where the file system has no unnamed files, it is made under such a unique name from the
// start, exclusively. A writer removes nothing it did not make: there is no stale temporary file
// to clear away, and a user's `notes.txt.tmp` is theirs. A failed write leaves the old file as it
// was and nothing behind.
//
// Two writers of one name each write a file of their own, so neither removes, renames or cuts
// short the other's: the name ends as the whole file of the one that renamed last, and each reports
// success exactly when its own whole file was renamed in.
//
// A batch (an extract's thousands of new files) skips the sync per file: its new files take their
// names at once, never over anything, and one sync per file system at the end makes them durable.
// A file it replaces still goes the whole way above, so a power cut never turns a whole file into
// an empty one.
//
// Everything happens relative to an open folder, never through a link, and nothing is opened that
// could hold the program up.
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "archive/archive_internal.h"
#include "platform/service_state.h"

SERVICE_STATE FileWriteHooks g_file_write_hooks;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

void reached(FileWriteStage stage, int fd = -1) {
  if (g_file_write_hooks.at) g_file_write_hooks.at(stage, fd);
}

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

// The path of the folder open at dir as the system resolves it, or "" when it cannot tell.
std::string folder_path_of(int dir) {
  char resolved[PATH_MAX];
  if (dir == AT_FDCWD) return ::getcwd(resolved, sizeof resolved) ? resolved : "";
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
  const ssize_t n = ::readlink(link, resolved, sizeof resolved);
  return n > 0 && static_cast<size_t>(n) < sizeof resolved ? std::string(resolved, static_cast<size_t>(n)) : "";
}

// /dev/stdout and its kin are links the system keeps: replacing one would break it for every
// program, and writing through it could block.
bool system_folder(const std::string& resolved) {
  for (const std::string system : {"/dev", "/proc"})
    if (resolved.compare(0, system.size(), system) == 0 && (resolved.size() == system.size() || resolved[system.size()] == '/'))
      return true;
  return false;
}

// The one rule for what stands by a name a file is to be written to, told by looking without
// following a link (dir and name as fstatat takes them). "" when the write may go on: nothing
// there, a plain file that may be written, or, for an output a user names, a link, which is
// replaced as the entry itself unless it is one the system keeps (folder() gives the folder's
// resolved path, asked only then). A folder is never removed, a pipe, a device or a socket never
// replaced nor written to, and the game's own files that are anything but a plain file are left as
// they are. old receives what stands there and exists whether anything does; error the failing
// call's errno, 0 when refused by looking.
template <typename FolderPath>
std::string standing_problem(int dir, const char* name, InThePlace policy, FolderPath folder, struct stat* old,
                             bool* exists, int* error) {
  *exists = false;
  *error = 0;
  if (::fstatat(dir, name, old, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return "";
    *error = errno;
    return std::strerror(errno);
  }
  *exists = true;
  const std::string left = policy == InThePlace::kKeepAllButAFile ? ", so it is left as it is" : "";
  if (S_ISREG(old->st_mode)) {
    // A rename replaces a file whatever its mode: one made read-only is refused here, as opening
    // it for writing would refuse it.
    if (::faccessat(dir, name, W_OK, 0) == 0) return "";
    *error = errno;
    return std::strerror(errno);
  }
  if (S_ISLNK(old->st_mode)) {
    if (!left.empty()) return "it is a link" + left;
    return system_folder(folder()) ? "it is a link the system keeps, not a file" : "";
  }
  return entry_kind_problem(entry_kind_of_mode(old->st_mode), 0, EntryKind::kFile) + left;
}

// A name for this writer's file that no other writer takes: the process, a count of its writes and
// random bits, after a dot and as much of name as fits, so a file left by a crash says whose it was.
SERVICE_STATE std::atomic<unsigned> g_writes_named{0};

std::string unique_name(const std::string& name) {
  uint32_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    random = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec);
  }
  char tail[64];
  std::snprintf(tail, sizeof tail, ".%ld-%u-%08x.tmp", static_cast<long>(::getpid()), ++g_writes_named, random);
  size_t keep = std::min(name.size(), NAME_MAX - 1 - std::strlen(tail));
  // Cut before a character, not inside one.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::string unique = ".";
  unique.append(name, 0, keep);
  return unique + tail;
}

// The unnamed file open at fd given a unique name in the folder open at dir (through /proc, the way
// open to every user); false with errno set when it cannot be.
bool link_in(int fd, int dir, const std::string& name, std::string* unique) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  for (int tries = 0; tries < 100; ++tries) {
    const std::string candidate = unique_name(name);
    if (::linkat(AT_FDCWD, path, dir, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *unique = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Whether an unnamed file open at fd can be linked in: not without /proc.
bool linkable(int fd) {
  char path[64], target[PATH_MAX];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return ::readlink(path, target, sizeof target) > 0;
}

bool synced(int fd) {
  reached(FileWriteStage::kSyncing, fd);
  return ::fsync(fd) == 0;
}

// A new file open at fd (unnamed, or under unique in the folder open at dir) given name there,
// only while nothing stands by it.
enum class NameTaken { kTaken, kNotFree, kFailed };
NameTaken take_free_name(int fd, int dir, const std::string& unique, const std::string& name) {
  int done;
  if (unique.empty()) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    done = ::linkat(AT_FDCWD, path, dir, name.c_str(), AT_SYMLINK_FOLLOW);
  } else {
    done = ::renameat2(dir, unique.c_str(), dir, name.c_str(), RENAME_NOREPLACE);
  }
  if (done == 0) return NameTaken::kTaken;
  // A file system that cannot rename without replacing takes the usual way.
  return errno == EEXIST || errno == EINVAL || errno == ENOSYS ? NameTaken::kNotFree : NameTaken::kFailed;
}

}  // namespace

bool is_written_name_of(const std::string& entry, const std::string& name) {
  // ".NAME.PID-N-XXXXXXXX.tmp", as unique_name makes it; NAME whole, as every name short enough is.
  const std::string head = "." + name + ".";
  constexpr std::string_view kTail = ".tmp";
  if (entry.size() < head.size() + kTail.size() || entry.compare(0, head.size(), head) != 0 ||
      !std::string_view(entry).ends_with(kTail))
    return false;
  const std::string_view middle(entry.data() + head.size(), entry.size() - head.size() - kTail.size());
  const size_t first = middle.find('-'), second = middle.find('-', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return false;
  const auto all_of = [](std::string_view part, const char* set) {
    return !part.empty() && part.find_first_not_of(set) == std::string_view::npos;
  };
  return all_of(middle.substr(0, first), "0123456789") &&
         all_of(middle.substr(first + 1, second - first - 1), "0123456789") &&
         middle.size() - second - 1 == 8 && all_of(middle.substr(second + 1), "0123456789abcdef");
}

void ignore_file_size_signal() {
  // A write past a file-size limit (ulimit -f) then fails as on a full disk, and is cleaned up.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string plain_file_problem(const char* path) {
  struct stat st;
  if (!path || ::lstat(path, &st) != 0) return "";  // nothing there: the write itself says why it fails
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (S_ISREG(st.st_mode)) return "";
  return entry_kind_problem(path, EntryKind::kFile);
}

std::string write_problem(const char* path) {
  const std::string text = path ? path : "";
  const size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
  auto folder_path = [&folder] {
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
  };
  struct stat st;
  bool exists = false;
  int error = 0;
  const std::string why =
      standing_problem(AT_FDCWD, text.c_str(), InThePlace::kReplace, folder_path, &st, &exists, &error);
  // Nothing can stand by the name below a folder that is something else: that one is at fault.
  if (!exists)
    if (std::string above = folder_above_words(text, false); !above.empty()) return above;
  if (!why.empty()) return why;
  // The new file is made in the folder and renamed there, whatever stood by the name.
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : folder + ": " + std::strerror(errno);
}

bool is_open_file_limit(int error) { return error == EMFILE || error == ENFILE; }

std::string open_file_limit_words(int error) {
  if (error == ENFILE) return "the system has too many files open";
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return "too many open files (the descriptor limit, ulimit -n)";
  return "too many open files (the descriptor limit, ulimit -n, is " + std::to_string(limit.rlim_cur) + ")";
}

int open_named_folder(const std::string& path, std::string* why) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), kFolderFlags);
  if (fd >= 0) return fd;
  const int error = errno;  // looking at what stands there must not lose it
  if (why) {
    int looked = 0;
    const EntryKind kind = entry_kind(path.c_str(), &looked);
    *why = entry_kind_problem(kind, looked, EntryKind::kFolder);
    // Nothing there, for a folder above it that is something else: that one is named.
    if (kind == EntryKind::kNothing)
      if (std::string above = folder_above_words(path, true, [](const std::string& at) { return printable_name(at); });
          !above.empty())
        *why = std::move(above);
    if (why->empty()) *why = std::strerror(error);
  }
  errno = error;
  return fd;
}

int open_folder_below(int dir, const std::string& relative, bool make, std::string* failed_at, std::string* why) {
  int fd = dir == AT_FDCWD ? ::open(".", kFolderFlags) : ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    const int error = errno;
    if (failed_at) failed_at->clear();
    *why = std::strerror(error);
    errno = error;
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
  return write_file_at(dir, name, fill, policy, shown, nullptr);
}

FileWrite write_file_at(int dir, const std::string& name, const FileFiller& fill, InThePlace policy,
                        const std::string& /*shown*/, FileBatch* batch) {
  FileWrite result;
  auto fail = [&result](std::string why, int error) {
    result.why = std::move(why);
    result.error = error;
    return result;
  };
  struct stat old;
  bool exists = false;
  int error = 0;
  if (std::string why = standing_problem(dir, name.c_str(), policy, [dir] { return folder_path_of(dir); }, &old,
                                         &exists, &error);
      !why.empty())
    return fail(std::move(why), error);
  if (batch && !batch->include(dir)) return fail(std::strerror(errno), errno);
  const bool replacing = exists && S_ISREG(old.st_mode);
  // A batch's new file waits for the batch's one sync; one that replaces a file never does, so the
  // name never stands on an unsynced file where a whole one stood.
  bool together = batch && !exists;
  // The replaced file's permission bits (never a set-id bit left by someone else) from the start, so
  // a private file is never readable by others while it is being written.
  const mode_t mode = replacing ? (old.st_mode & 0777) : 0666;

  std::string unique;  // the name this writer's own file stands by, once it has one
  int fd = -1;
  bool unnamed = !g_file_write_hooks.without_unnamed_files;
  if (unnamed) {
    fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, mode);
    // A file system without unnamed files says so in one of three ways.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(std::strerror(errno), errno);
    if (fd >= 0 && !linkable(fd)) {
      ::close(fd);
      fd = -1;
    }
    unnamed = fd >= 0;
  }
  for (int tries = 0; !unnamed && fd < 0 && tries < 100; ++tries) {
    // Made exclusively and never through a link: an entry by the name, whatever it is, is another's.
    const std::string candidate = unique_name(name);
    fd = ::openat(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                  mode);
    if (fd >= 0) unique = candidate;
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail(std::strerror(errno), errno);

  // The reason of the first step that failed: the steps after it tend to fail for reasons of their own.
  auto step = [&error](bool done) {
    if (!done && error == 0) error = errno != 0 ? errno : EIO;
  };
  bool filler_gave_up = false;
  bool placed = false;  // a batch's new file took its name
  // Memory running short part way, or a filler's own exception, takes the file with it as a
  // failure does, before it goes on up.
  try {
    if (replacing) {
      // The old owner and group where the process may give them (root replacing a user's file), so
      // the user can still replace it in turn; the owner first, as a change of owner drops mode bits.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Another user's file: the new one is the writer's, as any file it makes.
      }
      step(::fchmod(fd, mode) == 0);
    }
    if (error == 0) reached(FileWriteStage::kWriting, fd);
    errno = 0;
    if (error == 0) {
      bool put_failed = false;
      const bool filled = fill([fd, &put_failed](const void* data, size_t size) {
        put_failed = !write_all(fd, data, size);
        return !put_failed;
      });
      if (!filled && !put_failed && errno == 0) filler_gave_up = true;
      step(filled);
    }
    if (error == 0 && together) {
      reached(FileWriteStage::kRenaming);
      switch (take_free_name(fd, dir, unique, name)) {
        case NameTaken::kTaken:
          unique.clear();
          placed = true;
          break;
        case NameTaken::kNotFree:  // something came by the name meanwhile: replaced as any file is
          together = false;
          break;
        case NameTaken::kFailed:
          step(false);
          break;
      }
    }
    // Synced before it takes the name, so a power cut never leaves the name on an empty file.
    if (error == 0 && !placed) step(synced(fd));
    if (error == 0 && !placed && unnamed) step(link_in(fd, dir, name, &unique));
    struct stat mine;
    const bool known = fd >= 0 && ::fstat(fd, &mine) == 0;
    if (known) {
      result.device = mine.st_dev;
      result.inode = mine.st_ino;
    }
    if (placed && error == 0) {
      // The name is this file's already: a failed close takes it away again, if it still is.
      if (::close(std::exchange(fd, -1)) != 0) {
        step(false);
        struct stat there;
        if (known && ::fstatat(dir, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == mine.st_dev &&
            there.st_ino == mine.st_ino)
          ::unlinkat(dir, name.c_str(), 0);
      }
    }
    if (fd >= 0) step(::close(std::exchange(fd, -1)) == 0);
    if (error == 0 && !placed) {
      reached(FileWriteStage::kRenaming);
      step(::renameat(dir, unique.c_str(), dir, name.c_str()) == 0);
    }
  } catch (...) {
    if (fd >= 0) ::close(fd);
    if (!unique.empty()) ::unlinkat(dir, unique.c_str(), 0);
    throw;
  }
  if (error != 0) {
    if (!unique.empty()) ::unlinkat(dir, unique.c_str(), 0);
    return fail(filler_gave_up ? "its contents could not be made" : std::strerror(error), error);
  }
  reached(FileWriteStage::kRenamed);
  return result;
}

bool FileBatch::include(int dir) {
  struct stat st;
  if ((dir == AT_FDCWD ? ::stat(".", &st) : ::fstat(dir, &st)) != 0) return false;
  for (const Held& h : held_)
    if (h.device == st.st_dev) return true;
  const int fd = dir == AT_FDCWD ? ::open(".", kFolderFlags) : ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  try {
    held_.push_back({st.st_dev, fd});
  } catch (...) {
    ::close(fd);
    throw;
  }
  return true;
}

FileWrite FileBatch::finish() {
  FileWrite result;
  for (const Held& h : held_) {
    if (::syncfs(h.fd) != 0 && result.error == 0) {
      result.error = errno;
      result.why = std::strerror(errno);
    }
  }
  forget();
  return result;
}

void FileBatch::forget() noexcept {
  for (const Held& h : held_) ::close(h.fd);
  held_.clear();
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
  try {
    result = write_file_at(dir, name, fill, InThePlace::kReplace, path);
  } catch (...) {
    ::close(dir);
    throw;
  }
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
