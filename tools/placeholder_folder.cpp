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
#include "tools/part_records.h"
#include "tools/replace_check.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kBuildPrefix[] = ".placeholder-build-";
// The records of what a build wrote, left in its build folder as its swap begins: what a stopped
// build left there that matches neither these nor the set's marker is an old part, somebody's.
constexpr const char kSwapRecord[] = ".placeholder-record";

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

enum class Cleared {
  kRemoved,
  kLeft,    // it holds what a build could not put back, named; its marker is gone, so every later build names it
  kFailed,  // an entry of a build's could not be removed: the folder stands, marked, for the next build to try
};
Cleared clear_build_folder(int root, const std::string& name, bool own, std::vector<SetAside>* aside, int* error_no);

// What the build folder name in root holds, each shown from the set's folder dir_name (a file the
// remover had aside there with the place it came from), "" when it is empty or cannot be read.
std::string held_in(int root, const std::string& name, const std::string& dir_name) {
  const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  std::vector<std::string> entries;
  if (fd < 0) return "";
  names_at(fd, &entries);
  ::close(fd);
  std::string held;
  for (const std::string& entry : entries) {
    std::string place;
    held += (held.empty() ? "" : ", ") + (fs::path(dir_name) / name / entry).string();
    if (aside_file_place(entry, &place)) held += " (from " + (fs::path(dir_name) / place).string() + ")";
  }
  return held;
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
    if (held.empty()) continue;
    notice += (notice.empty() ? "" : "; ") + (fs::path(dir_name) / name).string() +
              " holds what a build could not put back: " + held + "; move it out and remove the folder";
  }
  return notice;
}

bool exists_at(int dir, const std::string& name) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool same_entry(int dir, const std::string& name, const struct stat& was) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == was.st_dev &&
         st.st_ino == was.st_ino;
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


namespace {

void hook(SwapStep step, int root, const std::string& part) {
  if (g_swap_hooks.at) g_swap_hooks.at(step, root, part);
}

// A rename out of the build folder that never replaces. A folder moved to another folder needs write
// permission of its own (its ".." changes): one of this user's made read-only while it was out of
// its place is made writable for the move alone, and keeps its mode where it lands.
int rename_out(int build, const std::string& from, int root, const std::string& to) {
  if (rename_no_replace(build, from, root, to) == 0) return 0;
  if (errno != EACCES) return -1;
  const int fd = ::openat(build, from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR) ||
      ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) != 0) {
    if (fd >= 0) ::close(fd);
    errno = EACCES;
    return -1;
  }
  const int moved = rename_no_replace(build, from, root, to);
  const int error_no = errno;
  ::fchmod(fd, st.st_mode & 07777);
  ::close(fd);
  errno = error_no;
  return moved;
}

// Puts the entry from of build (the build folder build_name) back into root as part; where that
// name is taken, beside it under a free name. Either way it is named in *aside with why, unless it
// simply went back as part while the build ran. Failing that too, it stays in the build folder,
// named there, and the folder loses its build marker: no build clears it by a stopped build's
// rules, and every later build names it until it is gone.
bool put_back(int root, int build, const std::string& build_name, const std::string& from, const std::string& part,
              SetAside::Why why, std::vector<SetAside>* aside, std::string* error, const std::string& cause = "") {
  if (rename_out(build, from, root, part) == 0) {
    if (why != SetAside::Why::kPlaceTaken && aside) aside->push_back({part, part, why, cause});
    return true;
  }
  int error_no = errno;
  if (!exists_at(build, from)) return true;  // gone meanwhile: nothing left to put anywhere
  for (int n = 1; error_no == EEXIST && n < 100; ++n) {
    const std::string name = kept_name(part, n);
    if (rename_out(build, from, root, name) == 0) {
      if (aside) aside->push_back({part, name, why, cause});
      return true;
    }
    error_no = errno;
  }
  ::unlinkat(build, kBuildMarker, 0);
  if (aside) aside->push_back({part, build_name + "/" + from, why, cause});
  *error = "cannot put the old " + part + " back: " + std::strerror(error_no);
  return false;
}

