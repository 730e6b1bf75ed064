// The stage select map (scene 22): the stages open to the slot, the chosen stage's picture, name,
// best time and Pure Syega pieces, the quit question and the one-time help pop-ups.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

// Stage numbers in map order; g_menu_cursor indexes this list.
int g_stage_list[kStageListMax];
int g_stage_list_count;
int g_stage_preview_state;
// Holds the map cursor while the upgrade shop or the lower-difficulty scene uses g_menu_cursor.
int g_saved_stage_cursor;
// Counts every frame of the scene, the preview included; it drives the alternating guide pictures.
int g_map_ticker_frame;

namespace {

constexpr int kBackgroundSheet = 0;
constexpr int kStageCharaSheet = 9;
constexpr int kStageItemSheet = 13;
constexpr int kNumberSheet = 28;
constexpr int kTextSheet = 40;
constexpr int kExpTextSheet = 38;
constexpr int kGameManualSheet = 46;

constexpr int kSubstateMap = 0;
constexpr int kSubstateQuit = 1;
constexpr int kSubstateHelp = 2;

// The flags are read through slot_int by number, but open_help stores them at one_time_flags[flag
// - 544], so 545 goes to index 1 and 547 to index 3.
constexpr int kFirstHelpFlag = 545;
constexpr int kSecondHelpFlag = 547;
constexpr int kSecondHelpFrom = 54000;
constexpr int kSecondHelpUntil = 90000;
// Input jumps the counter here, and the wipe runs out 20 frames later at kHelpClosed.
constexpr int kHelpClosing = 100000;
constexpr int kHelpClosed = 100020;
constexpr int kHelpWipeFrames = 20;

constexpr int kCharacter1FinalStage = 8;
constexpr int kBlankCell = 13;
constexpr int kColonCell = 12;
constexpr int kPointCell = 15;
constexpr int kLongestShownTime = 360000;

SaveSlot& slot() { return g_save_slots[checked_current_slot()]; }
int slot_int(int n) { return get_slot_int(n); }

// Stage 8 maps to the same value as stage 7 (39 here, 423 for best time); stage 3 maps to 35.
int cleared_int(int stage) { return stage == kCharacter1FinalStage ? 39 : 32 + stage; }
int best_time_int(int stage) { return stage == kCharacter1FinalStage ? 423 : 416 + stage; }
bool stage_cleared(int stage) { return slot_int(cleared_int(stage)) == 1; }

// The stage under the cursor; the cursor is held to the open positions.
int chosen_stage() { return g_stage_list[g_menu_cursor]; }

// ---- drawing -----------------------------------------------------------------------------------

void draw_stage_item_window(int bottom, int top, int right, int left) {
  // The corners are 8x8 pieces, with the edges and middle stretched between them. For example,
  // (126, 10, 200, 10) gives a 190x116 window at (10, 10).
  const int h = bottom - top;
  const int w = right - left;
  draw_sprite(kStageItemSheet, 0, 78, left, top, 0, 0);
  draw_sprite(kStageItemSheet, 0, 79, left, top + h - 8, 0, 0);
  draw_sprite(kStageItemSheet, 0, 80, left + w - 8, top, 0, 0);
  draw_sprite(kStageItemSheet, 0, 81, left + w - 8, top + h - 8, 0, 0);
  // Only the stretched pieces are clipped to the play field.
  SetClipRect(g_draw_offset_x * 3, g_draw_offset_y * 3, g_draw_offset_x * 3 + 1200, g_draw_offset_y * 3 + 720);
  draw_sprite_stretched(kStageItemSheet, 0, 82, left, top + 8, left + 8, top + h - 8);
  draw_sprite_stretched(kStageItemSheet, 0, 83, left + 8, top, left + w - 8, top + 8);
  draw_sprite_stretched(kStageItemSheet, 0, 84, left + 8, top + h - 8, left + w - 8, top + h);
  draw_sprite_stretched(kStageItemSheet, 0, 85, left + w - 8, top + 8, left + w, top + h - 8);
  draw_sprite_stretched(kStageItemSheet, 0, 86, left + 8, top + 8, left + w - 8, top + h - 8);
  ResetClipRect();
}

void draw_stage_picture(int s) {
  const int i = g_cursor_idle_frames;
  const int variant = stage_cleared(s) ? 1 : 0;
  // For 10 frames after a cursor move the picture slides from x 538 to 196, then it is drawn by
  // screen position.
  if (i < 10) {
    draw_sprite(kStageCharaSheet, variant, s, 538 - 38 * i, 0, 0, 1);
    return;
  }
  // Settled, the picture bobs gently.
  const float a = std::fabs(g_sin_table[static_cast<unsigned>(2 * i - 20) & 255u]);
  const float y = -12.0f - 6.0f * a;
  draw_picture_at_screen(kStageCharaSheet, variant, s, (g_draw_offset_x + 170) * 3,
                         static_cast<int>(3.0f * (g_draw_offset_y + y)), 1, true);
}

void draw_name_plates(int s) {
  const int i = g_cursor_idle_frames;
  // The plates slide in from 180 to the right over the same 10 frames.
  const int slide = i < 10 ? 180 - 18 * i : 0;
  draw_sprite(kStageItemSheet, 0, 101 + s, 266 + slide, 105, 0, 0);
  draw_sprite(kStageItemSheet, 0, 121 + s, 286 + slide, 123, 0, 0);
}

// Stages 0-5 show two badges from slot values 288+2t and 289+2t (stage 3 uses 294 and 295); frame
// 54 means the value is not set. Stage 6 shows one badge from value 300, only once all of 288-299
// are nonzero.
void draw_badges(int t, int x) {
  if (t <= 5) {
    for (int k = 0; k < 2; ++k) {
      const int flag = 2 * t + k;
      const int frame = slot_int(288 + flag) == 1 ? 55 + g_item_category_map[flag] : 54;
      draw_sprite(kStageItemSheet, 0, frame, x + 13 * k, 198, 0, 0);
    }
  } else if (t == 6) {
    for (int n = 288; n <= 299; ++n)
      if (slot_int(n) == 0) return;
    draw_sprite(kStageItemSheet, 0, slot_int(300) == 1 ? 55 + g_item_category_map[12] : 54, x + 6, 198, 0, 0);
  }
}

void draw_stage_icons() {
  for (int j = 0; j < g_stage_list_count; ++j) {
    const int t = g_stage_list[j];
    // The icons are centred on x 200; with 8 stages they run from 40 to 320.
    const int x = 200 - 20 * g_stage_list_count + 40 * j;
    const int icon = t == kCharacter1FinalStage ? 8 : t;
    const int frame = (stage_cleared(t) ? 40 : 30) + icon;
    const int copies = j == g_menu_cursor ? 3 : 1;
    for (int c = 0; c < copies; ++c) draw_sprite(kStageItemSheet, 0, frame, x, 149, 0, 0);
    if (j == g_menu_cursor) {
      // The marker bobs three units on the sine table, wrapping at 256 entries.
      const float bob = 3.0f * g_sin_table[static_cast<unsigned>(2 * g_scene_frame) & 255u];
      draw_sprite(kStageItemSheet, 0, 77, x - 6, static_cast<int>(196.0f + bob) - 14, 0, 0);
    }
    draw_badges(t, x);
  }
}

// mm:ss.hh in eight cells; no time yet (or a broken one) shows blank cells only.
void draw_best_time(int s) {
  const int t = slot_int(best_time_int(s));
  constexpr int kCells[8] = {35, 53, 67, 81, 99, 113, 127, 145};
  int frames[8];
  std::fill(std::begin(frames), std::end(frames), kBlankCell);
  // Zero or negative times leave all eight cells blank.
  if (t > 0) {
    int minutes = 99, seconds = 59, hundredths = 99;
    // Times of 360000 frames or more show 99:59.99.
    if (t < kLongestShownTime) {
      minutes = t / 3600;
      seconds = (t / 60) % 60;
      // At 60 frames a second, t 7530 gives 2 minutes, 5 seconds and 30 frames times 1.667, which
      // is 50, so it shows 02:05.50.
      hundredths = static_cast<int>(static_cast<float>(t % 60) * 1.667f);
    }
    const int values[3] = {minutes, seconds, hundredths};
    constexpr int kFirstCell[3] = {0, 3, 6};
    for (int k = 0; k < 3; ++k) {
      frames[kFirstCell[k]] = get_decimal_digit(values[k], 1);
      frames[kFirstCell[k] + 1] = get_decimal_digit(values[k], 0);
    }
    // The separators overwrite cells 2 and 5, which the loop left blank.
    frames[2] = kColonCell;
    frames[5] = kPointCell;
  }
  for (int k = 0; k < 8; ++k) draw_sprite(kNumberSheet, 0, frames[k], kCells[k], 88, 0, 0);
}

void draw_guide_pictures() {
  const int r = g_map_ticker_frame % 380;
  if (r < 180) {
    draw_sprite(kExpTextSheet, 0, 6, 16, 226, 0, 0);
  } else if (r < 190) {
    draw_sprite(kExpTextSheet, 0, 6, 16 - 32 * (r - 180), 226, 0, 0);
    draw_sprite(kExpTextSheet, 0, 8, 336 - 32 * (r - 180), 226, 0, 0);
  } else if (r < 370) {
    draw_sprite(kExpTextSheet, 0, 8, 16, 226, 0, 0);
  } else {
    draw_sprite(kExpTextSheet, 0, 8, 16 - 32 * (r - 370), 226, 0, 0);
    draw_sprite(kExpTextSheet, 0, 6, 336 - 32 * (r - 370), 226, 0, 0);
  }
}

void draw_quit_question() {
  draw_screen_veil(g_color_red, 64);
  draw_window_frame(2, 60, 80, 340, 160, 1);
  // The arrows sit on x 140 for answer 0 and on 260 for answer 1.
  draw_side_arrows(64, 138, 140 + 120 * g_menu_values[0]);
  draw_text_centred(kTextSheet, 0, 21, 200, 94);
  draw_text_centred(kTextSheet, 0, 22, 140, 130);
  draw_text_centred(kTextSheet, 0, 23, 260, 130);
}

void draw_help_popup() {
  const int n = g_banner_counter;
  draw_screen_veil(g_color_blue, 64);
  // Picture 1 or 3 is chosen by slot value 1 against the second pop-up's threshold.
  const int frame = slot_int(1) < kSecondHelpFrom ? 1 : 3;
  float k = 1.0f;
  // The width grows by 0.05 per frame while opening and shrinks the same way after kHelpClosing;
  // at 100010, k is 0.5.
  if (n < kHelpWipeFrames) k = 0.05f * static_cast<float>(n);
  else if (n >= kHelpClosing) k = 1.0f - 0.05f * static_cast<float>(n - kHelpClosing);
  if (k <= 0.0f) return;
  draw_sprite_part(kGameManualSheet, 0, frame, 72, 56, 0.0f, 0.0f, k, 1.0f);
}

void draw_map() {
  const int s = chosen_stage();
  draw_picture_at_screen(kBackgroundSheet, 0, s, 0, 0, 3, false);
  draw_stage_picture(s);
  draw_name_plates(s);
  draw_sprite_stretched(kStageItemSheet, 0, 75, -40, 143, 440, 225);
  draw_stage_icons();
  draw_sprite(kStageItemSheet, 0, 76, -14, 125, 0, 0);
  draw_stage_item_window(126, 10, 200, 10);
  draw_sprite(kStageItemSheet, 0, 71, 20, 26, 0, 0);
  if (s == kCharacter1FinalStage) {
    draw_sprite(kStageItemSheet, 0, 25, 40, 44, 0, 0);
  } else {
    const int name = 18 + s;
    draw_sprite(kStageItemSheet, 0, name, static_cast<int>(103.0f - frame_record_width(kStageItemSheet, 0, name) / 6.0f), 44, 0, 0);
  }
  draw_sprite(kStageItemSheet, 0, 72, 20, 74, 0, 0);
  draw_best_time(s);
  draw_stage_item_window(25, 0, 109, 0);
  draw_sprite(kStageItemSheet, 0, 70, 9, 4, 0, 0);
  draw_guide_bar_back();
  draw_guide_pictures();
  if (g_menu_substate == kSubstateQuit) draw_quit_question();
  if (g_banner_counter > 0) draw_help_popup();
}

// ---- logic -------------------------------------------------------------------------------------

bool second_help_due() {
  // The second pop-up needs its flag unset, slot value 1 in [54000, 90000), and none of values
  // 288-299 equal to 1.
  if (slot_int(kSecondHelpFlag) != 0) return false;
  const int play = slot_int(1);
  if (play < kSecondHelpFrom || play >= kSecondHelpUntil) return false;
  for (int n = 288; n <= 299; ++n)
    if (slot_int(n) == 1) return false;
  return true;
}

void open_help(int flag) {
  slot().one_time_flags[flag - 544] = 1;
  play_menu_sound(kSoundMenuNotice);
  g_menu_substate = kSubstateHelp;
  g_banner_counter = 1;
}

void run_help_popups() {
  // A pop-up opens only from the plain map with no counter running, and the first one (which needs
  // treasure) takes precedence.
  if (g_menu_substate == kSubstateMap && g_banner_counter == 0) {
    if (slot_int(kFirstHelpFlag) == 0 && slot().treasure > 0) open_help(kFirstHelpFlag);
    else if (second_help_due()) open_help(kSecondHelpFlag);
  }
  // The counter rises by one each frame while open; when it reaches kHelpClosed the map takes
  // input again.
  if (g_banner_counter >= kHelpClosed) {
    g_menu_substate = kSubstateMap;
    g_banner_counter = 0;
  } else if (g_banner_counter > 0) {
    g_banner_counter += 1;
  } else if (g_menu_substate == kSubstateHelp) {
    // The pop-up's counter was taken over while it was open (play shares it for its own banner and
    // clears it): the pop-up is gone, so the map listens again.
    g_menu_substate = kSubstateMap;
  }
}

void count_map_frame() {
  g_map_ticker_frame += 1;
  SaveSlot& s = slot();
  // The play time saturates at kPlayTimeCap instead of growing past it.
  s.play_time = s.play_time < kPlayTimeCap ? s.play_time + 1 : kPlayTimeCap;
}

void run_map_input() {
  switch (g_menu_substate) {
    case kSubstateMap:
      if (menu_pressed(kButtonRight)) {
        // The cursor wraps both ways; adding the count before subtracting 1 keeps the left move
        // from going negative.
        g_menu_cursor = (g_menu_cursor + 1) % g_stage_list_count;
        play_menu_sound(kSoundMenuCursor);
        g_cursor_idle_frames = 0;
      } else if (menu_pressed(kButtonLeft)) {
        g_menu_cursor = (g_menu_cursor + g_stage_list_count - 1) % g_stage_list_count;
        play_menu_sound(kSoundMenuCursor);
        g_cursor_idle_frames = 0;
      }
      // A is checked after the move on the same frame, so it previews the stage the cursor has
      // just reached.
      if (menu_pressed(kButtonA)) {
        begin_stage_preview(chosen_stage());
      } else if (menu_pressed(kButtonB)) {
        g_menu_substate = kSubstateQuit;
        // The question opens on answer 1, so pressing A at once only closes it.
        g_menu_values[0] = 1;
        play_menu_sound(kSoundMenuCursor);
      } else if (menu_pressed(kButtonY)) {
        g_front_end_scene = kSceneUpgradeShop;
        g_saved_stage_cursor = g_menu_cursor;
        g_menu_cursor = 0;
        g_cursor_idle_frames = 0;
        play_menu_sound(kSoundMenuSidePage);
      } else if (menu_pressed(kButtonStart)) {
        g_front_end_scene = kSceneLowerDifficulty;
        g_saved_stage_cursor = g_menu_cursor;
        g_menu_cursor = 1;
        g_cursor_idle_frames = 0;
        play_menu_sound(kSoundMenuSidePage);
      }
      break;
    case kSubstateQuit:
      if (menu_pressed(kButtonLeft) && g_menu_values[0] == 1) {
        g_menu_values[0] = 0;
        play_menu_sound(kSoundMenuCursor);
      } else if (menu_pressed(kButtonRight) && g_menu_values[0] == 0) {
        g_menu_values[0] = 1;
        play_menu_sound(kSoundMenuCursor);
      }
      // Only answer 0 leaves for the new-or-continue scene with track 1; any other A, or B, just
      // closes the question.
      if (menu_pressed(kButtonA) && g_menu_values[0] == 0) {
        g_front_end_scene = kSceneNewOrContinue;
        g_menu_cursor = 1;
        g_cursor_idle_frames = 0;
        g_menu_substate = kSubstateMap;
        play_menu_sound(kSoundMenuBack);
        play_music(1, 0);
      } else if (menu_pressed(kButtonA) || menu_pressed(kButtonB)) {
        play_menu_sound(kSoundMenuBack);
        g_menu_substate = kSubstateMap;
      }
      break;
    case kSubstateHelp:
      // Input is ignored while the pop-up wipes in and once it is closing.
      if (g_banner_counter >= kHelpWipeFrames && g_banner_counter < kHelpClosing &&
          (menu_pressed(kButtonA) || menu_pressed(kButtonB) || menu_pressed(kButtonStart))) {
        play_menu_sound(kSoundMenuStored);
        g_banner_counter = kHelpClosing;
      }
      break;
    default: break;
  }
}

}  // namespace

