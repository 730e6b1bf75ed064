// Globals of stage play that the object table, the camera and the player read and write.
#include "stage/stage.h"

float wx, wy, wyof;
int g_camera_min_x, g_camera_max_x;
int g_camera_top_limit, g_camera_bottom_limit;

UpgradeRow g_upgrade_rows[kUpgradeRows];
int g_power_meter_row = -1;
int g_ring_menu_cursor;
int g_hit_stop_counter;
int g_death_counter;
int g_damage_count;
int g_tres_at_death;
int g_goal_counter;
int g_player_drop_timer;
int g_intro_passed;
int g_block_draw_start;
int g_switch_state;
int g_switch_timer;
int g_key_flag;
int g_chest_opened[kChests];
int g_boss_row;
int g_boss_max_life;
int g_boss_phase;
int g_boss_phase_timer;
int g_rematch_boss;
int g_final_second_fight;
int g_ring_loss_flash;
int g_ring_slide;
int g_ring_popup_frame;
int g_weapon_icon;
