// Scenes not built yet: each draws nothing and waits.
#include "frontend/scenes.h"

void run_options_menu() {}
void run_button_config() {}
void run_jump_option() {}
void run_camera_options() {}
void run_sound_options() {}
void run_system_options() {}
