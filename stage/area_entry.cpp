// Entering an area once its tables are filled: the per-area state, the re-armed placements, the
// camera by the checkpoint reached, the player, the boss or the portals, the exit and the fixed
// objects, and the road the entry takes (fresh, carried, respawn).
#include <cstring>

#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kDropInFrames = 115;
// On a respawn the player is moved this many px down from where place_area_objects put them.
constexpr float kRespawnDrop = 48.0f;

struct Point {
  float x, y;
};

// Treasure chests of the stage parts: [character][stage] = chest 0 x, y, chest 1 x, y.
constexpr int kChestTable[2][7][4] = {
    {{5152, 544, 16640, 288},
     {8576, 448, 15328, 448},
     {7968, 192, 15072, 256},
     {4960, 320, 13088, 544},
     {7808, 448, 17616, 48},
     {6240, 416, 18752, 288},
     {12704, 160, -100, -700}},
    {{6592, 352, 14176, 352},
     {6272, 160, 14000, 192},
     {7328, 352, 14496, 480},
     {3744, 352, 13568, 448},
     {4736, 416, 14656, 320},
     {6080, 352, 11488, 288},
     {13120, 224, -100, -700}},
};
// Both chests have x < 0, and enter_area spawns a chest only for x > 0, so an area that copies no
// row of its own gets none.
constexpr int kChestDefaults[4] = {-200, -500, -100, -700};

// Stage parts: where the intro section ends and the camera of each checkpoint (none: x < 0).
struct StagePartStart {
  int intro_end_x;
  Point camera[3];
};
// A checkpoint camera of {-1, -1} is skipped, leaving the camera where it was.
constexpr StagePartStart kStagePartStarts[7] = {
    {3808, {{128, 352}, {7128, 256}, {-1, -1}}},
    {4576, {{256, 320}, {9918, 416}, {-1, -1}}},
    {4320, {{192, 448}, {8768, 452}, {-1, -1}}},
    {3616, {{320, 384}, {8064, 352}, {-1, -1}}},
    {3808, {{224, 306}, {9464, 434}, {-1, -1}}},
    {4352, {{224, 338}, {8632, 178}, {-1, -1}}},
    {4032, {{32, 128}, {8436, 320}, {15576, 224}}},
};

constexpr Point kArea0Treasure[5] = {{8896, 352}, {8896, 512}, {10080, 224}, {12704, 448}, {15232, 544}};
constexpr Point kArea4Switches[9] = {{5712, 592}, {7216, 432},  {7984, 304},  {12208, 496}, {12400, 432},
                                     {12912, 496}, {13648, 496}, {13872, 400}, {13872, 496}};
constexpr Point kArea12Switches[4] = {{4432, 592}, {4528, 464}, {4720, 528}, {4912, 336}};
// Exits of the stage parts 0-6 and of the final stage part.
constexpr Point kStagePartExits[8] = {{18560, 352}, {18976, 416}, {17376, 224}, {18464, 160},
                                      {18784, 192}, {18608, 336}, {22848, 288}, {4160, 260}};
constexpr Point kPortals[6] = {{192, 132}, {192, 260}, {192, 388}, {576, 132}, {576, 250}, {576, 388}};
constexpr Point kFinalPortal = {384, 324};

void spawn_effect_at(Point p, int kind, int mtyp = 0, int mty2 = 0) {
  spawn_object(0, kEffectClassAtSpawn, mtyp, p.x, p.y, kind, mty2, 0);
}

void spawn_player(float x, float y) { spawn_object(0, kPlayerClass, 0, x, y, 0, 0, 0); }
void spawn_boss(int kind, float x, float y) { spawn_object(0, kBossClass, 0, x, y, kind, 0, 0); }

void set_camera(Point p) {
  wx = p.x;
  wy = p.y;
}

// Area 0: every broken block is breakable again.
void restore_broken_blocks() {
  for (int i = 0; i < g_block_coll_count && i < kBlockCollRows; ++i)
    if (g_block_colls[i].type == 9999) g_block_colls[i].type = 1004;
}

// The switch blocks in their state-0 look.
void patch_area4_switch_blocks() {
  for (int i = 0; i < g_block_position_count && i < kBlockPositionRows; ++i) {
    int& k = g_block_positions[i].kind;
    if (k == 68) k = 69;
    else if (k == 75) k = 74;
  }
}

void patch_area12_switch_blocks() {
  for (int i = 0; i < g_block_position_count && i < kBlockPositionRows; ++i) {
    BlockPosition& b = g_block_positions[i];
    if (b.kind == 100) b.kind = 101;
    else if (b.kind == 201) b.kind = 200;
    // Rows ascend in x, so patching ends at the first row past x 6000, with that row included.
    if (b.x > 6000) break;
  }
}

