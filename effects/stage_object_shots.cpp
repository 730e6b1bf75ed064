// The shots and projectiles of stage objects. Stand-ins until built.
#include "effects/effect_helpers.h"

void effect::yari_shot(int row) { run_effect_standin(row); }
void effect::down_shot(int row) { run_effect_standin(row); }
void effect::area0_book_shot(int row) { run_effect_standin(row); }
void effect::water_shot(int row) { run_effect_standin(row); }
void effect::fire(int row) { run_effect_standin(row); }
void effect::wind(int row) { run_effect_standin(row); }
void effect::drop_ice(int row) { run_effect_standin(row); }
void effect::arrow(int row) { run_effect_standin(row); }
void effect::boom(int row) { run_effect_standin(row); }
void effect::straight_yari(int row) { run_effect_standin(row); }
void effect::area03_koakuma_shot(int row) { run_effect_standin(row); }
void effect::kakashi_shot(int row) { run_effect_standin(row); }
void effect::skall(int row) { run_effect_standin(row); }
void effect::mini_shot(int row) { run_effect_standin(row); }
void effect::mini_shot_lead(int row) { run_effect_standin(row); }
void effect::screw_shot(int row) { run_effect_standin(row); }
void effect::snow_ball(int row) { run_effect_standin(row); }
void effect::drop_ice_big(int row) { run_effect_standin(row); }
void effect::area04_magic(int row) { run_effect_standin(row); }
void effect::kani_shot(int row) { run_effect_standin(row); }
void effect::bone_shot(int row) { run_effect_standin(row); }
void effect::candle_shot(int row) { run_effect_standin(row); }
void effect::monkey_shot(int row) { run_effect_standin(row); }
void effect::area05_fire(int row) { run_effect_standin(row); }
void effect::area05_drop_fire(int row) { run_effect_standin(row); }
void effect::blue_bird_attack(int row) { run_effect_standin(row); }
