/*
 * Builds a miniature stage for the object tests. The constructor resets the play globals, fills
 * save slot 0 from a ScenarioSetup and lays a three-rectangle room into g_block_colls. frame()
 * turns a list of held button indices into per-button hold counters, then runs the update, the
 * animation step and player control in that order; frames, settle and effect_lifetime are loops
 * over it. blocks_ is the source of the collision table: rebuild copies it, sorted by left edge,
 * over the global one, so anything written straight into g_block_colls is lost at the next
 * rebuild. The free functions copy a sheet's frame records from the frame tables into the sprite
 * slots.
 */
#include "objects_scenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "support/stage_run.h"

namespace {

// Every player frame holds itself, so a picture an action sets stays until the next change.
void hold_player_frames() {
  // Each record's next frame is itself and its wait is 1000, so the animation step loops a frame
  // onto itself; slots for which sprite_frame_slot gives null are skipped.
  for (int variant = 0; variant < 4; ++variant)
    for (int frame = 0; frame < 160; ++frame)
      if (SpriteFrame* rec = sprite_frame_slot(0, variant, 20, frame)) *rec = {1000, 0, 0, frame, 20, 32};
}

// What an area entry and a fresh program leave behind, so that cases of one test start alike.
void reset_play_state() {
  g_damage_count = g_hit_stop_counter = g_death_counter = g_goal_counter = g_player_drop_timer = 0;
  g_switch_state = g_key_flag = g_intro_passed = 0;
  g_switch_timer = 100;
  std::memset(g_chest_opened, 0, sizeof g_chest_opened);
  g_tres_at_death = 0;
  g_dash_active = g_backstep_active = g_backstep_cooldown = g_air_stock = g_look_hold_timer = 0;
  g_left_tap_timer = g_right_tap_timer = g_down_tap_timer = 100;
  g_ring_item = g_ring2_skill_state = g_ring5_skill_state = 0;
  g_attack_count = g_charge_counter = g_power_timer = 0;
  g_attack_cooldown = 100;
  g_follow_delay_counter = 0;
  g_follow_last_facing = 1;
  g_nearest_enemy_slot = 0;
  g_boss_row = 0;
  g_boss_max_life = 0;
  g_final_second_fight = 0;
  g_block_position_count = 0;
  g_placement_count = 0;
  g_block_coll_scan_start = 0;
  // frame() advances AreaCount on every frame in substate 0, so zeroing it gives each case the
  // same clock to start from.
  AreaCount = 0;
}

}  // namespace

// Seeding with 1 first makes the random draws repeat from one scenario to the next.
ObjectsScenario::ObjectsScenario(const ScenarioSetup& setup) {
  SetRandomSeed(1);
  reset_play_state();
  // Zeroed before the defaults go in, so fields the defaults leave alone do not carry over from an
  // earlier scenario.
  std::memset(&g_common_data, 0, sizeof g_common_data);
  init_common_defaults();
  clear_save_slot(0);
  g_current_save_slot = 0;
  g_main_mode = 1;
  SaveSlot& s = g_save_slots[0];
  s.character = setup.character;
  s.difficulty = setup.difficulty;
  s.power_up_mode = setup.purchase_mode;
  // The slot was cleared just above, so only these pairs differ from a fresh slot; a later pair
  // for the same entry overwrites an earlier one.
  for (auto [entry, value] : setup.start_options) s.start_options[entry] = value;
  for (auto [item, level] : setup.shop_levels) s.upgrade_levels[item] = level;
  build_angle_tables();
  Area = setup.area;
  g_stage_substate = 0;
  wx = 0;
  wy = 0;
  wyof = 0;
  g_camera_min_x = 0;
  g_camera_max_x = 1200;
  g_camera_top_limit = -400;
  g_camera_bottom_limit = 400;
  set_upgrade_costs();
  reset_upgrade_levels();
  // Maxima above a new slot's, so the purchase tests can climb to level 3.
  for (int i = 0; i < 5; ++i) g_upgrade_rows[i].max_level = 3;
  hold_player_frames();
  clear_all_objects();
  count_live_objects();
  // The floor is 32 deep; both walls run from y -400 down to the floor top, and all three are type
  // 0.
  blocks_ = {{-64, kFloorTop, 1600, kFloorTop + 32, 0},
             {-32, -400, 0, kFloorTop, 0},
             {1600, -400, 1632, kFloorTop + 32, 0}};
  rebuild();
}

void ObjectsScenario::add_block(float left, float top, float right, float bottom, int type) {
  blocks_.push_back({left, top, right, bottom, type});
  rebuild();
}

