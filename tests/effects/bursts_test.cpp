// Bursts, particles and dust, stepped frame by frame in a small room (floor top at y 192, view at
// (0, 0)) with the random numbers seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// The class number each row in this file is spawned with; the tests then pick rows out by kind and
// mtyp alone.
constexpr int kEffect = 36;
constexpr int kInert = 200;  // an effect kind that runs nothing

// Effect kinds exercised below. Within a kind, mtyp picks the row's role: for a burst, 0 is the
// root and 1, 2 and 3 are the rings, sparks and flashes it makes, as the first test checks.
constexpr int kParticle00 = 7, kParticle01 = 8, kBurst = 9, kRay = 10, kSmoke = 18, kWaterAttack = 61;
constexpr int kSubSpaceLand = 64, kSubSpace = 65, kSquare = 88, kSunaKemuri = 89, kRedParticle = 90;
constexpr int kSunaKemuriMini = 112, kRedBigParticle = 116, kSubSpaceBlock = 122, kFreezeEnd = 128;
constexpr int kSubSpaceStar = 132;

// Each case builds its own Scene, so rows and the view start over. Frame records are loaded and
// the player placed at x 100 before any effect spawns, so effects that follow the player (the ray
// ring with parent 0) find it.
struct Scene : ObjectsScenario {
  explicit Scene(const ScenarioSetup& setup = {}) : ObjectsScenario(setup) {
    load_effect_frame_records();
    place_player(100);
  }

  // Returns whichever row the table gave. mty2 and parent are passed through unchanged, and the
  // live rows are recounted after every spawn so the next frame's pass reaches the new row.
  static int spawn(int kind, int mtyp, float x, float y, int mty2 = 0, int parent = 0) {
    const int row = spawn_object_row(0, kEffect, mtyp, x, y, kind, mty2, parent);
    count_live_objects();
    return row;
  }
  // Inert effect rows until the next free row is `row`.
  static void fill_below(int row) {
    // spawn_object_row returns the row it filled, so the loop stops once row − 1 is taken. For
    // example, fill_below(40) spawns inert rows until one lands on 39, and the next spawn then
    // gets 40, as the launcher test asserts.
    while (spawn_object_row(0, kEffect, 0, 200, 100, kInert, 0, 0) < row - 1) {
    }
    count_live_objects();
  }
  // Scans the whole table in row order, so rows come out ascending. The shard-before-sparkle check
  // and the {41} comparison depend on that.
  static std::vector<int> rows_of(int kind, int mtyp) {
    std::vector<int> rows;
    for (int i = 0; i < kObjectRows; ++i)
      if (holds_effect(i, kind, mtyp)) rows.push_back(i);
    return rows;
  }
  // For each row, the frames stepped until it no longer holds its effect (the removing call
  // counts); limit + 1 for one still there.
  std::vector<int> lifetimes(const std::vector<int>& rows, int limit) {
    // Kind and mtyp are recorded before stepping. A row emptied and then reused by some other
    // effect still reads as gone, because it no longer holds the recorded pair. Each result is set
    // only once, on the first frame the row stops matching.
    std::vector<int> kinds, mtyps, result(rows.size(), limit + 1);
    for (int r : rows) {
      kinds.push_back(g_objects[r].kind);
      mtyps.push_back(g_objects[r].mtyp);
    }
    for (int n = 1; n <= limit; ++n) {
      frame();
      for (size_t k = 0; k < rows.size(); ++k)
        if (result[k] > limit && !holds_effect(rows[k], kinds[k], mtyps[k])) result[k] = n;
    }
    return result;
  }
  // Counts frames from now. Callers that already ran the spawning frame add 1: a particle removed
  // on its 31st call returns 30 here.
  int lifetime(int row, int limit) { return lifetimes({row}, limit)[0]; }
};

// Distance moved per frame, whatever the direction.
float speed(const GameObject& o) { return std::hypot(o.xmov, o.ymov); }

