// Nests, the launcher and their children, stepped frame by frame in the small room (floor top at
// y 192, view at (0, 0)) with the player kept out of harm's way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/stage_objects.h"
#include "stage/stage.h"
#include "support/stage_object_scene.h"
#include "support/stage_run.h"

namespace {

constexpr float kFloor = 192.0f;
constexpr int kBurst = 9, kTreasure = 1, kMiniShot = 54;

struct Scene : StageObjectScene {
  explicit Scene(const ScenarioSetup& setup = {}, float player_x = 100.0f) : StageObjectScene(setup, player_x) {
    player().muteki = 1 << 28;
  }
  // A nest or launcher (32 x 32) standing on the floor.
  int spawn_standing(int kind, float x, int facing = 0) { return spawn_kind(kind, x, kFloor - 16, facing); }
  template <typename Done>
  int frames_until(Done done, int limit) {
    for (int n = 1; n <= limit; ++n) {
      frame();
      if (done()) return n;
    }
    return -1;
  }
};

GameObject& obj(int row) { return g_objects[row]; }

std::vector<int> live_rows(int kind) {
  std::vector<int> rows;
  for (int i = 1; i < kObjectRows; ++i)
    if (obj(i).life > 0 && obj(i).type >= 21 && obj(i).type <= 23 && obj(i).kind == kind) rows.push_back(i);
  return rows;
}

// ---- nests -------------------------------------------------------------------------------------

// One whole cycle of each nest: when it opens, when each child comes out and where, when it closes.
TEST(NestsRelease, OneCycle) {
  struct Case {
    int kind, area;
    int life, cycle, opens, closes;
    std::vector<int> spawn_times;
    int child_kind, child_type, child_tres;
  };
  const Case cases[] = {
      {26, 4, 21, 360, 210, 359, {290, 302, 314, 326, 338, 350}, 4, 23, 1},
      {35, 12, 30, 280, 150, 279, {230, 242, 254, 266, 278}, 36, 22, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Scene s({.area = c.area}, 100);
    const int nest = s.spawn_standing(c.kind, 300, 1);
    std::vector<int> times;
    for (int t = 0; t < c.cycle; ++t) {
      const int before = StageObjectScene::count_kind(c.child_kind);
      s.frame();
      if (t == 0) {
        EXPECT_EQ(obj(nest).type, 22);
        EXPECT_EQ(obj(nest).img, 96);
        EXPECT_EQ(obj(nest).life, c.life);
        EXPECT_EQ(obj(nest).tres, 10);
        EXPECT_FLOAT_EQ(obj(nest).right - obj(nest).left, 32);
      }
      if (t == c.opens) {
        EXPECT_EQ(obj(nest).img, 102);
      }
      if (t == c.closes) {
        EXPECT_EQ(obj(nest).img, 114);
      }
      if (StageObjectScene::count_kind(c.child_kind) > before) {
        times.push_back(t);
        const std::vector<int> rows = live_rows(c.child_kind);
        const GameObject& child = obj(rows.back());
        EXPECT_GT(rows.back(), nest) << "searched from the nest's own row";
        EXPECT_FLOAT_EQ(child.cx, obj(nest).cx + 8);
        EXPECT_FLOAT_EQ(child.cy, obj(nest).cy - 4);
        EXPECT_EQ(child.placement_row, kNoPlacement);
      }
    }
    EXPECT_EQ(times, c.spawn_times);
    EXPECT_EQ(obj(nest).facing, 1) << "a nest keeps its spawn facing";
    // The children set themselves up as their own kind.
    for (int r : live_rows(c.child_kind)) {
      EXPECT_EQ(obj(r).type, c.child_type);
      EXPECT_EQ(obj(r).tres, c.child_tres);
    }
  }
}

TEST(NestsRelease, NothingWhileTheTableReachesRow59AndNoCatchingUp) {
  Scene s({.area = 4}, 100);
  const int nest = s.spawn_standing(26, 300);
  // A live row at 59 makes ObjectMax 60.
  const int far = spawn_object_row(59, 0, 0, 350, 100, 0, 0, 0);
  ASSERT_EQ(far, 59);
  count_live_objects();
  s.frames(300);  // up to t = 299: the child of t = 290 is held back
  EXPECT_EQ(StageObjectScene::count_kind(4), 0);
  clear_object(far);
  s.frames(60);  // t = 300 .. 359
  EXPECT_EQ(StageObjectScene::count_kind(4), 5);
  EXPECT_EQ(obj(nest).img, 114);
}

// ---- the child leaper --------------------------------------------------------------------------

TEST(NestsChildLeaper, LeapsLikeTheLeaperAndShootsOnItsPeriod) {
  for (int d : {0, 1, 2}) {
    SCOPED_TRACE(d);
    Scene s({.difficulty = d, .area = 12}, 100);
    const int row = spawn_stage_child(15, 23, 36, 300, 160, 0, 0);
    count_live_objects();
    const int period = 140 - 20 * d;
    std::vector<int> shots;
    bool stopped = false, leapt = false;
    for (int t = 0; t < 2 * period + 1; ++t) {
      const int was_jump = t == 0 ? 1 : obj(row).jump;  // the set-up's jump 1 is no leap
      s.frame();
      if (t == 0) {
        EXPECT_EQ(obj(row).type, 22);
        EXPECT_EQ(obj(row).img, 62);
        EXPECT_EQ(obj(row).jump, 1);
      }
      if (obj(row).img == 69 && obj(row).jump == 0) stopped = stopped || obj(row).xmov == 0;
      if (was_jump == 0 && obj(row).jump != 0) {
        leapt = true;
        EXPECT_FLOAT_EQ(obj(row).xmov, -1.5f);
        EXPECT_FLOAT_EQ(obj(row).ymov, -7 + 0.3f);
      }
      for (int i = 1; i < kObjectRows; ++i) {
        if (obj(i).life > 0 && obj(i).type == 36 && obj(i).kind == kMiniShot) {
          shots.push_back(t);
          EXPECT_EQ(obj(i).parent, 0);
          clear_object(i);
        }
      }
    }
    EXPECT_TRUE(stopped) << "it lands and stops";
    EXPECT_TRUE(leapt) << "and leaps again";
    EXPECT_EQ(shots, (std::vector<int>{80, 80 + period}));
  }
}

// ---- the launcher and its children -------------------------------------------------------------

TEST(NestsLauncher, ThrowsOneOrAFanOfThreeByDifficulty) {
  struct Case {
    int difficulty;
    float player_x;
    std::vector<int> mtyps;  // in the order of their rows
    int facing;
  };
  const Case cases[] = {
      {0, 380, {1}, 1},
      {1, 380, {1, 0, 2}, 1},
      {2, 100, {1, 0, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Scene s({.difficulty = c.difficulty, .area = 8}, c.player_x);
    const int launcher = s.spawn_standing(41, 250, 1 - c.facing);
    s.frames(31);
    EXPECT_EQ(obj(launcher).img, 102);
    EXPECT_EQ(obj(launcher).facing, c.facing) << "it faces the player";
    s.frames(71);  // the behaviour has seen t = 101
    EXPECT_EQ(StageObjectScene::count_kind(42), 0);
    s.frame();  // t = 102
    const std::vector<int> rows = live_rows(42);
    ASSERT_EQ(rows.size(), c.mtyps.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(obj(rows[k]).mtyp, c.mtyps[k]);
      EXPECT_EQ(obj(rows[k]).parent, launcher);
      EXPECT_FLOAT_EQ(obj(rows[k]).cx, 250 + (c.facing ? 8 : -8));
    }
    // Their first frame throws them up and forward, steeper for the lower mtyp.
    s.frame();
    for (int r : rows) {
      SCOPED_TRACE(obj(r).mtyp);
      const float sgn = c.facing ? 1.0f : -1.0f;
      const int angle = static_cast<int>((8 * obj(r).mtyp + 16) * sgn + 192);
      EXPECT_EQ(obj(r).facing, c.facing);
      EXPECT_EQ(obj(r).type, 22);
      EXPECT_EQ(obj(r).img, 120);
      EXPECT_NEAR(obj(r).xmov, 6 * cos256(angle), 1e-4f);
      EXPECT_NEAR(obj(r).ymov - 0.3f, 6 * sin256(angle), 1e-4f);
    }
    // Landed and gone long before the next throw, a full cycle later.
    s.frames(208);
    EXPECT_EQ(StageObjectScene::count_kind(42), 0);
    s.frame();
    EXPECT_EQ(static_cast<size_t>(StageObjectScene::count_kind(42)), c.mtyps.size());
  }
}

TEST(NestsLauncher, LaunchedChildLandsHarmlessAndLeaves) {
  Scene s({.difficulty = 0, .area = 8}, 100);
  const int launcher = s.spawn_standing(41, 250);
  ASSERT_GT(s.frames_until([&] { return StageObjectScene::count_kind(42) == 1; }, 200), 0);
  const int child = live_rows(42).front();
  clear_object(launcher);  // its children live on without it
  s.frame();               // the child's first frame: thrown
  int rising_frames = 0;
  while (obj(child).jump != 0 && rising_frames < 100) {
    EXPECT_EQ(obj(child).contact, 1);
    EXPECT_EQ(obj(child).hittable, 1);
    s.frame();
    ++rising_frames;
  }
  ASSERT_LT(rising_frames, 100);
  EXPECT_GE(obj(child).img, 127);
  EXPECT_EQ(obj(child).contact, 0);
  EXPECT_EQ(obj(child).hittable, 0);
  EXPECT_FLOAT_EQ(obj(child).xmov, 0);
  const int bursts = count_effect_rows(kBurst), treasure = count_effect_rows(kTreasure);
  // The landing plays 127-139; a few frames on 139 and it is gone, leaving nothing.
  const int gone = s.frames_until([&] { return obj(child).life <= 0; }, 100);
  ASSERT_GT(gone, 0);
  EXPECT_GE(gone, 48);
  EXPECT_LE(gone, 56);
  EXPECT_EQ(count_effect_rows(kBurst), bursts);
  EXPECT_EQ(count_effect_rows(kTreasure), treasure);
}

// A child whose launcher row was freed or taken by something else keeps its own facing (left).
TEST(NestsLauncher, StaleParentGivesNoFacing) {
  for (int stale : {0, 1}) {
    SCOPED_TRACE(stale);
    Scene s({.area = 8}, 380);
    const int launcher = s.spawn_standing(41, 250, 1);
    s.frame();
    ASSERT_EQ(obj(launcher).facing, 1);
    clear_object(launcher);
    if (stale == 1) {
      const int other = spawn_object_row(launcher, 22, 0, 250, 176, 5, 0, 0);
      ASSERT_EQ(other, launcher);
      g_objects[other].facing = 1;
    }
    const int child = spawn_stage_child(20, 22, 42, 258, 172, 1, launcher);
    count_live_objects();
    s.frame();
    EXPECT_EQ(obj(child).facing, 0);
    EXPECT_NEAR(obj(child).xmov, 6 * cos256(168), 1e-4f);
  }
}

}  // namespace
