// Drawing the pause menu over the paused stage: the tint, the page's windows, words, cursor and
// value marks, and the save-scope dialog above an option page.
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/in_stage_menus.h"
#include "stage/stage.h"

// Text frames for each logical button, refilled on every draw by set_button_labels. Entries for
// buttons other than A, B, Y, X, L and R are never written here.
int g_button_label_frames[10];

namespace {

constexpr int kTextSheet = 40;
constexpr int kTextVariant = 4;
constexpr int kUiSheet = 42;
constexpr int kCursorFrame = 14;
constexpr int kNumberSheet = 28;
constexpr int kVolumeDigitFrame = 100;  // + level 0-4
constexpr int kWindowStyle = 2;
constexpr int kTintAlpha = 100;
// Index into g_key_hold for the key that hides the menu.
constexpr int kDKey = 32;

// Text frames.
constexpr int kTextYes = 0;
constexpr int kTextNo = 1;
constexpr int kTextQuestion = 6;
constexpr int kTextCurrentValue = 50;
constexpr int kTextActionArrow = 24;
constexpr int kTextFirstAction = 16;

void text(int frame, int x, int y) { draw_sprite(kTextSheet, kTextVariant, frame, x, y, 0, 1); }

void cursor(int x, int y) { draw_sprite(kUiSheet, 0, kCursorFrame, x, y, 0, 1); }

void window(int left, int top, int right, int bottom) { draw_window_frame(kWindowStyle, left, top, right, bottom, 1); }

void arrows(int span, int centre_x, int y) { draw_side_arrows(span, y, centre_x); }

// A text picture centred on x by its cut width in the current language.
void centred_text(int frame, int centre_x, int y) {
  // The width comes from the cut in the current language. Half the width is divided by 3, so a cut
  // 90 wide starts 15 units left of centre.
  const int w = get_sprite_frame(g_language, kTextVariant, kTextSheet, frame).w;
  text(frame, centre_x - ((w / 2) / 3), y);
}

// The name of logical button b; a button outside the label table (none, or a damaged setting)
// shows no name.
void button_label(int b, int x, int y) {
  if (b < 0 || b >= static_cast<int>(sizeof g_button_label_frames / sizeof g_button_label_frames[0])) return;
  text(g_button_label_frames[b], x, y);
}

void set_button_labels() {
  g_button_label_frames[kButtonA] = 20;
  g_button_label_frames[kButtonB] = 21;
  g_button_label_frames[kButtonY] = 23;
  g_button_label_frames[kButtonX] = 22;
  g_button_label_frames[kButtonL] = 52;
  g_button_label_frames[kButtonR] = 53;
}

const SettingsBlock& settings_in_play() { return g_save_slots[checked_current_slot()].settings; }

void draw_main_page() {
  // Each language step widens the window by 20 on both sides and moves the words and cursor left
  // by the same amount.
  const int shift = 20 * g_language;
  window(70 - shift, 55, 330 + shift, 185);
  // These frames are listed in row order, matching PauseMainRow, with rows 22 apart.
  const int items[5] = {2, 3, 4, 13, 5};
  for (int k = 0; k < 5; ++k) text(items[k], 120 - shift, 69 + 22 * k);
  cursor(94 - shift, 69 + 22 * g_pause_cursor);
}

void draw_yes_no_page() {
  window(50, 80, 350, 160);
  // The arrows are centred on 140 or 260, the centres of the yes and no words.
  arrows(64, 140 + 120 * g_pause_cursor, 138);
  centred_text(kTextQuestion, 200, 94);
  centred_text(kTextYes, 140, 130);
  centred_text(kTextNo, 260, 130);
}

void draw_options_page() {
  window(60, 44, 340, 196);
  const int items[6] = {65, 7, 8, 9, 25, 10};
  for (int k = 0; k < 6; ++k) text(items[k], 105, 58 + 22 * k);
  cursor(79, 58 + 22 * g_pause_cursor);
}

void draw_power_up_mode_page() {
  window(30, 10, 370, 134);
  text(66, 45, 25);
  const int mode = get_slot_int(12);
  for (int r = 0; r < 3; ++r) {
    text(67 + r, 70, 55 + 24 * r);
    if (mode == r) text(kTextCurrentValue, 160, 55 + 24 * r);
  }
  cursor(50, 55 + 24 * g_pause_cursor);
  window(30, 134, 370, 210);
  // The cursor picks three help lines; cursor 2, for example, shows frames 82, 83 and 84.
  for (int j = 0; j < 3; ++j) text(76 + 3 * g_pause_cursor + j, 70, 148 + 16 * j);
}

// The right window shows which buttons the highlighted layout gives.
void draw_layout_page() {
  window(170, 40, 370, 200);
  window(30, 40, 170, 200);
  text(30, 45, 55);
  const SettingsBlock& s = settings_in_play();
  for (int r = 0; r < 4; ++r) {
    const int y = 85 + 24 * r;
    text(kTextActionArrow, 215, y);
    text(kTextFirstAction + r, 235, y);
    int b = -1;
    // Rows 0 and 1 preview the fixed layouts. The custom row shows the slot's stored buttons
    // rather than the working copy.
    if (g_pause_cursor == 0 || g_pause_cursor == 1) b = kLayoutButtons[g_pause_cursor][r];
    else if (g_pause_cursor == kCustomLayout) b = s.action_buttons[r];
    button_label(b, 195, y);
  }
  text(14, 70, 85);
  text(15, 70, 109);
  text(54, 70, 133);
  cursor(50, 85 + 24 * g_pause_cursor);
}

void draw_jump_page() {
  window(30, 40, 370, 140);
  window(30, 140, 370, 200);
  text(31, 45, 55);
  const int current = settings_in_play().variable_jump;
  for (int r = 0; r < 2; ++r) {
    text(14 + r, 70, 85 + 24 * r);
    if (current == r) text(kTextCurrentValue, 150, 85 + 24 * r);
  }
  // The cursor picks two help lines, 26 + 2 × cursor and the one after.
  for (int j = 0; j < 2; ++j) text(26 + 2 * g_pause_cursor + j, 70, 154 + 16 * j);
  cursor(50, 85 + 24 * g_pause_cursor);
}

void draw_camera_page() {
  window(30, 27, 370, 137);
  text(32, 45, 42);
  for (int r = 0; r < 2; ++r) {
    const int y = 73 + 32 * r;
    text(37 + r, 70, y);
    for (int v = 0; v < 3; ++v) {
      // The arrows mark each row's working value from g_pause_values, which is not yet stored.
      if (g_pause_values[r] == v) arrows(32, 228 + 48 * v, y + 8);
      text(33 + v, 220 + 48 * v, y);
    }
  }
  window(30, 137, 370, 213);
  // There are three help lines per row, 70 + 3 × cursor onward.
  for (int j = 0; j < 3; ++j) text(70 + 3 * g_pause_cursor + j, 70, 151 + 16 * j);
  cursor(50, 73 + 32 * g_pause_cursor);
}

void draw_volume_page() {
  window(30, 35, 370, 209);
  text(45, 45, 50);
  for (int r = 0; r < 4; ++r) {
    const int y = 81 + 32 * r;
    text(46 + r, 70, y);
    for (int v = 0; v < 5; ++v) {
      // Each row shows the digits 0–4, 30 apart, and the arrows sit under the working level.
      draw_sprite(kNumberSheet, 0, kVolumeDigitFrame + v, 208 + 30 * v, y, 0, 1);
      if (g_pause_values[r] == v) arrows(32, 216 + 30 * v, y + 8);
    }
  }
  cursor(50, 81 + 32 * g_pause_cursor);
}

void draw_custom_buttons_page() {
  window(30, 24, 370, 200);
  text(59, 45, 39);
  text(60, 45, 55);
  for (int r = 0; r < 4; ++r) {
    const int y = 85 + 24 * r;
    text(kTextActionArrow, 215, y);
    text(kTextFirstAction + r, 235, y);
    // The labels come from g_pause_buttons, so each swap shows at once.
    button_label(g_pause_buttons[r], 195, y);
  }
  cursor(170, 85 + 24 * g_pause_cursor);
}

void draw_page() {
  switch (g_pause_page) {
    case kPauseMain: draw_main_page(); return;
    case kPauseOptions: draw_options_page(); return;
    case kPausePowerUpMode: draw_power_up_mode_page(); return;
    case kPauseButtonLayout: draw_layout_page(); return;
    case kPauseVariableJump: draw_jump_page(); return;
    case kPauseCamera: draw_camera_page(); return;
    case kPauseVolumes: draw_volume_page(); return;
    case kPauseCustomButtons: draw_custom_buttons_page(); return;
    default: break;
  }
  // The confirmations, and under the jump and volume dialogs the same yes/no page.
  if (g_pause_page % 2 == 1) draw_yes_no_page();
}

void draw_dialog() {
  window(45, 60, 355, 164);
  text(61, 72, 75);
  // No cursor is drawn until an answer is chosen. Answers 0 and 1 land on the every-save row at
  // 105 and the this-save row at 125.
  if (g_pause_answer < kAnswerNone) cursor(70, 105 + 20 * g_pause_answer);
  text(63, 95, 105);
  text(62, 95, 125);
}

}  // namespace

void draw_menu_tint() {
  // The box spans 1200 by 660 from three times the draw offset. This covers the play field but not
  // the HUD strip below it.
  const int left = g_draw_offset_x * 3;
  SetBlendMode(kBlendAlpha, kTintAlpha);
  DrawBox(left, 0, left + 1200, 660, g_color_red, 1);
  SetBlendMode(kBlendNone, 0);
}

// Holding D on the main page hides the menu to show the paused picture alone.
void draw_pause_menu() {
  if (g_key_hold[kDKey] > 0 && g_pause_page == kPauseMain) return;
  // The labels are set before any page is drawn, because the layout and custom pages read them.
  set_button_labels();
  draw_menu_tint();
  draw_page();
  // A dialog page is drawn over what draw_page leaves for it, after the page itself.
  if (g_pause_page >= kPauseDialogOffset) draw_dialog();
}
