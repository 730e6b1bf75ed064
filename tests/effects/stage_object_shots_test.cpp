// Stage-object shots, stepped frame by frame in a small room (floor top at y 192, walls at x 0 and
// 1600, view at (0, 0), the player standing at x 100) with the random numbers seeded. Each case
// spawns the shot as its spawner would, with a frozen stage object of the spawning kind where the
// shot reads its spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kEffect = 36;
constexpr int kNone = -1;  // no spawner row

constexpr int kYari = 2, kDownShot = 3, kBook = 4, kWater = 5, kBurst = 9, kFire = 25, kWind = 27;
constexpr int kDropIce = 28, kArrow = 32, kBoom = 33, kStraightYari = 38, kKoakuma = 39, kKakashi = 40;
constexpr int kSkull = 41, kMiniShot = 54, kMiniShotLead = 55, kScrew = 56, kSnowBall = 62;
constexpr int kDropIceBig = 63, kMagic = 67, kKani = 68, kBone = 69, kCandle = 70, kMonkey = 86;
constexpr int kRedParticle = 90, kArea05Fire = 101, kArea05DropFire = 102, kBlueBird = 103;
constexpr int kBlocking = 110, kTreasure = 1;

struct Scene : ObjectsScenario {
  explicit Scene(const ScenarioSetup& setup = {}) : ObjectsScenario(setup) {
    load_effect_frame_records();
    place_player(100);
  }

