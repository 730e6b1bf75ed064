#include "tools/placeholder_folder.h"

#include <dirent.h>
#include <fcntl.h>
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
#include "tools/kept_parts_line.h"
#include "tools/old_parts.h"
#include "tools/part_records.h"
#include "tools/replace_check.h"

namespace {

namespace fs = std::filesystem;

// A folder a build made, never through a link: it holds the build marker as a plain file, or holds
// nothing but the marker's own file by the name it is written under (a build killed as it made the
// folder), or is empty, its marker the last thing a build that was stopped took out of it.
bool left_by_a_build(int root, const std::string& name) {
  if (!build_folder_name(name)) return false;
  const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool marked = ::fstatat(fd, kBuildMarker, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  std::vector<std::string> names;
  if (!marked)
    marked = names_at(fd, &names) && std::all_of(names.begin(), names.end(), [fd](const std::string& entry) {
               struct stat held;
               return is_written_name_of(entry, kBuildMarker) &&
                      ::fstatat(fd, entry.c_str(), &held, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(held.st_mode);
             });
  ::close(fd);
  return marked;
}

// What the build folder name in root, which lost its marker, holds, shown from the set's folder
// dir_name: a file the remover could not put back named by its own place, as the build that met it
// named it; anything else listed. "" when it is empty or cannot be read.
std::string held_in(int root, const std::string& name, const std::string& dir_name) {
  const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  std::vector<std::string> entries;
  if (fd < 0) return "";
  names_at(fd, &entries);
  ::close(fd);
  std::string held, files;
  const auto shown = [&dir_name](const std::string& path) { return (fs::path(dir_name) / path).string(); };
  for (const std::string& entry : entries) {
    std::string place;
    if (aside_file_place(entry, &place)) {
      // Back to its place only while nothing stands there: what stands there now may be another part's.
      const std::string own = place_in_set(place);
      const std::string folder = fs::path(own).parent_path().string();
      const bool free = !exists_at(root, own) && (folder.empty() || exists_at(root, folder));
      files += (files.empty() ? "" : "; ") +
               stranded_words(shown(own), shown(name + "/" + entry), "", free ? shown(own) : "");
    }
    else
      held += (held.empty() ? "" : ", ") + shown(name + "/" + entry);
  }
  if (!held.empty())
    held = shown(name) + " holds what a build could not put back: " + held + "; move it out and remove the folder";
  return held + (held.empty() || files.empty() ? "" : "; ") + files;
}

// Removes the build folders stopped builds left in root, which this process has locked; an old part
// one held, out of its place to be judged, goes back first unless it stands as a build recorded it.
// A build folder that holds what a build could not put back, its marker gone, is named with what
// it holds, build after build, until it is gone.
std::string remove_leftover_builds(int root, const std::string& dir_name) {
  std::vector<std::string> names, leftovers, holding;
  if (!names_at(root, &names)) return "";
  for (const std::string& name : names) {
    if (left_by_a_build(root, name))
      leftovers.push_back(name);
    else if (build_folder_name(name))
      holding.push_back(name);
  }
  std::string removed, failed;
  std::vector<SetAside> aside;
  for (const std::string& name : leftovers) {
    const std::string shown = (fs::path(dir_name) / name).string();
    int error_no = 0;
    const Cleared cleared = clear_build_folder(root, name, false, &aside, &error_no);
    if (cleared == Cleared::kRemoved)
      removed += (removed.empty() ? "" : ", ") + shown;
    else if (cleared == Cleared::kLeft)
      holding.push_back(name);
    else
      failed += (failed.empty() ? "" : ", ") + shown + " (" + std::strerror(error_no) + ")";
  }
  // The old parts put back, each with what the game reads now; anything else kept said as a build's
  // own line says it.
  std::vector<SetAside> put, other;
  for (const SetAside& a : aside) (a.why == SetAside::Why::kPutBack ? put : other).push_back(a);
  std::string back;
  for (const std::string& words : {put_back_words(dir_name, put), kept_parts_line(dir_name, {}, {}, "", {}, other)})
    if (!words.empty()) back += "; " + words;
  const char* what = leftovers.size() == 1 ? "the build folder a stopped build left" : "build folders stopped builds left";
  std::string notice;
  if (failed.empty() && !removed.empty()) notice = std::string("removed ") + what + ": " + removed + back;
  if (!failed.empty())
    notice = std::string("cannot remove ") + what + ": " + failed + (removed.empty() ? "" : "; removed " + removed) + back;
  if (notice.empty() && !back.empty()) notice = back.substr(2);
  std::sort(holding.begin(), holding.end());
  for (const std::string& name : holding) {
    const std::string held = held_in(root, name, dir_name);
    if (!held.empty()) notice += (notice.empty() ? "" : "; ") + held;
  }
  return notice;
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

namespace {

// Whether the entry name of dir is what a first build killed as it marked the folder leaves: the
// marker's own file by the name it is written under, a plain file holding the marker such a build
// writes or the start of one (empty too), or a marker with records.
bool left_marking(int dir, const std::string& name) {
  if (!is_written_name_of(name, kPlaceholderMarker)) return false;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::string first_marker = marker_text({});
  // The lines before the count: what every marker begins with.
  const std::string head = first_marker.substr(0, first_marker.rfind('\n', first_marker.size() - 2) + 1);
  struct stat st;
  std::string text(first_marker.size(), '\0');
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, text.data(), text.size(), 0);
  ::close(fd);
  if (got < 0) return false;
  text.resize(static_cast<size_t>(got));
  return first_marker.starts_with(text) || text.starts_with(head);
}

// Whether the folder holds nothing but what killed first builds left as they marked it.
bool holds_only_marking(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<std::string> names;
  const bool listed = fd >= 0 && names_at(fd, &names);
  const bool only = listed && std::all_of(names.begin(), names.end(),
                                          [fd](const std::string& name) { return left_marking(fd, name); });
  if (fd >= 0) ::close(fd);
  return only;
}

// Removes the marker's files a build killed as it wrote the marker left in the folder open at root,
// which this process has locked: no other build is writing one.
void remove_left_markings(int root) {
  std::vector<std::string> names;
  if (!names_at(root, &names)) return;
  for (const std::string& name : names)
    if (left_marking(root, name)) ::unlinkat(root, name.c_str(), 0);
}

}  // namespace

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
  // The marker as it stands, never through a link: a dangling one or a loop is still a marker,
  // which the build names as such.
  struct stat marker;
  if (::lstat((dir / kPlaceholderMarker).c_str(), &marker) != 0 && !holds_only_marking(dir)) {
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
  remove_left_markings(root);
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

bool make_build_folder(int root, std::string* name, int* fd, std::string* error, const std::string& dir_name) {
  const auto shown = [&dir_name](const std::string& entry) { return (fs::path(dir_name) / entry).string(); };
  for (int tries = 0; tries < 1000; ++tries) {
    char made[64];
    std::snprintf(made, sizeof made, ".placeholder-build-%d-%d", static_cast<int>(::getpid()), tries);
    if (::mkdirat(root, made, 0777) != 0) {
      if (errno == EEXIST) continue;
      *error = "cannot make a folder to build in " + dir_name + ": " + std::strerror(errno);
      return false;
    }
    std::string failed_at, why;
    *fd = open_folder_below(root, made, false, &failed_at, &why);
    if (*fd < 0) {
      *error = "cannot open " + shown(made) + ": " + why;
      return false;
    }
    *name = made;
    static constexpr char kText[] = "placeholder build\n";
    const FileWrite marked =
        write_file_at(*fd, kBuildMarker, kText, sizeof kText - 1, InThePlace::kReplace, *name + "/" + kBuildMarker);
    if (marked.why.empty()) return true;
    *error = "cannot write " + shown(*name + "/" + kBuildMarker) + ": " + marked.why;
    ::close(*fd);
    remove_entry_at(root, made);
    return false;
  }
  *error = "cannot make a folder to build in " + dir_name + ": every name tried is taken";
  return false;
}


bool remove_entry_at(int dir, const std::string& name) {
  if (::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT) return true;
  if (errno != EISDIR && errno != EPERM) return false;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<std::string> names;
  int failed = names_at(fd, &names) ? 0 : errno;
  for (const std::string& entry : names)
    if (!remove_entry_at(fd, entry) && failed == 0) failed = errno;
  ::close(fd);
  if (failed == 0 && ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0) return true;
  if (failed != 0) errno = failed;
  return false;
}

SwapHooks g_swap_hooks;

namespace {

// A marker's fault as said of a marker read at an earlier build: "was cut short".
std::string fault_then(const std::string& fault) {
  if (fault.rfind("is ", 0) == 0) return "was " + fault.substr(3);
  if (fault.rfind("cannot ", 0) == 0) return "could not " + fault.substr(7);
  return fault;
}

constexpr const char kUntold[] = " untold ";

// The line a kept part has in the marker when the marker a build read could not tell whether it was
// a build's: it matches nothing, and keeps the blame on that marker at every later build.
std::string untold_record(const std::string& part, const std::string& fault) { return part + kUntold + fault; }

// The one-line record that says why part was kept, "" when none does: it was no build's.
std::string blame_record(const PartRecords& recorded, const std::string& part) {
  for (const std::vector<std::string>& record : records_of(recorded, part))
    if (record.size() == 1 && (record[0] == unrecorded_record(part) || record[0].rfind(part + kUntold, 0) == 0))
      return record[0];
  return "";
}

}  // namespace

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
  std::vector<std::string> unrecorded;
  std::vector<std::pair<std::string, std::string>> untold;
  for (const std::string& part : kept) {
    const std::string blame = blame_record(recorded_, part);
    if (blame == unrecorded_record(part)) unrecorded.push_back(part);
    if (blame.rfind(part + kUntold, 0) == 0) untold.push_back({part, blame.substr(part.size() + sizeof kUntold - 1)});
  }
  return kept_parts_line(dir_, kept, built, marker_fault_, unrecorded, aside_, untold);
}

std::string SetBuild::unrecorded_line() const {
  std::string line;
  for (const std::string& part : unrecorded_)
    line += (line.empty() ? "" : ", ") + (fs::path(dir_) / part).string();
  return line.empty() ? "" : "could not record what this build wrote in " + line + ", so the next build keeps it";
}

bool SetBuild::mark(std::string* error) {
  const std::string shown = (fs::path(dir_) / kPlaceholderMarker).string();
  if (first_) {
    const std::string text = marker_text({});
    const FileWrite marked = write_file_at(root_, kPlaceholderMarker, text.data(), text.size(), InThePlace::kReplace,
                                           kPlaceholderMarker);
    if (marked.why.empty()) return true;
    *error = "cannot write " + shown + ": " + marked.why;
    return false;
  }
  // The marker is written again as the swap begins: one that could not be would be found only
  // once every part was built.
  struct stat st;
  if (::fstatat(root_, kPlaceholderMarker, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      ::faccessat(root_, kPlaceholderMarker, W_OK, 0) != 0) {
    *error = "cannot write " + shown + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool SetBuild::make_build_folder(std::string* error) {
  return ::make_build_folder(root_, &build_name_, &build_, error, dir_);
}

bool SetBuild::swap_in(const std::vector<std::string>& tops, const std::vector<std::string>& built,
                       std::vector<std::string>* kept, std::string* error) {
  if (!old_parts_replaceable(root_, dir_, tops, error)) return false;
  // What the build wrote, taken where only the build writes, before any of it goes in: an edit made
  // at any moment after is not the build's.
  for (const std::string& part : built)
    if (!describe_part(build_, part, &own_[part])) own_[part] = {unrecorded_record(part)};
  // An old part that stands exactly as this build's own would holds nothing to lose: it is the
  // build's whatever the marker says.
  PartRecords either = recorded_;
  add_records(&either, own_);
  // Before the first part moves, the build folder and the set's marker both learn every part that
  // may stand in the set until the swap ends, the old and the new, so a build stopped or failing at
  // any point after leaves records that know them. A part the marker could not tell keeps that blame.
  PartRecords during = either;
  if (!marker_fault_.empty())
    for (const std::string& top : tops)
      for (const std::string& form : {top, top + ".qvk"})
        if (exists_at(root_, form)) add_records(&during, {{form, {untold_record(form, fault_then(marker_fault_))}}});
  const std::string record = marker_text(during);
  const FileWrite recorded =
      write_file_at(build_, kSwapRecord, record.data(), record.size(), InThePlace::kReplace, kSwapRecord);
  if (!recorded.why.empty()) {
    *error = "cannot write " + (fs::path(dir_) / build_name_ / kSwapRecord).string() + ": " + recorded.why;
    return false;
  }
  const FileWrite marked_before = write_file_at(root_, kPlaceholderMarker, record.data(), record.size(),
                                                InThePlace::kReplace, kPlaceholderMarker);
  if (!marked_before.why.empty()) {
    *error = "cannot write " + (fs::path(dir_) / kPlaceholderMarker).string() + ": " + marked_before.why;
    return false;
  }
  swapped_ = swap_in_parts(root_, build_, tops, built, either, kept, error, &moved_in_, &aside_, build_name_, dir_);
  if (!swapped_) return false;
  ::close(build_);
  build_ = -1;
  // On record now: the parts that went in, and for a part kept, why it was, where that was a record
  // that could not tell.
  PartRecords parts;
  for (const std::string& part : moved_in_) {
    parts[part] = own_[part];
    if (parts[part] == std::vector<std::string>{unrecorded_record(part)}) unrecorded_.push_back(part);
  }
  for (const std::string& part : *kept) {
    const std::string blame =
        marker_fault_.empty() ? blame_record(recorded_, part) : untold_record(part, fault_then(marker_fault_));
    if (!blame.empty()) parts[part] = {blame};
  }
  const std::string text = marker_text(parts);
  const FileWrite marked = write_file_at(root_, kPlaceholderMarker, text.data(), text.size(), InThePlace::kReplace,
                                         kPlaceholderMarker);
  // The set stands rebuilt either way: what could not be done after is said, and left for the next build.
  if (!marked.why.empty())
    left_.push_back("cannot write " + (fs::path(dir_) / kPlaceholderMarker).string() + ": " + marked.why +
                    "; it still records every part as the swap began, so the next build knows them");
  int error_no = 0;
  const Cleared cleared = clear_build_folder(root_, build_name_, true, &aside_, &error_no);
  if (cleared == Cleared::kFailed)
    left_.push_back("cannot remove " + (fs::path(dir_) / build_name_).string() + ": " + std::strerror(error_no) +
                    "; the next build tries again");
  if (cleared == Cleared::kLeft) name_left_in_build_folder();
  return true;
}

void SetBuild::name_left_in_build_folder() {
  // Each thing it holds is named in the kept line; where none is, the folder itself is.
  const std::string in = build_name_ + "/";
  if (std::none_of(aside_.begin(), aside_.end(), [&in](const SetAside& a) { return a.now.rfind(in, 0) == 0; }))
    left_.push_back((fs::path(dir_) / build_name_).string() +
                    " holds what this build could not put back; move it out and remove the folder");
}

std::string SetBuild::left_line() const {
  std::string line;
  for (const std::string& left : left_) line += (line.empty() ? "" : "; ") + left;
  return line;
}

void SetBuild::clean_up() {
  if (root_ < 0 || swapped_ || cleaned_) {
    if (build_ >= 0) ::close(build_);
    build_ = -1;
    return;
  }
  cleaned_ = true;
  // A first build leaves nothing: each part it moved in goes by the one rule, out of its place into
  // the build folder and judged there, so only a part a user put something in meanwhile stays,
  // whole, in its place, with the marker that tells it no build's.
  bool left = false;
  for (auto part = first_ && build_ >= 0 ? moved_in_.rbegin() : moved_in_.rend(); part != moved_in_.rend(); ++part)
    if (!take_out_moved_in(root_, build_, build_name_, own_, *part, dir_, &aside_, &left_)) left = true;
  if (build_ >= 0) ::close(build_);
  build_ = -1;
  // The new set, whole or not, in the build folder, or beside the old parts that went out; an old
  // part out of its place to be judged goes back first, or, failing that, stays there with the folder.
  int error_no = 0;
  const Cleared cleared =
      build_name_.empty() ? Cleared::kRemoved : clear_build_folder(root_, build_name_, true, &aside_, &error_no);
  if (cleared == Cleared::kFailed)
    left_.push_back("cannot remove " + (fs::path(dir_) / build_name_).string() + ": " + std::strerror(error_no));
  if (cleared == Cleared::kLeft) name_left_in_build_folder();
  if (!first_ || left) return;
  ::unlinkat(root_, kPlaceholderMarker, 0);
  made_folders_.remove();
}

SetBuild::~SetBuild() {
  try {
    clean_up();
  } catch (...) {
    // Memory short even now: a build folder left goes with the next build.
  }
  if (root_ >= 0) ::close(root_);
}
