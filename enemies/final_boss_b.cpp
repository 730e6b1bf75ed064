// The final boss of the second character, in both fights.
#include "enemies/bosses.h"

void boss::final_boss_b_first(int row) { set_up_boss(row); }
void boss::final_boss_b_second(int row) { set_up_boss(row); }
