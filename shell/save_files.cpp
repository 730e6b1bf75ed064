// The three kinds of save file: CommonData.dat, SaveData00..15.dat and PlayingLevel.dat.
// Each file is the raw image of its record. Writes go to a temporary file beside the target and are
// renamed over it only when every write and the close succeeded, so a failed save never leaves a
// truncated file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "shell/shell.h"

CommonData g_common_data;
SaveSlot g_save_slots[kSaveSlotRecords];
int g_trophy_flags[kTrophyFlagCount];
int g_current_save_slot;
int g_shop_prices[10][4];
bool g_saves_left_alone;

const char* const kSlotSaveFailedMessage = "セーブに失敗しています。詳しくはReadMeをご覧下さい\n";
const char* const kCommonSaveFailedMessage =
    "コモンデータのセーブに失敗しています。インストールし直すか、サポートに連絡をとってみてください\n";
const char* const kTrophySaveFailedMessage =
    "トロフィーのセーブに失敗しています。インストールし直すか、サポートに連絡をとってみてください\n";

namespace {

constexpr const char* kCommonDataPath = "SaveData/CommonData.dat";
constexpr const char* kTrophyPath = "SaveData/PlayingLevel.dat";
constexpr int32_t kDefaultActionButtons[8] = {6, 5, 4, 7, 8, 9, -1, -1};

std::string slot_path(int slot) {
  char name[64];
  std::snprintf(name, sizeof name, "SaveData/SaveData%02d.dat", slot);
  return name;
}

// Why a write failed, in the player's terms where errno alone would mislead (a read-only data
// folder gets no SaveData folder, and every write then finds no such file).
std::string write_failure_reason(int error) {
  if (error == ENOENT && access("SaveData", F_OK) != 0) {
    return access(".", W_OK) != 0 ? "there is no SaveData folder, and the data folder may not be written to"
                                  : "there is no SaveData folder";
  }
  return std::strerror(error);
}

// A SaveData folder that is a link (to a folder kept elsewhere, say) is the player's, as a save file
// that is a link is: saves are read through it, but nothing is made or removed there. Said once, on
// stderr and in Log.txt, and not again for each file.
bool g_link_named;

bool save_folder_is_link() {
  struct stat st;
  if (lstat("SaveData", &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  if (!g_link_named) {
    g_link_named = true;
    constexpr const char* kLine = "SaveData is a link, so saves are left as they are\n";
    if (AppendLogFile(kLine) == 0) std::fprintf(stderr, "quillmoor: %s", kLine);  // else it went to stderr
  }
  return true;
}

// "" once written (or left alone in a SaveData that is a link, said once above), else why not.
// SaveData is opened once, without following a link, and the file is made and renamed relative to
// it: a SaveData swapped for a link in between is refused, and one swapped after it was opened is
// still the folder written to. A save file that is a link, a pipe or a device is the player's and
// is left as it is.
std::string write_file_atomically(const char* path, const void* data, size_t size) {
  if (save_folder_is_link()) return "";
  std::string failed_at, why;
  const int dir = open_folder_below(AT_FDCWD, "SaveData", false, &failed_at, &why);
  if (dir < 0) {
    const int error = errno;
    if (save_folder_is_link()) return "";
    return error == ENOENT ? write_failure_reason(error) : "SaveData: " + why;
  }
  const std::string name = std::string(path).substr(std::strlen("SaveData/"));
  const FileWrite w = write_file_at(dir, name, data, size, InThePlace::kKeepAllButAFile, path);
  ::close(dir);
  return w.error != 0 ? write_failure_reason(w.error) : w.why;
}

enum class ReadResult { kRead, kMissing, kUnreadable };

// Reads up to size bytes over the record; bytes past the end of a short file keep what they held.
// Only a plain file is opened: a pipe or a device in a save file's place would hold the start
// forever, so it is unreadable, and why says what it is.
ReadResult read_file_over(const char* path, void* data, size_t size, std::string* why) {
  const int fd = open_named_file(path, why);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
  char* at = static_cast<char*>(data);
  bool failed = false;
  for (size_t left = size; left > 0;) {
    const ssize_t got = ::read(fd, at, left);
    if (got < 0 && errno == EINTR) continue;
    failed = got < 0;
    if (failed) *why = std::strerror(errno);
    if (got <= 0) break;
    at += got;
    left -= static_cast<size_t>(got);
  }
  ::close(fd);
  return failed ? ReadResult::kUnreadable : ReadResult::kRead;
}

// Files that existed but could not be read at start-up. They are never written over, so whatever
// they hold can still be rescued; saving them reports the failure line instead.
bool g_slot_file_kept[kSavedSlots];
bool g_common_file_kept;
bool g_trophy_file_kept;

// The kinds of save file whose failure line is on the screen. The screen log keeps its lines, so
// one line says it as well as sixteen (a read-only folder fails every save, every time).
enum SaveKind { kSlotSave, kCommonSave, kTrophySave, kSaveKinds };
bool g_failure_shown[kSaveKinds];

const char* failure_message(SaveKind kind) {
  return kind == kSlotSave ? kSlotSaveFailedMessage : kind == kCommonSave ? kCommonSaveFailedMessage
                                                                           : kTrophySaveFailedMessage;
}

// The line on the screen once, and the same in English on stderr with the path and the reason.
void report_save_failure(SaveKind kind, const char* path, const char* doing, const char* reason) {
  if (g_failure_shown[kind]) return;
  g_failure_shown[kind] = true;
  PrintScreenLog(failure_message(kind));
  char folder[4096];
  const std::string where = getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : std::string(path);
  std::fprintf(stderr, "quillmoor: cannot %s the save file %s: %s\n", doing, printable_name(where).c_str(), reason);
}

void report_write(SaveKind kind, const char* path, bool kept, const std::string& why) {
  if (kept) {
    report_save_failure(kind, path, "write", "it could not be read at start, so it is left as it is");
  } else if (!why.empty()) {
    report_save_failure(kind, path, "write", why.c_str());
  }
}

int checked(int value, int lo, int hi, int fallback) { return value >= lo && value <= hi ? value : fallback; }

const SaveSlot& slot_in_play() { return g_save_slots[checked_current_slot()]; }

}  // namespace

void init_common_defaults() {
  SettingsBlock& s = g_common_data.default_settings;
  std::memset(&s, 0, sizeof s);
  std::memcpy(s.action_buttons, kDefaultActionButtons, sizeof kDefaultActionButtons);
  s.assignment_type = 0;
  s.variable_jump = 1;
  s.camera_lead = 2;
  s.camera_delay = 1;
  s.music_level = 1;
  s.se_level = 1;
  s.voice_level = 1;
  s.action_voice_level = 1;
  g_common_data.language = 1;
}

void clear_save_slot(int slot) {
  if (slot < 0 || slot >= kSaveSlotRecords) return;
  std::memset(&g_save_slots[slot], 0, sizeof(SaveSlot));
  g_save_slots[slot].settings = g_common_data.default_settings;
}

// A replay's saves start as a first start's do, with nothing read: the defaults, an empty slot, no
// trophy.
void load_common_data() {
  if (g_saves_left_alone) return;
  save_folder_is_link();  // said at start, even when nothing would be written before the first save
  std::string why;
  switch (read_file_over(kCommonDataPath, &g_common_data, sizeof g_common_data, &why)) {
    case ReadResult::kRead: break;
    case ReadResult::kMissing: write_common_data(); break;
    case ReadResult::kUnreadable:
      g_common_file_kept = true;
      report_save_failure(kCommonSave, kCommonDataPath, "read", why.c_str());
      break;
  }
}

void load_save_slot(int slot) {
  if (slot < 0 || slot >= kSavedSlots) return;
  if (g_saves_left_alone) {
    clear_save_slot(slot);
    return;
  }
  const std::string path = slot_path(slot);
  std::string why;
  switch (read_file_over(path.c_str(), &g_save_slots[slot], sizeof(SaveSlot), &why)) {
    case ReadResult::kRead: break;
    case ReadResult::kMissing:
      clear_save_slot(slot);
      write_save_slot(slot);
      break;
    case ReadResult::kUnreadable:
      // Play on with a fresh record, but leave the file for the player to rescue.
      clear_save_slot(slot);
      g_slot_file_kept[slot] = true;
      report_save_failure(kSlotSave, path.c_str(), "read", why.c_str());
      break;
  }
}

void write_save_slot(int slot) {
  if (slot < 0 || slot >= kSavedSlots || g_saves_left_alone) return;
  const std::string path = slot_path(slot);
  const bool kept = g_slot_file_kept[slot];
  report_write(kSlotSave, path.c_str(), kept,
               kept ? "" : write_file_atomically(path.c_str(), &g_save_slots[slot], sizeof(SaveSlot)));
}

void write_common_data() {
  if (g_saves_left_alone) return;
  report_write(kCommonSave, kCommonDataPath, g_common_file_kept,
               g_common_file_kept ? "" : write_file_atomically(kCommonDataPath, &g_common_data, sizeof g_common_data));
}

void load_trophies() {
  if (g_saves_left_alone) {
    std::memset(g_trophy_flags, 0, sizeof g_trophy_flags);
    return;
  }
  std::string why;
  switch (read_file_over(kTrophyPath, g_trophy_flags, sizeof g_trophy_flags, &why)) {
    case ReadResult::kRead: break;
    case ReadResult::kMissing:
      std::memset(g_trophy_flags, 0, sizeof g_trophy_flags);
      write_trophies();
      break;
    case ReadResult::kUnreadable:
      g_trophy_file_kept = true;
      report_save_failure(kTrophySave, kTrophyPath, "read", why.c_str());
      break;
  }
}

void write_trophies() {
  if (g_saves_left_alone) return;
  report_write(kTrophySave, kTrophyPath, g_trophy_file_kept,
               g_trophy_file_kept ? "" : write_file_atomically(kTrophyPath, g_trophy_flags, sizeof g_trophy_flags));
}

void save_all() {
  for (int slot = 0; slot < kSavedSlots; ++slot) write_save_slot(slot);
  GetWindowTopLeft(&g_common_data.window_x, &g_common_data.window_y);
  write_common_data();
  write_trophies();
}

void init_shop_prices() {
  static constexpr int kPrices[10][4] = {
      {500, 1000, 2000, 0}, {500, 1000, 2000, 0}, {500, 1000, 2000, 0}, {500, 1000, 2000, 0},
      {500, 1000, 2000, 0}, {500, 1000, 2000, 0}, {1000, 2000, 3000, 0}, {800, 1200, 1600, 0},
      {1500, 2500, 4000, 0}, {300, 800, 1500, 0},
  };
  std::memcpy(g_shop_prices, kPrices, sizeof kPrices);
}

int count_progress_flags() {
  int n = 0;
  for (int flag : slot_in_play().stage_cleared) n += flag == 1 ? 1 : 0;
  return n;
}

// Levels run 0..3; play counts hearts, lives and spawned objects by them, so a damaged file's
// level is held to that range.
int get_upgrade_level(int item) {
  if (item < 0 || item >= 10) return 0;
  return std::clamp(slot_in_play().upgrade_levels[item], 0, 3);
}

int get_slot_int(int n) {
  if (n < 0 || n >= kSlotInts) return 0;
  if (n == 7 && g_main_mode == 0 && g_front_end_scene == 14) return 1;
  int32_t value;
  std::memcpy(&value, reinterpret_cast<const char*>(&slot_in_play()) + 4 * n, sizeof value);
  return value;
}

int checked_window_size() { return checked(g_common_data.window_size, 0, 4, 0); }
int checked_language() { return checked(g_common_data.language, 0, 2, 1); }
int checked_last_slot() { return checked(g_common_data.last_slot, 0, kSavedSlots - 1, 0); }
int checked_current_slot() { return checked(g_current_save_slot, 0, kSavedSlots - 1, 0); }
int checked_slot_difficulty() { return checked(get_slot_int(7), 0, 2, 0); }
int checked_slot_character() { return checked(slot_in_play().character, 0, 1, 0); }

int checked_action_button(int action) {
  if (action < 0 || action >= 8) return -1;
  const int b = slot_in_play().settings.action_buttons[action];
  return b == -1 || (b >= kButtonA && b <= kButtonR) ? b : kDefaultActionButtons[action];
}

int checked_volume_level(int which) {
  const SettingsBlock& s = slot_in_play().settings;
  int level;
  switch (which) {
    case 0: level = s.music_level; break;
    case 1: level = s.se_level; break;
    case 2: level = s.voice_level; break;
    case 3: level = s.action_voice_level; break;
    default: return 1;
  }
  return checked(level, 0, 4, 1);
}
