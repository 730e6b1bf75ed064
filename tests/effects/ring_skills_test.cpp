/*
 * Tests the ring-item skills that control_player fires from the shoot button. Each test builds a
 * Skills fixture: an ObjectsScenario with a settled player, 40 treasure and g_ring_item set, and
 * shop levels from ScenarioSetup choosing each skill's level. A test presses, steps whole frames
 * or object-only ticks, then reads the live type-36 rows by kind and mtyp. It checks the cost (4
 * treasure per paid use), row counts, positions, damage on hittable targets and bosses, and that
 * children end with their parent. Frame counts matter, because a press takes two frames: one held
 * and one released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "support/objects_scenario.h"

namespace {

// Default player x. Targets and expected positions are offsets from it; for example, the dia core
// is expected at kPlayerX + 60 = 260.
constexpr int kPlayerX = 200;
constexpr float kPlayerCy = ObjectsScenario::kFloorTop - 16;  // a standing player's centre

// A player standing at x with 40 treasure and a ring item equipped; the skill is used with the
// shoot button (Y) through control_player, at the end of the frame that presses it.
struct Skills {
  // Treasure and item are set after placing and settling. GroundSkill's ledge test repeats the
  // same order after its own place_player.
  explicit Skills(int item, const ScenarioSetup& setup = {}, float x = kPlayerX) : s(setup) {
    s.place_player(x);
    s.settle();
    s.player().tres = 40;
    g_ring_item = item;
  }
  // held is taken by value, so appending Y leaves the caller's vector untouched. The release frame
  // lets the next press() read as a new press.
  void press(std::vector<int> held = {}) {
    held.push_back(kButtonY);
    frame(held);
    s.frame();  // released again, so the next press counts
  }
  void frame(const std::vector<int>& held = {}) {
    // ObjectsScenario::frame takes a brace list, so the vector is unpacked by size. Buttons beyond
    // the second are dropped.
    switch (held.size()) {
      case 0: s.frame(); break;
      case 1: s.frame({held[0]}); break;
      default: s.frame({held[0], held[1]}); break;
    }
  }
  // A stand-in target that runs no behaviour, hittable, with plenty of life.
  int target(float x, float y, int half_w = 8, int half_h = 8) {
    // Class 22, kind 200, with the given half sizes. Life 1000 lets damage be read as 1000 minus
    // life.
    const int row = s.place_object(22, 200, x, y, half_w, half_h);
    g_objects[row].hittable = 1;
    g_objects[row].life = 1000;
    return row;
  }
  // A boss of that kind in g_boss_row, held in place.
  int boss(int kind, float x, float y, int half_w, int half_h) {
    // Class 24 registers a boss. The EXPECTs check that placement alone set g_boss_row and
    // hittable. Gravity and block mode are cleared so the boss stays where placed.
    const int row = s.place_object(24, kind, x, y, half_w, half_h);
    GameObject& b = g_objects[row];
    b.life = 1000;
    b.gravity = 0;
    b.block_mode = 0;
    EXPECT_EQ(g_boss_row, row);
    EXPECT_EQ(b.hittable, 1);
    return row;
  }
  // The object update alone: no drawing moves the pictures along, no control.
  void tick() {
    // Used where a test counts calls exactly, such as the torne column's afra and the sparkle's
    // set-up call. No button is read here.
    update_objects();
    GameCount += 1;
  }
  GameObject& player() { return s.player(); }
  ObjectsScenario s;
};

// Row 0 is skipped because it is the player. An mtyp of -1 matches any mtyp, and only live rows of
// type 36 count.
std::vector<int> rows_of(int kind, int mtyp = -1) {
  std::vector<int> rows;
  for (int i = 1; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == 36 && o.kind == kind && (mtyp < 0 || o.mtyp == mtyp)) rows.push_back(i);
  }
  return rows;
}

int count_of(int kind, int mtyp = -1) { return static_cast<int>(rows_of(kind, mtyp).size()); }

// ---- kind 23 --------------------------------------------------------------------------------------

// The spokes gather one by one around the target, turn into bolts on the core's frame T and every
// bolt strikes the target through the resolver.
TEST(DiaSkill, SpokesBoltsAndHitsByLevel) {
  struct Case {
    int level;
    int fire_frame;
    std::set<int> angles;
    int power;
  };
  // Level 0 gives four spokes 64 apart, fires on core frame 60 and hits for 6 each, so 1000 - 4*6
  // = 976. Level 3 gives eight spokes 32 apart, fires on frame 30 and hits for 12, so 1000 - 8*12
  // = 904.
  const Case cases[] = {
      {0, 60, {0, 64, 128, 192}, 6},
      {3, 30, {0, 32, 64, 96, 128, 160, 192, 224}, 12},
  };
  for (const Case& c : cases) {
    Skills k(1, {.shop_levels = {{0, c.level}}});
    const int enemy = k.target(kPlayerX + 60, kPlayerCy - 20);
    k.s.frame();  // the stage's search finds it
    k.press();
    // 40 - 4: a paid use costs four treasure.
    EXPECT_EQ(k.player().tres, 36);
    ASSERT_EQ(count_of(23, 0), 1);
    const int core = rows_of(23, 0)[0];
    EXPECT_FLOAT_EQ(g_objects[core].cx, kPlayerX + 60);

    std::set<int> angles;
    int bolts = 0, fired_at = -1;
    // Each spoke's mty2 is its angle, and every spoke must sit 60 px from the core on every frame.
    for (int f = 0; f < 120 && count_of(23) > 0; ++f) {
      k.s.frame();
      for (int r : rows_of(23, 1)) {
        angles.insert(g_objects[r].mty2);
        const GameObject& o = g_objects[r];
        EXPECT_NEAR(std::hypot(o.cx - g_objects[core].cx, o.cy - g_objects[core].cy), 60.0f, 0.01f);
      }
      const int now = count_of(23, 3);
      // Only the first frame with any bolt (mtyp 3) is recorded, read as the core's afra at that
      // moment.
      if (now > 0 && fired_at < 0) {
        fired_at = g_objects[core].afra;
        bolts = now;
        EXPECT_EQ(count_of(23, 1), 0) << "every spoke turned into its bolt";
      }
    }
    EXPECT_EQ(angles, c.angles) << c.level;
    EXPECT_EQ(fired_at, c.fire_frame) << c.level;
    EXPECT_EQ(bolts, static_cast<int>(c.angles.size())) << c.level;
    EXPECT_EQ(g_objects[enemy].life, 1000 - bolts * c.power) << "each bolt hits once and is spent";
    EXPECT_EQ(count_of(23), 0) << "core and shards gone by then";
  }
}

// ---- kind 49 --------------------------------------------------------------------------------------

TEST(DivideShotSkill, ThrowBurstOnSecondPressAndThrowAgain) {
  // Splinters are level + 2 (2 at level 0, 5 at level 3), while the shard count is 4 at both
  // levels.
  for (int level : {0, 3}) {
    Skills k(2, {.shop_levels = {{1, level}}});
    k.press();
    ASSERT_EQ(count_of(49, 0), 1);
    const int orb = rows_of(49, 0)[0];
    EXPECT_FLOAT_EQ(g_objects[orb].cx, kPlayerX + 15);
    EXPECT_EQ(g_ring2_skill_state, 1);
    EXPECT_EQ(k.player().tres, 36);
    // Three frames let the orb move clear of its spawn point at player x + 15 before the lob is
    // checked.
    k.s.frames(3);
    EXPECT_GT(g_objects[orb].cx, kPlayerX + 20) << "lobbed forward";
    EXPECT_LT(g_objects[orb].cy, kPlayerCy) << "and up";

    k.press();  // the burst in mid-air, for free
    EXPECT_EQ(k.player().tres, 36);
    EXPECT_EQ(count_of(49, 0), 0);
    EXPECT_EQ(g_ring2_skill_state, 0);
    EXPECT_EQ(count_of(49, 1), level + 2) << "splinters";
    EXPECT_EQ(count_of(49, 2), 4) << "shards";

    k.press();  // a new orb, paid again
    EXPECT_EQ(count_of(49, 0), 1);
    EXPECT_EQ(g_ring2_skill_state, 1);
    EXPECT_EQ(k.player().tres, 32);
  }
}

TEST(DivideShotSkill, OrbBurstsOnTheGroundOrIsSpentOnAHit) {
  {
    Skills k(2, {}, 60);
    k.press();
    bool burst = false;
    // Up to 200 frames, until no orb (mtyp 0) is left. Level 0 then leaves 0 + 2 = 2 splinters.
    for (int f = 0; f < 200 && !burst; ++f) {
      k.s.frame();
      burst = count_of(49, 0) == 0;
    }
    ASSERT_TRUE(burst) << "it falls back onto the floor";
    EXPECT_EQ(g_ring2_skill_state, 0);
    EXPECT_EQ(count_of(49, 1), 2);
  }
  {
    Skills k(2);
    // Half height 30 makes the target tall enough to catch the lobbed orb. 994 is one hit of 6.
    const int enemy = k.target(kPlayerX + 40, kPlayerCy, 10, 30);
    k.press();
    for (int f = 0; f < 20 && g_objects[enemy].life == 1000; ++f) k.s.frame();
    EXPECT_EQ(g_objects[enemy].life, 994);
    EXPECT_EQ(count_of(49), 0) << "spent on the hit, no burst";
    EXPECT_EQ(g_ring2_skill_state, 0) << "the next press throws a new orb";
  }
}

// ---- kind 50 --------------------------------------------------------------------------------------

// Pillars every 13 - 3 L frames of a runner at 10 px per frame over 30 frames.
TEST(GroundSkill, PillarsAlongTheGroundByLevel) {
  struct Case {
    int level;
    int pillars;
    float spacing;
  };
  // Spacing is 10 px per frame times 13 - 3L frames; for example, L2 gives 10 * 7 = 70. The player
  // starts at x 60 to leave room for the run.
  for (const Case& c : {Case{0, 3, 130}, Case{1, 3, 100}, Case{2, 5, 70}, Case{3, 8, 40}}) {
    Skills k(3, {.shop_levels = {{2, c.level}}}, 60);
    k.press();
    EXPECT_EQ(k.player().tres, 36);
    ASSERT_EQ(count_of(50, 0), 1);
    std::vector<float> xs;
    std::set<int> seen;
    for (int f = 0; f < 40; ++f) {
      k.s.frame();
      for (int r : rows_of(50, 1)) {
        // The key combines row and x. The same pillar seen on later frames is counted once, while
        // a reused row at a new x counts again.
        if (seen.insert(r * 10000 + static_cast<int>(g_objects[r].cx)).second) xs.push_back(g_objects[r].cx);
      }
    }
    EXPECT_EQ(count_of(50, 0), 0) << "the runner ends after 30 frames";
    EXPECT_EQ(count_of(50, 4), 0) << "and its probe with it";
    ASSERT_EQ(static_cast<int>(xs.size()), c.pillars) << c.level;
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i] - xs[i - 1], c.spacing);
  }
}

TEST(GroundSkill, RunnerStopsAtTheLedgeAndNeedsTheGround) {
  Skills k(3);
  // A ledge: a platform 42 px above the floor, ending at x 120.
  k.s.add_block(0, 150, 120, 182, 0);
  k.s.place_player(60, 134);
  k.player().tres = 40;  // a player without treasure loses the ring item
  g_ring_item = 3;
  k.s.settle();
  // A bottom of 150 is the platform's top, so the player stands on the ledge, not the floor.
  ASSERT_FLOAT_EQ(k.player().bottom, 150);
  k.press();
  ASSERT_EQ(count_of(50, 0), 1);
  float last_pillar = 0;
  for (int f = 0; f < 30; ++f) {
    k.s.frame();
    for (int r : rows_of(50, 1)) last_pillar = std::max(last_pillar, g_objects[r].cx);
  }
  EXPECT_EQ(count_of(50, 0), 0);
  EXPECT_EQ(count_of(50, 4), 0);
  EXPECT_LE(last_pillar, 120) << "no pillar beyond the ledge";

  k.player().ymov = -8;  // in the air: nothing, for nothing
  k.player().jump = 1;
  const int tres = k.player().tres;
  k.press();
  EXPECT_EQ(count_of(50, 0), 0);
  EXPECT_EQ(k.player().tres, tres);
}

// ---- kind 51 --------------------------------------------------------------------------------------

TEST(BoundSkill, ThrownForwardUpOrDownAndBounces) {
  struct Case {
    int facing;
    bool down;
    int mtyp;
  };
  // Holding down gives mtyp 1, otherwise 3. Facing only flips the sign of xmov.
  for (const Case& c : {Case{1, false, 3}, Case{0, false, 3}, Case{1, true, 1}, Case{0, true, 1}}) {
    Skills k(4, {.shop_levels = {{3, 2}}});
    k.player().facing = c.facing;
    k.press(c.down ? std::vector<int>{kButtonDown} : std::vector<int>{});
    EXPECT_EQ(k.player().tres, 36);
    ASSERT_EQ(count_of(51), 1);
    const int ball = rows_of(51)[0];
    EXPECT_EQ(g_objects[ball].mtyp, c.mtyp);
    const float sgn = c.facing == 1 ? 1.0f : -1.0f;
    const float speed = 6.0f;  // 5 + 0.5 L
    // At 45 degrees each component is 6 * 0.707 ≈ 4.24. A negative ymov is upward.
    EXPECT_NEAR(g_objects[ball].xmov, sgn * speed * std::cos(3.14159265f / 4), 0.01f);
    EXPECT_NEAR(g_objects[ball].ymov, (c.down ? 1 : -1) * speed * std::sin(3.14159265f / 4), 0.01f);
    if (c.down) {
      bool bounced = false;
      // A bounce shows as ymov turning negative. The ball's bottom may sink at most 6 px below the
      // floor top.
      for (int f = 0; f < 20 && !bounced && g_objects[ball].life > 0; ++f) {
        k.s.frame();
        bounced = g_objects[ball].ymov < 0;
        EXPECT_LE(g_objects[ball].bottom, ObjectsScenario::kFloorTop + 6);
      }
      EXPECT_TRUE(bounced) << "off the floor";
    }
  }
}

TEST(BoundSkill, SpentOnItsFirstHit) {
  Skills k(4);
  // Both targets lie along the up-forward path. The nearer one takes one hit of 6, and the ball is
  // gone before reaching the farther one.
  const int a = k.target(kPlayerX + 30, kPlayerCy - 30, 10, 10);
  const int b = k.target(kPlayerX + 60, kPlayerCy - 60, 10, 10);
  k.press();
  k.s.frames(15);
  EXPECT_EQ(g_objects[a].life, 994);
  EXPECT_EQ(g_objects[b].life, 1000);
  EXPECT_EQ(count_of(51), 0);
}

// ---- kind 105 -------------------------------------------------------------------------------------

TEST(SkillCircle, OrbsCircleThePlayerAndLaunchOnTheSecondPress) {
  // Shop item 4 at level 2 gives three pairs, so six orbs. Shop item 5 at level 1 sets the launch
  // speed, 1 + 3 = 4.
  Skills k(5, {.shop_levels = {{4, 2}, {5, 1}}});
  k.press();
  EXPECT_EQ(g_ring5_skill_state, 1);
  EXPECT_EQ(k.player().tres, 36);
  // The caster has made three pairs of orbs from row 70 and gone.
  ASSERT_EQ(count_of(105, 0), 0);
  const std::vector<int> orbs = rows_of(105);
  ASSERT_EQ(orbs.size(), 6u);
  for (int r : orbs) EXPECT_GE(r, 70);
  k.s.frames(5);
  for (int r : orbs) {
    const GameObject& o = g_objects[r];
    // Orbs on ring mty2 circle at 40 * mty2 + 25 px, so 25, 65 and 105 for rings 0 to 2.
    const float radius = 40.0f * static_cast<float>(o.mty2) + 25.0f;
    EXPECT_NEAR(std::hypot(o.cx - k.player().cx, o.cy - k.player().cy), radius, 0.01f);
    EXPECT_EQ(o.act, 0);
  }
  // Paired orbs sit on opposite sides.
  const GameObject& a = g_objects[rows_of(105, 1)[0]];
  const GameObject& b = g_objects[rows_of(105, 2)[0]];
  ASSERT_EQ(a.mty2, b.mty2);
  EXPECT_NEAR(a.cx + b.cx, 2 * k.player().cx, 0.01f);
  EXPECT_NEAR(a.cy + b.cy, 2 * k.player().cy, 0.01f);

  // Facing left makes the launched xmov negative.
  k.player().facing = 0;
  k.press();  // free
  EXPECT_EQ(k.player().tres, 36);
  EXPECT_EQ(g_ring5_skill_state, 0);
  for (int r : orbs) {
    EXPECT_EQ(g_objects[r].act, 1);
    EXPECT_FLOAT_EQ(g_objects[r].xmov, -4.0f);  // level of shop item 5 + 3
  }
  k.s.frames(120);
  EXPECT_EQ(count_of(105), 0) << "culled once launched and off the screen";
}

TEST(SkillCircle, OrbHurtsOnlyWhenGrownAndSwitchingItemLaunches) {
  Skills k(5);
  // Covers the whole inner ring around the player, so both orbs strike together.
  const int enemy = k.target(kPlayerX, kPlayerCy, 40, 40);
  k.press();
  ASSERT_EQ(count_of(105), 2);
  // The orbs came from row 70 after the pass had counted its rows: they have made no call yet.
  int calls = 0;
  while (g_objects[enemy].life == 1000 && calls < 30) {
    k.s.frame();
    ++calls;
  }
  EXPECT_EQ(calls, 10) << "the orbs grow for nine calls and hurt on the tenth";
  // Two orbs of 6 each, so 1000 - 12.
  EXPECT_EQ(g_objects[enemy].life, 988);
  EXPECT_EQ(count_of(105), 0) << "the striking orbs are spent";

  // Shop item 4 at level 1 gives two pairs. The default level 0 above gives one pair.
  Skills w(5, {.shop_levels = {{4, 1}}});
  w.press();
  w.s.frames(3);
  ASSERT_EQ(count_of(105), 4);
  g_ring_item = 4;  // another item chosen
  w.s.frame();
  for (int r : rows_of(105)) {
    EXPECT_EQ(g_objects[r].act, 1);
    // The launch speed is 0 + 3 with shop item 5 unset, taken in the player's facing direction.
    EXPECT_FLOAT_EQ(g_objects[r].xmov, 3.0f) << "the facing direction";
  }
}

// ---- kind 106 -------------------------------------------------------------------------------------

// Strike frames of the first column (its afra) on two targets it overlaps at once.
TEST(SkillTorne, StrikesRepeatedlyOnSeveralTargetsThenCollapses) {
  struct Case {
    int level;
    int columns;
    int first, period, last;
    int lifetime;
  };
  // Level 0 strikes on afra 40, 50 up to 110, eight strikes of 6, and collapses at 122. Level 3
  // strikes from 28 every 4 up to 200, hits for 12, and collapses at 203.
  for (const Case& c : {Case{0, 1, 40, 10, 110, 130}, Case{3, 3, 28, 4, 200, 211}}) {
    Skills k(6, {.shop_levels = {{5, c.level}}});
    const int t1 = k.target(kPlayerX - 10, kPlayerCy - 6);
    const int t2 = k.target(kPlayerX + 10, kPlayerCy - 6);
    k.press();
    EXPECT_EQ(k.player().tres, 36);
    ASSERT_EQ(count_of(106), c.columns);
    const int column = rows_of(106, 0)[0];
    EXPECT_NEAR(g_objects[column].cy, k.player().bottom - 32, 1.0f) << "on the ground at the player's feet";
    std::vector<int> strikes;
    int collapsed_at = -1;
    int survived = 1;  // its first call came in the frame after the press
    int life1 = g_objects[t1].life;
    for (int f = 0; f < 260; ++f) {
      k.tick();
      if (g_objects[column].life <= 0) break;
      ++survived;
      const int afra = g_objects[column].afra - 1;  // the call that just ran
      if (g_objects[t1].life != life1) {
        strikes.push_back(afra);
        EXPECT_EQ(life1 - g_objects[t1].life, 2 * c.level + 6);
        EXPECT_EQ(g_objects[t2].life, g_objects[t1].life) << "every target overlapped is struck";
        life1 = g_objects[t1].life;
      }
      // Frame 92 marks the collapse. It must first appear eight calls before removal.
      if (g_objects[column].img == 92 && collapsed_at < 0) collapsed_at = afra;
    }
    std::vector<int> expected;
    for (int a = c.first; a <= c.last; a += c.period) expected.push_back(a);
    EXPECT_EQ(strikes, expected) << c.level;
    EXPECT_EQ(collapsed_at, c.lifetime - 8) << c.level;
    EXPECT_EQ(survived, c.lifetime) << "removed by its call at afra " << c.lifetime;
  }
}

TEST(SkillTorne, NothingInTheAir) {
  Skills k(6);
  k.player().jump = 1;
  k.player().ymov = -6;
  k.press();
  // A jumping player gets no column and keeps all 40 treasure.
  EXPECT_EQ(count_of(106), 0);
  EXPECT_EQ(k.player().tres, 40);
}

// ---- weakness bonus --------------------------------------------------------------------------------

// One hit of each skill on a boss: four times the power on the boss it is made for, once on another.
TEST(RingSkills, WeaknessBonusOnItsBoss) {
  struct Case {
    int item;
    int weak_boss, other_boss;
    float dx, dy;
    int half;
  };
  // Each item lists its boss kinds: item 1 has two bosses. dx and dy put the boss in that skill's
  // path, and half is the boss's half size.
  const Case cases[] = {
      {1, 3, 0, 60, -20, 10}, {1, 6, 0, 60, -20, 10}, {2, 0, 1, 40, -10, 30}, {3, 5, 0, 40, -10, 40},
      {4, 4, 0, 30, -30, 30}, {5, 2, 0, 30, 0, 20},   {6, 1, 0, 20, -6, 20},
  };
  for (const Case& c : cases) {
    for (int boss_kind : {c.weak_boss, c.other_boss}) {
      Skills k(c.item);
      const int boss = k.boss(boss_kind, kPlayerX + c.dx, kPlayerCy + c.dy, c.half, c.half);
      // One frame first, as in the dia test, so the stage's search sees the boss before the press.
      k.s.frame();
      k.press();
      EXPECT_EQ(k.player().tres, 36) << c.item;
      // The loop stops at the first damage, so exactly one hit is measured: 4 * 6 = 24 or 6.
      for (int f = 0; f < 200 && g_objects[boss].life == 1000; ++f) k.s.frame();
      const int expected = boss_kind == c.weak_boss ? 24 : 6;
      EXPECT_EQ(1000 - g_objects[boss].life, expected) << "item " << c.item << " boss " << boss_kind;
    }
  }
}

// ---- kind 108 -------------------------------------------------------------------------------------

TEST(GuardEmblem, FollowsThePlayerFlickeringAndGoesWithTheGuard) {
  for (int difficulty : {0, 2}) {
    Skills k(0, {.difficulty = difficulty});
    // Upgrade row 5 at level 1 is the guard. The absorbed hit brings it back to 0.
    g_upgrade_rows[5].level = 1;
    const int emblem = spawn_object_row(0, 36, 0, k.player().cx, k.player().cy, 108, 0, 0);
    k.tick();
    EXPECT_EQ(g_objects[emblem].img, 14);
    std::set<int> looks;
    for (int f = 0; f < 12; ++f) {
      k.s.frame({kButtonRight});
      EXPECT_FLOAT_EQ(g_objects[emblem].cx, k.player().cx);
      EXPECT_FLOAT_EQ(g_objects[emblem].cy, k.player().cy);
      looks.insert(g_objects[emblem].visibility);
    }
    EXPECT_EQ(looks, (std::set<int>{0, 255}));
    EXPECT_GT(k.player().cx, kPlayerX + 10);

    const int life = k.player().life;
    // A class-36 object with contact set touches the player as a harmful effect.
    const int shot = k.s.place_object(36, 200, k.player().cx, k.player().cy);
    g_objects[shot].contact = 1;
    k.s.frame();
    EXPECT_EQ(k.player().life, life) << "the guard takes the hit";
    EXPECT_EQ(g_objects[shot].life, 0) << "and the touching effect goes";
    EXPECT_EQ(count_of(108), 0);
    EXPECT_EQ(g_upgrade_rows[5].level, 0);
    // 89 at difficulty 0 and 29 at difficulty 2.
    EXPECT_EQ(k.player().muteki, (3 - difficulty) * 30 - 1);

    // Invincibility is cleared so the second hit is not blocked by it. Only the spent guard
    // decides the outcome.
    k.player().muteki = 0;
    const int again = k.s.place_object(36, 200, k.player().cx, k.player().cy);
    g_objects[again].contact = 1;
    k.s.frame();
    EXPECT_EQ(k.player().life, life - 1) << "only once";
  }
}

// ---- kind 138 -------------------------------------------------------------------------------------

TEST(SkillSparkle, FrameByItemRidesWithThePlayerForTenFrames) {
  // Picture frame for ring items 1 to 6, indexed by mtyp - 1.
  const int frames[] = {296, 278, 310, 277, 290, 318};
  for (int item = 1; item <= 6; ++item) {
    Skills k(item);
    const int row = spawn_object_row(0, 36, item, k.player().cx + 20, k.player().cy, 138, 0, 0);
    k.tick();
    EXPECT_EQ(g_objects[row].img, frames[item - 1]);
    EXPECT_FLOAT_EQ(g_objects[row].ext, 1.0f) << "its set-up call only sets it up";
    // The tick's set-up call counts as the first of its calls.
    int alive = 1;
    for (int f = 0; f < 15 && g_objects[row].life > 0; ++f) {
      const float before = g_objects[row].cx;
      const float player_before = k.player().cx;
      k.player().xmov = 3;  // the player runs at a steady speed
      k.s.frame();
      if (g_objects[row].life <= 0) break;
      ++alive;
      // The set-up call copied nothing, so the sparkle moves with the player from its third pass.
      if (f >= 1) {
        EXPECT_FLOAT_EQ(g_objects[row].cx - before, k.player().cx - player_before) << "rides along";
      }
    }
    EXPECT_EQ(alive, 9) << "removed on its tenth call";
  }
  Skills k(1);
  // mtyp 7 is past the six ring items.
  const int stray = spawn_object_row(0, 36, 7, k.player().cx, k.player().cy, 138, 0, 0);
  k.s.frame();
  EXPECT_EQ(g_objects[stray].life, 0) << "no ring item of that number, nothing to show";
}

// ---- stale parents --------------------------------------------------------------------------------

TEST(RingSkills, ChildrenOfAVanishedParentEnd) {
  Skills k(3);
  k.press();
  // The runner's probe (mtyp 4) is the child under test.
  ASSERT_EQ(count_of(50, 4), 1);
  const int runner = rows_of(50, 0)[0];
  clear_object(runner);
  // An unrelated effect in the runner's row, with no ground under it.
  const int other = k.s.place_object(36, 200, 300, 0);
  ASSERT_EQ(other, runner);
  k.s.frame();
  EXPECT_EQ(count_of(50, 4), 0) << "the probe ends";
  EXPECT_GT(g_objects[other].life, 0) << "and leaves the row's new occupant alone";

  Skills d(1);
  d.target(kPlayerX + 60, kPlayerCy - 20);
  d.s.frame();
  d.press();
  // Eight frames, so spokes (mtyp 1) and shards (mtyp 2) are both out before the core is cleared.
  d.s.frames(8);
  ASSERT_GT(count_of(23, 1), 0);
  ASSERT_GT(count_of(23, 2), 0);
  clear_object(rows_of(23, 0)[0]);
  d.s.frame();
  EXPECT_EQ(count_of(23), 0) << "spokes and shards end with their core";
}

}  // namespace
