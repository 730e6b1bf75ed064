// Start options (scene 6): the bought options switched on for the run about to start.
#include <algorithm>
#include <iterator>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/new_run.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "frontend/start_options.h"
#include "platform/platform.h"
#include "shell/shell.h"

// First of the six rows on screen; every read goes through top(), which clamps it to 0..5. It
// scrolls with the cursor and is reset to 0 on B and when the run starts.
int g_start_option_top;
// Written by draw_tier_row only while that tier row is on screen, so an off-screen row keeps its
// last drawn value.
int g_start_option_tiers[3];
// Counted once a frame by run_start_options; draw_guide takes it modulo 380.
int g_guide_ticker;

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleTextSheet = 11;
constexpr int kExpTextSheet = 38;
constexpr int kTextSheet = 40;
constexpr int kUi01Sheet = 42;

// Rows 0..2 are tier rows, 3..9 are on/off rows and row 10 is the start row, which has a label but
// no value.
constexpr int kRows = 11;
constexpr int kStartRow = 10;
constexpr int kShownRows = 6;
// Six rows shown out of eleven, so the top row ranges over 0..5.
constexpr int kLastTop = kRows - kShownRows;

constexpr int kLabelFrames[kRows] = {159, 160, 161, 86, 87, 88, 89, 90, 91, 92, 0};
constexpr int kNotOwnedFrame = 97;
constexpr int kArrowFrame = 132;
constexpr int kArrowDownFrame = 133;
constexpr int kOnFrame = 157;
constexpr int kOffFrame = 158;

// Rows 0..2 have tiers: the first unlock-shop item and the first slot option of each, and how many.
struct TierRow {
  int first_item;
  int first_option;
  int tiers;
};
constexpr TierRow kTierRows[3] = {{4, 0, 3}, {7, 3, 3}, {10, 6, 2}};
constexpr int kTreasureTierRow = 1;
// Indexed by the treasure row's tier minus one.
constexpr int kStartingTreasure[3] = {500, 2000, 10000};
// Rows 3..9 are on/off: item 12 + (row - 3), slot option 8 + (row - 3).
constexpr int kFirstSwitchRow = 3;
constexpr int kFirstSwitchItem = 12;
constexpr int kFirstSwitchOption = 8;

SaveSlot& current_slot() { return g_save_slots[checked_current_slot()]; }
bool owned(int item) { return g_common_data.unlock_bought[item] == 1; }

int cursor() { return std::clamp(g_menu_cursor, 0, kRows - 1); }
int top() { return std::clamp(g_start_option_top, 0, kLastTop); }

// Tier t of a row is owned when item first_item + t - 1 is bought; for example, row 1 tier 2 needs
// item 8.
bool tier_owned(const TierRow& r, int tier) { return tier >= 1 && tier <= r.tiers && owned(r.first_item + tier - 1); }
bool any_tier_owned(const TierRow& r) {
  for (int t = 1; t <= r.tiers; ++t)
    if (tier_owned(r, t)) return true;
  return false;
}
// The lowest tier whose option is 1 wins, and the result is 0 when none is set.
int current_tier(const TierRow& r) {
  const SaveSlot& slot = current_slot();
  for (int t = 1; t <= r.tiers; ++t)
    if (slot.start_options[r.first_option + t - 1] == 1) return t;
  return 0;
}

// Steps the row's tier one way, skipping tiers not owned; off is always a stop.
void step_tier(const TierRow& r, int direction) {
  // With no tier owned the row neither changes nor sounds.
  if (!any_tier_owned(r)) return;
  play_menu_sound(kSoundMenuCursor);
  SaveSlot& slot = current_slot();
  int tier = current_tier(r);
  // All of the row's options are cleared before the search, so at most one is set afterwards, and
  // landing on off leaves all of them at 0.
  std::fill_n(slot.start_options + r.first_option, r.tiers, 0);
  const int count = r.tiers + 1;
  for (int step = 0; step < r.tiers; ++step) {
    // Positions 0..tiers form a ring of tiers + 1. For row 2 at tier 2, stepping right gives
    // (2+1+3)%3 = 0, which is off. Stepping left from off gives 2, and if tier 2 is not owned the
    // next step gives 1.
    tier = (tier + direction + count) % count;
    if (tier == 0) return;
    if (tier_owned(r, tier)) {
      slot.start_options[r.first_option + tier - 1] = 1;
      return;
    }
  }
}

// The text is moved 10 px further left for each step of the language number.
void draw_not_owned(int y) { draw_text_centred(kTextSheet, 0, kNotOwnedFrame, 300 - 10 * checked_language(), y); }