// On its first call the root makes 3 rings, 9 sparks and 3 flashes and removes itself. The sparks
// carry speed steps 0, 2 and 4, three of each.
TEST(Burst, RootMakesFifteenChildrenAtItsCentreAndGoes) {
  Scene s;
  const int root = Scene::spawn(kBurst, 0, 200, 100);
  s.frame();
  EXPECT_FALSE(holds_effect(root, kBurst, 0));

  const auto rings = Scene::rows_of(kBurst, 1), sparks = Scene::rows_of(kBurst, 2), flashes = Scene::rows_of(kBurst, 3);
  ASSERT_EQ(rings.size(), 3u);
  ASSERT_EQ(sparks.size(), 9u);
  ASSERT_EQ(flashes.size(), 3u);
  std::vector<int> spark_steps;
  for (int r : sparks) spark_steps.push_back(g_objects[r].mty2);
  std::sort(spark_steps.begin(), spark_steps.end());
  // The step sets the launch speed: after the first call's 0.9 slowing, step 0 gives 9, step 2
  // gives 7.2 and step 4 gives 5.4, as checked below.
  EXPECT_EQ(spark_steps, (std::vector<int>{0, 0, 0, 2, 2, 2, 4, 4, 4}));
  for (auto* group : {&rings, &sparks, &flashes}) {
    for (int r : *group) {
      EXPECT_EQ(g_objects[r].parent, 0);
      // Flashes are left out here because they sit 0 to 3 px off the centre, which the next loop
      // checks.
      if (group != &flashes) {
        EXPECT_EQ(std::make_pair(g_objects[r].cx, g_objects[r].cy), std::make_pair(200.f, 100.f));
      }
    }
  }
  // A flash lies 0-3 px from the centre along the angle it carries in mty2.
  for (int r : flashes) {
    const GameObject& f = g_objects[r];
    ASSERT_GE(f.mty2, 0);
    ASSERT_LE(f.mty2, 255);
    bool on_ray = false;
    for (int d = 0; d <= 3; ++d) {
      on_ray |= std::abs(f.cx - (200 + d * g_cos_table[f.mty2])) < 1e-4f &&
                std::abs(f.cy - (100 + d * g_sin_table[f.mty2])) < 1e-4f;
    }
    EXPECT_TRUE(on_ray) << "flash at " << f.cx << "," << f.cy << " angle " << f.mty2;
  }

  // The children's first call, after the mover.
  s.frame();
  for (size_t k = 0; k < rings.size(); ++k) {
    const GameObject& r = g_objects[rings[k]];
    EXPECT_EQ(r.img, 1);
    EXPECT_FLOAT_EQ(r.ext, 0.58f);
    EXPECT_EQ(r.visibility, 54);
    // The rotation is mty2 times π/3, so mty2 1 gives about 1.047 radians and mty2 2 about 2.094.
    EXPECT_FLOAT_EQ(r.angl, 1.0471976f * r.mty2);
  }
  for (int r : sparks) {
    const GameObject& o = g_objects[r];
    EXPECT_EQ(o.img, 260);
    EXPECT_FLOAT_EQ(o.ext, 0.68f);
    EXPECT_NEAR(speed(o), (10 - o.mty2) * 0.9f, 1e-4f) << "speed step " << o.mty2;
  }
  for (int r : flashes) {
    const GameObject& o = g_objects[r];
    EXPECT_EQ(o.img, 0);
    // The flash's rotation is its angle index from mty2, taken as a float, not converted to
    // radians.
    EXPECT_FLOAT_EQ(o.angl, static_cast<float>(o.mty2));
    EXPECT_FLOAT_EQ(o.ext, 0.14f);
    EXPECT_EQ(o.visibility, 182);
  }
}

TEST(Burst, RingsAndFlashesLastTwentyFiveFramesAndSparksSlowDown) {
  Scene s;
  Scene::spawn(kBurst, 0, 200, 100);
  s.frame();
  std::vector<int> rows;
  for (int m : {1, 2, 3})
    for (int r : Scene::rows_of(kBurst, m)) rows.push_back(r);
  const std::vector<int> life = s.lifetimes(rows, 40);
  for (size_t k = 0; k < rows.size(); ++k) {
    const int mtyp = k < 3 ? 1 : k < 12 ? 2 : 3;
    // Rings and flashes survive 25 calls and go on the 26th; sparks shrink below 0.05 on their 33rd.
    EXPECT_EQ(life[k], mtyp == 2 ? 33 : 26) << "mtyp " << mtyp << " row " << rows[k];
  }

  // A second scene is needed because lifetimes has stepped the first one. The spawning frame runs
  // only the root, so 21 frames give the children 20 calls, and 10 × 0.9^20 is about 1.216.
  Scene again;
  Scene::spawn(kBurst, 0, 200, 100);
  again.frames(21);  // the children's twentieth call
  for (int r : Scene::rows_of(kBurst, 2)) EXPECT_LT(speed(g_objects[r]), 10 * std::pow(0.9f, 20.f) + 1e-4f);
}

