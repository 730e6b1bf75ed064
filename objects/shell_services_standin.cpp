// No-op sound, drawing and trophy calls until the shell's own versions land.
#include "shell/shell.h"

int g_current_music;

void play_sound_effect(int, float) {}
void play_action_voice(int, float) {}
void pause_or_resume_music(int) {}
void draw_sprite(int, int, int, int, int, int, int) {}
void draw_sprite_rotated(int, int, int, int, int, float, int, int) {}
void award_trophy(int) {}
void check_all_trophies() {}