  // A stage object of `kind` facing `facing`, frozen so that its own behaviour (turning, moving,
  // throwing) leaves the shot's reading of it alone.
  int spawner(int kind, int facing, float x = 300, float y = 100) {
    const int row = place_object(kStageObjectClass, kind, x, y);
    g_objects[row].facing = facing;
    g_objects[row].frozen = 1;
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
  // Frames stepped until the row no longer holds its shot (the removing frame counts); limit + 1
  // when it is still there.
};

// Direction of a velocity in 256 units per turn, 0..256.
float heading(float x, float y) {
  float a = std::atan2(y, x) * 128.0f / 3.14159265f;
  return a < 0 ? a + 256 : a;
}

// Distance between two directions, the short way round.
float turn_between(float a, float b) { return std::fabs(std::remainder(a - b, 256.0f)); }

// ---- set-up ------------------------------------------------------------------------------------

// What the first frame leaves: picture, box, flags, scale, and the launch velocity (gravity's
// first pull taken back out). The every-frame rules already ran once on that call.
TEST(StageObjectShots, FirstFrameSetsPictureBoxFlagsAndLaunch) {
  struct Case {
    const char* name;
    int kind, mtyp, mty2;
    int spawner_kind, spawner_facing;  // kNone: no spawner
    int img;
    float w, h;  // box size; 0 x 0 keeps the zero-size box
    int contact, hittable;
    float gravity;
    int block_mode;
    float ext;
    bool check_velocity;
    float xmov, ymov;
  };
  build_angle_tables();
  auto dir = [](int a, float s) { return std::pair<float, float>{s * g_cos_table[a & 255], s * g_sin_table[a & 255]}; };
  const auto ice0 = dir(176, 5), ice2 = dir(208, 5), kak0 = dir(128, 4), kak4 = dir(0, 4), snow0 = dir(147, 5),
             snow1 = dir(237, 5), bird0 = dir(100, 5), bird2 = dir(156, 5), lead = dir(64, 2), ring3 = dir(48, 5);
  const Case cases[] = {
      {"spear, low throw, right", kYari, 0, 0, 7, 1, 20, 10, 2, 1, 0, 1, 2, 1, true, 4, -4},
      {"spear, high throw, left", kYari, 1, 0, 25, 0, 20, 10, 2, 1, 0, 1, 2, 1, true, -3, -8},
      {"spear, middle throw, right", kYari, 2, 0, 7, 1, 20, 10, 2, 1, 0, 1, 2, 1, true, 3.5f, -6},
      {"down shot", kDownShot, 0, 0, kNone, 0, 184, 2, 20, 1, 0, 0, 2, 1, true, 0, 8},
      {"book, left", kBook, 0, 0, 9, 0, 18, 30, 26, 1, 0, 0, 2, 1, true, -6, 0},
      {"water drop", kWater, 0, 0, kNone, 0, 182, 20, 6, 1, 2, 1, 2, 1, true, 0, -6},
      {"water splash", kWater, 1, 0, kNone, 0, 270, 0, 0, 0, 0, 1, 2, 0.75f, false, 0, 0},
      {"fire", kFire, 0, 0, kNone, 0, 32, 24, 24, 1, 0, -0.2f, 0, 0.55f, false, 0, 0},
      {"wind", kWind, 0, 0, 14, 1, 4, 20, 12, 0, 0, 0, 0, 0.2f, true, 8, 0},
      {"ice piece 0", kDropIce, 0, 0, kNone, 0, 275, 12, 12, 1, 0, 1, 2, 1, true, ice0.first, ice0.second},
      {"ice piece 2", kDropIce, 2, 0, kNone, 0, 275, 12, 12, 1, 0, 1, 2, 1, true, ice2.first, ice2.second},
      {"boomerang", kBoom, 0, 0, kNone, 0, 69, 6, 6, 1, 0, 0, 0, 1, true, -9, -3},
      {"straight spear, right", kStraightYari, 1, 0, kNone, 0, 20, 4, 4, 1, 0, 0, 2, 1, true, 6, 0},
      {"straight spear, left", kStraightYari, 0, 0, kNone, 0, 20, 4, 4, 1, 0, 0, 2, 1, true, -6, 0},
      {"imp shot, right", kKoakuma, 0, 0, 30, 1, 148, 12, 12, 1, 0, 0, 2, 1, true, 4, 4},
      {"scarecrow shot 0", kKakashi, 0, 0, kNone, 0, 297, 4, 4, 1, 0, 0, 2, 2, true, kak0.first, kak0.second},
      {"scarecrow shot 4", kKakashi, 4, 0, kNone, 0, 297, 4, 4, 1, 0, 0, 2, 2, true, kak4.first, kak4.second},
      {"skull", kSkull, 1, 0, kNone, 0, 175, 16, 16, 0, 0, 1, 1, 1, true, 0, -5},
      {"mini shot", kMiniShot, 0, 0, kNone, 0, 300, 0, 0, 1, 0, 0, 2, 1, false, 0, 0},
      {"mini shot, lead", kMiniShotLead, 64, 0, kNone, 0, 300, 0, 0, 1, 0, 0, 2, 1, true, lead.first, lead.second},
      {"screw shot", kScrew, 0, 0, kNone, 0, 210, 8, 8, 1, 0, 0, 2, 1, false, 0, 0},
      {"snowball, left", kSnowBall, 0, 0, kNone, 0, 67, 6, 6, 1, 1, 1, 2, 1, true, snow0.first, snow0.second},
      {"snowball, right", kSnowBall, 1, 0, kNone, 0, 67, 6, 6, 1, 1, 1, 2, 1, true, snow1.first, snow1.second},
      {"big ice", kDropIceBig, 0, 0, kNone, 0, 189, 16, 16, 1, 1, 1, 2, 1, true, 0, 0},
      {"magic ring shot 3", kMagic, 1, 3, kNone, 0, 271, 2, 2, 1, 0, 0, 0, 1, true, ring3.first, ring3.second},
      {"crab bubble", kKani, 0, 0, 47, 1, 299, 12, 12, 1, 0, -0.25f, 2, 1, false, 0, 0},
      {"bone, flying left", kBone, 0, 0, 53, 0, 69, 18, 18, 1, 0, 1, 2, 1, true, -3, -8},
      {"bone, landed", kBone, 1, 1, kNone, 0, 75, 14, 14, 1, 0, 0, 0, 1, true, 0, 0},
      {"candle shot", kCandle, 0, 0, kNone, 0, 274, 2, 2, 1, 0, 1, 2, 1, true, 0, 0},
      {"monkey shot", kMonkey, 0, 0, kNone, 0, 301, 16, 16, 1, 2, 1, 2, 1, true, -3, -2},
      {"dropping fire", kArea05DropFire, 0, 0, kNone, 0, 32, 2, 2, 1, 0, 1, 2, 0.4f, true, 0, 0},
      {"bird attack, high", kBlueBird, 0, 0, kNone, 0, 83, 2, 2, 1, 0, 0, 2, 1, true, bird0.first, bird0.second},
      {"bird attack, low", kBlueBird, 0, 2, kNone, 0, 83, 2, 2, 1, 0, 0, 2, 1, true, bird2.first, bird2.second},
      {"bird trail", kBlueBird, 1, 0, kNone, 0, 76, 0, 0, 0, 0, 0, 0, 0.99f, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    const int parent = c.spawner_kind == kNone ? 0 : s.spawner(c.spawner_kind, c.spawner_facing);
    const int row = Scene::spawn(c.kind, c.mtyp, 300, 60, c.mty2, parent);
    s.frame();
    ASSERT_TRUE(holds_effect(row, c.kind, c.mtyp));
    const GameObject& o = g_objects[row];
    EXPECT_EQ(o.img, c.img);
    EXPECT_FLOAT_EQ(o.right - o.left, c.w);
    EXPECT_FLOAT_EQ(o.bottom - o.top, c.h);
    EXPECT_EQ(o.contact, c.contact);
    EXPECT_EQ(o.hittable, c.hittable);
    EXPECT_FLOAT_EQ(o.gravity, c.gravity);
    EXPECT_EQ(o.block_mode, c.block_mode);
    EXPECT_NEAR(o.ext, c.ext, 1e-5f);
    if (c.check_velocity) {
      EXPECT_NEAR(o.xmov, c.xmov, 1e-4f);
      EXPECT_NEAR(o.ymov - 0.3f * c.gravity, c.ymov, 1e-4f);
    }
  }
}

// Angles and facings of the set-up, and values from mtyp and mty2 that reach beyond the tables.
TEST(StageObjectShots, SetUpAnglesFacingsAndOutOfRangeParameters) {
  struct Case {
    const char* name;
    int kind, mtyp, mty2;
    float angl;   // after the first frame's rules
    int facing;   // -1: not checked
    float dir;    // launch heading, -1: not checked
  };
  const Case cases[] = {
      {"spear 0 tips by 2", kYari, 0, 0, 30, -1, -1},
      {"spear 1", kYari, 1, 0, 54, -1, -1},
      {"spear 2", kYari, 2, 0, 42, -1, -1},
      {"spear, mtyp beyond the three throws holds to the last", kYari, 7, 0, 42, -1, -1},
      {"ice piece 0 faces right", kDropIce, 0, 0, 20, 1, 176},
      {"ice piece 1", kDropIce, 1, 0, 20, 0, 192},
      {"scarecrow 2 goes up", kKakashi, 2, 0, 64, -1, 192},
      {"scarecrow 4 goes right, not index 256", kKakashi, 4, 0, 128, -1, 0},
      {"lead shot, mtyp 300 wraps to 44", kMiniShotLead, 300, 0, 16, -1, 44},
      {"lead shot, mtyp -9999 is no random angle", kMiniShotLead, -9999, 0, 16, -1, 241},
      {"bird level attack", kBlueBird, 0, 1, 0, -1, 128},
      {"bird attack, mty2 5 wraps", kBlueBird, 0, 5, 112, -1, 240},
      {"magic ring shot 15", kMagic, 1, 15, 0, -1, 240},
      {"magic ring shot 20 wraps", kMagic, 1, 20, 0, -1, 64},
      {"landed bone faces its mty2", kBone, 1, 1, 0, 1, -1},
      {"skull faces its mtyp", kSkull, 0, 0, 16, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    const int parent = c.kind == kYari ? s.spawner(7, 1) : 0;
    const int row = Scene::spawn(c.kind, c.mtyp, 300, 60, c.mty2, parent);
    s.frame();
    ASSERT_TRUE(holds_effect(row, c.kind, c.mtyp));
    const GameObject& o = g_objects[row];
    EXPECT_FLOAT_EQ(std::fmod(o.angl + 2560.0f, 256.0f), c.angl);
    if (c.facing >= 0) {
      EXPECT_EQ(o.facing, c.facing);
    }
    if (c.dir >= 0) {
      EXPECT_LT(turn_between(heading(o.xmov, o.ymov - 0.3f * o.gravity), c.dir), 0.01f);
    }
  }
}

// A shot that reads its spawner ends at once when the row it names no longer holds that spawner.
TEST(StageObjectShots, StaleSpawnerEndsTheShot) {
  struct Case {
    const char* name;
    int kind, mtyp;
    int parent_kind;  // kind of the stage object at the parent row; kNone: an empty row
  };
  const Case cases[] = {
      {"spear from an empty row", kYari, 0, kNone},  {"spear from a book", kYari, 0, 9},
      {"book from a spear thrower", kBook, 0, 7},    {"wind from an empty row", kWind, 0, kNone},
      {"arrow from an empty row", kArrow, 1, kNone}, {"imp shot from an empty row", kKoakuma, 0, kNone},
      {"bubble from an empty row", kKani, 0, kNone}, {"bone from a crab", kBone, 0, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    const int parent = c.parent_kind == kNone ? 20 : s.spawner(c.parent_kind, 1);
    const int row = Scene::spawn(c.kind, c.mtyp, 300, 60, 0, parent);
    s.frame();
    EXPECT_FALSE(holds_effect(row, c.kind, c.mtyp));
    EXPECT_EQ(g_objects[row].life, 0);
  }

  // A trail whose shot has gone ends as well; the fire of the unused kind 101 goes with its mini shot.
  Scene s;
  const int trail = Scene::spawn(kKoakuma, 1, 300, 60, 0, 5);
  const int mini = Scene::spawn(kMiniShot, 0, 300, 60);
  const int fire = Scene::spawn(kArea05Fire, 0, 1000, 60, 0, mini);
  s.frame();
  EXPECT_FALSE(holds_effect(trail, kKoakuma, 1));
  EXPECT_TRUE(holds_effect(fire, kArea05Fire, 0)) << "never culled while its mini shot lives";
  clear_object(mini);
  s.frame();
  EXPECT_FALSE(holds_effect(fire, kArea05Fire, 0));
}

// ---- flight ------------------------------------------------------------------------------------

TEST(StageObjectShots, ArrowsHoldTheirHeadingWhateverHappensToTheArcher) {
  struct Case {
    int mtyp, facing;
    float dir;
  };
  // mtyp 2 up-forward, 1 level, 0 down-forward, mirrored by the archer's facing.
  const Case cases[] = {{0, 1, 32}, {1, 1, 0}, {2, 1, 224}, {0, 0, 96}, {1, 0, 128}, {2, 0, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mtyp " << c.mtyp << " facing " << c.facing);
    Scene s;
    const int archer = s.spawner(24, c.facing);
    const int row = Scene::spawn(kArrow, c.mtyp, 300, 60, 0, archer);
    s.frame();
    EXPECT_EQ(g_objects[row].facing, c.facing);
    EXPECT_LT(turn_between(heading(g_objects[row].xmov, g_objects[row].ymov), c.dir), 0.01f);
    // The archer turns round and is then removed: the arrow keeps flying as it was aimed.
    g_objects[archer].facing = 1 - c.facing;
    s.frame();
    clear_object(archer);
    s.frames(3);
    ASSERT_TRUE(holds_effect(row, kArrow, c.mtyp));
    EXPECT_NEAR(std::hypot(g_objects[row].xmov, g_objects[row].ymov), 6, 1e-4f);
    EXPECT_LT(turn_between(heading(g_objects[row].xmov, g_objects[row].ymov), c.dir), 0.01f);
  }
}

TEST(StageObjectShots, TimedShotsLiveTheirFramesAndStopHurtingBeforeTheyGo) {
  struct Case {
    const char* name;
    int kind, mtyp, mty2;
    int lifetime;           // frames until removed, the removing frame included
    int harmless_from;      // first frame (1-based) whose call leaves contact 0; 0: never
  };
  const Case cases[] = {
      {"fire", kFire, 0, 0, 41, 37},          {"boomerang", kBoom, 0, 0, 33, 0},
      {"magic ring shot", kMagic, 1, 0, 13, 11}, {"landed bone", kBone, 1, 0, 32, 0},
      {"bird trail", kBlueBird, 1, 0, 7, 1},  {"imp trail", kKoakuma, 1, 0, 24, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    // The imp trail needs its shot alive; the shot is held still high up in the room.
    int parent = 0;
    if (c.kind == kKoakuma) {
      parent = Scene::spawn(kKoakuma, 0, 450, 40, 0, s.spawner(30, 1));
      g_objects[parent].block_mode = 0;
    }
    const int row = Scene::spawn(c.kind, c.mtyp, 300, 60, c.mty2, parent);
    int harmless = 0, n = 0;
    for (n = 1; n <= 100; ++n) {
      if (c.kind == kKoakuma) {
        g_objects[parent].xmov = g_objects[parent].ymov = 0;
      }
      s.frame();
      if (!holds_effect(row, c.kind, c.mtyp)) break;
      if (harmless == 0 && g_objects[row].contact == 0) harmless = n;
    }
    EXPECT_EQ(n, c.lifetime);
    EXPECT_EQ(harmless, c.harmless_from);
  }
}

TEST(StageObjectShots, FireSlowsGrowsAndChangesPicture) {
  Scene s;
  const int row = Scene::spawn(kFire, 0, 300, 60);
  s.frame();
  EXPECT_NEAR(heading(g_objects[row].xmov, g_objects[row].ymov + 0.06f), 109, 0.01f);
  EXPECT_NEAR(std::hypot(g_objects[row].xmov, g_objects[row].ymov + 0.06f), 6 * 0.95f, 1e-4f);
  s.frames(24);  // the call at afra 24; scale 0.5 grew by 0.05 a frame while below 1
  EXPECT_EQ(g_objects[row].img, 36);
  EXPECT_GE(g_objects[row].ext, 1.0f - 1e-4f);
  EXPECT_LE(g_objects[row].ext, 1.05f + 1e-4f);
}

TEST(StageObjectShots, BoomerangPassesThroughWallsAndComesBack) {
  Scene s;
  s.add_block(200, 0, 232, 192, 0);  // a wall across its path
  const int row = Scene::spawn(kBoom, 0, 260, 100);
  float farthest = 260;
  for (int n = 0; n < 32; ++n) {
    s.frame();
    ASSERT_TRUE(holds_effect(row, kBoom, 0)) << "frame " << n + 1;
    farthest = std::min(farthest, g_objects[row].cx);
  }
  EXPECT_LT(farthest, 200) << "went through the wall";
  // Back within a fifth of its 92-px reach; its last step comes with the frame that removes it.
  EXPECT_NEAR(g_objects[row].cx, 260, 20);
  EXPECT_NEAR(g_objects[row].cy, 100, 4);
  s.frame();
  EXPECT_FALSE(holds_effect(row, kBoom, 0));
}

TEST(StageObjectShots, MagicRingIsSixteenShotsThatFlySixtyPixels) {
  Scene s;
  const int root = Scene::spawn(kMagic, 0, 400, 80);
  s.frame();
  EXPECT_FALSE(holds_effect(root, kMagic, 0));
  const std::vector<int> shots = Scene::rows_of(kMagic, 1);
  ASSERT_EQ(shots.size(), 16u);
  std::vector<int> seen(16, 0);
  for (int r : shots) {
    ASSERT_GE(g_objects[r].mty2, 0);
    ASSERT_LT(g_objects[r].mty2, 16);
    seen[g_objects[r].mty2] += 1;
    EXPECT_EQ(g_objects[r].parent, 0);
  }
  EXPECT_EQ(seen, std::vector<int>(16, 1));
  s.frames(12);  // their first call came a frame after the root's; afra 11 is the last they live
  for (int r : shots) {
    const GameObject& o = g_objects[r];
    ASSERT_TRUE(holds_effect(r, kMagic, 1));
    EXPECT_NEAR(std::hypot(o.cx - 400, o.cy - 80), 55, 0.01f);
    EXPECT_LT(turn_between(heading(o.cx - 400, o.cy - 80), 16.0f * o.mty2), 0.05f);
    EXPECT_NEAR(o.ext, 0.2f, 1e-4f);
  }
  s.frame();
  EXPECT_TRUE(Scene::rows_of(kMagic, 1).empty());
}

TEST(StageObjectShots, WindPushesThePlayerAwayFromTheBlowerAndFades) {
  struct Case {
    int facing;
    float push;  // px per frame on difficulty 1
  };
  for (const Case& c : {Case{1, 2.0f}, Case{0, -2.0f}}) {
    SCOPED_TRACE(::testing::Message() << "facing " << c.facing);
    Scene s;
    s.settle();
    s.frame();
    const float still = s.player().xmov;
    const int blower = s.spawner(14, c.facing, 600);
    Scene::spawn(kWind, 0, s.player().cx, s.player().cy, 0, blower);
    s.frame();
    EXPECT_NEAR(s.player().xmov - still, c.push, 1e-4f);
  }

  Scene s;
  const int row = Scene::spawn(kWind, 0, 480, 60, 0, s.spawner(14, 0, 700));
  s.frames(9);
  EXPECT_EQ(g_objects[row].visibility, 255);
  s.frame();  // the call at afra 9
  EXPECT_EQ(g_objects[row].visibility, 249);
  EXPECT_EQ(s.effect_lifetime(row, 60), 40) << "gone once visibility falls below 10";
}

TEST(StageObjectShots, CrabBubblesDriftSlowAndFade) {
  Scene s;
  const int crab = s.spawner(47, 0);
  const int row = Scene::spawn(kKani, 0, 400, 150, 0, crab);
  s.frame();
  const GameObject& o = g_objects[row];
  const float x0 = o.xmov * (1 / 0.95f);
  EXPECT_LE(x0, -5.0f + 1e-4f);
  EXPECT_GE(x0, -10.0f - 1e-4f);
  EXPECT_NEAR(x0, std::round(x0), 1e-4f) << "5 + a whole random step";
  s.frames(60);  // the call at afra 60 still hurts
  EXPECT_EQ(o.contact, 1);
  EXPECT_FLOAT_EQ(o.ext, 1.0f);
  s.frame();
  EXPECT_EQ(o.contact, 0);
  EXPECT_NEAR(o.ext, 0.9f, 1e-5f);
  EXPECT_EQ(s.effect_lifetime(row, 20), 10) << "removed at afra 71";
}

TEST(StageObjectShots, BirdAttackLeavesATrailEveryThirdFrame) {
  Scene s;
  const int row = Scene::spawn(kBlueBird, 0, 400, 60, 1);
  s.frame();
  EXPECT_NEAR(g_objects[row].xmov, -5, 1e-4f) << "the level attack flies straight left";
  EXPECT_NEAR(g_objects[row].ymov, 0, 1e-4f);
  EXPECT_TRUE(Scene::rows_of(kBlueBird, 1).empty());
  s.frames(2);  // the call at afra 2
  const std::vector<int> trails = Scene::rows_of(kBlueBird, 1);
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_GE(trails[0], 20);
  EXPECT_FLOAT_EQ(g_objects[trails[0]].cx, g_objects[row].cx);
  s.frames(3);
  EXPECT_EQ(Scene::rows_of(kBlueBird, 1).size(), 2u);
}

TEST(StageObjectShots, SkullTumblesShakesAndHatchesASkeleton) {
  Scene s;
  g_placement_count = 8;
  const int row = Scene::spawn(kSkull, 1, 400, 100, 0, 6);
  s.frame();
  EXPECT_FLOAT_EQ(g_objects[row].angl, 16);
  s.frames(59);
  EXPECT_EQ(g_objects[row].jump, 0) << "landed";
  const float landed_angl = g_objects[row].angl;
  s.frames(120);  // up to the call at afra 179
  EXPECT_FLOAT_EQ(g_objects[row].angl, landed_angl);
  const float x = g_objects[row].cx;
  s.frame();  // afra 180: +2, then -2 alternately
  EXPECT_FLOAT_EQ(g_objects[row].xmov, 2);
  s.frame();
  EXPECT_FLOAT_EQ(g_objects[row].xmov, -2);
  s.frames(58);  // up to afra 239
  ASSERT_TRUE(holds_effect(row, kSkull, 1));
  EXPECT_NEAR(g_objects[row].cx, x, 2.01f);
  const float cx = g_objects[row].cx, cy = g_objects[row].cy;
  s.frame();  // afra 240
  EXPECT_FALSE(holds_effect(row, kSkull, 1));
  int skeleton = -1;
  for (int i = 1; i < kObjectRows; ++i)
    if (g_objects[i].life > 0 && g_objects[i].type == kStageObjectClass && g_objects[i].kind == 33) skeleton = i;
  ASSERT_GE(skeleton, 0);
  EXPECT_EQ(g_objects[skeleton].placement_row, 6);
  EXPECT_EQ(g_objects[skeleton].mtyp, 0);
  EXPECT_NEAR(g_objects[skeleton].cx, cx, 2.01f);  // the skull took its last shake first
  EXPECT_FLOAT_EQ(g_objects[skeleton].cy, cy);
}

// ---- endings by blocks and the cull ---------------------------------------------------------------

TEST(StageObjectShots, BlocksEndShotsWithTheirReactions) {
  struct Case {
    const char* name;
    int kind, mtyp;
    int child_kind, child_mtyp, children;  // child_kind kNone: no child
  };
  const Case cases[] = {
      {"down shot", kDownShot, 0, kNone, 0, 0},
      {"water drop splashes", kWater, 0, kWater, 1, 1},
      {"imp shot bursts in red", kKoakuma, 0, kRedParticle, 0, 8},
      {"big ice breaks in three", kDropIceBig, 0, kDropIce, kNone, 3},
      {"bone lands", kBone, 0, kBone, 1, 1},
      {"candle shot", kCandle, 0, kNone, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    int parent = 0;
    if (c.kind == kKoakuma) parent = s.spawner(30, 1, 600);
    if (c.kind == kBone) parent = s.spawner(53, 1, 600);
    const int row = Scene::spawn(c.kind, c.mtyp, c.kind == kBone ? 250 : 400, 150, 0, parent);
    ASSERT_LE(s.effect_lifetime(row, 120), 120);
    if (c.child_kind == kNone) continue;
    int count = 0;
    std::vector<int> mtyps;
    for (int i = 0; i < kObjectRows; ++i) {
      const GameObject& o = g_objects[i];
      if (o.life > 0 && o.type == kEffect && o.kind == c.child_kind && i != row) {
        if (c.child_mtyp != kNone && o.mtyp != c.child_mtyp) continue;
        count += 1;
        mtyps.push_back(o.mtyp);
      }
    }
    EXPECT_EQ(count, c.children);
    if (c.kind == kDropIceBig) {
      std::sort(mtyps.begin(), mtyps.end());
      EXPECT_EQ(mtyps, (std::vector<int>{0, 1, 2}));
    }
  }

  // The landed bone rests on the grid line and stays 31 frames, still harmful.
  Scene s;
  const int bone = Scene::spawn(kBone, 0, 250, 150, 0, s.spawner(53, 1, 600));
  s.effect_lifetime(bone, 120);
  const std::vector<int> landed = Scene::rows_of(kBone, 1);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(g_objects[landed[0]].mty2, 1);
  // Its first call came in the landing frame (row 20, below the flying bone): 31 calls, gone on the next.
  EXPECT_EQ(g_objects[landed[0]].afra, 1);
  EXPECT_EQ(g_objects[landed[0]].contact, 1);
  EXPECT_EQ(s.effect_lifetime(landed[0], 60), 31);
}

TEST(StageObjectShots, CullRemovesShotsOffScreenButNotTheFireOfAMiniShot) {
  Scene s;
  const int spear = Scene::spawn(kStraightYari, 1, 495, 60);
  const int mini = Scene::spawn(kMiniShot, 0, 900, 60);  // beyond the range: gone after one call
  const int fire = Scene::spawn(kArea05Fire, 0, 900, 60, 0, Scene::spawn(kMiniShot, 0, 300, 60));
  s.frame();
  EXPECT_TRUE(holds_effect(spear, kStraightYari, 1));
  EXPECT_FALSE(holds_effect(mini, kMiniShot, 0));
  EXPECT_TRUE(holds_effect(fire, kArea05Fire, 0));
  s.frame();  // 501: one past the range
  EXPECT_FALSE(holds_effect(spear, kStraightYari, 1));
}

// ---- the player --------------------------------------------------------------------------------

TEST(StageObjectShots, ShotsHarmThePlayerAndATimedGuardStopsThem) {
  struct Case {
    const char* name;
    int kind, mtyp;
    bool harms;
  };
  const Case cases[] = {
      {"straight spear", kStraightYari, 0, true}, {"screw shot", kScrew, 0, true},
      {"landed bone", kBone, 1, true},           {"splash", kWater, 1, false},
      {"bird trail", kBlueBird, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.settle();
    const int life = s.player().life;
    Scene::spawn(c.kind, c.mtyp, s.player().cx + 4, s.player().cy);
    s.frames(2);
    EXPECT_EQ(s.player().life < life, c.harms);
    if (c.harms) {
      EXPECT_GT(s.player().muteki, 0);
    }
  }

  // Left pressed a frame before the spear arrives: guarded, the spear gone, the player unhurt.
  Scene s;
  s.settle();
  const int life = s.player().life;
  const int spear = Scene::spawn(kStraightYari, 0, s.player().cx + 30, s.player().cy);
  s.frames(3);  // set up, then 6 px a frame: it touches the player on the fourth
  ASSERT_EQ(s.player().life, life);
  s.frame({kButtonLeft});
  EXPECT_EQ(s.player().life, life);
  EXPECT_FALSE(holds_effect(spear, kStraightYari, 0));
  EXPECT_FALSE(Scene::rows_of(kBlocking, 0).empty());
}

TEST(StageObjectShots, PlayerAttacksBreakSnowAndIceButNotWaterDrops) {
  struct Case {
    const char* name;
    int kind;
    bool destroyed;
  };
  const Case cases[] = {{"snowball", kSnowBall, true}, {"big ice", kDropIceBig, true}, {"water drop", kWater, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    const int row = Scene::spawn(c.kind, 0, 400, 60);
    s.frame();
    const int attack = Scene::spawn(0, 0, g_objects[row].cx, g_objects[row].cy);
    g_objects[attack].img = 0;
    resolve_player_attack(attack);
    EXPECT_EQ(g_objects[attack].life, 0) << "the attack is spent either way";
    EXPECT_EQ(!holds_effect(row, c.kind, 0), c.destroyed);
    EXPECT_EQ(Scene::rows_of(kTreasure, 0).size() + Scene::rows_of(kTreasure, 1).size(), c.destroyed ? 1u : 0u);
    EXPECT_EQ(Scene::rows_of(kBurst, 0).size(), c.destroyed ? 1u : 0u);
  }
}

}  // namespace
