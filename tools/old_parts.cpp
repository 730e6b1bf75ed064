#include "tools/old_parts.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "archive/archive.h"
#include "tools/kept_parts_line.h"
#include "tools/part_records.h"
#include "tools/replace_check.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kBuildPrefix[] = ".placeholder-build-";

}  // namespace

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

bool exists_at(int dir, const std::string& name) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

bool same_entry(int dir, const std::string& name, const struct stat& was) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == was.st_dev &&
         st.st_ino == was.st_ino;
}

// The prefixes of a part's name in a build folder: out of its place to be judged where the file
// system cannot exchange ("old."), and judged a build's as a whole, the remover taking it ("gone.").
// A build stopped while the remover worked leaves "gone.NAME" for the next to go on taking: judging
// what is left of it anew would find it short of its record and put it back gutted.
std::string aside_name(const std::string& part) { return "old." + part; }
constexpr char kGonePrefix[] = "gone.";
std::string gone_name(const std::string& part) { return kGonePrefix + part; }

// The part an entry of a build folder stands for, and whether it was judged a build's already.
std::string form_of(const std::string& entry, bool* going) {
  *going = entry.rfind(kGonePrefix, 0) == 0;
  if (*going) return entry.substr(sizeof kGonePrefix - 1);
  if (entry.rfind(aside_name(""), 0) == 0) return entry.substr(aside_name("").size());
  return entry;
}

}  // namespace

