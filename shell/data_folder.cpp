// The check both programs make before the game starts in a folder: a folder without language data
// it can read would only show a black screen, so it is refused before anything is written to it.
#include "shell/data_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_cipher.h"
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

bool ends_with(const std::string& name, const std::string& tail) {
  return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether a loose file begins as a picture the game reads. Opened only as a plain file, through
// the file layer's look-first rule, so a pipe or a device is never opened.
bool picture_file(const std::filesystem::path& path) {
  const StreamFunctions& files = plain_stream_functions();
  const StreamId id = files.open(path.c_str(), 0, 1, 0);
  if (id == 0) return false;
  uint8_t header[18];
  const size_t got = files.read(header, 1, sizeof header, id);
  files.close(id);
  return PictureHeaderReadable(header, got) != 0;
}

// Whether a language folder holds anything the game reads from it: a picture in img or a text
// table in csv (loose, any case of letters), or an archive img.qvk or csv.qvk standing for either.
// A picture counts by its header, not by its name alone.
bool holds_language_data(const std::filesystem::path& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = lower(it->path().filename().string());
    const bool pictures = name == "img", tables = name == "csv";
    if ((name == std::string("img.") + kArchiveExtension || name == std::string("csv.") + kArchiveExtension) &&
        entry_kind(it->path().c_str()) == EntryKind::kFile &&
        archive_file_readable(it->path().c_str(), archive_cipher::kGameKeyString, nullptr))
      return true;
    if (!pictures && !tables) continue;
    std::error_code inner;
    for (std::filesystem::directory_iterator file(it->path(), inner); !inner && file != end; file.increment(inner)) {
      const std::string file_name = lower(file->path().filename().string());
      if (pictures) {
        const bool named = ends_with(file_name, ".png") || ends_with(file_name, ".tga") ||
                           ends_with(file_name, ".jpg") || ends_with(file_name, ".jpeg");
        if (named && picture_file(file->path())) return true;
      } else if (file_name.rfind("text", 0) == 0 && ends_with(file_name, ".csv") &&
                 entry_kind(file->path().c_str()) == EntryKind::kFile) {
        return true;
      }
    }
  }
  return false;
}

// Whether an entry named like one of the game's data can be read; why says what is wrong. What it
// is is looked at first, and only a plain file is ever opened: opening a pipe or a device could
// wait forever.
bool entry_readable(const std::filesystem::path& path, bool archive, bool language, std::string* why) {
  *why = entry_kind_problem(path.c_str(), archive ? EntryKind::kFile : EntryKind::kFolder);
  if (!why->empty()) return false;
  if (archive) return archive_file_readable(path.c_str(), archive_cipher::kGameKeyString, why);
  std::error_code ec;
  std::filesystem::directory_iterator it(path, ec);
  // Memory running short is the program's failure, not the folder's.
  if (ec == std::errc::not_enough_memory) throw std::bad_alloc();
  if (ec) {
    *why = "it cannot be listed (" + ec.message() + ")";
    return false;
  }
  if (language && !holds_language_data(path)) {
    *why = "nothing the game reads is in it (pictures in img, text tables in csv)";
    return false;
  }
  return true;
}

std::string shown_path(const char* dir) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec).lexically_normal();
  if (ec) return printable_name(dir);
  // "/data/." normalises to "/data/"
  return printable_name(absolute.has_relative_path() && !absolute.has_filename() ? absolute.parent_path().string()
                                                                                 : absolute.string());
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

DataFolderCheck check_data_folder(const char* dir) {
  DataFolderCheck check;
  int looked = 0;
  const EntryKind kind = entry_kind(dir, &looked);
  check.folder_problem = entry_kind_problem(kind, looked, EntryKind::kFolder);
  // Not there, below a folder that is something else: that one is named, as the folder is.
  if (kind == EntryKind::kNothing && dir)
    if (std::string above = folder_above_words(dir, true, [](const std::string& at) { return shown_path(at.c_str()); });
        !above.empty())
      check.folder_problem = std::move(above);
  if (!check.folder_problem.empty()) return check;
  std::error_code ec;
  std::filesystem::directory_iterator listing(dir, ec);
  if (ec == std::errc::not_enough_memory) throw std::bad_alloc();
  if (ec) {
    check.folder_problem = "it cannot be listed (" + ec.message() + ")";
    return check;
  }
  for (std::filesystem::directory_iterator it = std::move(listing), end; !ec && it != end; it.increment(ec)) {
    const std::string name = lower(it->path().filename().string());
    for (int i = 0; i < static_cast<int>(std::size(kDataNames)); ++i) {
      const bool archive = name == std::string(kDataNames[i]) + "." + kArchiveExtension;
      if (name != kDataNames[i] && !archive) continue;
      std::string why;
      const bool language = i < kLanguageNames;
      const bool readable = entry_readable(it->path(), archive, language, &why);
      check.any_present = true;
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
  if (check.language_readable) return {};  // whatever else is there, or is not
  std::vector<std::string> lines;
  if (!check.folder_problem.empty()) {
    lines = {
        "No game data in " + shown_path(dir) + ": " + check.folder_problem + ".",
        "The game reads the language folders 00, 01, 02 and the folders sound and",
        "script, or their archives 00.qvk ... script.qvk, in a folder.",
    };
  } else if (!check.any_present) {
    lines = {
        "No game data in " + shown_path(dir) + ".",
        "The game reads the language folders 00, 01, 02 and the folders sound and",
        "script, or their archives 00.qvk ... script.qvk; none of them is there.",
    };
  } else if (check.problems.empty()) {
    // Sound and script alone give nothing to show: without a language the game stays black.
    lines = {
        "No language data in " + shown_path(dir) + ".",
        "The game needs one of the language folders 00, 01, 02 or their archives",
        "00.qvk, 01.qvk, 02.qvk; none of them is there.",
    };
  } else {
    lines = {
        "The game data in " + shown_path(dir) + " cannot be read.",
        "The game needs one of the language folders 00, 01, 02 or their archives",
        "00.qvk, 01.qvk, 02.qvk, and none of them can be read here:",
    };
    for (const std::string& problem : check.problems) lines.push_back("  " + problem);
    if (!check.language_present) lines.push_back("  no 00, 01, 02, 00.qvk, 01.qvk or 02.qvk is there");
  }
  lines.insert(lines.end(), std::begin(kWaysToPlay), std::end(kWaysToPlay));
  return lines;
}

int refuse_unreadable_data_folder(const char* program, const char* dir, bool in_window) {
  const std::vector<std::string> lines = data_folder_refusal(dir);
  return lines.empty() ? 0 : report(program, lines, in_window);
}

int enter_data_folder(const char* program, const char* dir, bool in_window) {
  if (const int refused = refuse_unreadable_data_folder(program, dir, in_window)) return refused;
  if (chdir(dir) != 0) {
    std::fprintf(stderr, "%s: cannot enter %s: %s\n", program, printable_name(dir).c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
