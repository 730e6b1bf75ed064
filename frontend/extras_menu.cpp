// Extras menu (scene 9): five items, all but the staff roll opened by an unlock-shop purchase.
#include <algorithm>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "shell/shell.h"

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleTextSheet = 11;
constexpr int kUi00Sheet = 27;
constexpr int kTextSheet = 40;
constexpr int kCursorFrame = 83;
// The main mode that run_ending_mode handles.
constexpr int kEndingMode = 4;
// Title-menu row the cursor returns to when this menu is left.
constexpr int kTitleMenuExtrasRow = 5;

struct ExtrasItem {
  int unlock_item;  // -1: always open
  int label;        // the highlighted label is the next frame
  int strips[2];    // description lines, -1 for none
  int opens;
};
constexpr int kItems = 5;
// Item 0 is the staff roll, with no unlock item and no scene of its own.
constexpr ExtrasItem kExtras[kItems] = {
    {-1, 67, {134, 135}, -1},
    {0, 49, {67, -1}, kSceneRecords},
    {1, 43, {70, 71}, kSceneEnemyBook},
    {2, 45, {72, 73}, kSceneBossBook},
    {3, 6, {68, 69}, kSceneMusicRoom},
};

// Open when the item needs no unlock, or when its unlock-shop entry holds exactly 1.
bool item_open(const ExtrasItem& item) {
  return item.unlock_item < 0 || g_common_data.unlock_bought[item.unlock_item] == 1;
}

void draw_extras_menu(int cursor) {
  draw_sprite(kTitleBaseSheet, 0, 0, 0, 0, 0, 0);
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  for (int i = 0; i < kItems; ++i) {
    draw_sprite(kTitleTextSheet, 0, kExtras[i].label, 76 + 5 * i, 27 + 24 * i, 0, 0);
    if (i == cursor) draw_sprite(kUi00Sheet, 0, kCursorFrame, 52 + 5 * i, 30 + 24 * i, 0, 0);
  }
  // The wipe draws the next label frame, the highlighted one, over the cursor's label.
  draw_highlight_wipe(kTitleTextSheet, 0, kExtras[cursor].label + 1, 76 + 5 * cursor, 27 + 24 * cursor);
  draw_objects_in_layer(0);
  draw_window_frame(2, 10, 162, 390, 214, 1);
  for (int k = 0; k < 2; ++k) {
    if (kExtras[cursor].strips[k] >= 0) draw_sprite(kTextSheet, 0, kExtras[cursor].strips[k], 32, 172 + 16 * k, 0, 0);
  }
  // A locked item adds two half-scale note lines to its description.
  if (!item_open(kExtras[cursor])) {
    draw_centred(kTextSheet, 0, 101, 320, 192, 0.5f);
    draw_centred(kTextSheet, 0, 102, 320, 202, 0.5f);
  }
  draw_guide_bar(0);
}

void open_item(int cursor) {
  const ExtrasItem& item = kExtras[cursor];
  if (item.opens < 0) {
    // The staff roll runs in the ending mode; this scene and its cursor wait for its return.
    play_menu_sound(kSoundMenuStored);
    // This flag makes run_ending_mode go straight to the staff roll.
    g_staff_roll_from_menu = 1;
    g_main_mode = kEndingMode;
    return;
  }
  if (!item_open(item)) {
    play_menu_sound(kSoundMenuRefused);
    return;
  }
  play_menu_sound(kSoundMenuConfirm);
  g_front_end_scene = item.opens;
  g_cursor_idle_frames = 0;
  g_menu_cursor = 0;
  // The two books clear the objects on entry, since they spawn their own preview.
  if (item.opens == kSceneEnemyBook || item.opens == kSceneBossBook) clear_all_objects();
  if (item.opens == kSceneMusicRoom) stop_all_music();
}

}  // namespace

void run_extras_menu() {
  // Clamped before indexing, since the cursor may arrive from another scene.
  g_menu_cursor = std::clamp(g_menu_cursor, 0, kItems - 1);
  draw_extras_menu(g_menu_cursor);
  g_cursor_idle_frames += 1;

  if (menu_pressed(kButtonDown)) {
    g_menu_cursor = (g_menu_cursor + 1) % kItems;
    play_menu_sound(kSoundMenuCursor);
    g_cursor_idle_frames = 0;
  } else if (menu_pressed(kButtonUp)) {
    // Adding kItems-1 steps up without a negative modulo, so 0 becomes 4.
    g_menu_cursor = (g_menu_cursor + kItems - 1) % kItems;
    play_menu_sound(kSoundMenuCursor);
    g_cursor_idle_frames = 0;
  }
  if (menu_pressed(kButtonA)) {
    open_item(g_menu_cursor);
  } else if (menu_pressed(kButtonB)) {
    play_menu_sound(kSoundMenuBack);
    g_front_end_scene = kSceneTitleMenu;
    g_menu_cursor = kTitleMenuExtrasRow;
    g_cursor_idle_frames = 0;
    // The title menu's frame counter starts again from 0.
    g_scene_frame = 0;
  }
}
