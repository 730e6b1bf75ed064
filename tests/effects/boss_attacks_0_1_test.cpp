// The attacks of bosses 0 and 1, stepped frame by frame in a small room (floor top at y 192, view at
// (0, 0), the player standing at x 100) with the random numbers seeded. Where an attack reads its
// boss, a still boss stands in (a class-24 object of a kind that runs no behaviour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "shell/shell.h"
#include "stage/stage.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kEffect = 36;
constexpr int kBurst = 9, kMissile = 16, kMissile2 = 17, kCloud = 19, kWind = 20, kBird = 21, kBirdShot = 22;
constexpr int kAlShot0 = 34, kAlShot1 = 35, kCrystal = 36, kFreezePoint = 37;
constexpr int kDivideShotSkill = 49, kSkillTorne = 106;
constexpr int kStillBoss = 9;  // a boss kind with no behaviour
constexpr int kInertStageObject = 60;  // a stage-object kind with no behaviour

struct Scene : ObjectsScenario {
  explicit Scene(int difficulty = 1) : ObjectsScenario({.difficulty = difficulty, .area = 1}) {
    load_effect_frame_records();
    place_player(100);
  }
  // A boss that only stands there, facing as asked.
  static int still_boss(int facing, float x = 300) {
    const int row = spawn_object_row(0, 24, 0, x, 172, kStillBoss, 0, 0);
    g_objects[row].img = 0;
    g_objects[row].facing = facing;
    count_live_objects();
    return row;
  }
  static int spawn(int kind, int mtyp, float x, float y, int mty2 = 0, int parent = 0) {
    const int row = spawn_object_row(0, kEffect, mtyp, x, y, kind, mty2, parent);
    count_live_objects();
    return row;
  }
  static std::vector<int> rows_of(int kind, int mtyp) {
    std::vector<int> rows;
    for (int i = 0; i < kObjectRows; ++i)
      if (holds_effect(i, kind, mtyp)) rows.push_back(i);
    return rows;
  }
  // Clears every row of that kind and mtyp; how many there were.
  static int take(int kind, int mtyp) {
    const std::vector<int> rows = rows_of(kind, mtyp);
    for (int r : rows) clear_object(r);
    return static_cast<int>(rows.size());
  }
  // Frames until the row's behaviour has seen `afra`.
  void run_to(int row, int afra) {
    while (g_objects[row].life > 0 && g_objects[row].afra <= afra) frame();
  }
  // Frames the row lives (the removing frame counts); limit + 1 when it outlives the limit.
};

// ---- missile rings -------------------------------------------------------------------------------

