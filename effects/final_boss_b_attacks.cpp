// The attacks of the final boss of the second character, and the summon.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// attacks of the final boss of character 1, the summon
void effect::enemy_apper(int row) { run_effect_standin(row); }
void effect::liner_shot_particle(int row) { run_effect_standin(row); }
void effect::comet_shot_particle(int row) { run_effect_standin(row); }
void effect::vovov_liner_shot(int row) { run_effect_standin(row); }
void effect::vovov_comet_shot(int row) { run_effect_standin(row); }
