// Button assignment (scene 16): two fixed assignments and a custom one. Custom editing takes the
// face button pressed for the chosen action and swaps it with the action that held it, so the four
// face buttons stay spread over the four actions.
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
constexpr int kUi00Sheet = 27;
constexpr int kTextSheet = 40;
constexpr int kUi01Sheet = 42;

// Values of g_menu_substate. run_button_config resets any other value to kTypeList before use.
enum Substate { kTypeList = 0, kEditing = 1 };
constexpr int kTypes = 3;
constexpr int kCustomType = 2;
constexpr int kShownRows = 4;
constexpr int kAssignedActions = 6;  // actions 0..5 carry buttons; 6 and 7 are always none

// Rows are types 0 and 1, and column u is the button of action u. store_assignment writes these
// columns for actions 0..5.
constexpr int kPresets[2][kAssignedActions] = {
    {kButtonY, kButtonB, kButtonA, kButtonX, kButtonL, kButtonR},
    {kButtonB, kButtonA, kButtonY, kButtonX, kButtonL, kButtonR},
};
// Label frames for the first four actions, drawn 28 px apart. Actions 4 and 5 are stored but never
// shown or edited.
constexpr int kRowLabels[kShownRows] = {30, 28, 27, 29};
// The scan stops at the first match, so when several face buttons are pressed in one frame, the
// one earliest here wins.
constexpr int kFaceButtons[4] = {kButtonA, kButtonB, kButtonY, kButtonX};  // the order presses are taken

// run_question clears g_menu_values[1] directly, which is this same slot.
int& edited_row() { return g_menu_values[1]; }
int& answer() { return g_menu_values[2]; }

// Runs every frame before drawing. Icon frames are indexed by button value, and draw_button_icon
// only reads the four face buttons.
void set_button_icons() {
  g_button_icon_frames[kButtonA] = 22;
  g_button_icon_frames[kButtonB] = 23;
  g_button_icon_frames[kButtonX] = 24;
  g_button_icon_frames[kButtonY] = 25;
}

// The button row k shows: the preset of the type under the cursor, or the custom assignment.
int shown_button(int type, bool editing, int k) {
  // For the custom type, the working copy is shown only while editing, and the stored defaults
  // otherwise. Leaving editing without storing shows the stored buttons again.
  if (type < kCustomType) return kPresets[type][k];
  return editing ? g_custom_assignment[k] : g_common_data.default_settings.action_buttons[k];
}

void draw_button_icon(int button, int row) {
  // Only face buttons have an icon; anything else a changed file holds is left blank.
  if (button < kButtonA || button > kButtonX) return;
  draw_centred(kTitleCommonSheet, 0, g_button_icon_frames[button], 181, 24 + 28 * row, 0.75f);
}

void draw_button_config(int type, bool editing) {
  draw_sprite(kTitleBaseSheet, 0, 0, 0, 0, 0, 0);
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  // While editing, the window slides 4 px left per frame from the g_scene_frame reset made on
  // entering: frame 2 gives 137. From frame 5 on, or below 0, it stays at 125.
  const int x = !editing ? 145 : (g_scene_frame >= 0 && g_scene_frame <= 4 ? 145 - 4 * g_scene_frame : 125);
  draw_menu_window(1, x, 0, 390, 131);
  for (int k = 0; k < kShownRows; ++k) {
    draw_sprite(kTitleCommonSheet, 0, kRowLabels[k], 200, 8 + 28 * k, 0, 0);
    draw_button_icon(shown_button(type, editing, k), k);
  }
  // The row pointer is hidden while the store dialog is up.
  if (editing && g_option_dialog_open == 0) {
    draw_sprite(kUi01Sheet, 0, 14, 140, 16 + 28 * edited_row(), 0, 0);
  }
  if (!editing) {
    for (int k = 0; k < kTypes; ++k) {
      draw_sprite(kTitleTextSheet, 0, 69 + 2 * k, 20, 20 + 35 * k, 0, 0);
      if (k == type) draw_sprite(kUi00Sheet, 0, 83, 0, 23 + 35 * k, 0, 0);
    }
    // The chosen type's label is drawn a second time with the next frame, 70 + 2 * type, over its
    // plain one.
    draw_sprite(kTitleTextSheet, 0, 70 + 2 * type, 20, 20 + 35 * type, 0, 0);
  }
  draw_guide_bar(editing ? 21 : 0);
  draw_window_frame(2, 10, 132, 390, 214, 1);
  if (editing) {
    draw_sprite(kTextSheet, 0, 136, 32, 141, 0, 0);
  } else {
    for (int j = 0; j < 4; ++j) draw_sprite(kTextSheet, 0, 29 + j, 32, 141 + 16 * j, 0, 0);
  }
  // The dialog is drawn last, so it covers everything above.
  if (g_option_dialog_open == 1) draw_option_dialog(answer());
}

