// Records (scene 11): one character's best clear times and number of clears, then totals over
// all play: time, treasure, guards, Syega earned, defeats. With trophy 0 the page switches
// character on X.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <numeric>
#include <vector>

#include "frontend/collection.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "platform/platform.h"
#include "shell/shell.h"

int g_records_page;

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTextSheet = 40;
constexpr int kRecordsVariant = 5;
constexpr int kFirstLabel = 205;
constexpr int kCharacterTitle = 214;

// The extras menu row the cursor returns to on B.
constexpr int kExtrasRecordsRow = 1;

constexpr int kFramesPerSecond = 60;
constexpr int kFramesPerMinute = 3600;
constexpr int kFramesPerHour = 216000;
// Best times have one hour digit, so 10 hours or more shows as 9:59:59; the total has two and caps
// at 100 hours.
constexpr int kBestTimeCap = 10 * kFramesPerHour;    // one hour digit
constexpr int kTotalTimeCap = 100 * kFramesPerHour;  // two hour digits
constexpr int kTotalTimeRow = 4;
// Counts above six digits draw the overflow glyph.
constexpr int64_t kCountCap = 999999;

constexpr int kGlyphStep = 13;
constexpr int kNumbersX = 265;
constexpr int kOverflowX = 267;
constexpr int kTotalTimeY = 126;

bool trophy0_held() { return g_trophy_flags[0] == 1; }

// Without trophy 0 only character 0's page exists.
int shown_page() { return trophy0_held() && g_records_page == 1 ? 1 : 0; }

// Any character other than 0 reads the second table.
const int32_t* best_times(int character) {
  return character == 0 ? g_common_data.best_clear_time_c0 : g_common_data.best_clear_time_c1;
}

// Copies the listed digits from the front of the buffer; callers give at most six.
void fill(int buffer[6], std::initializer_list<int> digits) { std::copy(digits.begin(), digits.end(), buffer); }

// The index is the label row across both windows: 3 the clear count, 4 total time (drawn
// elsewhere), 5-8 the totals; other indexes read as 0.
int64_t count_value(int index) {
  const CommonData& c = g_common_data;
  switch (index) {
    case 3: return shown_page() == 0 ? c.clear_count_c0 : c.clear_count_c1;
    case 5: return c.total_treasure;
    case 6: return c.guard_count;
    case 7: return c.syega_earned;
    case 8: {
      // Summed wide: 128 counters can add up past what an int holds.
      const int64_t enemies = std::accumulate(std::begin(c.stage_object_defeats), std::end(c.stage_object_defeats), int64_t{0});
      return std::accumulate(std::begin(c.boss_defeats), std::end(c.boss_defeats), enemies);
    }
    default: return 0;
  }
}

void add(std::vector<RecordsGlyph>& glyphs, int strip, int x, int y) { glyphs.push_back({strip, x, y}); }

// H:MM:SS, or dashes in every place when there is no time.
void add_best_time(std::vector<RecordsGlyph>& glyphs, int row) {
  int b[6];
  split_time_digits(shown_page(), row, b);
  // Row 1 is drawn at y 53, 17 below row 0.
  const int y = 36 + 17 * row;
  const bool none = b[0] == kNoTime;
  int digit = 0;
  // Seven places from x 265, 13 apart, with colons at places 1 and 4 and the five digits between
  // them.
  for (int k = 0; k < 7; ++k) {
    const int x = kNumbersX + kGlyphStep * k;
    if (k == 1 || k == 4) add(glyphs, kRecordsColon, x, y);
    else add(glyphs, none ? kRecordsDash : kRecordsDigit + b[digit++], x, y);
  }
}

// HH:MM:SS; an empty total shows dashes in the digit places as the best times do.
void add_total_time(std::vector<RecordsGlyph>& glyphs) {
  int b[6];
  split_time_digits(0, kTotalTimeRow, b);
  const bool none = b[0] == kNoTime;
  int digit = 0;
  // Eight places with colons at 2 and 5, around six digits.
  for (int k = 0; k < 8; ++k) {
    const int x = kNumbersX + kGlyphStep * k;
    if (k == 2 || k == 5) add(glyphs, kRecordsColon, x, kTotalTimeY);
    else add(glyphs, none ? kRecordsDash : kRecordsDigit + b[digit++], x, kTotalTimeY);
  }
}

void add_count(std::vector<RecordsGlyph>& glyphs, int index, int y) {
  int b[6];
  split_count_digits(index, b);
  if (b[0] == -1) {
    add(glyphs, kRecordsOverflow, kOverflowX, y);
    return;
  }
  // Digits are left-aligned from x 265 and stop at the first -1 marker.
  for (int k = 0; k < 6 && b[k] != -1; ++k) add(glyphs, kRecordsDigit + b[k], kNumbersX + kGlyphStep * k, y);
}

// Box in virtual pixels.
void draw_box(int x1, int y1, int x2, int y2, uint32_t colour) {
  draw_screen_box(3 * (x1 + 13), 3 * y1, 3 * (x2 + 13), 3 * y2, colour);
}

