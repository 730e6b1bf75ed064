// Area overlays. Stand-in until built: does nothing.
#include "stage/stage.h"

void draw_block_highlight(int) {}
void draw_final_area_extras() {}
void draw_area10_overlay() {}
