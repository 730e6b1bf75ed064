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

// ---- globals of stage play shared with the object table and the player -------------------------

extern float wx, wy, wyof;  // camera top-left and look offset (view top = wy + wyof)
extern int g_camera_min_x, g_camera_max_x;
extern int g_camera_top_limit, g_camera_bottom_limit;

struct UpgradeRow {
  int max_level;
  int level;
  int cost;
};
constexpr int kUpgradeRows = 7;
extern UpgradeRow g_upgrade_rows[kUpgradeRows];
extern int g_power_meter_row;
extern int g_ring_menu_cursor;
extern int g_hit_stop_counter;
extern int g_death_counter;
extern int g_damage_count;
extern int g_tres_at_death;
extern int g_goal_counter;
extern int g_player_drop_timer;
extern int g_intro_passed;
extern int g_block_draw_start;
extern int g_switch_state;
extern int g_switch_timer;
extern int g_key_flag;
constexpr int kChests = 16;
extern int g_chest_opened[kChests];
extern int g_boss_row;
extern int g_boss_max_life;
extern int g_boss_phase;
extern int g_boss_phase_timer;
extern int g_rematch_boss;
extern int g_final_second_fight;
extern int g_ring_loss_flash;
extern int g_ring_slide;
extern int g_ring_popup_frame;
extern int g_weapon_icon;

// Least of the stage update until stage play is built: the upgrade rows of an area entry
// (costs, maxima, starting levels by the slot's weapon) and the power meter.
void reset_upgrade_rows();
void update_power_meter();
