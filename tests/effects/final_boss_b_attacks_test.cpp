// The shots of the second character's final boss, their sparks and the summon, stepped frame by
// frame in a small final room (floor top at y 192, the view at (0, 0)) with the player at x 100 and a
// frozen boss at x 300 giving its facing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/objects_scenario.h"

namespace {

// Effect kinds the tests spawn or search for; each shot leaves sparks of the kind named after it:
// the liner test finds kind 113 sparks and the comet test finds kind 114 sparks.
constexpr int kLinerShot = 130, kCometShot = 131, kLinerSpark = 113, kCometSpark = 114, kSummon = 104;

struct AttackScene : ObjectsScenario {
  // The boss in row 0 is frozen so it keeps the facing passed in, which a shot copies on its first
  // frame; the live rows are counted only after the boss and row 250 are set.
  explicit AttackScene(int boss_facing = 0) : ObjectsScenario({.character = 1, .area = 17}) {
    load_effect_frame_records();
    load_sheet_frame_records(22, 8);
    load_sheet_frame_records(23, 0);
    place_player(100);
    boss = spawn_object_row(0, kBossClass, 0, 300, 172, 8, 0, 0);
    g_objects[boss].img = 0;
    g_objects[boss].facing = boss_facing;
    g_objects[boss].frozen = 1;
    g_objects[kKeeperRow].life = 1;
    count_live_objects();
  }
  // The row search starts at 0, so the effect takes the first free row; for the summon, mty2 names
  // the stage-object kind to bring.
  static int spawn(int kind, int mtyp, float x, float y, int mty2 = 0) {
    return spawn_object_row(0, kEffectClass, mtyp, x, y, kind, mty2, 0);
  }
  // A negative mtyp matches any stage; rows come back in ascending order.
  static std::vector<int> rows_of(int kind, int mtyp = -1) {
    std::vector<int> rows;
    for (int i = 0; i < kObjectRows; ++i) {
      const GameObject& o = g_objects[i];
      if (o.life > 0 && o.type == kEffectClass && o.kind == kind && (mtyp < 0 || o.mtyp == mtyp)) rows.push_back(i);
    }
    return rows;
  }
  static constexpr int kKeeperRow = 250;
  int boss;
};

TEST(FinalBossBAttacks, ShotsBecomeLevelShotsTheBossesWayOnTheirFirstFrame) {
  struct Case {
    int kind, facing;
    float speed;
    int img;
  };
  for (const Case& c : {Case{kLinerShot, 0, 8, 11}, Case{kLinerShot, 1, 8, 11}, Case{kCometShot, 0, 10, 134},
                        Case{kCometShot, 1, 10, 134}}) {
    AttackScene s(c.facing);
    // Spawned in stage 0; after one frame this row must no longer hold a live stage-0 shot, and
    // exactly one stage-1 shot of the kind must exist.
    const int spawned = AttackScene::spawn(c.kind, 0, 285, 172);
    s.frame();
    EXPECT_FALSE(g_objects[spawned].life > 0 && g_objects[spawned].kind == c.kind && g_objects[spawned].mtyp == 0);
    const std::vector<int> shots = AttackScene::rows_of(c.kind, 1);
    ASSERT_EQ(shots.size(), 1u);
    const GameObject& o = g_objects[shots[0]];
    EXPECT_EQ(o.mty2, 1);
    EXPECT_EQ(o.facing, c.facing);
    EXPECT_EQ(o.img, c.img);
    EXPECT_EQ(o.right - o.left, 16);
    EXPECT_EQ(o.contact, 1);
    EXPECT_EQ(o.block_mode, 2);
    // Facing 0 flies left: a comet shot from a boss facing 0 gets xmov -10, and one facing 1 gets
    // +10.
    EXPECT_FLOAT_EQ(o.xmov, c.facing != 0 ? c.speed : -c.speed);
    if (c.kind == kLinerShot) {
      EXPECT_NEAR(o.ymov, 0, 1e-5);
      EXPECT_EQ(o.angl, 0);
    }
  }
}

TEST(FinalBossBAttacks, CometShotWeavesAboutItsLineTrailingFallingSparks) {
  AttackScene s(1);
  AttackScene::spawn(kCometShot, 0, 150, 120);
  s.frame();
  const int shot = AttackScene::rows_of(kCometShot, 1)[0];
  float lowest = 120, highest = 120;
  // The weave's phase steps 8 of 256 a frame, so these 32 frames make one full swing; with a speed
  // amplitude of 3.5 the height swings about 3.5 × 32 / π ≈ 36, more than the 30 checked.
  for (int i = 0; i < 32; ++i) {
    s.frame();
    const GameObject& o = g_objects[shot];
    // The speed matches afra - 1, one behind the clock the row shows after the update; at afra - 1
    // = 0 the shot rises at 3.5.
    EXPECT_NEAR(o.ymov, -3.5f * std::cos(8 * (o.afra - 1) * 3.14159265f / 128), 0.01) << "afra " << o.afra - 1;
    // y grows downward, so the lowest point is the largest cy.
    lowest = std::max(lowest, o.cy);
    highest = std::min(highest, o.cy);
  }
  EXPECT_GT(lowest - highest, 30);
  const std::vector<int> sparks = AttackScene::rows_of(kCometSpark, 14);
  EXPECT_GE(sparks.size(), 2u) << "one every fourth frame, each shrinking away";
  for (int r : sparks) {
    const GameObject& o = g_objects[r];
    EXPECT_EQ(o.gravity, 1.0f);
    EXPECT_TRUE(o.img == 277 || o.img == 310 || o.img == 318 || o.img == 290) << o.img;
  }
}

TEST(FinalBossBAttacks, LinerShotTrailsSparksAndHurtsThePlayer) {
  AttackScene s(0);
  const int life = s.player().life;
  // The boss faces 0, so the shot runs left at 8 a frame from x 285 toward the player at 100,
  // about 23 frames away, inside the 34 frames stepped.
  AttackScene::spawn(kLinerShot, 0, 285, 176);
  s.frames(4);
  const std::vector<int> sparks = AttackScene::rows_of(kLinerSpark);
  ASSERT_FALSE(sparks.empty());
  for (int r : sparks) {
    EXPECT_EQ(g_objects[r].mtyp, 4);
    EXPECT_EQ(g_objects[r].img, 302);
  }
  s.frames(30);
  EXPECT_EQ(s.player().life, life - 1);
}

TEST(FinalBossBAttacks, SparksShrinkAwayAndUnknownOnesLeaveAtOnce) {
  struct Case {
    int kind, mtyp, img;  // img -1: no such spark
  };
  // Liner sparks exist for stages 0 to 4 and comet sparks for 10 to 13 (the comet's trail uses
  // 14); a spark in any other stage leaves on its first frame.
  const Case cases[] = {
      {kLinerSpark, 0, 260}, {kLinerSpark, 1, 318}, {kLinerSpark, 2, 310}, {kLinerSpark, 3, 277},
      {kLinerSpark, 4, 302}, {kLinerSpark, 5, -1},  {kCometSpark, 10, 290}, {kCometSpark, 11, 318},
      {kCometSpark, 12, 310}, {kCometSpark, 13, 277}, {kCometSpark, 9, -1},  {kCometSpark, 15, -1},
  };
  for (const Case& c : cases) {
    AttackScene s;
    const int row = AttackScene::spawn(c.kind, c.mtyp, 200, 100);
    s.frame();
    const GameObject& o = g_objects[row];
    if (c.img < 0) {
      EXPECT_EQ(o.life, 0) << c.kind << " " << c.mtyp;
      continue;
    }
    EXPECT_EQ(o.img, c.img) << c.kind << " " << c.mtyp;
    const float ext = o.ext;
    EXPECT_GE(ext, c.kind == kLinerSpark ? 0.2f : 0.5f);
    int frames = 0;
    while (o.life > 0 && frames < 40) {
      s.frame();
      ++frames;
    }
    // The scale drops by 0.05 a frame until it is under 0.1, so a spark starting at ext 0.2 lasts
    // about (0.2 - 0.1) / 0.05 = 2 frames; the tolerance absorbs float rounding at that edge.
    EXPECT_NEAR(frames, (ext - 0.1f) / 0.05f, 1.01) << c.kind << " " << c.mtyp;
  }
}

// ---- the summon --------------------------------------------------------------------------------

int count_stage_objects(int kind) {
  int n = 0;
  // Row 0 is skipped; stage objects are the live rows of types 21 to 23.
  for (int i = 1; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    n += o.life > 0 && o.type >= 21 && o.type <= 23 && o.kind == kind;
  }
  return n;
}

TEST(FinalBossBAttacks, SummonGathersLightAndBringsItsStageObjectAfterSixtyFrames) {
  AttackScene s;
  // wx is the view's left edge, 0 in this room, so the summon's centre is (370, 176).
  const int summon = AttackScene::spawn(kSummon, 0, wx + 370, 176, 0);
  for (int afra = 0; afra < 60; ++afra) {
    s.frame();
    EXPECT_EQ(g_objects[summon].contact, 0);
    EXPECT_EQ(g_objects[summon].img, -1) << "never drawn";
    EXPECT_EQ(count_stage_objects(0), 0) << "afra " << afra;
    // Four motes a frame on a circle of radius 60 - afra.
    int on_circle = 0;
    for (int r : AttackScene::rows_of(kSummon, 1)) {
      if (g_objects[r].afra != 1) continue;
      const float d = std::hypot(g_objects[r].cx - 370, g_objects[r].cy - 176);
      // The radius shrinks by one each frame: 60 on the first frame, 1 on the sixtieth.
      EXPECT_NEAR(d, 60 - afra, 0.01);
      ++on_circle;
    }
    EXPECT_EQ(on_circle, 4) << "afra " << afra;
  }
  // The sixty-first frame brings the kind-0 stage object, removes the summon's stage-0 row and
  // adds eight stage-2 rows.
  s.frame();
  EXPECT_EQ(count_stage_objects(0), 1);
  EXPECT_EQ(AttackScene::rows_of(kSummon, 0).size(), 0u);
  EXPECT_EQ(AttackScene::rows_of(kSummon, 2).size(), 8u);
  int summoned = -1;
  for (int i = 1; i < kObjectRows; ++i)
    if (g_objects[i].life > 0 && g_objects[i].type >= 21 && g_objects[i].type <= 23 && g_objects[i].kind == 0)
      summoned = i;
  ASSERT_GE(summoned, 0);
  EXPECT_FLOAT_EQ(g_objects[summoned].cx, 370);
  EXPECT_EQ(g_objects[summoned].placement_row, kNoPlacement);

  // It fights as any stage object of its kind: it moves, and falls to a player attack.
  s.frames(20);
  EXPECT_NE(g_objects[summoned].img, -1);
  EXPECT_NE(g_objects[summoned].cx, 370);
  EXPECT_EQ(g_objects[summoned].tres, 1) << "the final room's least treasure";
  // With life 1 and an attack box of 20 by 20 on its centre, one hit defeats it and counts a
  // defeat for kind 0.
  g_objects[summoned].life = 1;
  const int attack = s.place_object(kEffectClass, 0, g_objects[summoned].cx, g_objects[summoned].cy, 20, 20);
  g_objects[attack].life = 1;
  resolve_player_attack(attack);
  EXPECT_EQ(count_stage_objects(0), 0);
  EXPECT_EQ(g_common_data.stage_object_defeats[0], 1);
}

TEST(FinalBossBAttacks, SummonOfNoStageObjectKindBringsNothing) {
  // None of these is a stage-object kind: after 61 frames the summon is gone and no object of
  // types 21 to 23 lives, yet the eight stage-2 rows still appear.
  for (int kind : {-1, 55, 200}) {
    AttackScene s;
    const int summon = AttackScene::spawn(kSummon, 0, 300, 150, kind);
    s.frames(61);
    EXPECT_EQ(g_objects[summon].life, 0);
    int stage_objects = 0;
    for (int i = 1; i < kObjectRows; ++i) stage_objects += g_objects[i].life > 0 && g_objects[i].type >= 21 && g_objects[i].type <= 23;
    EXPECT_EQ(stage_objects, 0) << kind;
    EXPECT_EQ(AttackScene::rows_of(kSummon, 2).size(), 8u);
  }
}

}  // namespace
