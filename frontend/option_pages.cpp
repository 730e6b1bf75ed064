// Jump height (scene 17), camera (scene 18) and sound levels (scene 19): each edits work values and
// stores them through the store question. The sound page plays every sound at the levels being
// edited, so the player hears what is chosen before storing it.
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "shell/shell.h"

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleCommonSheet = 8;
constexpr int kTitleTextSheet = 11;
constexpr int kNumberSheet = 28;
constexpr int kTextSheet = 40;

constexpr int kMenuMusic = 1;
constexpr int kTestSoundEffect = 0;
constexpr int kTestActionVoice = 0;

void draw_page_background() {
  draw_sprite(kTitleBaseSheet, 0, 0, 0, 0, 0, 0);
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
}

// The value cells of a row: the chosen one lit.
void draw_value_cells(int count, int chosen, int x0, int step, int y) {
  // Lit cells use frames 16 + k of the number sheet, unlit cells 48 + k.
  for (int k = 0; k < count; ++k) draw_sprite(kNumberSheet, 0, k == chosen ? 16 + k : 48 + k, x0 + step * k, y, 0, 0);
}

int wrapped(int value, int delta, int count) {
  // An out-of-range value counts as 0 before the step. Adding count keeps the sum non-negative:
  // with count 3, 0 and -1 give 2, and 2 and +1 give 0.
  const int v = value >= 0 && value < count ? value : 0;
  return (v + delta + count) % count;
}

// ---- jump height ----

int& jump_answer() { return g_menu_values[2]; }

void draw_jump_page(int choice) {
  draw_page_background();
  draw_window_frame(1, 20, 10, 380, 166, 0);
  draw_sprite(kTitleTextSheet, 0, 69, 46, 22, 0, 0);
  draw_sprite(kTitleTextSheet, 0, 71, 46, 92, 0, 0);
  // The lit copy of the chosen line: choice 0 puts frame 70 at y 22, choice 1 puts frame 72 at y
  // 92.
  draw_sprite(kTitleTextSheet, 0, 70 + 2 * choice, 46, 22 + 70 * choice, 0, 0);
  draw_sprite(kTitleCommonSheet, 0, 57, 60, 48, 0, 0);
  draw_sprite(kTitleCommonSheet, 0, 58, 60, 118, 0, 0);
  draw_window_frame(2, 10, 178, 390, 214, 1);
  // The help follows the stored default, not the choice under the cursor.
  const int stored = g_common_data.default_settings.variable_jump;
  draw_sprite(kTextSheet, 0, 38 + (stored == 0 ? 0 : 1), 32, 188, 0, 0);
  draw_guide_bar(0);
  // The dialog is drawn last, over the page, with its answer read from g_menu_values[2].
  if (g_option_dialog_open == 1) draw_option_dialog(jump_answer());
}

// ---- camera ----

int& camera_answer() { return g_menu_values[2]; }

void draw_camera_page(int row) {
  draw_page_background();
  draw_menu_window(1, 20, 0, 380, 140);
  // Each row shows its lit frame (33, 35) when chosen and its unlit frame (32, 34) otherwise.
  draw_sprite(kTitleTextSheet, 0, row == 0 ? 33 : 32, 46, 10, 0, 0);
  draw_sprite(kTitleTextSheet, 0, row == 1 ? 35 : 34, 46, 80, 0, 0);
  draw_value_cells(3, g_menu_values[0], 60, 40, 33);
  draw_value_cells(3, g_menu_values[1], 60, 40, 103);
  draw_window_frame(2, 10, 140, 390, 214, 1);
  // The help lines follow the row: frames 41 to 44 for row 0, 45 to 48 for row 1.
  for (int j = 0; j < 4; ++j) draw_sprite(kTextSheet, 0, (row == 0 ? 41 : 45) + j, 32, 147 + 15 * j, 0, 0);
  draw_guide_bar(4);
  if (g_option_dialog_open == 1) draw_option_dialog(camera_answer());
}

// ---- sound levels ----

constexpr int kSoundRows = 4;
constexpr int kLevels = 5;
enum SoundRow { kMusicRow = 0, kEffectRow = 1, kVoiceRow = 2, kActionVoiceRow = 3 };
// Setting numbers for the four rows, in row order. The jump page stores 17 and the camera page 18
// and 19.
constexpr int kSoundEntries[kSoundRows] = {20, 21, 23, 24};

// The answer sits in value 6, clear of the four levels in values 0 to 3. Jump and camera keep
// theirs in value 2, which is clear of the camera's two rows.
int& sound_answer() { return g_menu_values[6]; }
// An out-of-range level counts as 1, both for playback and when it is stored.
int edited_level(int row) { return g_menu_values[row] >= 0 && g_menu_values[row] < kLevels ? g_menu_values[row] : 1; }

float edited_effect_volume() { return level_volume_fraction(SoundKind::kEffect, edited_level(kEffectRow)); }
float edited_action_voice_volume() {
  return level_volume_fraction(SoundKind::kActionVoice, edited_level(kActionVoiceRow));
}
float edited_voice_volume() { return level_volume_fraction(SoundKind::kTalkVoice, edited_level(kVoiceRow)); }
// Page sounds play at the effect level being edited, so each step is heard at the new level.
void play_edited(int n) { play_sound_effect(n, edited_effect_volume()); }
void stop_talk_voice() { play_character_voice(-1, -1, 0.0f); }

