// The attacks of boss 6, spawned as the boss spawns them and stepped frame by frame in a small room
// (floor top at y 192, walls at x 0 and 1600, the view at (0, 0)) with the player standing at x 100
// and a frozen boss at x 300 giving its facing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kWave = 93, kSlash = 94, kJumpSlash = 95, kAirShot = 96;
constexpr int kRunner = 0, kGroundFlash = 1, kBodyPiece = 10;

struct AttackScene : ObjectsScenario {
  explicit AttackScene(int boss_facing = 0) : ObjectsScenario({.area = 13}) {
    load_effect_frame_records();
    place_player(100);
    boss = spawn_object_row(0, kBossClass, 0, 300, 172, 6, 0, 0);
    g_objects[boss].img = 0;
    g_objects[boss].facing = boss_facing;
    g_objects[boss].frozen = 1;
    // A still row high in the table, so every child runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    count_live_objects();
  }
  static int spawn(int kind, int mtyp, float x, float y) {
    return spawn_object_row(0, kEffectClass, mtyp, x, y, kind, 0, 0);
  }
  static std::vector<int> rows_of(int kind, int mtyp) {
    std::vector<int> rows;
    for (int i = 0; i < kObjectRows; ++i)
      if (holds_effect(i, kind, mtyp)) rows.push_back(i);
    return rows;
  }
  // Frames stepped until the row no longer holds its effect (the removing frame counts).
  static constexpr int kKeeperRow = 250;
  int boss;
};

TEST(BossAttacks6, GroundWaveRunsTheBossesWayWithTwoBodyPiecesAndFloorFlashes) {
  for (int facing : {0, 1}) {
    AttackScene s(facing);
    wy = 20;  // the flashes keep to the floor line of the view, whatever the runner's height
    const float sign = facing != 0 ? 1.0f : -1.0f;
    const int runner = AttackScene::spawn(kWave, kRunner, 300, 120);
    s.frame();
    EXPECT_EQ(g_objects[runner].xmov, 8 * sign);
    EXPECT_EQ(g_objects[runner].img, -1) << "never drawn";
    const std::vector<int> pieces = AttackScene::rows_of(kWave, kBodyPiece);
    ASSERT_EQ(pieces.size(), 2u);
    s.frames(5);
    ASSERT_TRUE(holds_effect(runner, kWave, kRunner));
    const GameObject& r = g_objects[runner];
    EXPECT_FLOAT_EQ(r.cx, 300 + 5 * 8 * sign);
    for (int p : pieces) {
      const GameObject& o = g_objects[p];
      EXPECT_EQ(o.parent, runner);
      EXPECT_FLOAT_EQ(o.cx, r.cx - 16 + 64 * o.mty2);
      EXPECT_EQ(o.left, o.cx);
      EXPECT_EQ(o.right, o.cx);
      EXPECT_EQ(o.bottom - o.top, 30);
      EXPECT_FLOAT_EQ(o.cy, 120);
      EXPECT_EQ(o.ext, 1.0f);
      EXPECT_EQ(o.contact, 1);
      EXPECT_EQ(o.img >= 36 && o.img <= 39, true);
    }
    // A flash on every second frame (the first included), on the floor line, facing as the boss.
    const std::vector<int> flashes = AttackScene::rows_of(kWave, kGroundFlash);
    EXPECT_EQ(flashes.size(), 3u);
    for (int f : flashes) {
      EXPECT_FLOAT_EQ(g_objects[f].cy, wy + 200);
      EXPECT_EQ(g_objects[f].facing, facing);
      EXPECT_GE(f, runner + 10);
    }
  }
}

TEST(BossAttacks6, GroundWaveHurtsThePlayerItPassesAndGoesWithItsRunner) {
  AttackScene s(0);
  const int life = s.player().life;
  const int runner = AttackScene::spawn(kWave, kRunner, 200, 176);
  s.frames(14);
  EXPECT_LT(s.player().life, life);
  s.player().muteki = 1000;
  for (int i = 0; i < 60 && holds_effect(runner, kWave, kRunner); ++i) s.frame();
  EXPECT_FALSE(holds_effect(runner, kWave, kRunner)) << "the cull takes it past the view";
  s.frame();
  EXPECT_TRUE(AttackScene::rows_of(kWave, kBodyPiece).empty());
}

TEST(BossAttacks6, GroundFlashLivesForItsAnimation) {
  AttackScene s;
  const int flash = AttackScene::spawn(kWave, kGroundFlash, 200, 200);
  s.frame();
  EXPECT_EQ(g_objects[flash].img, 24);
  const int frames = s.effect_lifetime(flash, 40);
  EXPECT_GT(frames, 6);
  EXPECT_LT(frames, 16);
}

TEST(BossAttacks6, SlashIsAnUnseenBoxHarmfulForFiveFrames) {
  AttackScene s;
  const int life = s.player().life;
  const int slash = AttackScene::spawn(kSlash, 0, 118, 176);
  s.frame();
  const GameObject& o = g_objects[slash];
  EXPECT_EQ(o.img, -1);
  EXPECT_EQ(o.right - o.left, 40);
  EXPECT_EQ(o.bottom - o.top, 50);
  EXPECT_EQ(o.contact, 1);
  EXPECT_EQ(s.effect_lifetime(slash, 20), 5) << "removed on the call that sees afra 5";
  EXPECT_EQ(s.player().life, life - 1);
}

TEST(BossAttacks6, LandingSlashLivesForItsAnimation) {
  AttackScene s;
  const int slash = AttackScene::spawn(kJumpSlash, 0, 300, 176);
  s.frame();
  const GameObject& o = g_objects[slash];
  EXPECT_EQ(o.img, 30);
  EXPECT_EQ(o.right - o.left, 48);
  EXPECT_EQ(o.bottom - o.top, 32);
  EXPECT_EQ(o.contact, 1);
  // Frames 30-34 four calls each, then 35 until its clock shows 3.
  EXPECT_EQ(s.effect_lifetime(slash, 60), 23);
}

TEST(BossAttacks6, AirShotSlowsForItsFirstFramesThenFliesOn) {
  struct Case {
    int direction;
    float x, y;
    float angl;
  };
  for (const Case& c : {Case{64, 200, -60, 192}, Case{0, 100, 100, 128}, Case{200, 200, 160, 72}}) {
    AttackScene s;
    const int shot = AttackScene::spawn(kAirShot, c.direction, c.x, c.y);
    s.frame();
    const GameObject& o = g_objects[shot];
    EXPECT_EQ(o.angl, c.angl);
    EXPECT_EQ(o.img, 71);
    EXPECT_EQ(o.contact, 1);
    // Slowed on the calls that see afra 1 to 22, then steady.
    for (int n = 0; n < 27; ++n) {
      s.frame();
      const float expected = 12 * std::pow(0.95f, std::min(n + 1, 22));
      ASSERT_NEAR(std::hypot(o.xmov, o.ymov), expected, 0.01) << c.direction << " call " << n + 1;
    }
    EXPECT_NEAR(std::atan2(o.ymov, o.xmov) * 128 / 3.14159265f, c.direction > 128 ? c.direction - 256 : c.direction,
                1.0);
  }
  // Straight down, it is gone on the floor.
  AttackScene s;
  const int shot = AttackScene::spawn(kAirShot, 64, 300, 100);
  EXPECT_LT(s.effect_lifetime(shot, 60), 30);
}

}  // namespace
