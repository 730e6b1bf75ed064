// Front end and ending: loading, title, menus, shops, extras and the ending.
#pragma once

extern int g_front_end_scene;
constexpr int kSceneTitle = 2;
constexpr int kSceneStageSelect = 22;
// The front end's menu cursor; on the stage select, the position in its list of stages.
extern int g_menu_cursor;

void run_front_end();
void run_ending_mode();