std::string place_in_set(const std::string& place) {
  const size_t slash = place.find('/');
  if (slash == std::string::npos || !build_folder_name(place.substr(0, slash))) return place;
  bool going;
  return form_of(place.substr(slash + 1), &going);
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

// Puts the entry from of build (the build folder build_name) back into root as what.part; where that
// name is taken, beside it under a free name. Either way it is named in *aside as what says, unless
// it simply went back as the part while the build ran; *landed, when given, receives where it
// stands. Failing that too, it stays in the build folder, named there, and the folder loses its build
// marker: no build clears it by a stopped build's rules, and every later build names it until it is
// gone.
bool put_back(int root, int build, const std::string& build_name, const std::string& from, SetAside what,
              std::vector<SetAside>* aside, std::string* error, std::string* landed = nullptr) {
  const std::string part = what.part;
  if (rename_out(build, from, root, part) == 0) {
    what.now = part;
    if (what.why != SetAside::Why::kPlaceTaken && aside) aside->push_back(what);
    if (landed) *landed = part;
    return true;
  }
  int error_no = errno;
  if (!exists_at(build, from)) return true;  // gone meanwhile: nothing left to put anywhere
  for (int n = 1; error_no == EEXIST && n < 100; ++n) {
    const std::string name = kept_name(part, n);
    if (rename_out(build, from, root, name) == 0) {
      what.now = name;
      if (aside) aside->push_back(what);
      if (landed) *landed = name;
      return true;
    }
    error_no = errno;
  }
  ::unlinkat(build, kBuildMarker, 0);
  what.now = build_name + "/" + from;
  if (aside) aside->push_back(what);
  *error = "cannot put the old " + part + " back: " + std::strerror(error_no);
  return false;
}

// What the remover met, as the build says it.
struct Met {
  RemoverMet met;
  RemoveBy by(int aside, const std::string& place) { return RemoveBy{aside, place, &met}; }

  // Names in *aside what went with no words otherwise: files changed the instant they went, files
  // taken with no lease to tell who held them open (once for each part and reason), and files that
  // could not go back, which stay in the build folder build_name.
  void name(const std::string& part, const std::string& build_name, std::vector<SetAside>* aside, bool earlier) const {
    if (!aside) return;
    for (const RemoverMet::Changed& c : met.changed_as_removed) {
      SetAside a(c.path, c.path, c.opened ? SetAside::Why::kOpenedAsRemoved : SetAside::Why::kChangedAsRemoved, c.what);
      a.linked = c.linked;
      aside->push_back(a);
    }
    std::map<std::pair<int, unsigned>, size_t> unleased;
    for (const RemoverMet::Unleased& u : met.unleased) ++unleased[{u.error_no, u.owner}];
    for (const auto& [why, files] : unleased) {
      SetAside a(part, part, SetAside::Why::kUnchecked);
      a.files = files;
      a.error_no = why.first;
      a.owner = why.second;
      aside->push_back(a);
    }
    for (const RemoverMet::Stranded& f : met.stranded) {
      SetAside a(f.path, build_name + "/" + f.aside, SetAside::Why::kStranded, std::strerror(f.error_no));
      a.earlier = earlier;
      aside->push_back(a);
    }
  }

  // How what is left of part after the remover goes back: what was written into it meanwhile, or
  // kept for files held open for writing; where the removal failed (error_no), what it failed on,
  // and whether what is left holds only what a build wrote.
  SetAside remainder(const std::string& part, Removal removal, int error_no, bool earlier) const {
    SetAside a(part, "", SetAside::Why::kWrittenMeanwhile);
    if (removal == Removal::kKept && !met.held_open.empty()) {
      a.why = SetAside::Why::kOpenForWriting;
      for (const std::string& path : met.held_open) a.cause += (a.cause.empty() ? "" : "\n") + path;
    } else if (removal == Removal::kFailed) {
      a.why = SetAside::Why::kNotRemoved;
      a.cause = std::strerror(error_no);
      a.path = met.read_only;
      a.builds_only = met.kept == 0 && met.stranded.empty() && met.held_open.empty() && met.read_only.empty();
    }
    a.earlier = earlier;
    return a;
  }
};

// A part judged as a whole against its records, and the file of it with a second link, if one was
// what told it apart.
struct Judged {
  bool as_recorded = false;
  std::string linked;
};

Judged judge(int dir, const std::string& entry, const std::string& part, const PartRecords& records) {
  Judged judged;
  judged.as_recorded = stands_as_recorded(dir, entry, part, records, &judged.linked);
  return judged;
}

enum class OldPart { kGone, kJudged, kFailed };
// The old part moved out of its place into build and judged there against its record, where no edit
// reaches it: an edit made up to the move is seen. kGone when nothing stands by its name.
// A part that cannot move at all is said with what to do, in the set's folder dir_name.
OldPart judge_out_of_place(int root, int build, const std::string& part, const PartRecords& recorded,
                           Judged* judged, std::string* error, const std::string& dir_name = ".") {
  const std::string old = aside_name(part);
  if (::renameat(root, part.c_str(), build, old.c_str()) != 0) {
    if (errno == ENOENT) return OldPart::kGone;
    *error = errno == EXDEV || errno == EBUSY ? unmovable_parts_words(dir_name, {part}, errno)
                                              : "cannot move the old " + part + " aside: " + std::strerror(errno);
    return OldPart::kFailed;
  }
  *judged = judge(build, old, part, recorded);
  hook(SwapStep::kJudged, root, part);
  return OldPart::kJudged;
}

// Where parts out of their places are settled: the set's folder, a build folder and its records.
struct Settle {
  int root;
  int build;
  const std::string& build_name;
  const PartRecords& records;
  std::vector<SetAside>* aside;
  // A stopped build's folder: a part it put in an old one's place makes room for it where it stands
  // as recorded, and what could not be taken apart waits there for the next build.
  bool stopped;
};

// The part entry of the build folder, judged a build's as a whole: renamed to say so, then taken by
// the remover; *entry receives its name now. What the remover met is named in s.aside.
Removal take_apart(const Settle& s, std::string* entry, const std::string& part, Met* met) {
  bool going;
  form_of(*entry, &going);
  if (!going && rename_no_replace(s.build, *entry, s.build, gone_name(part)) == 0) *entry = gone_name(part);
  const Removal removal = remove_as_recorded(s.build, *entry, part, s.records, met->by(s.build, s.build_name + "/"));
  const int error_no = errno;
  met->name(part, s.build_name, s.aside, s.stopped);
  errno = error_no;
  return removal;
}

// Whether every entry of name in dir (path in the part's own name) stands as one of lines records:
// what is left of a part the remover could not finish, when nothing of it is anyone else's.
bool holds_only(int dir, const std::string& name, const std::string& path, const std::set<std::string>& lines) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  std::string line;
  bool only = fd >= 0 && ::fstat(fd, &st) == 0 && !has_second_link(st) &&
              (S_ISREG(st.st_mode) ? file_record_line_at(fd, path, st, &line)
                                   : folder_record_line_at(fd, path, st, &line)) &&
              recorded_line(lines, line);
  std::vector<std::string> names;
  if (only && S_ISDIR(st.st_mode)) only = names_at(fd, &names);
  for (size_t i = 0; only && i < names.size(); ++i) only = holds_only(fd, names[i], path + "/" + names[i], lines);
  if (fd >= 0) ::close(fd);
  return only;
}

