// Starting a stage run in one go: what the stage preview does over its frames before the first frame
// of play, and for a room what its stage part's exit would have done. Play then starts the way the
// preview starts it.
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

bool is_room(int area) { return area % 2 != 0; }

}  // namespace

void start_stage_run(int area) {
  Area = area;
  reset_stage_run();
  clear_all_objects();
  fill_area_tables(area);
  const int character = stage_character();
  // The boss conversation of the run's stage: rooms of stage 7 talk from table 7.
  const int stage = area / 2 < 7 ? area / 2 : 7;
  LoadTalkTextCSV(stage + (character != 0 ? 10 : 0));

  if (is_room(area)) {
    g_carried_life = player_start_life();
    g_carried_tres = 0;
    g_carried_power_timer = 0;
    g_area_entry_kind = 1;
    g_stage_substate = 2;
  }
  start_stage_play();
}