// The controller lays 5 missiles (3 on difficulty 0) on a ring of 130 around the player, kind 16
// from the left over the top, kind 17 from the right; all fly together back through the ring's
// centre at speed 6, where the player stood, and hurt it.
TEST(BossAttacks01MissileRing, RingLaidAroundThePlayerThenClosesOnIt) {
  struct Case {
    int kind, difficulty;
    std::vector<int> angles;
  };
  const Case cases[] = {
      {kMissile, 1, {128, 160, 192, 224, 0}},
      {kMissile2, 1, {0, 224, 192, 160, 128}},
      {kMissile, 0, {128, 192, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.difficulty);
    Scene s(c.difficulty);
    const float px = s.player().cx, py = s.player().cy;
    const int life = s.player().life;
    const int controller = Scene::spawn(c.kind, 0, 0, 0);
    s.run_to(controller, 30);
    const std::vector<int> missiles = Scene::rows_of(c.kind, 1);
    ASSERT_EQ(missiles.size(), c.angles.size());
    for (size_t i = 0; i < missiles.size(); ++i) {
      const GameObject& m = g_objects[missiles[i]];
      const int a = c.angles[i];
      // The player's feet settle by a pixel on the floor meanwhile.
      EXPECT_NEAR(m.cx, px + 130 * g_cos_table[a], 0.01f) << i;
      EXPECT_NEAR(m.cy, py + 130 * g_sin_table[a], 1.01f) << i;
      EXPECT_EQ(m.angl, a);
      EXPECT_EQ(m.contact, 1);
      EXPECT_EQ(m.xmov, 0);
      EXPECT_EQ(m.parent, controller);
    }
    s.run_to(controller, 50);
    for (size_t i = 0; i < missiles.size(); ++i) {
      const GameObject& m = g_objects[missiles[i]];
      const int away = (c.angles[i] + 128) % 256;
      EXPECT_NEAR(m.xmov, 6 * g_cos_table[away], 0.001f) << i;
      EXPECT_NEAR(m.ymov, 6 * g_sin_table[away], 0.001f) << i;
      EXPECT_FLOAT_EQ(m.ext, 1.0f);
    }
    EXPECT_EQ(s.effect_lifetime(controller, 10), 5);  // gone after afra 54
    s.frames(20);
    EXPECT_EQ(s.player().life, life - 1);
  }
}

// ---- rain cloud ------------------------------------------------------------------------------------

TEST(BossAttacks01Cloud, DropsAndLifetimeByDifficulty) {
  struct Case {
    int difficulty, drops;
  };
  for (const Case& c : {Case{0, 16}, Case{1, 28}, Case{2, 40}}) {
    SCOPED_TRACE(c.difficulty);
    Scene s(c.difficulty);
    const int cloud = Scene::spawn(kCloud, 0, 130, 50);
    int drops = 0, frames = 0;
    float ext_late = 0;
    while (holds_effect(cloud, kCloud, 0) && frames < 400) {
      s.frame();
      ++frames;
      for (int r : Scene::rows_of(kCloud, 1)) {
        EXPECT_GE(g_objects[r].cx, 115);
        EXPECT_LE(g_objects[r].cx, 145);
      }
      drops += Scene::take(kCloud, 1);
      if (g_objects[cloud].afra == 121 + 60 * c.difficulty) ext_late = g_objects[cloud].ext;
    }
    EXPECT_EQ(drops, c.drops);
    EXPECT_EQ(frames, 131 + 60 * c.difficulty);
    // Difficulty 0 holds the cloud near full size to the end; the others shrink it away.
    if (c.difficulty == 0) {
      EXPECT_NEAR(ext_late, 0.95f, 0.01f);
    } else {
      EXPECT_NEAR(ext_late, 0.45f, 0.01f);
    }
  }
}

TEST(BossAttacks01Cloud, DropFallsAndBreaksOnTheFloor) {
  Scene s;
  const int drop = Scene::spawn(kCloud, 1, 300, 60);
  s.frame();
  EXPECT_EQ(g_objects[drop].contact, 1);
  EXPECT_EQ(g_objects[drop].img, 304);
  EXPECT_FLOAT_EQ(g_objects[drop].ymov, 0.6f);
  const int n = s.effect_lifetime(drop, 100);
  EXPECT_LT(n, 30);
  EXPECT_GT(n, 10);
}

// ---- wind wave -----------------------------------------------------------------------------------

TEST(BossAttacks01Wind, RunsPausesAndRunsOnTheBossesNewFacing) {
  Scene s;
  const int boss = Scene::still_boss(1);
  const int wave = Scene::spawn(kWind, 0, 200, 150);
  s.run_to(wave, 10);
  GameObject& w = g_objects[wave];
  EXPECT_EQ(w.facing, 1);
  EXPECT_EQ(w.xmov, 7);
  EXPECT_EQ(w.contact, 1);
  EXPECT_FLOAT_EQ(w.cx, 200 + 10 * 7);
  const std::vector<int> trails = Scene::rows_of(kWind, 1);
  EXPECT_GE(trails.size(), 4u);  // one a frame, each gone after its fourth
  EXPECT_LE(trails.size(), 5u);
  for (int t : trails) {
    EXPECT_EQ(g_objects[t].facing, 1);
    EXPECT_EQ(g_objects[t].contact, 1);
  }

  s.run_to(wave, 16);
  EXPECT_EQ(w.img, 158);
  EXPECT_GE(w.act, 1);
  EXPECT_LE(w.act, 3);
  EXPECT_EQ(w.xmov, 0);
  EXPECT_EQ(w.ymov, 1 - w.act);
  EXPECT_EQ(w.angl, 16);
  const float paused_x = w.cx;

  g_objects[boss].facing = 0;
  s.run_to(wave, 39);
  EXPECT_EQ(w.cx, paused_x);
  s.run_to(wave, 41);
  EXPECT_EQ(w.img, 157);
  EXPECT_EQ(w.facing, 0);
  EXPECT_EQ(w.xmov, -7);
  EXPECT_EQ(w.angl, 0);

  // With the boss gone a wave keeps the facing it has.
  clear_object(boss);
  w.facing = 1;
  w.afra = 40;
  w.act = 1;
  s.run_to(wave, 41);
  EXPECT_EQ(w.facing, 1);
  EXPECT_EQ(w.xmov, 7);
}

// ---- the bird and its shots ----------------------------------------------------------------------

TEST(BossAttacks01Bird, ShootsOnlyFromDifficulty1AndRises) {
  for (int d : {0, 1}) {
    SCOPED_TRACE(d);
    Scene s(d);
    const int bird = Scene::spawn(kBird, 0, 300, 150);
    std::vector<int> shots_at;
    for (int n = 0; n < 100; ++n) {
      const int seen = g_objects[bird].afra;
      s.frame();
      if (Scene::take(kBirdShot, 0) > 0) shots_at.push_back(seen);
    }
    EXPECT_EQ(shots_at, d == 0 ? std::vector<int>{} : (std::vector<int>{9, 49, 89}));
    EXPECT_LT(g_objects[bird].cy, 150);
    EXPECT_FLOAT_EQ(g_objects[bird].cx, 201);  // 1 px a frame from the second
    EXPECT_EQ(g_objects[bird].hittable, 2);
  }
}

TEST(BossAttacks01Bird, ShotFliesAtThePlayerWithATrail) {
  Scene s;
  const int shot = Scene::spawn(kBirdShot, 0, 300, 100);
  s.frame();
  const GameObject& o = g_objects[shot];
  const GameObject& p = s.player();
  const float dx = p.cx - 300, dy = p.cy - 100, len = std::sqrt(dx * dx + dy * dy);
  EXPECT_NEAR(o.xmov, 4 * dx / len, 0.1f);
  EXPECT_NEAR(o.ymov, 4 * dy / len, 0.1f);
  EXPECT_EQ(o.block_mode, 2);
  s.run_to(shot, 2);
  EXPECT_EQ(Scene::rows_of(kBirdShot, 1).size(), 1u);
}

// The divide shot's first two pieces break the bird and its shots; its later pieces do not.
TEST(BossAttacks01Bird, BrokenByTheDivideShotsFirstPieces) {
  struct Case {
    int kind, skill_mtyp;
    bool broken;
  };
  const Case cases[] = {
      {kBird, 0, true}, {kBird, 1, true}, {kBird, 2, false}, {kBirdShot, 1, true}, {kBirdShot, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.skill_mtyp);
    Scene s;
    const int target = Scene::spawn(c.kind, 0, 300, 60);
    const int skill = s.place_object(kEffect, kDivideShotSkill, 300, 60);
    g_objects[skill].mtyp = c.skill_mtyp;
    s.frame();
    EXPECT_EQ(holds_effect(target, c.kind, 0), !c.broken);
    EXPECT_EQ(Scene::rows_of(kBurst, 0).empty(), !c.broken);
  }
}

// ---- boss 1's shots ------------------------------------------------------------------------------

TEST(BossAttacks01BossOneShots, FirstFrameTakesTheBossesFacing) {
  struct Case {
    const char* name;
    int kind, mtyp, boss_facing;  // -1: no boss
    float xmov, ymov;
    int facing;
  };
  const Case cases[] = {
      {"straight, fast, right", kAlShot0, 0, 1, 5, 0, 1},
      {"straight, slow, left", kAlShot0, 1, 0, -3, 0, 0},
      {"straight, no boss", kAlShot0, 0, -1, -5, 0, 0},
      {"thrown, near, right", kAlShot1, 0, 1, 1, -7.7f, 0},
      {"thrown, far, left", kAlShot1, 6, 0, -10, -7.7f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    if (c.boss_facing >= 0) Scene::still_boss(c.boss_facing);
    const int row = Scene::spawn(c.kind, c.mtyp, 250, 60);
    s.frame();
    const GameObject& o = g_objects[row];
    EXPECT_FLOAT_EQ(o.xmov, c.xmov);
    EXPECT_NEAR(o.ymov, c.ymov, 1e-5f);
    EXPECT_EQ(o.facing, c.facing);
    EXPECT_EQ(o.contact, 1);
    EXPECT_EQ(o.right - o.left, 6);
  }
}

TEST(BossAttacks01BossOneShots, StraightShotHitsThePlayer) {
  Scene s;
  Scene::still_boss(0);
  const int life = s.player().life;
  Scene::spawn(kAlShot0, 0, 200, s.player().cy);
  s.frames(15);
  EXPECT_EQ(s.player().life, life);
  s.frames(10);  // 5 px a frame over the 90 px to the player's box
  EXPECT_EQ(s.player().life, life - 1);
  EXPECT_GE(s.player().muteki, 1);
}

// The whirlwind breaks boss 1's ice only while showing its spinning frames 86-93 and visible; a shard
// breaks on any touch of it.
TEST(BossAttacks01BossOneShots, WhirlwindBreaksIceWhileSpinning) {
  struct Case {
    int kind, mtyp, torne_img, torne_visibility;
    bool broken;
  };
  const Case cases[] = {
      {kAlShot0, 0, 86, 255, true},     {kAlShot0, 0, 85, 255, false},  {kAlShot1, 0, 93, 255, true},
      {kAlShot1, 0, 94, 255, false},    {kCrystal, 0, 90, 255, true},   {kCrystal, 0, 90, 0, false},
      {kFreezePoint, 0, 88, 255, true}, {kCrystal, 1, 20, 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.mtyp * 100 + c.torne_img);
    Scene s;
    const int target = Scene::spawn(c.kind, c.mtyp, 300, 60);
    const int torne = s.place_object(kEffect, kSkillTorne, 300, 60, 20, 40);
    g_objects[torne].img = c.torne_img;
    g_objects[torne].visibility = c.torne_visibility;
    s.frame();
    EXPECT_EQ(holds_effect(target, c.kind, c.mtyp), !c.broken);
    EXPECT_EQ(Scene::rows_of(kBurst, 0).empty(), !c.broken);
  }
}

// ---- ice crystals --------------------------------------------------------------------------------

TEST(BossAttacks01Crystal, ScattersThenBurstsWhenItsBossReachesFrame120) {
  Scene s;
  const int boss = Scene::still_boss(0);
  std::vector<int> crystals;
  for (int i = 0; i < 12; ++i) crystals.push_back(Scene::spawn(kCrystal, 0, 300, 100, 0, boss));
  s.frames(6);
  for (int r : crystals) {
    const GameObject& o = g_objects[r];
    EXPECT_EQ(o.xmov, 0);
    EXPECT_EQ(o.ymov, 0);
    EXPECT_LE(o.cx, 300 - 5);
    EXPECT_GE(o.cx, 300 - 5 * 61);
    EXPECT_GE(o.cy, 100 - 15);
    EXPECT_LE(o.cy, 100 + 65);
  }
  std::vector<std::pair<float, float>> spots;
  for (int r : crystals) spots.push_back({g_objects[r].cx, g_objects[r].cy});
  g_objects[boss].afra = 118;
  s.frame();
  EXPECT_EQ(Scene::rows_of(kCrystal, 0).size(), 12u);
  s.frame();  // the boss's afra is 120 when the crystals look
  EXPECT_TRUE(Scene::rows_of(kCrystal, 0).empty());
  EXPECT_EQ(Scene::rows_of(kCrystal, 1).size(), 36u);
  const std::vector<int> pieces = Scene::rows_of(kCrystal, 2);
  ASSERT_EQ(pieces.size(), 12u);
  for (int r : pieces) {
    EXPECT_NE(std::find(spots.begin(), spots.end(), std::pair{g_objects[r].cx, g_objects[r].cy}), spots.end());
    EXPECT_EQ(g_objects[r].contact, 0);
  }
  // The burst piece plays its four frames out and goes.
  const int n = s.effect_lifetime(pieces[0], 40);
  EXPECT_GT(n, 10);
  EXPECT_LT(n, 20);
  for (int r : Scene::rows_of(kCrystal, 1)) {
    EXPECT_EQ(g_objects[r].contact, 1);
    EXPECT_NEAR(std::hypot(g_objects[r].xmov, g_objects[r].ymov), 1.0f, 1e-4f);
  }
}

// Once the boss has fallen its row may hold anything; the crystal does not read it and stays for the
// room's clearing pass.
TEST(BossAttacks01Crystal, OutlivesItsBossWithoutReadingItsRow) {
  Scene s;
  const int boss = Scene::still_boss(0);
  const int crystal = Scene::spawn(kCrystal, 0, 300, 100, 0, boss);
  s.frames(6);
  clear_object(boss);
  const int stranger = spawn_object_row(boss, kStageObjectClass, 0, 350, 100, kInertStageObject, 0, 0);
  ASSERT_EQ(stranger, boss);
  g_objects[stranger].img = 0;
  g_objects[stranger].afra = 115;
  s.frames(10);
  EXPECT_TRUE(holds_effect(crystal, kCrystal, 0));
  EXPECT_TRUE(Scene::rows_of(kCrystal, 2).empty());
}

// ---- freezing points -----------------------------------------------------------------------------

TEST(BossAttacks01FreezePoint, GrowsThenFreezesThePlayerThenShrinks) {
  Scene s;
  const int point = Scene::spawn(kFreezePoint, 0, s.player().cx, s.player().cy);
  s.frames(5);
  EXPECT_EQ(g_objects[point].ext, 1.0f);
  EXPECT_EQ(g_objects[point].contact, 3);
  EXPECT_EQ(g_objects[point].hittable, 2);
  EXPECT_EQ(s.player().ice_count, 0);  // harmless while it grew
  s.frame();
  EXPECT_GT(s.player().ice_count, 0);

  s.run_to(point, 21);
  EXPECT_EQ(Scene::rows_of(kFreezePoint, 2).size(), 1u);  // at 11 (at 1 it was still growing)
  EXPECT_EQ(Scene::rows_of(kFreezePoint, 1).size(), 1u);  // at 21
  s.run_to(point, 89);
  EXPECT_EQ(g_objects[point].ext, 1.0f);
  const int n = s.effect_lifetime(point, 20);
  EXPECT_EQ(n, 5);  // shrinks from 90, gone at 94
}

TEST(BossAttacks01FreezePoint, SparklesFadeAway) {
  Scene s;
  const int slow = Scene::spawn(kFreezePoint, 1, 300, 100);
  const int spin = Scene::spawn(kFreezePoint, 2, 300, 100);
  s.frame();
  EXPECT_NEAR(std::hypot(g_objects[slow].xmov, g_objects[slow].ymov), 3 * 0.9f, 1e-4f);
  const float spin_speed = std::hypot(g_objects[spin].xmov, g_objects[spin].ymov);
  EXPECT_GE(spin_speed, 2 * 0.9f - 1e-4f);
  EXPECT_LE(spin_speed, 4 * 0.9f + 1e-4f);
  EXPECT_EQ(g_objects[spin].angl, 32);
  EXPECT_EQ(s.effect_lifetime(spin, 40), 20);
  // The slow one fades from its frame 21 by a tenth a frame.
  const int n = 21 + s.effect_lifetime(slow, 40);
  EXPECT_GE(n, 30);
  EXPECT_LE(n, 32);
}

}  // namespace
