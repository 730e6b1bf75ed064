// The pause menu. Stand-in until built: does nothing.
#include "stage/stage.h"

int g_pause_page;

void update_pause_menu() {}
void draw_pause_menu() {}
