// Bosses 0 and 1.
#include "enemies/bosses.h"

void boss::boss_0(int row) { set_up_boss(row); }
void boss::boss_1(int row) { set_up_boss(row); }