// With the root high in the table there are too few free rows above it. The expected layouts show
// later children landing on row 255 one after another, so that row ends up holding the last-made
// flash.
TEST(Burst, NearTheTopOfTheTableChildrenShareRow255) {
  struct Case {
    int root_row;
    std::vector<std::pair<int, int>> rows_after;  // {row, mtyp} of the children left
  };
  const Case cases[] = {
      {251, {{252, 1}, {253, 2}, {254, 2}, {255, 3}}},
      // The root's own row is taken by its children; the last one stays.
      {255, {{255, 3}}},
  };
  for (const Case& c : cases) {
    Scene s;
    Scene::fill_below(c.root_row);
    // Checks that fill_below really put the root on the row the case is about.
    ASSERT_EQ(Scene::spawn(kBurst, 0, 200, 100), c.root_row);
    s.frame();
    if (c.root_row != 255) {
      EXPECT_FALSE(holds_effect(c.root_row, kBurst, 0));
    }
    for (auto [row, mtyp] : c.rows_after) EXPECT_TRUE(holds_effect(row, kBurst, mtyp)) << c.root_row << ": row " << row;
  }
}

// The root makes 1 ring, 4 inner and 4 outer particles, each copying the root's parent. With
// parent 0 the ring is moved onto the player's centre every frame. With parent 5 it stays where it
// was spawned.
TEST(Ray, RingFollowsThePlayerOnlyWithParentZero) {
  for (int parent : {0, 5}) {
    Scene s;
    GameObject& p = s.player();
    const float x0 = p.cx, y0 = p.cy;
    const int root = Scene::spawn(kRay, 0, x0, y0, 0, parent);
    s.frame();
    const auto rings = Scene::rows_of(kRay, 1);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(Scene::rows_of(kRay, 2).size(), 4u);
    EXPECT_EQ(Scene::rows_of(kRay, 3).size(), 4u);
    for (int m : {1, 2, 3})
      for (int r : Scene::rows_of(kRay, m)) EXPECT_EQ(g_objects[r].parent, parent);

    for (int step = 1; step <= 3; ++step) {
      // The player is moved by hand, shifting the centre and both box edges by 30 together, so
      // every frame has a new place to follow.
      p.cx += 30;
      p.left += 30;
      p.right += 30;
      s.frame();
      const GameObject& ring = g_objects[rings[0]];
      const float want_x = parent == 0 ? p.cx : x0, want_y = parent == 0 ? p.cy : y0;
      EXPECT_EQ(ring.cx, want_x) << "parent " << parent << " step " << step;
      EXPECT_EQ(ring.cy, want_y) << "parent " << parent << " step " << step;
      // The ring's box is kept at zero width on its centre.
      EXPECT_EQ(ring.left, ring.cx);
      EXPECT_EQ(ring.right, ring.cx);
    }
    // After four frames the root is still alive; it lasts until afra passes 30, as the next test
    // times.
    EXPECT_TRUE(holds_effect(root, kRay, 0));
  }
}

