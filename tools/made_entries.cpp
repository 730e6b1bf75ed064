#include "tools/made_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entry noted, not another made since under its name: a number freed is soon taken again, so a
// file is told by its change time too (a folder's changes as its entries come and go, and it is
// removed only when empty anyway).
bool same_entry(const struct stat& st, const struct stat& noted) {
  return st.st_dev == noted.st_dev && st.st_ino == noted.st_ino &&
         (S_ISDIR(st.st_mode) || (st.st_ctim.tv_sec == noted.st_ctim.tv_sec && st.st_ctim.tv_nsec == noted.st_ctim.tv_nsec));
}

// name in the folder open at dir removed while it is the entry noted.
void remove_if_same(int dir, const char* name, const struct stat& noted) {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && same_entry(st, noted))
    ::unlinkat(dir, name, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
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

void MadeEntries::made_run_folder(int above, const std::string& name) {
  if (above_ >= 0) ::close(above_);
  above_ = above;
  run_folder_ = name;
  if (::fstatat(above, name.c_str(), &run_folder_noted_, AT_SYMLINK_NOFOLLOW) != 0) {
    ::close(above_);
    above_ = -1;
  }
}

void MadeEntries::made_below(int dir, const std::string& name, const std::string& relative) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) made_.push_back({relative, st});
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
