// The staff roll: credit strips scrolling up the screen. In the ending it marks the slot cleared and
// leads to the statistics; opened from the extras menu it scrolls by hand and B goes back.
#include <algorithm>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

// Scroll in screen pixels, a third of a virtual unit. A value of 0 means the roll has not started,
// which run_staff_roll uses to start music (and, in the ending, to mark the slot). It never goes
// past kStaffRollEnd.
int g_staff_roll_scroll;
// 1 only in the ending that first set stage_cleared[7] for the slot.
int g_first_clear;
int g_staff_roll_help_frame;
// 0 while the first track plays, 1 while the second; L and R only switch toward the other track.
int g_staff_roll_music;

// Headings at x 30, entries at 54 (158 for the first section's second column), the closing block
// at 72. The spare row after the last one ends the list.
const StaffRollRow g_staff_roll_rows[kStaffRollRows] = {
    {30, 240, 12},  {54, 264, 16},  {158, 264, 43}, {54, 284, 17},  {158, 284, 43}, {54, 304, 18},
    {158, 304, 42}, {54, 324, 19},  {158, 324, 46}, {54, 344, 20},  {158, 344, 42}, {54, 364, 21},
    {158, 364, 45}, {54, 384, 22},  {158, 384, 44}, {54, 404, 23},  {158, 404, 42}, {54, 424, 24},
    {158, 424, 47}, {30, 480, 0},   {30, 496, 13},  {54, 520, 39},  {54, 540, 40},  {30, 600, 1},
    {54, 624, 35},  {54, 644, 32},  {30, 700, 14},  {54, 724, 26},  {54, 744, 27},  {54, 764, 28},
    {54, 784, 29},  {30, 840, 2},   {54, 864, 38},  {30, 920, 3},   {54, 944, 34},  {30, 1000, 4},
    {54, 1024, 30}, {30, 1080, 5},  {54, 1104, 37}, {30, 1160, 6},  {54, 1184, 36}, {30, 1240, 50},
    {54, 1264, 51}, {54, 1284, 52}, {54, 1304, 53}, {54, 1324, 54}, {54, 1344, 55}, {30, 1400, 7},
    {54, 1424, 33}, {30, 1500, 15}, {54, 1524, 48}, {54, 1544, 49}, {54, 1564, 56}, {30, 1650, 8},
    {54, 1674, 30}, {30, 1760, 9},  {54, 1784, 31}, {30, 1870, 10}, {54, 1894, 41}, {30, 2016, 11},
    {72, 2040, 59}, {72, 2056, 60}, {72, 2072, 61}, {72, 2088, 62}, {72, 2104, 63}, {0, 0, 0},
};

