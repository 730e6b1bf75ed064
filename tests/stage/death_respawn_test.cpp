// Falling out of the area, the death sequence, the respawn with one life less and game over.
#include <gtest/gtest.h>

#include "support/stage_run.h"

namespace {

TEST(Death, FallOutLineIsStrictOnBothTests) {
  StageRun run;
  run.start(0);
  g_player_drop_timer = 0;
  struct Case {
    float cy;
    float wy;
    bool dies;
  };
  g_camera_bottom_limit = 300;
  const Case cases[] = {
      {552, 100, false},   // cy exactly bottom limit + 252
      {552.5f, 100, true},
      {552.5f, 132.5f, false},  // cy - wy exactly 420
      {600, 181, false},
  };
  for (const Case& c : cases) {
    g_death_counter = 0;
    run.start(0);
    g_player_drop_timer = 0;
    g_camera_bottom_limit = 300;
    run.player().cy = c.cy;
    wy = c.wy;
    update_death_and_respawn();
    EXPECT_EQ(g_death_counter > 0, c.dies) << c.cy << " " << c.wy;
    EXPECT_EQ(run.player().life > 0, !c.dies);
  }
  // A dead player is not killed again.
  g_death_counter = 0;
  run.start(0);
  run.player().life = 0;
  run.player().cy = 5000;
  update_death_and_respawn();
  EXPECT_EQ(g_death_counter, 0);
}

TEST(Death, RespawnAtTheLastCheckpointWithOneLifeLess) {
  StageRun run;
  run.start(0);
  StageRun::lay_floor(496);
  ASSERT_EQ(g_lives, 3);
  EXPECT_EQ(g_trail_recording, 1);
  run.step(200);
  ASSERT_EQ(g_death_counter, 0);
  StartPoint = 1;
  g_intro_passed = 1;
  run.kill_player();
  ASSERT_EQ(g_death_counter, 1);
  ASSERT_TRUE(run.step_until([] { return g_death_counter == 0; }, 400));
  EXPECT_EQ(g_lives, 2);
  EXPECT_EQ(g_main_mode, 1);
  EXPECT_EQ(g_trail_recording, 0);
  EXPECT_EQ(wx, 7128);
  EXPECT_EQ(run.player().life, player_start_life());
  EXPECT_EQ(run.player().cx, 7128 + 200);
  // Dying in stage part one before reaching its exit replays the entry as if new.
  EXPECT_EQ(run.player().visibility, 0);
  EXPECT_EQ(g_player_drop_timer, 114);  // the respawn's own update counts the drop-in down once
}

TEST(Death, NoLivesLeftLeadsToGameOverAfter150Counts) {
  StageRun run;
  run.start(2);
  g_lives = 0;
  run.kill_player();
  int updates = 0;
  while (g_death_counter != 0 && updates < 1000) {
    const int before = g_death_counter;
    run.step(1);
    if (g_death_counter != before) ++updates;
  }
  EXPECT_EQ(updates, 149);
  EXPECT_EQ(g_main_mode, 3);
  EXPECT_EQ(g_lives, 0);
  EXPECT_EQ(Area, 2);
}

TEST(Death, InTheRematchRoomReturnsToTheHallAsAFreshEntry) {
  StageRun run;
  StageRun::write_room_tables(15);
  g_rematch_boss = 2;
  run.start(15);
  run.kill_player();
  ASSERT_TRUE(run.step_until([] { return g_death_counter == 0; }, 400));
  EXPECT_EQ(Area, 16);
  EXPECT_EQ(g_area_entry_kind, 0);
  EXPECT_EQ(g_boss_phase, kPhaseEntrance);
  EXPECT_EQ(run.player().visibility, 0);
  EXPECT_EQ(g_player_drop_timer, 114);
  EXPECT_EQ(g_lives, 2);
  EXPECT_EQ(g_placement_count, 0);
}

}  // namespace
