// Treasure paying into the slot, the key, the switch, the life-up and a chest's item with its pause.
#include <gtest/gtest.h>

#include <vector>

#include "support/stage_run.h"

namespace {

// Area 0 with a floor under the player, who stands in play; no other effects.
void stand_in_play(StageRun& run) {
  run.slot().power_up_mode = 2;  // bought only by button: no treasure is spent behind a test's back
  run.start(0);
  StageRun::lay_floor(496);
  GameObject& p = run.player();
  p.frozen = 0;
  p.visibility = 255;
  p.gravity = 1.0f;
  g_player_drop_timer = 0;
  run.step(30);
  for (int i = 1; i < kObjectRows; ++i)
    if (g_objects[i].type == 36 && g_objects[i].kind != 12) clear_object(i);
  count_live_objects();
}

// Frames until the row has gone (or `limit`).
int frames_until_gone(StageRun& run, int row, int kind, int limit = 200) {
  int frames = 0;
  while (g_objects[row].life > 0 && g_objects[row].kind == kind && frames < limit) {
    run.step(1);
    ++frames;
  }
  return frames;
}

TEST(Treasure, PiecesPayByDifficultyUpToTheCaps) {
  struct Case {
    int difficulty;
    int slot_treasure_before;
    int tres_before;
    int tres_after;
  };
  for (const Case& c : {Case{0, 10, 0, 2}, Case{1, 10, 0, 1}, Case{2, 99999, 0, 1}, Case{1, 0, 125, 125}}) {
    StageRun run(0, c.difficulty);
    stand_in_play(run);
    run.slot().treasure = c.slot_treasure_before;
    run.slot().treasure_total = 999998;
    const int common_before = g_common_data.total_treasure;
    run.player().tres = c.tres_before;
    const GameObject& p = run.player();
    const int piece = spawn_object_row(0, 36, 2, p.cx + 40, p.cy, 1, 0, 0);
    EXPECT_LT(frames_until_gone(run, piece, 1), 100);
    EXPECT_EQ(run.slot().treasure, std::min(c.slot_treasure_before + (c.difficulty == 0 ? 2 : 1), 99999));
    EXPECT_EQ(run.slot().treasure_total, 999999);
    EXPECT_EQ(g_common_data.total_treasure, common_before + (c.difficulty == 0 ? 2 : 1));
    EXPECT_EQ(run.player().tres, c.tres_after) << c.difficulty;
  }
}

TEST(Treasure, TakeableFromTheSixthOrThirtiethFrame) {
  StageRun run;
  stand_in_play(run);
  const GameObject& p = run.player();
  for (const auto& [mtyp, first_frame] : std::vector<std::pair<int, int>>{{0, 6}, {1, 30}}) {
    const int piece = spawn_object_row(0, 36, mtyp, p.cx, p.cy, 1, 0, 0);
    GameObject& o = g_objects[piece];
    int frame = 0;
    while (o.life > 0 && o.kind == 1 && frame < 60) {
      // Held on the player: the piece can be taken as soon as it may be.
      update_objects();
      o.cx = p.cx, o.cy = p.cy, o.left = o.right = p.cx, o.top = o.bottom = p.cy;
      ++frame;
    }
    EXPECT_EQ(frame, first_frame + 1) << mtyp;
  }
}

TEST(Pickups, KeyLifeUpAndCasket) {
  StageRun run;
  stand_in_play(run);
  GameObject& p = run.player();
  const int key = spawn_object_row(0, 36, 0, p.cx, p.cy, 14, 0, 0);
  EXPECT_EQ(key >= 20 && key < 30, true);  // a key takes the low rows
  run.step(2);
  EXPECT_EQ(g_key_flag, 1);
  EXPECT_EQ(g_objects[key].life, 0);

  p.life = 2;
  spawn_object(0, 36, 0, p.cx, p.cy - 40, 137, 0, 0);
  run.step_until([] { return find_effect_row(137) < 0; }, 60);
  EXPECT_EQ(p.life, 3);
  p.life = 4;  // the maximum without shop levels or start options
  spawn_object(0, 36, 0, p.cx, p.cy - 40, 137, 0, 0);
  run.step_until([] { return find_effect_row(137) < 0; }, 60);
  EXPECT_EQ(p.life, 4);

  // A casket takes 15 damage; breaking it releases a key.
  g_key_flag = 0;
  const int casket = spawn_object_row(0, 36, 0, p.cx + 200, p.cy - 100, 13, 0, 0);
  run.step(1);
  EXPECT_EQ(g_objects[casket].life, 15);
  EXPECT_EQ(g_objects[casket].hittable, 1);
  g_objects[casket].life = 1;
  const int attack = spawn_object_row(0, 36, 0, g_objects[casket].cx, g_objects[casket].cy, 0, 0, 0);
  g_objects[attack].img = 0;
  count_live_objects();
  resolve_player_attack(attack);
  EXPECT_EQ(g_objects[casket].kind == 13 && g_objects[casket].life > 0, false);
  EXPECT_GE(find_effect_row(14), 0);
  // The defeat bursts: the root leaves its rings, sparks and flashes on its first call.
  ASSERT_GE(find_effect_row(9, 0), 0);
  update_objects();
  EXPECT_EQ(find_effect_row(9, 0), -1);
  EXPECT_GE(find_effect_row(9, 1), 0);
  EXPECT_GE(find_effect_row(9, 2), 0);
}

TEST(Pickups, SwitchFlipsOncePerSevenFramesAndShowsItsState) {
  StageRun run;
  stand_in_play(run);
  Area = 4;
  g_block_position_count = 2;
  g_block_positions[0] = {100, 100, 69, 0, 0, 0};
  g_block_positions[1] = {200, 100, 74, 0, 0, 0};
  const GameObject& p = run.player();
  const int sw = spawn_object_row(0, 36, 0, p.cx + 100, p.cy - 60, 30, 0, 0);
  run.step(10);
  EXPECT_EQ(g_objects[sw].img, 216);
  auto strike = [&] {
    const int attack = spawn_object_row(0, 36, 0, g_objects[sw].cx, g_objects[sw].cy, 0, 0, 0);
    count_live_objects();
    resolve_player_attack(attack);
  };
  strike();
  EXPECT_EQ(g_switch_state, 1);
  EXPECT_EQ(g_block_positions[0].kind, 68);
  EXPECT_EQ(g_block_positions[1].kind, 75);
  run.step(1);
  strike();  // within the lock: no flip
  EXPECT_EQ(g_switch_state, 1);
  EXPECT_EQ(g_objects[sw].img, 222);
  run.step(6);
  strike();
  EXPECT_EQ(g_switch_state, 0);
  EXPECT_EQ(g_block_positions[0].kind, 69);
}

TEST(Chests, WalkingOntoAChestGivesItsItemAndThePauseRecordsIt) {
  StageRun run;
  run.start(12);
  StageRun::lay_floor(300);
  for (int i = 0; i < 12; ++i) run.slot().pure_syega[i] = 1;
  g_area_entry_kind = 1;
  enter_area();
  count_live_objects();
  ASSERT_GE(find_effect_row(133, 0), 0);
  GameObject& p = run.player();
  // Put the chest point on the player's box edge.
  g_chest_positions[0] = static_cast<int>(p.right);
  g_chest_positions[1] = static_cast<int>(p.top);
  p.ymov = -6;
  p.gravity = 0;
  update_treasure_chests();
  EXPECT_EQ(g_chest_opened[0], 1);
  EXPECT_EQ(find_effect_row(133, 0), -1);
  const int item = find_effect_row(11);
  ASSERT_GE(item, 20);
  EXPECT_EQ(g_objects[item].mty2, 12);
  EXPECT_EQ(g_objects[item].cy, p.top - 24);
  update_objects();
  EXPECT_FLOAT_EQ(g_objects[item].ymov, -8.0f + 0.2f * 0.3f);  // the player's rise, then one step of gravity

  // The player takes it: everything freezes for the pause, then the 13th Pure Syega opens the shield.
  GameObject& it = g_objects[item];
  it.cx = p.cx, it.cy = p.cy, it.left = it.right = p.cx, it.top = it.bottom = p.cy;
  update_objects();
  EXPECT_EQ(g_chest_item_counter, 1);
  EXPECT_EQ(g_chest_item_index, 12);
  EXPECT_EQ(p.frozen, 1);
  int updates = 0;
  while (g_chest_item_counter != 0 && updates < 100) {
    update_stage();
    ++updates;
    if (g_chest_item_counter == 10) {
      EXPECT_GE(find_effect_row(29), 0);
    }
  }
  EXPECT_EQ(updates, 59);
  EXPECT_EQ(p.frozen, 0);
  EXPECT_EQ(run.slot().pure_syega[12], 1);
  EXPECT_EQ(g_upgrade_rows[5].cost, 150);
  EXPECT_EQ(g_upgrade_rows[5].max_level, 1);
  EXPECT_EQ(g_trophy_flags[11], 1);
  EXPECT_EQ(g_chest_banner_frame, 1);
  EXPECT_EQ(g_chest_banner_icon, 5);

  // The chest does not open again in this visit.
  update_treasure_chests();
  EXPECT_EQ(find_effect_row(11), -1);
}

// Chest k of area a holds Pure Syega a + k: each chest of a stage part reads its own flag.
TEST(Chests, EachChestOfAStagePartReadsItsOwnItemFlag) {
  struct Case {
    int taken0, taken1;  // Pure Syega flags of chest 0 and chest 1 before the visit
  };
  constexpr int kArea = 4;
  for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "taken " << c.taken0 << " " << c.taken1);
    StageRun run;
    run.start(kArea);
    StageRun::lay_floor(300);
    run.slot().pure_syega[kArea] = c.taken0;
    run.slot().pure_syega[kArea + 1] = c.taken1;
    g_area_entry_kind = 1;
    enter_area();
    count_live_objects();
    ASSERT_EQ(find_effect_row(133, 0) >= 0, c.taken0 == 0);
    ASSERT_EQ(find_effect_row(133, 1) >= 0, c.taken1 == 0);

