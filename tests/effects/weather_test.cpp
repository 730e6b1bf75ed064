#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "platform/platform.h"
#include "shell/sound.h"
#include "support/objects_scenario.h"
#include "support/ogg_fixture.h"

namespace {

constexpr int kSnow = 58;
constexpr int kCloud = 59;
constexpr int kLeaf = 109;
constexpr int kRain = 119;
constexpr int kStorm = 0, kDrop = 1, kSplash = 2;
constexpr int kThunderSound = 51;

// The player stands at (200, 176) on the floor (top 192) of a view whose top-left is (0, 0).
struct Weather {
  explicit Weather(int difficulty = 1) : s(ScenarioSetup{.difficulty = difficulty}) {
    s.place_player(200);
    count_live_objects();
  }
  static int spawn(int kind, int mtyp, float x, float y) {
    const int row = spawn_object_row(0, 36, mtyp, x, y, kind, 0, 0);
    count_live_objects();
    return row;
  }
  static bool holds(int row, int kind, int mtyp) {
    const GameObject& o = g_objects[row];
    return o.life > 0 && o.kind == kind && o.mtyp == mtyp;
  }
  static std::vector<int> rows_of(int kind, int mtyp) {
    std::vector<int> rows;
    for (int i = 1; i < kObjectRows; ++i)
      if (holds(i, kind, mtyp)) rows.push_back(i);
    return rows;
  }
  static void clear_all(int kind, int mtyp) {
    for (int row : rows_of(kind, mtyp)) clear_object(row);
  }
  ObjectsScenario s;
};

// Direction of a velocity in 256ths of a turn, 0..256.
float direction_of(float x, float y) {
  const double a = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 128.0 / 3.14159265358979323846;
  return static_cast<float>(a < 0 ? a + 256.0 : a);
}

bool in_upper_half_turn(const GameObject& o) {
  const float a = direction_of(o.xmov, o.ymov);
  return a >= 127.5f || a < 0.5f;
}

// ---- first frames ------------------------------------------------------------------------------

// Each kind's first call, many times over: frame, scale drawn from its steps (every step reached),
// the flags, and the motion that call leaves. Leaves and splashes also run their every-frame rules
// on that call, so their speed has been damped once.
TEST(Weather, FirstCallOfEachKind) {
  struct Case {
    const char* what;
    int kind, mtyp, img;
    float ext0;
    int ext_steps;  // the scale is ext0 + 0.1 * 0..ext_steps
    float gravity;
    int block_mode;
    std::function<void(const GameObject&)> motion;
  };
  const auto slant = [](float per_scale) {
    return [per_scale](const GameObject& o) {
      EXPECT_FLOAT_EQ(o.xmov, g_cos_table[72] * (per_scale * o.ext));
      EXPECT_FLOAT_EQ(o.ymov, g_sin_table[72] * (per_scale * o.ext));
    };
  };
  const auto upward = [](float speed) {
    return [speed](const GameObject& o) {
      EXPECT_TRUE(in_upper_half_turn(o)) << o.xmov << ", " << o.ymov;
      EXPECT_NEAR(std::hypot(o.xmov, o.ymov), speed, 1e-4);
    };
  };
  const Case cases[] = {
      {"snowflake", kSnow, 0, 317, 0.2f, 4, 0.0f, 2, slant(7.5f)},
      {"cloud", kCloud, 0, 16, 2.0f, 25, 0.0f, 0,
       [](const GameObject& o) {
         EXPECT_FLOAT_EQ(o.xmov, -0.5f * (5.0f - o.ext));
         EXPECT_GE(o.xmov, -1.5f);
         EXPECT_LE(o.xmov, -0.25f);
         EXPECT_EQ(o.ymov, 0.0f);
       }},
      {"leaf", kLeaf, 0, 279, 0.2f, 3, 0.3f, 0, upward(2.0f * 0.95f)},
      {"rain drop", kRain, kDrop, 316, 0.2f, 8, 0.0f, 2, slant(15.0f)},
      {"splash", kRain, kSplash, 311, 0.45f, 0, 1.0f, 0, upward(4.0f * 0.9f)},
  };
  SetRandomSeed(7);
  Weather w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<int> steps, facings;
    for (int n = 0; n < 200; ++n) {
      const int row = Weather::spawn(c.kind, c.mtyp, 200, 100);
      update_effect(c.kind, row);
      ASSERT_TRUE(Weather::holds(row, c.kind, c.mtyp));
      const GameObject& o = g_objects[row];
      EXPECT_EQ(o.type, 36);
      EXPECT_EQ(o.img, c.img);
      const int step = static_cast<int>(std::lround((o.ext - c.ext0) * 10));
      EXPECT_NEAR(o.ext, c.ext0 + 0.1f * static_cast<float>(step), 1e-5);
      EXPECT_GE(step, 0);
      EXPECT_LE(step, c.ext_steps);
      steps.insert(step);
      facings.insert(o.facing);
      EXPECT_EQ(o.gravity, c.gravity);
      EXPECT_EQ(o.block_mode, c.block_mode);
      EXPECT_EQ(o.contact, 0);
      EXPECT_EQ(o.hittable, 0);
      c.motion(o);
      if (c.kind == kLeaf) {
        const int a = static_cast<int>(o.angl);
        EXPECT_TRUE(a >= 248 || a <= 8) << a;
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 255);
      }
      if (c.kind == kRain && c.mtyp == kSplash) {
        EXPECT_EQ(o.angl, 4.0f);
      }
      clear_object(row);
    }
    EXPECT_EQ(static_cast<int>(steps.size()), c.ext_steps + 1);
    if (c.kind == kLeaf || c.mtyp == kSplash) {
      EXPECT_EQ(facings, (std::set<int>{0, 1}));
    }
  }
}