TEST(Ray, FramesByColourAndLifetimes) {
  struct Case {
    int colour, ring_img, inner_img, outer_img;
  };
  // mty2 carries the colour. Colour 2 draws nothing (every picture −1) yet keeps the same
  // lifetimes as the drawn colours.
  for (const Case c : {Case{0, 2, 262, 274}, Case{1, 3, 270, 272}, Case{2, -1, -1, -1}}) {
    Scene s;
    // Parent 5, so the ring stays put and only its pictures and lifetimes are under test.
    const int root = Scene::spawn(kRay, 0, 200, 100, c.colour, 5);
    s.frame();
    const int ring = Scene::rows_of(kRay, 1)[0];
    const auto inner = Scene::rows_of(kRay, 2), outer = Scene::rows_of(kRay, 3);
    // Row order is root, ring, the 4 inner, then the 4 outer; indexes 2–5 and 6–9 below rely on
    // it.
    std::vector<int> rows = {root, ring};
    rows.insert(rows.end(), inner.begin(), inner.end());
    rows.insert(rows.end(), outer.begin(), outer.end());

    s.frame();
    EXPECT_EQ(g_objects[ring].img, c.ring_img) << c.colour;
    EXPECT_FLOAT_EQ(g_objects[ring].ext, 0.08f);
    for (int r : inner) {
      EXPECT_EQ(g_objects[r].img, c.inner_img) << c.colour;
      // Inner particles are thrown at 8 to 12 and outer ones at 6 to 12, each slowed by a tenth on
      // this first call, giving 7.2 to 10.8 and 5.4 to 10.8.
      EXPECT_GE(speed(g_objects[r]), 8 * 0.9f - 1e-4f);
      EXPECT_LE(speed(g_objects[r]), 12 * 0.9f + 1e-4f);
    }
    for (int r : outer) {
      EXPECT_EQ(g_objects[r].img, c.outer_img) << c.colour;
      EXPECT_GE(speed(g_objects[r]), 6 * 0.9f - 1e-4f);
      EXPECT_LE(speed(g_objects[r]), 12 * 0.9f + 1e-4f);
    }
    // Counted from the children's first call: the root has had two calls already. It goes when afra
    // passes 30, the ring when it has faded from afra 11 on, the particles when shrunk below 0.1.
    const std::vector<int> life = s.lifetimes(rows, 80);
    // A call sees afra one less than its call number, so the root's 32nd call (30 here plus its
    // two earlier calls) is the first to see afra 31, past 30.
    EXPECT_EQ(life[0], 30) << c.colour;
    EXPECT_EQ(life[1], 23) << c.colour;
    for (size_t k = 2; k < 6; ++k) EXPECT_EQ(life[k], 45) << c.colour;
    for (size_t k = 6; k < 10; ++k) EXPECT_EQ(life[k], 60) << c.colour;
  }
}

// The view scrolls 3 right and 2 down before each frame. A row that keeps its screen place must
// end at its old centre plus its velocity plus (3, 2). Only the inner particles of a parent-5 ray
// are moved by velocity alone.
TEST(Ray, ParticlesKeepTheirScreenPlace) {
  struct Case {
    int parent, mtyp;
    bool keeps_place;
  };
  const Case cases[] = {{0, 2, true}, {0, 3, true}, {5, 2, false}, {5, 3, true}};
  for (const Case& c : cases) {
    ScenarioSetup boss_room;
    boss_room.area = 3;  // the player does not move the camera there
    Scene s(boss_room);
    Scene::spawn(kRay, 0, 200, 100, 0, c.parent);
    // Two frames, so the particles have had their first call and hold their velocities.
    s.frames(2);
    const auto rows = Scene::rows_of(kRay, c.mtyp);
    ASSERT_EQ(rows.size(), 4u);
    for (int step = 0; step < 5; ++step) {
      std::vector<std::pair<float, float>> want;
      for (int r : rows) {
        const GameObject& o = g_objects[r];
        // The expectation is taken before the scroll and the frame, from where the row is and how
        // it is moving now.
        want.emplace_back(o.cx + o.xmov + (c.keeps_place ? 3.0f : 0.0f), o.cy + o.ymov + (c.keeps_place ? 2.0f : 0.0f));
      }
      scroll_view(3, 2);
      s.frame();
      for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_FLOAT_EQ(g_objects[rows[k]].cx, want[k].first) << c.parent << "/" << c.mtyp;
        EXPECT_FLOAT_EQ(g_objects[rows[k]].cy, want[k].second) << c.parent << "/" << c.mtyp;
      }
    }
  }
}

