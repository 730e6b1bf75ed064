// The enemy book (scene 13): every stage-object kind met on the stages, one per row, the chosen one
// running its ordinary behaviour in place on the right.
#include <algorithm>
#include <climits>

#include "enemies/enemies.h"
#include "frontend/books.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

// Number of listed rows: 40 with trophy 0 earned, else 34. It is recomputed every frame.
int g_enemy_book_count;
// Index of the first visible row; it goes back to 0 when the book is left.
int g_enemy_book_top;
// 0 means the preview must be spawned on the next run_enemy_book frame. spawn_preview sets it to
// 1, and a cursor move or leaving the book clears it.
int g_enemy_book_spawned;

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kUi00Sheet = 27;
constexpr int kCursorFrame = 83;
constexpr int kTextSheet = 40;
constexpr int kTextVariant = 5;
// The digits 0..9 are frames kDigitFrame+0 through kDigitFrame+9.
constexpr int kDigitFrame = 100;
constexpr int kDashFrame = 110;
// Shown in place of any defeat count above 999.
constexpr int kOverflowFrame = 204;
constexpr int kTresLabel = 49;
constexpr int kLifeLabel = 50;
constexpr int kDefeatsLabel = 51;
constexpr int kUpArrowFrame = 217;
constexpr int kDownArrowFrame = 218;
constexpr int kGuideFrame = 10;
// The extras menu returns its cursor to this item.
constexpr int kExtrasEnemyBookItem = 2;

constexpr int kRowsWithTrophy0 = 40;
constexpr int kRows = 34;
constexpr int kClearedRows = 100;   // rows 0..99 are emptied every frame, the preview's excepted
constexpr int kSolidFloor = 1000;   // class 1, solid whatever the switch or a key did to row 0 before
constexpr int kValueX = 320;
constexpr int kDigitStep = 12;
constexpr int kDash = -1;
constexpr int kNoVariant = 0;       // the common enemy sheet has one variant

// One book row. kind picks the object kind spawned and the defeat counter shown, and y_offset is
// added to the preview's spawn height.
struct EnemyEntry {
  int kind;
  int tres, life;  // shown; kDash shows a dash
  int y_offset;
  int type;        // the class it is spawned with: the sheet that draws it
  int variant;     // the stage whose enemy sheet draws it
  int floor;       // floor top below the view top
};

// Rows 34..39 are listed only with trophy 0.
constexpr EnemyEntry kEntries[kRowsWithTrophy0] = {
    {0, 4, 1, 0, 23, kNoVariant, 110},        {5, 8, 12, 0, 23, kNoVariant, 110},
    {3, 4, 1, 0, 23, kNoVariant, 110},        {7, 4, 1, 10, 23, kNoVariant, 110},
    {1, 5, 5, 0, 23, kNoVariant, 110},        {19, kDash, kDash, 20, 23, kNoVariant, 110},
    {4, 1, 1, 10, 23, kNoVariant, 130},       {2, 1, 1, -30, 23, kNoVariant, 110},
    {9, 6, 12, 0, 21, 0, 110},                {6, 4, 21, -30, 22, 0, 110},
    {11, 4, 9, 10, 23, kNoVariant, 110},      {12, 10, 21, 0, 22, 1, 130},
    {13, 3, 1, -30, 23, kNoVariant, 110},     {14, 4, 15, -20, 23, kNoVariant, 110},
    {15, 5, 12, -30, 23, kNoVariant, 110},    {17, 4, 1, 20, 23, kNoVariant, 130},
    {18, 5, 9, -60, 23, kNoVariant, 130},     {23, 4, 1, 10, 23, kNoVariant, 110},
    {24, 4, 1, -20, 23, kNoVariant, 110},     {25, 4, 1, 10, 23, kNoVariant, 110},
    {29, 4, 1, 10, 23, kNoVariant, 110},      {30, 4, 1, -20, 23, kNoVariant, 110},
    {32, kDash, kDash, 0, 23, kNoVariant, 140}, {33, 1, kDash, 0, 22, 3, 110},
    {31, 4, 1, 0, 23, kNoVariant, 110},       {41, 10, 21, 10, 22, 4, 110},
    {43, 4, 9, 0, 23, kNoVariant, 110},       {44, 1, 1, -30, 23, kNoVariant, 110},
    {46, 1, 1, 0, 23, kNoVariant, 110},       {47, 8, 9, 10, 23, kNoVariant, 110},
    {48, 8, 9, 0, 23, kNoVariant, 110},       {50, 1, 1, 0, 22, 5, 110},
    {52, 10, 12, 0, 23, kNoVariant, 110},     {53, 4, 1, 10, 22, 5, 110},
    {34, 2, 1, -20, 22, 6, 110},              {35, 10, 30, 10, 22, 6, 110},
    {37, 7, 21, 0, 22, 6, 130},               {38, 4, 1, 10, 22, 6, 130},
    {39, 3, 1, -20, 21, 6, 110},              {40, 18, 60, -20, 22, 6, 110},
};