void draw_records() {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  if (trophy0_held()) {
    // A black box 2 pixels inside a white one makes a white frame round the character title.
    draw_box(10, 0, 106, 25, g_color_white);
    draw_box(12, 2, 104, 23, g_color_black);
    SetDrawFilter(kFilterBilinear);
    // The title frame is kCharacterTitle for character 0 and the next one for character 1.
    draw_centred(kTextSheet, kRecordsVariant, kCharacterTitle + shown_page(), 60, 13, 0.8f);
    SetDrawFilter(kFilterNearest);
  }
  draw_window_frame(2, 10, 25, 390, 115, 1);
  draw_window_frame(2, 10, 115, 390, 220, 1);
  for (int k = 0; k < 4; ++k) draw_sprite(kTextSheet, kRecordsVariant, kFirstLabel + k, 30, 36 + 17 * k, 0, 0);
  for (int k = 0; k < 5; ++k) draw_sprite(kTextSheet, kRecordsVariant, kFirstLabel + 4 + k, 30, 126 + 17 * k, 0, 0);
  // The glyph list is rebuilt from the records every frame.
  for (const RecordsGlyph& g : records_page_glyphs()) draw_sprite(kTextSheet, kRecordsVariant, g.strip, g.x, g.y, 0, 0);
  draw_guide_bar(trophy0_held() ? 18 : 9);
}

}  // namespace

void split_time_digits(int character, int row, int buffer[6]) {
  std::fill_n(buffer, 6, 0);
  if (row == kTotalTimeRow) {
    const int t = g_common_data.total_play_time;
    // A negative total (a damaged save) shows as no time.
    if (t <= 0) {
      buffer[0] = kNoTime;
    } else if (t >= kTotalTimeCap) {
      fill(buffer, {9, 9, 5, 9, 5, 9});
    } else {
      // For t = 223260 frames: h = 1, 7260 left gives m = 2, 60 left gives s = 1, shown 01:02:01.
      const int h = t / kFramesPerHour;
      const int m = (t % kFramesPerHour) / kFramesPerMinute;
      const int s = (t % kFramesPerMinute) / kFramesPerSecond;
      fill(buffer, {h / 10, h % 10, m / 10, m % 10, s / 10, s % 10});
    }
    return;
  }
  // Only characters 0-1 and rows 0-2 have best times; anything else shows as none.
  if (character < 0 || character > 1 || row < 0 || row > 2) {
    buffer[0] = kNoTime;
    return;
  }
  const int t = best_times(character)[row];
  if (t <= 0) {
    buffer[0] = kNoTime;
  } else if (t >= kBestTimeCap) {
    fill(buffer, {9, 5, 9, 5, 9});
  } else {
    const int h = t / kFramesPerHour;
    const int m = (t % kFramesPerHour) / kFramesPerMinute;
    const int s = (t % kFramesPerMinute) / kFramesPerSecond;
    // For t = 7440: h = 0, m = 2, s = 4, shown 0:02:04.
    fill(buffer, {h, m / 10, m % 10, s / 10, s % 10});
  }
}

void split_count_digits(int index, int buffer[6]) {
  // A negative count (a damaged save) shows as 0.
  const int64_t v = std::max<int64_t>(count_value(index), 0);
  // Overflow marks the first entry only; the drawing stops there.
  if (v > kCountCap) {
    buffer[0] = -1;
    return;
  }
  int digits = 1;
  // Counts the digits: 0 has 1, 4071 has 4, 999999 has 6; places after the last digit get -1.
  for (int64_t p = 10; p <= v; p *= 10) ++digits;
  std::fill(buffer + digits, buffer + 6, -1);
  int64_t rest = v;
  // Fills from the right, so 4071 gives 4, 0, 7, 1, -1, -1.
  for (int k = digits - 1; k >= 0; --k) {
    buffer[k] = static_cast<int>(rest % 10);
    rest /= 10;
  }
}

std::vector<RecordsGlyph> records_page_glyphs() {
  std::vector<RecordsGlyph> glyphs;
  for (int row = 0; row < 3; ++row) add_best_time(glyphs, row);
  add_total_time(glyphs);
  // Each count's y is its label row, 36 + 17k in the upper window and 126 + 17k in the lower.
  add_count(glyphs, 3, 87);
  add_count(glyphs, 5, 143);
  add_count(glyphs, 6, 160);
  add_count(glyphs, 7, 177);
  add_count(glyphs, 8, 194);
  return glyphs;
}

void run_records() {
  draw_records();
  if (menu_pressed(kButtonB)) {
    play_menu_sound(kSoundMenuBack);
    g_front_end_scene = kSceneExtrasMenu;
    g_menu_cursor = kExtrasRecordsRow;
    g_cursor_idle_frames = 0;
  }
  // Handled apart from B, so both can act in one frame; without trophy 0, X does nothing.
  if (menu_pressed(kButtonX) && trophy0_held()) {
    g_records_page = (shown_page() + 1) % 2;
    play_menu_sound(kSoundMenuCursor);
  }
}