// `how` is the dialog's answer, passed through unchanged to each store_setting call.
void store_assignment(int type, int how) {
  for (int u = 0; u < kAssignedActions; ++u) {
    store_setting(u, type < kCustomType ? kPresets[type][u] : g_custom_assignment[u], how);
  }
  store_setting(6, -1, how);
  store_setting(7, -1, how);
  // The type goes into the defaults only: each slot keeps the type it had.
  store_setting(16, type, kAnswerDefaultsOnly);
}

void run_question(int type) {
  // kBack returns to the type list even when the dialog was opened from editing. The unstored
  // working copy stays in g_custom_assignment.
  switch (run_option_dialog(answer())) {
    case OptionDialogResult::kStore:
      store_assignment(type, answer());
      g_menu_values[1] = 0;
      finish_option_store(answer(), kOptionButtons);
      break;
    case OptionDialogResult::kBack:
      g_menu_substate = kTypeList;
      break;
    case OptionDialogResult::kOpen:
      break;
  }
}

void run_type_list(int& type) {
  if (menu_pressed(kButtonUp)) {
    // Adding kTypes - 1 keeps the modulo non-negative: Up on type 0 gives 2.
    type = (type + kTypes - 1) % kTypes;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonDown)) {
    type = (type + 1) % kTypes;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonA)) {
    play_menu_sound(kSoundMenuConfirm);
    if (type == kCustomType) {
      // Editing starts from the stored defaults, with all eight entries copied.
      for (int u = 0; u < 8; ++u) g_custom_assignment[u] = g_common_data.default_settings.action_buttons[u];
      edited_row() = 0;
      g_menu_substate = kEditing;
      g_scene_frame = 0;
    } else {
      // Fixed types go straight to the store question.
      open_option_dialog(answer());
    }
  } else if (menu_pressed(kButtonB)) {
    g_front_end_scene = kSceneOptionsMenu;
    g_menu_cursor = kOptionButtons;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuBack);
  }
}

void run_editing() {
  int& row = edited_row();
  if (row < 0 || row >= kShownRows) row = 0;
  if (menu_pressed(kButtonUp)) {
    row = (row + kShownRows - 1) % kShownRows;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonDown)) {
    row = (row + 1) % kShownRows;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonStart)) {
    open_option_dialog(answer());
    play_menu_sound(kSoundMenuConfirm);
  }

  int pressed = -1;
  for (int b : kFaceButtons) {
    if (menu_pressed(b)) {
      pressed = b;
      break;
    }
  }
  if (pressed < 0) return;
  // The pressed button must already belong to another action among 0..5. Example: with actions
  // 0..3 holding Y, B, A, X and row 0 chosen, pressing A finds action 2, which takes Y while
  // action 0 takes A. Pressing the row's own button, or one no action holds, is refused.
  for (int u = 0; u < kAssignedActions; ++u) {
    if (u == row || g_custom_assignment[u] != pressed) continue;
    g_custom_assignment[u] = g_custom_assignment[row];
    g_custom_assignment[row] = pressed;
    play_menu_sound(kSoundMenuConfirm);
    return;
  }
  play_menu_sound(kSoundMenuRefused);
}

}  // namespace

void run_button_config() {
  // Out-of-range cursor or substate values are reset rather than indexed.
  if (g_menu_cursor < 0 || g_menu_cursor >= kTypes) g_menu_cursor = 0;
  if (g_menu_substate != kTypeList && g_menu_substate != kEditing) g_menu_substate = kTypeList;
  int& type = g_menu_cursor;
  const bool editing = g_menu_substate == kEditing;
  set_button_icons();
  draw_button_config(type, editing);
  g_cursor_idle_frames += 1;

  // The open dialog takes all input, so neither editing nor the type list runs under it.
  if (g_option_dialog_open == 1) {
    run_question(type);
  } else if (editing) {
    run_editing();
  } else {
    run_type_list(type);
  }
}
