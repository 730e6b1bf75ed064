// One frame of stage play: slow motion, the stage update on the frames it lets through, the
// drawing, the handler of the sub-state, and the hit-stop after a guard.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kGroundGuardFrame = 92;
constexpr int kGroundGuardFrameLate = 93;

int slow_motion_divisor() {
  int divisor = 1;
  const int boss = live_boss_row();
  if (stage_character() == 0 && g_final_second_fight >= 1 && g_boss_phase >= kPhaseFight && boss >= 0 &&
      g_objects[boss].life == 1)
    divisor = 2;
  if (g_final_second_fight > 0 && g_boss_phase >= kPhaseFight && g_goal_counter >= 1 && g_goal_counter <= 59)
    divisor = 2;
  if (g_death_counter >= 1 && g_death_counter <= 19) divisor = 3;
  else if (g_death_counter >= 20 && g_death_counter <= 39) divisor = 2;
  return divisor;
}

}  // namespace

void run_stage_mode() {
  g_slow_motion_divisor = slow_motion_divisor();
  if (GameCount % g_slow_motion_divisor == 0) update_stage();
  draw_stage();

  if (g_hit_stop_counter == 0) {
    switch (g_stage_substate) {
      case 0: control_player(); break;
      case 1: update_pause_menu(); break;
      case 2: update_stage_talk(); break;
      case 3: update_item_ring_menu(); break;
      default: return;
    }
  }

  if (g_hit_stop_counter > 0) {
    g_hit_stop_counter += 1;
    if (g_hit_stop_counter == 4 && g_objects[0].img == kGroundGuardFrame) g_objects[0].img = kGroundGuardFrameLate;
    if (g_hit_stop_counter == 10) {
      g_hit_stop_counter = 0;
      set_objects_frozen(0);
    }
  }
}
