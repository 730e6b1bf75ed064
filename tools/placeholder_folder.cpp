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
#include "archive/archive_internal.h"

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

// The name a build gives any entry of a part: printable ASCII without a space, so that one record
// line cannot pass for two.
bool recordable_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

bool later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// A file's line holds its change time beside its write time: anyone may set the write time back
// after an edit that keeps the size, but the change time is the system's own. A folder's is left
// out: it moves with every entry added, removed or renamed in it, which its entries' lines show
// already, and with nothing else that touches what the game reads. *newest receives the latest
// change time recorded.
bool describe_entry(int dir, const std::string& name, const std::string& path, std::vector<std::string>* lines,
                    size_t max_lines, timespec* newest) {
  if (!recordable_name(name) || lines->size() >= max_lines) return false;
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  char line[192];
  if (S_ISREG(st.st_mode)) {
    std::snprintf(line, sizeof line, " f %llu %llu %lld %lld.%09ld %lld.%09ld",
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    lines->push_back(path + line);
    if (later(st.st_ctim, *newest)) *newest = st.st_ctim;
    return true;
  }
  if (!S_ISDIR(st.st_mode)) return false;
  std::snprintf(line, sizeof line, " d %llu %llu", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  lines->push_back(path + line);
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  std::vector<std::string> names;
  bool fits = true;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // More entries than may be described at all: no need to read the rest of a large folder.
    if (names.size() + lines->size() >= max_lines) {
      fits = false;
      break;
    }
    names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  for (size_t i = 0; fits && i < names.size(); ++i)
    fits = describe_entry(::dirfd(d), names[i], path + "/" + names[i], lines, max_lines, newest);
  ::closedir(d);
  return fits;
}

constexpr const char kMarkerFirstLine[] = "placeholder data set";
// The second line names the form of the lines after it. A marker without it, or with another, was
// written by another version: its lines cannot be trusted to mean what this one's do.
constexpr const char kMarkerFormLine[] =
    "record 2: each entry's path, f or d, device, inode; a file's size, write time, change time";
constexpr off_t kLongestMarker = 16 << 20;

// The records in a marker's text; none when it is not whole, *fault saying what is wrong with it.
PartRecords parse_marker(const std::string& text, std::string* fault) {
  size_t at = text.find('\n');
  if (text.compare(0, at, kMarkerFirstLine) != 0) {
    const bool cut = at == std::string::npos && std::string_view(kMarkerFirstLine).starts_with(text);
    *fault = text.empty() ? "is empty" : cut ? "is cut short" : "is damaged";
    return {};
  }
  if (text.back() != '\n') {
    *fault = "is cut short";
    return {};
  }
  const size_t form_end = text.find('\n', at + 1);
  if (form_end == std::string::npos || text.compare(at + 1, form_end - at - 1, kMarkerFormLine) != 0) {
    *fault = "was written by another version";
    return {};
  }
  PartRecords parts;
  for (at = form_end; at + 1 < text.size();) {
    const size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, end - at - 1);
    const size_t part_end = line.find_first_of("/ ");
    if (part_end == 0 || part_end == std::string::npos) {
      *fault = "is damaged";
      return {};
    }
    parts[line.substr(0, part_end)].push_back(line);
    at = end;
  }
  return parts;
}

// A change made within the same tick of the file system's clock as the newest change time recorded
// would show that same time. Waits until a time that clock gives (the folder at name in root is
// touched to read it) is later than newest; false if it is not within a few seconds (a clock set
// back, or a file system that keeps times to the second or coarser and is slow to move on).
bool clock_past(int root, const std::string& name, const timespec& newest) {
  for (int tries = 0; tries < 1500; ++tries) {
    struct stat st;
    if (::utimensat(root, name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(root, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return false;
    if (later(st.st_mtim, newest)) return true;
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
  }
  return false;
}

}  // namespace

MadeFolders::~MadeFolders() { close_all(); }

void MadeFolders::close_all() {
  for (const Made& m : made_) ::close(m.fd);
  made_.clear();
  if (above_ >= 0) ::close(above_);
  above_ = -1;
}

bool MadeFolders::make(const std::string& dir_name, std::string* error) {
  close_all();
  std::string path = dir_name;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::vector<std::string> missing;  // innermost first
  fs::path p(path);
  struct stat st;
  for (; !p.empty() && ::lstat(p.c_str(), &st) != 0 && errno == ENOENT; p = p.parent_path()) {
    missing.push_back(p.filename().string());
    if (p == p.parent_path()) break;
  }
  if (missing.empty()) return true;
  const auto fail = [&](int error_no) {
    *error = "cannot create " + dir_name + ": " + std::strerror(error_no);
    remove();
    return false;
  };
  // The folder above is the one the path names, through a link or not, as any folder named is.
  above_ = ::open(p.empty() ? "." : p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (above_ < 0) return fail(errno);
  int parent = above_;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const bool made = ::mkdirat(parent, it->c_str(), 0777) == 0;
    if (!made && errno != EEXIST) return fail(errno);
    // Made by another meanwhile: a folder of theirs, gone through but never removed.
    const int fd = ::openat(parent, it->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      const int error_no = errno == ELOOP ? ENOTDIR : errno;
      if (made) ::unlinkat(parent, it->c_str(), AT_REMOVEDIR);  // a link put in its place is no folder
      return fail(error_no);
    }
    if (::fstat(fd, &st) != 0) {
      const int error_no = errno;
      ::close(fd);
      return fail(error_no);
    }
    if (made) {
      made_.push_back({*it, fd, st.st_dev, st.st_ino});
    } else {
      // Not ours: held as the folder above the next only, so it goes below the ones made.
      if (parent != above_) {
        // A made folder then one not made: the rest hang from it, and it is closed with them.
        made_.push_back({"", fd, st.st_dev, st.st_ino});
      } else {
        ::close(above_);
        above_ = fd;
      }
    }
    parent = fd;
  }
  return true;
}

void MadeFolders::remove() {
  for (size_t i = made_.size(); i-- > 0;) {
    const Made& m = made_[i];
    if (m.name.empty()) continue;  // a folder another made, held only to reach the ones below it
    // The folder above as held: the nearest held one, made or not, above this one.
    const int parent = i == 0 ? above_ : made_[i - 1].fd;
    if (parent < 0) continue;
    const auto is_it = [&](const std::string& name) {
      struct stat st;
      return ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
             st.st_dev == m.device && st.st_ino == m.inode;
    };
    std::string name = is_it(m.name) ? m.name : "";
    if (name.empty()) {
      // Renamed in the folder above: found there by what it is.
      const int fd = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
      if (!d && fd >= 0) ::close(fd);
      while (d && name.empty()) {
        const dirent* e = ::readdir(d);
        if (!e) break;
        if (e->d_ino == m.inode && std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
            is_it(e->d_name))
          name = e->d_name;
      }
      if (d) ::closedir(d);
    }
    if (!name.empty()) ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  }
  close_all();
}

bool prepare_placeholder_folder(const std::string& dir_name, MadeFolders* made, std::string* error) {
  const fs::path dir(dir_name);
  int looked = 0;
  const EntryKind kind = entry_kind(dir_name.c_str(), &looked);
  if (kind == EntryKind::kNothing) return made->make(dir_name, error);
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

namespace {

// open_set_folder for a folder already open at root, which it takes.
int lock_set_folder(int root, const std::string& dir_name, std::string* notice, std::string* error) {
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

}  // namespace

int open_set_folder(const std::string& dir_name, std::string* notice, std::string* error) {
  std::string why;
  const int root = open_named_folder(dir_name, &why);
  if (root < 0) {
    *error = "cannot open " + dir_name + ": " + why;
    return -1;
  }
  return lock_set_folder(root, dir_name, notice, error);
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

bool describe_part(int dir, const std::string& name, std::vector<std::string>* lines, size_t max_lines) {
  lines->clear();
  timespec newest{};
  return describe_entry(dir, name, name, lines, max_lines, &newest);
}

std::string marker_text(const PartRecords& parts) {
  std::string text = std::string(kMarkerFirstLine) + "\n" + kMarkerFormLine + "\n";
  for (const auto& [part, lines] : parts)
    for (const std::string& line : lines) text += line + "\n";
  return text;
}

PartRecords read_marker_records(int root, std::string* fault) {
  fault->clear();
  const auto unreadable = [fault] { *fault = std::string("cannot be read (") + std::strerror(errno) + ")"; };
  const int fd = ::openat(root, kPlaceholderMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP)
      *fault = "is a link";
    else
      unreadable();
    return {};
  }
  struct stat st;
  std::string text;
  if (::fstat(fd, &st) != 0) {
    unreadable();
  } else if (!S_ISREG(st.st_mode)) {
    *fault = "is not a plain file";
  } else if (st.st_size > kLongestMarker) {
    *fault = "is too large (over " + size_words(static_cast<uint64_t>(kLongestMarker)) + ")";
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n > 0) {
        got += static_cast<size_t>(n);
      } else if (n == 0) {
        break;  // shorter now than it was: seen as cut short
      } else if (errno != EINTR) {
        unreadable();
        break;
      }
    }
    text.resize(got);
  }
  ::close(fd);
  return fault->empty() ? parse_marker(text, fault) : PartRecords{};
}

std::string kept_parts_line(const std::string& dir_name, const std::vector<std::string>& kept,
                            const std::vector<std::string>& built, const std::string& marker_fault) {
  const auto shown = [&dir_name](const std::string& name) { return (fs::path(dir_name) / name).string(); };
  std::string line = marker_fault.empty() ? "kept what no build wrote: "
                                          : "the set's marker " + shown(kPlaceholderMarker) + " " + marker_fault +
                                                ", so it cannot tell what a build wrote: kept ";
  for (size_t i = 0; i < kept.size(); ++i) {
    const std::string& form = kept[i];
    const bool archive = form.size() > 4 && form.compare(form.size() - 4, 4, ".qvk") == 0;
    const std::string other = archive ? form.substr(0, form.size() - 4) : form + ".qvk";
    line += (i ? ", " : "") + shown(form);
    if (std::find(built.begin(), built.end(), other) != built.end())
      line += archive ? " (which the game reads in place of " + shown(other) + ")"
                      : " (the game reads " + shown(other) + ")";
  }
  return line;
}

bool swap_in_parts(int root, int build, const std::vector<std::string>& tops, const std::vector<std::string>& built,
                   const PartRecords& recorded, std::vector<std::string>* kept, std::string* error,
                   std::vector<std::string>* moved_in) {
  // Every new part goes in before any old one goes out, so a failure part way leaves a set whose
  // every part is whole.
  for (const std::string& part : built) {
    if (!move_in(root, build, part, error)) return false;
    if (moved_in) moved_in->push_back(part);
  }
  for (const std::string& top : tops)
    for (const std::string& form : {top, top + ".qvk"}) {
      if (std::find(built.begin(), built.end(), form) != built.end() || !exists_at(root, form)) continue;
      // Only a build's own part, as it left it, goes: an edit, a file added or a part some other
      // process put there is somebody's work.
      const auto record = recorded.find(form);
      std::vector<std::string> now;
      if (record == recorded.end() || !describe_part(root, form, &now, record->second.size()) ||
          now != record->second) {
        kept->push_back(form);
        continue;
      }
      if (!move_out(root, build, form, error)) return false;
    }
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
  if (made_folders_.empty()) {
    root_ = open_set_folder(dir, notice, error);
  } else {
    // The folder made, as held, whatever its path leads to by now.
    const int held = ::fcntl(made_folders_.innermost(), F_DUPFD_CLOEXEC, 0);
    if (held < 0) *error = "cannot open " + dir + ": " + std::strerror(errno);
    root_ = held < 0 ? -1 : lock_set_folder(held, dir, notice, error);
  }
  // Not locked: the folder may be another build's by now, whoever made it.
  if (root_ < 0) return false;
  dir_ = dir;
  first_ = !exists_at(root_, kPlaceholderMarker);
  if (!first_) recorded_ = read_marker_records(root_, &marker_fault_);
  return true;
}

std::string SetBuild::kept_line(const std::vector<std::string>& kept, const std::vector<std::string>& built) const {
  return kept_parts_line(dir_, kept, built, marker_fault_);
}

bool SetBuild::make_build_folder(std::string* error) {
  return ::make_build_folder(root_, &build_name_, &build_, error);
}

bool SetBuild::swap_in(const std::vector<std::string>& tops, const std::vector<std::string>& built,
                       std::vector<std::string>* kept, std::string* error) {
  swapped_ = swap_in_parts(root_, build_, tops, built, recorded_, kept, error, &moved_in_);
  if (!swapped_) return false;
  ::close(build_);
  build_ = -1;
  // Each part as it stands in its place: moving it there changed its change time.
  PartRecords parts;
  timespec newest{};
  for (const std::string& part : built) {
    // Changed already: not ours to take.
    if (!describe_entry(root_, part, part, &parts[part], SIZE_MAX, &newest)) parts.erase(part);
  }
  // Where the clock will not move past the newest change time, a later change could pass unseen:
  // the parts are then left off the record, so the next build keeps them.
  if (!clock_past(root_, build_name_, newest)) parts.clear();
  const std::string text = marker_text(parts);
  const FileWrite marked = write_file_at(root_, kPlaceholderMarker, text.data(), text.size(), InThePlace::kReplace,
                                         kPlaceholderMarker);
  // What is left in the build folder: the old parts the new ones replaced.
  const bool removed = remove_entry_at(root_, build_name_);
  if (!marked.why.empty()) {
    *error = std::string("cannot write ") + kPlaceholderMarker + ": " + marked.why;
    return false;
  }
  if (removed) return true;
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
        made_folders_.remove();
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