// Slot ints 288-299 are the ones enter_area checks for the two chests of each of stages 0-5.
bool all_stage_syega_found() {
  for (int i = 0; i < 12; ++i)
    if (get_slot_int(288 + i) == 0) return false;
  return true;
}

void place_stage_part(int stage) {
  const int character = stage_character();
  // Stage 6's chests are placed only once all twelve of those flags are set; otherwise it keeps
  // the defaults.
  if (stage < 6 || all_stage_syega_found()) std::memcpy(g_chest_positions, kChestTable[character][stage], sizeof g_chest_positions);
  const StagePartStart& start = kStagePartStarts[stage];
  g_intro_end_x = start.intro_end_x;
  // StartPoint picks the checkpoint camera, and the player is then spawned relative to whichever
  // camera is in place, so the camera has to be set first.
  if (StartPoint >= 0 && StartPoint < 3 && start.camera[StartPoint].x >= 0) set_camera(start.camera[StartPoint]);
  spawn_player(wx + 200, wy + 110);

  // Example: Area 4 is stage 2, which gets its exit plus the nine switch effects and the block
  // patch.
  switch (stage) {
    case 0:
      for (Point p : kArea0Treasure) spawn_effect_at(p, kTakaraEffect);
      spawn_effect_at(kStagePartExits[0], kGoalEffect);
      restore_broken_blocks();
      break;
    case 2:
      spawn_effect_at(kStagePartExits[2], kGoalEffect);
      for (Point p : kArea4Switches) spawn_effect_at(p, kRedBlueEffect);
      patch_area4_switch_blocks();
      break;
    case 6:
      for (Point p : kArea12Switches) spawn_effect_at(p, kRedBlueEffect);
      patch_area12_switch_blocks();
      spawn_effect_at(kStagePartExits[6], kGoalEffect);
      break;
    default:
      spawn_effect_at(kStagePartExits[stage], kGoalEffect);
      break;
  }
}

// Boss rooms share one camera; the player stands at x 264 and the boss at x 504.
void place_room(int boss_kind, float player_y, float boss_y) {
  set_camera({184, 56});
  spawn_player(264, player_y);
  spawn_boss(boss_kind, 504, boss_y);
}

void place_area_objects() {
  // Even areas 0-12 are stage parts 0-6, so Area 10 places stage part 5.
  if (Area >= 0 && Area <= 12 && Area % 2 == 0) {
    place_stage_part(Area / 2);
    return;
  }
  switch (Area) {
    case 14:
      set_camera({32, 424});
      g_intro_end_x = 0;
      g_intro_passed = 1;
      g_intro_passed_frames = 3000;
      spawn_player(232, 534);
      spawn_effect_at(kStagePartExits[7], kGoalEffect);
      return;
    case 16: {
      set_camera({184, 104});
      g_intro_end_x = 0;
      g_intro_passed = 1;
      spawn_player(384, 214);
      bool all_won = true;
      for (int k = 0; k < kRematchBosses; ++k) {
        // Each rematch boss not yet beaten gets a portal carrying its index as mty2; the final
        // portal, with 6, appears only when none are left.
        if (g_portal_flags[k] == 0) {
          spawn_effect_at(kPortals[k], kGoalEffect, 0, k);
          all_won = false;
        }
      }
      if (all_won) spawn_effect_at(kFinalPortal, kGoalEffect, 0, 6);
      return;
    }
    case 15:
      place_room(g_rematch_boss, 235, 235);
      if (g_rematch_boss == 4) spawn_effect_at({520, 236}, kBoss4PropEffect);
      return;
    case 17:
      place_room(stage_character() == 0 ? 7 : 8, 235, 235);
      return;
    default:
      break;
  }
  if (Area >= 1 && Area <= 13 && Area % 2 == 1) {
    g_intro_end_x = 0;
    g_intro_passed = 1;
    // Odd areas 1-13 fight boss Area / 2; Area 9 is boss 4 and gets the same prop as the rematch
    // of boss 4.
    place_room(Area / 2, 192, 236);
    if (Area == 9) spawn_effect_at({520, 236}, kBoss4PropEffect);
    return;
  }
  spawn_player(wx + 200, wy + 110);  // an area without a table of its own
}

}  // namespace

void set_ring_icons() {
  const bool second_weapon = g_upgrade_rows[2].level == -1;
  // Upgrade row 2 at level -1 adds 1 and character 1 adds 10, so with both the icon is 11.
  g_ring_icons[0] = (second_weapon ? 1 : 0) + (stage_character() == 1 ? 10 : 0);
  // Icons 1-6 read slot ints 32-37: a value of 1 shows icon k + 1, and anything else shows icon 8.
  for (int k = 1; k <= 6; ++k) g_ring_icons[k] = get_slot_int(31 + k) == 1 ? k + 1 : 8;
}

