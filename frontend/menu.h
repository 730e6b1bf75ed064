// What every front-end menu shares: presses, cursor moves with their sound, the held repeat of long
// lists, yes/no questions, the highlight wipe after a cursor move and the stacked-copy fade.
#pragma once

// Menu sounds.
constexpr int kSoundMenuBack = 1;
constexpr int kSoundMenuStored = 2;  // purchase, start of play, a stored change
constexpr int kSoundMenuCursor = 3;
constexpr int kSoundMenuSidePage = 6;
constexpr int kSoundMenuConfirm = 7;
constexpr int kSoundMenuRefused = 12;
constexpr int kSoundMenuNotice = 13;

// A press: the button's counter is exactly 1 on this frame.
bool menu_pressed(int button);
// The held-key repeat of the menus: a direction held past 15 frames steps again every 6th frame.
bool menu_held_repeat(int button);
// A menu sound at the sound-effect level.
void play_menu_sound(int n);

// Moves a cursor over `rows` rows with presses of `prev`/`next` (wrapping at both ends). With
// `held_repeat`, holding a direction past 15 frames moves one more row every 6th frame, stopping at
// the ends. A move plays the cursor sound and zeroes the idle counter; returns whether it moved.
bool move_menu_cursor(int& cursor, int rows, bool held_repeat, int prev, int next);
bool move_menu_cursor_vertical(int& cursor, int rows, bool held_repeat = false);
bool move_menu_cursor_horizontal(int& cursor, int rows, bool held_repeat = false);

// A scrolled list of `rows` rows showing `visible` at a time: Down before Up, presses wrap, a held
// key repeats and stops at the ends, and the top row follows just enough to show the cursor. A move
// plays the cursor sound and zeroes the idle counter; returns whether it moved.
bool move_list_cursor(int& cursor, int& top, int rows, int visible);
// The top row moved just enough that `row` shows among `visible` rows (never above row 0).
void keep_row_visible(int row, int& top, int visible);
// A cursor and top row left out of range by another screen, brought back into the list.
void keep_list_in_range(int& cursor, int& top, int rows, int visible);

enum class YesNoAnswer { kPending, kYes, kNo, kBack };
// Sets the question open on `choice` (1 no unless a screen says otherwise).
void open_yes_no(int choice = 1);
// One frame of an open question: LE yes, RI no (no wrapping), A answers, B backs out (sound 1).
YesNoAnswer run_yes_no();

// The highlighted picture of the current row, wiped in from the left over the 10 frames after a
// cursor move.
void draw_highlight_wipe(int sheet, int variant, int frame, int x, int y);
// A picture drawn `copies` times over itself, each copy blended by its own transparency.
void draw_stacked_fade(int sheet, int variant, int frame, int x, int y, int copies, int unscaled = 0);
