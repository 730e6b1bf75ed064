// Music room (scene 12): the tracks by title; A plays one, B returns to the extras menu with its
// own music playing again.
#include <algorithm>

#include "frontend/collection.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "shell/shell.h"

int g_music_room_count;
int g_music_room_top;
int g_music_room_track;

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kPointerSheet = 27;
constexpr int kPointerFrame = 83;
constexpr int kTextSheet = 40;
constexpr int kDescriptionVariant = 3;
constexpr int kTitleText2Sheet = 66;

constexpr int kFirstRows = 10;
constexpr int kRowsWithTrophy0 = 22;
constexpr int kVisibleRows = 5;  // rows above the description window
constexpr int kMenuTrack = 1;
constexpr int kExtrasMusicRoomRow = 4;

int row_x(int d) { return 76 + 5 * d; }
int row_y(int d) { return 12 + 24 * d; }

void draw_music_room(int r, int s, int count) {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  // From one row above the top (mostly off the screen) to the rows behind the window.
  for (int i = std::max(s - 1, 0); i <= s + 6 && i < count; ++i) {
    const int d = i - s;
    draw_sprite(kTitleText2Sheet, 0, 2 * i, row_x(d), row_y(d), 0, 0);
    if (i == r) draw_sprite(kPointerSheet, 0, kPointerFrame, 52 + 5 * d, 15 + 24 * d, 0, 0);
  }
  draw_highlight_wipe(kTitleText2Sheet, 0, 2 * r + 1, row_x(r - s), row_y(r - s));
  draw_objects_in_layer(0);
  draw_window_frame(2, 10, 136, 390, 214, 1);
  for (int k = 0; k < 4; ++k) draw_sprite(kTextSheet, kDescriptionVariant, 4 * r + k, 32, 142 + 16 * k, 0, 0);
  draw_guide_bar(0);
}

void leave_music_room() {
  play_menu_sound(kSoundMenuBack);
  g_front_end_scene = kSceneExtrasMenu;
  g_menu_cursor = kExtrasMusicRoomRow;
  g_cursor_idle_frames = 0;
  g_music_room_top = 0;
  if (g_music_room_track != kMenuTrack) play_music(kMenuTrack, 0);
  g_music_room_track = 0;
}

}  // namespace

int music_room_rows() {
  return (g_trophy_flags[0] == 1 ? kRowsWithTrophy0 : kFirstRows) + (g_trophy_flags[1] == 1 ? 1 : 0);
}

void run_music_room() {
  const int count = music_room_rows();
  g_music_room_count = count;
  // A cursor or top left out of range elsewhere is brought back into the list.
  keep_list_in_range(g_menu_cursor, g_music_room_top, count, kVisibleRows);
  int& r = g_menu_cursor;
  int& s = g_music_room_top;

  draw_music_room(r, s, count);
  g_cursor_idle_frames += 1;

  move_list_cursor(r, s, count, kVisibleRows);

  if (menu_pressed(kButtonA)) {
    play_music(r, 0);
    g_music_room_track = r;
    return;
  }
  if (menu_pressed(kButtonB)) leave_music_room();
}