enum class Settled {
  kGone,   // it stood as recorded and went; what was written into it meanwhile is back in the set, named
  kBack,   // back whole in the set, to its place or beside it
  kLeft,   // it could not go back: it stays in the build folder, named, *error saying why
  kWaits,  // a stopped build's that could not be taken apart, for the next build to try; errno says why
};

// What take_apart left of entry goes back, to its place or beside it.
Settled finish(const Settle& s, const std::string& entry, const std::string& part, Removal removal, const Met& met,
               std::string* landed) {
  if (removal == Removal::kGone) return Settled::kGone;
  const int error_no = errno;
  if (removal == Removal::kFailed && s.stopped) {
    errno = error_no;
    return Settled::kWaits;
  }
  SetAside rest = met.remainder(part, removal, error_no, s.stopped);
  if (rest.builds_only) {
    const auto found = s.records.find(part);
    std::set<std::string> lines;
    if (found != s.records.end()) lines.insert(found->second.begin(), found->second.end());
    rest.builds_only = holds_only(s.build, entry, part, lines);
  }
  std::string ignored;
  put_back(s.root, s.build, s.build_name, entry, rest, s.aside, &ignored, landed);
  return Settled::kGone;
}

// Makes room in the set for the part entry of the build folder, by one exchange with what stands in
// its place, which then goes where it may: ours (the part this build just put there) whatever it
// holds, what was written into it meanwhile kept beside; another only as recorded, else it is
// exchanged back. Where the file system cannot exchange, a part standing there as recorded is moved
// out and taken apart, and the place left free. True when the part went in by the exchange.
bool make_room(const Settle& s, const std::string& entry, const std::string& part, const struct stat* ours) {
  if (::renameat2(s.build, entry.c_str(), s.root, part.c_str(), RENAME_EXCHANGE) == 0) {
    std::string ignored;
    const bool is_ours = ours && same_entry(s.build, entry, *ours);
    const Judged there = judge(s.build, entry, part, s.records);
    if (there.as_recorded) {
      std::string name = entry;
      Met met;
      const Removal removal = take_apart(s, &name, part, &met);
      // What could not be taken apart holds only a build's, beside the part now in its place.
      if (finish(s, name, part, removal, met, nullptr) == Settled::kWaits)
        put_back(s.root, s.build, s.build_name, name, met.remainder(part, removal, errno, true), s.aside, &ignored);
      return true;
    }
    if (is_ours) {
      SetAside written(part, "", SetAside::Why::kWrittenMeanwhile);
      put_back(s.root, s.build, s.build_name, entry, written, s.aside, &ignored);
      return true;
    }
    if (::renameat2(s.build, entry.c_str(), s.root, part.c_str(), RENAME_EXCHANGE) == 0) return false;
    // It cannot go back: the part stays in its place, and what stood there goes beside it.
    put_back(s.root, s.build, s.build_name, entry, SetAside(part, "", SetAside::Why::kPlaceTaken), s.aside, &ignored);
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (!stands_as_recorded(s.root, part, part, s.records)) return false;
  std::string name = gone_name(part);
  if (rename_no_replace(s.root, part, s.build, name) != 0) return false;
  Met met;
  const Removal removal = take_apart(s, &name, part, &met);
  finish(s, name, part, removal, met, nullptr);
  return false;
}

// The one rule for a part out of its place, entry in the build folder, part its name in the set: it
// is judged as a whole (judged, where the caller judged it already) before any file of it goes. One
// that stands as recorded goes, file by file by the remover; any other goes back whole by one rename,
// to its place (room made there only by ours, or in a stopped build's folder by a part standing there
// as recorded, as make_room says), else beside it as NAME.kept, exactly as an uninterrupted build
// leaves it; named in s.aside as why says (kPlaceTaken named only where it is kept beside).
Settled settle(const Settle& s, const std::string& entry, const std::string& part, const Judged* judged,
               SetAside::Why why, const struct stat* ours, std::string* error, std::string* landed = nullptr) {
  bool going;
  form_of(entry, &going);
  const Judged verdict = going ? Judged{true, ""} : judged ? *judged : judge(s.build, entry, part, s.records);
  if (verdict.as_recorded) {
    std::string name = entry;
    Met met;
    const Removal removal = take_apart(s, &name, part, &met);
    return finish(s, name, part, removal, met, landed);
  }
  SetAside what(part, "", why);
  what.earlier = s.stopped;
  if (!verdict.linked.empty()) {
    what.why = SetAside::Why::kSecondLink;
    what.path = verdict.linked;
  }
  if ((ours || s.stopped) && exists_at(s.root, part) && make_room(s, entry, part, ours)) {
    what.now = part;
    if (what.why != SetAside::Why::kPlaceTaken && s.aside) s.aside->push_back(what);
    if (landed) *landed = part;
    return Settled::kBack;
  }
  return put_back(s.root, s.build, s.build_name, entry, what, s.aside, error, landed) ? Settled::kBack : Settled::kLeft;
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
  const std::string& dir_name;
};

// Why the built part could not go in, a rename of it having failed with error_no: where the old part
// cannot move at all (another file system or layer, a mount on it), what to do about it.
std::string cannot_move_in(const Swap& s, const std::string& part, int error_no) {
  if (error_no == EXDEV || error_no == EBUSY) return unmovable_parts_words(s.dir_name, {part}, error_no);
  return "cannot move " + part + " in: " + std::strerror(error_no);
}

// The built part: in where nothing stands by its name, or in place of an old part that stands
// exactly as recorded, which then goes at once; an old part that does not goes back to its place,
// and the built one comes back out, what was written into it meanwhile kept.
bool swap_in_part(const Swap& s, const std::string& part) {
  struct stat ours;
  if (::fstatat(s.build, part.c_str(), &ours, AT_SYMLINK_NOFOLLOW) != 0) {
    *s.error = cannot_move_in(s, part, errno);
    return false;
  }
  const auto went_in = [&] {
    s.moved_in->push_back(part);
    hook(SwapStep::kMovedIn, s.root, part);
  };
  const Settle by{s.root, s.build, s.build_name, s.recorded, s.aside, false};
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
      const Judged old = judge(s.build, part, part, s.recorded);
      hook(SwapStep::kJudged, s.root, part);
      if (!old.as_recorded) s.kept->push_back(part);
      std::string landed;
      const Settled settled = settle(by, part, part, &old, SetAside::Why::kPlaceTaken, &ours, s.error, &landed);
      // Back in its place, the old part took it from ours.
      if (!old.as_recorded && landed == part) s.moved_in->pop_back();
      return settled != Settled::kLeft;
    }
    if (errno == ENOENT) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) break;
    // No exchange on this file system: the old part is moved out first, and the place stands empty
    // while it is judged.
    Judged old;
    const OldPart out = judge_out_of_place(s.root, s.build, part, s.recorded, &old, s.error, s.dir_name);
    if (out == OldPart::kGone) continue;
    if (out == OldPart::kFailed) return false;
    if (!old.as_recorded) {
      s.kept->push_back(part);
      return settle(by, aside_name(part), part, &old, SetAside::Why::kPlaceTaken, nullptr, s.error) != Settled::kLeft;
    }
    if (rename_no_replace(s.build, part, s.root, part) == 0) {
      went_in();
      settle(by, aside_name(part), part, &old, SetAside::Why::kPlaceTaken, nullptr, s.error);
      return true;
    }
    if (errno != EEXIST) {
      *s.error = cannot_move_in(s, part, errno);
      std::string ignored;
      settle(by, aside_name(part), part, &old, SetAside::Why::kPlaceTaken, nullptr, &ignored);
      return false;
    }
    // Something else came in the moment the place stood empty: not the build's to judge again.
    s.kept->push_back(part);
    settle(by, aside_name(part), part, &old, SetAside::Why::kPlaceTaken, nullptr, s.error);
    return true;
  }
  *s.error = cannot_move_in(s, part, errno);
  return false;
}

}  // namespace

