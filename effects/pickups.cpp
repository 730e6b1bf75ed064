// Treasure, chests and their items, the key, the life-up and the red/blue switch.
#include "effects/effect_helpers.h"

void effect::tres(int row) { run_effect_standin(row); }
void effect::item(int row) { run_effect_standin(row); }
void effect::takara(int row) { run_effect_standin(row); }
void effect::key(int row) { run_effect_standin(row); }
void effect::item_get(int row) { run_effect_standin(row); }
void effect::red_blue(int row) { run_effect_standin(row); }
void effect::item_hit(int row) { run_effect_standin(row); }
void effect::life_up(int row) { run_effect_standin(row); }
