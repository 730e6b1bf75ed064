// Character 1's attacks, its charge auras and the dash shadow. Stand-ins until built.
#include "effects/effect_helpers.h"

void effect::cobalt_fire(int row) { run_effect_standin(row); }
void effect::sword_rain(int row) { run_effect_standin(row); }
void effect::cobalt_charge(int row) { run_effect_standin(row); }
void effect::cobalt_shoot(int row) { run_effect_standin(row); }
void effect::zazi_player_shadow(int row) { run_effect_standin(row); }
void effect::sword_charge(int row) { run_effect_standin(row); }
void effect::sword_rain_upper(int row) { run_effect_standin(row); }
