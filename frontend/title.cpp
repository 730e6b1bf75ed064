// The title screen (picture, pulsing prompt, idle return to the opening, the viewer and game-over
// shortcuts) and the title menu behind it.
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "frontend/title_scenes.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

// Set to 1 after the title menu's first frame, so the badges spawn once per visit; cleared when
// the menu is left.
int g_title_menu_badges_shown;

namespace {

constexpr int kTitleParticle = 57;
constexpr int kNewBadge = 135;
constexpr int kTitleMusic = 1;
constexpr int kAllTrophiesTrophy = 22;
constexpr int kClearedTrophy = 0;

// ---- shared drawing ----

uint32_t black() { return PackColor(0, 0, 0); }

// Draws a black box at the given alpha, then turns blending back off.
void draw_screen_box(int x1, int y1, int x2, int y2, int alpha) {
  SetBlendMode(kBlendAlpha, alpha);
  DrawColourBox(x1, y1, x2, y2, black(), 1);
  SetBlendMode(kBlendNone, 0);
}

// A frame's handle with the language fallback (0 when there is nothing to draw).
int frame_handle(int sheet, int variant, int frame) {
  int used = 0;
  const int handle = resolve_sprite_handle(g_language, variant, sheet, frame, &used);
  // Non-positive handles become 0, so callers can test the result directly in an if.
  return handle > 0 ? handle : 0;
}

void spawn_title_particle() {
  // Spawns at a random x within 400 px right of wx, at wy + 245.
  spawn_object(30, kEffectClass, 0, wx + GetRandomUpTo(400), wy + 245, kTitleParticle, 0, 0);
}

// ---- title screen ----

constexpr int kTitleSheet = 6;
constexpr int kPromptSheet = 8;
constexpr int kPromptFrame = 16;
constexpr int kWipeFrames = 30;
constexpr int kPromptFrom = 20;
constexpr int kMaxPromptSteps = 8;
// From frame 2640 the screen dims; at 2700 it returns to the opening.
constexpr int kDimFrom = 2640;
constexpr int kIdleFrames = 2700;
constexpr int kAcceptAfter = 10;

bool all_trophies_held() { return g_trophy_flags[kAllTrophiesTrophy] == 1; }

void draw_title_picture() {
  // Trophy 22 switches the screen to the title sheet's second frame.
  if (all_trophies_held()) {
    // The second picture covers the whole screen, unclipped.
    if (const int handle = frame_handle(kTitleSheet, 0, 1)) DrawImage(0, 0, handle, 1);
  } else {
    draw_sprite(kTitleSheet, 0, 0, 0, 0, 0, 1);
  }
}

// The prompt is stacked in pairs, as many as the swelling sine allows; over the last third of each
// 120-frame cycle it holds still.
void draw_prompt(int f) {
  // p = 3f mod 360 repeats every 120 frames. The sine table is read only for p 0..255; beyond that
  // s is 0, v is 5.6, and six pairs are drawn.
  const int p = (3 * f) % 360;
  const float s = p >= 0 && p <= 255 ? g_sin_table[p] : 0.0f;
  const float v = (s + 0.7f) * 8;
  for (int k = 0; k < v && k < kMaxPromptSteps; ++k) {
    // With all trophies held, each pair also gets another black box at alpha 16 behind it.
    if (all_trophies_held()) draw_screen_box(370, 620, 910, 680, 16);
    draw_sprite(kPromptSheet, 0, kPromptFrame, 116, 210, 0, 1);
    draw_sprite(kPromptSheet, 0, kPromptFrame, 116, 210, 0, 1);
  }
}

// ---- title menu ----

constexpr int kMenuRowsBase = 4;
constexpr int kMenuRowsCleared = 6;

struct TitleMenuRow {
  int label;  // the highlighted label is the next frame
  int opens;
  int help_lines[3];
  int help_count;
};
// Rows 4 and 5 are reachable only when title_menu_rows returns 6.
constexpr TitleMenuRow kMenuRows[kMenuRowsCleared] = {
    {0, kSceneNewOrContinue, {0}, 1},    {2, kSceneOptionsMenu, {1, 2}, 2},
    {18, kSceneManual, {3, 4}, 2},       {4, kSceneTrophyList, {5, 6, 7}, 3},
    {47, kSceneUnlockShop, {154, 155}, 2}, {41, kSceneExtrasMenu, {8}, 1},
};
constexpr int kUnlockShopRow = 4;
constexpr int kExtrasRow = 5;
constexpr int kNewOrContinueRow = 0;
constexpr int kManualRow = 2;
constexpr int kContinueRow = 1;  // of the new-game-or-continue screen

// Each row sits 5 px further right and 22 px lower than the one above.
int row_x(int row) { return 5 * row + 76; }
int row_y(int row) { return 22 * row + 10; }

void draw_menu_background() {
  SetDrawFilter(kFilterBilinear);
  draw_sprite_stretched(3, 0, 0, -13, 0, 534, 256);
  SetDrawFilter(kFilterNearest);
}

void spawn_badges() {
  // Badges mark rows 4 and 5 until each is opened; the positions are relative to wx and wy, which
  // run_title_menu sets to 0.
  if (g_common_data.title_item4_seen == 0) spawn_object(30, kEffectClass, 0, wx + 64, wy + 154, kNewBadge, 0, 0);
  if (g_common_data.title_item5_seen == 0) spawn_object(30, kEffectClass, 0, wx + 69, wy + 186, kNewBadge, 0, 0);
}

void draw_help(int row) {
  draw_window_frame(2, 10, 146, 390, 214, 1);
  const TitleMenuRow& r = kMenuRows[row];
  for (int k = 0; k < r.help_count; ++k) draw_sprite(40, 0, r.help_lines[k], 32, 156 + 16 * k, 0, 1);
}

bool any_slot_in_use() {
  for (int n = 0; n < kSavedSlots; ++n) {
    if (g_save_slots[n].in_use == 1) return true;
  }
  return false;
}

void open_menu_row(int row) {
  const TitleMenuRow& r = kMenuRows[row];
  g_front_end_scene = r.opens;
  play_menu_sound(kSoundMenuConfirm);
  g_menu_cursor = 0;
  g_cursor_idle_frames = 0;
  // When any slot is in use, the next screen's cursor starts on Continue.
  if (row == kNewOrContinueRow && any_slot_in_use()) g_menu_cursor = kContinueRow;
  if (row == kManualRow) clear_all_objects();
  if (row == kUnlockShopRow) g_common_data.title_item4_seen = 1;
  if (row == kExtrasRow) g_common_data.title_item5_seen = 1;
}

void back_to_title() {
  g_front_end_scene = kSceneTitle;
  g_scene_frame = 0;
  g_menu_cursor = 0;
  g_cursor_idle_frames = 0;
  play_menu_sound(kSoundMenuBack);
  clear_all_objects();
}

}  // namespace

