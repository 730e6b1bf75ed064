// Character 0's shot fired by the player control, flying, hitting through the attack resolver and
// ending; the arm pose and the glide wings following the player. A small room (floor top at y 192,
// view at (0, 0)), random numbers seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "resources/sprite_tables.h"
#include "support/objects_scenario.h"

namespace {

constexpr int kEffect = 36;
constexpr int kPlayerShot = 0, kShotUde = 6, kWing = 60, kDamageMark = 98;
constexpr int kLinerSpark = 113, kCometSpark = 114;
constexpr int kShootButton = kButtonY;  // game action 0 of a new slot
constexpr int kJumpButton = kButtonB;

struct Scene : ObjectsScenario {
  explicit Scene(const ScenarioSetup& setup = {}) : ObjectsScenario(setup) {
    load_effect_frame_records();
    place_player(100);
    settle();
  }

  static int spawn(int kind, int mtyp, float x, float y, int mty2 = 0) {
    const int row = spawn_object_row(0, kEffect, mtyp, x, y, kind, mty2, 0);
    count_live_objects();
    return row;
  }
  static bool holds(int row, int kind) {
    const GameObject& o = g_objects[row];
    return o.life > 0 && o.type == kEffect && o.kind == kind;
  }
  static std::vector<int> rows_of(int kind) {
    std::vector<int> rows;
    for (int i = 1; i < kObjectRows; ++i)
      if (holds(i, kind)) rows.push_back(i);
    return rows;
  }
  // A stage object that runs no behaviour and takes hits: 16 x 16 around (x, y).
  int target(float x, float y, int life) {
    const int row = place_object(kStageObjectClass, 200, x, y);
    g_objects[row].hittable = 1;
    g_objects[row].life = life;
    g_objects[row].tres = 1;
    return row;
  }
  // One press of the shoot button; the shots come out at the end of the frame and set themselves
  // up on the next.
  void shoot() {
    frame({kShootButton});
    frame();
  }
};

void set_weapon(int spread_level, int wave_level, int look_level) {
  g_upgrade_rows[2].level = spread_level;
  g_upgrade_rows[3].level = wave_level;
  g_upgrade_rows[4].level = look_level;
}

TEST(PlayerShot, FormsDirectionsAndLooks) {
  struct Shot {
    int mtyp, angle, angl_after_first_call, frame, size;
  };
  struct Case {
    int spread, wave, look, facing;
    std::vector<Shot> shots;
  };
  const std::vector<Case> cases = {
      {4, -1, 0, 0, {{0, 128, 0, 128, 8}, {1, 135, 7, 128, 8}, {2, 121, -7, 128, 8}, {3, 142, 14, 128, 8},
                     {4, 114, -14, 128, 8}}},
      {2, -1, 3, 1, {{0, 0, 0, 10, 24}, {1, 249, 7, 10, 24}, {2, 7, -7, 10, 24}}},
      {0, -1, 1, 1, {{0, 0, 0, 129, 16}}},
      // Wave shots have already turned once.
      {-1, 2, 4, 1, {{10, 0, 248, 134, 26}, {11, 0, 248, 134, 26}, {12, 0, 248, 134, 26}}},
      {-1, 0, 2, 0, {{10, 128, 248, 132, 20}}},
  };
  for (const Case& c : cases) {
    Scene s;
    set_weapon(c.spread, c.wave, c.look);
    s.player().facing = c.facing;
    s.frame({kShootButton});
    const float px = s.player().cx, py = s.player().cy;
    s.frame();
    const std::vector<int> rows = Scene::rows_of(kPlayerShot);
    ASSERT_EQ(rows.size(), c.shots.size()) << c.spread << " " << c.wave;
    for (size_t k = 0; k < rows.size(); ++k) {
      const GameObject& o = g_objects[rows[k]];
      const Shot& e = c.shots[k];
      SCOPED_TRACE(testing::Message() << "spread " << c.spread << " wave " << c.wave << " shot " << k);
      EXPECT_GE(rows[k], 30);
      EXPECT_EQ(o.mtyp, e.mtyp);
      EXPECT_EQ(o.facing, c.facing);
      EXPECT_EQ(o.block_mode, 2);
      EXPECT_EQ(o.img, e.frame);
      EXPECT_FLOAT_EQ(o.right - o.left, static_cast<float>(e.size));
      EXPECT_FLOAT_EQ(o.bottom - o.top, static_cast<float>(e.size));
      EXPECT_FLOAT_EQ(o.cx, px + (c.facing ? 15.0f : -15.0f));
      EXPECT_FLOAT_EQ(o.cy, py);
      EXPECT_FLOAT_EQ(o.angl, static_cast<float>(e.angl_after_first_call));
      EXPECT_FLOAT_EQ(o.xmov, 10 * g_cos_table[e.angle]);
      // The weave of mtyp 11 and up replaces the vertical speed from the first call on.
      EXPECT_FLOAT_EQ(o.ymov, e.mtyp < 11 ? 10 * g_sin_table[e.angle] : g_cos_table[0] * (9 - e.mtyp) * 3.5f);
    }
  }
}

TEST(PlayerShot, RepeatsEveryFifteenFramesWhileHeld) {
  Scene s;
  set_weapon(0, -1, 0);
  std::vector<int> fired_on;
  for (int n = 1; n <= 32; ++n) {
    s.frame({kShootButton});
    // Shots already out fly on; only a row whose set-up is still to run is this frame's.
    for (int row : Scene::rows_of(kPlayerShot))
      if (g_objects[row].img == -1) fired_on.push_back(n);
  }
  EXPECT_EQ(fired_on, (std::vector<int>{1, 16, 31}));
}

TEST(PlayerShot, WaveShotsWeaveAndTurnAtTenPixelsAFrame) {
  Scene s;
  set_weapon(-1, 4, 0);
  s.shoot();
  const std::vector<int> rows = Scene::rows_of(kPlayerShot);
  ASSERT_EQ(rows.size(), 5u);
  for (int n = 1; n <= 12; ++n) {
    std::vector<float> x_before;
    for (int row : rows) x_before.push_back(g_objects[row].cx);
    s.frame();
    for (size_t k = 0; k < rows.size(); ++k) {
      const GameObject& o = g_objects[rows[k]];
      ASSERT_TRUE(Scene::holds(rows[k], kPlayerShot)) << k;
      EXPECT_FLOAT_EQ(o.cx - x_before[k], 10.0f);
      // The call just made saw afra n.
      const float expected_ymov = o.mtyp == 10 ? 0.0f : g_cos_table[(8 * n) % 256] * (9 - o.mtyp) * 3.5f;
      EXPECT_FLOAT_EQ(o.ymov, expected_ymov) << "mtyp " << o.mtyp << " frame " << n;
      EXPECT_FLOAT_EQ(o.angl, 248.0f * (n + 1));
    }
  }
}

// Sparks by the look: the spread's period is 6 - look frames with a coin toss each time, the
// wave's 18 - look frames and sure.
TEST(PlayerShot, TrailSparksFollowTheLook) {
  struct Case {
    int spread, wave, look, spark_kind, period;
    bool every_period;
  };
  for (const Case c : {Case{0, -1, 0, kLinerSpark, 6, false}, Case{0, -1, 4, kLinerSpark, 2, false},
                       Case{-1, 0, 0, kCometSpark, 8, true}, Case{-1, 0, 4, kCometSpark, 4, true}}) {
    Scene s;
    set_weapon(c.spread, c.wave, c.look);
    shift_object(0, -80, 0);  // room to fly
    s.frame({kShootButton});
    const int shot = Scene::rows_of(kPlayerShot).at(0);
    std::vector<int> spark_afras;
    for (int n = 0; n < 24; ++n) {
      const int afra = g_objects[shot].afra;
      // Sparks already there are marked in a field sparks leave alone and a new spawn clears.
      for (int spark : Scene::rows_of(c.spark_kind)) g_objects[spark].ice_count = 1;
      s.frame();
      ASSERT_TRUE(Scene::holds(shot, kPlayerShot));
      for (int spark : Scene::rows_of(c.spark_kind)) {
        if (g_objects[spark].ice_count != 0) continue;
        spark_afras.push_back(afra);
        EXPECT_EQ(g_objects[spark].mtyp, (c.wave >= 0 ? 10 : 0) + c.look);
        // A spark in a row after the shot's has not run yet: it sits where it was left.
        if (g_objects[spark].img != -1) continue;
        EXPECT_FLOAT_EQ(g_objects[spark].cx, g_objects[shot].cx);
        EXPECT_LE(g_objects[spark].cy, g_objects[shot].cy + 3);
        EXPECT_GE(g_objects[spark].cy, g_objects[shot].cy - 3);
      }
    }
    SCOPED_TRACE(testing::Message() << "look " << c.look << " kind " << c.spark_kind);
    for (int afra : spark_afras) EXPECT_EQ(afra % c.period, 0) << afra;
    const size_t periods = (23 / c.period) + 1;
    if (c.every_period) {
      EXPECT_EQ(spark_afras.size(), periods);
    } else {
      EXPECT_GT(spark_afras.size(), 0u);
      EXPECT_LT(spark_afras.size(), periods);
    }
  }
}

TEST(PlayerShot, HitsTheTargetWithTheAttackPowerAndEnds) {
  struct Case {
    int difficulty, shop_item6, look, damage;
  };
  for (const Case c : {Case{1, 0, 0, 3}, Case{1, 2, 3, 8}, Case{2, 3, 4, 10}, Case{0, 1, 1, 15}}) {
    Scene s({.difficulty = c.difficulty, .shop_levels = {{6, c.shop_item6}}});
    set_weapon(0, -1, c.look);
    const int target = s.target(170, s.player().cy, 40);
    s.shoot();
    const int shot = Scene::rows_of(kPlayerShot).at(0);
    int frames = 0;
    while (Scene::holds(shot, kPlayerShot) && frames < 20) {
      s.frame();
      ++frames;
    }
    EXPECT_EQ(g_objects[target].life, 40 - c.damage) << c.difficulty << " " << c.look;
    EXPECT_LT(frames, 10) << "the shot ends on its hit";
    EXPECT_FALSE(Scene::rows_of(kDamageMark).empty());
  }
}

TEST(PlayerShot, HurtsOnlyTheLowerRowOfTwoItOverlaps) {
  Scene s;
  set_weapon(0, -1, 0);
  const int lower = s.target(150, s.player().cy, 10);
  const int upper = s.target(150, s.player().cy, 10);
  ASSERT_LT(lower, upper);
  s.shoot();
  s.frames(8);
  EXPECT_TRUE(Scene::rows_of(kPlayerShot).empty());
  EXPECT_EQ(g_objects[lower].life, 7);
  EXPECT_EQ(g_objects[upper].life, 10);
}

TEST(PlayerShot, EndsPastTheTightScreenRange) {
  Scene s;
  set_weapon(0, -1, 0);
  s.shoot();  // set up at x 115
  const int shot = Scene::rows_of(kPlayerShot).at(0);
  s.frames(29);
  ASSERT_TRUE(Scene::holds(shot, kPlayerShot));
  EXPECT_FLOAT_EQ(g_objects[shot].cx, 405.0f);
  s.frame();
  EXPECT_FALSE(Scene::holds(shot, kPlayerShot));
}

TEST(PlayerShot, AWallRemovesItOnceItsThirdCallIsPast) {
  Scene s;
  s.add_block(200, 0, 260, 192, 0);
  const int shot = Scene::spawn(kPlayerShot, 0, 230, 150);
  s.frames(3);
  ASSERT_TRUE(Scene::holds(shot, kPlayerShot));
  EXPECT_EQ(g_objects[shot].afra, 3);
  s.frame();
  EXPECT_FALSE(Scene::holds(shot, kPlayerShot));
}

// Out-of-range looks from a save read as the nearest look rather than dividing by zero.
TEST(PlayerShot, LookFromASaveIsClamped) {
  for (const auto& [mtyp, mty2, frame] : std::vector<std::tuple<int, int, int>>{
           {0, 6, 11}, {0, -3, 128}, {10, 18, 134}, {7, 2, 130}}) {
    Scene s;
    const int shot = Scene::spawn(kPlayerShot, mtyp, 100, 100, mty2);
    s.frames(12);
    ASSERT_TRUE(Scene::holds(shot, kPlayerShot)) << mty2;
    EXPECT_EQ(g_objects[shot].img, frame) << mty2;
  }
}

TEST(ShotUde, FollowsThePlayerForFiveFrames) {
  Scene s;
  s.player().facing = 1;
  const int arm = Scene::spawn(kShotUde, 0, 0, 0);
  for (int n = 1; n <= 5; ++n) {
    shift_object(0, 7, -3);
    if (n == 3) s.player().facing = 0;  // the arm swaps sides but keeps its picture's facing
    s.frame();
    ASSERT_TRUE(Scene::holds(arm, kShotUde)) << n;
    const GameObject& o = g_objects[arm];
    const GameObject& p = s.player();
    EXPECT_EQ(o.img, 135);
    EXPECT_EQ(o.facing, 1);
    EXPECT_FLOAT_EQ(o.cx, p.cx + (n < 3 ? 16.0f : -16.0f)) << n;
    EXPECT_FLOAT_EQ(o.cy, p.cy - 2) << n;
  }
  s.frame();
  EXPECT_FALSE(Scene::holds(arm, kShotUde));
}

TEST(ShotUde, EndsWhenThePlayerIsGone) {
  Scene s;
  const int arm = Scene::spawn(kShotUde, 0, 0, 0);
  s.frame();
  clear_object(0);
  s.frame();
  EXPECT_FALSE(Scene::holds(arm, kShotUde));
}

TEST(Wing, PictureFromThePlayersFrameAndSevenFramesInPlace) {
  struct Case {
    int player_frame, costume, wing_frame, visibility;
  };
  for (const Case c : {Case{29, 0, 29, 255}, Case{30, 0, 30, 255}, Case{33, 0, 29, 255}, Case{34, 0, 30, 255},
                       Case{29, 1, 25, 255}, Case{34, 1, 26, 255}, Case{0, 0, -2, 0}, Case{31, 1, -2, 0}}) {
    Scene s;
    s.slot().start_options[14] = c.costume;
    s.player().img = c.player_frame;
    const int wing = Scene::spawn(kWing, 0, 120, 150);
    for (int n = 1; n <= 7; ++n) {
      s.frame();
      ASSERT_TRUE(Scene::holds(wing, kWing)) << c.player_frame << " frame " << n;
    }
    const GameObject& o = g_objects[wing];
    if (c.wing_frame >= 0) {
      EXPECT_EQ(o.img, c.wing_frame) << c.player_frame << " " << c.costume;
    }
    EXPECT_EQ(o.visibility, c.visibility) << c.player_frame;
    EXPECT_EQ(o.facing, 0);
    EXPECT_FLOAT_EQ(o.cx, 120);
    EXPECT_FLOAT_EQ(o.cy, 150);
    s.frame();
    EXPECT_FALSE(Scene::holds(wing, kWing));
  }
}

TEST(Wing, GlideLeavesATrailBehindThePlayer) {
  for (const auto& [option, spacing] : std::vector<std::pair<int, int>>{{0, 2}, {1, 3}}) {
    Scene s({.start_options = {{12, option}}});
    g_upgrade_rows[1].level = 1;
    g_air_stock = 30;
    GameObject& p = s.player();
    for (float* v : {&p.cy, &p.top, &p.bottom}) *v -= 100;
    p.jump = 1;
    p.ymov = 2.0f;
    set_player_action(kActFall);
    std::vector<std::pair<float, int>> spawns;  // wing x and the stock that spawned it
    for (int n = 0; n < 12; ++n) {
      const std::vector<int> before = Scene::rows_of(kWing);
      s.frame({kJumpButton, kButtonRight});
      for (int row : Scene::rows_of(kWing)) {
        if (std::find(before.begin(), before.end(), row) != before.end()) continue;
        const GameObject& w = g_objects[row];
        EXPECT_FLOAT_EQ(w.cx, p.cx);
        EXPECT_FLOAT_EQ(w.cy, p.cy - 6);
        EXPECT_EQ(w.mtyp, 1);
        spawns.push_back({w.cx, g_air_stock});
      }
    }
    ASSERT_GE(spawns.size(), 3u) << option;
    for (const auto& [x, stock] : spawns) EXPECT_EQ(stock % spacing, 0) << option;
    // Each wing stays where it was left while the player drifts on.
    int set_up = 0;
    for (int row : Scene::rows_of(kWing)) {
      if (g_objects[row].img == -1) continue;
      ++set_up;
      EXPECT_LT(g_objects[row].cx, p.cx);
      EXPECT_EQ(g_objects[row].img, 29) << "the falling frame gives the wing";
    }
    EXPECT_GE(set_up, 2);
  }
}

}  // namespace
