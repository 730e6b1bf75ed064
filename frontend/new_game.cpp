// New game or continue (scene 4) and the data select (scene 5).
#include <cstring>
#include <initializer_list>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/new_run.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"

// 0 for new game, 1 for continue. It is chosen by the row confirmed in scene 4 and read when a
// slot is confirmed or B goes back.
int g_slot_select_mode;
// First slot of the three rows shown, from 0 to kLastTop.
int g_slot_list_top;
// Nonzero while X's detail page of the slot stands in place of the list; B or X closes it, and all
// other input waits.
int g_start_curtain;
int g_curtain_timer;

namespace {

constexpr int kSlots = kSavedSlots;
constexpr int kShownRows = 3;
constexpr int kLastTop = kSlots - kShownRows;
constexpr int kRowPitch = 62;
constexpr int kFirstRowTop = 32;

constexpr int kTitleBaseSheet = 3;
constexpr int kDataSelectSheet = 7;
constexpr int kTitleCommonSheet = 8;
constexpr int kTitleTextSheet = 11;
constexpr int kUi00Sheet = 27;
constexpr int kNumberSheet = 28;
constexpr int kTextSheet = 40;
constexpr int kUi01Sheet = 42;

constexpr int kSubstateList = 0;
constexpr int kSubstateFirstQuestion = 1;
constexpr int kSubstateSecondQuestion = 2;
constexpr int kSubstateStarting = 10;

enum SlotSelectMode { kModeNewGame = 0, kModeContinue = 1 };

// A copy of the used slot a new game is about to clear, with its index in g_overwritten_slot, or
// -1 when none is held.
SaveSlot g_overwritten_backup;
int g_overwritten_slot = -1;

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
// Saved fields that pick pictures are held to their range; a broken file shows the first picture.
int in_range_or(int v, int lo, int hi, int fallback) { return v >= lo && v <= hi ? v : fallback; }

// An index out of range reads the nearest end slot instead of going past the array.
SaveSlot& slot_record(int s) { return g_save_slots[clamp_int(s, 0, kSlots - 1)]; }
bool slot_used(int s) { return slot_record(s).in_use != 0; }
int slot_character(int s) { return in_range_or(slot_record(s).character, 0, 1, 0); }
int slot_difficulty(int s) { return in_range_or(slot_record(s).difficulty, 0, 2, 0); }

// ---- scene 4 ---------------------------------------------------------------------------------

void draw_new_or_continue() {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  for (int i = 0; i < 2; ++i) {
    if (i == g_menu_cursor) draw_sprite(kUi00Sheet, 0, 83, 97 + 5 * i, 55 + 32 * i, 0, 0);
    draw_sprite(kTitleTextSheet, 0, 8 + 2 * i, 121 + 5 * i, 52 + 32 * i, 0, 0);
  }
  // Any cursor value but 1 highlights the first row.
  const int c = g_menu_cursor == 1 ? 1 : 0;
  draw_highlight_wipe(kTitleTextSheet, 0, 9 + 2 * c, 121 + 5 * c, 52 + 32 * c);
  draw_objects_in_layer(0);
  draw_window_frame(2, 10, 146, 390, 214, 1);
  if (c == 0) {
    draw_sprite(kTextSheet, 0, 15, 32, 156, 0, 0);
  } else {
    draw_sprite(kTextSheet, 0, 16, 32, 156, 0, 0);
    draw_sprite(kTextSheet, 0, 17, 32, 172, 0, 0);
  }
  draw_guide_bar(0);
}

// ---- scene 5: pictures ---------------------------------------------------------------------------

// A digit of the Number sheet centred at (x, y) at 0.7 size; the caller has turned smoothing on.
void draw_small_number_cell(int frame, int x, int y) { draw_centred(kNumberSheet, 0, frame, x, y, 0.7f); }

void draw_play_time(int frames, int y) {
  const int t = frames < 0 ? 0 : frames;
  // Three two-digit fields of 216000, 3600 and 60 frames, each modulo 60: 223380 frames gives 01,
  // 02, 03.
  const int parts[3] = {(t / 216000) % 60, (t / 3600) % 60, (t / 60) % 60};
  const int xs[3] = {284, 319, 354};
  SetDrawFilter(kFilterBilinear);
  for (int k = 0; k < 3; ++k) {
    draw_small_number_cell(parts[k] / 10, xs[k], y);
    draw_small_number_cell(parts[k] % 10, xs[k] + 14, y);
  }
  // Frame 12 fills the two gaps between the three pairs of digits.
  draw_small_number_cell(12, 309, y);
  draw_small_number_cell(12, 344, y);
  SetDrawFilter(kFilterNearest);
}

// Five places, right-aligned: leading zeros stay blank, the units always show.
void draw_treasure(int value, int y) {
  const int v = clamp_int(value, 0, 99999);
  // For 1203 the places are 0, 1, 2, 0, 3: the first stays blank and the rest are drawn from x
  // 326. A value of 0 shows a single 0.
  const int places[5] = {v / 10000 % 10, v / 1000 % 10, v / 100 % 10, v / 10 % 10, v % 10};
  SetDrawFilter(kFilterBilinear);
  bool started = false;
  for (int k = 0; k < 5; ++k) {
    started = started || places[k] != 0 || k == 4;
    if (started) draw_small_number_cell(places[k], 312 + 14 * k, y);
  }
  SetDrawFilter(kFilterNearest);
}

void draw_slot_number(int s, bool bright, int y) {
  // Dim digits sit 48 frames after the bright ones on the Number sheet.
  const int base = bright ? 0 : 48;
  const int n = s + 1;
  if (n < 10) {
    draw_sprite(kNumberSheet, 0, base + n, 19, y, 0, 0);
  } else {
    // Slot index 9 is shown as 10: a 1 at x 11 and a 0 at x 27.
    draw_sprite(kNumberSheet, 0, base + 1, 11, y, 0, 0);
    draw_sprite(kNumberSheet, 0, base + n % 10, 27, y, 0, 0);
  }
}

// The cleared badge above the difficulty, or the difficulty alone in the middle.
void draw_clear_and_difficulty(int s, int centre_y) {
  const int difficulty_frame = 95 + slot_difficulty(s);
  // Element 7 of stage_cleared decides whether the cleared badge shows.
  if (slot_record(s).stage_cleared[7] != 0) {
    draw_centred(kTitleCommonSheet, 0, 98, 176, centre_y - 11);
    draw_centred(kTitleCommonSheet, 0, difficulty_frame, 176, centre_y + 11);
  } else {
    draw_centred(kTitleCommonSheet, 0, difficulty_frame, 176, centre_y);
  }
}

void draw_slot_list() {
  for (int i = 0; i < kShownRows; ++i) {
    const int s = g_slot_list_top + i;
    if (s < 0 || s >= kSlots) continue;
    const int y = kFirstRowTop + kRowPitch * i;
    if (s == g_menu_cursor) {
      // The cursor row's highlight is drawn twice with additive blending, at x -8 and 30, before
      // the row itself.
      SetBlendMode(kBlendAdd, 255);
      draw_sprite(kDataSelectSheet, 0, 208, -8, y, 0, 0);
      draw_sprite(kDataSelectSheet, 0, 208, 30, y, 0, 0);
      SetBlendMode(kBlendNone, 0);
    }
    if (!slot_used(s)) {
      draw_sprite(kDataSelectSheet, 0, 208, 11, y, 0, 0);
    } else {
      draw_sprite(kDataSelectSheet, 0, 206 + slot_character(s), 11, y, 0, 0);
      draw_clear_and_difficulty(s, y + 30);
      draw_sprite(kTitleCommonSheet, 0, 209, 232, y + 14, 0, 0);
      draw_play_time(slot_record(s).play_time, y + 22);
      draw_sprite(kTitleCommonSheet, 0, 210, 232, y + 34, 0, 0);
      draw_treasure(slot_record(s).treasure, y + 42);
    }
    draw_slot_number(s, s == g_menu_cursor, y + 5);
  }
  // b steps through 0-4, one step every 6 frames, bobbing the arrows by up to 4 pixels. The upper
  // arrow shows when slots lie above, the lower one when slots lie below.
  const int b = (GameCount / 6) % 5;
  if (g_slot_list_top > 0) draw_centred(kTitleCommonSheet, 0, 101, 200, 24 - b, 0.75f, 128);
  if (g_slot_list_top < kLastTop) draw_centred(kTitleCommonSheet, 0, 101, 200, 225 + b, 0.75f);
}

int upgrade_icon(const SaveSlot& slot, int character, int k) {
  // Columns 0-5 show their icon only for a stage_cleared value of exactly 1, else frame 8. Column
  // 6 depends on the character and power_choice: character 1 with choice 1 gives 11.
  if (k <= 5) return slot.stage_cleared[k] == 1 ? 2 + k : 8;
  if (k == 6) return 10 * character + in_range_or(slot.power_choice, 0, 1, 0);
  if (k == 7) return 28 + character;
  return k == 8 ? 30 : 31;
}

void draw_level_pips(int level, int x) {
  switch (level) {
    case 1: draw_centred(kTitleCommonSheet, 0, 182, x, 179); break;
    case 2:
      for (int dx : {-5, 5}) draw_centred(kTitleCommonSheet, 0, 182, x + dx, 179);
      break;
    case 3:
      for (int dx : {-10, 0, 10}) draw_centred(kTitleCommonSheet, 0, 182, x + dx, 179);
      break;
    default: break;  // none, or a level no shop sells
  }
}

void draw_start_option_badges(const SaveSlot& slot, int k, int x) {
  const int* o = slot.start_options;
  const int left = x - 12;
  switch (k) {
    case 0:
    case 1:
      for (int j = 0; j < 3; ++j)
        if (o[3 * k + j] == 1) draw_sprite(kTitleCommonSheet, 0, 222 + 3 * k + j, left, 202, 0, 0);
      break;
    case 2:
      for (int j = 0; j < 2; ++j)
        if (o[6 + j] == 1) draw_sprite(kTitleCommonSheet, 0, 228 + j, left, 202, 0, 0);
      break;
    default:
      if (o[k + 5] == 1) draw_sprite(kTitleCommonSheet, 0, 227 + k, left, 202, 0, 0);
      break;
  }
}

void draw_detail_page() {
  const int s = g_menu_cursor;
  const SaveSlot& slot = slot_record(s);
  const int character = slot_character(s);
  draw_sprite(kDataSelectSheet, 0, 203 + character, 11, 32, 0, 0);
  draw_sprite(kDataSelectSheet, 0, 205, 11, 126, 0, 0);
  for (int k = 0; k < 10; ++k) {
    // Columns sit 37 apart from 33, with column 0 one pixel left and columns 5-9 one pixel right,
    // so column 5 is at 219.
    const int x = 37 * k + 33 + (k == 0 ? -1 : k <= 4 ? 0 : 1);
    draw_centred(kUi01Sheet, 0, upgrade_icon(slot, character, k), x, 151);
    draw_level_pips(slot.upgrade_levels[k], x);
    draw_start_option_badges(slot, k, x);
  }
  int counts[6] = {};
  // Counts the 13 pure_syega flags set to 1 into six rows through g_item_category_map; rows mapped
  // outside 0-5 are not counted.
  for (int f = 0; f < 13; ++f) {
    const int row = g_item_category_map[f];
    if (slot.pure_syega[f] == 1 && row >= 0 && row < 6) counts[row] += 1;
  }
  for (int j = 0; j < 6; ++j) {
    const int x = 130 + 44 * j + (j >= 3 ? 1 : 0);
    // An empty row shows frame 136 at the unshifted x. Otherwise the row's icon is drawn with
    // frame 170 and the count digit 160 + count beside it.
    if (counts[j] == 0) {
      draw_centred(kTitleCommonSheet, 0, 136, 130 + 44 * j, 106);
    } else {
      draw_centred(kTitleCommonSheet, 0, 130 + j, x, 106);
      draw_centred(kTitleCommonSheet, 0, 170, x + 14, 110);
      draw_centred(kTitleCommonSheet, 0, 160 + counts[j], x + 20, 110);
    }
  }
  draw_clear_and_difficulty(s, 62);
  draw_sprite(kTitleCommonSheet, 0, 209, 232, 46, 0, 0);
  draw_play_time(slot.play_time, 54);
  draw_sprite(kTitleCommonSheet, 0, 210, 232, 66, 0, 0);
  draw_treasure(slot.treasure, 74);
  draw_slot_number(s, true, 37);
}

void draw_overwrite_question() {
  draw_screen_veil(g_color_red, 64);
  // The arrows sit under yes at x 140 or no at 260, following g_menu_values[0].
  const int answer_x = 140 + 120 * g_menu_values[0];
  if (g_menu_substate == kSubstateFirstQuestion) {
    draw_window_frame(2, 40, 72, 360, 168, 1);
    draw_text_centred(kTextSheet, 0, 50, 200, 86);
    draw_text_centred(kTextSheet, 0, 51, 200, 102);
    draw_text_centred(kTextSheet, 0, 22, 140, 138);
    draw_text_centred(kTextSheet, 0, 23, 260, 138);
    draw_side_arrows(64, 145, answer_x);
  } else {
    draw_window_frame(2, 40, 80, 360, 160, 1);
    draw_text_centred(kTextSheet, 0, 52, 200, 94);
    draw_text_centred(kTextSheet, 0, 22, 140, 130);
    draw_text_centred(kTextSheet, 0, 23, 260, 130);
    draw_side_arrows(64, 137, answer_x);
  }
}

void draw_data_select() {
  draw_sprite(kTitleBaseSheet, 0, 1, 0, 0, 0, 0);
  draw_stretched_smooth(kTitleBaseSheet, 0, 1, -13, 0, 532, 256);
  if (g_start_curtain == 0) draw_slot_list();
  else draw_detail_page();
  if (g_menu_substate == kSubstateFirstQuestion || g_menu_substate == kSubstateSecondQuestion)
    draw_overwrite_question();
}

// ---- scene 5: input ------------------------------------------------------------------------------

void move_slot_cursor() {
  const int cursor = g_menu_cursor;
  int s;
  // A press on the last slot wraps to slot 0, while a held Down stops there. The top follows so
  // the cursor is at most two rows below it, and moving to slot 0 or 1 puts the top back at 0.
  if (menu_pressed(kButtonDown) || (menu_held_repeat(kButtonDown) && cursor < kSlots - 1)) {
    s = (cursor + 1) % kSlots;
    if (s > g_slot_list_top + 2) g_slot_list_top = s - 2;
    if (s <= 1) g_slot_list_top = 0;
    else if (g_slot_list_top > kLastTop) g_slot_list_top = kLastTop;
  } else if (menu_pressed(kButtonUp) || (menu_held_repeat(kButtonUp) && cursor > 0)) {
    // Up from slot 0 wraps to the last slot, and the top jumps to kLastTop so the last three slots
    // show.
    s = (cursor + kSlots - 1) % kSlots;
    if (s < g_slot_list_top) g_slot_list_top = s;
    if (s >= kLastTop + 1) g_slot_list_top = kLastTop;
    if (g_slot_list_top < 0) g_slot_list_top = 0;
  } else {
    return;
  }
  g_menu_cursor = s;
  // The highlighted slot is also the one in play, so other scenes see the cursor's slot.
  g_current_save_slot = s;
  g_cursor_idle_frames = 0;
  play_menu_sound(kSoundMenuCursor);
}

void open_difficulty_select_for(int slot) {
  // The slot is cleared before the difficulty select opens with its cursor on row 1.
  clear_save_slot(slot);
  g_menu_cursor = 1;
  g_cursor_idle_frames = 0;
  play_menu_sound(kSoundMenuConfirm);
  g_front_end_scene = kSceneDifficultySelect;
}

void confirm_slot() {
  const int s = g_menu_cursor;
  if (g_slot_select_mode == kModeNewGame) {
    // New game: an empty slot goes straight to the difficulty select, while a used one asks twice
    // before being overwritten.
    if (!slot_used(s)) {
      forget_overwritten_slot();
      open_difficulty_select_for(s);
    } else {
      g_menu_substate = kSubstateFirstQuestion;
      open_yes_no(1);
      play_menu_sound(kSoundMenuConfirm);
    }
    return;
  }
  // Continue starts only from a slot whose in_use is exactly 1; anything else gets the refused
  // sound.
  if (slot_record(s).in_use == 1) {
    // Substate 10 makes run_data_select draw the start curtain and try to finish the transition
    // each frame, with the list input off.
    g_menu_substate = kSubstateStarting;
    play_menu_sound(kSoundMenuStored);
    stop_all_music();
  } else {
    play_menu_sound(kSoundMenuRefused);
  }
}

void run_slot_list_input() {
  move_slot_cursor();
  if (menu_pressed(kButtonA)) {
    confirm_slot();
  } else if (menu_pressed(kButtonB)) {
    g_front_end_scene = kSceneNewOrContinue;
    // Scene 4's cursor goes back to the row that led here.
    g_menu_cursor = g_slot_select_mode == kModeContinue ? 1 : 0;
    g_slot_list_top = 0;
    g_menu_substate = kSubstateList;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuBack);
  } else if (menu_pressed(kButtonX)) {
    if (slot_used(g_menu_cursor)) {
      g_start_curtain = 1;
      play_menu_sound(kSoundMenuSidePage);
    } else {
      play_menu_sound(kSoundMenuRefused);
    }
  }
}