// The root makes 4 shards (mtyp 2) and then 8 sparkles (mtyp 1) in one call and removes itself.
// Shards fall under gravity and break on blocks.
TEST(FreezeEnd, ShardsFlyOutOnTheirSideAndBreakOnBlocks) {
  Scene s;
  s.add_block(0, 100, 400, 140, 0);  // a ceiling, so every shard meets a block within view
  const int root = Scene::spawn(kFreezeEnd, 0, 200, 170);
  s.frame();
  EXPECT_FALSE(holds_effect(root, kFreezeEnd, 0));
  const auto shards = Scene::rows_of(kFreezeEnd, 2), sparkles = Scene::rows_of(kFreezeEnd, 1);
  ASSERT_EQ(shards.size(), 4u);
  ASSERT_EQ(sparkles.size(), 8u);
  EXPECT_LT(shards.back(), sparkles.front());  // shards first

  s.frame();
  for (int r : shards) {
    const GameObject& o = g_objects[r];
    EXPECT_EQ(o.img, 275);
    EXPECT_FLOAT_EQ(o.ext, 0.5f);
    EXPECT_EQ(o.block_mode, 2);
    EXPECT_FLOAT_EQ(o.gravity, 0.5f);
    const float sgn = o.facing == 1 ? -1.0f : 1.0f;  // facing 1 takes the left half-turn
    EXPECT_GE(sgn * o.xmov, -1e-4f) << "facing " << o.facing;
    const float sp = std::hypot(o.xmov, o.ymov - 0.5f * 0.3f);
    EXPECT_GE(sp, 1 - 1e-4f);
    EXPECT_LE(sp, 5 + 1e-4f);
  }
  for (int r : sparkles) {
    EXPECT_EQ(g_objects[r].img, 306);
    EXPECT_LE(speed(g_objects[r]), 8 * 0.9f + 1e-4f);
  }

  // Every shard breaks on the floor or the ceiling, well inside the cull range.
  std::vector<std::pair<float, float>> last(shards.size());
  // The place of each shard is noted while it is alive, so last holds where it broke. The y range
  // 90 to 200 takes in both the ceiling block and the floor top at 192.
  for (int n = 0; n < 80; ++n) {
    for (size_t k = 0; k < shards.size(); ++k)
      if (holds_effect(shards[k], kFreezeEnd, 2)) last[k] = {g_objects[shards[k]].cx, g_objects[shards[k]].cy};
    s.frame();
  }
  for (size_t k = 0; k < shards.size(); ++k) {
    EXPECT_FALSE(holds_effect(shards[k], kFreezeEnd, 2));
    EXPECT_TRUE(last[k].first > -50 && last[k].first < 450 && last[k].second > 90 && last[k].second < 200)
        << last[k].first << "," << last[k].second;
  }
}

TEST(FreezeEnd, SparklesStayAFullSecondThenVanishAtRandom) {
  Scene s;
  Scene::spawn(kFreezeEnd, 0, 200, 100);
  s.frame();
  const auto sparkles = Scene::rows_of(kFreezeEnd, 1);
  // The limit of 300 is well past the 61 frames every sparkle is guaranteed, so each one has room
  // to vanish on its own random call.
  const std::vector<int> life = s.lifetimes(sparkles, 300);
  for (int n : life) {
    EXPECT_GE(n, 61);  // no earlier than the call with afra 60
    EXPECT_LE(n, 300);
  }
  // Differing lifetimes show the vanishing is random rather than on a fixed call.
  EXPECT_GT(*std::max_element(life.begin(), life.end()), *std::min_element(life.begin(), life.end()));
}

TEST(Particle00, PictureByMtypAndLifetime) {
  struct Case {
    int mtyp, img;
  };
  // mtyp chooses only the picture; 4 and −1 have none, yet they move, scale and die like the
  // others.
  for (const Case c : {Case{0, 262}, Case{1, 277}, Case{2, 278}, Case{3, 290}, Case{4, -1}, Case{-1, -1}}) {
    Scene s;
    const int row = Scene::spawn(kParticle00, c.mtyp, 200, 100);
    s.frame();
    const GameObject& o = g_objects[row];
    EXPECT_EQ(o.img, c.img) << c.mtyp;
    EXPECT_FLOAT_EQ(o.ext, 0.97f);
    EXPECT_EQ(o.visibility, 253);
    EXPECT_FLOAT_EQ(o.angl, 30.0f);
    // Thrown at 10 to 12 and slowed by a fifth on the first call, giving 8 to 9.6.
    EXPECT_GE(speed(o), 10 * 0.8f - 1e-4f);
    EXPECT_LE(speed(o), 12 * 0.8f + 1e-4f);
    // 1 − 30 × 0.03 in 32-bit steps stays just above 0.1, so it goes on its 31st call, whatever its look.
    EXPECT_EQ(s.lifetime(row, 40) + 1, 31) << c.mtyp;
  }
}

