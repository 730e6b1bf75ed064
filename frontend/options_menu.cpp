// Options menu (scene 7): five pages, each opened on the values of the slot in use. Also the store
// question of the button, jump, camera and sound pages: defaults only, or defaults and every slot.
#include <cstdint>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

// Set by open_option_dialog and cleared by a B answer, finish_option_store and open_item, so every
// page opens with the question closed.
int g_option_dialog_open;
int g_custom_assignment[8];
int g_button_icon_frames[8];

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleTextSheet = 11;
constexpr int kUi00Sheet = 27;
constexpr int kTextSheet = 40;
constexpr int kUi01Sheet = 42;

// The settings block is read as this many 32-bit entries; settings_entry's static_assert holds the
// struct to exactly that size.
constexpr int kSettingsEntries = 32;

// One row of the menu: `opens` is the scene set when A is pressed on it, and `help` holds up to
// two Text frames, of which the first `help_lines` are drawn.
struct MenuItem {
  int label;  // plain TitleText frame; the highlighted one follows it
  int opens;
  int help[2];
  int help_lines;
};
// Indexed by OptionItem, so the row order here must match that enum.
constexpr MenuItem kItems[kOptionItems] = {
    {12, kSceneButtonConfig, {34}, 1},      {14, kSceneJumpOption, {35}, 1},
    {16, kSceneCameraOptions, {36}, 1},     {53, kSceneSoundOptions, {103, 104}, 2},
    {65, kSceneSystemOptions, {175, 176}, 2},
};

// Views the block as a flat int32 array; `entry` is not checked here, so callers keep it inside
// 0..31.
int32_t& settings_entry(SettingsBlock& block, int entry) {
  static_assert(sizeof(SettingsBlock) == kSettingsEntries * sizeof(int32_t));
  return reinterpret_cast<int32_t*>(&block)[entry];
}

int settings_value(const SettingsBlock& block, int entry) { return reinterpret_cast<const int32_t*>(&block)[entry]; }

void play_at(int n, float se_volume) { play_sound_effect(n, se_volume); }

// Row i is drawn at (76 + 5i, 14 + 26i), so row 2 sits at (86, 66), and the cursor mark goes 24
// left of and 3 below the row it marks.
void draw_options_menu(int cursor) {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  for (int i = 0; i < kOptionItems; ++i) {
    draw_sprite(kTitleTextSheet, 0, kItems[i].label, 76 + 5 * i, 14 + 26 * i, 0, 0);
    if (i == cursor) draw_sprite(kUi00Sheet, 0, 83, 52 + 5 * i, 17 + 26 * i, 0, 0);
  }
  draw_highlight_wipe(kTitleTextSheet, 0, kItems[cursor].label + 1, 76 + 5 * cursor, 14 + 26 * cursor);
  draw_objects_in_layer(0);
  draw_window_frame(2, 10, 146, 390, 214, 1);
  const MenuItem& item = kItems[cursor];
  // Help lines are stacked 16 apart from y 156 inside the lower window.
  for (int j = 0; j < item.help_lines; ++j) draw_sprite(kTextSheet, 0, item.help[j], 32, 156 + 16 * j, 0, 0);
  draw_guide_bar(0);
}

// Each page starts on the values it edits, read from the slot in use; values a changed file left
// out of range open on the default instead.
void open_item(int item) {
  // Idle frames, substate and the question are reset before the page's values are loaded, so each
  // page starts fresh.
  g_front_end_scene = kItems[item].opens;
  g_cursor_idle_frames = 0;
  g_menu_substate = 0;
  g_option_dialog_open = 0;
  switch (item) {
    case kOptionButtons:
      // Entries 16-19 hold the button, jump and two camera values; the third argument pair is the
      // range and the last the value used when the stored one is outside it.
      g_menu_cursor = current_slot_setting_in(16, 0, 2, 0);
      break;
    case kOptionJump:
      g_menu_cursor = current_slot_setting_in(17, 0, 1, 1);
      break;
    case kOptionCamera:
      g_menu_values[0] = current_slot_setting_in(18, 0, 2, 2);
      g_menu_values[1] = current_slot_setting_in(19, 0, 2, 1);
      g_menu_cursor = 0;
      break;
    case kOptionSound:
      g_menu_values[0] = checked_volume_level(0);
      g_menu_values[1] = checked_volume_level(1);
      g_menu_values[2] = checked_volume_level(2);
      g_menu_values[3] = checked_volume_level(3);
      g_menu_cursor = 0;
      // The music is turned to the page's music level at once, so the page plays at the value it
      // shows.
      set_music_level_volume(g_menu_values[0]);
      break;
    case kOptionSystem:
      g_menu_values[0] = checked_window_size();
      // A language already inside 0..2 is kept; only an out-of-range one is replaced.
      g_menu_values[1] = g_language >= 0 && g_language <= 2 ? g_language : checked_language();
      g_menu_values[2] = g_common_data.keyboard_only != 0 ? 1 : 0;
      g_menu_cursor = 0;
      break;
    default:
      break;
  }
  play_menu_sound(kSoundMenuConfirm);
}

}  // namespace

