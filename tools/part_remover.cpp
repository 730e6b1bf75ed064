#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "tools/part_records.h"

namespace {

using Lines = std::set<std::string>;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The bytes of the unlinked file open at fd written back as name in dir, a write having reached it
// between its check and its unlinking: nothing written is lost. Where name was taken meanwhile, the
// other stays and this copy goes beside it.
void write_back(int dir, const std::string& name, int fd, mode_t mode) {
  std::string to = name;
  int out = -1;
  for (int n = 1; out < 0 && n < 100; ++n) {
    out = ::openat(dir, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
    if (out < 0 && errno != EEXIST) return;
    to = name + ".kept" + (n == 1 ? "" : "-" + std::to_string(n));
  }
  if (out < 0) return;
  char buffer[1 << 16];
  off_t at = 0;
  for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
    if (::write(out, buffer, static_cast<size_t>(n)) != n) break;
  ::close(out);
}

Removal remove_entry(int dir, const std::string& name, const std::string& path, const Lines& lines) {
  std::string line;
  int fd = -1;
  struct stat st;
  if (!entry_record_line(dir, name, path, &line, &fd, &st)) {
    if (errno == ENOENT) return Removal::kGone;
    return Removal::kKept;
  }
  if (!lines.count(line)) {
    if (fd >= 0) ::close(fd);
    return Removal::kKept;
  }
  if (fd >= 0) {
    // A file: unlinked only while its name still leads to the file read, and checked again once
    // unlinked, so a write landing between the two is written back.
    struct stat by_name;
    if (::fstatat(dir, name.c_str(), &by_name, AT_SYMLINK_NOFOLLOW) != 0 || by_name.st_ino != st.st_ino ||
        by_name.st_dev != st.st_dev) {
      ::close(fd);
      return Removal::kKept;
    }
    if (g_before_unlink) g_before_unlink(dir, name);
    if (::unlinkat(dir, name.c_str(), 0) != 0) {
      const int error_no = errno;
      ::close(fd);
      errno = error_no;
      return Removal::kFailed;
    }
    // Read whole again once no path leads to it: a write in the same tick as the first read, on a
    // file system whose times are coarse, shows in its bytes though not in its times.
    struct stat after;
    std::string now;
    const bool untouched = ::fstat(fd, &after) == 0 && after.st_size == st.st_size &&
                           same_time(after.st_mtim, st.st_mtim) && file_record_line_at(fd, path, &now) && now == line;
    if (!untouched) write_back(dir, name, fd, st.st_mode);
    ::close(fd);
    return untouched ? Removal::kGone : Removal::kKept;
  }
  const int folder = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  std::vector<std::string> names;
  if (folder < 0 || !names_at(folder, &names)) {
    const int error_no = errno;
    if (folder >= 0) ::close(folder);
    errno = error_no;
    return Removal::kFailed;
  }
  int failed = 0;
  for (const std::string& entry : names)
    if (remove_entry(folder, entry, path + "/" + entry, lines) == Removal::kFailed && failed == 0) failed = errno;
  ::close(folder);
  if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0) return Removal::kGone;
  // A folder that holds what is not a build's stays for it; the first failure inside is the cause.
  if (failed != 0) {
    errno = failed;
    return Removal::kFailed;
  }
  return errno == ENOTEMPTY || errno == EEXIST ? Removal::kKept : Removal::kFailed;
}

}  // namespace

void (*g_before_unlink)(int dir, const std::string& name) = nullptr;

Removal remove_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& records) {
  const auto found = records.find(form);
  const Lines lines = found == records.end() ? Lines{} : Lines(found->second.begin(), found->second.end());
  return remove_entry(dir, name, form, lines);
}
