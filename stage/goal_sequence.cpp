// The clear sequence once the boss of a room is gone: music off, hazards burst at 120 updates,
// and at 360 the results, the final room's second fight or the ending. The rematch room instead
// puts back the exit to the portal hall. A death of the player cancels it.
#include "objects/objects.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kMusicStops = 2;
constexpr int kHazardsBurst = 120;
constexpr int kLeaves = 360;

constexpr int kFirstBossRoomTrophy = 13;
constexpr int kFinalTrophy[2] = {20, 21};

int g_goal_figure_row;

bool boss_stands() { return g_boss_row >= 0 && g_boss_row < kObjectRows && g_objects[g_boss_row].type == kBossClass; }

// Boss shots that may linger after their boss.
bool is_lingering_boss_shot(int kind) {
  switch (kind) {
    case 16: case 17: case 19: case 20: case 37: case 71: case 73: case 75: case 77: case 84: case 111: case 118:
      return true;
    default:
      return false;
  }
}

void burst_hazards() {
  set_objects_frozen(0);
  for (int i = 0; i < kObjectRows; ++i) {
    GameObject& o = g_objects[i];
    if (o.contact > 0) {
      spawn_object(30, kEffectClass, 0, o.cx, o.cy, kBurstEffect, 0, 0);
      clear_object(i);
    } else if (o.type == kEffectClass && is_lingering_boss_shot(o.kind)) {
      clear_object(i);
    }
  }
}

// Area 15: the exit back to the hall, and the rematch recorded as won.
void run_rematch_exit() {
  if (g_rematch_boss < 0 || g_rematch_boss >= kRematchBosses) return;
  if (g_goal_counter < 2 || g_portal_flags[g_rematch_boss] != 0) return;
  spawn_object(30, kEffectClass, 0, 224, 160, kGoalEffect, 0, 0);
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.type == kEffectClass && o.kind == kGoalEffect && o.mtyp == 0) {
      g_portal_flags[g_rematch_boss] = 1;
      break;
    }
  }
}

// Area 17 after the first fight: the second conversation, once the player stands.
void start_second_final_conversation() {
  GameObject& p = g_objects[0];
  if (p.jump != 0 || g_goal_counter < kLeaves) return;
  for (int i = 20; i < ObjectMax && i < kObjectRows; ++i)
    if (g_objects[i].kind != kEventFigureEffect && g_objects[i].kind != kGuardEffect) clear_object(i);
  for (int i = 20; i < ObjectMax && i < kObjectRows; ++i) {
    if (g_objects[i].type == kEffectClass && g_objects[i].kind == kEventFigureEffect) {
      g_goal_figure_row = i;
      break;
    }
  }
  p.facing = g_objects[g_goal_figure_row].cx > p.cx ? 1 : 0;
  g_boss_phase = kPhaseEntrance;
  g_stage_substate = 2;
  g_final_second_fight = 1;
  LoadTalkTextCSV(8 + 10 * stage_character());
  g_talk_last_line[0] = g_talk_last_line[1] = -1;
  g_goal_counter = 0;
  p.afra = 0;
  p.act = kActStand;
  p.fram = 0;
  p.img = 0;
  p.xmov = 0;
}

void leave_room() {
  if (g_goal_counter < kLeaves) return;
  g_goal_counter = 0;
  if (g_final_second_fight > 0) {
    int& best = g_save_slots[checked_current_slot()].best_stage_time[7];
    if (g_stage_clock < best || best == 0) best = g_stage_clock;
    const int character = stage_character();
    if (character == 0) g_common_data.boss_defeats[8] += 1;
    g_main_mode = 4;
    if (g_damage_count % 1000 == 0) award_trophy(kFinalTrophy[character]);
    return;
  }
  g_main_mode = 2;
  if (g_damage_count == 0) award_trophy(kFirstBossRoomTrophy + Area / 2);
}

}  // namespace

void update_goal_sequence() {
  if (Area % 2 != 0 && !(g_final_second_fight > 0 && g_boss_phase < kPhaseFight) && !boss_stands() &&
      g_goal_counter == 0)
    g_goal_counter = 1;
  if (g_goal_counter <= 0) return;

  if (g_death_counter != 0) {
    g_goal_counter = 0;
    return;
  }
  g_goal_counter += 1;
  if (g_goal_counter == kMusicStops) stop_all_music();
  if (g_goal_counter == kHazardsBurst) burst_hazards();

  if (Area == 15) {
    run_rematch_exit();
  } else if (Area == 17 && g_final_second_fight == 0) {
    start_second_final_conversation();
  } else if (Area % 2 != 0) {
    leave_room();
  }
}