    // Both chest points on the player's box.
    const GameObject& p = run.player();
    for (int k = 0; k < 2; ++k) {
      g_chest_positions[2 * k] = static_cast<int>(p.cx);
      g_chest_positions[2 * k + 1] = static_cast<int>(p.cy);
    }
    update_treasure_chests();
    EXPECT_EQ(g_chest_opened[0], 1 - c.taken0);
    EXPECT_EQ(g_chest_opened[1], 1 - c.taken1);
    EXPECT_EQ(find_effect_row(11, 0, kArea) >= 0, c.taken0 == 0);
    EXPECT_EQ(find_effect_row(11, 0, kArea + 1) >= 0, c.taken1 == 0);
    EXPECT_EQ(find_effect_row(133), -1) << "each opened chest's star is gone";
  }
}

TEST(Chests, AttackOnTheStarOpensTheChestAndTheItemHovers) {
  StageRun run;
  run.start(2);
  StageRun::lay_floor(496);
  const int star = find_effect_row(133, 0);
  ASSERT_GE(star, 0);
  update_objects();
  EXPECT_EQ(g_objects[star].life, 30);
  g_objects[star].life = 1;
  const int attack = spawn_object_row(0, 36, 0, g_objects[star].cx, g_objects[star].cy, 0, 0, 0);
  count_live_objects();
  resolve_player_attack(attack);
  EXPECT_EQ(g_chest_opened[0], 1);
  const int item = find_effect_row(11);
  ASSERT_GE(item, 0);
  EXPECT_EQ(g_objects[item].mty2, 2);
  EXPECT_EQ(g_objects[item].img, -1);
  wx = g_objects[item].cx - 200;
  wy = g_objects[item].cy - 100;
  g_player_drop_timer = 0;
  update_objects();
  EXPECT_EQ(g_objects[item].img, 60 + g_item_category_map[2]);
  EXPECT_EQ(g_objects[item].jump, 1);
  for (int i = 0; i < 200 && g_objects[item].jump != 0; ++i) update_objects();
  EXPECT_EQ(g_objects[item].jump, 0);  // landed on the floor: it hovers without gravity
  update_objects();
  EXPECT_EQ(g_objects[item].gravity, 0.0f);
  EXPECT_EQ(g_objects[item].block_mode, 0);
}

}  // namespace
