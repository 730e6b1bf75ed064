// The boss-room event phases up to the fight, and the goal sequence after it.
#include <gtest/gtest.h>

#include <string>

#include "support/stage_run.h"

namespace {

GameObject& boss() { return g_objects[g_boss_row]; }

// Passes until the phase changes; the phase timer's value on the last update of the old phase.
int run_phase(StageRun& run, std::initializer_list<int> keys = {}) {
  const int phase = g_boss_phase;
  int last_timer = g_boss_phase_timer;
  for (int i = 0; i < 2000 && g_boss_phase == phase; ++i) {
    last_timer = g_boss_phase_timer;
    run.step(1, keys);
  }
  return last_timer;
}

TEST(BossRoom, PhasesRunFromTheEntranceToTheFight) {
  struct Case {
    int difficulty;
    int max_life;
    int life_at_timer_50;
  };
  for (const Case& c : {Case{1, 150, 1 + 3 * 25}, Case{2, 300, 1 + 3 * 51}}) {
    StageRun run(0, c.difficulty);
    StageRun::write_room_tables(1);
    const std::string one_line = "0,1\n";  // stage 0's conversation: one page
    write_bytes("00/csv/text00.csv", one_line.data(), one_line.size());
    run.start(1);
    EXPECT_EQ(g_stage_substate, 2);
    EXPECT_EQ(g_boss_phase, kPhaseEntrance);
    EXPECT_EQ(g_boss_max_life, c.max_life);

    EXPECT_EQ(run_phase(run), 89);  // the first voice line at timer 90, then the conversation
    EXPECT_EQ(g_boss_phase, kPhaseConversation);
    run.step(20);
    EXPECT_EQ(g_boss_phase, kPhaseConversation);  // the conversation waits for the player
    run.step(2, {scan::kZ});
    EXPECT_EQ(g_boss_phase, kPhaseCutIn);

    EXPECT_EQ(run_phase(run), 332);
    EXPECT_EQ(g_boss_phase, kPhaseIntroPose);
    run.step(1);
    EXPECT_EQ(run.player().act, kActIntroPose);
    EXPECT_EQ(run.player().img, 54);
    EXPECT_EQ(boss().img, 36);

    EXPECT_EQ(run_phase(run), 159);
    EXPECT_EQ(g_boss_phase, kPhaseGaugeFill);
    run.step_until([] { return g_boss_phase_timer == 50; });
    EXPECT_EQ(boss().life, c.life_at_timer_50);

    run_phase(run);
    EXPECT_EQ(g_boss_phase, kPhaseFight);
    EXPECT_EQ(boss().life, c.max_life);
    EXPECT_EQ(g_stage_substate, 0);
    EXPECT_EQ(g_area_entry_kind, 2);
    EXPECT_EQ(run.player().act, kActStand);
  }
}

TEST(BossRoom, RematchStartsAtTheIntroPose) {
  StageRun run;
  StageRun::write_room_tables(15);
  g_rematch_boss = 3;
  run.start(15);
  EXPECT_EQ(g_boss_phase, kPhaseIntroPose);
  EXPECT_EQ(boss().kind, 3);
  run_phase(run);
  EXPECT_EQ(g_boss_phase, kPhaseGaugeFill);
}

class GoalSequence : public ::testing::Test {
 protected:
  // A boss room at the fight, the boss about to fall.
  void fight(int area) {
    StageRun::write_room_tables(area);
    run_.start(area);
    g_boss_phase = kPhaseFight;
    g_stage_substate = 0;
    run_.step(2);
  }
  StageRun run_;
};

TEST_F(GoalSequence, BossRoomClearedLeadsToResultsWithTheNoDamageTrophy) {
  fight(5);
  const int hazard = spawn_object_row(0, 21, 0, 300, 200, 0, 0, 0);
  g_objects[hazard].contact = 1;
  g_objects[hazard].img = 0;
  clear_object(g_boss_row);
  run_.step(1);
  EXPECT_EQ(g_goal_counter, 2);
  run_.step_until([] { return g_goal_counter == 120; });
  EXPECT_EQ(g_objects[hazard].life, 0);
  int bursts = 0;
  for (const GameObject& o : g_objects) bursts += o.life > 0 && o.type == 36 && o.kind == 9;
  EXPECT_EQ(bursts, 1);
  run_.step_until([] { return g_main_mode != 1; }, 400);
  EXPECT_EQ(g_main_mode, 2);
  EXPECT_EQ(g_goal_counter, 0);
  EXPECT_EQ(g_trophy_flags[15], 1);
}

TEST_F(GoalSequence, RingItemAttackSpoilsTheTrophyAndADeathCancels) {
  fight(1);
  g_damage_count = 1000;
  clear_object(g_boss_row);
  run_.step_until([] { return g_goal_counter == 200; });
  run_.kill_player();
  run_.step_until([] { return g_death_counter > 1; }, 3);
  EXPECT_EQ(g_goal_counter, 0);
  run_.step_until([] { return g_death_counter == 0; }, 400);
  EXPECT_EQ(g_boss_phase, kPhaseIntroPose);  // the boss stands again and must be fought again
  EXPECT_EQ(boss().type, 24);
  run_.step(400);
  EXPECT_EQ(g_main_mode, 1);

  g_boss_phase = kPhaseFight;
  g_stage_substate = 0;
  g_damage_count = 1000;
  clear_object(g_boss_row);
  run_.step_until([] { return g_main_mode != 1; }, 400);
  EXPECT_EQ(g_main_mode, 2);
  EXPECT_EQ(g_trophy_flags[13], 0);
}

TEST_F(GoalSequence, RematchPutsTheExitBackAndRecordsTheWin) {
  g_rematch_boss = 4;
  fight(15);
  clear_object(g_boss_row);
  run_.step(2);
  EXPECT_EQ(g_portal_flags[4], 1);
  int exits = 0;
  for (const GameObject& o : g_objects)
    if (o.life > 0 && o.type == 36 && o.kind == 12 && o.cx == 224 && o.cy == 160) ++exits;
  EXPECT_GE(exits, 1);
  EXPECT_LE(exits, 2);
  run_.step(400);
  EXPECT_EQ(g_main_mode, 1);  // no results from the rematch room
}

TEST_F(GoalSequence, FinalRoomGoesToTheSecondFightThenTheEnding) {
  fight(17);
  g_damage_count = 2000;
  clear_object(g_boss_row);
  run_.step_until([] { return g_final_second_fight == 1; }, 600);
  // The phase timer still runs from the first fight, so the entrance gives way to the conversation
  // in the same update.
  EXPECT_EQ(g_boss_phase, kPhaseConversation);
  EXPECT_EQ(g_stage_substate, 2);
  EXPECT_EQ(g_goal_counter, 0);
  EXPECT_EQ(g_main_mode, 1);

  // The second form stands up and falls: the ending, the best time and the defeat count.
  g_boss_phase = kPhaseFight;
  g_stage_substate = 0;
  g_stage_clock = 5000;
  const int first_pass = run_.harness().passes();
  spawn_object(0, 24, 0, 500, 200, 7, 0, 0);
  run_.step(2);
  clear_object(g_boss_row);
  run_.step_until([] { return g_main_mode != 1; }, 800);
  EXPECT_EQ(g_main_mode, 4);
  // The clock counts every frame drawn in play; the last pass records it before drawing.
  EXPECT_EQ(run_.slot().best_stage_time[7], 5000 + run_.harness().passes() - first_pass - 1);
  EXPECT_EQ(g_common_data.boss_defeats[8], 1);
  EXPECT_EQ(g_trophy_flags[20], 1);
}

// The final room's clear time against the stored best time of the last stage.
TEST(FinalRoomBestTime, AFasterClearReplacesItAndASlowerOneKeepsIt) {
  struct Case {
    const char* what;
    int stored;
    bool replaced;
  };
  // The clear takes about 360 updates from a clock of 5000.
  const Case cases[] = {{"none yet", 0, true}, {"slower than this clear", 9000, true}, {"faster", 3000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageRun run;
    StageRun::write_room_tables(17);
    run.start(17);
    run.slot().best_stage_time[7] = c.stored;
    g_final_second_fight = 1;
    g_boss_phase = kPhaseFight;
    g_stage_substate = 0;
    run.step(2);
    g_stage_clock = 5000;
    const int first_pass = run.harness().passes();
    clear_object(g_boss_row);
    ASSERT_TRUE(run.step_until([] { return g_main_mode != 1; }, 800));
    ASSERT_EQ(g_main_mode, 4);
    const int clear_time = 5000 + run.harness().passes() - first_pass - 1;
    EXPECT_EQ(run.slot().best_stage_time[7], c.replaced ? clear_time : c.stored);
  }
}

}  // namespace
