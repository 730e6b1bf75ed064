// One step of the world of the current area: the object update and the watchers of the area in
// their fixed order, and the small per-area rules that need nothing of their own.
#include <cmath>

#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

// Sheet of the block pictures, read here for their frame sizes; draw_stage draws from the same
// sheet number.
constexpr int kBlockSheet = 2;
constexpr int kPlayerSheet = 20;

constexpr int kFullCharge = 10000;
constexpr int kIceFrames = 180;
// Cap on a save slot's play time: run_play_counters holds it at one below this.
constexpr int kPlayTimeLimit = 21600000;

// Spawns at (x, y) an object of class type, the effect class unless given, with kind and mty2
// passed on to spawn_object as they are.
void spawn_effect(int kind, float x, float y, int mty2 = 0, int type = kEffectClass) {
  spawn_object(0, type, 0, x, y, kind, mty2, 0);
}

// Both glow kinds go, whichever one run_charge_glow spawned.
void remove_charge_glows() {
  remove_objects_of_kind(kEffectClass, kCobaltChargeEffect);
  remove_objects_of_kind(kEffectClass, kSwordChargeEffect);
}

int music_level() { return checked_volume_level(0); }

// First block row whose picture reaches the view's left edge; kept when none does.
void find_block_draw_start() {
  const int variant = Area / 2;
  for (int i = 0; i < g_block_position_count && i < kBlockPositionRows; ++i) {
    const BlockPosition& b = g_block_positions[i];
    const SpriteFrame& f = get_sprite_frame(g_language, variant, kBlockSheet, b.kind);
    // A row reaches the view when its picture's right edge, x + offset_x + w, is at least wx - 1:
    // a block at x 100 with offset_x -8 and w 32 ends at 124, so it is the start while wx is 125
    // or less. draw_stage walks forward from this row and stops at the first one beyond wx + 464.
    if (b.x + static_cast<float>(f.offset_x + f.w) >= wx - 1) {
      g_block_draw_start = i;
      return;
    }
  }
}

void run_charge_glow() {
  // While no power is running nothing happens, and the counter keeps its value.
  if (g_power_timer <= 0) return;
  // Any ring item in use cancels the charge: the count restarts and the glows go.
  if (g_ring_item != 0) {
    g_charge_counter = 0;
    remove_charge_glows();
    return;
  }
  g_charge_counter += 1;
  // The glow is spawned only on the frame the count reaches kFullCharge + 1; the count keeps
  // rising after that, so the glow does not repeat until a reset to 0.
  if (g_charge_counter != kFullCharge + 1) return;
  const GameObject& p = g_objects[0];
  // Row 2 has level -1 when reset_upgrade_levels opened row 3 instead, so the glow follows
  // whichever of the two rows is in play; the sword glow is two effects, with mty2 0 and 1.
  if (g_upgrade_rows[2].level >= 0) {
    spawn_effect(kCobaltChargeEffect, p.cx, p.cy);
  } else {
    spawn_effect(kSwordChargeEffect, p.cx, p.cy, 0);
    spawn_effect(kSwordChargeEffect, p.cx, p.cy, 1);
  }
}

void count_down_power_timer() {
  // The timer runs down only for stage character 1, and only outside chest items and substates.
  if (g_chest_item_counter != 0 || g_stage_substate != 0 || stage_character() != 1 || g_power_timer <= 0) return;
  g_power_timer -= 1;
  // At 0 the power ends: row 4's level, the charge count and the glows are cleared together.
  if (g_power_timer > 0) return;
  g_power_timer = 0;
  g_upgrade_rows[4].level = 0;
  g_charge_counter = 0;
  remove_charge_glows();
}

// The run frames' duration follows the speed level.
void set_run_animation_speed() {
  const int level = g_upgrade_rows[0].level;
  int duration;
  switch (level) {
    case 0: duration = 6; break;
    case 1:
    case 2: duration = 5; break;
    case 3: duration = 4; break;
    // Levels outside 0 to 3 leave the frame waits as they were.
    default: return;
  }
  // Character 0 has its eight run frames at 9 to 16 in variants 0 and 2, the other character at 38
  // to 45 in variants 1 and 3. The waits are rewritten each frame, and frames with no slot are
  // skipped.
  const bool first = stage_character() == 0;
  const int from = first ? 9 : 38;
  const int variants[2] = {first ? 0 : 1, first ? 2 : 3};
  for (int variant : variants)
    for (int frame = from; frame <= from + 7; ++frame)
      if (SpriteFrame* rec = sprite_frame_slot(g_language, variant, kPlayerSheet, frame)) rec->wait = duration;
}

void run_ice_freeze() {
  GameObject& p = g_objects[0];
  // While ice_count is above 0 the player is held on one picture, with its frame reset.
  if (g_stage_substate != 0 || p.ice_count <= 0) return;
  p.fram = 0;
  p.img = stage_character() == 0 ? 51 : 97;
  p.ice_count += 1;
  // The count rises by one a frame from where it was set, so a freeze started at 1 ends after 179
  // frames, with an effect and a sound.
  if (p.ice_count == kIceFrames) {
    spawn_effect(kFreezeEndEffect, p.cx, p.cy);
    play_sound_effect(33, -1.0f);
    p.ice_count = 0;
  }
}

