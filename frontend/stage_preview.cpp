// The preview of a chosen stage and the start of play. While the preview plays, the run is reset
// and the area tables are filled one per frame; after it, A fades to black and play starts.
#include <algorithm>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/screen_drawing.h"
#include "frontend/stage_select.h"
#include "layouts/layouts.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

// Frames spent in the current preview state; while showing it stops at kShowHold.
int g_preview_frame;
// Count of 64-alpha black veils stacked by draw_showing; play starts once it reaches kFadeLayers.
int g_start_fade;
// Starts at -1 so the hold test cannot match before the first update. Once the frame equals its
// row's hold it is left unchanged.
int g_preview_boss_frame;
int g_preview_boss_sheet;
int g_preview_boss_dy;

namespace {

// State 0 means no preview, and the map takes input again.
constexpr int kBuilding = 1;
constexpr int kShowing = 2;
constexpr int kStarting = 3;

// The tables fill on frames 1 to 3; the rest of the 180 frames only animate.
constexpr int kBuildFrames = 180;
constexpr int kShowHold = 35;
constexpr int kTalkTableFrame = 27;
constexpr int kFadeLayers = 24;
constexpr int kOpenFrames = 10;

constexpr int kPreviewMusic = 20;
constexpr int kFinalStagePart = 14;

constexpr int kBackgroundSheet = 0;
constexpr int kAuroraSheet = 1;
constexpr int kStageDecideSheet = 12;
constexpr int kStageItemSheet = 13;
constexpr int kBossSheet = 24;
constexpr int kBoss6SecondSheet = 25;
constexpr int kHalfTurn = 128;

// base is the first boss frame, which advances every 4 preview frames until it equals hold; dy
// shifts the boss vertically. For stage 0, 36 + f/4 reaches 71 at f 140 and stays there.
struct PreviewBoss {
  int base;
  int hold;
  int dy;
};
// Stage 7's boss first flaps between two frames; its row here gives the rest of its rise.
constexpr PreviewBoss kPreviewBosses[9] = {{36, 71, 0},  {52, 87, 0},  {66, 101, -12}, {42, 77, 0}, {60, 95, 0},
                                           {56, 91, -4}, {60, 95, -8}, {68, 93, 0},    {54, 89, -4}};

using Filler = void (*)();
// One filler per stage part; step_stage_preview calls one table kind per build frame, in the order
// block positions, placements, then collision.
constexpr Filler kBlockFillers[8] = {fill_block_position_stage0, fill_block_position_stage1, fill_block_position_stage2,
                                     fill_block_position_stage3, fill_block_position_stage4, fill_block_position_stage5,
                                     fill_block_position_stage6, fill_block_position_stage7};
constexpr Filler kPlacementFillers[8] = {fill_placement_table_stage0, fill_placement_table_stage1,
                                         fill_placement_table_stage2, fill_placement_table_stage3,
                                         fill_placement_table_stage4, fill_placement_table_stage5,
                                         fill_placement_table_stage6, fill_placement_table_stage7};
constexpr Filler kCollisionFillers[8] = {fill_block_coll_stage0, fill_block_coll_stage1, fill_block_coll_stage2,
                                         fill_block_coll_stage3, fill_block_coll_stage4, fill_block_coll_stage5,
                                         fill_block_coll_stage6, fill_block_coll_stage7};

// Clamped to 0-8; it picks the boss row, the boss sprite variant and the stage picture variants.
int g_preview_stage;

// The stage part of the area the preview builds (0-7).
int stage_part() { return std::clamp(Area / 2, 0, 7); }

// stage_part clamps Area/2, so the final stage part (Area 14) uses index 7.
void fill_with(const Filler (&fillers)[8]) { fillers[stage_part()](); }

// For example, Area 4 with a nonzero character gives table 12.
int stage_talk_table() { return Area / 2 + (stage_character() != 0 ? 10 : 0); }

// -1 leaves the music as it is.
int start_of_play_track() {
  if (Area == kFinalStagePart) return -1;  // the final stage brings its own music
  // Area 15 gives 13 and any other odd Area gives 12.
  if (Area % 2 != 0) return Area == 15 ? 13 : 12;  // a room entered directly
  return stage_character() == 0 ? 3 : 17;
}

void update_preview_boss(int f) {
  const int s = g_preview_stage;
  const PreviewBoss& boss = kPreviewBosses[s];
  g_preview_boss_sheet = s == 6 ? kBoss6SecondSheet : kBossSheet;
  g_preview_boss_dy = boss.dy;
  if (g_preview_boss_frame == boss.hold) return;
  // Stage 7 alternates frames 65 and 66 for 24 frames, then counts from 68, reaching 93 at f 124.
  if (s == 7) g_preview_boss_frame = f < 24 ? 65 + (f / 4) % 2 : boss.base + (f - 24) / 4;
  else g_preview_boss_frame = boss.base + f / 4;
}

void draw_boss(int x, int y) {
  const int s = g_preview_stage;
  // The offset comes from frame s of the boss sheet, even for stage 6, which draws from the second
  // sheet.
  const int offset = get_sprite_frame(g_language, s, kBossSheet, s).offset_y;
  draw_sprite_rotated(g_preview_boss_sheet, s, g_preview_boss_frame, x, y + g_preview_boss_dy + offset, 1.0f, 0, 0);
}

void draw_aurora(int f, int upper_y, int lower_y) {
  // The upper band drifts left and the lower one right, each by f/3, and the lower one is turned
  // half a turn.
  draw_sprite_rotated(kAuroraSheet, 0, 0, 256 - f / 3, upper_y, 1.0f, 0, 0);
  draw_sprite_rotated(kAuroraSheet, 0, 0, 144 + f / 3, lower_y, 1.0f, kHalfTurn, 0);
}

void draw_margins() {
  draw_screen_box(1239, 0, 1280, 720, g_color_black);
  draw_screen_box(0, 0, 39, 720, g_color_black);
}

void draw_building(int f) {
  const int s = g_preview_stage;
  if (f < kOpenFrames) {
    // Over the first 10 frames the top and bottom bands grow toward the middle (at f 9 they reach
    // 324 and 396).
    draw_screen_box(9, -30, 1269, 36 * f, g_color_black);
    draw_screen_box(9, 720 - 36 * f, 1269, 750, g_color_black);
    draw_aurora(f, 12 * f - 136, 376 - 12 * f);
    draw_sprite_stretched(kStageDecideSheet, s, 1, 200 - 20 * f, 90, 200 + 20 * f, 154);
  } else {
    // From frame 10 the box's top is at or above 0, so it blacks out the full height behind the
    // building scene.
    draw_screen_box(9, 720 - 72 * f, 1269, 750, g_color_black);
    draw_aurora(f, -16, 256);
    draw_sprite_stretched(kStageDecideSheet, s, 1, -50, 90, 450, 154);
  }
  update_preview_boss(f);
  // The boss slides from x 420 at f 0 to 285 at f 9, then sits at 270.
  draw_boss(f < kOpenFrames ? 15 * (28 - f) : 270, 126);
  const int x0 = f < kOpenFrames ? 15 * f - 80 : 70;
  const int w1 = frame_record_width(kStageItemSheet, 0, 101 + s);
  const int w2 = frame_record_width(kStageItemSheet, 0, 121 + s);
  draw_sprite(kStageItemSheet, 0, 101 + s, x0, 100, 0, 0);
  // Record widths are in screen pixels, so dividing by 3 aligns the right edge of the second plate
  // with the first.
  draw_sprite(kStageItemSheet, 0, 121 + s, x0 + w1 / 3 - w2 / 3, 124, 0, 0);
  // For six frames the side boxes move with f; after that draw_margins gives fixed bands at both
  // edges.
  if (f < 6) {
    draw_screen_box(1239 - 4 * f, 0, 1280, 720, g_color_black);
    draw_screen_box(0, 0, 6 * f, 480, g_color_black);
  } else {
    draw_margins();
  }
}

void draw_showing(int f) {
  const int s = g_preview_stage;
  draw_sprite(kBackgroundSheet, 0, s, 0, 0, 0, 0);
  if (f < kOpenFrames) {
    // Here the bands shrink: at f 0 both meet at 360 and cover the screen, and by f 10 they have
    // opened.
    draw_screen_box(9, -30, 1269, 36 * (10 - f), g_color_black);
    draw_screen_box(9, 360 + 36 * f, 1269, 750, g_color_black);
    draw_aurora(f, -16 - 12 * f, 256 + 12 * f);
    draw_sprite_stretched(kStageDecideSheet, s, 1, -40, 100 + 6 * f, 450, 164 + 6 * f);
    draw_sprite(kStageDecideSheet, s, 0, 20 * f - 230, 0, 0, 0);
    draw_sprite(kStageDecideSheet, s, 2, 380 - 20 * f, 10, 0, 0);
  } else {
    draw_sprite_stretched(kStageDecideSheet, s, 1, -40, 160, 450, 224);
    draw_sprite(kStageDecideSheet, s, 0, f / 5 - 30, 0, 0, 0);
    draw_sprite(kStageDecideSheet, s, 2, 180, 10, 0, 0);
  }
  // The boss and plates sink 6 per frame, up to 60.
  const int drop = f < kOpenFrames ? 6 * f : 60;
  draw_boss(270, 136 + drop);
  const int w1 = frame_record_width(kStageItemSheet, 0, 101 + s);
  const int w2 = frame_record_width(kStageItemSheet, 0, 121 + s);
  draw_sprite(kStageItemSheet, 0, 101 + s, 70, 110 + drop, 0, 0);
  draw_sprite(kStageItemSheet, 0, 121 + s, 70 + w1 / 3 - w2 / 3, 134 + drop, 0, 0);
  draw_margins();
  if (g_stage_preview_state == kStarting) {
    // The fade grows only while this runs, so the start of play in step_stage_preview waits on the
    // drawing.
    g_start_fade += 1;
    for (int n = 0; n < g_start_fade; ++n) draw_screen_veil(g_color_black, 64);
  }
}

}  // namespace