int title_menu_rows() { return g_trophy_flags[kClearedTrophy] == 1 ? kMenuRowsCleared : kMenuRowsBase; }

void run_title_screen() {
  const int f = g_scene_frame;
  draw_title_picture();
  // The black cover's left edge moves 120 px a frame: -80 at frame 0 and 1120 at frame 10. From
  // frame 11 the box lies past the screen.
  if (f < kWipeFrames) DrawColourBox(120 * f - 80, 0, 1280, 720, black(), 1);
  if (f >= kPromptFrom) draw_prompt(f);
  draw_objects_in_layer(0);
  if (f >= kDimFrom) {
    // One more alpha-32 black box every 4 frames, reaching 14 boxes at frame 2699.
    const int boxes = (f - kDimFrom) / 4;
    for (int i = 0; i < boxes; ++i) draw_screen_box(0, 0, 1280, 720, 32);
  }

  if (f == 1) {
    g_menu_cursor = 0;
    play_music(kTitleMusic, 0);
    load_picture(kTitleSheet, 0, 0);
  }
  // One particle every 30 frames, including frame 0.
  if (f % 30 == 0) spawn_title_particle();
  if (menu_pressed(kButtonA) && f > kAcceptAfter) {
    g_front_end_scene = kSceneTitleMenu;
    play_menu_sound(kSoundMenuConfirm);
    g_menu_cursor = 0;
  }
  // These checks come after A, so the E key or the idle timeout overrides a press of A in the same
  // frame.
  if (g_key_hold[scan::kE] == 1) {
    g_menu_cursor = 0;
    stop_all_music();
    g_front_end_scene = kSceneObjectViewer;
  }
  if (g_key_hold[scan::kO] == 1) g_main_mode = 3;
  if (f >= kIdleFrames) {
    g_front_end_scene = kSceneOpening;
    g_scene_frame = 0;
    stop_all_music();
    clear_all_objects();
  }
}

void run_title_menu() {
  const int rows = title_menu_rows();
  // A cursor left out of range by another screen starts at the top.
  if (g_menu_cursor < 0 || g_menu_cursor >= rows) g_menu_cursor = 0;
  int& cursor = g_menu_cursor;

  // The view origin is zeroed before any badge spawns, so the badges land at fixed screen
  // positions.
  wx = 0;
  wy = 0;
  draw_menu_background();
  for (int i = 0; i < rows; ++i) {
    if (i == cursor) draw_sprite(27, 0, 83, 5 * i + 52, 22 * i + 13, 0, 1);
    draw_sprite(11, 0, kMenuRows[i].label, row_x(i), row_y(i), 0, 1);
  }
  if (g_title_menu_badges_shown == 0) spawn_badges();
  g_title_menu_badges_shown = 1;
  // The highlighted label, one frame after the plain one, is wiped over the current row.
  draw_highlight_wipe(11, 0, kMenuRows[cursor].label + 1, row_x(cursor), row_y(cursor));
  draw_objects_in_layer(0);
  draw_help(cursor);
  draw_guide_bar(0);

  g_cursor_idle_frames += 1;
  if (menu_pressed(kButtonDown)) {
    cursor = (cursor + 1) % rows;
    play_menu_sound(kSoundMenuCursor);
    g_cursor_idle_frames = 0;
  } else if (menu_pressed(kButtonUp)) {
    cursor = (cursor + rows - 1) % rows;
    play_menu_sound(kSoundMenuCursor);
    g_cursor_idle_frames = 0;
  }
  const bool confirmed = menu_pressed(kButtonA);
  // A wins when both A and B are pressed.
  const bool backed = !confirmed && menu_pressed(kButtonB);
  if (confirmed) open_menu_row(cursor);
  if (backed) back_to_title();
  if (confirmed || backed) {
    // Leaving removes the badges and lets the next visit spawn them again if they are still
    // unseen.
    g_title_menu_badges_shown = 0;
    remove_objects_of_kind(kEffectClass, kNewBadge);
  }
}
