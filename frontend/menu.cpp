/*
 * Shared input and drawing helpers for the front-end menus. Presses and held repeats are read from
 * the per-button frame counters in g_buttons, where a counter of 1 marks the first frame of a
 * press. Each cursor move plays the cursor sound and zeroes g_cursor_idle_frames; scenes raise
 * that counter every frame, and draw_highlight_wipe reads it to wipe the highlight back in. Yes/no
 * questions keep their choice in g_menu_values[0], which open_yes_no sets and run_yes_no changes.
 */
#include "frontend/menu.h"

#include <algorithm>

#include "frontend/frontend.h"
#include "shell/draw_helpers.h"
#include "shell/shell.h"

namespace {

constexpr int kRepeatAfter = 15;
constexpr int kRepeatEvery = 6;
constexpr int kWipeFrames = 10;

void cursor_moved() {
  play_menu_sound(kSoundMenuCursor);
  g_cursor_idle_frames = 0;
}

}  // namespace

bool menu_pressed(int button) { return button >= 0 && button < 32 && g_buttons[button] == 1; }

bool menu_held_repeat(int button) {
  if (button < 0 || button >= 32) return false;
  const int n = g_buttons[button];
  // Fires on counters 18, 24, 30 and so on: above 15 and a multiple of 6.
  return n > kRepeatAfter && n % kRepeatEvery == 0;
}

void play_menu_sound(int n) { play_sound_effect(n, -1.0f); }

bool move_menu_cursor(int& cursor, int rows, bool held_repeat, int prev, int next) {
  if (rows <= 0) return false;
  if (menu_pressed(prev)) {
    // prev is checked first, so with both pressed the cursor moves back. Presses wrap: row 0 of 4
    // goes to row 3.
    cursor = cursor <= 0 ? rows - 1 : cursor - 1;
  } else if (menu_pressed(next)) {
    cursor = cursor >= rows - 1 ? 0 : cursor + 1;
  } else if (held_repeat && menu_held_repeat(prev) && cursor > 0) {
    cursor -= 1;
  } else if (held_repeat && menu_held_repeat(next) && cursor < rows - 1) {
    cursor += 1;
  } else {
    return false;
  }
  cursor_moved();
  return true;
}

bool move_list_cursor(int& cursor, int& top, int rows, int visible) {
  if (rows <= 0) return false;
  if (menu_pressed(kButtonDown) || (menu_held_repeat(kButtonDown) && cursor < rows - 1)) {
    // A held key repeats only while a row lies ahead in its direction; only a press wraps.
    cursor = cursor >= rows - 1 ? 0 : cursor + 1;
  } else if (menu_pressed(kButtonUp) || (menu_held_repeat(kButtonUp) && cursor > 0)) {
    cursor = cursor <= 0 ? rows - 1 : cursor - 1;
  } else {
    return false;
  }
  keep_row_visible(cursor, top, visible);
  cursor_moved();
  return true;
}

void keep_row_visible(int row, int& top, int visible) {
  // With 5 visible and top 0, row 7 makes top 3, so rows 3-7 show.
  if (row > top + visible - 1) top = row - (visible - 1);
  if (row < top) top = row;
  if (top < 0) top = 0;
}

void keep_list_in_range(int& cursor, int& top, int rows, int visible) {
  cursor = std::clamp(cursor, 0, std::max(0, rows - 1));
  // Top is kept so the cursor is among the visible rows, then pulled back so the list does not end
  // early: 20 rows, 5 visible and cursor 19 give top 15.
  top = std::clamp(top, std::max(0, cursor - (visible - 1)), cursor);
  top = std::min(top, std::max(0, rows - visible));
}

bool move_menu_cursor_vertical(int& cursor, int rows, bool held_repeat) {
  return move_menu_cursor(cursor, rows, held_repeat, kButtonUp, kButtonDown);
}

bool move_menu_cursor_horizontal(int& cursor, int rows, bool held_repeat) {
  return move_menu_cursor(cursor, rows, held_repeat, kButtonLeft, kButtonRight);
}

void open_yes_no(int choice) { g_menu_values[0] = choice; }

YesNoAnswer run_yes_no() {
  int& choice = g_menu_values[0];
  if (menu_pressed(kButtonLeft) && choice != 0) {
    choice = 0;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonRight) && choice != 1) {
    choice = 1;
    play_menu_sound(kSoundMenuCursor);
  }
  // A returns without a sound, leaving that to the caller.
  if (menu_pressed(kButtonA)) return choice == 0 ? YesNoAnswer::kYes : YesNoAnswer::kNo;
  if (menu_pressed(kButtonB)) {
    play_menu_sound(kSoundMenuBack);
    return YesNoAnswer::kBack;
  }
  return YesNoAnswer::kPending;
}

void draw_highlight_wipe(int sheet, int variant, int frame, int x, int y) {
  if (g_cursor_idle_frames >= kWipeFrames) {
    draw_sprite(sheet, variant, frame, x, y, 0, 1);
    return;
  }
  // The drawn part grows by 0.1 a frame, reaching 0.4 after four idle frames; at 0 or below
  // nothing is drawn.
  const float s = g_cursor_idle_frames < 0 ? 0.0f : g_cursor_idle_frames * 0.1f;
  if (s > 0) draw_sprite_part(sheet, variant, frame, x, y, 0, 0, s, 1);
}

void draw_stacked_fade(int sheet, int variant, int frame, int x, int y, int copies, int unscaled) {
  for (int i = 0; i < copies; ++i) draw_sprite(sheet, variant, frame, x, y, 0, unscaled);
}
