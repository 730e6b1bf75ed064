// The boss book (scene 14): the bosses met, the chosen one fighting a still dummy on the right at
// the middle difficulty, striking a pose and speaking a line on A.
#include <algorithm>

#include "enemies/enemies.h"
#include "frontend/books.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "stage/stage.h"

int g_boss_book_count;
int g_boss_book_top;
int g_boss_book_spawned;

namespace {

constexpr int kTextSheet = 40;
constexpr int kTextVariant = 5;
constexpr int kDigitFrame = 100;
constexpr int kFirstNameFrame = 52;
constexpr int kLifeLabel = 50;
constexpr int kDefeatsLabel = 51;
constexpr int kGuideFrame = 10;
constexpr int kExtrasBossBookItem = 3;

constexpr int kRowsWithTrophy0 = 9;
constexpr int kRows = 6;
constexpr int kFirstFinalRow = 7;   // the final boss's first fight
constexpr int kSecondFightRow = 8;  // the same boss in its second fight
constexpr int kFloorTop = 110;
constexpr int kSpawnedMark = -5;    // afra of a preview not yet steered

struct BossEntry {
  int pose_img;
  int voice_line[2];  // by the slot's character
};
// By boss char 0..7.
constexpr BossEntry kBosses[8] = {
    {36, {10, 9}}, {52, {9, 14}}, {66, {8, 12}}, {42, {10, 12}},
    {60, {11, 10}}, {56, {13, 11}}, {60, {10, 20}}, {65, {22, 22}},
};

int boss_char_of(int row) { return std::min(row, kFirstFinalRow); }
int shown_life(int row) { return row < 6 ? 150 : 250; }

void spawn_preview(int row) {
  const int boss = boss_char_of(row);
  g_boss_attack_counter = 0;
  clear_all_objects();
  const float x = wx + 305 + (boss == 6 ? 16 : 0);
  spawn_object(kBookPreviewRow, kBossClass, 0, x, wy + 130, boss, 0, boss);
  g_objects[kBookPreviewRow].afra = kSpawnedMark;
  g_boss_book_spawned = 1;
  g_final_second_fight = row == kSecondFightRow ? 1 : 0;
}

void draw_boss_book(int cursor) {
  book::draw_frame(cursor, 0);
  for (int row = 0; row < g_boss_book_count; ++row) {
    book::draw_row_number(row + 1, row);
    draw_sprite(kTextSheet, kTextVariant, kFirstNameFrame + row, 72, 40 + 18 * row, 0, 0);
  }
  draw_menu_window(18, 220, 30, 390, 210);
  if (g_cursor_idle_frames > 1) draw_objects_in_layer(0);

  draw_sprite(kTextSheet, kTextVariant, kLifeLabel, 240, 160, 0, 0);
  const int life = shown_life(cursor);
  for (int i = 0; i < 3; ++i) {
    const int digit = life / (i == 0 ? 100 : i == 1 ? 10 : 1) % 10;
    draw_sprite(kTextSheet, kTextVariant, kDigitFrame + digit, 320 + 12 * i, 160, 0, 0);
  }
  draw_sprite(kTextSheet, kTextVariant, kDefeatsLabel, 240, 180, 0, 0);
  book::draw_defeats(g_common_data.boss_defeats[boss_char_of(cursor)], 180);
  draw_guide_bar(kGuideFrame);
}

// Keeps the preview to the acts that show well in the window.
void steer_preview(GameObject& p, int row) {
  if (row == kFirstFinalRow && p.afra == -102) {
    p.img = 68;
    p.fram = 0;
  } else if (p.afra == kSpawnedMark) {
    p.afra = p.act = p.fram = 0;
  }
  switch (boss_char_of(row)) {
    case 4:
      if (p.act == 2 && p.afra == 250) {
        p.img = 58;
        p.act = p.afra = p.fram = 0;
      }
      break;
    case 5:
      if (p.act == 2 && p.afra == 320) p.act = p.afra = p.fram = 0;
      break;
    case 6:
      if (p.act == 4 && p.afra == 260) {
        p.img = 20;
        p.angl = 0;
        p.act = p.afra = p.fram = 0;
      }
      if (p.act == 2) p.act = 3;
      if (p.act == 1) p.act = 4;
      break;
    default:
      break;
  }
}

// The pose runs the act in progress again from afra -190, long enough for the line to be heard.
void strike_pose(GameObject& p, int row) {
  const int boss = boss_char_of(row);
  const BossEntry& e = kBosses[boss];
  if (p.life > 0) {
    p.angl = 0;
    p.afra = -190;
    p.img = e.pose_img;
    p.fram = 0;
  }
  play_character_voice(boss, e.voice_line[checked_slot_character()], -1.0f);
}

}  // namespace

void run_boss_book() {
  g_boss_phase = 0;
  g_boss_max_life = 0;
  g_boss_book_count = book::trophy0_earned() ? kRowsWithTrophy0 : kRows;
  g_boss_book_top = 0;
  book::keep_in_list(g_menu_cursor, g_boss_book_top, g_boss_book_count);
  const int row = g_menu_cursor;

  if (g_boss_book_spawned == 0) spawn_preview(row);
  book::set_floor(kFloorTop);
  GameObject& preview = g_objects[kBookPreviewRow];
  if (preview.life > 0) {
    preview.xmov = 0;
    if (g_cursor_idle_frames > 3) preview.ymov = 0;  // after the first drop onto the floor
  }
  book::clear_rows_and_place_dummy(304, 100);

  draw_boss_book(row);
  book::age_idle_counter();

  if (preview.life > 0) steer_preview(preview, row);
  if (menu_pressed(kButtonA) && row <= kFirstFinalRow) strike_pose(preview, row);
  if (book::move_cursor(g_menu_cursor, g_boss_book_top, g_boss_book_count)) g_boss_book_spawned = 0;
  if (menu_pressed(kButtonB)) {
    g_boss_book_top = 0;
    g_boss_book_spawned = 0;
    g_final_second_fight = 0;
    book::leave_to_extras(kExtrasBossBookItem);
    play_character_voice(-1, -1, -1.0f);  // stops the line and starts none
  }
}
