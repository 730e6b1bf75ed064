// The check both programs make before the game starts in a folder: a folder without any of the
// game's data, or whose data cannot be read, would only show a black screen, so it is refused
// before anything is written to it.
#include "shell/data_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr const char* kDataNames[] = {"00", "01", "02", "sound", "script"};
constexpr int kLanguageNames = 3;  // the first three

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool is_data_entry(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  const std::string name = lower(entry.path().filename().string());
  for (const char* data : kDataNames) {
    if (name == data && entry.is_directory(ec)) return true;
    if (name == std::string(data) + "." + kArchiveExtension && entry.is_regular_file(ec)) return true;
  }
  return false;
}

// Whether an entry named like one of the game's data can be read; why says what is wrong.
bool entry_readable(const std::filesystem::directory_entry& entry, bool archive, std::string* why) {
  std::error_code ec;
  if (!archive) {
    if (!entry.is_directory(ec)) {
      *why = "a file where a folder should be";
      return false;
    }
    std::filesystem::directory_iterator it(entry.path(), ec);
    if (ec) *why = "the folder cannot be read (" + ec.message() + ")";
    return !ec;
  }
  if (entry.is_directory(ec)) {
    *why = "a folder where an archive file should be";
    return false;
  }
  return archive_file_readable(entry.path().c_str(), kArchiveKeyString, why);
}

std::string shown_path(const char* dir) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec).lexically_normal();
  if (ec) return dir;
  // "/data/." normalises to "/data/"
  return absolute.has_relative_path() && !absolute.has_filename() ? absolute.parent_path().string()
                                                                  : absolute.string();
}

// How to get to play, the same whatever was wrong. Each line fits the notice window.
constexpr const char* kWaysToPlay[] = {
    "./run.sh with no folder plays the free set (in build/placeholder-data);",
    "./run.sh FOLDER plays the data in FOLDER;",
    "build/release/quillmoor-data build-placeholder FOLDER makes the free set.",
};

int report(const char* program, const std::vector<std::string>& lines, bool in_window) {
  std::fprintf(stderr, "%s: %s\n", program, lines[0].c_str());
  for (size_t i = 1; i < lines.size(); ++i) std::fprintf(stderr, "  %s\n", lines[i].c_str());
  if (in_window) {
    std::vector<const char*> shown;
    for (const std::string& line : lines) shown.push_back(line.c_str());
    shown.push_back("");
    shown.push_back("Press any key or close this window to quit.");
    ShowNoticeWindow(shown.data(), static_cast<int>(shown.size()));
  }
  return 1;
}

}  // namespace

bool folder_has_game_data(const char* dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (is_data_entry(*it)) return true;
  }
  return false;
}

DataFolderCheck check_data_folder(const char* dir) {
  DataFolderCheck check;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = lower(it->path().filename().string());
    for (int i = 0; i < static_cast<int>(std::size(kDataNames)); ++i) {
      const bool archive = name == std::string(kDataNames[i]) + "." + kArchiveExtension;
      if (name != kDataNames[i] && !archive) continue;
      std::string why;
      const bool readable = entry_readable(*it, archive, &why);
      const bool language = i < kLanguageNames;
      check.any_present = true;
      check.any_readable = check.any_readable || readable;
      check.language_present = check.language_present || language;
      check.language_readable = check.language_readable || (language && readable);
      if (!readable) check.problems.push_back(it->path().filename().string() + ": " + why);
    }
  }
  std::sort(check.problems.begin(), check.problems.end());  // not in the folder's listing order
  return check;
}

std::vector<std::string> data_folder_refusal(const char* dir) {
  const DataFolderCheck check = check_data_folder(dir);
  std::vector<std::string> lines;
  if (!check.any_present) {
    lines = {
        "No game data in " + shown_path(dir) + ".",
        "The game reads the language folders 00, 01, 02 and the folders sound and",
        "script, or their archives 00.qvk ... script.qvk; none of them is there.",
    };
  } else if (!check.any_readable || (check.language_present && !check.language_readable)) {
    lines = {
        "The game data in " + shown_path(dir) + " cannot be read.",
        "The game needs one of the language folders 00, 01, 02 or their archives",
        "00.qvk, 01.qvk, 02.qvk, and none of them can be read here:",
    };
    for (const std::string& problem : check.problems) lines.push_back("  " + problem);
    if (!check.language_present) lines.push_back("  no 00, 01, 02, 00.qvk, 01.qvk or 02.qvk is there");
  } else {
    return {};
  }
  lines.insert(lines.end(), std::begin(kWaysToPlay), std::end(kWaysToPlay));
  return lines;
}

int refuse_unreadable_data_folder(const char* program, const char* dir, bool in_window) {
  const std::vector<std::string> lines = data_folder_refusal(dir);
  return lines.empty() ? 0 : report(program, lines, in_window);
}
