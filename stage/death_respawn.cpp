// Death by falling out of the area, and the death sequence after every death: the music stops, and
// 150 updates later the area starts again with one life less, or the run goes to game over.
#include "layouts/layouts.h"
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kFallOutMode = 99;  // the contact mode that kills the player outright
constexpr int kDeathFrames = 150;

// The area's music after a respawn, and in a boss room whose fight had begun the boss's line.
void restart_area_music() {
  const int character = stage_character();
  const int intro_track = character == 0 ? 3 : 17;
  if (Area % 2 != 0) {
    if (g_area_entry_kind == 1) {
      play_music(intro_track, 0);
      return;
    }
    play_music(13, 0);
    const int boss = live_boss_row();
    if (boss < 0) return;
    const VoiceLine line = boss_fight_line(g_objects[boss].kind, character);
    if (line.line >= 0) play_character_voice(line.set, line.line, -1.0f);
    return;
  }
  if (g_intro_passed == 1) {
    if (Area >= 0 && Area <= 12) play_music(4 + Area / 2, 0);
    else if (Area == 16) play_music(11, 0);
    return;
  }
  play_music(intro_track, 0);
}

}  // namespace

void update_death_and_respawn() {
  GameObject& p = g_objects[0];
  if (static_cast<float>(g_camera_bottom_limit + 252) < p.cy && p.cy - wy > 420 && p.life > 0)
    update_player_contacts(kFallOutMode);
  if (g_death_counter <= 0) return;

  p.xmov = 0;
  p.ymov = 0;
  g_death_counter += 1;

  if (g_death_counter == 2) {
    stop_all_music();
    play_sound_effect(15, -1.0f);
    g_power_timer = 0;
    g_charge_counter = 0;
    remove_objects_of_kind(kEffectClass, kCobaltChargeEffect);
    remove_objects_of_kind(kEffectClass, kSwordChargeEffect);
  }
  if (g_death_counter != kDeathFrames) return;

  g_trail_recording = 0;
  g_death_counter = 0;
  g_carried_life = 0;
  if (Area == 15) {
    Area = 16;
    g_area_entry_kind = 0;
    g_carried_life = 0;
    g_boss_phase = kPhaseEntrance;
    // The hall's placement table is still empty from the way in.
    fill_block_position_area16();
    fill_block_coll_area16();
  }
  if (g_lives <= 0) {
    g_main_mode = 3;
    return;
  }
  enter_area();
  restart_area_music();
  g_lives -= 1;
}
