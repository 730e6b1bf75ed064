// The attacks of bosses 2 and 3.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// attacks of bosses 2 and 3
void effect::paperune_slash(int row) { run_effect_standin(row); }
void effect::paperune_grand(int row) { run_effect_standin(row); }
void effect::paperune_back_fire_shot(int row) { run_effect_standin(row); }
void effect::blad_normal_shot(int row) { run_effect_standin(row); }
void effect::blad_divide_shot(int row) { run_effect_standin(row); }
void effect::blad_bound_shot(int row) { run_effect_standin(row); }
void effect::blad_boom_shot(int row) { run_effect_standin(row); }
void effect::paperune_shadow(int row) { run_effect_standin(row); }
