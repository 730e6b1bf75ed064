// Shooters and throwers, stepped frame by frame in the small room (floor top at y 192, view at
// (0, 0)). A behaviour runs before its row's counters advance, so
// "at afra A" below means after the frame whose behaviour saw afra A.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "objects/objects.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/stage_object_scene.h"

namespace {

constexpr int kEffect = 36;
constexpr int kYari = 2, kDownShot = 3, kBook = 4, kFire = 25, kBoom = 33, kStraightYari = 38;
constexpr int kSnowBall = 62, kDropIceBig = 63, kBone = 69, kMonkeyShot = 86;
constexpr int kPlayerShot = 0;

// Steps until the behaviour of `row` has run at afra `a`.
void step_to(StageObjectScene& s, int row, int a) {
  while (g_objects[row].afra <= a) s.frame();
}

// Effect rows of a kind (and mtyp, when 0 or more) spawned during the last frame. A shot in a row
// past the frame's live count waits for the next frame to set itself up (img -1); one in a freed
// lower row set itself up at once (time 1). Neither has moved yet.
class ShotWatch {
 public:
  explicit ShotWatch(int kind, int mtyp = -1) : kind_(kind), mtyp_(mtyp) {}
  std::vector<int> take() {
    std::vector<int> rows;
    std::set<int> waiting;
    for (int i = 1; i < kObjectRows; ++i) {
      const GameObject& o = g_objects[i];
      if (o.life <= 0 || o.type != kEffect || o.kind != kind_ || (mtyp_ >= 0 && o.mtyp != mtyp_)) continue;
      if (o.img == -1) waiting.insert(i);
      if (o.img == -1 || (o.time == 1 && !waiting_.count(i))) rows.push_back(i);
    }
    waiting_ = waiting;
    return rows;
  }

