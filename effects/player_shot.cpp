// Character 0's shot, its arm pose and the glide wings. Stand-ins until built.
#include "effects/effect_helpers.h"

void effect::player_shot(int row) { run_effect_standin(row); }
void effect::shot_ude(int row) { run_effect_standin(row); }
void effect::wing(int row) { run_effect_standin(row); }
