// Hit marks, the guard flash, the screen flashes and the search reticle of ring item 1.
#include "effects/effect_helpers.h"

void effect::enemy_serch(int row) { run_effect_standin(row); }
void effect::ice(int row) { run_effect_standin(row); }
void effect::whip(int row) { run_effect_standin(row); }
void effect::white_out(int row) { run_effect_standin(row); }
void effect::no_damage(int row) { run_effect_standin(row); }
void effect::damage(int row) { run_effect_standin(row); }
void effect::blocking(int row) { run_effect_standin(row); }
void effect::red_out(int row) { run_effect_standin(row); }
void effect::syega_damage(int row) { run_effect_standin(row); }
