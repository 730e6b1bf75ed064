// The attacks of bosses 2 and 3, spawned as their bosses spawn them and stepped frame by frame in a
// small room (floor top at y 192, walls at x 0 and 1600, the view at (0, 0)) with the random
// numbers seeded and the player standing at x 100.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// Tests of the effect kinds that bosses 2 and 3 spawn. Each test puts one effect row into the
// object table through AttackScene, steps frames, and checks the row's image, box, motion,
// lifetime and children, and whether the player loses life. AttackScene builds the room through
// ObjectsScenario at the chosen difficulty, loads the effect frame records, places the player at x
// 100 and marks a keeper row live before it counts the live objects. The helpers holds_effect,
// new_effect_rows and effect_lifetime read the table as the last stepped frame left it, so the
// tests call them only after stepping.
constexpr int kBurst = 9, kGroundSkill = 50, kSkillCircle = 105;
constexpr int kSlash = 42, kGrand = 43, kBackFire = 44, kNormalShot = 45, kDivideShot = 46, kBoundShot = 47;
constexpr int kBoomShot = 48, kShadow = 97;

struct AttackScene : ObjectsScenario {
  explicit AttackScene(int difficulty = 1) : ObjectsScenario({.difficulty = difficulty, .area = 5}) {
    load_effect_frame_records();
    place_player(100);
    // A still row high in the table, so every child runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    count_live_objects();
  }
  // Returns the table row of the new effect, and every test indexes g_objects with it; mty2 and
  // parent default to 0.
  static int spawn(int kind, int mtyp, float x, float y, int mty2 = 0, int parent = 0) {
    return spawn_object_row(0, kEffectClass, mtyp, x, y, kind, mty2, parent);
  }
  // Rows of that kind and mtyp that ran their first call in the frame just stepped.
  // Frames stepped until the row no longer holds its effect (the removing frame counts).
  static constexpr int kKeeperRow = 250;
};

// Turns a vector into an angle on a 256-step circle: atan2 in radians times 128/pi, with negative
// results wrapped by adding 256. For example (0, 1) gives 64, (-1, 0) gives 128 and (0, -1) gives
// -64, which becomes 192.
float heading(float x, float y) {
  const float a = std::atan2(y, x) * 128.0f / 3.14159265f;
  return a < 0 ? a + 256 : a;
}
// Gives the shortest turn between two headings on the same circle: remainder maps the difference
// into [-128, 128] and fabs makes it 0 to 128. For example 250 and 4 give remainder(246, 256) =
// -10, so the turn is 10.
float turn_between(float a, float b) { return std::fabs(std::remainder(a - b, 256.0f)); }

// ---- boss 2 ------------------------------------------------------------------------------------

TEST(BossAttacks23, SlashHarmsThePlayerAnywhereInItsBoxForSevenFrames) {
  struct Case {
    float dx;
    bool hurts;
  };
  // The slash box is 70 wide (half 35) and the player box is 20 wide (half 10), so the two overlap
  // up to 45 px between centres. That is why offsets of ±44 hurt and ±46 do not.
  for (const Case& c : {Case{0, true}, Case{44, true}, Case{-44, true}, Case{46, false}, Case{-46, false}}) {
    AttackScene s;
    const int life = s.player().life;
    const int row = AttackScene::spawn(kSlash, 1, 100 + c.dx, 176);
    EXPECT_EQ(s.effect_lifetime(row, 20), 8) << "seven calls, removed on the eighth";
    EXPECT_EQ(s.player().life, c.hurts ? life - 1 : life) << c.dx;
  }
  AttackScene s;
  // This slash is spawned far from the player, so only its setup after one frame is checked.
  const int row = AttackScene::spawn(kSlash, 1, 300, 176);
  s.frame();
  const GameObject& o = g_objects[row];
  EXPECT_EQ(o.img, 0);
  EXPECT_EQ(o.facing, 1);
  EXPECT_EQ(o.right - o.left, 70);
  EXPECT_EQ(o.bottom - o.top, 20);
}

TEST(BossAttacks23, GroundWaveRaisesPillarsByDifficulty) {
  // The pillar count is difficulty + 3.
  for (auto [difficulty, pillars] : {std::pair{0, 3}, {1, 4}, {2, 5}}) {
    AttackScene s(difficulty);
    const int wave = AttackScene::spawn(kGrand, 0, 300, 172, 0);
    std::vector<float> xs;
    int debris = 0;
    int frames = 0;
    // The 100-frame cap makes a wave that never ends fail the counts instead of hanging the test.
    while (holds_effect(wave, kGrand, 0) && frames < 100) {
      s.frame();
      ++frames;
      // Pillars are kGrand rows of mtyp 1. Each one is checked on the frame it first runs.
      for (int r : new_effect_rows(kGrand, 1)) {
        xs.push_back(g_objects[r].cx);
        EXPECT_EQ(g_objects[r].contact, 1);
        EXPECT_EQ(g_objects[r].ymov, -12.0f);
        EXPECT_EQ(g_objects[r].img, 156);
      }
      debris += static_cast<int>(new_effect_rows(kGroundSkill, 2).size());
    }
    ASSERT_EQ(static_cast<int>(xs.size()), pillars) << "difficulty " << difficulty;
    // At difficulty 1 this is 2 * 9 + 2 = 20 frames for the four pillars.
    EXPECT_EQ(frames, 2 * (3 * difficulty + 6) + 2) << "gone on the call after its last pillar";
    EXPECT_EQ(debris, 3 * pillars);
    // Pillars stand 72 px apart, going left from 12 px left of the spawn point: 288, 216, 144 and
    // so on.
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], 300 - 12 - 72 * static_cast<float>(i));
  }
}

