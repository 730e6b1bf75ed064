// The upgrade rows and the power meter, and the per-area rules of the stage update.
#include <gtest/gtest.h>

#include <vector>

#include "support/stage_run.h"

namespace {

// Tests the upgrade rows' maxima and weapon row, the power meter that maps treasure points to a
// row and caps them, and per-area rules of the stage update. Each test starts a StageRun, sets
// globals or slot fields, then calls the update functions directly or steps the run and checks the
// globals left behind. maxima gathers the first five rows' max levels so whole sets compare in one
// check.
std::vector<int> maxima() {
  std::vector<int> m;
  for (int i = 0; i < 5; ++i) m.push_back(g_upgrade_rows[i].max_level);
  return m;
}

TEST(UpgradeRows, MaximaFollowTheFirstTenPureSyega) {
  StageRun run;
  run.start(0);
  EXPECT_EQ(maxima(), (std::vector<int>{2, 1, 2, 2, 2}));
  EXPECT_GT(g_upgrade_rows[5].cost, 1000);
  run.slot().pure_syega[10] = run.slot().pure_syega[11] = 1;  // stage 5's raise nothing
  // The rows change only when recompute_upgrade_max runs; entries 10 and 11 leave the maxima as
  // they were.
  recompute_upgrade_max();
  EXPECT_EQ(maxima(), (std::vector<int>{2, 1, 2, 2, 2}));
  for (int i = 0; i < 10; ++i) run.slot().pure_syega[i] = 1;
  recompute_upgrade_max();
  // With all of the first ten found, each maximum rises by two: {2,1,2,2,2} becomes {4,3,4,4,4}.
  EXPECT_EQ(maxima(), (std::vector<int>{4, 3, 4, 4, 4}));
  // The slot's weapon choice picks the active weapon row at a reset.
  run.slot().power_choice = 1;
  // With power_choice 1, the reset leaves row 2 at -1 and row 3 at 0.
  reset_upgrade_levels();
  EXPECT_EQ(g_upgrade_rows[2].level, -1);
  EXPECT_EQ(g_upgrade_rows[3].level, 0);
}

TEST(PowerMeter, TreasurePointsAtTheRowItPaysForAndIsCapped) {
  StageRun run;
  run.start(0);
  struct Case {
    int shield;  // the 13th Pure Syega found
    int tres;
    int row;
    int tres_after;
  };
  // Below 25 points the row is -1 and negative points are raised to 0. Without the shield the cap
  // is 125, so 140 is cut to 125 and stays at row 4. With it the cap is 150, so 900 becomes 150 at
  // row 5.
  const Case cases[] = {{0, 0, -1, 0},    {0, -5, -1, 0},   {0, 24, -1, 24},  {0, 25, 0, 25},   {0, 49, 0, 49},
                        {0, 75, 2, 75},   {0, 124, 3, 124}, {0, 125, 4, 125}, {0, 140, 4, 125}, {1, 140, 4, 140},
                        {1, 150, 5, 150}, {1, 900, 5, 150}};
  for (const Case& c : cases) {
    run.slot().pure_syega[12] = c.shield;
    // Called again in every case, after the shield entry changes, before the cap is checked.
    set_upgrade_costs();
    run.player().tres = c.tres;
    update_power_meter();
    EXPECT_EQ(g_power_meter_row, c.row) << c.tres;
    EXPECT_EQ(run.player().tres, c.tres_after) << c.tres;
    EXPECT_EQ(g_tres_cap, c.shield ? 150 : 125);
  }
  // With no points left, the ring item and the ring-2 skill state are cleared and the loss flash
  // starts at 30.
  g_ring_item = 4;
  g_ring2_skill_state = 1;
  run.player().tres = 0;
  update_power_meter();
  EXPECT_EQ(g_ring_item, 0);
  EXPECT_EQ(g_ring2_skill_state, 0);
  EXPECT_EQ(g_ring_loss_flash, 30);
}

TEST(StageUpdate, IntroSectionEndsExactlyAtItsX) {
  StageRun run;
  run.start(0);
  StageRun::lay_floor(496);
  EXPECT_EQ(g_intro_end_x, 3808);
  // Half a pixel short of g_intro_end_x does not pass the intro; exactly 3808 passes it and starts
  // the frame count at 1.
  run.player().cx = 3807.5f;
  run.step(1);
  EXPECT_EQ(g_intro_passed, 0);
  run.player().cx = 3808;
  run.step(1);
  EXPECT_EQ(g_intro_passed, 1);
  EXPECT_EQ(g_intro_passed_frames, 1);
}

TEST(StageUpdate, AreasThatStartWithTheIntroPassed) {
  StageRun run;
  StageRun::write_room_tables(3);
  // Each area starts with the intro passed and an end x of 0; area 14 also starts its count at
  // 3000, so three steps give 3003.
  for (const auto& [area, frames] : std::vector<std::pair<int, int>>{{14, 3000}, {16, 0}, {3, 0}}) {
    g_intro_passed_frames = 0;
    run.start(area);
    EXPECT_EQ(g_intro_passed, 1) << area;
    EXPECT_EQ(g_intro_end_x, 0) << area;
    run.step(3);
    EXPECT_EQ(g_intro_passed_frames, frames + 3) << area;
  }
}

TEST(StageUpdate, TimedPowerRunsOnlyInPlayWithoutAChestItem) {
  StageRun run(1);
  run.start(0);
  g_player_drop_timer = 0;
  struct Case {
    int substate;
    int chest_item;
    int character;
    bool runs;
  };
  // The timer ticks only with substate 0, no chest item and character 1; changing any one of these
  // leaves it at 100.
  for (const Case& c : {Case{0, 0, 1, true}, Case{1, 0, 1, false}, Case{3, 0, 1, false}, Case{0, 5, 1, false},
                        Case{0, 0, 0, false}}) {
    run.slot().character = c.character;
    g_stage_substate = c.substate;
    g_chest_item_counter = c.chest_item;
    g_power_timer = 100;
    update_stage();
    EXPECT_EQ(g_power_timer, c.runs ? 99 : 100) << c.substate << " " << c.chest_item << " " << c.character;
  }
  g_stage_substate = 0;
  g_chest_item_counter = 0;
  run.slot().character = 1;
  // When the timer reaches 0, row 4's level and the charge counter are both reset to 0.
  g_power_timer = 1;
  g_upgrade_rows[4].level = 2;
  g_charge_counter = 10005;
  update_stage();
  EXPECT_EQ(g_power_timer, 0);
  EXPECT_EQ(g_upgrade_rows[4].level, 0);
  EXPECT_EQ(g_charge_counter, 0);
}

TEST(StageUpdate, CheckpointsFollowTheCamera) {
  StageRun run;
  run.start(12);
  // StartPoint becomes 1 at camera x 8536 and 2 at 15576; moving back to 9000 returns it to 1.
  for (const auto& [x, point] : std::vector<std::pair<float, int>>{{8535, 0}, {8536, 1}, {15575, 1}, {15576, 2}, {9000, 1}}) {
    wx = x;
    update_stage();
    EXPECT_EQ(StartPoint, point) << x;
  }
}

TEST(StageUpdate, IceFreezeCountsOnlyUpdatesOfPlay) {
  StageRun run;
  run.start(0);
  StageRun::lay_floor(496);
  g_player_drop_timer = 0;
  run.player().ice_count = 1;
  // Substate 1 holds ice_count at 1 for 300 updates; in play, 178 updates bring it to 179 with img
  // 51, and the next update clears it.
  g_stage_substate = 1;
  for (int i = 0; i < 300; ++i) update_stage();
  EXPECT_EQ(run.player().ice_count, 1);
  g_stage_substate = 0;
  for (int i = 0; i < 178; ++i) update_stage();
  EXPECT_EQ(run.player().ice_count, 179);
  EXPECT_EQ(run.player().img, 51);
  update_stage();
  EXPECT_EQ(run.player().ice_count, 0);
}

}  // namespace
