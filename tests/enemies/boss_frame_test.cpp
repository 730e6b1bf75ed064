// The frame every boss shares: the set-up, act 0's wait and the choice of the next attack by the
// attack counter and the remaining life, the difficulty-2 and desperation jumps, the boss book.
#include <gtest/gtest.h>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "frontend/frontend.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "support/objects_scenario.h"

namespace {

struct BossScene : ObjectsScenario {
  explicit BossScene(int difficulty = 1) : ObjectsScenario({.difficulty = difficulty}) {
    place_player(100);
    row = spawn_object_row(1, kBossClass, 0, 300, 150, 4, 0, 0);
    set_up_boss(row);
    g_boss_max_life = 150;
    g_boss_phase = 6;
    g_main_mode = 1;
  }
  GameObject& boss() { return g_objects[row]; }
  int row;
};

TEST(BossFrame, SetUpIsTheSharedFirstFrame) {
  BossScene s;
  const GameObject& o = s.boss();
  EXPECT_EQ(o.type, 24);
  EXPECT_EQ(o.img, 0);
  EXPECT_FLOAT_EQ(o.right - o.left, 20);
  EXPECT_FLOAT_EQ(o.bottom - o.top, 40);
  EXPECT_EQ(o.life, 1);
  EXPECT_EQ(o.hittable, 1);
  EXPECT_EQ(o.block_mode, 1);
  EXPECT_EQ(o.facing, 0);
  EXPECT_EQ(g_boss_attack_counter, 0);
  EXPECT_FALSE(set_up_boss(s.row)) << "only once";
}

TEST(BossFrame, NextActByLifeBandAndCounter) {
  struct Case {
    int life, counter, act;
  };
  const Case cases[] = {
      {150, 0, 1}, {76, 1, 2}, {76, 4, 1},   // above half: acts 1 and 2 alternate
      {75, 0, 1},  {38, 2, 3}, {40, 5, 3},   // above a quarter: three acts, the count carried over
      {37, 3, 4},  {1, 6, 3},                 // below: four
  };
  for (const Case& c : cases) {
    BossScene s;
    s.boss().life = c.life;
    s.boss().afra = 60;
    g_boss_attack_counter = c.counter;
    EXPECT_TRUE(run_boss_act_zero(s.row, {60, 60}));
    EXPECT_EQ(s.boss().act, c.act) << c.life << "/" << c.counter;
    EXPECT_EQ(s.boss().afra, 0);
    EXPECT_EQ(g_boss_attack_counter, c.counter + 1);
  }
}

TEST(BossFrame, WaitDifficultyTwoAndDesperation) {
  struct Case {
    int difficulty, life, phase, main_mode, scene;
    bool without_fight;
    int afra;
    bool chooses;
  };
  const Case cases[] = {
      {1, 150, 6, 1, 0, false, 59, false},  // still waiting
      {1, 150, 6, 1, 0, false, 60, true},
      {2, 150, 6, 1, 0, false, 0, true},    // difficulty 2 jumps to 100
      {1, 37, 6, 1, 0, false, 0, true},     // desperate: jumps to 120
      {1, 37, 5, 1, 0, false, 0, false},    // not before the fight begins
      {1, 37, 5, 1, 0, true, 0, true},      // but boss 0 needs no fight
      {1, 37, 6, 0, 14, false, 0, false},   // never desperate in the boss book
      {2, 150, 6, 0, 14, false, 0, false},  // nor sped up there
  };
  for (const Case& c : cases) {
    BossScene s(c.difficulty);
    s.boss().life = c.life;
    s.boss().afra = c.afra;
    g_boss_phase = c.phase;
    g_main_mode = c.main_mode;
    g_front_end_scene = c.scene;
    EXPECT_EQ(run_boss_act_zero(s.row, {60, 120, c.without_fight}), c.chooses)
        << c.difficulty << " " << c.life << " " << c.afra << " " << c.scene;
    g_main_mode = 1;
    g_front_end_scene = 0;
  }
}

TEST(BossFrame, ActZeroFacesThePlayerAndBossBookReadsDifficultyOne) {
  BossScene s(2);
  s.player().cx = 400;
  run_boss_act_zero(s.row, {60, 120});
  EXPECT_EQ(s.boss().facing, 1);
  EXPECT_EQ(boss_difficulty(), 2);
  g_main_mode = 0;
  g_front_end_scene = 14;
  EXPECT_TRUE(in_boss_book());
  EXPECT_EQ(boss_difficulty(), 1);
  g_main_mode = 1;
  g_front_end_scene = 0;
}

// A boss's own choice: here every act is 7 and only odd counts advance the counter.
BossChoice odd_counts_only(int, int k) { return {7, k % 2 == 1}; }

TEST(BossFrame, OwnChoiceMayLeaveTheCounter) {
  BossScene s;
  s.boss().afra = 60;
  g_boss_attack_counter = 4;
  EXPECT_TRUE(run_boss_act_zero(s.row, {60, 120, false, odd_counts_only}));
  EXPECT_EQ(s.boss().act, 7);
  EXPECT_EQ(g_boss_attack_counter, 4);
  s.boss().afra = 60;
  g_boss_attack_counter = 5;
  run_boss_act_zero(s.row, {60, 120, false, odd_counts_only});
  EXPECT_EQ(g_boss_attack_counter, 6);
}

TEST(BossFrame, KindsOutsideTheNineRunNothing) {
  BossScene s;
  const int other = spawn_object_row(1, kBossClass, 0, 300, 150, 9, 0, 0);
  update_boss(other, 9);
  EXPECT_EQ(g_objects[other].img, -1);
}

}  // namespace