// Rows whose flyer would otherwise sink or climb out of the window: held at its height.
bool hovers(int row) { return row == 7 || row == 30 || row == 34; }
constexpr int kShiftedRow = 28;   // drawn 16 px left of the others to sit in the window
constexpr int kWideRow = 39;      // wants its target far to the left
constexpr float kPreviewX = 305;
constexpr float kPreviewY = 110;

void draw_digit(int d, int x, int y) { draw_sprite(kTextSheet, kTextVariant, kDigitFrame + d, x, y, 0, 0); }

// tres and life: a dash below 0, else one or two digits.
void draw_small_value(int value, int y) {
  // Any negative value, kDash included, shows a dash.
  if (value < 0) {
    draw_sprite(kTextSheet, kTextVariant, kDashFrame, kValueX, y, 0, 0);
  } else if (value >= 10) {
    // Only the last two digits are drawn, so a value of 123 would show as 23.
    draw_digit(value / 10 % 10, kValueX, y);
    draw_digit(value % 10, kValueX + kDigitStep, y);
  } else {
    draw_digit(value, kValueX, y);
  }
}

// Empties every object row and resets the boss attack counter before spawning, then places the
// chosen kind in kBookPreviewRow at the preview point relative to the view origin (wx, wy).
void spawn_preview(int row) {
  const EnemyEntry& e = kEntries[row];
  clear_all_objects();
  g_boss_attack_counter = 0;
  spawn_object(kBookPreviewRow, e.type, 0, wx + kPreviewX, wy + kPreviewY + e.y_offset, e.kind, 0, e.variant);
  if (row == kShiftedRow) shift_object(kBookPreviewRow, -16, 0);
  g_enemy_book_spawned = 1;
}

void draw_enemy_book(int cursor, int top) {
  book::draw_frame(cursor, top);
  for (int k = 0; k < kBookVisibleRows; ++k) {
    const int row = top + k;
    // Stops early when the list has fewer rows than the window shows.
    if (row >= g_enemy_book_count) break;
    book::draw_row_number(row + 1, k);
    draw_sprite(kTextSheet, kTextVariant, row, 72, 40 + 18 * k, 0, 0);
  }
  // Cycles 0..4, one step every 8 frames. Adding 5 before the second modulo keeps it non-negative
  // if GameCount is negative.
  const int bob = (GameCount / 8 % 5 + 5) % 5;
  if (top > 0) draw_sprite(kTextSheet, kTextVariant, kUpArrowFrame, 195, 40 - bob, 0, 0);
  // The down arrow shows only while rows remain below the last visible one.
  if (top < g_enemy_book_count - kBookVisibleRows) draw_sprite(kTextSheet, kTextVariant, kDownArrowFrame, 195, 184 + bob, 0, 0);

  draw_menu_window(18, 220, 30, 390, 210);
  // Objects are hidden until the idle counter passes 1. After the extras menu opens the book with
  // the counter at 0, the preview first shows on the third frame.
  if (g_cursor_idle_frames > 1) draw_objects_in_layer(0);

  const EnemyEntry& e = kEntries[cursor];
  draw_sprite(kTextSheet, kTextVariant, kTresLabel, 240, 145, 0, 0);
  draw_small_value(e.tres, 145);
  draw_sprite(kTextSheet, kTextVariant, kLifeLabel, 240, 165, 0, 0);
  draw_small_value(e.life, 165);
  draw_sprite(kTextSheet, kTextVariant, kDefeatsLabel, 240, 185, 0, 0);
  // Defeats are looked up by the entry's kind, not by its row.
  book::draw_defeats(g_common_data.stage_object_defeats[e.kind], 185);
  draw_guide_bar(kGuideFrame);
}

}  // namespace