// Entries outside 0..31 read as 0 rather than touching memory past the block.
int current_slot_setting(int entry) {
  if (entry < 0 || entry >= kSettingsEntries) return 0;
  return settings_value(g_save_slots[checked_current_slot()].settings, entry);
}

int current_slot_setting_in(int entry, int lo, int hi, int fallback) {
  const int v = current_slot_setting(entry);
  // For example entry 17 holding 5 with range 0..1 gives the fallback 1.
  return v >= lo && v <= hi ? v : fallback;
}

// Products kept in single precision: 3 x 0.15f rounds up to just above 0.45, so the action voice
// comes out at 180 where 0.45f would give 179.
float level_volume_fraction(SoundKind kind, int level) {
  // Level 4 gives music 1.0, effects 1.2, action voice 0.6 and talk voice 3.0.
  const float l = static_cast<float>(level);
  switch (kind) {
    case SoundKind::kMusic: return 0.25f * l;
    case SoundKind::kEffect: return 0.3f * l;
    case SoundKind::kActionVoice: return 0.15f * l;
    case SoundKind::kTalkVoice: return 0.75f * l;
  }
  // Reached only for a kind the switch does not list.
  return 0.0f;
}

void set_music_level_volume(int level) { set_music_volume(level_volume_fraction(SoundKind::kMusic, level)); }

void store_setting(int entry, int value, int answer) {
  // An entry outside the block is dropped without writing anything.
  if (entry < 0 || entry >= kSettingsEntries) return;
  settings_entry(g_common_data.default_settings, entry) = value;
  // Any answer other than 0, including kAnswerDefaultsOnly, stops after the defaults.
  if (answer != kAnswerEverySlot) return;
  for (int n = 0; n < kSavedSlots; ++n) settings_entry(g_save_slots[n].settings, entry) = value;
}

void open_option_dialog(int& answer) {
  g_option_dialog_open = 1;
  answer = kAnswerUnset;
}

void draw_option_dialog(int answer) {
  draw_screen_veil(g_color_red, 128);
  draw_window_frame(2, 45, 70, 355, 170, 1);
  draw_sprite(kTextSheet, 0, 137, 72, 85, 0, 0);
  draw_sprite(kTextSheet, 0, 138, 95, 115, 0, 0);
  draw_sprite(kTextSheet, 0, 139, 95, 135, 0, 0);
  // The marker sits beside the chosen row, at y 115 for 0 or 135 for 1; while the answer is still
  // unset none is drawn.
  if (answer == kAnswerEverySlot || answer == kAnswerDefaultsOnly) {
    draw_sprite(kUi01Sheet, 0, 14, 70, 115 + 20 * answer, 0, 0);
  }
}

OptionDialogResult run_option_dialog(int& answer, float se_volume) {
  // Pressing the direction already chosen does nothing and plays no sound; Up wins if both are
  // pressed in one frame.
  if (menu_pressed(kButtonUp) && answer != kAnswerEverySlot) {
    answer = kAnswerEverySlot;
    g_cursor_idle_frames = 0;
    play_at(kSoundMenuCursor, se_volume);
  } else if (menu_pressed(kButtonDown) && answer != kAnswerDefaultsOnly) {
    answer = kAnswerDefaultsOnly;
    g_cursor_idle_frames = 0;
    play_at(kSoundMenuCursor, se_volume);
  }
  // A is checked before B, so pressing both in one frame stores.
  if (menu_pressed(kButtonA) && answer < kAnswerUnset) return OptionDialogResult::kStore;
  if (menu_pressed(kButtonB)) {
    g_option_dialog_open = 0;
    answer = 0;
    play_at(kSoundMenuBack, se_volume);
    return OptionDialogResult::kBack;
  }
  return OptionDialogResult::kOpen;
}

void finish_option_store(int& answer, int item, float se_volume) {
  play_at(kSoundMenuStored, se_volume);
  g_option_dialog_open = 0;
  answer = 0;
  g_menu_substate = 0;
  // Clears the page's first edited value before the menu takes over again.
  g_menu_values[0] = 0;
  g_front_end_scene = kSceneOptionsMenu;
  g_menu_cursor = item;
  // Saving happens only when autosave is exactly 1.
  if (g_autosave == 1) save_all();
}

void run_options_menu() {
  // A cursor left out of range by another screen starts at the top.
  if (g_menu_cursor < 0 || g_menu_cursor >= kOptionItems) g_menu_cursor = 0;
  int& cursor = g_menu_cursor;
  draw_options_menu(cursor);
  g_cursor_idle_frames += 1;

  // Rows wrap: Down from row 4 gives (4 + 1) % 5 = 0, Up from row 0 gives (0 + 5 - 1) % 5 = 4;
  // Down wins if both are pressed.
  if (menu_pressed(kButtonDown)) {
    cursor = (cursor + 1) % kOptionItems;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonUp)) {
    cursor = (cursor + kOptionItems - 1) % kOptionItems;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  // A wins over B in the same frame, so the menu cannot both open a page and leave.
  if (menu_pressed(kButtonA)) {
    open_item(cursor);
  } else if (menu_pressed(kButtonB)) {
    g_front_end_scene = kSceneTitleMenu;
    g_menu_cursor = 1;  // the title menu's Options row
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuBack);
    if (g_autosave == 1) save_all();
  }
}