void run_overwrite_question_input() {
  const bool first = g_menu_substate == kSubstateFirstQuestion;
  const int before = g_menu_values[0];
  const YesNoAnswer answer = run_yes_no();
  // A changed answer restarts the idle count, as a cursor move does.
  if (g_menu_values[0] != before) g_cursor_idle_frames = 0;
  switch (answer) {
    case YesNoAnswer::kPending: break;
    // run_yes_no already played the back sound.
    case YesNoAnswer::kBack: g_menu_substate = kSubstateList; break;
    case YesNoAnswer::kNo:
      g_menu_substate = kSubstateList;
      play_menu_sound(first ? kSoundMenuConfirm : kSoundMenuBack);
      break;
    case YesNoAnswer::kYes:
      if (first) {
        g_menu_substate = kSubstateSecondQuestion;
        open_yes_no(1);
        play_menu_sound(kSoundMenuConfirm);
      } else {
        g_menu_substate = kSubstateList;
        // The copy must come before open_difficulty_select_for, which clears the slot.
        keep_overwritten_slot(g_menu_cursor);
        open_difficulty_select_for(g_menu_cursor);
      }
      break;
  }
}

int stage_cursor_for_progress() {
  const int n = count_progress_flags();
  // Fewer than 6 progress flags put the stage cursor on 0, exactly 6 on 3, and more on 4.
  return n < 6 ? 0 : n == 6 ? 3 : 4;
}