TEST(BossAttacks23, FireballFallsWithATrailAndTheSkillCircleBurstsIt) {
  AttackScene s;
  const int ball = AttackScene::spawn(kBackFire, 0, 250, 0);
  int trails = 0;
  for (int n = 1; n <= 30; ++n) {
    s.frame();
    trails += static_cast<int>(new_effect_rows(kBackFire, 1).size());
  }
  const GameObject& o = g_objects[ball];
  EXPECT_FLOAT_EQ(o.cx, 250);
  // The ball falls 2 px a frame on 29 of the 30 stepped frames, so it ends at y 58.
  EXPECT_FLOAT_EQ(o.cy, 2 * 29);
  EXPECT_EQ(o.contact, 1);
  EXPECT_EQ(o.angl, 64);
  EXPECT_EQ(trails, 10);  // afra 2, 5, ..., 29

  const int trail = AttackScene::spawn(kBackFire, 1, 250, 40);
  // The trail row lasts 7 frames, counting the frame that removes it.
  EXPECT_EQ(s.effect_lifetime(trail, 20), 7);

  // An orb of the circle skill over it (held still: only its box matters here).
  const int orb = s.place_object(kEffectClass, kSkillCircle, 250, o.cy + 2);
  g_objects[orb].frozen = 1;
  s.frame();
  // One frame of overlap with the orb removes the ball. The burst's row is not known, so the whole
  // table is searched for any live burst.
  EXPECT_FALSE(holds_effect(ball, kBackFire, 0));
  int bursts = 0;
  for (const GameObject& b : g_objects) bursts += b.life > 0 && b.type == kEffectClass && b.kind == kBurst;
  EXPECT_GE(bursts, 1);
}

TEST(BossAttacks23, AfterImageCopiesTheDashFrameAndFades) {
  struct Case {
    int boss_img;
    bool boss_there;
    int img;
    int frames;  // calls until it is gone
  };
  // A boss image of 18 gives a shadow image of 80, and 19 gives 81. With boss image 0, or with no
  // boss at all, the shadow is removed on its first frame.
  for (const Case& c : {Case{18, true, 80, 13}, Case{19, true, 81, 13}, Case{0, true, 80, 1}, Case{18, false, 80, 1}}) {
    AttackScene s;
    if (c.boss_there) {
      const int boss = spawn_object_row(0, kBossClass, 0, 300, 172, 2, 0, 0);
      g_objects[boss].img = c.boss_img;
      g_objects[boss].facing = 1;
      g_objects[boss].frozen = 1;  // it keeps its frame
    } else {
      // A boss row of -1 means there is no boss for the shadow to copy.
      g_boss_row = -1;
    }
    const int row = AttackScene::spawn(kShadow, 0, 290, 160);
    s.frame();
    if (c.frames > 1) {
      EXPECT_EQ(g_objects[row].img, c.img);
      EXPECT_EQ(g_objects[row].facing, 1);
      EXPECT_EQ(g_objects[row].visibility, 235);
      EXPECT_EQ(g_objects[row].contact, 0);
      // One is added because the first frame was already stepped before effect_lifetime started
      // counting.
      EXPECT_EQ(s.effect_lifetime(row, 30) + 1, c.frames);
    } else {
      EXPECT_FALSE(holds_effect(row, kShadow, 0)) << "never drawn: boss img " << c.boss_img;
    }
  }
}

// ---- boss 3 ------------------------------------------------------------------------------------

TEST(BossAttacks23, SprayShotFliesStraightIntoThePlayer) {
  AttackScene s;
  const int life = s.player().life;
  const int row = AttackScene::spawn(kNormalShot, 0, 250, 176, 0, 1);  // angle 128: to the left
  s.frame();
  EXPECT_EQ(g_objects[row].img, 154);
  EXPECT_EQ(g_objects[row].contact, 1);
  int frames = 1;
  while (s.player().life == life && frames < 60) {
    // The shot moves 6 px left a frame, starting with its second frame.
    EXPECT_FLOAT_EQ(g_objects[row].cx, 250 - 6 * static_cast<float>(frames - 1));
    EXPECT_FLOAT_EQ(g_objects[row].cy, 176);
    s.frame();
    ++frames;
  }
  // The shot's box (8 wide) meets the player's (20 wide) 14 px from its centre at x 100.
  EXPECT_EQ(s.player().life, life - 1);
  // After 24 frames the shot is at 250 - 6 * 23 = 112. That is the first position within 14 px of
  // the player at x 100.
  EXPECT_EQ(frames, 24);
}

