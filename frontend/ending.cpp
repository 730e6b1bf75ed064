// The ending's dispatcher and the two epilogues: the pages of the character's talk table over the
// ending pictures, a page per A, the staff roll after the last page or on ST.
#include "frontend/ending.h"

#include <algorithm>
#include <cstdint>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

int g_ending_state;
int g_staff_roll_from_menu;
int g_epilogue_frame;
int g_epilogue_page;
int g_epilogue_first_row;
int g_epilogue_reveal;
int g_epilogue_widest_row;
int g_epilogue_dim_start;
int g_epilogue_close_start;

namespace {

constexpr int kTextSheet = 68;
constexpr int kPictureSheet = 69;
constexpr int kPortraitSheet = 30;
constexpr int kEpilogueMusic = 15;
constexpr int kPageTurnSound = 7;
constexpr int kCurtainSound = 29;
constexpr int kAcceptAfter = 90;
constexpr int kClosingFrames = 120;
constexpr int kMaxPageRows = 64;

// Ending text centre lines (virtual px).
constexpr int kCentreX = 200;
constexpr int kCentreY = 204;

// Per language: the first row of character 0's closing block, and the first rows at which each
// character's pages have run out.
constexpr int kClosingBlockRow[3] = {29, 27, 25};
constexpr int kLastRowCharacter0[3] = {31, 30, 29};
constexpr int kLastRowCharacter1[3] = {37, 38, 31};

int language() { return g_language >= 0 && g_language <= 2 ? g_language : 0; }

// The row after the last page holds kind -1: that page and any after it are past the table's end.
// A table that could not be read has no such row.
bool page_past_end_mark(int page) {
  for (int p = 0; p <= page && p < kTalkPageRows; ++p)
    if (g_talk_pages[p].page_kind == -1) return true;
  return false;
}

// Pages past the end mark or past the 32 rows have nothing to show.
bool page_past_table(int page) { return page < 0 || page >= kTalkPageRows || page_past_end_mark(page); }

int page_kind(int page) { return page_past_table(page) ? -1 : g_talk_pages[page].page_kind; }
int page_end_row(int page) { return page >= 0 && page < kTalkPageRows ? g_talk_pages[page].end_line : 0; }
// Rows as strip numbers: a table with absurd line counts is held to the strips a sheet can have.
int page_first_row(int page) { return std::clamp(page > 0 ? page_end_row(page - 1) : 0, 0, kFrameCount); }
int page_row_count(int page) {
  if (page_past_table(page)) return 0;
  const int64_t rows = int64_t{page_end_row(page)} - page_first_row(page);
  return static_cast<int>(std::clamp<int64_t>(rows, 0, kMaxPageRows));
}

bool closing() { return g_epilogue_close_start > 0; }

void draw_with_alpha(int sheet, int variant, int frame, int x, int y, int alpha) {
  if (alpha <= 0) return;
  SetBlendMode(kBlendAlpha, std::min(alpha, 255));
  draw_sprite(sheet, variant, frame, x, y, 0, 0);
  SetBlendMode(kBlendNone, 0);
}

// A page turn on A. Turning onto the row the closing starts from, or onto the end mark of a table
// too short to reach it, begins the closing. A table that could not be read has neither: its empty
// pages turn until ST leaves.
void turn_page(int last_row) {
  play_menu_sound(kPageTurnSound);
  g_epilogue_first_row = page_end_row(g_epilogue_page);
  g_epilogue_page += 1;
  g_epilogue_reveal = 0;
  if (g_epilogue_first_row >= last_row || page_past_end_mark(g_epilogue_page))
    g_epilogue_close_start = g_epilogue_frame;
}

void leave_for_staff_roll() {
  g_ending_state = kEndingStaffRoll;
  g_epilogue_frame = 0;
  g_epilogue_page = 0;
  g_epilogue_reveal = 0;
  g_epilogue_first_row = 0;
  g_epilogue_widest_row = 0;
  g_epilogue_dim_start = kEpilogueDimNotBegun;
}

// ---- character 0 ----

void find_widest_row() {
  const int first = page_first_row(g_epilogue_page);
  const int rows = page_row_count(g_epilogue_page);
  if (rows == 0) return;
  int widest = first;
  for (int r = first + 1; r < first + rows; ++r)
    if (frame_record_width(kTextSheet, 0, r) > frame_record_width(kTextSheet, 0, widest)) widest = r;
  g_epilogue_widest_row = widest;
}

void draw_epilogue_character0() {
  const int f = g_epilogue_frame;
  const bool lower_half = g_epilogue_page >= 6 && g_epilogue_page <= 12;
  draw_sprite(kPictureSheet, 0, 0, 0, lower_half ? -240 : 0, 0, 0);
  if (g_epilogue_dim_start < f) draw_ending_veils(std::min(15, (f - g_epilogue_dim_start) / 4), 64);
  draw_ending_veils(18 - f / 4, 64);

  find_widest_row();
  const int x0 = kCentreX - (frame_record_width(kTextSheet, 0, g_epilogue_widest_row) / 3) / 2;
  if (!closing()) {
    const int first = page_first_row(g_epilogue_page);
    const int n = page_row_count(g_epilogue_page);
    const int alpha = std::min(12 * g_epilogue_reveal, 256);
    for (int i = 0; i < n; ++i) draw_with_alpha(kTextSheet, 0, first + i, x0, kCentreY + 16 * i - 8 * n, alpha);
  } else {
    const int R = kClosingBlockRow[language()];
    const int F = std::clamp(g_epilogue_first_row, 0, kFrameCount);
    const int alpha = 255 - 4 * (f - g_epilogue_close_start);
    for (int k = 0; k < 4; ++k)
      draw_with_alpha(kTextSheet, 0, R + k, x0, kCentreY + 8 * (2 * k + R - F), alpha);
  }
}

// ---- character 1 ----

void draw_pictures_character1() {
  const int page = g_epilogue_page;
  if (page < 0 || page > 17) return;
  const int reveal = g_epilogue_reveal;
  const float e = 1.0f - 0.1f * static_cast<float>(reveal);
  if (page <= 8) {
    draw_sprite(kPictureSheet, 1, 1, 230, 0, 0, 0);
  } else if (page == 9) {
    if (reveal < 10) draw_sprite_part(kPictureSheet, 1, 1, 230, 0, 0.0f, 0.0f, 1.0f, e);
  } else if (page == 10 && reveal < 10) {
    draw_sprite_part(kPictureSheet, 1, 2, 116, 24 * (10 - reveal), 0.0f, e, 1.0f, 1.0f);
  } else {
    draw_sprite(kPictureSheet, 1, 2, 116, 0, 0, 0);
  }
  draw_picture_at_screen(kPictureSheet, 1, 0, 0, 0, 1, false);
}

// The page's lines writing themselves in, ten frames a line.
void draw_lines_character1(int text_x) {
  const int first = page_first_row(g_epilogue_page);
  const int n = page_row_count(g_epilogue_page);
  for (int i = 0; i < n; ++i) {
    const int y = 178 + 15 * i;
    if (g_epilogue_reveal >= 10 * (i + 1)) {
      draw_sprite(kTextSheet, 1, first + i, text_x, y, 0, 0);
    } else {
      const float part = static_cast<float>(g_epilogue_reveal - 10 * i) / 10.0f;
      if (part > 0.0f) draw_sprite_part(kTextSheet, 1, first + i, text_x, y, 0.0f, 0.0f, part, 1.0f);
      break;
    }
  }
}

void draw_closing_rows_character1() {
  switch (language()) {
    case 0: draw_sprite(kTextSheet, 1, 36, 72, 178, 0, 0); break;
    case 1:
      for (int k = 0; k < 3; ++k) draw_sprite(kTextSheet, 1, 35 + k, 72, 178 + 15 * k, 0, 0);
      break;
    default: draw_sprite(kTextSheet, 1, 30, 72, 178, 0, 0); break;
  }
}

// The portrait goes in its window after the window is drawn: the window's plain background would
// otherwise cover it wherever that background is opaque.
void draw_talk_character1() {
  const int kind = page_kind(g_epilogue_page);
  int text_x = 41;
  if (kind == 0) {
    draw_window_frame(3, 33, 170, 93, 230, 1);
    draw_window_frame(3, 95, 170, 367, 230, 1);
    draw_sprite(kPortraitSheet, 0, 8, 39, 176, 0, 0);
    text_x = 103;
  } else if (kind == 10) {
    draw_framed_box(64, 170, 336, 230, -1);
    text_x = 72;
  } else {
    draw_window_frame(3, 309, 170, 369, 230, 1);
    draw_window_frame(3, 33, 170, 305, 230, 1);
    draw_sprite(kPortraitSheet, 0, kind == 2 ? 7 : 0, 315, 176, 0, 0);
  }
  if (kind == 10 && closing()) {
    draw_closing_rows_character1();
  } else {
    draw_lines_character1(text_x);
  }
}

void draw_epilogue_character1() {
  draw_pictures_character1();
  if (g_epilogue_page == 17) draw_ending_veils(g_epilogue_reveal / 2, 64);
  if (g_epilogue_frame >= kAcceptAfter) draw_talk_character1();
}

}  // namespace