TEST(Particle01, LauncherPlacesOneSparkleFromItsOwnRow) {
  Scene s;
  // The launcher is forced onto row 40; then rows 30 to 39 are freed so lower rows are open. The
  // sparkle still goes to 41, just above the launcher.
  Scene::fill_below(40);
  const int launcher = Scene::spawn(kParticle01, 0, 200, 100, 7);
  ASSERT_EQ(launcher, 40);
  for (int r = 30; r < 40; ++r) clear_object(r);
  s.frame();
  EXPECT_FALSE(holds_effect(launcher, kParticle01, 0));
  const auto rows = Scene::rows_of(kParticle01, 1);
  ASSERT_EQ(rows, std::vector<int>{41});
  const GameObject& p = g_objects[41];
  EXPECT_EQ(p.mty2, 7);
  EXPECT_GE(p.cx, 185.0f);
  EXPECT_LE(p.cx, 215.0f);
  EXPECT_GE(p.cy, 85.0f);
  EXPECT_LE(p.cy, 115.0f);
  // The sparkle is placed within 15 px of the launcher on whole-pixel coordinates.
  EXPECT_EQ(p.cx, std::floor(p.cx));

  s.frame();
  EXPECT_EQ(p.img, 139);
  EXPECT_EQ(p.visibility, 245);
  EXPECT_FLOAT_EQ(p.ext, 0.9f);
  EXPECT_EQ(s.lifetime(41, 40) + 1, 22);  // 0.9^22 < 0.1 comes before the fading
}

TEST(RedParticle, HiddenOnItsFirstFrameAndEverySecondAfter) {
  Scene s;
  // Spawned directly, with no root, so every particle's first call is the next frame.
  for (int k = 0; k < 8; ++k) Scene::spawn(kRedParticle, 0, 200, 104);
  const auto rows = Scene::rows_of(kRedParticle, 0);
  ASSERT_EQ(rows.size(), 8u);
  // Lifetime by the starting scale 1, 0.9, 0.8 or 0.7 (shrinking 0.04 a call below 0.1).
  const int by_start[] = {23, 20, 18, 15};
  std::vector<int> expected_life;
  for (int call = 1; call <= 30; ++call) {
    s.frame();
    for (size_t k = 0; k < rows.size(); ++k) {
      const GameObject& o = g_objects[rows[k]];
      if (call == 1) {
        EXPECT_EQ(o.img, 277);
        EXPECT_LE(o.ymov, 1e-5f);  // the upper half-turn
        EXPECT_LE(speed(o), 3 * 0.9f + 1e-4f);
        // The first call has already taken 0.04 off the start scale, so it is added back before
        // finding the step. A start of 0.9 reads 0.86, (1 − 0.9) / 0.1 = 1, so by_start[1] = 20
        // applies.
        const int step = static_cast<int>(std::lround((1.0f - (o.ext + 0.04f)) / 0.1f));
        ASSERT_GE(step, 0);
        ASSERT_LE(step, 3);
        expected_life.push_back(by_start[step]);
      }
      if (call < expected_life[k]) {
        ASSERT_TRUE(holds_effect(rows[k], kRedParticle, 0)) << "call " << call;
        // Hidden on odd calls and shown on even ones, to the end of its life.
        EXPECT_EQ(o.visibility, call % 2 == 1 ? 0 : 255) << "call " << call;
      } else {
        EXPECT_FALSE(holds_effect(rows[k], kRedParticle, 0)) << "call " << call;
      }
    }
  }
}

TEST(SubSpaceStar, LandsOnABlockAsSixRisingPuffs) {
  ScenarioSetup boss_room;
  boss_room.area = 3;
  Scene s(boss_room);
  const int star = Scene::spawn(kSubSpaceStar, 0, 200, 150);
  s.frame();
  EXPECT_EQ(g_objects[star].img, 270);
  EXPECT_FLOAT_EQ(g_objects[star].angl, -16.0f);
  EXPECT_EQ(g_objects[star].block_mode, 2);
  float x = 200, y = 150;
  int n = 0;
  // Position is read before each frame, so after the loop x and y are where the star stood on its
  // last call. The bound of 40 stops a star that never lands.
  while (holds_effect(star, kSubSpaceStar, 0) && n++ < 40) {
    EXPECT_EQ(std::make_pair(g_objects[star].xmov, g_objects[star].ymov), std::make_pair(-1.0f, 3.0f));
    x = g_objects[star].cx;
    y = g_objects[star].cy;
    s.frame();
  }
  ASSERT_FALSE(holds_effect(star, kSubSpaceStar, 0));
  EXPECT_GE(y, ObjectsScenario::kFloorTop);  // it reached the floor

  // The block's burst has already made its puffs at the star's last place.
  EXPECT_TRUE(Scene::rows_of(kSubSpaceLand, 0).empty());
  const auto puffs = Scene::rows_of(kSubSpaceLand, 1);
  ASSERT_EQ(puffs.size(), 6u);
  for (int r : puffs) {
    EXPECT_FLOAT_EQ(g_objects[r].cx, x);
    EXPECT_FLOAT_EQ(g_objects[r].cy, y);
    EXPECT_EQ(g_objects[r].parent, 0);
  }
  s.frame();
  for (int r : puffs) {
    const GameObject& o = g_objects[r];
    EXPECT_EQ(o.img, 270);
    EXPECT_FLOAT_EQ(o.ext, 0.48f);
    EXPECT_EQ(o.block_mode, 2);
    EXPECT_LE(o.ymov - 0.4f * 0.3f, 1e-4f);  // rising or level, before gravity
  }
  // Every puff is gone within 20 frames of its first call.
  for (int n2 : s.lifetimes(puffs, 30)) EXPECT_LE(n2, 20);
}

