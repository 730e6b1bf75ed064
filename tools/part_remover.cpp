#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "tools/part_records.h"

namespace {

using Lines = std::set<std::string>;

struct Remover {
  const Lines& lines;  // every line recorded for the part
  const Lines& keys;   // what a look alone tells of each
  const RemoveBy& by;
};

void hook(RemoverStep step, int dir, const std::string& name) {
  if (g_remover_hooks.at) g_remover_hooks.at(step, dir, name);
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Nothing the record holds, nor any write, changed between two looks at one file.
bool unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
         a.st_gid == b.st_gid && a.st_nlink == b.st_nlink && a.st_size == b.st_size &&
         same_time(a.st_mtim, b.st_mtim) && same_time(a.st_ctim, b.st_ctim);
}

// Releases the lease on fd, if held, and closes it.
void let_go(int fd, bool leased) {
  if (fd < 0) return;
  if (leased) ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::close(fd);
}

// What changed on the file open at fd since it was checked as was (attributes then as attrs), looked
// at once it had no name of ours: the unlink cannot be undone, so all that is left is to say it.
RemoverMet::Changed changed_since(int fd, const struct stat& was, const std::string& attrs, bool leased) {
  RemoverMet::Changed changed;
  struct stat now;
  if (::fstat(fd, &now) != 0) return changed;
  std::string attrs_now;
  const auto add = [&changed](const char* what) {
    changed.what += (changed.what.empty() ? "" : " and ") + std::string(what);
  };
  if ((now.st_mode & 07777) != (was.st_mode & 07777)) add("mode");
  if (now.st_uid != was.st_uid || now.st_gid != was.st_gid) add("owner");
  if (attributes_token(fd, &attrs_now) && attrs_now != attrs) add("extended attributes");
  // It had one link, which the unlink took: any left was made meanwhile.
  changed.linked = now.st_nlink > 0;
  changed.opened = leased && ::fcntl(fd, F_GETLEASE) != F_RDLCK;
  return changed;
}

// One file, looked at as st in its place (name in dir; place its path from the set's folder).
Removal remove_file(int dir, const std::string& name, const std::string& path, const std::string& place,
                    const struct stat& st, const Remover& r) {
  RemoverMet* met = r.by.met;
  const auto kept = [met](Removal removal) {
    if (met && removal == Removal::kKept) ++met->kept;
    return removal;
  };
  // What no record names with this mode and size is somebody's, and not a byte of it is read.
  if (!r.keys.count(look_key(path, st))) return kept(Removal::kKept);
  hook(RemoverStep::kLookedAt, dir, name);
  const int build = r.by.aside;
  const std::string aside = aside_file_name(place);
  if (build < 0) {
    errno = EBADF;
    return Removal::kFailed;
  }
  // Out of every writer's reach by its name: the same inode, nothing copied. One that cannot leave
  // its folder (another file system mounted in the part, a folder the build may not write in) stays.
  if (rename_no_replace(dir, name, build, aside) != 0) return errno == ENOENT ? Removal::kGone : Removal::kFailed;
  const int fd = ::openat(build, aside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened{}, after{};
  const bool same = fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == st.st_dev &&
                    opened.st_ino == st.st_ino;
  // A read lease is refused while any descriptor is open for writing, and while held, a new open for
  // writing waits for it. Where none can be had (a file of another owner, a file system without
  // leases) the check goes on without, and the build says what it could not tell.
  bool leased = false, held_open = false;
  int unleased = 0;
  if (same) {
    leased = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    held_open = !leased && errno == EAGAIN;
    if (!leased) unleased = errno;
  }
  std::string line, attrs, attrs_then;
  bool as_recorded = same && !held_open && !has_second_link(opened) && r.keys.count(look_key(path, opened)) &&
                     file_record_line_at(fd, path, opened, &line) && ::fstat(fd, &after) == 0 &&
                     unchanged(opened, after) && recorded_line(r.lines, line) && attributes_token(fd, &attrs_then);
  if (as_recorded) {
    hook(RemoverStep::kChecked, build, aside);
    // Once more before it goes: its mode, owner, links, attributes and times as checked, nobody
    // waiting to write to it, and its private name still leading to it.
    struct stat now;
    as_recorded = ::fstat(fd, &now) == 0 && unchanged(after, now) && attributes_token(fd, &attrs) &&
                  attrs == attrs_then && ::fstatat(build, aside.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                  unchanged(after, now);
    if (leased && ::fcntl(fd, F_GETLEASE) != F_RDLCK) as_recorded = false, held_open = true;
    if (as_recorded) hook(RemoverStep::kLastChecked, build, aside);
    if (as_recorded && ::unlinkat(build, aside.c_str(), 0) == 0) {
      RemoverMet::Changed changed = changed_since(fd, after, attrs, leased);
      let_go(fd, leased);
      if (met && (changed.opened || changed.linked || !changed.what.empty())) {
        changed.path = path;
        met->changed_as_removed.push_back(changed);
      }
      if (met && !leased) met->unleased.push_back({path, unleased, static_cast<unsigned>(after.st_uid)});
      return Removal::kGone;
    }
  }
  let_go(fd, leased);
  if (held_open && met) met->held_open.push_back(path);
  // Whatever stands by the private name now (the file, or what another put in its place) goes back.
  if (rename_back_or_beside(build, aside, dir, name)) return kept(Removal::kKept);
  const int error_no = errno;
  if (met) met->stranded.push_back({path, aside, error_no});
  errno = error_no;
  return Removal::kFailed;
}

// Whether a folder looked at as st differs from its record only by write permission taken away.
bool made_read_only(const std::string& path, const struct stat& st, const Lines& keys) {
  const mode_t mode = st.st_mode & 07777;
  for (mode_t write = 1; write <= 7; ++write) {
    // Each of owner, group and others' write bits the record may have had.
    const mode_t bits = ((write & 4) ? S_IWUSR : 0) | ((write & 2) ? S_IWGRP : 0) | ((write & 1) ? S_IWOTH : 0);
    if ((mode & bits) != 0) continue;
    struct stat was = st;
    was.st_mode = static_cast<mode_t>((st.st_mode & ~07777) | mode | bits);
    if (keys.count(look_key(path, was))) return true;
  }
  return false;
}

Removal remove_entry(int dir, const std::string& name, const std::string& path, const std::string& place,
                     const Remover& r) {
  RemoverMet* met = r.by.met;
  const auto kept = [met] {
    if (met) ++met->kept;
    return Removal::kKept;
  };
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? Removal::kGone : kept();
  if (S_ISREG(st.st_mode)) return remove_file(dir, name, path, place, st, r);
  if (S_ISDIR(st.st_mode) && !r.keys.count(look_key(path, st)) && made_read_only(path, st, r.keys)) {
    // Made read-only while the build worked: what it holds cannot be moved out by its owner, and is
    // not taken by root either.
    if (met && met->read_only.empty()) met->read_only = path;
    errno = EACCES;
    return Removal::kFailed;
  }
  if (!S_ISDIR(st.st_mode) || !r.keys.count(look_key(path, st))) return kept();
  const int folder = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  std::string line;
  struct stat opened;
  if (folder >= 0 && (::fstat(folder, &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev ||
                      !folder_record_line_at(folder, path, opened, &line) || !recorded_line(r.lines, line))) {
    ::close(folder);
    return kept();
  }
  std::vector<std::string> names;
  if (folder < 0 || !names_at(folder, &names)) {
    const int error_no = errno;
    if (folder >= 0) ::close(folder);
    errno = error_no;
    return Removal::kFailed;
  }
  int failed = 0;
  for (const std::string& entry : names)
    if (remove_entry(folder, entry, path + "/" + entry, place + "/" + entry, r) == Removal::kFailed && failed == 0)
      failed = errno;
  ::close(folder);
  // A failure inside keeps the folder, even emptied: a file that could not go back belongs in it.
  if (failed != 0) {
    errno = failed;
    return Removal::kFailed;
  }
  if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0) return Removal::kGone;
  // A folder that holds what is not a build's stays for it.
  return errno == ENOTEMPTY || errno == EEXIST ? Removal::kKept : Removal::kFailed;
}

// While the remover holds a lease, another program's open for writing has the kernel signal it with
// SIGIO, whose default ends the process: ignored meanwhile, the holder's answer being to let go.
class SigioIgnored {
 public:
  SigioIgnored() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    set_ = ::sigaction(SIGIO, &ignore, &was_) == 0;
  }
  ~SigioIgnored() {
    if (set_) ::sigaction(SIGIO, &was_, nullptr);
  }
  SigioIgnored(const SigioIgnored&) = delete;
  SigioIgnored& operator=(const SigioIgnored&) = delete;

 private:
  struct sigaction was_{};
  bool set_ = false;
};

}  // namespace

RemoverHooks g_remover_hooks;

bool has_second_link(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink != 1; }

int rename_no_replace(int from_dir, const std::string& from, int to_dir, const std::string& to) {
  if (::renameat2(from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  // The file system cannot refuse to replace: it looks first, a moment's gap, no worse than a rename.
  struct stat st;
  if (::fstatat(to_dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(from_dir, from.c_str(), to_dir, to.c_str());
}

bool rename_back_or_beside(int from_dir, const std::string& from, int dir, const std::string& name, std::string* to) {
  std::string landed = name;
  for (int n = 1; n < 100; ++n) {
    if (rename_no_replace(from_dir, from, dir, landed) == 0) {
      if (to) *to = landed;
      return true;
    }
    if (errno != EEXIST) return false;
    landed = kept_name(name, n);
  }
  return false;
}

Removal remove_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& records,
                           const RemoveBy& by) {
  const auto found = records.find(form);
  const Lines lines = found == records.end() ? Lines{} : Lines(found->second.begin(), found->second.end());
  Lines keys;
  for (const std::string& line : lines) keys.insert(look_key_of_line(line));
  const SigioIgnored ignored;
  return remove_entry(dir, name, form, by.place + name, Remover{lines, keys, by});
}
