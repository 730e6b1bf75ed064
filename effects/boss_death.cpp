// The boss charge sparks and the boss death sequence.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// boss charge sparks, boss death sequence
void effect::boss_charge(int row) { run_effect_standin(row); }
void effect::boss_dead(int row) { run_effect_standin(row); }
