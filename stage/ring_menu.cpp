// The ring item menu. Stand-in until built: does nothing.
#include "stage/stage.h"

void update_item_ring_menu() {}
void draw_item_ring_menu() {}
