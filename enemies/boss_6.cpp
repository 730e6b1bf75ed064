// Boss 6.
#include "enemies/bosses.h"

void boss::boss_6(int row) { set_up_boss(row); }
