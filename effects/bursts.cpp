// Bursts, particles and dust: the short-lived decorations other behaviours scatter.
#include "effects/effect_helpers.h"

void effect::particle00(int row) { run_effect_standin(row); }
void effect::particle01(int row) { run_effect_standin(row); }
void effect::player_damage(int row) { run_effect_standin(row); }
void effect::ray(int row) { run_effect_standin(row); }
void effect::smoke(int row) { run_effect_standin(row); }
void effect::water_attack(int row) { run_effect_standin(row); }
void effect::sub_space_land(int row) { run_effect_standin(row); }
void effect::sub_space(int row) { run_effect_standin(row); }
void effect::square(int row) { run_effect_standin(row); }
void effect::suna_kemuri(int row) { run_effect_standin(row); }
void effect::red_particle(int row) { run_effect_standin(row); }
void effect::suna_kemuri_mini(int row) { run_effect_standin(row); }
void effect::red_big_particle(int row) { run_effect_standin(row); }
void effect::sub_space_block(int row) { run_effect_standin(row); }
void effect::freeze_end(int row) { run_effect_standin(row); }
void effect::sub_space_star(int row) { run_effect_standin(row); }
