// The enemy book (scene 13) and the boss book (scene 14): a list on the left and, on the right, the
// entry under the cursor alive in object row 10, standing on a floor of its own, with its values.
#pragma once

extern int g_enemy_book_count;    // rows listed: 40 with trophy 0, else 34
extern int g_enemy_book_top;      // first of the nine visible rows
extern int g_enemy_book_spawned;  // 0: the preview is spawned on the next frame
extern int g_boss_book_count;     // 9 with trophy 0, else 6
extern int g_boss_book_top;       // always 0: the whole list fits
extern int g_boss_book_spawned;

constexpr int kBookPreviewRow = 10;
constexpr int kBookVisibleRows = 9;

// What both books share. The boss book is the enemy book with a few differences, so these live with
// the enemy book.
namespace book {

bool trophy0_earned();
// The cursor and top row brought inside a list of `count` rows, the cursor on a visible row.
void keep_in_list(int& cursor, int& top, int count);
// The floor under the preview: collision row 0 from the view's left edge, `top` below the view top.
void set_floor(int top);
// Rows 0..99 but the preview's cleared (the preview's shots never show), then the still dummy
// player at (x, y) from the view origin.
void clear_rows_and_place_dummy(int x, int y);
// Background, list window and the cursor pointer on visible row `cursor - top`.
void draw_frame(int cursor, int top);
// The one- or two-digit row number of list line k.
void draw_row_number(int number, int k);
// A defeat count: the overflow sign above 999, else three, two or one digits.
void draw_defeats(int count, int y);
// DO, else UP, with the held repeat stopping at the ends; keeps the top row so the cursor shows.
// Returns whether the cursor moved (sound, idle counter and respawn are the caller's).
bool move_cursor(int& cursor, int& top, int count);
// The idle counter one frame older, never past its largest value.
void age_idle_counter();
// B: back to the extras menu on `extras_item` with the object table emptied.
void leave_to_extras(int extras_item);

}  // namespace book
