// Stand-in for the stage Parts not built yet: the results and game-over screens, the stage
// drawing, treasure chests, ambient effects and the in-stage menus. Each does the least the stage
// update relies on.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

void run_results_mode() {}
void run_game_over_mode() {}

// Stand-in: objects only; their animation steps while they are drawn.
void draw_stage() { draw_objects_in_layer(0); }

void update_treasure_chests() {}
void update_power_hint_banner() {}
void spawn_background_clouds() {}
void spawn_footstep_effects() {}
void spawn_snow() {}
void update_pause_menu() {}
// Stand-in: a press of A, or B, ends the conversation at once.
void update_stage_talk() {
  if (g_boss_phase != kPhaseConversation) return;
  if (g_buttons[kButtonA] != 1 && g_buttons[kButtonB] % 3 != 1) return;
  play_character_voice(-1, -1, -1.0f);
  g_talk_line = 0;
  g_boss_phase_timer = 0;
  g_boss_phase = g_final_second_fight > 0 ? kPhaseFinalEvent : kPhaseCutIn;
}
void update_item_ring_menu() {}
