// The ring-item skills, the shield emblem and the skill-set sparkles. Stand-ins until built.
#include "effects/effect_helpers.h"

void effect::dia_skill(int row) { run_effect_standin(row); }
void effect::divide_shot_skill(int row) { run_effect_standin(row); }
void effect::ground_skill(int row) { run_effect_standin(row); }
void effect::bound_skill(int row) { run_effect_standin(row); }
void effect::skill_circle(int row) { run_effect_standin(row); }
void effect::skill_torne(int row) { run_effect_standin(row); }
void effect::guard(int row) { run_effect_standin(row); }
void effect::set_skill(int row) { run_effect_standin(row); }
