// Starting a stage run in one go: what the stage preview does over its frames before the first frame
// of play, and for a room what its stage part's exit would have done.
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
    g_boss_phase = area == 15 ? kPhaseIntroPose : kPhaseEntrance;
  } else {
    g_boss_phase = kPhaseEntrance;
  }
  g_boss_phase_timer = 0;
  g_talk_line = 0;
  enter_area();

  if (is_room(area)) play_music(area == 15 ? 13 : 12, 0);
  else if (area != 14) play_music(character == 0 ? 3 : 17, 0);
  g_main_mode = 1;
}
