// The area exit and the portals carry play from area to area; the entrance burst and its treasure.
#include <gtest/gtest.h>

#include <vector>

#include "support/stage_run.h"

namespace {

// Puts the player onto the exit or portal of that row once the exit has its box.
void walk_into(StageRun& run, int exit_row) {
  run.step(3);
  GameObject& p = run.player();
  const GameObject& e = g_objects[exit_row];
  shift_object(0, e.cx - p.cx, e.cy - p.cy);
  p.frozen = 0;
  p.visibility = 255;
  g_player_drop_timer = 0;
}

TEST(AreaExit, StagePartIntoItsBossRoomCarriesLifeTreasureAndPowerTime) {
  StageRun run(1);
  StageRun::write_room_tables(5);
  run.start(4);
  const int exit_row = find_effect_row(12, 0);
  ASSERT_GE(exit_row, 0);
  walk_into(run, exit_row);
  run.player().life = 3;
  run.player().tres = 60;
  g_power_timer = 500;
  g_upgrade_rows[0].level = 1;
  run.step_until([] { return Area == 5; }, 5);
  ASSERT_EQ(Area, 5);
  EXPECT_EQ(run.player().life, 3);
  EXPECT_EQ(run.player().tres, 60);
  EXPECT_LE(g_power_timer, 500);
  EXPECT_GE(g_power_timer, 497);
  EXPECT_EQ(g_upgrade_rows[0].level, 1);
  EXPECT_EQ(g_stage_substate, 2);
  EXPECT_EQ(g_boss_phase, kPhaseEntrance);
  EXPECT_EQ(g_objects[g_boss_row].kind, 2);
}

TEST(AreaExit, FinalPartHallPortalsAndTheRematchExit) {
  StageRun run;
  StageRun::write_room_tables(15);
  run.start(14);
  walk_into(run, find_effect_row(12, 0));
  run.step_until([] { return Area == 16; }, 5);
  ASSERT_EQ(Area, 16);
  EXPECT_EQ(g_stage_substate, 0);
  EXPECT_EQ(g_placement_count, 0);
  EXPECT_EQ(g_block_coll_count, 14);

  walk_into(run, find_effect_row(12, 0, 3));
  run.step_until([] { return Area == 15; }, 5);
  ASSERT_EQ(Area, 15);
  EXPECT_EQ(g_rematch_boss, 3);
  EXPECT_EQ(g_boss_phase, kPhaseIntroPose);
  EXPECT_EQ(g_stage_substate, 2);
  EXPECT_EQ(g_objects[g_boss_row].kind, 3);

  // The rematch won: its exit returns to the hall, where portal 3 is gone.
  g_boss_phase = kPhaseFight;
  g_stage_substate = 0;
  clear_object(g_boss_row);
  run.step(3);
  ASSERT_EQ(g_portal_flags[3], 1);
  walk_into(run, find_effect_row(12, 0));
  run.step_until([] { return Area == 16; }, 5);
  ASSERT_EQ(Area, 16);
  EXPECT_EQ(g_goal_counter, 0);
  EXPECT_EQ(g_stage_substate, 0);
  EXPECT_EQ(find_effect_row(12, 0, 3), -1);
  EXPECT_GE(find_effect_row(12, 0, 2), 0);
}

TEST(AreaExit, NothingHappensForADeadPlayerOrOutsideStagePlay) {
  StageRun run;
  run.start(14);
  walk_into(run, find_effect_row(12, 0));
  run.player().life = 0;
  g_death_counter = 1;
  run.step(2);
  EXPECT_EQ(Area, 14);

  run.start(14);
  g_death_counter = 0;
  walk_into(run, find_effect_row(12, 0));
  g_main_mode = 0;
  update_objects();
  EXPECT_EQ(Area, 14);
}

TEST(AreaExit, RingsAndParticlesOnlyNearTheView) {
  StageRun run;
  run.start(14);
  const int exit_row = find_effect_row(12, 0);
  run.step(12);
  EXPECT_EQ(count_effect_rows(12, 3), 1);  // the beacon
  EXPECT_EQ(count_effect_rows(12, 2), 0);  // the exit lies far right of the view
  EXPECT_EQ(count_effect_rows(12, 1), 0);
  wx = g_objects[exit_row].cx - 450;
  g_camera_min_x = g_camera_max_x = static_cast<int>(wx);
  run.step(7);
  EXPECT_GE(count_effect_rows(12, 2), 1);
  EXPECT_GE(count_effect_rows(12, 1), 3);
}

TEST(EntranceBurst, TreasureByTheExtraLivesLevelAndItsLifetime) {
  for (const auto& [level, pieces] : std::vector<std::pair<int, int>>{{0, 16}, {1, 20}, {2, 27}, {3, 40}}) {
    StageRun run;
    run.slot().upgrade_levels[7] = level;
    run.start(0);
    StageRun::lay_floor(496);
    const int burst = find_effect_row(15, 0);
    ASSERT_GE(burst, 0);
    int frames = 0;
    while (g_objects[burst].life > 0 && g_objects[burst].kind == 15 && frames < 200) {
      run.step(1);
      ++frames;
    }
    EXPECT_EQ(frames, 121) << level;  // set up on its first update, gone at afra 120
    EXPECT_EQ(count_effect_rows(15, 1), 1);
    // Every piece homes into the player and pays one into the slot.
    run.step(300);
    EXPECT_EQ(count_effect_rows(1), 0);
    EXPECT_EQ(run.slot().treasure, pieces) << "level " << level;
  }
}

}  // namespace
