// Scenes not built yet: each draws nothing and waits.
#include "frontend/scenes.h"

void run_music_room() {}
void run_trophy_list() {}
void run_records() {}