void finish_continue_transition() {
  // Called each frame of the starting state; it does nothing until start_transition_over reports
  // the transition done.
  if (!start_transition_over()) return;
  const int slot = checked_current_slot();
  g_front_end_scene = kSceneStageSelect;
  // Every data-select field is reset so the next visit starts on the list.
  g_curtain_timer = 0;
  g_cursor_idle_frames = 0;
  g_menu_values[0] = 0;
  g_menu_substate = kSubstateList;
  g_start_curtain = 0;
  g_slot_list_top = 0;
  g_common_data.last_slot = slot;
  // The slot is kept now, so its backup is dropped; it is stored as the last slot played.
  forget_overwritten_slot();
  if (g_autosave == 1) save_all();
  play_music(2, 0);
  g_menu_cursor = stage_cursor_for_progress();
}

}  // namespace

void keep_overwritten_slot(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  // The whole record is copied byte for byte into the single backup, replacing any copy held
  // before.
  std::memcpy(&g_overwritten_backup, &g_save_slots[slot], sizeof(SaveSlot));
  g_overwritten_slot = slot;
}

void restore_overwritten_slot(int slot) {
  // Only the slot the backup was taken from can get it back, and only once; afterwards nothing is
  // held.
  if (slot < 0 || slot != g_overwritten_slot) return;
  std::memcpy(&g_save_slots[slot], &g_overwritten_backup, sizeof(SaveSlot));
  g_overwritten_slot = -1;
}

