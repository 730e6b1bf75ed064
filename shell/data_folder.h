// The data folder check both programs make before the game starts.
#pragma once

#include <string>
#include <vector>

// What the game's data entries in dir (00, 01, 02, sound, script, as folders or NAME.qvk archives,
// in any case of letters) come to.
struct DataFolderCheck {
  std::string folder_problem;      // why dir itself cannot be looked into; empty when it can
  bool any_present = false;        // some entry is there, readable or not
  bool language_present = false;   // 00, 01 or 02 is there in some form
  bool language_readable = false;  // and at least one of them can be read and holds what the game reads
  std::vector<std::string> problems;  // "NAME: why" for each entry that is there but cannot be read
};
DataFolderCheck check_data_folder(const char* dir);

// The lines that refuse dir, or none when the game may start there: it may only when some of its
// language data (00, 01 or 02 in either form) can be read, whatever else is there.
std::vector<std::string> data_folder_refusal(const char* dir);

// 0 when the game may start in dir; otherwise says why on stderr (each line after `program: `),
// with in_window also in a window until the player has read it, and returns the exit status 1.
int refuse_unreadable_data_folder(const char* program, const char* dir, bool in_window);

// The same check, then dir made the working folder the game reads and saves in: 0 once it is, else
// why on stderr and the exit status 1.
int enter_data_folder(const char* program, const char* dir, bool in_window);