int ending_character() { return checked_slot_character(); }

// Black over black adds up: `count` boxes of one alpha darken as one box whose alpha lets through
// the product of what each lets through, so one box is drawn instead of the stack.
int stacked_black_alpha(int count, int alpha) {
  if (count <= 0 || alpha <= 0) return 0;
  const double through = 1.0 - std::min(alpha, 255) / 255.0;
  double left = 1.0;
  for (int i = 0; i < count && left > 0.0; ++i) left *= through;
  return std::clamp(static_cast<int>(255.0 * (1.0 - left) + 0.5), 0, 255);
}

void draw_ending_veils(int count, int alpha) {
  draw_black_veil(0, 0, kScreenWidth, kScreenHeight, stacked_black_alpha(count, alpha));
}

void draw_black_veil(int x1, int y1, int x2, int y2, int alpha) {
  if (alpha <= 0) return;
  if (alpha < 255) SetBlendMode(kBlendAlpha, alpha);
  DrawColourBox(x1, y1, x2, y2, g_color_black, 1);
  if (alpha < 255) SetBlendMode(kBlendNone, 0);
}

// The counters and keys of an epilogue frame: only a closing ends it by time (pages wait for the
// player); A turns the page (then `turned` runs), ST skips to the staff roll.
template <typename Turned>
void step_epilogue(const int (&last_row)[3], Turned turned) {
  update_objects();
  if (g_epilogue_frame > kAcceptAfter) g_epilogue_reveal += 1;
  g_epilogue_frame += 1;

  if (closing()) {
    if (g_epilogue_frame - g_epilogue_close_start > kClosingFrames) leave_for_staff_roll();
    return;
  }
  if (g_epilogue_frame <= kAcceptAfter) return;
  if (menu_pressed(kButtonA)) {
    turn_page(last_row[language()]);
    turned();
  }
  if (menu_pressed(kButtonStart) && !closing()) {
    play_menu_sound(kPageTurnSound);
    leave_for_staff_roll();
  }
}

