// The title screen and the title menu.
#include "frontend/scenes.h"

void run_title_screen() {}
void run_title_menu() {}