bool swap_in_parts(int root, int build, const std::vector<std::string>& tops, const std::vector<std::string>& built,
                   const PartRecords& recorded, std::vector<std::string>* kept, std::string* error,
                   std::vector<std::string>* moved_in, std::vector<SetAside>* aside, const std::string& build_name,
                   const std::string& dir_name) {
  std::vector<std::string> in;
  std::vector<SetAside> put;
  const Swap s{root, build, build_name, recorded, kept, moved_in ? moved_in : &in, aside ? aside : &put, error,
               dir_name};
  // Every new part goes in before any old one of another form goes out, so a failure part way
  // leaves a set whose every part is whole.
  for (const std::string& part : built)
    if (!swap_in_part(s, part)) return false;
  const Settle by{root, build, build_name, recorded, s.aside, false};
  for (const std::string& top : tops)
    for (const std::string& form : {top, top + ".qvk"}) {
      if (std::find(built.begin(), built.end(), form) != built.end() || !exists_at(root, form)) continue;
      Judged old;
      const OldPart out = judge_out_of_place(root, build, form, recorded, &old, error, dir_name);
      if (out == OldPart::kFailed) return false;
      if (out == OldPart::kGone) continue;
      if (!old.as_recorded) kept->push_back(form);
      if (settle(by, aside_name(form), form, &old, SetAside::Why::kPlaceTaken, nullptr, error) == Settled::kLeft)
        return false;
    }
  return true;
}