void forget_overwritten_slot() { g_overwritten_slot = -1; }

void run_new_or_continue() {
  draw_new_or_continue();
  g_cursor_idle_frames += 1;
  // Any sub-state other than the list draws but takes no input.
  if (g_menu_substate != 0) return;
  // With two rows, Up and Down both just switch rows.
  if (menu_pressed(kButtonDown) || menu_pressed(kButtonUp)) {
    g_menu_cursor = (g_menu_cursor + 1) % 2;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonA)) {
    g_slot_select_mode = g_menu_cursor == 1 ? kModeContinue : kModeNewGame;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuConfirm);
    // Set to -1 so that, after run_front_end's increment, the data select sees frame 0 and places
    // its list.
    g_scene_frame = -1;
    g_front_end_scene = kSceneDataSelect;
    // Continue opens on the last slot played, new game on slot 0.
    const int slot = g_slot_select_mode == kModeContinue ? checked_last_slot() : 0;
    g_current_save_slot = slot;
    g_menu_cursor = slot;
  } else if (menu_pressed(kButtonB)) {
    g_front_end_scene = kSceneTitleMenu;
    g_menu_cursor = 0;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuBack);
  }
}

void run_data_select() {
  if (g_scene_frame == 0) {
    const int s = checked_current_slot();
    // The slot in play shows on the second row when it can: slot 5 gives top 4, slots 0-2 give top
    // 0, and the top never passes kLastTop.
    g_slot_list_top = s < kShownRows ? 0 : (s - 1 > kLastTop ? kLastTop : s - 1);
  }
  // Only slots exist to be highlighted: a stray cursor is brought back to the slot in play.
  if (g_menu_cursor < 0 || g_menu_cursor >= kSlots) g_menu_cursor = checked_current_slot();
  // Held within 0 to kLastTop every frame, whatever set it.
  g_slot_list_top = clamp_int(g_slot_list_top, 0, kLastTop);

  draw_data_select();
  // Read before input runs, so the frame on which A starts a continue does not also try to finish
  // it.
  const bool starting = g_menu_substate == kSubstateStarting;
  if (starting) draw_start_curtain();
  g_cursor_idle_frames += 1;

  if (g_start_curtain != 0) {
    // While the detail page is open, only B or X is read, and either closes the page.
    if (menu_pressed(kButtonB) || menu_pressed(kButtonX)) {
      g_start_curtain = 0;
      play_menu_sound(kSoundMenuBack);
    }
    return;
  }
  switch (g_menu_substate) {
    case kSubstateList: run_slot_list_input(); break;
    case kSubstateFirstQuestion:
    case kSubstateSecondQuestion: run_overwrite_question_input(); break;
    default: break;
  }
  if (starting) finish_continue_transition();
}