TEST(SubSpaceStar, MissingEveryBlockItIsCulledWithoutAPuff) {
  ScenarioSetup boss_room;
  boss_room.area = 3;
  Scene s(boss_room);
  // The view is raised to the star's height, so the star is in range while it falls past
  // everything and is culled below.
  wy = -400;
  const int star = Scene::spawn(kSubSpaceStar, 0, 200, -300);
  int n = 0;
  while (holds_effect(star, kSubSpaceStar, 0) && n++ < 100) {
    s.frame();
    EXPECT_TRUE(Scene::rows_of(kSubSpaceLand, 0).empty());
    EXPECT_TRUE(Scene::rows_of(kSubSpaceLand, 1).empty());
  }
  EXPECT_FALSE(holds_effect(star, kSubSpaceStar, 0));
}

TEST(DustClouds, EndOnTheLastTickOfTheirChainOrAtTheCapOffTheDrawWindow) {
  struct Case {
    int kind;
    float x;  // 200 drawn; 480 between the draw window (464) and the cull (500)
    int frames, last_img;
  };
  const Case cases[] = {
      {kSunaKemuri, 200, 32, 59},
      {kSunaKemuriMini, 200, 24, 45},
      {kSunaKemuri, 480, 65, 52},
      {kSunaKemuriMini, 480, 65, 40},
  };
  for (const Case& c : cases) {
    Scene s;
    const int row = Scene::spawn(c.kind, 0, c.x, 100);
    // One frame short of the end, so the last picture of the chain can be read before the removing
    // frame.
    s.frames(c.frames - 1);
    ASSERT_TRUE(holds_effect(row, c.kind, 0)) << c.kind << " at " << c.x;
    EXPECT_EQ(g_objects[row].img, c.last_img) << c.kind << " at " << c.x;
    s.frame();
    EXPECT_FALSE(holds_effect(row, c.kind, 0)) << c.kind << " at " << c.x;
  }
}

TEST(OtherKinds, FirstPictureAndLifetime) {
  struct Case {
    int kind, mtyp, character;
    int img;
    float ext;      // after the first call
    // A lifetime of 0 means the row must outlast 100 more frames, for which lifetime returns limit
    // + 1, that is 101.
    int lifetime;   // calls, the removing one included; 0 = stays until culled
  };
  const Case cases[] = {
      {kRedBigParticle, 0, 0, 143, 0.9f, 9},  // 1 − 9 × 0.1 falls just below 0.1 in 32 bits
      {kRedBigParticle, 0, 1, 188, 0.9f, 9},
      {kSubSpaceBlock, 0, 0, 311, 0.95f, 18},
      {kSquare, 0, 0, 209, 1.0f, 50},
      {kSubSpaceLand, 1, 0, 270, 0.48f, 20},
      {kSubSpaceLand, 2, 0, 270, 0.48f, 20},
      {kSmoke, 1, 0, 156, -1, 12},  // fades 10 a call from 128
      {kWaterAttack, 0, 0, 182, 1.0f, 0},
      {kWaterAttack, 1, 0, 278, 0.2f, 0},
      {kSubSpaceStar, 1, 0, -1, 1.0f, 0},
  };
  for (const Case& c : cases) {
    ScenarioSetup setup;
    setup.character = c.character;
    Scene s(setup);
    const int row = Scene::spawn(c.kind, c.mtyp, 200, 100);
    s.frame();
    const GameObject& o = g_objects[row];
    EXPECT_EQ(o.img, c.img) << c.kind << "/" << c.mtyp;
    // A negative ext in a case skips the scale check, as for the smoke puff.
    if (c.ext >= 0) {
      EXPECT_FLOAT_EQ(o.ext, c.ext) << c.kind << "/" << c.mtyp;
    }
    if (c.lifetime > 0) {
      // The + 1 counts the call made by the frame above.
      EXPECT_EQ(s.lifetime(row, 60) + 1, c.lifetime) << c.kind << "/" << c.mtyp;
    } else {
      EXPECT_EQ(s.lifetime(row, 100), 101) << c.kind << "/" << c.mtyp;
    }
  }
}

