// The area exit and the portals of the portal hall: touching one carries the player's life,
// treasure and power time into the next area, picks its music, fills its tables and enters it.
#include "effects/effect_helpers.h"
#include "effects/effects.h"
#include "layouts/layouts.h"
#include "objects/objects.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kFinalPortal = 6;

void load_room_tables() {
  LoadBlockPosition();
  LoadCollision();
}

}  // namespace

void take_area_exit(int portal) {
  const GameObject& p = g_objects[0];
  g_carried_life = p.life;
  g_carried_tres = p.tres;
  g_carried_power_timer = g_power_timer;
  g_area_entry_kind = 1;
  g_boss_phase_timer = 0;
  g_boss_phase = kPhaseEntrance;
  play_character_voice(-1, -1, -1.0f);  // the line still playing stops

  if (Area >= 0 && Area <= 13) {
    play_music(12, 0);
    Area += 1;
    g_stage_substate = 2;
    load_room_tables();
  } else if (Area == 14 || Area == 15) {
    play_music(11, 0);
    if (Area == 14) g_stage_substate = 0;
    else g_goal_counter = 0;
    Area = 16;
    fill_portal_hall_layout();
  } else if (Area == 16 && portal == kFinalPortal) {
    play_music(12, 0);
    Area = 17;
    g_stage_substate = 2;
    load_room_tables();
  } else if (Area == 16 && portal >= 0 && portal < kRematchBosses) {
    play_music(13, 0);
    Area = 15;
    g_stage_substate = 2;
    load_room_tables();
    g_rematch_boss = portal;
    g_boss_phase = kPhaseIntroPose;
  } else {
    load_room_tables();  // the area is entered again
  }
  enter_area();

  if (Area == 15) {
    const int boss = live_boss_row();
    if (boss < 0) return;
    const VoiceLine line = boss_fight_line(g_objects[boss].kind, stage_character());
    if (line.line >= 0) play_character_voice(line.set, line.line, -1.0f);
  }
}

void effect::start(int row) { run_effect_standin(row); }
void effect::area_start(int row) { run_effect_standin(row); }

void effect::goal(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != 0) {
    clear_object(row);
    return;
  }
  if (o.afra == 1) {
    set_object_width(row, 10, row);
    set_object_height(row, 10, row);
  }
  if (check_objects_overlap(0, row) && g_objects[0].life > 0) take_area_exit(o.mty2);
}
