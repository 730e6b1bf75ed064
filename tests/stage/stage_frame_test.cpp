// The stage frame: slow motion, which frames update the world, and the hit-stop after a guard.
#include <gtest/gtest.h>

#include "support/stage_run.h"

namespace {

TEST(StageFrame, SlowMotionDivisorFollowsTheFinalFightAndTheDeathCounter) {
  struct Case {
    int character;
    int second_fight;
    int boss_life;  // 0: no boss
    int goal;
    int death;
    int divisor;
  };
  const Case cases[] = {
      {0, 0, 5, 0, 0, 1},   {0, 1, 1, 0, 0, 2},  {1, 1, 1, 0, 0, 1},  {0, 0, 1, 0, 0, 1},
      {0, 1, 5, 30, 0, 2},  {0, 1, 5, 59, 0, 2}, {0, 1, 5, 60, 0, 1}, {0, 0, 5, 0, 1, 3},
      {0, 0, 5, 0, 19, 3},  {0, 0, 5, 0, 20, 2}, {0, 0, 5, 0, 39, 2}, {0, 0, 5, 0, 40, 1},
      {0, 1, 5, 30, 10, 3}, {0, 1, 0, 0, 0, 1},
  };
  StageRun run;
  StageRun::write_room_tables(17);
  for (const Case& c : cases) {
    run.slot().character = c.character;
    run.start(17);
    g_final_second_fight = c.second_fight;
    g_boss_phase = kPhaseFight;
    g_stage_substate = 0;
    if (c.boss_life > 0) g_objects[g_boss_row].life = c.boss_life;
    else clear_object(g_boss_row);
    g_goal_counter = c.goal;
    g_death_counter = c.death;
    run_stage_mode();
    EXPECT_EQ(g_slow_motion_divisor, c.divisor) << "character " << c.character << " second " << c.second_fight
                                                << " life " << c.boss_life << " goal " << c.goal << " death "
                                                << c.death;
  }
}

TEST(StageFrame, SlowFramesStillDrawAndOnlyMultiplesOfTheDivisorUpdate) {
  StageRun run;
  StageRun::write_room_tables(1);
  run.start(1);
  run.step(5);
  run.player().life = 0;
  g_death_counter = 1;
  while (GameCount % 3 != 0) run.step(1);
  run.step(9);  // GameCount k, k+3, k+6 update
  EXPECT_EQ(g_death_counter, 4);
}

TEST(StageFrame, HitStopTurnsTheGroundGuardFrameAndUnfreezesAfterNineFrames) {
  StageRun run;
  StageRun::write_room_tables(1);
  for (const int guard_frame : {92, 94}) {
    run.start(1);
    g_boss_phase = kPhaseFight;
    g_stage_substate = 0;
    run.step(2);
    set_objects_frozen(1);
    run.player().img = guard_frame;
    g_hit_stop_counter = 1;
    run_stage_mode();  // the guard's own frame: counter 2
    for (int frame = 1; frame <= 7; ++frame) {
      run_stage_mode();
      if (frame == 2) {
        EXPECT_EQ(run.player().img, guard_frame == 92 ? 93 : 94);
      }
      EXPECT_EQ(run.player().frozen, 1) << frame;
    }
    run_stage_mode();  // counter 10
    EXPECT_EQ(g_hit_stop_counter, 0);
    EXPECT_EQ(run.player().frozen, 0);
    EXPECT_EQ(g_objects[g_boss_row].frozen, 0);
  }
}

}  // namespace