void draw_tier_row(int row, int y) {
  const TierRow& r = kTierRows[row];
  if (!any_tier_owned(r)) {
    draw_not_owned(y);
    return;
  }
  draw_centred(kTextSheet, 0, kArrowFrame, 246, y + 7, 1.0f, 192);
  draw_centred(kTextSheet, 0, kArrowFrame, 334, y + 8, 1.0f, 64);
  const int tier = current_tier(r);
  // Records the drawn tier in g_start_option_tiers.
  g_start_option_tiers[row] = tier;
  if (tier == 0) {
    draw_sprite(kTextSheet, 0, kOffFrame, 273, y, 0, 0);
  } else if (row == 0) {
    // Row 0 shows its tier as frames 162..164, drawn from the left at 275.
    draw_sprite(kTextSheet, 0, 161 + tier, 275, y, 0, 0);
  } else {
    // The treasure row centres frames 165..167 and row 2 centres frames 162..163 at 290.
    draw_text_centred(kTextSheet, 0, (row == kTreasureTierRow ? 164 : 161) + tier, 290, y);
  }
}

// Box in virtual pixels, drawn in screen pixels.
void draw_virtual_box(int x1, int y1, int x2, int y2, uint32_t colour) {
  // Virtual x is shifted by 13 and every coordinate is tripled; for example, x 226 becomes screen
  // x 717.
  draw_screen_box(3 * (x1 + 13), 3 * y1, 3 * (x2 + 13), 3 * y2, colour);
}

void draw_switch_row(int row, int y) {
  const int i = row - kFirstSwitchRow;
  if (!owned(kFirstSwitchItem + i)) {
    draw_not_owned(y);
    return;
  }
  const bool on = current_slot().start_options[kFirstSwitchOption + i] == 1;
  // The box frames whichever label is current: 226..275 around the on label at 234, or 297..345
  // around the off label at 304.
  const int x1 = on ? 226 : 297;
  const int x2 = on ? 275 : 345;
  draw_virtual_box(x1, y - 3, x2, y + 19, g_color_white);
  // The black inside sits 2 screen px within the white.
  draw_screen_box(3 * (x1 + 13) + 2, 3 * (y - 3) + 2, 3 * (x2 + 13) - 2, 3 * (y + 19) - 2, g_color_black);
  draw_sprite(kTextSheet, 0, kOnFrame, 234, y, 0, 0);
  draw_sprite(kTextSheet, 0, kOffFrame, 304, y, 0, 0);
}

void draw_guide() {
  draw_guide_bar_back();
  // The guide runs a 380-frame cycle. Picture 11 holds for 180 frames, then slides out left at 32
  // px a frame while 12 follows 320 px behind it. Picture 12 then holds for 180 frames, and the
  // pair slides back over the last 10. At p 180, picture 11 is at 16 and 12 at 336; at p 370,
  // picture 12 is at 16.
  const int p = g_guide_ticker % 380;
  if (p < 180) {
    draw_sprite(kExpTextSheet, 0, 11, 16, 226, 0, 0);
  } else if (p < 190) {
    draw_sprite(kExpTextSheet, 0, 11, 5776 - 32 * p, 226, 0, 0);
    draw_sprite(kExpTextSheet, 0, 12, 6096 - 32 * p, 226, 0, 0);
  } else if (p < 370) {
    draw_sprite(kExpTextSheet, 0, 12, 16, 226, 0, 0);
  } else {
    draw_sprite(kExpTextSheet, 0, 12, 11856 - 32 * p, 226, 0, 0);
    draw_sprite(kExpTextSheet, 0, 11, 12176 - 32 * p, 226, 0, 0);
  }
}

void draw_start_options(bool curtain) {
  draw_sprite(kTitleBaseSheet, 0, 0, 0, 0, 0, 0);
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  draw_menu_window(1, 0, -8, 400, 26);
  draw_sprite(kTitleTextSheet, 0, 51, 8, -1, 0, 0);
  draw_window_frame(2, 20, 32, 380, 208, 1);
  const int t = top();
  // Only rows 0..9 get a value drawn; row 10 shows just its label.
  for (int i = 0; i < kShownRows; ++i) {
    const int row = t + i;
    const int y = 52 + 24 * i;
    draw_sprite(kTextSheet, 0, kLabelFrames[row], 65, y, 0, 0);
    if (row < kFirstSwitchRow) {
      draw_tier_row(row, y);
    } else if (row < kStartRow) {
      draw_switch_row(row, y);
    }
  }
  draw_sprite(kUi01Sheet, 0, 14, 40, 52 + 24 * (cursor() - t), 0, 0);
  if (!curtain) {
    // b counts 0..4, changing every 8 frames, so the scroll arrows bob. Each arrow shows only when
    // more rows lie on that side, and neither shows under the curtain.
    const int b = (GameCount / 8) % 5;
    if (t > 0) draw_sprite(kTextSheet, 0, kArrowFrame, 359, 52 - b, 0, 0);
    if (t < kLastTop) draw_sprite(kTextSheet, 0, kArrowDownFrame, 359, 172 + b, 0, 0);
  }
  draw_guide();
  // The curtain is drawn last so it covers the whole screen.
  if (curtain) draw_start_curtain();
}

