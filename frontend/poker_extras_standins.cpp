// Scenes not built yet: each draws nothing and waits.
#include "frontend/scenes.h"

void run_poker_scene() {}
void run_extras_menu() {}
void run_manual() {}
