// Stand-in for the front end and the ending until they are built: mode handlers that draw nothing.
#include "frontend/frontend.h"

int g_front_end_scene;
int g_menu_cursor;

void run_front_end() {}
void run_ending_mode() {}
