// Front end and ending: loading, title, menus, shops, extras and the ending.
#pragma once

extern int g_front_end_scene;

void run_front_end();
void run_ending_mode();