// ---- motion and endings --------------------------------------------------------------------------

// A drop falls on its first line without gravity until it meets the floor, where it leaves two
// splashes at its centre.
TEST(Weather, DropFallsStraightAndSplashesOnTheFloor) {
  SetRandomSeed(3);
  Weather w;
  const int row = Weather::spawn(kRain, kDrop, 100, 0);
  update_objects();
  ASSERT_TRUE(Weather::holds(row, kRain, kDrop));
  const float xmov = g_objects[row].xmov, ymov = g_objects[row].ymov;
  float last_cx = 0, last_cy = 0;
  for (int pass = 0; pass < 60 && Weather::holds(row, kRain, kDrop); ++pass) {
    EXPECT_EQ(g_objects[row].xmov, xmov);
    EXPECT_EQ(g_objects[row].ymov, ymov);
    last_cx = g_objects[row].cx;
    last_cy = g_objects[row].cy;
    update_objects();
  }
  ASSERT_FALSE(Weather::holds(row, kRain, kDrop));
  const std::vector<int> splashes = Weather::rows_of(kRain, kSplash);
  ASSERT_EQ(splashes.size(), 2u);
  for (int s : splashes) {
    // Spawned where the drop touched, then set up in the same pass (they have not moved yet).
    EXPECT_EQ(g_objects[s].img, 311);
    EXPECT_EQ(g_objects[s].cx, last_cx);
    EXPECT_EQ(g_objects[s].cy, last_cy);
  }
  EXPECT_GE(last_cy, ObjectsScenario::kFloorTop);
  EXPECT_LE(last_cy, ObjectsScenario::kFloorTop + 32);
}

// A splash shrinks by 0.05 a call from 0.5, spinning, and is gone on its eighth call (0.5 less
// eight times 0.05 in floats falls just below 0.1).
TEST(Weather, SplashShrinksAwayOnItsEighthCall) {
  SetRandomSeed(5);
  Weather w;
  const int row = Weather::spawn(kRain, kSplash, 100, 100);
  for (int pass = 1; pass <= 7; ++pass) {
    update_objects();
    ASSERT_TRUE(Weather::holds(row, kRain, kSplash)) << pass;
    EXPECT_EQ(g_objects[row].angl, 4.0f * pass);
  }
  update_objects();
  EXPECT_FALSE(Weather::holds(row, kRain, kSplash));
}

