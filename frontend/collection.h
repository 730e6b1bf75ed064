// The collection screens of the extras: music room (scene 12), trophy list (scene 8) and records
// (scene 11).
#pragma once

#include <vector>

// ---- music room ----
extern int g_music_room_count;  // rows in the list, one track each
extern int g_music_room_top;    // first visible row
extern int g_music_room_track;  // track last started here, 0 when none

// Rows of the music room for the trophies held: 10 tracks, 22 with trophy 0, one more with trophy 1.
int music_room_rows();

// ---- trophy list ----
constexpr int kTrophyCount = 23;
extern int g_trophy_list[kTrophyCount];  // trophy numbers in list order
extern int g_trophy_list_count;
extern int g_trophy_list_top;

// Fills g_trophy_list: every trophy once trophy 0 is held, else all but 1, 3, 21 and 22.
void build_trophy_list();
// The trophy on a row of the list; rows outside the list give the nearest row's trophy.
int trophy_at_row(int row);

// ---- records ----
extern int g_records_page;  // character shown, 0 or 1

// Digit buffers of six entries. Times: hour, minute and second digits (one hour digit for best
// times, two for the total), or 100 in entry 0 when there is no time. Counts: the digits from the
// most significant, then -1; -1 in entry 0 for a number too large to show.
constexpr int kNoTime = 100;
// row 0..2: best clear time of `character` on that difficulty; row 4: the total play time.
void split_time_digits(int character, int row, int buffer[6]);
// index 3: clears of g_records_page's character; 5 treasure, 6 guards, 7 Syega earned, 8 defeats.
void split_count_digits(int index, int buffer[6]);

// One glyph of the numbers of the records page: a strip of the text sheet at a virtual position.
struct RecordsGlyph {
  int strip;
  int x;
  int y;
};
// Strips of the numbers: digit d is kRecordsDigit + d.
constexpr int kRecordsDigit = 100;
constexpr int kRecordsDash = 110;
constexpr int kRecordsColon = 111;
constexpr int kRecordsOverflow = 204;
// The numbers the records page shows for the page on screen, in drawing order.
std::vector<RecordsGlyph> records_page_glyphs();
