// Scenes not built yet: each draws nothing and waits.
#include "frontend/scenes.h"

void run_upgrade_shop() {}
void run_unlock_shop() {}
