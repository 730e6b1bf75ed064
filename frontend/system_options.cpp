// System options (scene 20): language, window size and keyboard-only input. Kept in the common
// record only, so there is no store question: the language and the window change as they are
// chosen, A stores all three.
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleTextSheet = 11;
constexpr int kNumberSheet = 28;

enum Row { kLanguageRow = 0, kWindowRow = 1, kKeyboardRow = 2 };
constexpr int kRows = 3;
constexpr int kLanguages = 3;
constexpr int kWindowSizes = 5;

struct RowLabel {
  int plain, lit, y;
};
constexpr RowLabel kRowLabels[kRows] = {{75, 76, 20}, {30, 31, 85}, {86, 87, 150}};
constexpr int kLanguageFrames[kLanguages][2] = {{77, 78}, {79, 80}, {82, 83}};  // plain, chosen

// The three working values live in g_menu_values: the window size in 0, the language in 1 and
// keyboard-only in 2.
int& window_size() { return g_menu_values[0]; }
int& language() { return g_menu_values[1]; }
int& keyboard_only() { return g_menu_values[2]; }

// Out-of-range values become the fallback: 1 for the language, 0 for the window size.
int in_range(int value, int count, int fallback) { return value >= 0 && value < count ? value : fallback; }

void draw_system_options(int row) {
  draw_sprite(kTitleBaseSheet, 0, 0, 0, 0, 0, 0);
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  draw_menu_window(1, 20, 5, 380, 214);
  for (int r = 0; r < kRows; ++r) draw_sprite(kTitleTextSheet, 0, kRowLabels[r].plain, 46, kRowLabels[r].y, 0, 0);
  // The current row's lit label is drawn over its plain one.
  draw_sprite(kTitleTextSheet, 0, kRowLabels[row].lit, 46, kRowLabels[row].y, 0, 0);
  for (int k = 0; k < kLanguages; ++k) {
    draw_sprite(kTitleTextSheet, 0, kLanguageFrames[k][k == language() ? 1 : 0], 60 + 80 * k, 45, 0, 0);
  }
  for (int k = 0; k < kWindowSizes; ++k) {
    draw_sprite(kNumberSheet, 0, 1 + k, 60 + 40 * k, 110, 0, 0);
    // The chosen size's frame 17 + k overlays its number frame 1 + k.
    if (k == window_size()) draw_sprite(kNumberSheet, 0, 17 + k, 60 + 40 * k, 110, 0, 0);
  }
  // Keyboard-only has two choices, 0 and 1; any other value highlights neither.
  for (int k = 0; k < 2; ++k) {
    draw_sprite(kTitleTextSheet, 0, 24 + 2 * k, 60 + 60 * k, 175, 0, 0);
    if (k == keyboard_only()) draw_sprite(kTitleTextSheet, 0, 25 + 2 * k, 60 + 60 * k, 175, 0, 0);
  }
  draw_guide_bar(4);
}

// The window keeps its top-left corner while it changes size.
void apply_window_size(int size) {
  int x = 0;
  int y = 0;
  GetWindowTopLeft(&x, &y);
  // Scale is 0.5 + 0.25 × size, so size 0 gives 0.5, size 2 gives 1.0 and size 4 gives 1.5.
  SetWindowScale(0.5 + 0.25 * size, -1.0);
  SetWindowTopLeft(x, y);
}

void change_row(int row, int step) {
  switch (row) {
    case kLanguageRow:
      // Wraps around; for example, 2 plus one step gives 0. The new language goes into the common
      // record and g_language at once, so the screen changes immediately.
      language() = (in_range(language(), kLanguages, 1) + step + kLanguages) % kLanguages;
      g_common_data.language = language();
      g_language = language();
      break;
    case kWindowRow:
      window_size() = (in_range(window_size(), kWindowSizes, 0) + step + kWindowSizes) % kWindowSizes;
      apply_window_size(window_size());
      break;
    case kKeyboardRow:
      // Any nonzero value becomes 0, and 0 becomes 1.
      keyboard_only() = keyboard_only() == 0 ? 1 : 0;
      break;
    default:
      return;
  }
  play_menu_sound(kSoundMenuCursor);
}

void back_to_options_menu() {
  g_front_end_scene = kSceneOptionsMenu;
  g_menu_cursor = kOptionSystem;
  g_cursor_idle_frames = 0;
}

}  // namespace

void run_system_options() {
  // A cursor left out of range by another screen starts at row 0.
  if (g_menu_cursor < 0 || g_menu_cursor >= kRows) g_menu_cursor = 0;
  int& row = g_menu_cursor;
  draw_system_options(row);
  g_cursor_idle_frames += 1;

  // Up and Down are checked separately, so pressing both in one frame leaves the row where it was.
  if (menu_pressed(kButtonUp)) {
    row = (row + kRows - 1) % kRows;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonDown)) {
    row = (row + 1) % kRows;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  // When both are pressed, left is taken.
  if (menu_pressed(kButtonLeft)) {
    change_row(row, -1);
  } else if (menu_pressed(kButtonRight)) {
    change_row(row, 1);
  }

  if (menu_pressed(kButtonA)) {
    play_menu_sound(kSoundMenuStored);
    // A stores all three values, normalised to their ranges.
    g_common_data.window_size = in_range(window_size(), kWindowSizes, 0);
    g_common_data.language = in_range(language(), kLanguages, 1);
    g_common_data.keyboard_only = keyboard_only() != 0 ? 1 : 0;
    back_to_options_menu();
    // The window and keyboard working values are cleared after storing; the language value is
    // kept.
    window_size() = 0;
    keyboard_only() = 0;
    g_menu_substate = 0;
    if (g_autosave == 1) save_all();
  } else if (menu_pressed(kButtonB)) {
    back_to_options_menu();
    play_menu_sound(kSoundMenuBack);
    // B stores nothing further and sets g_language again from checked_language().
    g_language = checked_language();
  }
}