void run_intro_section_end() {
  const GameObject& p = g_objects[0];
  // Passing g_intro_end_x for the first time ends the intro: a white-out, the area music at a
  // quarter of the music level, and from then on a count of frames.
  if (g_intro_passed == 0 && p.cx >= static_cast<float>(g_intro_end_x)) {
    g_intro_passed = 1;
    spawn_effect(kWhiteOutEffect, p.cx, p.cy);
    play_area_music();
    set_music_volume(static_cast<float>(music_level() * 0.25));
  }
  if (g_intro_passed == 1) g_intro_passed_frames += 1;
}

void run_drop_in() {
  if (g_player_drop_timer <= 0) return;
  g_player_drop_timer -= 1;
  // Only the frame on which the timer reaches 0 releases the player: gravity back, ymov -4,
  // unfrozen and fully visible.
  if (g_player_drop_timer > 0) return;
  GameObject& p = g_objects[0];
  p.gravity = 1.0f;
  p.ymov = -4.0f;
  p.frozen = 0;
  p.visibility = 255;
  play_sound_effect(43, -1.0f);
}

void update_checkpoint() {
  static constexpr float kCheckpointX[7] = {7128, 9918, 8832, 8448, 9240, 8632, 8536};
  // Only even areas 0 to 12 have checkpoints, one table entry per even area; area 12 has a second
  // one at 15576 that gives StartPoint 2.
  if (Area < 0 || Area > 12 || Area % 2 != 0) return;
  if (Area == 12 && wx >= 15576) StartPoint = 2;
  else if (wx >= kCheckpointX[Area / 2]) StartPoint = 1;
}

void run_area_gimmicks() {
  if (Area == 0) {
    spawn_background_clouds();
    spawn_footstep_effects();
  } else if (Area == 2) {
    spawn_snow();
  }
}

void run_play_counters() {
  // In a substate nothing here runs, play time and AreaCount included.
  if (g_stage_substate != 0) return;
  // The effects below are timed on AreaCount: the backdrop every 20 frames, stars every 60, the
  // sub-space effect every 15 and the area-start particle every 180.
  if (g_final_second_fight > 0 && g_boss_phase > 3 && AreaCount % 20 == 0)
    spawn_effect(kFinalBackdropEffect, wx + GetRandomUpTo(400), wy + 240);
  if (Area % 2 == 0 && g_intro_passed == 0) {
    if (AreaCount % 60 == 9) spawn_effect(kSubSpaceStarEffect, wx + 20 + GetRandomUpTo(400), wy);
    if (AreaCount % 15 == 9) {
      const float x = wx + GetRandomUpTo(400);
      const float y = wy + GetRandomUpTo(80);
      spawn_effect(kSubSpaceEffect, x, y);
    }
    if (AreaCount % 180 == 0) spawn_effect(kAreaStartEffect, wx + 420, wy - 5 + GetRandomUpTo(230), 0, kParticleClass);
  }
  int& play_time = g_save_slots[checked_current_slot()].play_time;
  // Play time rises by one a frame and stops at kPlayTimeLimit - 1.
  play_time = play_time >= kPlayTimeLimit - 1 ? kPlayTimeLimit - 1 : play_time + 1;
  AreaCount += 1;
  g_switch_timer += 1;
  g_flash_timer += 1;
}

}  // namespace

void update_stage() {
  GameObject& p = g_objects[0];
  // Stage character 1 leaves a shadow every other frame while dashing on the ground; the dash
  // block below adds one each frame for any character.
  if (stage_character() == 1 && g_dash_active != 0 && AreaCount % 2 == 0 && p.jump == 0)
    spawn_effect(kPlayerShadowEffect, p.cx, p.cy);

  // Near the intro's end the music fades with distance. At 500 away the volume is 0.25 of the
  // level, the same value run_intro_section_end sets; at 300 away with level 8 it is 300 * 0.0005
  // * 8 = 1.2.
  if (Area % 2 == 0 && Area <= 12 && g_intro_passed == 0 && p.cx > g_intro_end_x - 500)
    set_music_volume(static_cast<float>((g_intro_end_x - p.cx) * 0.0005 * music_level()));

  // The block draw start and the charge glow are worked out before update_objects and
  // update_camera_zones run this frame.
  find_block_draw_start();
  run_charge_glow();

  update_objects();
  update_power_hint_banner();
  update_camera_zones();
  spawn_stage_objects();

  if (g_dash_active > 0) {
    // s is 1 when facing is nonzero, else -1; on the ground the shadow sits 10 back against s, and
    // in the air it sits on the player.
    const float s = p.facing != 0 ? 1.0f : -1.0f;
    if (p.jump == 0) spawn_effect(kPlayerShadowEffect, p.cx - 10 * s, p.cy - 12);
    else spawn_effect(kPlayerShadowEffect, p.cx, p.cy - 12);
  }

  count_down_power_timer();
  set_run_animation_speed();
  run_ice_freeze();
  if (g_ring_item == 1) find_nearest_target();
  run_intro_section_end();

  update_death_and_respawn();
  update_goal_sequence();
  update_power_meter();
  update_treasure_chests();
  run_drop_in();
  update_checkpoint();
  run_area_gimmicks();
  run_play_counters();

  // The phase timer counts every frame; the talk window's line wipe reads it, and
  // update_stage_talk sets it to 0.
  g_boss_phase_timer += 1;
  // The ring icon slide steps one toward 0 from either side.
  if (g_ring_icon_slide > 0) g_ring_icon_slide -= 1;
  else if (g_ring_icon_slide < 0) g_ring_icon_slide += 1;

  // Boss phases and the trail come last, after every other part of the frame.
  update_boss_phases();
  record_player_trail();
}
