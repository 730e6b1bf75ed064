// Scenes not built yet: each draws nothing and waits.
#include "frontend/scenes.h"

void run_enemy_book() {}
void run_boss_book() {}
