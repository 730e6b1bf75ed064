// The ending (main mode 4): the epilogue, then the staff roll, the clear's statistics and its
// reward, and back to the title screen. The extras menu also opens the staff roll here on its own.
#pragma once

// Sub-states of the ending (g_ending_state).
enum EndingState {
  kEndingEpilogue = 0,
  kEndingStaffRoll = 1,
  kEndingStatistics = 2,
  kEndingReward = 3,
};

extern int g_ending_state;
extern int g_staff_roll_from_menu;  // 1 while the extras menu's staff-roll viewer is open

// Epilogue.
constexpr int kEpilogueDimNotBegun = 100000000;
extern int g_epilogue_frame;        // 0 on the first frame, which sets up
extern int g_epilogue_page;
extern int g_epilogue_first_row;    // first talk row of the current page
extern int g_epilogue_reveal;       // frames the current page has been showing
extern int g_epilogue_widest_row;   // character 0: the widest strip of the page, which centres it
extern int g_epilogue_dim_start;    // character 0: frame the background began to dim
extern int g_epilogue_close_start;  // frame the closing began; 0 while not closing

// Staff roll.
constexpr int kStaffRollEnd = 5880;
extern int g_staff_roll_scroll;     // screen px, 0 .. kStaffRollEnd; 0 means the first frame
extern int g_first_clear;           // 1 when this ending is the slot's first clear
extern int g_staff_roll_help_frame;
extern int g_staff_roll_music;      // viewer's track choice: 0 the first ending track, 1 the second

struct StaffRollRow {
  int x;  // virtual px
  int y;  // virtual px on the roll; 0 ends the list
  int strip;
};
constexpr int kStaffRollRows = 66;
extern const StaffRollRow g_staff_roll_rows[kStaffRollRows];

// Clear statistics and reward.
extern int g_statistics_frame;
extern int g_statistics_leave;      // 0 waiting; from the accepting press on counts to the end
extern int g_reward_step;           // 0 clear message, 1 trophy message, 2 reward message
extern int g_reward_frame;
extern int g_reward_amount;
extern int g_reward_close;          // 0 until the reward is paid, then counts to the end

void run_epilogue_character0();
void run_epilogue_character1();
void run_staff_roll();
void show_clear_statistics();
void show_clear_reward();
// Best time, clear count and the clear trophies of the slot in play.
void record_clear_results();

// The slot's character as the ending shows it: a stored value outside 0..1 reads as 0, as in play.
int ending_character();
// Black boxes over the whole screen, `count` of them, each blended at `alpha`.
void draw_ending_veils(int count, int alpha);
// The alpha of one black box that darkens as much as `count` stacked boxes of `alpha` (0 none).
int stacked_black_alpha(int count, int alpha);
// One black box in screen px at `alpha` (255 opaque).
void draw_black_veil(int x1, int y1, int x2, int y2, int alpha);
// Decimal digits of `value`, highest first, into out (at least 10 places); returns their count.
// A negative value shows as a single 0.
int split_decimal_digits(int value, int out[10]);
