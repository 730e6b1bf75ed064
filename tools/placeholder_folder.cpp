#include "tools/placeholder_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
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

constexpr const char kBuildPrefix[] = ".placeholder-build-";

sigset_t g_held;  // the stop signals hold_stop_signals blocked

// ".placeholder-build-PID-N", as make_build_folder names its folders.
bool build_folder_name(const std::string& name) {
  const size_t prefix = sizeof kBuildPrefix - 1;
  if (name.compare(0, prefix, kBuildPrefix) != 0) return false;
  const size_t dash = name.find('-', prefix);
  const auto digits = [&name](size_t from, size_t to) {
    return from < to && std::all_of(name.begin() + static_cast<long>(from), name.begin() + static_cast<long>(to),
                                    [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string::npos && digits(prefix, dash) && digits(dash + 1, name.size());
}

// A folder a build made, never through a link: it holds the build marker as a plain file.
bool left_by_a_build(int root, const std::string& name) {
  if (!build_folder_name(name)) return false;
  const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool marked = ::fstatat(fd, kBuildMarker, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return marked;
}

// Removes the build folders stopped builds left in root, which this process has locked.
std::string remove_leftover_builds(int root, const std::string& dir_name) {
  const int fd = ::openat(root, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    if (fd >= 0) ::close(fd);
    return "";
  }
  std::vector<std::string> leftovers;
  while (const dirent* e = ::readdir(d))
    if (left_by_a_build(root, e->d_name)) leftovers.push_back(e->d_name);
  ::closedir(d);
  std::sort(leftovers.begin(), leftovers.end());
  std::string removed, failed;
  for (const std::string& name : leftovers) {
    const std::string shown = (fs::path(dir_name) / name).string();
    if (remove_entry_at(root, name))
      removed += (removed.empty() ? "" : ", ") + shown;
    else
      failed += (failed.empty() ? "" : ", ") + shown + " (" + std::strerror(errno) + ")";
  }
  const char* what = leftovers.size() == 1 ? "the build folder a stopped build left" : "build folders stopped builds left";
  if (failed.empty()) return removed.empty() ? "" : std::string("removed ") + what + ": " + removed;
  return std::string("cannot remove ") + what + ": " + failed + (removed.empty() ? "" : "; removed " + removed);
}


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

// Makes dir and every folder missing above it, noting in *made those made here, outermost first; on
// a failure removes them again.
bool make_folders(const std::string& dir_name, std::vector<std::string>* made, std::string* error) {
  std::vector<std::string> missing;  // innermost first
  struct stat st;
  for (fs::path p(dir_name); !p.empty() && ::lstat(p.c_str(), &st) != 0 && errno == ENOENT; p = p.parent_path()) {
    missing.push_back(p.string());
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0777) == 0) {
      made->push_back(*it);
    } else if (errno != EEXIST || ::stat(it->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      *error = "cannot create " + dir_name + ": " + std::strerror(errno);
      for (auto m = made->rbegin(); m != made->rend(); ++m) ::rmdir(m->c_str());
      made->clear();
      return false;
    }
  }
  return true;
}

}  // namespace

bool prepare_placeholder_folder(const std::string& dir_name, std::vector<std::string>* made, std::string* error) {
  const fs::path dir(dir_name);
  int looked = 0;
  const EntryKind kind = entry_kind(dir_name.c_str(), &looked);
  if (kind == EntryKind::kNothing) return make_folders(dir_name, made, error);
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

int open_set_folder(const std::string& dir_name, std::string* notice, std::string* error) {
  std::string why;
  const int root = open_named_folder(dir_name, &why);
  if (root < 0) {
    *error = "cannot open " + dir_name + ": " + why;
    return -1;
  }
  // The folder itself is locked, not a file beside it, so no lock file is ever left behind to be
  // mistaken for a build, and a folder reached by two paths is still one lock.
  if (::flock(root, LOCK_EX | LOCK_NB) != 0) {
    *error = errno == EWOULDBLOCK ? "another build is running in " + dir_name
                                  : "cannot lock " + dir_name + ": " + std::strerror(errno);
    ::close(root);
    return -1;
  }
  *notice = remove_leftover_builds(root, dir_name);
  return root;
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
    static constexpr char kText[] = "placeholder build\n";
    const FileWrite marked =
        write_file_at(*fd, kBuildMarker, kText, sizeof kText - 1, InThePlace::kReplace, *name + "/" + kBuildMarker);
    if (marked.why.empty()) return true;
    *error = "cannot write " + *name + "/" + kBuildMarker + ": " + marked.why;
    ::close(*fd);
    remove_entry_at(root, made);
    return false;
  }
  *error = "cannot make a folder to build in: every name tried is taken";
  return false;
}

bool swap_in_parts(int root, int build, const std::vector<std::string>& tops, const std::vector<std::string>& built,
                   std::string* error, std::vector<std::string>* moved_in) {
  // Every new part goes in before any old one goes out, so a failure part way leaves a set whose
  // every part is whole.
  for (const std::string& part : built) {
    if (!move_in(root, build, part, error)) return false;
    if (moved_in) moved_in->push_back(part);
  }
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

bool SetBuild::open(const std::string& dir, std::string* notice, std::string* error) {
  if (!prepare_placeholder_folder(dir, &made_folders_, error)) return false;
  root_ = open_set_folder(dir, notice, error);
  // Not locked: the folder may be another build's by now, whoever made it.
  if (root_ < 0) return false;
  first_ = !exists_at(root_, kPlaceholderMarker);
  return true;
}

bool SetBuild::make_build_folder(std::string* error) {
  return ::make_build_folder(root_, &build_name_, &build_, error);
}

bool SetBuild::swap_in(const std::vector<std::string>& tops, const std::vector<std::string>& built,
                       std::string* error) {
  swapped_ = swap_in_parts(root_, build_, tops, built, error, &moved_in_);
  if (!swapped_) return false;
  ::close(build_);
  build_ = -1;
  // What is left in it: the old parts the new ones replaced.
  if (remove_entry_at(root_, build_name_)) return true;
  *error = "cannot remove " + build_name_ + ": " + std::strerror(errno);
  return false;
}

SetBuild::~SetBuild() {
  if (build_ >= 0) ::close(build_);
  if (root_ < 0) return;
  if (!swapped_) {
    try {
      // The new set, whole or not, in the build folder, or beside the old parts that went out.
      if (!build_name_.empty()) remove_entry_at(root_, build_name_);
      if (first_) {
        for (auto part = moved_in_.rbegin(); part != moved_in_.rend(); ++part) remove_entry_at(root_, *part);
        ::unlinkat(root_, kPlaceholderMarker, 0);
        // Only while empty: anything else found in them is somebody else's.
        for (auto folder = made_folders_.rbegin(); folder != made_folders_.rend(); ++folder) ::rmdir(folder->c_str());
      }
    } catch (...) {
      // Memory short even now: a build folder left goes with the next build.
    }
  }
  ::close(root_);
}

void hold_stop_signals() {
  sigemptyset(&g_held);
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    // One the program was started ignoring (a background job's SIGINT) stays ignored.
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) sigaddset(&g_held, signal);
  }
  ::sigprocmask(SIG_BLOCK, &g_held, nullptr);
}

bool stop_signal_held() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (const int signal : {SIGHUP, SIGINT, SIGTERM})
    if (sigismember(&g_held, signal) == 1 && sigismember(&pending, signal) == 1) return true;
  return false;
}

void end_if_stop_signal_held() {
  const timespec now{};
  const int signal = ::sigtimedwait(&g_held, nullptr, &now);
  if (signal > 0) {
    // Taken off the pending set, so it is raised again with its default action, which ends the
    // program with the status a shell reads as that signal.
    ::signal(signal, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
  }
  ::sigprocmask(SIG_UNBLOCK, &g_held, nullptr);
}
