// The attacks of bosses 0 and 1.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// attacks of bosses 0 and 1
void effect::dia_missile(int row) { run_effect_standin(row); }
void effect::dia_missile2(int row) { run_effect_standin(row); }
void effect::klinsy_cloud_attack(int row) { run_effect_standin(row); }
void effect::klinsy_wind_attack(int row) { run_effect_standin(row); }
void effect::klinsy_bird(int row) { run_effect_standin(row); }
void effect::klinsy_bird_attack(int row) { run_effect_standin(row); }
void effect::al_shot0(int row) { run_effect_standin(row); }
void effect::al_shot1(int row) { run_effect_standin(row); }
void effect::al_perfect_freeze(int row) { run_effect_standin(row); }
void effect::al_freeze(int row) { run_effect_standin(row); }
