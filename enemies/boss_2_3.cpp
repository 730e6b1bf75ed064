// Bosses 2 and 3.
#include "enemies/bosses.h"

void boss::boss_2(int row) { set_up_boss(row); }
void boss::boss_3(int row) { set_up_boss(row); }
