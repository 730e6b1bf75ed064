// The HUD and the stage clock. Stand-in until built: does nothing.
#include "stage/stage.h"

void draw_hud_and_debug() {}
