// Ambient effects of the stage update: snow over the first stretch of stage 1, background clouds
// and footstep leaves in stage 0, and the one-time banner that points out the power-up.
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kSnowDropEffect = 58;
constexpr int kCloudEffect = 59;
constexpr int kLeafEffect = 109;
constexpr int kLeafBlock = 85;  // the block frame that sheds leaves

// Drops are made only while the camera x is at most this, and none is placed at or beyond
// kSnowEndsAt.
constexpr float kLastSnowCamera = 6048;
constexpr float kSnowEndsAt = 6064;
constexpr int kBannerShownInt = 544;
constexpr int kBannerTres = 25;
constexpr int kBannerDelay = 60;
constexpr int kBannerFrames = 300;

int g_banner_delay;
int g_leaf_scan_start;

bool in_play() { return g_stage_substate == 0 && g_intro_passed > 0; }

}  // namespace

void spawn_snow() {
  // Every eighth frame of play, one drop lands at a random x up to 450 right of the camera.
  if (!(wx <= kLastSnowCamera) || !in_play() || GameCount % 8 != 0) return;
  const float x = wx + GetRandomUpTo(450);
  if (x >= kSnowEndsAt) return;
  spawn_object(30, kEffectClass, 0, x, wy, kSnowDropEffect, 0, 0);
}

void spawn_background_clouds() {
  // One cloud every 300 frames, 500 px right of the camera, at wy plus a random offset up to 200.
  if (!in_play() || GameCount % 300 != 0) return;
  spawn_object(50, kEffectClass, 0, wx + 500, wy + GetRandomUpTo(200), kCloudEffect, 0, 0);
}

void spawn_footstep_effects() {
  // Rows ascend in x, so the first row no more than 200 px left of the camera starts the later
  // scan; if no row qualifies, the previous start is kept.
  for (int i = g_block_draw_start; i >= 0 && i < g_block_position_count && i < kBlockPositionRows; ++i) {
    if (g_block_positions[i].x >= wx - 200) {
      g_leaf_scan_start = i;
      break;
    }
  }
  const GameObject& p = g_objects[0];
  // Leaves come only while the player walks on the ground, every fourth frame, and at most one per
  // call.
  if (g_stage_substate != 0 || GameCount % 4 != 0 || p.jump != 0 || p.xmov == 0) return;
  for (int i = g_leaf_scan_start; i >= 0 && i < g_block_position_count && i < kBlockPositionRows; ++i) {
    const BlockPosition& b = g_block_positions[i];
    if (b.kind == kLeafBlock && b.x + 10 < p.cx && p.cx < b.x + 118 && b.y - 10 < p.bottom && p.bottom < b.y + 1) {
      spawn_object(30, kEffectClass, 0, p.cx, p.bottom - 8, kLeafEffect, 0, 0);
      return;
    }
  }
}

void update_power_hint_banner() {
  if (g_main_mode != 1 || g_stage_substate == 1) return;
  // Index 0 of the slot's one-time flags; once it is set, the hint never shows again for that
  // slot.
  int& shown = g_save_slots[checked_current_slot()].one_time_flags[kBannerShownInt - 544];
  if (shown == 0) {
    if (g_banner_delay > 0) g_banner_delay += 1;
    // At 25 tres or more the delay starts at 1 and climbs each frame; on reaching 60 it plays the
    // sound, sets the flag and starts the banner, which counts to 300 and then clears.
    if (g_objects[0].tres >= kBannerTres && g_banner_delay == 0) {
      g_banner_delay = 1;
    } else if (g_banner_delay >= kBannerDelay) {
      play_sound_effect(13, -1.0f);
      g_banner_delay = 0;
      shown = 1;
      g_banner_counter = 1;
    }
  }
  if (g_banner_counter > 0) {
    g_banner_counter += 1;
    if (g_banner_counter >= kBannerFrames) g_banner_counter = 0;
  }
}