// What the remover met besides what it kept: the files a program opened for writing as they went.
struct Met {
  std::vector<std::string> held_open, opened_as_removed;
  RemoveBy by(int aside, const std::string& place) { return RemoveBy{aside, place, &held_open, &opened_as_removed}; }
  // Why a part the remover kept goes back: files held open for writing, named in cause, or as given.
  SetAside::Why why(Removal removal, SetAside::Why otherwise, std::string* cause) const {
    if (removal != Removal::kKept || held_open.empty()) return otherwise;
    cause->clear();
    for (const std::string& path : held_open) *cause += (cause->empty() ? "" : "\n") + path;
    return SetAside::Why::kOpenForWriting;
  }
  void name_lost(std::vector<SetAside>* aside) const {
    if (aside)
      for (const std::string& path : opened_as_removed)
        aside->push_back({path, path, SetAside::Why::kOpenedAsRemoved, ""});
  }
};

// The entry of build removed as records hold it. What the remover kept (written into it meanwhile),
// or all of it where a removal failed, goes back into root, to the part's place if free, else beside
// it, and is named; never left in the build folder for its clean-up to take for a stopped build's.
// Only where even that fails does it stay there, named, and the swap goes on: every part in root is
// whole.
bool remove_out_of_place(int root, int build, const std::string& build_name, const std::string& entry,
                         const std::string& part, const PartRecords& records, std::vector<SetAside>* aside) {
  Met met;
  const Removal removal = remove_as_recorded(build, entry, part, records, met.by(build, build_name + "/"));
  std::string cause = removal == Removal::kFailed ? std::strerror(errno) : "";
  met.name_lost(aside);
  if (removal == Removal::kGone) return true;
  std::string ignored;
  const SetAside::Why why =
      met.why(removal, removal == Removal::kKept ? SetAside::Why::kWrittenMeanwhile : SetAside::Why::kNotRemoved, &cause);
  put_back(root, build, build_name, entry, part, why, aside, &ignored, cause);
  return true;
}

// The name an old part stands by in the build folder while it is judged.
std::string aside_name(const std::string& part) { return "old." + part; }

enum class OldPart { kGone, kAsRecorded, kOther, kFailed };
// The old part moved out of its place into build and judged there against its record, where no edit
// reaches it: an edit made up to the move is seen. kGone when nothing stands by its name.
OldPart judge_out_of_place(int root, int build, const std::string& part, const PartRecords& recorded,
                           std::string* error) {
  const std::string old = aside_name(part);
  if (::renameat(root, part.c_str(), build, old.c_str()) != 0) {
    if (errno == ENOENT) return OldPart::kGone;
    *error = "cannot move the old " + part + " aside: " + std::strerror(errno);
    return OldPart::kFailed;
  }
  const bool builds = stands_as_recorded(build, old, part, recorded);
  hook(SwapStep::kJudged, root, part);
  return builds ? OldPart::kAsRecorded : OldPart::kOther;
}

struct Swap {
  int root;
  int build;
  const std::string& build_name;
  const PartRecords& recorded;
  std::vector<std::string>* kept;
  std::vector<std::string>* moved_in;
  std::vector<SetAside>* aside;
  std::string* error;
};

