// The front end's per-process state as a fresh start has it: keys, menus, the scene's counters, the
// slot list, the preview and the fades. Header-only, so the fuzz targets (built without the test
// support library) share it with the tests.
#pragma once

#include <algorithm>
#include <iterator>

#include "frontend/frontend.h"
#include "frontend/new_run.h"
#include "frontend/stage_select.h"
#include "shell/shell.h"

inline void reset_front_end_scene_state() {
  std::fill(std::begin(g_key_hold), std::end(g_key_hold), 0);
  std::fill(std::begin(g_buttons), std::end(g_buttons), 0);
  std::fill(std::begin(g_menu_values), std::end(g_menu_values), 0);
  g_main_mode = 0;
  g_scene_frame = g_menu_substate = g_cursor_idle_frames = 0;
  g_slot_select_mode = g_slot_list_top = g_start_curtain = g_curtain_timer = g_character_select_state = 0;
  forget_overwritten_slot();
  g_stage_preview_state = g_preview_frame = g_start_fade = g_saved_stage_cursor = g_map_ticker_frame = 0;
  g_banner_counter = 0;
}