namespace {

// Where asides named now stand in the build folder under from (a part's folder there, "BUILD/old.00/"),
// they stand under to now ("00.kept/"), that part having gone back there.
void moved_with_part(std::vector<SetAside>* aside, size_t first, const std::string& from, const std::string& to) {
  if (!aside) return;
  for (size_t i = first; i < aside->size(); ++i)
    if ((*aside)[i].now.rfind(from, 0) == 0) (*aside)[i].now = to + (*aside)[i].now.substr(from.size());
}

// Puts each file the remover had aside in the build folder name, open at fd, back into the place its
// name tells, or beside it, named, where that was taken meanwhile. One whose place's folder no
// longer stands, or that cannot go back, stays, named by its own place in the set: false.
bool put_aside_files_back(int root, int fd, const std::string& name, std::vector<SetAside>* aside) {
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
    std::string to;
    const bool back = at >= 0 && rename_back_or_beside(fd, entry, at, leaf, &to);
    const int error_no = back ? 0 : errno;
    if (at >= 0) ::close(at);
    all = all && back;
    if (!aside) continue;
    const std::string folder = slash == std::string::npos ? "" : place.substr(0, slash + 1);
    const std::string now = back ? folder + to : name + "/" + entry;
    if (back && to != leaf) aside->push_back({place_in_set(place), now, SetAside::Why::kPutBack, ""});
    // Named once, where the remover named it as it stayed.
    const auto named = [&now](const SetAside& a) { return a.now == now; };
    if (!back && std::none_of(aside->begin(), aside->end(), named))
      aside->push_back({place_in_set(place), now, SetAside::Why::kStranded, error_no ? std::strerror(error_no) : ""});
  }
  return all;
}

}  // namespace