 private:
  int kind_, mtyp_;
  std::set<int> waiting_;
};

// Standing on the floor: the centre is half its height above y 192.
float on_floor(int height) { return 192.0f - height / 2.0f; }

// ---- set-up ------------------------------------------------------------------------------------

TEST(ShootersSetUp, FirstFrameSheetBoxAndFlags) {
  struct Case {
    int kind, area;
    int type, img, w, h, life, tres;
    float gravity;
    int block_mode, hittable;
  };
  const Case cases[] = {
      {6, 0, 22, 32, 16, 40, 21, 4, 0, 0, 1},    {7, 0, 23, 32, 24, 34, 1, 4, 1, 1, 1},
      {9, 0, 21, 101, 36, 40, 12, 6, 1, 1, 2},
      {11, 2, 23, 116, 20, 34, 9, 4, 1, 1, 1},  // 35 high: the box is whole px either side
      {12, 2, 22, 128, 40, 64, 21, 10, 1, 1, 1}, {13, 2, 23, 31, 40, 40, 1, 3, 0, 0, 1},
      {15, 2, 23, 74, 32, 32, 12, 5, 0, 0, 1},   {23, 4, 23, 159, 24, 32, 1, 4, 1, 1, 1},
      {25, 4, 23, 140, 24, 34, 1, 4, 1, 1, 1},   {29, 6, 23, 199, 24, 34, 1, 4, 1, 1, 1},
      {31, 6, 23, 214, 40, 40, 1, 4, 1, 1, 1},   {47, 10, 23, 303, 36, 32, 9, 8, 1, 1, 1},
      {52, 10, 23, 301, 40, 42, 12, 10, 1, 1, 1}, {53, 10, 22, 159, 24, 32, 1, 4, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
    StageObjectScene s({.area = c.area});
    const int row = s.spawn_kind(c.kind, 300, 100);
    s.frame();
    const GameObject& o = g_objects[row];
    ASSERT_GT(o.life, 0);
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.img, c.img);
    EXPECT_FLOAT_EQ(o.right - o.left, c.w);
    EXPECT_FLOAT_EQ(o.bottom - o.top, c.h);
    EXPECT_EQ(o.life, c.life);
    EXPECT_EQ(o.tres, c.tres);
    EXPECT_EQ(o.contact, 1);
    EXPECT_EQ(o.hittable, c.hittable);
    EXPECT_FLOAT_EQ(o.gravity, c.gravity);
    EXPECT_EQ(o.block_mode, c.block_mode);
  }
}

// Facing at set-up: spawn facing kept, or turned to the player (here on the left, at x 100).
TEST(ShootersSetUp, FacingKeptOrTurnedToThePlayer) {
  struct Case {
    int kind, area, spawn_facing, facing;
  };
  const Case cases[] = {
      {6, 0, 1, 1},  {12, 2, 1, 1}, {15, 2, 1, 1}, {52, 10, 1, 1},  // keep what they were given
      {7, 0, 1, 0},  {25, 4, 1, 0}, {29, 6, 1, 0}, {31, 6, 1, 0},
      {47, 10, 1, 0}, {53, 10, 1, 0}, {11, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
    StageObjectScene s({.area = c.area});
    const int row = s.spawn_kind(c.kind, 300, 100, c.spawn_facing);
    s.frame();
    EXPECT_EQ(g_objects[row].facing, c.facing);
  }
}

// ---- cycles ------------------------------------------------------------------------------------

// When each kind throws, what, from where and with what: the first two cycles of every shooter.
TEST(ShootersCycles, EveryKindThrowsOnItsCycle) {
  struct Case {
    const char* name;
    int kind, area, difficulty, facing;
    int shot;
    std::vector<int> at;  // afra (time for kind 11) of every throw in the first two cycles
    float dx, dy;         // from the thrower's centre
    int mtyp;
    bool own_row;  // parent is the thrower
  };
  const Case cases[] = {
      {"turret", 6, 0, 1, 0, kDownShot, {30, 40, 50, 170, 180, 190}, 0, 20, 0, false},
      {"spear, d0, right", 7, 0, 0, 1, kYari, {90, 280}, 0, -10, 0, true},
      {"spear, d2", 7, 0, 2, 0, kYari, {90, 220}, 0, -10, 0, true},
      {"book, right", 9, 0, 1, 1, kBook, {70, 220}, 26, -4, 0, true},
      {"book, left", 9, 0, 1, 0, kBook, {70, 220}, -26, -4, 0, true},
      {"snowball, d0, on time", 11, 2, 0, 1, kSnowBall, {150, 420}, 10, -15, 1, false},
      {"snowball, d2, left", 11, 2, 2, 0, kSnowBall, {150, 360}, -10, -15, 0, false},
      {"big ice", 15, 2, 1, 0, kDropIceBig, {80, 170}, 0, 16, 0, false},
      {"boomerang", 23, 4, 1, 0, kBoom, {48, 128}, 0, 0, 0, false},
      {"straight spear, d1, right", 29, 6, 1, 1, kStraightYari, {90, 250}, 8, -8, 1, false},
      {"straight spear, d0, left", 29, 6, 0, 0, kStraightYari, {90, 280}, -8, -8, 0, false},
      {"monkey, d0, right", 52, 10, 0, 1, kMonkeyShot, {30, 150}, -25, -30, 0, false},
      {"monkey, d2, left", 52, 10, 2, 0, kMonkeyShot, {30, 110}, -25, -30, 0, false},
      {"bone, d0", 53, 10, 0, 0, kBone, {108, 288}, 0, 0, 0, true},
      {"bone, d2", 53, 10, 2, 0, kBone, {108, 248}, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.difficulty = c.difficulty, .area = c.area}, c.facing == 1 ? 500.0f : 100.0f);
    const int row = s.spawn_kind(c.kind, 300, 120, c.facing);
    const bool on_time = c.kind == 11;
    std::vector<int> thrown;
    ShotWatch watch(c.shot, c.mtyp);  // a landed bone (mtyp 1) is no throw
    const GameObject& o = g_objects[row];
    while ((on_time ? o.time : o.afra) <= c.at.back() + 5) {
      s.frame();
      ASSERT_GT(o.life, 0);
      for (int shot : watch.take()) {
        const GameObject& e = g_objects[shot];
        thrown.push_back((on_time ? o.time : o.afra) - 1);
        EXPECT_FLOAT_EQ(e.cx, o.cx + c.dx);
        EXPECT_FLOAT_EQ(e.cy, o.cy + c.dy);
        EXPECT_EQ(e.mtyp, c.mtyp);
        EXPECT_EQ(e.parent, c.own_row ? row : 0);
        EXPECT_GT(shot, row) << "searched from the thrower's own row";
      }
    }
    EXPECT_EQ(thrown, c.at);
  }
}

// The spear throwers' poses: wind-up at 60, throw at 90, idle at 110, on a 190 − 30d cycle.
TEST(ShootersCycles, SpearThrowerPosesByDifficulty) {
  struct Case {
    int kind, area, difficulty;
    int idle, wind_up, throw_img;
  };
  const Case cases[] = {
      {7, 0, 0, 32, 40, 44},    {7, 0, 1, 32, 40, 44},    {7, 0, 2, 32, 40, 44},
      {25, 4, 2, 140, 148, 152}, {29, 6, 0, 199, 207, 211},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " d " << c.difficulty);
    const int period = 190 - 30 * c.difficulty;
    StageObjectScene s({.difficulty = c.difficulty, .area = c.area});
    const int row = s.spawn_kind(c.kind, 300, on_floor(34));
    const GameObject& o = g_objects[row];
    for (int base : {0, period}) {
      step_to(s, row, base + 59);
      EXPECT_NE(o.img, c.wind_up) << "afra " << base + 59;
      step_to(s, row, base + 60);
      EXPECT_EQ(o.img, c.wind_up) << "afra " << base + 60;
      step_to(s, row, base + 89);
      EXPECT_NE(o.img, c.throw_img);
      step_to(s, row, base + 90);
      EXPECT_EQ(o.img, c.throw_img) << "afra " << base + 90;
      step_to(s, row, base + 109);
      EXPECT_NE(o.img, c.idle);
      step_to(s, row, base + 110);
      EXPECT_EQ(o.img, c.idle) << "afra " << base + 110;
    }
  }
}

