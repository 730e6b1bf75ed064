// The stage run and its areas: the state shared by the stage Parts and the player, and the reset
// at the start of a run.
#include <cstring>

#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

int Area;
int AreaCount;
int StartPoint;
int g_stage_substate;

int g_area_entry_kind;
int g_carried_life;
int g_carried_tres;
int g_carried_power_timer;
int g_tres_at_death;

int g_lives;
int g_stage_clock;
int g_intro_end_x;
int g_intro_passed;
int g_intro_passed_frames;
int g_hit_stop_counter;
int g_slow_motion_divisor = 1;
int g_death_counter;
int g_goal_counter;
int g_player_drop_timer;
int g_damage_count;
int g_block_draw_start;
int g_switch_state;
int g_switch_timer;
int g_key_flag;
int g_flash_timer;
int g_banner_counter;

int g_chest_positions[4];
int g_chest_opened[kChests];
int g_chest_item_counter;
int g_chest_item_index;
int g_chest_banner_frame;
int g_chest_banner_icon;

int g_portal_flags[kRematchBosses];
int g_rematch_boss;

int g_boss_row = -1;
int g_boss_max_life;
int g_boss_phase;
int g_boss_phase_timer;
int g_final_second_fight;
int g_event_figure_row;
int g_talk_line;
int g_talk_last_line[2] = {-1, -1};

// Sixteen trail records, each four sample arrays of 8192 ints; results keep a run's trail at
// character * 8 + stage.
int g_saved_trails[kSavedTrails][4][8192];

float wx, wy, wyof;
int g_camera_min_x, g_camera_max_x;
int g_camera_top_limit, g_camera_bottom_limit;

UpgradeRow g_upgrade_rows[kUpgradeRows];
// -1 means no upgrade row is affordable; update_power_meter also sets it back to -1 whenever
// treasure runs out.
int g_power_meter_row = -1;
int g_tres_cap;

int g_ring_cursor;
int g_ring_icons[7];
int g_ring_icon_slide;
int g_ring_icon_timer;
int g_ring_loss_flash;

// Yields -1 for any row outside 0..kObjectRows-1 (including the unset -1), or for a row whose
// object is not type 24 with life above zero, so a stale row never reaches g_objects.
int live_boss_row() {
  if (g_boss_row < 0 || g_boss_row >= kObjectRows) return -1;
  const GameObject& boss = g_objects[g_boss_row];
  return boss.type == 24 && boss.life > 0 ? g_boss_row : -1;
}

int stage_character() { return checked_slot_character(); }
int stage_difficulty() { return checked_slot_difficulty(); }

void reset_stage_run() {
  // Trails are recorded only below area 14, so the final part, portal hall and their rooms (14-17)
  // record none.
  g_trail_recording = Area < 14 ? 1 : 0;
  std::memset(g_player_trail, 0, sizeof g_player_trail);
  wy = 0;
  wx = 0;
  g_stage_clock = 0;
  // Lives grow with shop level 7: level 2 gives 5 lives.
  g_lives = shop_level(7) + 3;
  g_intro_passed_frames = 0;
  g_intro_passed = 0;
  g_area_entry_kind = 0;
  g_carried_tres = 0;
  g_carried_life = 0;
  g_boss_phase = 0;
  StartPoint = 0;
  g_ring5_skill_state = 0;
  g_ring2_skill_state = 0;
  g_banner_counter = 0;
  // Portal flags start cleared on every run.
  std::memset(g_portal_flags, 0, sizeof g_portal_flags);
}
