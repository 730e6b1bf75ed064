// The check both programs make before the game starts in a folder: a folder without any of the
// game's data would only show a black screen, so it is refused before anything is written to it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr const char* kDataNames[] = {"00", "01", "02", "sound", "script"};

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

std::string shown_path(const char* dir) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec).lexically_normal();
  if (ec) return dir;
  // "/data/." normalises to "/data/"
  return absolute.has_relative_path() && !absolute.has_filename() ? absolute.parent_path().string()
                                                                  : absolute.string();
}

}  // namespace

bool folder_has_game_data(const char* dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (is_data_entry(*it)) return true;
  }
  return false;
}

int report_missing_game_data(const char* program, const char* dir, bool in_window) {
  const std::vector<std::string> lines = {
      "No game data in " + shown_path(dir) + ".",
      "The game reads the language folders 00, 01, 02, the folders sound and script,",
      "or their archives 00.qvk ... script.qvk; none of them is there.",
      "./run.sh with no folder plays the free placeholder set (built in build/placeholder-data);",
      "./run.sh FOLDER plays the data in FOLDER;",
      "build/release/quillmoor-data build-placeholder FOLDER makes the free set in FOLDER.",
  };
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