// Changing sides between the wind-up and the throw does not dodge the spear: it comes from the
// new side.
TEST(ShootersCycles, SpearThrowersTurnToFollowThePlayerBeforeTheThrow) {
  struct Case {
    int kind, area, shot;
    int shots;
  };
  const Case cases[] = {{7, 0, kYari, 1}, {25, 4, kYari, 3}, {29, 6, kStraightYari, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
    StageObjectScene s({.area = c.area}, 100);
    const int row = s.spawn_kind(c.kind, 300, on_floor(34), 1);
    step_to(s, row, 60);
    EXPECT_EQ(g_objects[row].facing, 0) << "wound up facing the player on its left";
    shift_object(0, 400, 0);  // the player crosses to x 500
    ShotWatch watch(c.shot);
    std::vector<int> last;  // thrown last frame: set up by now
    int shots = 0;
    while (g_objects[row].afra <= 97) {
      s.frame();
      for (int e : last) {
        EXPECT_EQ(g_objects[e].facing, 1);
        EXPECT_GT(g_objects[e].xmov, 0);
      }
      last = watch.take();
      shots += static_cast<int>(last.size());
    }
    EXPECT_EQ(g_objects[row].facing, 1);
    EXPECT_EQ(shots, c.shots);
  }
}

// The bone thrower turns to the player only while idle: a player who crosses over mid-throw is
// faced once the throw is over.
TEST(ShootersCycles, BoneThrowerHoldsItsFacingThroughTheThrow) {
  StageObjectScene s({.area = 10}, 100);
  const int row = s.spawn_kind(53, 300, on_floor(32), 1);
  const GameObject& o = g_objects[row];
  step_to(s, row, 108);
  ASSERT_EQ(o.img, 167);
  ASSERT_EQ(o.facing, 0);
  shift_object(0, 400, 0);
  step_to(s, row, 120);
  EXPECT_EQ(o.facing, 0) << "mid-throw";
  step_to(s, row, 150);
  EXPECT_LT(o.img, 167);
  EXPECT_EQ(o.facing, 1);
}

// Three spears at 90, 93 and 96: high, middle, low, all from the thrower's centre.
TEST(ShootersCycles, TripleSpearThrowerThrowsHighMiddleLow) {
  StageObjectScene s({.difficulty = 1, .area = 4}, 500);
  const int row = s.spawn_kind(25, 300, on_floor(34));
  std::map<int, int> mtyp_at;  // afra -> mtyp
  ShotWatch watch(kYari);
  while (g_objects[row].afra <= 100) {
    s.frame();
    for (int e : watch.take()) {
      mtyp_at[g_objects[row].afra - 1] = g_objects[e].mtyp;
      EXPECT_EQ(g_objects[e].parent, row);
      EXPECT_FLOAT_EQ(g_objects[e].cx, g_objects[row].cx);
      EXPECT_FLOAT_EQ(g_objects[e].cy, g_objects[row].cy);
    }
  }
  EXPECT_EQ(mtyp_at, (std::map<int, int>{{90, 1}, {93, 2}, {96, 0}}));
}

// The breath is 32 pieces at t 114, 117, …, 207 on every difficulty; only the pause shortens.
TEST(ShootersCycles, FireBreatherBreathesThirtyTwoPiecesOnEveryDifficulty) {
  for (int d = 0; d <= 2; ++d) {
    SCOPED_TRACE(::testing::Message() << "d " << d);
    const int period = 330 - 30 * d;
    StageObjectScene s({.difficulty = d, .area = 2}, 500);
    const int row = s.spawn_kind(12, 300, on_floor(64), 1);
    const GameObject& o = g_objects[row];
    std::vector<int> at;
    ShotWatch watch(kFire);
    while (o.afra < 2 * period) {
      s.frame();
      const int t = (o.afra - 1) % period;
      if (t == 80) {
        EXPECT_EQ(o.img, 138) << "inhale";
      }
      if (t == 208) {
        EXPECT_EQ(o.img, 154) << "closing pose";
      }
      for (int e : watch.take()) {
        at.push_back(o.afra - 1);
        EXPECT_EQ(g_objects[e].mtyp, 1);
        EXPECT_FLOAT_EQ(g_objects[e].cx, o.cx + 36);
        EXPECT_FLOAT_EQ(g_objects[e].cy, o.cy - 10);
      }
    }
    ASSERT_EQ(at.size(), 64u);
    EXPECT_EQ(at[0], 114);
    EXPECT_EQ(at[31], 207);
    EXPECT_EQ(at[32], period + 114);
    EXPECT_EQ(at[63], period + 207);
    EXPECT_EQ(o.facing, 1) << "keeps its spawn facing with the player on its right";
  }
}

// The turret opens at 20, loops 40-43 while its shots fall, then closes at 130.
TEST(ShootersCycles, TurretLoopsOpenWhileItShoots) {
  StageObjectScene s({.area = 0}, 100);
  const int row = s.spawn_kind(6, 300, 100);
  const GameObject& o = g_objects[row];
  step_to(s, row, 20);
  EXPECT_EQ(o.img, 36);
  bool looped = false;
  int prev = o.img;
  while (o.afra <= 75) {
    s.frame();
    EXPECT_LE(o.img, 43) << "held in the 40-43 loop at afra " << o.afra - 1;
    looped |= prev == 43 && o.img == 40;
    prev = o.img;
  }
  EXPECT_TRUE(looped);
  step_to(s, row, 129);
  EXPECT_GT(o.img, 43) << "runs on past the loop once it has stopped shooting";
  step_to(s, row, 130);
  EXPECT_EQ(o.img, 32);
}

// ---- the book thrower ----------------------------------------------------------------------------

// Attacks glance off it outside its throw frames (66-93) and hurt it during them.
TEST(ShootersBookThrower, HurtOnlyWhileThrowing) {
  struct Case {
    int afra;
    int hittable;
  };
  // Frames (wait 2): 101 held until 30, then 64-73 (66 from 34), 74-81 from 60, 82 from 84 to 94 at 108.
  const Case cases[] = {{10, 2}, {33, 2}, {34, 1}, {70, 1}, {84, 2}, {85, 1}, {107, 1}, {108, 2}, {149, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "afra " << c.afra);
    StageObjectScene s({.area = 0}, 100);
    const int row = s.spawn_kind(9, 300, on_floor(40));
    step_to(s, row, c.afra);
    GameObject& o = g_objects[row];
    EXPECT_EQ(o.hittable, c.hittable);
    EXPECT_EQ(o.contact, 1);
    // A player shot laid over it.
    const int shot = s.place_object(kEffect, kPlayerShot, o.cx, o.cy, 4, 4);
    g_objects[shot].facing = 1;
    resolve_player_attack(shot);
    if (c.hittable == 1) {
      EXPECT_LT(o.life, 12);
    } else {
      EXPECT_EQ(o.life, 12);
    }
  }
}

TEST(ShootersBookThrower, FallsUntilItLandsThenStaysEvenWithoutGround) {
  StageObjectScene s({.area = 0}, 100);
  const int row = s.spawn_kind(9, 300, 60);
  const GameObject& o = g_objects[row];
  s.frames(5);
  EXPECT_GT(o.cy, 60) << "falls while in the air";
  s.frames(60);
  ASSERT_EQ(o.jump, 0);
  EXPECT_NEAR(o.bottom, 191.0f, 1.0f) << "landed on the floor";
  EXPECT_EQ(o.block_mode, 0);
  EXPECT_FLOAT_EQ(o.gravity, 0.0f);
  const float landed = o.cy;
  g_block_coll_count = 0;  // the ground goes
  s.frames(200);
  ASSERT_GT(o.life, 0);
  EXPECT_FLOAT_EQ(o.cy, landed);
  EXPECT_FLOAT_EQ(o.ymov, 0.0f);
}

// ---- the crab -----------------------------------------------------------------------------------

// A struck crab in Area 10 shows its reaction and is settled again 40 frames later; a fresh crab
// starts past that moment.
TEST(ShootersCrab, SettlesBackFortyFramesAfterAStrike) {
  StageObjectScene s({.area = 10}, 100);
  const int row = s.spawn_kind(47, 300, on_floor(32), 1);
  GameObject& o = g_objects[row];
  s.frame();
  EXPECT_EQ(o.afra, 61);
  s.frames(30);
  const int shot = s.place_object(kEffect, kPlayerShot, o.cx, o.cy, 4, 4);
  g_objects[shot].facing = 1;
  resolve_player_attack(shot);
  ASSERT_GT(o.life, 0);
  ASSERT_EQ(o.img, 305);
  ASSERT_EQ(o.afra, 0);
  s.frame();
  EXPECT_EQ(o.img, 305);
  s.frames(40);
  EXPECT_EQ(o.img, 303);
  EXPECT_EQ(o.facing, 0) << "turned to the player";
}

}  // namespace
