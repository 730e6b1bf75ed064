// Block layers. Stand-in until built: does nothing.
#include "stage/stage.h"

void draw_block_layer(int) {}
void draw_block_position(int, float, float) {}
