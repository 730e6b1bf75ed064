#include <algorithm>
#include <filesystem>

#include "archive/archive.h"
#include "tools/placeholder_folder.h"

namespace fs = std::filesystem;

std::string kept_parts_line(const std::string& dir_name, const std::vector<std::string>& kept,
                            const std::vector<std::string>& built, const std::string& marker_fault,
                            const std::vector<std::string>& unrecorded, const std::vector<SetAside>& aside,
                            const std::vector<std::pair<std::string, std::string>>& untold) {
  const auto shown = [&dir_name](const std::string& name) { return (fs::path(dir_name) / name).string(); };
  const auto was_built = [&built](const std::string& name) {
    return std::find(built.begin(), built.end(), name) != built.end();
  };
  // What the game cannot read where a kept part stands, in the words for an entry's kind ("a named
  // pipe"): anything but a folder by a folder's name or a file by an archive's, a link taken as what
  // it leads to. "" when it can, or when nothing stands there by now.
  const auto unreadable = [&](const std::string& form, bool archive) -> std::string {
    const EntryKind kind = entry_kind(shown(form).c_str());
    if (kind == EntryKind::kNothing || kind == (archive ? EntryKind::kFile : EntryKind::kFolder)) return "";
    return entry_kind_words(kind);
  };
  // The kept folders the game passes over for the archive of their name this build made, and those
  // archives.
  std::string hidden_folders, their_archives;
  // The kept archives the game reads in place of the folder of their name this build made, and those
  // folders.
  std::string hiding_archives, built_folders;
  // Each kept part with what the game reads where it stands beside or in place of a part built.
  const auto named = [&](const std::string& form) {
    const bool archive = form.size() > 4 && form.compare(form.size() - 4, 4, ".qvk") == 0;
    const std::string other = archive ? form.substr(0, form.size() - 4) : form + ".qvk";
    const std::string what = unreadable(form, archive);
    if (was_built(form))
      return shown(form) + (what.empty() ? " (the game reads it in place of this build's)"
                                         : " (" + what + ", which the game cannot read: to the game it is missing)");
    if (was_built(other) && archive) {
      if (what.empty()) {
        hiding_archives += (hiding_archives.empty() ? "" : ", ") + shown(form);
        built_folders += (built_folders.empty() ? "" : ", ") + shown(other);
      }
      return shown(form) + (what.empty() ? " (which the game reads in place of " + shown(other) + ")"
                                         : " (" + what + ", which the game cannot read: it reads " + shown(other) +
                                               ")");
    }
    if (was_built(other)) {
      if (what.empty()) {
        hidden_folders += (hidden_folders.empty() ? "" : ", ") + shown(form);
        their_archives += (their_archives.empty() ? "" : ", ") + shown(other);
      }
      return shown(form) + " (" + (what.empty() ? "" : what + "; ") + "the game reads " + shown(other) + ")";
    }
    return shown(form) + (what.empty() ? "" : " (" + what + ")");
  };
  std::string no_build, not_recorded;
  std::vector<std::pair<std::string, std::string>> not_told;  // what was wrong with the marker, the parts
  size_t in_place = 0;
  for (const std::string& form : kept) {
    const bool blamed = std::find(unrecorded.begin(), unrecorded.end(), form) != unrecorded.end();
    const auto told = std::find_if(untold.begin(), untold.end(), [&form](const auto& u) { return u.first == form; });
    if (told != untold.end()) {
      auto same = std::find_if(not_told.begin(), not_told.end(), [&](const auto& t) { return t.first == told->second; });
      if (same == not_told.end()) same = not_told.insert(not_told.end(), {told->second, ""});
      same->second += (same->second.empty() ? "" : ", ") + named(form);
      in_place += was_built(form);
      continue;
    }
    std::string& list = blamed ? not_recorded : no_build;
    list += (list.empty() ? "" : ", ") + named(form);
    in_place += was_built(form);
  }
  std::string line;
  const auto add = [&line](const std::string& part) { line += (line.empty() ? "" : "; ") + part; };
  if (!no_build.empty())
    add(marker_fault.empty() ? "kept what no build wrote: " + no_build
                             : "the set's marker " + shown(kPlaceholderMarker) + " " + marker_fault +
                                   ", so it cannot tell what a build wrote: kept " + no_build);
  if (!not_recorded.empty()) add("kept what the build that wrote it could not record: " + not_recorded);
  for (const auto& [fault, parts] : not_told)
    add("the set's marker " + shown(kPlaceholderMarker) + " " + fault +
        " when an earlier build read it, so it could not tell what a build wrote: kept " + parts);
  for (const SetAside& a : aside) {
    // Anything left in a build folder is named there: that folder lost its build marker, so no build removes it.
    const std::string now =
        shown(a.now) + (a.now.rfind(".placeholder-build-", 0) == 0 ? " in a build folder no build removes" : "");
    if (a.why == SetAside::Why::kPlaceTaken)
      add("what stood as " + shown(a.part) + " while this build looked at it is kept as " + now +
          " (something else took its place meanwhile)");
    else if (a.why == SetAside::Why::kWrittenMeanwhile)
      add("what was written into " + shown(a.part) + " while this build swapped it is kept as " + now);
    else if (a.why == SetAside::Why::kNotRemoved)
      add("an old part this build could not remove (" + a.cause + ") is kept as " + now);
    else if (a.why == SetAside::Why::kOpenForWriting)
      add(shown(a.part) + " is open for writing by another program: kept");
    else
      add("an old part this build had out of its place is back as " + now);
  }
  if (in_place != 0)
    add(std::string("to have this build's, move or remove ") + (in_place == 1 ? "the kept one" : "the kept ones") +
        " and build again");
  if (!hidden_folders.empty())
    add("to have the game read " + hidden_folders + ", build with --loose or move " + their_archives + " away");
  if (!hiding_archives.empty())
    add("to have the game read this build's " + built_folders + ", move " + hiding_archives + " away");
  return line;
}
