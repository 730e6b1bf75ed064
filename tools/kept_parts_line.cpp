#include "tools/kept_parts_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "archive/archive.h"
#include "tools/placeholder_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kBuildFolderPrefix[] = ".placeholder-build-";

bool is_archive_name(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".qvk") == 0;
}

// The other form of a top's name: "sound.qvk" for "sound" and back.
std::string other_form(const std::string& form) {
  return is_archive_name(form) ? form.substr(0, form.size() - 4) : form + ".qvk";
}

// "a, b", each once.
void add_once(std::vector<std::string>* list, const std::string& item) {
  if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// The names of the set's folder dir_name a build kept or put back, each said with what the game reads
// where it stands beside or in place of a part built, gathering how to have the build's read.
class GameReads {
 public:
  GameReads(const std::string& dir_name, const std::vector<std::string>& built) : dir_(dir_name), built_(built) {}

  std::string shown(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  // A name the game reads (a top's folder or archive), with what it reads there in parentheses.
  std::string named(const std::string& form) {
    const std::string said = words(form);
    return shown(form) + (said.empty() ? "" : " (" + said + ")");
  }

  // What is said of a top's name in parentheses after it, "" when nothing is.
  std::string words(const std::string& form) {
    const bool archive = is_archive_name(form);
    const std::string other = other_form(form);
    const std::string what = unreadable(form, archive);
    if (was_built(form)) {
      add_once(&in_place_, form);
      return what.empty() ? "the game reads it in place of this build's"
                          : what + ", which the game cannot read: to the game it is missing";
    }
    if (was_built(other) && archive) {
      if (what.empty()) {
        add_once(&hiding_archives_, shown(form));
        add_once(&built_folders_, shown(other));
      }
      return what.empty() ? "which the game reads in place of " + shown(other)
                          : what + ", which the game cannot read: it reads " + shown(other);
    }
    if (was_built(other)) {
      if (what.empty()) {
        add_once(&hidden_folders_, shown(form));
        add_once(&their_archives_, shown(other));
      }
      return (what.empty() ? "" : what + "; ") + "the game reads " + shown(other);
    }
    return what;
  }

  // A name the game does not read (NAME.kept, or in a build folder), saying so.
  std::string not_read(const std::string& name) const {
    // A build folder that lost its build marker: no build removes it.
    const bool in_build_folder = name.rfind(kBuildFolderPrefix, 0) == 0;
    return shown(name) + (in_build_folder ? " in a build folder no build removes" : "") +
           ", which the game does not read";
  }

  // How to have each build's part read that a kept one stands beside or in place of.
  std::vector<std::string> how_to_have() const {
    std::vector<std::string> clauses;
    if (!in_place_.empty())
      clauses.push_back(std::string("to have this build's, move or remove ") +
                        (in_place_.size() == 1 ? "the kept one" : "the kept ones") + " and build again");
    if (!hidden_folders_.empty())
      clauses.push_back("to have the game read " + joined(hidden_folders_) + ", build with --loose or move " +
                        joined(their_archives_) + " away");
    if (!hiding_archives_.empty())
      clauses.push_back("to have the game read this build's " + joined(built_folders_) + ", move " +
                        joined(hiding_archives_) + " away");
    return clauses;
  }

 private:
  bool was_built(const std::string& name) const {
    return std::find(built_.begin(), built_.end(), name) != built_.end();
  }

  // What the game cannot read where a kept part stands, in the words for an entry's kind ("a named
  // pipe"): anything but a folder by a folder's name or a file by an archive's, a link taken as what
  // it leads to. "" when it can, or when nothing stands there by now.
  std::string unreadable(const std::string& form, bool archive) const {
    const EntryKind kind = entry_kind(shown(form).c_str());
    if (kind == EntryKind::kNothing || kind == (archive ? EntryKind::kFile : EntryKind::kFolder)) return "";
    return entry_kind_words(kind);
  }

  std::string dir_;
  std::vector<std::string> built_;
  // The kept parts that stand in place of a part built.
  std::vector<std::string> in_place_;
  // The kept folders the game passes over for the archive of their name that was built, and those
  // archives.
  std::vector<std::string> hidden_folders_, their_archives_;
  // The kept archives the game reads in place of the folder of their name that was built, and those
  // folders.
  std::vector<std::string> hiding_archives_, built_folders_;
};

}  // namespace

std::string kept_parts_line(const std::string& dir_name, const std::vector<std::string>& kept,
                            const std::vector<std::string>& built, const std::string& marker_fault,
                            const std::vector<std::string>& unrecorded, const std::vector<SetAside>& aside,
                            const std::vector<std::pair<std::string, std::string>>& untold) {
  GameReads reads(dir_name, built);
  std::string no_build, not_recorded;
  std::vector<std::pair<std::string, std::string>> not_told;  // what was wrong with the marker, the parts
  for (const std::string& form : kept) {
    // A part kept for a second link is named with that link.
    if (std::any_of(aside.begin(), aside.end(),
                    [&form](const SetAside& a) { return a.why == SetAside::Why::kSecondLink && a.part == form; }))
      continue;
    const bool blamed = std::find(unrecorded.begin(), unrecorded.end(), form) != unrecorded.end();
    const auto told = std::find_if(untold.begin(), untold.end(), [&form](const auto& u) { return u.first == form; });
    if (told != untold.end()) {
      auto same = std::find_if(not_told.begin(), not_told.end(), [&](const auto& t) { return t.first == told->second; });
      if (same == not_told.end()) same = not_told.insert(not_told.end(), {told->second, ""});
      same->second += (same->second.empty() ? "" : ", ") + reads.named(form);
      continue;
    }
    std::string& list = blamed ? not_recorded : no_build;
    list += (list.empty() ? "" : ", ") + reads.named(form);
  }
  std::string line;
  const auto add = [&line](const std::string& part) { line += (line.empty() ? "" : "; ") + part; };
  const std::string marker = reads.shown(kPlaceholderMarker);
  if (!no_build.empty())
    add(marker_fault.empty() ? "kept what no build wrote: " + no_build
                             : "the set's marker " + marker + " " + marker_fault +
                                   ", so it cannot tell what a build wrote: kept " + no_build);
  if (!not_recorded.empty()) add("kept what the build that wrote it could not record: " + not_recorded);
  for (const auto& [fault, parts] : not_told)
    add("the set's marker " + marker + " " + fault +
        " when an earlier build read it, so it could not tell what a build wrote: kept " + parts);
  for (const SetAside& a : aside) {
    using Why = SetAside::Why;
    if (a.why == Why::kOpenedAsRemoved || a.why == Why::kChangedAsRemoved) {
      add(as_removed_words(reads.shown(a.part), a));
      continue;
    }
    if (a.why == Why::kUnchecked) {
      // Once for every part left unchecked for the same reason, where the first of them stands.
      const auto same_reason = [&a](const SetAside& b) {
        return b.why == Why::kUnchecked && b.error_no == a.error_no && b.owner == a.owner;
      };
      if (std::find_if(aside.data(), &a, same_reason) != &a) continue;
      std::vector<std::pair<std::string, size_t>> parts;
      for (const SetAside& b : aside)
        if (same_reason(b)) parts.push_back({reads.shown(b.part), b.files});
      add(unchecked_words(parts, a.error_no, a.owner));
      continue;
    }
    if (a.why == Why::kStranded) {
      // Its part went back beside its place, or stands in it: the file goes with the rest of it.
      const std::string top = a.part.substr(0, a.part.find('/'));
      const auto part = std::find_if(aside.begin(), aside.end(), [&top](const SetAside& b) {
        return b.part == top && b.why != Why::kUnchecked && b.now.rfind(kBuildFolderPrefix, 0) != 0;
      });
      const std::string to = part == aside.end() ? a.part : part->now + a.part.substr(top.size());
      add(stranded_words(reads.shown(a.part), reads.shown(a.now), a.cause, reads.shown(to)));
      continue;
    }
    // Back by its own name, where the game reads it, or beside its place, where it does not.
    const std::string now = a.now == a.part ? reads.named(a.now) : reads.not_read(a.now);
    const char* whose = a.earlier ? "a stopped build" : "this build";
    if (a.why == Why::kPlaceTaken)
      add("what stood as " + reads.shown(a.part) + " while " + whose + " looked at it is kept as " + now +
          " (something else took its place meanwhile)");
    else if (a.why == Why::kWrittenMeanwhile)
      add("what was written into " + reads.shown(a.part) + " while " + whose + " swapped it is kept as " + now);
    else if (a.why == Why::kNotRemoved)
      add("an old part " + std::string(whose) + " could not remove (" + a.cause +
          (a.path.empty() ? "" : ": " + reads.shown(a.path) + " was made read-only") + ") is kept as " + now +
          (a.builds_only ? "; it holds only what a build wrote, so you may remove it" : ""));
    else if (a.why == Why::kSecondLink)
      add(reads.shown(a.path) + " has a second link, so " + reads.shown(a.part) + " is kept" +
          (a.now == a.part ? now.substr(reads.shown(a.now).size()) : " as " + now));
    else if (a.why == Why::kOpenForWriting) {
      std::vector<std::string> files;
      for (const std::string& path : held_open_paths(a)) files.push_back(reads.shown(path));
      add(joined(files) + (files.size() == 1 ? " was" : " were") + " open for writing by another program, so " +
          reads.shown(a.part) + " is kept as " + now);
    }
    else
      add("an old part " + std::string(whose) + " had out of its place is back as " + now);
  }
  for (const std::string& clause : reads.how_to_have()) add(clause);
  return line;
}

std::string put_back_words(const std::string& dir_name, const std::vector<SetAside>& put_back) {
  std::string items;
  for (const SetAside& a : put_back) {
    std::string item;
    if (a.now == a.part) {
      // What the game reads there beside the other form of the name, where that stands for the game.
      const std::string other = other_form(a.part);
      const EntryKind kind = entry_kind((fs::path(dir_name) / other).c_str());
      const bool other_read = kind == (is_archive_name(other) ? EntryKind::kFile : EntryKind::kFolder);
      GameReads reads(dir_name, other_read ? std::vector<std::string>{other} : std::vector<std::string>{});
      const std::string said = reads.words(a.part);
      item = reads.shown(a.part) + " (back in its place" +
             (said.empty() ? ", where the game reads it" : (said.rfind("which ", 0) == 0 ? ", " : "; ") + said) + ")";
    } else {
      GameReads reads(dir_name, {});
      item = reads.shown(a.part) + " (now " + reads.not_read(a.now) + ")";
    }
    items += (items.empty() ? "" : ", ") + item;
  }
  return items.empty() ? "" : "kept an old part a stopped build had out of its place: " + items;
}

std::vector<std::string> held_open_paths(const SetAside& a) {
  std::vector<std::string> paths;
  for (size_t at = 0; at <= a.cause.size();) {
    const size_t end = std::min(a.cause.find('\n', at), a.cause.size());
    paths.push_back(a.cause.substr(at, end - at));
    at = end + 1;
  }
  return paths;
}

std::string as_removed_words(const std::string& shown, const SetAside& a) {
  // The file went with what changed on it; where a link was made meanwhile, it stands by that link.
  if (a.why == SetAside::Why::kOpenedAsRemoved)
    return "another program opened " + shown + " for writing the instant this build removed it" +
           (a.cause.empty() ? "" : ", and its " + a.cause + " changed") +
           (a.linked ? ": the file has another link, so what it writes stands there"
                     : ": what it writes there is lost, so write it again");
  if (a.cause.empty())
    return "a second link was made to " + shown + " the instant this build removed it: the file stands by that link";
  return "the " + a.cause + " of " + shown + " changed the instant this build removed it: " +
         (a.linked ? "a link made meanwhile holds the file with the change" : "the change went with the file");
}

std::string unchecked_words(const std::vector<std::pair<std::string, size_t>>& parts, int error_no, unsigned owner) {
  size_t total = 0;
  std::string counted;
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& [shown, files] = parts[i];
    total += files;
    counted += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + std::to_string(files) +
               (i > 0 ? "" : files == 1 ? " file" : " files") + " of " + shown;
  }
  const bool one = total == 1;
  std::string why;
  if (error_no == EACCES || error_no == EPERM)
    why = std::string(one ? "it belongs" : "they belong") + " to user " + std::to_string(owner) + ", and only " +
          (one ? "its" : "their") + " owner or root may ask";
  else if (error_no == EINVAL)
    why = "leases are disabled, or the file system there has none";
  else
    why = std::strerror(error_no);
  return "could not tell whether a program holds " + counted + " open for writing (" + why +
         "): what such a program writes after this build is lost";
}

std::string stranded_words(const std::string& place_shown, const std::string& now_shown, const std::string& cause,
                           const std::string& to_shown) {
  return place_shown + " could not be put back" + (cause.empty() ? "" : " (" + cause + ")") + ": it stands as " +
         now_shown + ", in a build folder no build removes; " +
         (to_shown.empty() ? "move it out where you want it: its place is taken, or its folder gone"
           : to_shown == place_shown ? "move it back to " + to_shown
                                     : "move it to " + to_shown + ", where the rest of its part is");
}
