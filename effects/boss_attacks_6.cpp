// The attacks of boss 6.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// attacks of boss 6
void effect::zerod_shot(int row) { run_effect_standin(row); }
void effect::zerod_slash(int row) { run_effect_standin(row); }
void effect::zerod_jump_slash(int row) { run_effect_standin(row); }
void effect::zerod_air_shot(int row) { run_effect_standin(row); }