// A flake melts in a collision rectangle only on the frames after an even one: moved into the
// floor after an even call it goes at once, after an odd call one pass later.
TEST(Weather, SnowflakeMeltsOnlyEverySecondFrame) {
  struct Case {
    int afra_when_moved_in;
    int passes_to_melt;
  };
  for (const Case c : {Case{5, 1}, Case{6, 2}}) {
    SCOPED_TRACE(c.afra_when_moved_in);
    SetRandomSeed(11);
    Weather w;
    const int row = Weather::spawn(kSnow, 0, 100, 0);
    while (g_objects[row].afra < c.afra_when_moved_in) {
      update_objects();
      ASSERT_TRUE(Weather::holds(row, kSnow, 0));
    }
    shift_object(row, 0, 194 - g_objects[row].cy);
    for (int pass = 1; pass < c.passes_to_melt; ++pass) {
      update_objects();
      ASSERT_TRUE(Weather::holds(row, kSnow, 0));
    }
    update_objects();
    EXPECT_FALSE(Weather::holds(row, kSnow, 0));
    EXPECT_TRUE(Weather::rows_of(9, 0).empty());  // melts without a burst
  }
}

// A leaf rises from inside the floor's edge at the player's feet: blocks leave it alone until its
// fifth call has made it meltable, and the next pass takes it.
TEST(Weather, LeafIgnoresBlocksForItsFirstFrames) {
  SetRandomSeed(2);
  Weather w;
  const int row = Weather::spawn(kLeaf, 0, 100, 200);
  for (int pass = 1; pass <= 5; ++pass) {
    update_objects();
    ASSERT_TRUE(Weather::holds(row, kLeaf, 0)) << pass;
  }
  EXPECT_EQ(g_objects[row].block_mode, 2);
  update_objects();
  EXPECT_FALSE(Weather::holds(row, kLeaf, 0));
}

// A cloud never ends by itself: followed by the camera it drifts on unchanged; left behind, it goes
// when its centre falls over 200 px behind the view's left edge.
TEST(Weather, CloudDriftsUntilFarLeftOfTheView) {
  SetRandomSeed(9);
  Weather w;
  const int row = Weather::spawn(kCloud, 0, 300, 100);
  update_objects();
  const float xmov = g_objects[row].xmov, ext = g_objects[row].ext;
  for (int pass = 0; pass < 3000; ++pass) {
    wx = g_objects[row].cx - 100;
    update_objects();
    ASSERT_TRUE(Weather::holds(row, kCloud, 0)) << pass;
  }
  EXPECT_EQ(g_objects[row].xmov, xmov);
  EXPECT_EQ(g_objects[row].ext, ext);
  EXPECT_NEAR(g_objects[row].cx, 300 + 3000 * xmov, 2.0);

  wx = g_objects[row].cx + 150;
  float last_sx = 0;
  for (int pass = 0; pass < 400 && Weather::holds(row, kCloud, 0); ++pass) {
    last_sx = g_objects[row].cx - wx;
    update_objects();
  }
  EXPECT_FALSE(Weather::holds(row, kCloud, 0));
  EXPECT_GE(last_sx, -200.0f);
  EXPECT_LT(last_sx + xmov, -200.0f);
}

// ---- the storm -----------------------------------------------------------------------------------

