// Lower difficulty (scene 23): one step down for the slot in play, after two questions. There is
// no way back up.
#include <algorithm>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "frontend/stage_select.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleCommonSheet = 8;
constexpr int kTextSheet = 40;

// Both questions must be answered yes before the notice shows. The difficulty changes only when
// the notice is dismissed.
enum Substate { kFirstQuestion = 0, kSecondQuestion = 1, kLoweredNotice = 2 };
constexpr int kYes = 0;
constexpr int kNo = 1;

// The stored difficulty, out-of-range values read as the lowest so nothing is lowered past it.
int difficulty() {
  const int d = get_slot_int(7);
  return d >= 0 && d <= 2 ? d : 0;
}

void draw_lower_difficulty(int d) {
  draw_sprite(kTitleBaseSheet, 0, 0, 0, 0, 0, 0);
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  draw_menu_window(1, 100, 0, 300, 80);
  draw_text_centred(kTitleCommonSheet, 0, 95 + d, 200, 10);
  draw_text_centred(kTitleCommonSheet, 0, 94 + d, 200, 52);
  draw_sprite(kTitleCommonSheet, 0, 101, 184, 30, 0, 0);
  draw_window_frame(3, 40, 90, 360, 170, 1);
  if (d > 0) {
    if (g_menu_substate != kLoweredNotice) {
      draw_text_centred(kTextSheet, 0, g_menu_substate == kFirstQuestion ? 33 : 52, 200, 108);
      // The clamp keeps the arrows at x 140 for yes or 260 for no, even if the cursor came in with
      // another value.
      draw_side_arrows(64, 148, 140 + 120 * std::clamp(g_menu_cursor, kYes, kNo));
      draw_sprite(kTextSheet, 0, 22, 117, 140, 0, 0);
      draw_sprite(kTextSheet, 0, 23, 238, 140, 0, 0);
    }
  } else {
    // At the lowest difficulty there is nothing to ask, so only a fixed pair of arrows and one
    // message are drawn.
    draw_side_arrows(64, 130, 200);
    draw_sprite(kTextSheet, 0, 49, 179, 122, 0, 0);
  }
  draw_window_frame(2, 10, 186, 390, 254, 1);
  if (d > 0) {
    for (int k = 0; k < 3; ++k) draw_sprite(kTextSheet, 0, 64 + k, 32, 192 + 16 * k, 0, 0);
  } else {
    for (int k = 0; k < 2; ++k) draw_sprite(kTextSheet, 0, 13 + k, 32, 192 + 16 * k, 0, 0);
  }
  if (g_menu_substate == kLoweredNotice) {
    draw_screen_veil(g_color_red, 128);
    draw_window_frame(2, 50, 80, 350, 160, 1);
    draw_sprite(kTextSheet, 0, 63, 72, 112, 0, 0);
  }
}

// Moves without wrapping: Left acts only from No, Right only from Yes.
void choose_yes_or_no() {
  if (menu_pressed(kButtonLeft) && g_menu_cursor != kYes) {
    g_menu_cursor = kYes;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonRight) && g_menu_cursor == kYes) {
    g_menu_cursor = kNo;
    play_menu_sound(kSoundMenuCursor);
  }
}

void back_to_stage_select() {
  play_menu_sound(kSoundMenuBack);
  g_front_end_scene = kSceneStageSelect;
  g_cursor_idle_frames = 0;
  g_menu_cursor = g_saved_stage_cursor;
}

void back_to_first_question() {
  // No is the default answer each time a question opens.
  g_menu_cursor = kNo;
  g_menu_substate = kFirstQuestion;
}

}  // namespace

void run_lower_difficulty() {
  const int d = difficulty();
  draw_lower_difficulty(d);

  switch (g_menu_substate) {
    case kFirstQuestion:
      // At difficulty 0 the cursor never moves, and any A, B or Start press falls through to
      // leaving.
      if (d > 0) choose_yes_or_no();
      if (menu_pressed(kButtonA) && d > 0) {
        play_menu_sound(kSoundMenuConfirm);
        if (g_menu_cursor == kYes) {
          g_menu_substate = kSecondQuestion;
          g_menu_cursor = kNo;
          // Returning here keeps the same A press from reaching the leave check below.
          return;
        }
      }
      // A with the cursor on No also reaches this line, after the confirm sound above, and leaves.
      if (menu_pressed(kButtonA) || menu_pressed(kButtonB) || menu_pressed(kButtonStart)) back_to_stage_select();
      break;
    case kSecondQuestion:
      choose_yes_or_no();
      if (menu_pressed(kButtonA)) {
        if (g_menu_cursor == kYes) {
          play_menu_sound(kSoundMenuStored);
          // Only the notice opens here; nothing is stored yet.
          g_menu_substate = kLoweredNotice;
        } else {
          play_menu_sound(kSoundMenuConfirm);
          back_to_first_question();
        }
      } else if (menu_pressed(kButtonB)) {
        play_menu_sound(kSoundMenuBack);
        back_to_first_question();
      }
      break;
    case kLoweredNotice:
      if (menu_pressed(kButtonA) || menu_pressed(kButtonB)) {
        play_menu_sound(menu_pressed(kButtonA) ? kSoundMenuConfirm : kSoundMenuBack);
        // Committed on A or B alike: a difficulty of 2 becomes 1, and it never goes below 0.
        g_save_slots[checked_current_slot()].difficulty = std::max(d - 1, 0);
        // Reset before leaving so the next visit starts at the first question.
        g_menu_substate = kFirstQuestion;
        back_to_stage_select();
        if (g_autosave == 1) save_all();
      }
      break;
    default:
      // An unknown sub-state leaves without a change.
      g_menu_substate = kFirstQuestion;
      back_to_stage_select();
      break;
  }
}
