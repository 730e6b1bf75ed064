// Scenes not built yet: each draws nothing and waits.
#include "frontend/scenes.h"

void run_options_menu() {}
void run_trophy_list() {}
void run_extras_menu() {}
void run_records() {}
void run_music_room() {}
void run_enemy_book() {}
void run_boss_book() {}
void run_manual() {}
void run_button_config() {}
void run_jump_option() {}
void run_camera_options() {}
void run_sound_options() {}
void run_system_options() {}
void run_upgrade_shop() {}
void run_unlock_shop() {}
void run_poker_scene() {}
