// The boss cut-in. Stand-in until built: does nothing.
#include "stage/stage.h"

void draw_boss_cut_in() {}