TEST(BossAttacks23, SplittingShotSplitsIntoThreeAimedShotsAtEighty) {
  AttackScene s;
  const int root = AttackScene::spawn(kDivideShot, 0, 300, 100);
  s.frame();
  // A heading near 98 lies between straight down (64) and left (128). The root moves 3 px a frame.
  EXPECT_NEAR(heading(g_objects[root].xmov, g_objects[root].ymov), 98, 0.6);
  EXPECT_NEAR(std::hypot(g_objects[root].xmov, g_objects[root].ymov), 3, 1e-4);
  // The root still holds its effect through 79 calls and splits exactly on the 80th.
  for (int n = 1; n < 80; ++n) s.frame();
  EXPECT_TRUE(holds_effect(root, kDivideShot, 0));
  s.frame();  // afra 80
  EXPECT_FALSE(holds_effect(root, kDivideShot, 0));
  std::vector<int> pieces = new_effect_rows(kDivideShot, 1);
  ASSERT_EQ(pieces.size(), 3u);
  const GameObject& p = s.player();
  const GameObject& mid = g_objects[pieces[1]];
  // The aim is taken from the middle piece's position to the player.
  const float to_player = heading(p.cx - mid.cx, p.cy - mid.cy);
  for (int k = 0; k < 3; ++k) {
    const GameObject& o = g_objects[pieces[k]];
    EXPECT_EQ(o.mty2, k);
    EXPECT_EQ(o.img, 154);
    EXPECT_NEAR(std::hypot(o.xmov, o.ymov), 2.5, 1e-4);
    // The pieces with mty2 0, 1 and 2 head -30, 0 and +30 steps around the heading to the player.
    EXPECT_LT(turn_between(heading(o.xmov, o.ymov), to_player + 30 * (k - 1)), 2.0f) << k;
  }
  // After 200 more frames there are no new rows of either mtyp, so the pieces do not split again.
  s.frames(200);
  EXPECT_EQ(new_effect_rows(kDivideShot, 0).size() + new_effect_rows(kDivideShot, 1).size(), 0u)
      << "the pieces do not split again";
}

TEST(BossAttacks23, BouncingBallLivesSixHundredFramesInAClosedRoom) {
  AttackScene s;
  s.add_block(-32, -32, 432, 0, 0);     // ceiling
  s.add_block(400, -400, 432, 192, 0);  // a near right wall
  const int ball = AttackScene::spawn(kBoundShot, 0, 300, 150);
  s.frame();
  const float speed = std::hypot(g_objects[ball].xmov, g_objects[ball].ymov);
  const float dir = heading(g_objects[ball].xmov, g_objects[ball].ymov);
  EXPECT_NEAR(speed, 5, 1e-4);
  // The starting heading lies within about 4.5 steps of 160, which is between left (128) and up
  // (192). Speed is always 5.
  EXPECT_GE(dir, 155.5f);
  EXPECT_LE(dir, 164.5f);
  EXPECT_EQ(g_objects[ball].block_mode, 3);
  float min_x = 1e9, max_x = -1e9;
  // The ball still holds its effect through frame 600 and stays between the wall at x 0 and the
  // block at x 400.
  for (int n = 2; n <= 600; ++n) {
    s.frame();
    ASSERT_TRUE(holds_effect(ball, kBoundShot, 0)) << "frame " << n;
    min_x = std::min(min_x, g_objects[ball].cx);
    max_x = std::max(max_x, g_objects[ball].cx);
  }
  EXPECT_GT(min_x, 0);
  EXPECT_LT(max_x, 400);
  s.frame();  // afra 600
  EXPECT_FALSE(holds_effect(ball, kBoundShot, 0));
  int bursts = 0;
  for (const GameObject& b : g_objects) bursts += b.life > 0 && b.type == kEffectClass && b.kind == kBurst;
  EXPECT_GE(bursts, 1) << "its burst";
}

TEST(BossAttacks23, BoomerangGoesOutLeftAndComesBack) {
  AttackScene s;
  const int row = AttackScene::spawn(kBoomShot, 0, 350, 120);
  s.frame();
  EXPECT_EQ(g_objects[row].img, 8);
  EXPECT_EQ(g_objects[row].right - g_objects[row].left, 30);
  float min_x = 1e9;
  int turned_at = 0;
  for (int n = 2; n <= 140; ++n) {
    s.frame();
    if (!holds_effect(row, kBoomShot, 0)) break;
    if (g_objects[row].cx < min_x) {
      min_x = g_objects[row].cx;
      turned_at = n;
    }
  }
  // The boomerang goes out about 312 px to the left and reaches its furthest point near frame 41.
  EXPECT_NEAR(350 - min_x, 312, 2);
  EXPECT_NEAR(turned_at, 41, 1);
  EXPECT_FALSE(holds_effect(row, kBoomShot, 0)) << "culled once back past the right of the view";

  // Thrown near the left edge it leaves the screen before it turns.
  AttackScene t;
  const int early = AttackScene::spawn(kBoomShot, 0, 60, 120);
  // Spawned at x 60, it leaves the screen in under 30 frames.
  EXPECT_LT(t.effect_lifetime(early, 60), 30);
}

}  // namespace
