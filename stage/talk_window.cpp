// The talk window. Stand-in until built: does nothing.
#include "stage/stage.h"

void draw_talk_window() {}