void draw_sound_page(int row) {
  draw_page_background();
  draw_menu_window(1, 20, 0, 380, 133);
  for (int r = 0; r < kSoundRows; ++r) {
    // Each row takes two label frames: 55 + 2r unlit, 56 + 2r lit.
    draw_sprite(kTitleTextSheet, 0, (r == row ? 56 : 55) + 2 * r, 44, 12 + 30 * r, 0, 0);
    draw_value_cells(kLevels, g_menu_values[r], 240, 26, 8 + 30 * r);
  }
  draw_window_frame(2, 10, 134, 390, 214, 1);
  for (int j = 0; j < 4; ++j) draw_sprite(kTextSheet, 0, 171 + j, 32, 143 + 16 * j, 0, 0);
  draw_guide_bar(4);
  if (g_option_dialog_open == 1) draw_option_dialog(sound_answer());
}

// Returns to the options menu with the cursor on this page's item and the idle count cleared.
void leave_page(int item) {
  g_front_end_scene = kSceneOptionsMenu;
  g_menu_cursor = item;
  g_cursor_idle_frames = 0;
}

}  // namespace

void run_jump_option() {
  // An out-of-range cursor starts on 1.
  if (g_menu_cursor != 0 && g_menu_cursor != 1) g_menu_cursor = 1;
  int& choice = g_menu_cursor;
  draw_jump_page(choice);
  g_cursor_idle_frames += 1;

  if (g_option_dialog_open == 1) {
    // While the dialog is open it takes all input. On store, the choice goes to setting 17.
    if (run_option_dialog(jump_answer()) == OptionDialogResult::kStore) {
      store_setting(17, choice, jump_answer());
      finish_option_store(jump_answer(), kOptionJump);
    }
    return;
  }
  // No wrapping here: Up moves only from row 1 and Down only from row 0.
  if (menu_pressed(kButtonUp) && choice == 1) {
    choice = 0;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonDown) && choice == 0) {
    choice = 1;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonA)) {
    open_option_dialog(jump_answer());
    play_menu_sound(kSoundMenuConfirm);
  } else if (menu_pressed(kButtonB)) {
    leave_page(kOptionJump);
    play_menu_sound(kSoundMenuBack);
  }
}

void run_camera_options() {
  if (g_menu_cursor != 0 && g_menu_cursor != 1) g_menu_cursor = 0;
  int& row = g_menu_cursor;
  draw_camera_page(row);
  g_cursor_idle_frames += 1;

  if (g_option_dialog_open == 1) {
    if (run_option_dialog(camera_answer()) == OptionDialogResult::kStore) {
      // Both camera rows are stored with the same answer.
      store_setting(18, g_menu_values[0], camera_answer());
      store_setting(19, g_menu_values[1], camera_answer());
      finish_option_store(camera_answer(), kOptionCamera);
    }
    return;
  }
  if (menu_pressed(kButtonUp) && row == 1) {
    row = 0;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonDown) && row == 0) {
    row = 1;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  // The value is taken after Up or Down has moved the row, so a Left pressed on the same frame
  // changes the new row.
  int& value = g_menu_values[row];
  if (menu_pressed(kButtonLeft)) {
    value = wrapped(value, -1, 3);
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonRight)) {
    value = wrapped(value, 1, 3);
    play_menu_sound(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonA)) {
    open_option_dialog(camera_answer());
    play_menu_sound(kSoundMenuConfirm);
  } else if (menu_pressed(kButtonB)) {
    leave_page(kOptionCamera);
    play_menu_sound(kSoundMenuBack);
  }
}

void run_sound_options() {
  if (g_menu_cursor < 0 || g_menu_cursor >= kSoundRows) g_menu_cursor = 0;
  int& row = g_menu_cursor;
  draw_sound_page(row);
  g_cursor_idle_frames += 1;

  if (g_option_dialog_open == 1) {
    // The dialog's sounds and the store use the effect level being edited.
    if (run_option_dialog(sound_answer(), edited_effect_volume()) == OptionDialogResult::kStore) {
      for (int r = 0; r < kSoundRows; ++r) store_setting(kSoundEntries[r], edited_level(r), sound_answer());
      finish_option_store(sound_answer(), kOptionSound, edited_effect_volume());
      // Back to the menu music at the slot's own level, unless it is already playing.
      play_music(kMenuMusic, 0);
    }
    return;
  }
  // Up and Down are tested on their own: both on one frame come back to the same row.
  if (menu_pressed(kButtonUp)) {
    // Adding kSoundRows - 1 wraps row 0 round to row 3.
    row = (row + kSoundRows - 1) % kSoundRows;
    g_cursor_idle_frames = 0;
    play_edited(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonDown)) {
    row = (row + 1) % kSoundRows;
    g_cursor_idle_frames = 0;
    play_edited(kSoundMenuCursor);
  }
  int& level = g_menu_values[row];
  const bool left = menu_pressed(kButtonLeft);
  if (left || menu_pressed(kButtonRight)) {
    // Left wins when both are pressed on the same frame.
    level = wrapped(level, left ? -1 : 1, kLevels);
    play_edited(kSoundMenuCursor);
    // The music row changes the playing music at once, before anything is stored.
    if (row == kMusicRow) set_music_level_volume(level);
  }
  if (menu_pressed(kButtonA)) {
    open_option_dialog(sound_answer());
    play_edited(kSoundMenuCursor);
    stop_talk_voice();
  } else if (menu_pressed(kButtonB)) {
    leave_page(kOptionSound);
    play_edited(kSoundMenuBack);
    stop_talk_voice();
    // Leaving without storing sets the music volume from checked_volume_level(0).
    set_music_level_volume(checked_volume_level(0));
  } else if (menu_pressed(kButtonY)) {
    // Y plays the test effect and the action voice at their edited levels. X plays character voice
    // 0 at the edited voice level.
    play_edited(kTestSoundEffect);
    play_action_voice(kTestActionVoice, edited_action_voice_volume());
  } else if (menu_pressed(kButtonX)) {
    play_character_voice(0, 1, edited_voice_volume());
  }
}