void ObjectsScenario::rebuild() {
  // The table is ordered by left edge, with equal lefts kept in the order they were added; a block
  // added at left 300 lands after the floor (-64) and the left wall (-32) but before the right
  // wall (1600).
  std::stable_sort(blocks_.begin(), blocks_.end(),
                   [](const BlockColl& a, const BlockColl& b) { return a.left < b.left; });
  g_block_coll_count = static_cast<int>(blocks_.size());
  std::copy(blocks_.begin(), blocks_.end(), g_block_colls);
}

void ObjectsScenario::place_player(float x, float y) {
  // The player row is cleared before the spawn. jump is set to 0 because settle stops stepping
  // once jump is 0.
  clear_object(0);
  spawn_object(0, 20, 0, x, y, 0, 0, 0);
  g_objects[0].jump = 0;
  count_live_objects();
}

int ObjectsScenario::place_object(int type, int kind, float x, float y, int half_w, int half_h) {
  const int row = spawn_object_row(0, type, 0, x, y, kind, 0, 0);
  GameObject& o = g_objects[row];
  o.img = 0;
  // The box is centred on (x, y): x 100 with half_w 8 gives left 92 and right 108.
  o.left = x - half_w;
  o.right = x + half_w;
  o.top = y - half_h;
  o.bottom = y + half_h;
  count_live_objects();
  return row;
}

void ObjectsScenario::frame(std::initializer_list<int> held) {
  // A button held for three frames in a row reads 1, 2 and then 3, and it drops to 0 on the first
  // frame it is not listed; indices outside 0-31 are never matched.
  for (int b = 0; b < 32; ++b) {
    const bool down = std::find(held.begin(), held.end(), b) != held.end();
    counters_[b] = down ? counters_[b] + 1 : 0;
    g_buttons[b] = counters_[b];
  }
  // The stage update's share: objects, the nearest target for ring item 1, the switch clock, the
  // power meter, whole-pixel wy.
  update_objects();
  if (g_ring_item == 1) find_nearest_target();
  if (g_stage_substate == 0) {
    AreaCount += 1;
    g_switch_timer += 1;
  }
  update_power_meter();
  // Truncation toward zero: 12.7 becomes 12 and -3.5 becomes -3.
  wy = static_cast<float>(static_cast<int>(wy));
  // Drawing: the animation step.
  draw_objects_in_layer(0);
  // Control is tested before the hit-stop count moves, so it is also skipped on the frame that
  // ends a hit stop.
  if (g_hit_stop_counter <= 0 && g_stage_substate == 0) control_player();
  // A hit stop counts up once per frame. At 4, picture 92 becomes 93; at 10 it ends and the
  // objects are unfrozen. A stop set to 1 therefore lasts nine more frames.
  if (g_hit_stop_counter > 0) {
    g_hit_stop_counter += 1;
    if (g_hit_stop_counter == 4 && g_objects[0].img == 92) g_objects[0].img = 93;
    if (g_hit_stop_counter == 10) {
      g_hit_stop_counter = 0;
      set_objects_frozen(0);
    }
  }
  GameCount += 1;  // the main loop's pass count, read by the running dust
}

void ObjectsScenario::frames(int n, std::initializer_list<int> held) {
  for (int i = 0; i < n; ++i) frame(held);
}

void ObjectsScenario::settle(int limit) {
  // This first frame runs even when the player already stands, so settle steps at most limit + 1
  // frames.
  frame();
  for (int i = 0; i < limit && g_objects[0].jump != 0; ++i) frame();
}

int ObjectsScenario::effect_lifetime(int row, int limit) {
  // Kind and mtyp are taken before stepping, so if the row is reused by a different effect, that
  // counts as removed.
  const int kind = g_objects[row].kind, mtyp = g_objects[row].mtyp;
  for (int n = 1; n <= limit; ++n) {
    frame();
    if (!holds_effect(row, kind, mtyp)) return n;
  }
  return limit + 1;
}

void load_sheet_frame_records(int sheet, int variant) {
  for (const FrameTableEntry& e : all_frame_tables()) {
    if (e.sheet != sheet || e.variant != variant) continue;
    // stage fills g_sheet_rects for this variant before the records are copied. Frames of zero
    // width keep whatever their slot already held.
    e.stage(variant);
    for (int f = 0; f < kFrameCount; ++f) {
      const SpriteRectDef& r = g_sheet_rects[e.sheet][f];
      if (r.w > 0) {
        *sprite_frame_slot(0, variant, e.sheet, f) = {r.wait, r.offset_x, r.offset_y, r.next, static_cast<int>(r.w),
                                                      static_cast<int>(r.h)};
      }
    }
  }
}

void load_effect_frame_records() {
  load_sheet_frame_records(35, 0);
  load_sheet_frame_records(36, 0);
}
