// The final boss of the first character, in both fights.
#include "enemies/bosses.h"

void boss::final_boss_a_first(int row) { set_up_boss(row); }
void boss::final_boss_a_second(int row) { set_up_boss(row); }
