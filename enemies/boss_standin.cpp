// Least of the bosses not built yet: the common set-up, then standing still.
#include "enemies/bosses.h"

void boss::standin(int row) { set_up_boss(row); }
