// Bosses 4 and 5.
#include "enemies/bosses.h"

void boss::boss_4(int row) { set_up_boss(row); }
void boss::boss_5(int row) { set_up_boss(row); }