void run_epilogue_character0() {
  if (g_epilogue_frame == 0) {
    clear_all_objects();
    LoadTalkTextCSV(9);
    g_epilogue_dim_start = kEpilogueDimNotBegun;
    g_epilogue_close_start = 0;
    play_music(kEpilogueMusic, 0);
  }
  draw_epilogue_character0();
  draw_objects_in_layer(0);
  step_epilogue(kLastRowCharacter0, [] {
    if (g_epilogue_page == 14) g_epilogue_dim_start = g_epilogue_frame;
  });
}

void run_epilogue_character1() {
  if (g_epilogue_frame == 0) {
    clear_all_objects();
    LoadTalkTextCSV(19);
    g_epilogue_close_start = 0;
    play_music(kEpilogueMusic, 0);
    g_epilogue_first_row = 0;
  }
  draw_epilogue_character1();
  draw_objects_in_layer(0);
  draw_ending_veils(1, 3 * (85 - g_epilogue_frame));
  if (closing()) draw_ending_veils(1, 4 * (g_epilogue_frame - g_epilogue_close_start));
  step_epilogue(kLastRowCharacter1, [] {
    if (g_epilogue_page == 9) play_sound_effect(kCurtainSound, -1.0f);
  });
}

void run_ending_mode() {
  wx = 0;
  wy = 0;
  if (g_staff_roll_from_menu != 0) g_ending_state = kEndingStaffRoll;
  switch (g_ending_state) {
    case kEndingEpilogue:
      if (ending_character() == 0) {
        run_epilogue_character0();
      } else {
        run_epilogue_character1();
      }
      break;
    case kEndingStaffRoll: run_staff_roll(); break;
    case kEndingStatistics: show_clear_statistics(); break;
    case kEndingReward: show_clear_reward(); break;
    default: break;
  }
}