// The built part: in where nothing stands by its name, or in place of an old part that stands
// exactly as recorded, which then goes at once; an old part that does not goes back to its place,
// and the built one stays out, what was written into it meanwhile kept.
bool swap_in_part(const Swap& s, const std::string& part) {
  struct stat ours;
  if (::fstatat(s.build, part.c_str(), &ours, AT_SYMLINK_NOFOLLOW) != 0) {
    *s.error = "cannot move " + part + " in: " + std::strerror(errno);
    return false;
  }
  const auto went_in = [&] {
    s.moved_in->push_back(part);
    hook(SwapStep::kMovedIn, s.root, part);
  };
  const auto remove = [&](const std::string& entry) {
    return remove_out_of_place(s.root, s.build, s.build_name, entry, part, s.recorded, s.aside);
  };
  const auto put_back_old = [&](const std::string& entry) {
    return put_back(s.root, s.build, s.build_name, entry, part, SetAside::Why::kPlaceTaken, s.aside, s.error);
  };
  // Something may come or go by the name between each look and move: a few tries, each judged anew.
  for (int tries = 0; tries < 8; ++tries) {
    if (!exists_at(s.root, part)) {
      if (rename_no_replace(s.build, part, s.root, part) == 0) {
        went_in();
        return true;
      }
      if (errno == EEXIST) continue;
      break;
    }
    if (::renameat2(s.build, part.c_str(), s.root, part.c_str(), RENAME_EXCHANGE) == 0) {
      // The new part stands in its place, the old one in the build folder by the same name.
      went_in();
      const bool builds = stands_as_recorded(s.build, part, part, s.recorded);
      hook(SwapStep::kJudged, s.root, part);
      if (builds) return remove(part);
      s.kept->push_back(part);
      s.moved_in->pop_back();
      // Exchanged back: whatever stands in the place now comes out, and is the build's only when it
      // is the very part that went in; even then, what was written into it while it stood there stays.
      if (::renameat2(s.build, part.c_str(), s.root, part.c_str(), RENAME_EXCHANGE) == 0)
        return same_entry(s.build, part, ours) ? remove(part) : put_back_old(part);
      if (errno != ENOENT) {
        *s.error = "cannot put the old " + part + " back: " + std::strerror(errno);
        ::unlinkat(s.build, kBuildMarker, 0);
        s.aside->push_back({part, s.build_name + "/" + part, SetAside::Why::kPlaceTaken});
        return false;
      }
      return put_back_old(part);
    }
    if (errno == ENOENT) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) break;
    // No exchange on this file system: the old part is moved out first, and the place stands empty
    // while it is judged.
    const OldPart old = judge_out_of_place(s.root, s.build, part, s.recorded, s.error);
    if (old == OldPart::kGone) continue;
    if (old == OldPart::kFailed) return false;
    if (old == OldPart::kOther) {
      s.kept->push_back(part);
      return put_back_old(aside_name(part));
    }
    if (rename_no_replace(s.build, part, s.root, part) == 0) {
      went_in();
      return remove(aside_name(part));
    }
    if (errno != EEXIST) {
      *s.error = "cannot move " + part + " in: " + std::strerror(errno);
      remove(aside_name(part));
      return false;
    }
    // Something else came in the moment the place stood empty: not the build's to judge again.
    s.kept->push_back(part);
    return remove(aside_name(part));
  }
  *s.error = "cannot move " + part + " in: " + std::strerror(errno);
  return false;
}

}  // namespace

bool swap_in_parts(int root, int build, const std::vector<std::string>& tops, const std::vector<std::string>& built,
                   const PartRecords& recorded, std::vector<std::string>* kept, std::string* error,
                   std::vector<std::string>* moved_in, std::vector<SetAside>* aside, const std::string& build_name) {
  std::vector<std::string> in;
  std::vector<SetAside> put;
  const Swap s{root, build, build_name, recorded, kept, moved_in ? moved_in : &in, aside ? aside : &put, error};
  // Every new part goes in before any old one of another form goes out, so a failure part way
  // leaves a set whose every part is whole.
  for (const std::string& part : built)
    if (!swap_in_part(s, part)) return false;
  for (const std::string& top : tops)
    for (const std::string& form : {top, top + ".qvk"}) {
      if (std::find(built.begin(), built.end(), form) != built.end() || !exists_at(root, form)) continue;
      const OldPart old = judge_out_of_place(root, build, form, recorded, error);
      if (old == OldPart::kFailed) return false;
      if (old == OldPart::kGone) continue;
      const bool back = old == OldPart::kOther
                            ? put_back(root, build, build_name, aside_name(form), form, SetAside::Why::kPlaceTaken,
                                       s.aside, error)
                            : remove_out_of_place(root, build, build_name, aside_name(form), form, recorded, s.aside);
      if (old == OldPart::kOther) kept->push_back(form);
      if (!back) return false;
    }
  return true;
}

