#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

// A harmful shot with no behaviour of its own, flying at the player from the right.
int incoming_shot(float x, float speed) {
  const int row = spawn_object_row(0, 36, 0, x, 176, 200, 0, 0);
  GameObject& o = g_objects[row];
  o.img = 0;
  o.left = x - 4;
  o.right = x + 4;
  o.top = 172;
  o.bottom = 180;
  o.xmov = -speed;
  o.contact = 1;
  return row;
}

class PlayScenario : public ::testing::TestWithParam<int> {};

TEST_P(PlayScenario, RunJumpGuardAttackTakeDamageAndDie) {
  const int character = GetParam();
  ObjectsScenario s({.character = character, .difficulty = 1});
  s.place_player(150);
  s.settle();
  GameObject& p = s.player();
  const int full_life = p.life;

  // Run right: the camera follows.
  const float wx0 = wx;
  s.frames(40, {kButtonRight});
  EXPECT_GT(p.cx, 200);
  EXPECT_EQ(p.act, 1);
  EXPECT_GT(wx, wx0 + 50);
  EXPECT_GT(p.cx - wx, 100);
  EXPECT_LT(p.cx - wx, 300);

  // Jump and land.
  s.frame({kButtonB});
  EXPECT_EQ(p.act, 2);
  float top = p.cy;
  int frames = 0;
  while (p.jump != 0 && frames++ < 120) {
    s.frame(p.ymov < 0 ? std::initializer_list<int>{kButtonB} : std::initializer_list<int>{});
    top = std::min(top, p.cy);
  }
  EXPECT_EQ(p.jump, 0);
  EXPECT_EQ(p.act, 0);
  EXPECT_LT(top, 176 - 60);
  EXPECT_GT(p.bottom, 190);

  // Guard: a turn towards the shot pressed 2 frames before it arrives.
  const int shot = incoming_shot(p.cx + 30, 4);
  int guarded_at = -1;
  for (int i = 0; i < 20 && guarded_at < 0; ++i) {
    const bool near = g_objects[shot].left - p.right <= 10;
    s.frame(near ? std::initializer_list<int>{kButtonRight} : std::initializer_list<int>{});
    if (g_hit_stop_counter > 0) guarded_at = i;
  }
  ASSERT_GE(guarded_at, 0);
  EXPECT_EQ(p.life, full_life);
  s.frames(12);
  EXPECT_EQ(g_hit_stop_counter, 0);
  EXPECT_EQ(p.frozen, 0);

  // Attack a target standing ahead; the shot is put on the target and resolved here, so the hit does
  // not hang on its flight.
  const int target = s.place_object(22, 4, p.cx + 20, 176);
  g_objects[target].hittable = 1;
  g_objects[target].life = 30;
  s.frames(20);
  s.frame({kButtonY});
  const int kind = character == 0 ? 0 : 120;
  int attack = -1;
  for (int i = 1; i < kObjectRows; ++i)
    if (g_objects[i].life > 0 && g_objects[i].type == 36 && g_objects[i].kind == kind) attack = i;
  ASSERT_GE(attack, 0);
  EXPECT_EQ(p.act, 7);
  g_objects[attack].left = g_objects[target].left;
  g_objects[attack].right = g_objects[target].left + 4;
  resolve_player_attack(attack);
  EXPECT_LT(g_objects[target].life, 30);
  clear_object(target);

  // Take damage: knocked back, then 60 frames of invincibility from the landing.
  s.frames(20);
  p.tres = 10;
  incoming_shot(p.cx + 12, 2);
  int hit_at = -1;
  for (int i = 0; i < 20 && hit_at < 0; ++i) {
    s.frame();
    if (p.life < full_life) hit_at = i;
  }
  ASSERT_GE(hit_at, 0);
  EXPECT_EQ(p.life, full_life - 1);
  EXPECT_EQ(p.tres, 5);
  EXPECT_EQ(p.act, 4);
  EXPECT_EQ(p.mtyp, 1);
  frames = 0;
  while (p.mtyp == 1 && frames++ < 120) s.frame();
  EXPECT_EQ(p.mtyp, 0);
  EXPECT_EQ(p.muteki, 59) << "60 from the landing, counted once in the same update";
  EXPECT_EQ(p.act, 0);

  // Fall out of the level: the kill request starts the death.
  update_player_contacts(99);
  EXPECT_EQ(p.life, 0);
  EXPECT_EQ(g_death_counter, 1);
  s.frames(5);
  EXPECT_EQ(p.type, 20) << "the player's row stays";
  EXPECT_EQ(p.frozen, 1);
}

INSTANTIATE_TEST_SUITE_P(BothCharacters, PlayScenario, ::testing::Values(0, 1));

}  // namespace
