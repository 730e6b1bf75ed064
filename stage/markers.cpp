// Off-screen markers. Stand-in until built: does nothing.
#include "stage/stage.h"

void draw_offscreen_markers() {}