namespace {

// Puts each file the remover had aside in the build folder open at fd back into the
// place its name tells, or beside it, named, where that was taken meanwhile. One whose place's
// folder no longer stands, or that cannot go back, stays: false.
bool put_aside_files_back(int root, int fd, std::vector<SetAside>* aside) {
  std::vector<std::string> entries;
  names_at(fd, &entries);
  bool all = true;
  for (const std::string& entry : entries) {
    std::string place;
    if (!aside_file_place(entry, &place)) continue;
    const size_t slash = place.rfind('/');
    const std::string leaf = slash == std::string::npos ? place : place.substr(slash + 1);
    std::string failed_at, why;
    const int at = slash == std::string::npos ? ::fcntl(root, F_DUPFD_CLOEXEC, 0)
                                              : open_folder_below(root, place.substr(0, slash), false, &failed_at, &why);
    std::string to = leaf;
    bool back = false;
    for (int n = 1; at >= 0 && !back && n < 100; ++n) {
      back = rename_no_replace(fd, entry, at, to) == 0;
      if (!back && errno != EEXIST) break;
      if (!back) to = kept_name(leaf, n);
    }
    if (at >= 0) ::close(at);
    if (back && to != leaf && aside) {
      const std::string folder = slash == std::string::npos ? "" : place.substr(0, slash + 1);
      aside->push_back({place, folder + to, SetAside::Why::kPutBack, ""});
    }
    all = all && back;
  }
  return all;
}

// Removes the build folder name in root, entry by entry, never whole. A file the remover had aside
// there goes back to its place first. Before its swap began it holds only what the build wrote.
// From then on each entry in it (a part not moved in, an old part out of its place) goes as the
// build's records (kept there as the swap began: the old parts' and the new) or the set's marker
// hold it; what stands as none says goes back to its place, or beside it, and is named in *aside.
// A stopped build's folder (own false) is cleared by that build's rules: a part it put in the set,
// standing as recorded, goes to make room for the old part it had out. This build's own (own true)
// never takes a part out of the set: what is left of a user's that cannot go back stays, and the
// folder with it, its marker gone. Its records go next, its build marker last, so a build stopped at
// any step of it leaves a folder the next build knows. *error_no receives a failure's cause.
Cleared clear_build_folder(int root, const std::string& name, bool own, std::vector<SetAside>* aside, int* error_no) {
  const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error_no = errno;
    return errno == ENOENT ? Cleared::kRemoved : Cleared::kFailed;
  }
  bool left = !put_aside_files_back(root, fd, aside);
  const bool recorded = exists_at(fd, kSwapRecord);
  PartRecords records;
  if (recorded) {
    std::string fault;
    records = read_records(fd, kSwapRecord, &fault);
    add_records(&records, read_records(root, kPlaceholderMarker, &fault));
  }
  std::vector<std::string> entries;
  names_at(fd, &entries);
  int failed = 0;
  for (const std::string& entry : entries) {
    std::string place;
    if (entry == kBuildMarker || entry == kSwapRecord || aside_file_place(entry, &place)) continue;
    // Before its swap began, all it holds is what the build wrote.
    if (!recorded) {
      if (!remove_entry_at(fd, entry) && failed == 0) failed = errno;
      continue;
    }
    // Left of a user's by this build's swap, and named already.
    const auto named_here = [&](const SetAside& a) { return a.now == name + "/" + entry; };
    if (own && aside && std::any_of(aside->begin(), aside->end(), named_here)) {
      left = true;
      continue;
    }
    const bool old = entry.rfind(aside_name(""), 0) == 0;
    const std::string form = old ? entry.substr(aside_name("").size()) : entry;
    Met met;
    const Removal removal = remove_as_recorded(fd, entry, form, records, met.by(fd, name + "/"));
    std::string cause = removal == Removal::kFailed ? std::strerror(errno) : "";
    met.name_lost(aside);
    if (removal == Removal::kGone) continue;
    if (!own && removal == Removal::kFailed) {
      if (failed == 0) failed = errno;
      continue;
    }
    // A stopped build's part put in its place, standing as recorded, goes, so the old part goes back
    // where it stood.
    if (!own && exists_at(root, form) && stands_as_recorded(root, form, form, records))
      remove_as_recorded(root, form, form, records, RemoveBy{fd, "", nullptr});
    const SetAside::Why why = met.why(removal,
                                      removal == Removal::kFailed ? SetAside::Why::kNotRemoved
                                      : !own || old               ? SetAside::Why::kPutBack
                                                                  : SetAside::Why::kWrittenMeanwhile,
                                      &cause);
    std::string error;
    if (!put_back(root, fd, name, entry, form, why, aside, &error, cause)) left = true;
  }
  if (left) {
    // What stays is a user's alone: the build's own files go, so no build clears it by its rules.
    ::unlinkat(fd, kSwapRecord, 0);
    ::unlinkat(fd, kBuildMarker, 0);
    ::close(fd);
    return Cleared::kLeft;
  }
  if (failed == 0 && recorded && ::unlinkat(fd, kSwapRecord, 0) != 0) failed = errno;
  if (failed == 0) hook(SwapStep::kCleared, root, name);
  if (failed == 0 && ::unlinkat(fd, kBuildMarker, 0) != 0 && errno != ENOENT) failed = errno;
  ::close(fd);
  if (failed == 0 && ::unlinkat(root, name.c_str(), AT_REMOVEDIR) == 0) return Cleared::kRemoved;
  *error_no = failed != 0 ? failed : errno;
  return Cleared::kFailed;
}

}  // namespace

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
  swapped_ = swap_in_parts(root_, build_, tops, built, either, kept, error, &moved_in_, &aside_, build_name_);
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
  if (clear_build_folder(root_, build_name_, true, &aside_, &error_no) == Cleared::kFailed)
    left_.push_back("cannot remove " + (fs::path(dir_) / build_name_).string() + ": " + std::strerror(error_no) +
                    "; the next build tries again");
  return true;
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
  // A first build leaves nothing: each part it moved in goes as it recorded it, through the build
  // folder while that stands, and only what a user put in one meanwhile stays, in its place, with
  // the marker that tells it no build's.
  bool left = false;
  for (auto part = first_ ? moved_in_.rbegin() : moved_in_.rend(); part != moved_in_.rend(); ++part) {
    std::vector<std::string> held, lost;
    const Removal removal = remove_as_recorded(root_, *part, *part, own_, RemoveBy{build_, "", &held, &lost});
    const int error_no = errno;
    for (const std::string& path : held)
      left_.push_back((fs::path(dir_) / path).string() + " is open for writing by another program: kept");
    for (const std::string& path : lost) left_.push_back(opened_as_removed_words((fs::path(dir_) / path).string()));
    if (removal == Removal::kGone) continue;
    left = true;
    const std::string shown = (fs::path(dir_) / *part).string();
    left_.push_back(removal == Removal::kKept ? "kept what no build wrote in " + shown + ", which this build had put in"
                                              : "cannot remove " + shown + ": " + std::strerror(error_no));
  }
  if (build_ >= 0) ::close(build_);
  build_ = -1;
  // The new set, whole or not, in the build folder, or beside the old parts that went out; an old
  // part out of its place to be judged goes back first, or, failing that, stays there with the folder.
  int error_no = 0;
  if (!build_name_.empty() && clear_build_folder(root_, build_name_, true, &aside_, &error_no) == Cleared::kFailed)
    left_.push_back("cannot remove " + (fs::path(dir_) / build_name_).string() + ": " + std::strerror(error_no));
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