// The storm alone, its age one ahead of the lightning timer so that "even age" and "even timer"
// differ: four drops above the view on even ages while the flash shows, one drop on even timer
// values for 30 frames more, then it removes itself without a drop. It never sets itself up.
TEST(Weather, StormRainsByTheLightningTimer) {
  for (int d = 0; d <= 2; ++d) {
    SCOPED_TRACE(d);
    SetRandomSeed(4);
    Weather w(d);
    wx = 1000;
    wy = 40;
    const int downpour = 210 - 60 * d, end = 240 - 60 * d;
    const int storm = Weather::spawn(kRain, kStorm, wx, wy);
    std::set<int> xs;
    int t = 0;
    for (; t < 400; ++t) {
      g_flash_timer = t;
      g_objects[storm].afra = t + 1;
      update_effect(kRain, storm);
      const std::vector<int> drops = Weather::rows_of(kRain, kDrop);
      int expected = 0;
      if (t < downpour) expected = (t + 1) % 2 == 0 ? 4 : 0;
      else if (t < end) expected = t % 2 == 0 ? 1 : 0;
      ASSERT_EQ(static_cast<int>(drops.size()), expected) << t;
      for (int r : drops) {
        const GameObject& o = g_objects[r];
        EXPECT_GE(r, 30);
        EXPECT_EQ(o.img, -1);
        EXPECT_EQ(o.cy, wy - 16);
        EXPECT_GE(o.cx, wx);
        EXPECT_LE(o.cx, wx + 480);
        xs.insert(static_cast<int>(o.cx - wx));
        EXPECT_EQ(o.mty2, 0);
        EXPECT_EQ(o.parent, 0);
      }
      Weather::clear_all(kRain, kDrop);
      if (!Weather::holds(storm, kRain, kStorm)) break;
      EXPECT_EQ(g_objects[storm].img, -1);
    }
    EXPECT_EQ(t, end);
    EXPECT_TRUE(xs.count(0) && xs.count(480));
  }
}

// Thunder keeps to the storm's own age whatever the timer does: claps at ages 10 and 78, and 146 and
// 214 on the easier difficulties.
TEST(Weather, ThunderFollowsTheStormsAge) {
  std::filesystem::create_directories("weather_sound");
  ASSERT_TRUE(fixture::write_ogg("weather_sound/thunder.ogg", 44100, {{0.05, 0.5}}));
  struct Case {
    int d;
    std::vector<int> claps;
  };
  const Case cases[] = {{0, {10, 78, 146, 214}}, {1, {10, 78, 146}}, {2, {10, 78}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    Weather w(c.d);
    g_se_handles[kThunderSound] = LoadSoundFile("weather_sound/thunder.ogg", 3, -1);
    ASSERT_GT(g_se_handles[kThunderSound], 0);
    const int storm = Weather::spawn(kRain, kStorm, 0, 0);
    g_flash_timer = 0;  // the flash held back: the storm would rain for ever
    std::vector<int> heard;
    for (int age = 0; age < 300; ++age) {
      g_objects[storm].afra = age;
      update_effect(kRain, storm);
      if (IsSoundPlaying(g_se_handles[kThunderSound]) == 1) {
        heard.push_back(age);
        StopSound(g_se_handles[kThunderSound]);
      }
      Weather::clear_all(kRain, kDrop);
    }
    EXPECT_EQ(heard, c.claps);
  }
}

// The whole storm through the object update with the timer advancing as in play (difficulty 2):
// it lasts 120 frames, a drop that has run lies over the view (one spawned beyond it is culled on its
// first call), and the drops splash on the floor.
TEST(Weather, StormInPlayRainsOnlyOverTheView) {
  SetRandomSeed(6);
  Weather w(2);
  g_flash_timer = 0;
  const int storm = Weather::spawn(kRain, kStorm, wx, wy);
  int frames = 0, splashes = 0;
  while (Weather::holds(storm, kRain, kStorm) && frames < 400) {
    update_objects();
    g_flash_timer += 1;
    frames += 1;
    for (int r : Weather::rows_of(kRain, kDrop)) {
      if (g_objects[r].img == -1) continue;  // spawned beyond this pass's rows: not run yet
      const float sx = g_objects[r].cx - wx;
      EXPECT_GE(sx, -10.0f);
      EXPECT_LE(sx, 410.0f);
    }
    splashes += static_cast<int>(Weather::rows_of(kRain, kSplash).size());
  }
  EXPECT_EQ(frames, 121);  // removed on the call that sees the timer at 120
  EXPECT_GT(splashes, 0);
}

}  // namespace
