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
void update_stage_talk() {}
void update_item_ring_menu() {}

// Temporary until the stage frame lands.
void run_stage_mode() { update_stage(); }
void update_stage() {
  if (g_stage_substate == 0) AreaCount += 1;
  record_player_trail();
}
