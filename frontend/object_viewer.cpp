// The object viewer: a bench for trying any effect kind. Pick a kind, move the spawn point, spawn it
// with A and watch it run on an empty screen with a column of values beside it.
#include <cstdio>

#include "effects/effect_kinds.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/title_scenes.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

int g_object_viewer_ready;
int g_object_viewer_offset_x;
int g_object_viewer_offset_y;
int g_object_viewer_timer;

namespace {

constexpr int kBaseX = 200;
constexpr int kBaseY = 120;
constexpr int kOffsetStep = 5;
constexpr int kRepeatAfter = 15;
constexpr int kRepeatEvery = 3;
constexpr int kBigStep = 9;
constexpr int kLineHeight = 10;
constexpr int kInvulnerable = 99999;
// Tuning values shown in the column; nothing sets them yet.
constexpr float kFree[4] = {0.0f, 0.0f, 0.0f, 0.0f};

void set_up_viewer() {
  wx = 0;
  wy = 0;
  Area = -1;  // no area: nothing area-specific runs
  // The player stands in as the parent and direction source of spawned effects, unseen and untouchable.
  spawn_object(0, kPlayerClass, 0, 150, 120, 0, 0, 0);
  GameObject& player = g_objects[0];
  player.visibility = 0;
  player.gravity = 0;
  player.muteki = kInvulnerable;
  g_block_coll_count = 0;  // spawned objects meet no blocks
  g_object_viewer_ready = 1;
}

void print_line(int line, const char* format, auto... values) {
  char text[300];
  std::snprintf(text, sizeof text, format, values...);
  DrawTextLine(g_debug_text_x, g_debug_text_y + kLineHeight * line, text, PackColor(255, 255, 255), 0);
}

void draw_values() {
  const int kind = g_menu_cursor;
  print_line(0, "%d", kind);
  print_line(1, "%s", object_viewer_kind_name(kind));
  print_line(2, "MoveType %d", g_menu_values[0]);
  print_line(3, "time %d", g_object_viewer_timer);
  print_line(5, "ObjectMax %d", ObjectMax);
  for (int i = 0; i < 3; ++i) {
    print_line(6 + 2 * i, "cx %f", static_cast<double>(g_objects[22 + i].cx));
    print_line(7 + 2 * i, "cy %f", static_cast<double>(g_objects[22 + i].cy));
  }
  for (int i = 0; i < 4; ++i) print_line(13 + i, "Free%d %.1f", i, static_cast<double>(kFree[i]));
  print_line(18, "Direct %d", g_objects[0].facing);
}

bool stepped(int button) {
  const int n = g_buttons[button];
  return n == 1 || (n > kRepeatAfter && n % kRepeatEvery == 0);
}

// Kind numbers stay inside the name table.
int bounded_kind(int kind) { return kind < 0 ? 0 : kind >= kViewerKinds ? kViewerKinds - 1 : kind; }

void step_kind() {
  int kind = g_menu_cursor;
  const bool big = g_buttons[kButtonR] > 0;
  if (stepped(kButtonLeft)) {
    if (big) kind -= kBigStep;
    if (kind > 0) kind -= 1;
  }
  if (stepped(kButtonRight)) {
    if (big) kind += kBigStep;
    kind += 1;
  }
  g_menu_cursor = bounded_kind(kind);
}

void move_spawn_point() {
  if (g_buttons[kButtonLeft] > 0) g_object_viewer_offset_x -= kOffsetStep;
  if (g_buttons[kButtonRight] > 0) g_object_viewer_offset_x += kOffsetStep;
  if (g_buttons[kButtonUp] > 0) g_object_viewer_offset_y -= kOffsetStep;
  if (g_buttons[kButtonDown] > 0) g_object_viewer_offset_y += kOffsetStep;
}

void leave_viewer() {
  clear_all_objects();
  g_front_end_scene = kSceneTitle;
  g_menu_cursor = 0;
  g_object_viewer_ready = 0;
  // The title's game-over shortcut would otherwise carry the viewer's "no area" into play.
  Area = 0;
}

}  // namespace

const char* object_viewer_kind_name(int kind) {
  return kind >= 0 && kind < kEffectKinds ? kEffectKindTable[kind].name : "";
}

void run_object_viewer() {
  if (g_object_viewer_ready == 0) set_up_viewer();
  g_menu_cursor = bounded_kind(g_menu_cursor);

  draw_objects_in_layer(0);
  draw_values();

  if (g_buttons[kButtonL] > 0) {
    move_spawn_point();
  } else {
    step_kind();
  }
  if (menu_pressed(kButtonA)) {
    // From row 0 the spawn picks row 20 or 30 by kind.
    spawn_object(0, kEffectClass, g_menu_values[0], kBaseX + g_object_viewer_offset_x,
                 kBaseY + g_object_viewer_offset_y, g_menu_cursor, 0, 0);
  }
  if (menu_pressed(kButtonB)) leave_viewer();
  if (menu_pressed(kButtonX)) {
    for (int row = 1; row < ObjectMax; ++row) clear_object(row);
  }
  if (menu_pressed(kButtonR)) g_objects[0].facing = g_objects[0].facing == 0 ? 1 : 0;
  g_object_viewer_timer += 1;
  if (menu_pressed(kButtonY)) g_object_viewer_timer = 0;
}
