// Stage play: area entry, stage update, drawing, menus, results and game over.
#pragma once

extern int Area;
extern int AreaCount;
extern int g_stage_substate;

void run_stage_mode();
void run_results_mode();
void run_game_over_mode();
void update_stage();
void reset_stage_run();