namespace {

constexpr int kRollSheet = 40;
constexpr int kRollVariant = 6;
constexpr int kHelpSheet = 38;
constexpr int kHelpY = 226;
constexpr int kHelpScroll = 19;
constexpr int kHelpMusic = 20;
// 180 frames of one picture, 10 frames of slide, 180 of the other and 10 sliding back.
constexpr int kHelpCycle = 380;
constexpr int kFirstTrack = 16;
constexpr int kSecondTrack = 22;
constexpr int kFrontEndMusic = 1;
constexpr int kHandScrollDown = 4;
constexpr int kHandScrollUp = 5;
constexpr int kMusicTrophy = 1;

// The strip of the current language only: a roll without its pictures shows nothing.
void draw_roll() {
  // Rows are listed in rising y, so after skipping rows above -32 the loop can stop at the first
  // row below 240 or at the zero-y spare row.
  const int v = g_staff_roll_scroll / 3;
  for (const StaffRollRow& row : g_staff_roll_rows) {
    if (row.y == 0) break;
    if (row.y - v < -32) continue;
    const int handle = get_sprite_handle(g_language, kRollVariant, kRollSheet, row.strip);
    // For example, a heading at y 240 reaches the screen top when the scroll is 720.
    if (handle > 0) DrawImage((row.x + 13) * 3, 3 * row.y - g_staff_roll_scroll, handle, 1);
    if (row.y - v > 240) break;
  }
}

// The viewer's help line; with the second track open it slides between the scroll help and the
// music help.
void draw_help_line() {
  draw_guide_bar_back();
  if (g_trophy_flags[kMusicTrophy] == 0) {
    draw_sprite(kHelpSheet, 0, kHelpScroll, 16, kHelpY, 0, 0);
  } else {
    // The double modulo keeps m in 0 to 379. During a slide both pictures move 32 per frame, the
    // incoming one starting 320 to the right, so after 10 frames it sits at 16.
    const int m = ((g_staff_roll_help_frame % kHelpCycle) + kHelpCycle) % kHelpCycle;
    if (m < 180) {
      draw_sprite(kHelpSheet, 0, kHelpScroll, 16, kHelpY, 0, 0);
    } else if (m < 190) {
      const int j = m - 180;
      draw_sprite(kHelpSheet, 0, kHelpScroll, 16 - 32 * j, kHelpY, 0, 0);
      draw_sprite(kHelpSheet, 0, kHelpMusic, 336 - 32 * j, kHelpY, 0, 0);
    } else if (m < 370) {
      draw_sprite(kHelpSheet, 0, kHelpMusic, 16, kHelpY, 0, 0);
    } else {
      const int j = m - 370;
      draw_sprite(kHelpSheet, 0, kHelpMusic, 16 - 32 * j, kHelpY, 0, 0);
      draw_sprite(kHelpSheet, 0, kHelpScroll, 336 - 32 * j, kHelpY, 0, 0);
    }
  }
  g_staff_roll_help_frame += 1;
}

void start_in_ending() {
  SaveSlot& slot = g_save_slots[checked_current_slot()];
  // Reading the flag before setting it makes the first clear count only once per slot; the save
  // happens only with autosave on.
  g_first_clear = slot.stage_cleared[7] == 0 ? 1 : 0;
  if (g_first_clear == 1) {
    slot.stage_cleared[7] = 1;
    if (g_autosave == 1) save_all();
  }
  play_music(ending_character() == 0 ? kFirstTrack : kSecondTrack, 0);
}

void leave_viewer() {
  play_menu_sound(kSoundMenuConfirm);
  g_staff_roll_from_menu = 0;
  g_main_mode = 0;
  // The scroll goes back to 0 so the next opening starts from the top with its music.
  g_staff_roll_scroll = 0;
  g_ending_state = kEndingEpilogue;
  g_staff_roll_help_frame = 0;
  g_staff_roll_music = 0;
  play_music(kFrontEndMusic, 0);
}

void run_viewer_input() {
  const bool music_open = g_trophy_flags[kMusicTrophy] != 0;
  if (menu_pressed(kButtonB)) {
    leave_viewer();
  } else if (g_buttons[kButtonDown] > 0) {
    // The automatic step of 1 runs before this, so holding Down moves 5 per frame and holding Up
    // moves back 4.
    g_staff_roll_scroll = std::min(g_staff_roll_scroll + kHandScrollDown, kStaffRollEnd);
  } else if (g_buttons[kButtonUp] > 0) {
    // Up stops at 1, not 0, so hand scrolling never re-triggers the start-of-roll music.
    g_staff_roll_scroll = std::max(g_staff_roll_scroll - kHandScrollUp, 1);
  } else if (menu_pressed(kButtonL) && music_open && g_staff_roll_music == 1) {
    play_music(kFirstTrack, 0);
    g_staff_roll_music = 0;
  } else if (menu_pressed(kButtonR) && music_open && g_staff_roll_music == 0) {
    play_music(kSecondTrack, 0);
    g_staff_roll_music = 1;
  }
}

void run_ending_input() {
  const bool at_end = g_staff_roll_scroll >= kStaffRollEnd;
  // Start skips at any time; A or B only work once the roll has reached its end.
  if ((at_end && (menu_pressed(kButtonA) || menu_pressed(kButtonB))) || menu_pressed(kButtonStart)) {
    play_menu_sound(kSoundMenuStored);
    g_staff_roll_scroll = 0;
    g_ending_state = kEndingStatistics;
  }
}

}  // namespace

void run_staff_roll() {
  const bool viewer = g_staff_roll_from_menu != 0;
  draw_roll();
  // Objects draw over the roll, and the viewer's help line goes on top of both.
  draw_objects_in_layer(0);
  if (viewer) draw_help_line();
  update_objects();
  if (g_staff_roll_scroll == 0) {
    if (viewer) {
      play_music(kFirstTrack, 0);
    } else {
      start_in_ending();
    }
  }
  // In both modes the roll advances one screen pixel per frame until it reaches its end.
  if (g_staff_roll_scroll < kStaffRollEnd) g_staff_roll_scroll += 1;
  if (viewer) {
    run_viewer_input();
  } else {
    run_ending_input();
  }
}