void start_run() {
  play_menu_sound(kSoundMenuStored);
  // From the next frame, run_start_options takes the transition branch and stops reading input.
  g_start_curtain = 1;
  stop_all_music();
}

void run_start_options_input() {
  int row = cursor();
  // A press wraps from the last row to the first, but a held repeat stops at row 10. Up behaves
  // the same way at row 0.
  if (menu_pressed(kButtonDown) || (menu_held_repeat(kButtonDown) && row < kStartRow)) {
    row = (row + 1) % kRows;
    // Scrolls so the cursor becomes the last row shown; for example, moving to row 6 with top 0
    // makes top 1.
    if (row > top() + kShownRows - 1) g_start_option_top = row - (kShownRows - 1);
    // Wrapping from row 10 to row 0 shows the first six rows again.
    if (row == 0) g_start_option_top = 0;
    g_menu_cursor = row;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonUp) || (menu_held_repeat(kButtonUp) && row > 0)) {
    row = (row + kRows - 1) % kRows;
    if (row < top()) g_start_option_top = row;
    // Wrapping from row 0 to row 10 shows the last six rows (top 5).
    if (row == kStartRow) g_start_option_top = kLastTop;
    g_menu_cursor = row;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonLeft) || menu_pressed(kButtonRight)) {
    // When both are pressed, left is taken.
    const bool left = menu_pressed(kButtonLeft);
    if (row < kFirstSwitchRow) {
      step_tier(kTierRows[row], left ? -1 : 1);
    } else if (row < kStartRow) {
      const int i = row - kFirstSwitchRow;
      int& option = current_slot().start_options[kFirstSwitchOption + i];
      if (!left) {
        // Turning off is allowed on any row, even one not owned.
        option = 0;
        play_menu_sound(kSoundMenuCursor);
      } else if (owned(kFirstSwitchItem + i) && option == 0) {
        option = 1;
        play_menu_sound(kSoundMenuCursor);
      }
    }
  } else if (menu_pressed(kButtonA)) {
    // A acts only on the start row; on every other row it does nothing.
    if (row == kStartRow) start_run();
  } else if (menu_pressed(kButtonB)) {
    // B returns to the character select once trophy 0 is earned, otherwise to the difficulty
    // select, with the cursor on the slot's saved choice. All start options are cleared on the way
    // out.
    if (g_trophy_flags[0] == 1) {
      g_front_end_scene = kSceneCharacterSelect;
      g_menu_cursor = checked_slot_character();
    } else {
      g_front_end_scene = kSceneDifficultySelect;
      g_menu_cursor = checked_slot_difficulty();
    }
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuBack);
    g_start_option_top = 0;
    g_guide_ticker = 0;
    clear_start_options();
  } else if (menu_pressed(kButtonStart)) {
    // Start begins the run from any row.
    start_run();
  }
}

void finish_start_transition() {
  // Waits until start_transition_over has counted past the transition's frames.
  if (!start_transition_over()) return;
  SaveSlot& slot = current_slot();
  for (int t = 0; t < 3; ++t)
    if (slot.start_options[kTierRows[kTreasureTierRow].first_option + t] == 1) slot.treasure = kStartingTreasure[t];
  open_map_for_new_run();
  g_start_option_top = 0;
  g_guide_ticker = 0;
}

}  // namespace

void clear_start_options() {
  SaveSlot& slot = current_slot();
  std::fill(std::begin(slot.start_options), std::end(slot.start_options), 0);
}

void run_start_options() {
  const bool curtain = g_start_curtain != 0;
  // Drawing comes before the counters and input, so a press shows on the next frame.
  draw_start_options(curtain);
  g_cursor_idle_frames += 1;
  g_guide_ticker += 1;
  if (curtain) {
    finish_start_transition();
  } else {
    run_start_options_input();
  }
}
