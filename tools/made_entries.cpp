#include "tools/made_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The entry noted, not another made since under its name and not one of another kind: a folder by
// its device and inode (it is removed only when empty anyway), a file by its change time too, as a
// number freed is soon taken again.
bool same_entry(const struct stat& st, const struct stat& noted) {
  if (st.st_dev != noted.st_dev || st.st_ino != noted.st_ino) return false;
  if (S_ISDIR(noted.st_mode)) return S_ISDIR(st.st_mode);
  return S_ISREG(st.st_mode) && S_ISREG(noted.st_mode) && st.st_ctim.tv_sec == noted.st_ctim.tv_sec &&
         st.st_ctim.tv_nsec == noted.st_ctim.tv_nsec;
}

// name in the folder open at dir removed while it is the entry noted: a folder only as a folder,
// which the system removes only when empty and never when a file or a link stands there instead.
void remove_if_same(int dir, const char* name, const struct stat& noted) {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && same_entry(st, noted))
    ::unlinkat(dir, name, S_ISDIR(noted.st_mode) ? AT_REMOVEDIR : 0);
}

// What opened is, when it is a folder: false when it would not open or is something else.
bool opened_folder(int opened, struct stat* st) {
  const int kept = errno;
  const bool folder = opened >= 0 && ::fstat(opened, st) == 0 && S_ISDIR(st->st_mode);
  errno = kept;
  return folder;
}

// A folder made that would not open (no descriptor left, say) cannot be told from an empty one put
// by its name since, so it is taken back at once, and only as an empty folder: a file or a link
// found there stays. errno is kept, so the caller can still say why the open failed.
void take_back(int dir, const std::string& name) {
  const int kept = errno;
  ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
  errno = kept;
}

// The folder at relative ("a/b", or "" for root itself) below root, each element opened without
// following a link and the one above closed at once: two descriptors at most. -1 when it cannot be.
int open_below(int root, const std::string& relative) {
  int fd = root;
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd != root) ::close(fd);
    if (next < 0) return -1;
    fd = next;
  }
  return fd;
}

}  // namespace

MadeEntries::~MadeEntries() {
  if (above_ >= 0) ::close(above_);
}

void MadeEntries::made_run_folder(int above, const std::string& name, int opened) {
  if (above_ >= 0) ::close(above_);
  above_ = -1;
  if (!opened_folder(opened, &run_folder_noted_)) {
    if (opened < 0) take_back(above, name);
    ::close(above);
    return;
  }
  above_ = above;  // first, so that it is closed with this even if the name cannot be kept
  run_folder_ = name;
}

void MadeEntries::made_folder(int dir, const std::string& name, const std::string& relative, int opened) {
  struct stat st;
  const bool folder = opened_folder(opened, &st);
  if (opened >= 0) ::close(opened);
  if (folder) {
    made_.push_back({relative, st});
  } else if (opened < 0) {
    take_back(dir, name);
  }
}

void MadeEntries::made_file(int dir, const std::string& name, const std::string& relative, const FileWrite& written) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      st.st_dev == written.device && st.st_ino == written.inode)
    made_.push_back({relative, st});
}

void MadeEntries::remove_all(int root) noexcept {
  try {
    for (auto it = made_.rbegin(); it != made_.rend() && root >= 0; ++it) {
      const size_t slash = it->path.rfind('/');
      const int folder = open_below(root, slash == std::string::npos ? "" : it->path.substr(0, slash));
      if (folder < 0) continue;
      remove_if_same(folder, it->path.c_str() + (slash == std::string::npos ? 0 : slash + 1), it->noted);
      if (folder != root) ::close(folder);
    }
  } catch (...) {
    // Memory short even now: the rest stays.
  }
  made_.clear();
  if (above_ >= 0) {
    remove_if_same(above_, run_folder_.c_str(), run_folder_noted_);
    ::close(above_);
    above_ = -1;
  }
}

bool entry_stands_at(int dir, const std::string& name) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}
