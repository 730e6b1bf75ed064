// Stand-ins for the effect kinds whose families are not built yet: each sets its first frame and
// removes itself. A family's block goes when its behaviours come.
#include "effects/effect_kinds.h"
#include "effects/effect_helpers.h"

// attacks of bosses 4 and 5 (stand-ins)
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

// attacks of boss 6 (stand-ins)
void effect::zerod_shot(int row) { run_effect_standin(row); }
void effect::zerod_slash(int row) { run_effect_standin(row); }
void effect::zerod_jump_slash(int row) { run_effect_standin(row); }
void effect::zerod_air_shot(int row) { run_effect_standin(row); }

// attacks of the final boss of character 0, final-area figures (stand-ins)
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

// attacks of the final boss of character 1, the summon (stand-ins)
void effect::enemy_apper(int row) { run_effect_standin(row); }
void effect::liner_shot_particle(int row) { run_effect_standin(row); }
void effect::comet_shot_particle(int row) { run_effect_standin(row); }
void effect::vovov_liner_shot(int row) { run_effect_standin(row); }
void effect::vovov_comet_shot(int row) { run_effect_standin(row); }
