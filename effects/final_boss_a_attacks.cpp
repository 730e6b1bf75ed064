// The attacks of the final boss of the first character, and the final area's figures.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// attacks of the final boss of character 0, final-area figures
void effect::zazi_rain_shot0(int row) { run_effect_standin(row); }
void effect::zazi_rain_shot1(int row) { run_effect_standin(row); }
void effect::zazi_direct_shot(int row) { run_effect_standin(row); }
void effect::zazi_charge(int row) { run_effect_standin(row); }
void effect::zazi_charge_shot(int row) { run_effect_standin(row); }
void effect::zazi_option(int row) { run_effect_standin(row); }
void effect::zazi2_back(int row) { run_effect_standin(row); }
void effect::zazi_event_chara(int row) { run_effect_standin(row); }
void effect::zazi_shadow(int row) { run_effect_standin(row); }
void effect::zazi_rain_beam(int row) { run_effect_standin(row); }
void effect::zerod_event(int row) { run_effect_standin(row); }
