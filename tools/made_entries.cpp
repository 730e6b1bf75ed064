#include "tools/made_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive.h"

namespace {

// The entry noted, not another made since under its name: a number freed is soon taken again, so a
// file is told by its change time too (a folder's changes as its entries come and go, and it is
// removed only when empty anyway).
bool same_entry(const struct stat& st, const struct stat& noted) {
  return st.st_dev == noted.st_dev && st.st_ino == noted.st_ino &&
         (S_ISDIR(st.st_mode) || (st.st_ctim.tv_sec == noted.st_ctim.tv_sec && st.st_ctim.tv_nsec == noted.st_ctim.tv_nsec));
}

}  // namespace

void MadeEntries::made_folder_named(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) made_.push_back({path, false, st});
}

void MadeEntries::made_below(int dir, const std::string& name, const std::string& relative) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) made_.push_back({relative, true, st});
}

void MadeEntries::remove_all(int root) noexcept {
  try {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      struct stat st;
      if (!it->below) {
        if (::lstat(it->path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && same_entry(st, it->noted))
          ::rmdir(it->path.c_str());
        continue;
      }
      if (root < 0) continue;
      // Through the folders as they stand, never through a link.
      const size_t slash = it->path.rfind('/');
      std::string failed_at, why;
      const int folder = open_folder_below(root, slash == std::string::npos ? "" : it->path.substr(0, slash), false,
                                           &failed_at, &why);
      if (folder < 0) continue;
      const std::string name = slash == std::string::npos ? it->path : it->path.substr(slash + 1);
      if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && same_entry(st, it->noted))
        ::unlinkat(folder, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
      ::close(folder);
    }
  } catch (...) {
    // Memory short even now: the rest stays.
  }
  made_.clear();
}

bool entry_stands_at(int dir, const std::string& name) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}