TEST(OtherKinds, RandomStartScaleSetsTheLifetime) {
  struct Case {
    int kind, mtyp;
    float first, step;           // start scale = first + step × random
    std::vector<int> lifetimes;  // by the random value
  };
  const Case cases[] = {
      {kSubSpace, 0, 0.5f, 0.1f, {20, 26, 31, 36, 41, 46}},
      {kSubSpaceLand, 3, 0.5f, -0.1f, {20, 15, 11, 6, 1}},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 6; ++k) {
      Scene s;
      // Six seeds give six start scales. Which one came out is read back from ext below rather
      // than assumed.
      SetRandomSeed(10 + k);
      const int row = Scene::spawn(c.kind, c.mtyp, 200, 100);
      s.frame();
      // Only the SubSpaceLand table ends in 1, for the start too small to survive its first call.
      if (!holds_effect(row, c.kind, c.mtyp)) {  // gone on its first call: the smallest start
        EXPECT_EQ(c.lifetimes.back(), 1) << c.kind;
        continue;
      }
      // The first call takes 0.02 off the start scale, so it is added back. For example, SubSpace
      // reading 0.68 gives (0.7 − 0.5) / 0.1 = 2, for a lifetime of 31; SubSpaceLand mtyp 3
      // reading 0.28 gives (0.3 − 0.5) / −0.1 = 2, for 11.
      const int pick = static_cast<int>(std::lround((g_objects[row].ext + 0.02f - c.first) / c.step));
      ASSERT_GE(pick, 0);
      ASSERT_LT(pick, static_cast<int>(c.lifetimes.size()));
      EXPECT_EQ(g_objects[row].img, 270);
      EXPECT_EQ(s.lifetime(row, 60) + 1, c.lifetimes[pick]) << c.kind << " pick " << pick;
    }
  }
}

TEST(OtherKinds, SmokeEmitterPuffsTwoAFrameForFiveFrames) {
  Scene s;
  const int emitter = Scene::spawn(kSmoke, 0, 200, 100);
  s.frames(5);
  // Five calls made ten puffs and the emitter is still there; the sixth frame removes it without
  // making more.
  EXPECT_TRUE(holds_effect(emitter, kSmoke, 0));
  EXPECT_EQ(Scene::rows_of(kSmoke, 1).size(), 10u);
  s.frame();
  EXPECT_FALSE(holds_effect(emitter, kSmoke, 0));
  EXPECT_EQ(Scene::rows_of(kSmoke, 1).size(), 10u);
}

TEST(OtherKinds, UnknownMtypDoesNothingUntilCulled) {
  // mtyp 7 matches no role in any of these kinds, so each row should sit unchanged, drawing
  // nothing, until the cull takes it.
  for (int kind : {kParticle01, kBurst, kRay, kSmoke, kWaterAttack, kSubSpaceLand, kFreezeEnd, kSubSpaceStar}) {
    Scene s;
    const int row = Scene::spawn(kind, 7, 200, 100);
    s.frames(40);
    ASSERT_TRUE(holds_effect(row, kind, 7)) << kind;
    EXPECT_EQ(g_objects[row].img, -1) << kind;
    EXPECT_EQ(std::make_pair(g_objects[row].cx, g_objects[row].cy), std::make_pair(200.0f, 100.0f)) << kind;
    int effects = 0;
    // Row 0 is left out of the count, so exactly one live row above it means the effect spawned
    // nothing.
    for (int i = 1; i < kObjectRows; ++i) effects += g_objects[i].life > 0;
    EXPECT_EQ(effects, 1) << kind;
    // Moving the view far right leaves x 200 outside the cull range, so the very next frame
    // removes the row.
    wx = 1000;
    s.frame();
    EXPECT_FALSE(holds_effect(row, kind, 7)) << kind;
  }
}

}  // namespace
