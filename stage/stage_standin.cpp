// Stand-in for stage play until it is built: the globals the shell shares with it, mode handlers
// that draw nothing, and the two duties of the stage update and run start that the shell relies on
// (the frame count of the area and the player trail).
#include <cstring>

#include "shell/shell.h"
#include "stage/stage.h"

int Area;
int AreaCount;
int g_stage_substate;

void run_stage_mode() { update_stage(); }
void run_results_mode() {}
void run_game_over_mode() {}

void update_stage() {
  if (g_stage_substate == 0) AreaCount += 1;
  record_player_trail();
}

void reset_stage_run() {
  std::memset(g_player_trail, 0, sizeof g_player_trail);
  g_trail_recording = Area < 14 ? 1 : 0;
}