void begin_stage_preview(int stage) {
  // Stages 7 and 8 both use the final stage part 14; any other stage s uses Area 2s, so stage 3
  // gives Area 6.
  g_preview_stage = std::clamp(stage, 0, 8);
  play_menu_sound(kSoundMenuStored);
  stop_all_music();
  play_music(kPreviewMusic, 0);
  Area = g_preview_stage >= 7 ? kFinalStagePart : 2 * g_preview_stage;
  reset_stage_run();
  g_preview_boss_frame = -1;
  g_preview_frame = 0;
  g_start_fade = 0;
  g_stage_preview_state = kBuilding;
}

void step_stage_preview() {
  switch (g_stage_preview_state) {
    case kBuilding:
      g_preview_frame += 1;
      // Objects are cleared before the first table is filled, and each table fills on its own
      // frame.
      if (g_preview_frame == 1) {
        clear_all_objects();
        fill_with(kBlockFillers);
      } else if (g_preview_frame == 2) {
        fill_with(kPlacementFillers);
      } else if (g_preview_frame == 3) {
        fill_with(kCollisionFillers);
      } else if (g_preview_frame >= kBuildFrames) {
        g_stage_preview_state = kShowing;
        g_preview_frame = 0;
      }
      break;
    case kShowing:
      // The frame passes 27 only once, so the talk text loads once. A is accepted only after the
      // hold, and the cap keeps the picture still afterwards.
      g_preview_frame = std::min(g_preview_frame + 1, kShowHold);
      if (g_preview_frame == kTalkTableFrame) LoadTalkTextCSV(stage_talk_table());
      if (g_preview_frame >= kShowHold && menu_pressed(kButtonA)) {
        play_menu_sound(kSoundMenuStored);
        g_stage_preview_state = kStarting;
      }
      break;
    case kStarting:
      if (g_start_fade >= kFadeLayers) start_stage_play();
      break;
    default: break;
  }
}

void draw_stage_preview() {
  switch (g_stage_preview_state) {
    case kBuilding: draw_building(g_preview_frame); break;
    case kShowing:
    // The starting state reuses the showing drawing at the held frame, with the veils added.
    case kStarting: draw_showing(g_preview_frame); break;
    default: break;
  }
}

void start_stage_play() {
  // Setting the preview state to 0 and main mode to 1 hands control from the stage select to play.
  enter_area();
  const int track = start_of_play_track();
  if (track >= 0) play_music(track, 0);
  g_preview_frame = 0;
  g_start_fade = 0;
  g_boss_phase_timer = 0;
  g_talk_line = 0;
  // Area 15 opens with the intro pose; every other Area opens with the entrance.
  g_boss_phase = Area == 15 ? kPhaseIntroPose : kPhaseEntrance;
  g_scene_frame = 0;
  g_stage_preview_state = 0;
  g_main_mode = 1;
}
