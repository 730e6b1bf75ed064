// A run started straight in an area, for headless runs and the machine player: what the loading
// scene loads, save slot 0 made fresh with the character and difficulty, and the area entered.
#include "frontend/frontend.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"

void start_fresh_run(int area, int character, int difficulty) {
  for (int frame = 30; frame <= 42; ++frame) run_loading_schedule(frame);
  run_loading_schedule(90);
  g_current_save_slot = 0;
  clear_save_slot(0);
  SaveSlot& slot = g_save_slots[0];
  slot.in_use = 1;
  slot.character = character;
  slot.difficulty = difficulty;
  // The stage select leaves its cursor on the stage a run starts, and the results screen reads it
  // for the item it describes: a fresh slot lists stages 1-6 in order, so the position is the stage.
  if (area >= 0 && area < 12) g_menu_cursor = area / 2;
  start_stage_run(area);
}