void enter_area() {
  set_upgrade_costs();

  g_damage_count = 0;
  g_dash_active = 0;
  g_goal_counter = 0;
  g_block_coll_scan_start = 0;
  g_power_meter_row = -1;
  // 150 below area 12, else 250; slot int 7 at 2 doubles these to 300 or 500.
  g_boss_max_life = Area < 12 ? 150 : 250;
  if (get_slot_int(7) == 2) g_boss_max_life *= 2;
  g_boss_row = -1;
  wyof = 0.0f;
  g_boss_phase_timer = 0;
  g_switch_timer = 0;
  g_switch_state = 0;
  g_flash_timer = 990;
  g_key_flag = 0;
  g_final_second_fight = 0;
  g_charge_counter = 0;

  // Every placement row waits again with 240 freed frames, so each row can spawn anew in this
  // entry.
  for (int i = 0; i < g_placement_count && i < kPlacementRows; ++i) {
    g_placement_table[i].spawned = 0;
    g_placement_table[i].freed_frames = 240;
  }

  // Objects are cleared before place_area_objects spawns this area's player, boss and effects.
  clear_all_objects();
  count_live_objects();

  AreaCount = -1;
  std::memcpy(g_chest_positions, kChestDefaults, sizeof g_chest_positions);

  place_area_objects();
  // Boss rooms 1-13 and area 17 reset both last talk lines to -1.
  if ((Area >= 1 && Area <= 13 && Area % 2 == 1) || Area == 17) g_talk_last_line[0] = g_talk_last_line[1] = -1;

  // These are taken after placement, so on the first frame the previous camera equals the new one.
  g_prev_wx = wx;
  g_prev_wy = wy;

  GameObject& p = g_objects[0];
  // Even areas below 17, the portal hall and the final stage part included, start the player
  // falling with jump 99; rooms start the player standing.
  const bool stage_part = Area % 2 == 0 && Area < 17;
  p.afra = 0;
  p.act = stage_part ? kActFall : kActStand;
  if (stage_character() == 0) set_character0_animation(p.act);
  else set_character1_animation(p.act);
  p.jump = stage_part ? 99 : 0;

  // Entry kind 0 is a fresh start: the player is frozen, weightless and invisible under the start
  // effect, with the drop timer set to 115 further down. Carried life 0 means a respawn; any other
  // value carries life, tres and power timer over and then clears them.
  if (g_area_entry_kind == 0) {
    p.frozen = 1;
    p.gravity = 0.0f;
    p.visibility = 0;
    spawn_effect_at({p.cx, p.cy}, kStartEffect);
    reset_upgrade_levels();
    AreaCount = 0;
  } else if (g_carried_life == 0) {
    reset_upgrade_levels();
    g_ring_item = 0;
    p.tres = g_tres_at_death;
    p.top += kRespawnDrop;
    p.cy += kRespawnDrop;
    p.bottom += kRespawnDrop;
  } else {
    p.life = g_carried_life;
    p.tres = g_carried_tres;
    g_power_timer = g_carried_power_timer;
    g_carried_tres = 0;
    g_carried_life = 0;
    if (g_upgrade_rows[5].level > 0) spawn_effect_at({p.cx, p.cy}, kGuardEffect);
  }

  std::memset(g_chest_opened, 0, sizeof g_chest_opened);
  g_chest_item_counter = 0;
  for (int i = 0; i < g_block_position_count && i < kBlockPositionRows; ++i) g_block_positions[i].hidden = 0;

  // A positive entry kind undoes the fresh-start state here, since the respawn and carried
  // branches above set none of these fields.
  if (g_area_entry_kind > 0) {
    g_player_drop_timer = 0;
    p.gravity = 1.0f;
    p.frozen = 0;
    p.visibility = 255;
  } else {
    g_player_drop_timer = kDropInFrames;
    g_ring_item = 0;
  }

  set_ring_icons();

  // A fight still in progress at entry goes back to the boss's intro pose.
  if (g_boss_phase == kPhaseFight) {
    g_boss_phase = kPhaseIntroPose;
    g_stage_substate = 2;
  }

  if (get_slot_int(32) == 1) spawn_object(0, kEffectClassAtSpawn, 0, 0, 0, kEnemySearchEffect, 0, 0);

  recompute_upgrade_max();

  for (int chest = 0; chest < 2; ++chest) {
    const int x = g_chest_positions[2 * chest];
    const int y = g_chest_positions[2 * chest + 1];
    // Example: in Area 6, chest 1 reads slot int 288 + 6 + 1 = 295; the chest index goes in as
    // mtyp.
    if (get_slot_int(288 + 2 * (Area / 2) + chest) == 0 && x > 0)
      spawn_object(0, kEffectClassAtSpawn, chest, static_cast<float>(x), static_cast<float>(y), kItemHitEffect, 0, 0);
  }
}