Cleared clear_build_folder(int root, const std::string& name, bool own, std::vector<SetAside>* aside, int* error_no) {
  const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error_no = errno;
    return errno == ENOENT ? Cleared::kRemoved : Cleared::kFailed;
  }
  const size_t first_named = aside ? aside->size() : 0;
  put_aside_files_back(root, fd, name, aside);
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
  const Settle by{root, fd, name, records, aside, !own};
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
    if (own && aside && std::any_of(aside->begin(), aside->end(), named_here)) continue;
    bool going;
    const std::string form = form_of(entry, &going);
    std::string error, landed;
    const Settled settled = settle(by, entry, form, nullptr, SetAside::Why::kPutBack, nullptr, &error, &landed);
    if (settled == Settled::kWaits && failed == 0) failed = errno;
    if (!landed.empty()) {
      moved_with_part(aside, first_named, name + "/" + entry + "/", landed + "/");
      moved_with_part(aside, first_named, name + "/" + gone_name(form) + "/", landed + "/");
    }
  }
  // What is still in it, but for a stopped build's waiting for the next, is a user's alone: the
  // build's own files go, so no build clears it by its rules.
  std::vector<std::string> rest;
  names_at(fd, &rest);
  const bool left = failed == 0 && std::any_of(rest.begin(), rest.end(), [](const std::string& entry) {
                      return entry != kBuildMarker && entry != kSwapRecord;
                    });
  if (left) {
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


bool take_out_moved_in(int root, int build, const std::string& build_name, const PartRecords& own,
                       const std::string& part, const std::string& dir_name, std::vector<SetAside>* aside,
                       std::vector<std::string>* lines) {
  const std::string shown = (fs::path(dir_name) / part).string();
  Judged judged;
  std::string error;
  const OldPart out = judge_out_of_place(root, build, part, own, &judged, &error);
  if (out == OldPart::kGone) return true;
  if (out == OldPart::kFailed) {
    lines->push_back("cannot remove " + shown + ": " + error.substr(error.rfind(": ") + 2));
    return false;
  }
  // By the one rule, then said as a first build's clean-up says it: what went back of the part is
  // the user's, or could not be removed.
  std::vector<SetAside> met;
  std::string landed;
  const Settle by{root, build, build_name, own, &met, false};
  const Settled settled =
      settle(by, aside_name(part), part, &judged, SetAside::Why::kPlaceTaken, nullptr, &error, &landed);
  std::string failed;
  for (const SetAside& a : met) {
    if (a.why == SetAside::Why::kNotRemoved && a.part == part)
      failed = a.cause;
    else if (a.why == SetAside::Why::kOpenForWriting && a.part == part)
      for (const std::string& path : held_open_paths(a))
        lines->push_back((fs::path(dir_name) / path).string() + " is open for writing by another program: kept");
    else if (!(a.why == SetAside::Why::kWrittenMeanwhile && a.part == part) && aside)
      aside->push_back(a);
  }
  if (settled == Settled::kGone && landed.empty()) return true;
  if (settled == Settled::kLeft) failed = error.substr(error.rfind(": ") + 2);
  lines->push_back(failed.empty() ? "kept what no build wrote in " + shown + ", which this build had put in"
                                  : "cannot remove " + shown + ": " + failed);
  return false;
}