void build_stage_list() {
  // With fewer than 6 progress flags the list holds stages 0-5. With exactly 6, stage 6 goes in at
  // position 3. With more, the final stage is added at position 4, chosen by the slot character:
  // character 1 gives 0,1,2,6,8,3,4,5.
  static constexpr int kFirstSix[6] = {0, 1, 2, 3, 4, 5};
  static constexpr int kWithStage6[7] = {0, 1, 2, 6, 3, 4, 5};
  const int n = count_progress_flags();
  if (n < 6) {
    std::copy(std::begin(kFirstSix), std::end(kFirstSix), g_stage_list);
    g_stage_list_count = 6;
  } else if (n == 6) {
    std::copy(std::begin(kWithStage6), std::end(kWithStage6), g_stage_list);
    g_stage_list_count = 7;
  } else {
    const int final_stage = checked_slot_character() == 0 ? 7 : kCharacter1FinalStage;
    const int list[8] = {0, 1, 2, 6, final_stage, 3, 4, 5};
    std::copy(std::begin(list), std::end(list), g_stage_list);
    g_stage_list_count = 8;
  }
}

void run_stage_select() {
  build_stage_list();
  // A cursor left from a longer list (or set by a caller) stays on an open stage.
  g_menu_cursor = std::clamp(g_menu_cursor, 0, g_stage_list_count - 1);

  draw_map();
  // The preview draws over the map, which is still drawn beneath it.
  if (g_stage_preview_state != 0) draw_stage_preview();

  // The frame count and the pop-ups run every frame, even during a preview.
  count_map_frame();
  run_help_popups();
  const bool map_listens = g_stage_preview_state == 0;
  // The step follows the drawing, so the fade veils counted this frame decide whether play starts.
  if (!map_listens) step_stage_preview();
  g_cursor_idle_frames += 1;
  update_objects();
  // The map takes input only when no preview is running and the main mode is still the front end.
  if (map_listens && g_main_mode == 0) run_map_input();
}