namespace book {

bool trophy0_earned() { return g_trophy_flags[0] == 1; }

void keep_in_list(int& cursor, int& top, int count) { keep_list_in_range(cursor, top, count, kBookVisibleRows); }

// Replaces all block collision with one solid floor spanning 400 px, from `top` below the view top
// down to 240. Setting the count to 1 drops any other blocks.
void set_floor(int top) {
  BlockColl& floor = g_block_colls[0];
  floor.left = wx;
  floor.top = wy + top;
  floor.right = wx + 400;
  floor.bottom = wy + 240;
  floor.type = kSolidFloor;
  g_block_coll_count = 1;
}

// Empties rows 0..99 except the preview, then gives row 0 a position and life 1 so it stands as
// the dummy at (x, y) from the view origin.
void clear_rows_and_place_dummy(int x, int y) {
  for (int row = 0; row < kClearedRows; ++row) {
    if (row != kBookPreviewRow) clear_object(row);
  }
  GameObject& dummy = g_objects[0];
  dummy.cx = wx + x;
  dummy.cy = wy + y;
  dummy.life = 1;
}

void draw_frame(int cursor, int top) {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  draw_window_frame(2, 10, 30, 215, 210, 1);
  draw_sprite(kUi00Sheet, 0, kCursorFrame, 20, 40 + 18 * (cursor - top), 0, 0);
}

void draw_row_number(int number, int k) {
  const int y = 40 + 18 * k;
  // Two-digit numbers use x 40 and 52; a single digit sits at 46, between them.
  if (number >= 10) {
    draw_digit(number / 10 % 10, 40, y);
    draw_digit(number % 10, 52, y);
  } else {
    draw_digit(number, 46, y);
  }
}

void draw_defeats(int count, int y) {
  if (count > 999) {
    draw_sprite(kTextSheet, kTextVariant, kOverflowFrame, kValueX - 2, y, 0, 0);
    return;
  }
  const int n = std::max(count, 0);  // a damaged save file may hold anything
  int x = kValueX;
  // There are no leading zeros; for example, 57 draws a 5 at 320 and a 7 at 332.
  if (n >= 100) {
    draw_digit(n / 100, x, y);
    x += kDigitStep;
  }
  if (n >= 10) {
    draw_digit(n / 10 % 10, x, y);
    x += kDigitStep;
  }
  draw_digit(n % 10, x, y);
}

// run_enemy_book treats a true result as a cursor move and respawns the preview on the next frame.
bool move_cursor(int& cursor, int& top, int count) { return move_list_cursor(cursor, top, count, kBookVisibleRows); }

void age_idle_counter() {
  // Stops at INT_MAX instead of overflowing.
  if (g_cursor_idle_frames < INT_MAX) g_cursor_idle_frames += 1;
}

void leave_to_extras(int extras_item) {
  play_menu_sound(kSoundMenuBack);
  g_front_end_scene = kSceneExtrasMenu;
  g_menu_cursor = extras_item;
  g_cursor_idle_frames = 0;
  // Clears the objects so the preview does not carry over into the extras menu.
  clear_all_objects();
}

}  // namespace book

void run_enemy_book() {
  g_enemy_book_count = book::trophy0_earned() ? kRowsWithTrophy0 : kRows;
  // Cursor and top are brought into range before the cursor indexes kEntries.
  book::keep_in_list(g_menu_cursor, g_enemy_book_top, g_enemy_book_count);
  const int row = g_menu_cursor;

  if (g_enemy_book_spawned == 0) spawn_preview(row);
  // The floor is rebuilt every frame from the current row's entry.
  book::set_floor(kEntries[row].floor);
  GameObject& preview = g_objects[kBookPreviewRow];
  // Horizontal motion is zeroed every frame so the preview animates in place. Rows that hover also
  // lose vertical motion.
  if (preview.life > 0) {
    preview.xmov = 0;  // it animates in place
    if (hovers(row)) preview.ymov = 0;
  }
  // The wide row's dummy goes far left at (40, 90); every other row uses (256, 100).
  if (row == kWideRow) {
    book::clear_rows_and_place_dummy(40, 90);
  } else {
    book::clear_rows_and_place_dummy(256, 100);
  }

  draw_enemy_book(row, g_enemy_book_top);
  book::age_idle_counter();

  // A cursor move only marks the preview for respawn; the new one appears on the next frame.
  if (book::move_cursor(g_menu_cursor, g_enemy_book_top, g_enemy_book_count)) g_enemy_book_spawned = 0;
  // B forgets the scroll position and the preview before returning to the extras menu.
  if (menu_pressed(kButtonB)) {
    g_enemy_book_top = 0;
    g_enemy_book_spawned = 0;
    book::leave_to_extras(kExtrasEnemyBookItem);
  }
}
