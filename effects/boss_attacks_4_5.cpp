// The attacks of bosses 4 and 5.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// attacks of bosses 4 and 5
void effect::ziri2_color_shot(int row) { run_effect_standin(row); }
void effect::ziri_lance(int row) { run_effect_standin(row); }
void effect::ziri_slow_shot(int row) { run_effect_standin(row); }
void effect::ziri_win(int row) { run_effect_standin(row); }
void effect::stoj_torne(int row) { run_effect_standin(row); }
void effect::stoj_mini(int row) { run_effect_standin(row); }
void effect::stoj_breathe(int row) { run_effect_standin(row); }
void effect::stoj_oodama(int row) { run_effect_standin(row); }
void effect::ziri_win_particle(int row) { run_effect_standin(row); }
void effect::ziri_churro(int row) { run_effect_standin(row); }
void effect::before_torne(int row) { run_effect_standin(row); }
void effect::stoj_magic(int row) { run_effect_standin(row); }
