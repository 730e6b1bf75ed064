// The attacks of the final boss of the first character and the final area's figures, stepped frame
// by frame in a small room (floor top at y 192, walls at x 0 and 1600, the view at (0, 0)) with the
// random numbers seeded and the player standing at x 100. Where an attack reads its boss, a held
// (frozen) boss stands at x 300.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// These are effect kind numbers, passed as the kind argument of spawn_object_row. Within a kind,
// mtyp picks the part: 1 for trails, sparks, segments or the halo, and 2 for the rain beam's floor
// glow.
constexpr int kBurst = 9, kRay = 10, kMiniShot = 54, kRainSeed = 79, kRainDrop = 80, kDirectShot = 81;
constexpr int kCharge = 82, kChargeShot = 83, kOption = 84, kMote = 85, kEventFigure = 91, kShadow = 117;
constexpr int kRainBeam = 118, kThrownFigure = 127;

struct AttackScene : ObjectsScenario {
  // Frame records are loaded before the player is placed at x 100, which is where the drops and
  // the rain beam below are spawned.
  explicit AttackScene(int difficulty = 1) : ObjectsScenario({.difficulty = difficulty, .area = 17}) {
    load_effect_frame_records();
    load_sheet_frame_records(24, 7);
    place_player(100);
    // A still row high in the table, so every child runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    // The live count is redone after the keeper row is set live by hand, just as each spawn in the
    // other scenario is followed by a recount.
    count_live_objects();
  }
  // A boss that stands still at (x, 172) showing `img`, facing left unless told.
  int hold_boss(int img, int facing = 0, float x = 300) {
    // The boss row has kind 7 and centre y 172, 20 px above the floor top at 192.
    const int row = spawn_object_row(0, kBossClass, 0, x, 172, 7, 0, 0);
    GameObject& b = g_objects[row];
    b.img = img;
    b.facing = facing;
    // A frozen boss keeps the img and facing the test gave it, so these alone drive the attack
    // that reads it.
    b.frozen = 1;
    return row;
  }
  static int spawn(int kind, int mtyp, float x, float y, int mty2 = 0, int parent = 0) {
    return spawn_object_row(0, kEffectClass, mtyp, x, y, kind, mty2, parent);
  }
  // Rows of that kind and mtyp that ran their first call in the frame just stepped.
  // Frames stepped until the row no longer holds its effect (the removing frame counts).
  static constexpr int kKeeperRow = 250;
};

// ---- the rain ----------------------------------------------------------------------------------

TEST(FinalBossAAttacks, SeedRisesBlinkingWithATrailAndHarmsNoOne) {
  AttackScene s;
  // The seed is spawned at the player's x and feet, yet the player's life must not change.
  const int seed = AttackScene::spawn(kRainSeed, 0, 100, 170);
  int trails = 0;
  std::vector<int> seen;
  for (int n = 0; n < 12; ++n) {
    s.frame();
    // Only trails that first ran this frame are counted, so each is counted once.
    trails += static_cast<int>(new_effect_rows(kRainSeed, 1).size());
    seen.push_back(g_objects[seed].visibility);
  }
  const GameObject& o = g_objects[seed];
  EXPECT_EQ(o.contact, 0);
  // Twelve frames give eleven 8 px steps: 170 - 88 = 82.
  EXPECT_FLOAT_EQ(o.cy, 170 - 8 * 11);
  EXPECT_NE(seen[1], seen[2]) << "blinks";
  EXPECT_EQ(trails, 2);  // afra 2 and 7
  // The last trail may have been made in the final frame or earlier. So it is taken from the new
  // rows when there are any, and otherwise from the live ones.
  const int trail = new_effect_rows(kRainSeed, 1).empty() ? live_effect_rows(kRainSeed, 1)[0]
                                                                 : new_effect_rows(kRainSeed, 1)[0];
  EXPECT_EQ(g_objects[trail].img, 139);
  EXPECT_LE(s.effect_lifetime(trail, 20), 10);
  EXPECT_EQ(s.player().life, player_start_life());
}

TEST(FinalBossAAttacks, DropFallsSettlesOnTheFloorLineAndHurtsUntilItsEnd) {
  AttackScene s;
  const int life = s.player().life;
  // The drop starts 48 px above the view top at the player's x, so it falls on the standing
  // player.
  const int drop = AttackScene::spawn(kRainDrop, 0, 100, -48);
  int trails = 0;
  int frames = 0;
  // One frame runs before the loop, so the ymov test first sees the drop after its first call.
  s.frame();
  while (g_objects[drop].ymov != 0 && frames < 60) {
    s.frame();
    ++frames;
    trails += static_cast<int>(new_effect_rows(kRainDrop, 1).size());
  }
  const GameObject& o = g_objects[drop];
  ASSERT_EQ(o.ymov, 0.0f);
  // The settled box is 48 px tall with its centre at 184, so it spans y 160 to 208 across the
  // floor top at 192.
  EXPECT_FLOAT_EQ(o.cy, 184);
  EXPECT_FLOAT_EQ(o.bottom - o.top, 48);
  EXPECT_EQ(o.img, 22);
  EXPECT_EQ(o.contact, 1);
  // About one trail comes every three falling frames. The - 1 allows for a frame count that is not
  // a multiple of three.
  EXPECT_GE(trails, frames / 3 - 1);
  EXPECT_LT(s.player().life, life) << "the player stood under it";
  // The splash stays until afra 300.
  EXPECT_EQ(s.effect_lifetime(drop, 400), 300 - o.afra + 1);
}

TEST(FinalBossAAttacks, WarningLineIsHarmlessAndEndsInAGlowOnTheFloor) {
  AttackScene s;
  const int life = s.player().life;
  const int head = AttackScene::spawn(kRainBeam, 0, 100, -48);
  bool harmful = false;
  int frames = 0;
  // Beam rows of every mtyp are checked, so a harmful segment or glow fails the test just as the
  // head would.
  while (holds_effect(head, kRainBeam, 0) && frames < 60) {
    EXPECT_EQ(g_objects[head].img, -1) << "never drawn";
    s.frame();
    ++frames;
    for (int r : live_effect_rows(kRainBeam)) harmful |= g_objects[r].contact != 0;
  }
  EXPECT_FALSE(harmful);
  EXPECT_EQ(s.player().life, life);
  const std::vector<int> glows = live_effect_rows(kRainBeam, 2);
  ASSERT_EQ(glows.size(), 1u);
  EXPECT_FLOAT_EQ(g_objects[glows[0]].cx, 100);
  // The glow lands at the head's x 100, with its centre 4 px below the floor top.
  EXPECT_FLOAT_EQ(g_objects[glows[0]].cy, 196);
  // Segments flicker only when laid in the head's first three frames, and go after 15 frames.
  for (int r : live_effect_rows(kRainBeam, 1)) {
    const GameObject& seg = g_objects[r];
    EXPECT_EQ(seg.img, 199);
    EXPECT_LE(seg.afra, 16);
    // Only segments with mty2 of 3 or more must be fully shown. Those laid earlier may be in
    // either phase of their flicker.
    if (seg.mty2 >= 3) { EXPECT_EQ(seg.visibility, 255); }
  }
  EXPECT_GT(s.effect_lifetime(glows[0], 100), 30);
}

// ---- the lobbed, charged and option shots -------------------------------------------------------

TEST(FinalBossAAttacks, LobbedShotFliesUpForwardThenDriftsTowardThePlayer) {
  AttackScene s;
  // The lobbed shot takes its facing from the boss, so facing 0 sends it toward negative x.
  s.hold_boss(9, 0);
  const int shot = AttackScene::spawn(kDirectShot, 0, 280, 162);
  s.frame();
  const GameObject& o = g_objects[shot];
  EXPECT_EQ(o.facing, 0);
  EXPECT_EQ(o.contact, 1);
  EXPECT_EQ(o.block_mode, 1);
  EXPECT_LT(o.xmov, 0) << "forward for a boss facing left";
  EXPECT_LT(o.ymov, 0) << "upward";
  // The launch speed is 5 px per frame over both components. Blocks stop it while block_mode is 1.
  EXPECT_NEAR(std::hypot(o.xmov, o.ymov), 5, 0.1);
  while (o.afra <= 60) s.frame();
  EXPECT_EQ(o.img, 300);
  EXPECT_EQ(o.gravity, 0.0f);
  EXPECT_EQ(o.block_mode, 0);
  EXPECT_NEAR(std::hypot(o.xmov, o.ymov), 2, 0.05);
  const float to_x = s.player().cx - o.cx, to_y = s.player().cy - o.cy;
  // This projects its velocity onto the unit vector to the player. Reaching 1.95 of a 2 px speed
  // allows only about 13 degrees off that line.
  EXPECT_GT((o.xmov * to_x + o.ymov * to_y) / std::hypot(to_x, to_y), 1.95f) << "aimed at the player";
  const int life = s.player().life;
  // The loop stops at the first hit or when the shot ends, within 200 frames.
  for (int n = 0; n < 200 && s.player().life == life && holds_effect(shot, kDirectShot, 0); ++n) s.frame();
  EXPECT_LT(s.player().life, life);
}

TEST(FinalBossAAttacks, ChargeGlowDrawsSparksInAndEndsWhenTheBossStopsCharging) {
  AttackScene s;
  const int boss = s.hold_boss(49);
  const int glow = AttackScene::spawn(kCharge, 0, 276, 172);
  int sparks = 0;
  for (int n = 0; n < 20; ++n) {
    s.frame();
    for (int r : new_effect_rows(kCharge, 1)) {
      ++sparks;
      const GameObject& k = g_objects[r];
      EXPECT_EQ(k.parent, glow);
      // Sparks start 90 px from the glow at 4.5 px per frame. A positive dot product with the
      // vector to the glow means they head inward.
      EXPECT_NEAR(std::hypot(k.cx - 276, k.cy - 172), 90, 0.5);
      EXPECT_NEAR(std::hypot(k.xmov, k.ymov), 4.5, 0.05);
      EXPECT_GT(k.xmov * (276 - k.cx) + k.ymov * (172 - k.cy), 0) << "toward the glow";
    }
  }
  EXPECT_EQ(sparks, 2);  // afra 7 and 15
  EXPECT_EQ(g_objects[glow].contact, 0);
  // At 0.05 per step, nineteen growth steps in twenty frames reach 0.95.
  EXPECT_NEAR(g_objects[glow].ext, 0.05 * 19, 0.01);
  // The glow ends in the very next frame once the boss shows another frame.
  g_objects[boss].img = 57;
  s.frame();
  EXPECT_FALSE(holds_effect(glow, kCharge, 0));
}

TEST(FinalBossAAttacks, ChargedShotFliesFlatAtTenShedsDebrisAndHurts) {
  for (int facing : {0, 1}) {
    AttackScene s;
    // Facing right, the boss at x 20 fires from 44 toward the player at 100. Facing left, it
    // stands at 300 and fires from 276: 24 px ahead either way.
    s.hold_boss(57, facing, facing ? 20.0f : 300.0f);
    const float x = facing ? 44.0f : 276.0f;
    const int life = s.player().life;
    const int shot = AttackScene::spawn(kChargeShot, 0, x, 168);
    int debris = 0;
    int frames = 0;
    // The loop ends at the first hit, so debris counts only frames of flight.
    while (holds_effect(shot, kChargeShot, 0) && s.player().life == life && frames < 40) {
      s.frame();
      ++frames;
      debris += static_cast<int>(new_effect_rows(kChargeShot, 1).size());
      if (frames == 1) {
        EXPECT_EQ(g_objects[shot].xmov, facing ? 10.0f : -10.0f);
        EXPECT_EQ(g_objects[shot].right - g_objects[shot].left, 24);
      }
    }
    EXPECT_LT(s.player().life, life) << "facing " << facing;
    EXPECT_GE(debris, 1);
  }
}

TEST(FinalBossAAttacks, OptionCirclesTheBossFiresFourShotsAndLeavesWithItsHalo) {
  AttackScene s;
  const int boss = s.hold_boss(41);
  const int orb = AttackScene::spawn(kOption, 0, 300, 172);
  std::vector<int> shots_at;
  int halo = -1;
  for (int n = 0; n < 500 && holds_effect(orb, kOption, 0); ++n) {
    s.frame();
    const GameObject& o = g_objects[orb];
    if (halo < 0 && !live_effect_rows(kOption, 1).empty()) halo = live_effect_rows(kOption, 1)[0];
    // A shot is recorded as the orb's afra minus one, the call that fired it. Shots come every 80
    // calls, from 80 to 320.
    if (!new_effect_rows(kMiniShot, 0).empty()) shots_at.push_back(o.afra - 1);
    const int seen = o.afra - 1;  // what its last call saw
    // Between its calls 30 and 420, the orb keeps a 60 px radius about the frozen boss and a 10 px
    // box.
    if (seen >= 30 && seen <= 420) {
      EXPECT_NEAR(std::hypot(o.cx - g_objects[boss].cx, o.cy - g_objects[boss].cy), 60, 0.01) << seen;
      EXPECT_NEAR(o.right - o.left, 10, 0.01);
    }
    // The halo is checked from its afra 2, after a call has placed it on the orb.
    if (halo >= 0 && holds_effect(halo, kOption, 1) && g_objects[halo].afra >= 2) {
      EXPECT_FLOAT_EQ(g_objects[halo].cx, o.cx);
      if (seen == 100) { EXPECT_NEAR(g_objects[halo].ext, 1.0, 0.03); }
    }
  }
  EXPECT_FALSE(holds_effect(orb, kOption, 0));
  EXPECT_EQ(shots_at, (std::vector<int>{80, 160, 240, 320}));
  ASSERT_GE(halo, 0);
  // One more frame lets the halo see that its orb has gone.
  s.frame();
  EXPECT_FALSE(holds_effect(halo, kOption, 1)) << "gone with its orb";
}

TEST(FinalBossAAttacks, OrbHurtsOnTouch) {
  AttackScene s;
  // The boss and orb stand at x 130, 30 px from the player, so the orb's circle sweeps across
  // them.
  s.hold_boss(41, 0, 130);
  const int life = s.player().life;
  const int orb = AttackScene::spawn(kOption, 0, 130, 172);
  for (int n = 0; n < 200 && s.player().life == life; ++n) s.frame();
  EXPECT_LT(s.player().life, life);
  EXPECT_EQ(g_objects[orb].contact, 1);
}

// ---- after-images, motes and figures --------------------------------------------------------------

TEST(FinalBossAAttacks, AfterImageCopiesTheDashFrameAndFades) {
  struct Case {
    int boss_img;
    bool boss_there;
    int img;
    bool shown;
  };
  for (const Case& c : {Case{54, true, 82, true}, Case{55, true, 83, true}, Case{1, true, 82, false},
                        Case{54, false, 82, false}}) {
    AttackScene s;
    if (c.boss_there) s.hold_boss(c.boss_img, 1);
    const int row = AttackScene::spawn(kShadow, 0, 250, 160);
    s.frame();
    EXPECT_EQ(g_objects[row].img, c.img) << c.boss_img;
    EXPECT_EQ(g_objects[row].facing, c.boss_there ? 1 : 0);
    EXPECT_EQ(g_objects[row].visibility > 0, c.shown) << c.boss_img;
    // A shown after-image lasts 13 frames, the removing frame included.
    if (c.shown) { EXPECT_EQ(s.effect_lifetime(row, 30), 13); }
  }
}

TEST(FinalBossAAttacks, MotesRiseHiddenFromTheObjectPass) {
  AttackScene s;
  for (int k = 0; k < 8; ++k) {
    // Eight motes are spawned at x 0 to 350, 50 px apart. Each is checked after its own first
    // frame.
    const int row = AttackScene::spawn(kMote, 0, 50.0f * k, 240);
    s.frame();
    const GameObject& m = g_objects[row];
    EXPECT_EQ(m.visibility, 0);
    EXPECT_TRUE(m.img == 277 || m.img == 278 || m.img == 290);
    EXPECT_GE(m.ext, 0.19f);
    EXPECT_LE(m.ext, 1.0f);
    // Smaller motes rise faster: ext 0.19 gives ymov -1.81, while ext 1 gives -1.
    EXPECT_FLOAT_EQ(m.ymov, -(2 - m.ext));
    const float y = m.cy;
    s.frame();
    EXPECT_LT(m.cy, y);
  }
}

TEST(FinalBossAAttacks, EventFigureFallsAndStandsFacingThePlayer) {
  // A figure at x 50, left of the player, faces right (1). One at 200 faces left (0).
  for (auto [x, facing] : {std::pair{50.0f, 1}, {200.0f, 0}}) {
    AttackScene s;
    const int row = AttackScene::spawn(kEventFigure, 0, x, 60);
    s.frames(60);
    const GameObject& f = g_objects[row];
    EXPECT_EQ(f.img >= 0, true);
    // After 60 frames it rests with its bottom on the floor top at 192.
    EXPECT_NEAR(f.bottom, 192, 1);
    EXPECT_FLOAT_EQ(f.cx, x);
    EXPECT_EQ(f.facing, facing);
    EXPECT_EQ(f.contact, 0);
  }
}

TEST(FinalBossAAttacks, ThrownFigureAppearsInARayAndBurstsWhereItLands) {
  AttackScene s;
  const int row = AttackScene::spawn(kThrownFigure, 1, 200, 150);
  s.frame();
  GameObject& f = g_objects[row];
  EXPECT_EQ(f.img >= 0, true);
  EXPECT_EQ(f.facing, 1);
  bool ray = false;
  for (int r : live_effect_rows(kRay)) ray |= g_objects[r].parent == row;
  EXPECT_TRUE(ray);
  s.frames(5);
  // Until mty2 is set, the figure stays in place.
  EXPECT_TRUE(holds_effect(row, kThrownFigure, 1)) << "waits for the conversation";

  // Thrown as the conversation throws it.
  f.mty2 = 1;
  f.xmov = -12;
  f.ymov = -4;
  f.gravity = 1;
  int frames = 0;
  while (holds_effect(row, kThrownFigure, 1) && frames < 100) {
    s.frame();
    ++frames;
    if (holds_effect(row, kThrownFigure, 1)) { EXPECT_EQ(f.afra, 11); }
  }
  EXPECT_FALSE(holds_effect(row, kThrownFigure, 1));
  // When it lands, the figure leaves and at least one burst row is live.
  EXPECT_GE(live_effect_rows(kBurst).size(), 1u) << "burst on the floor";
}

}  // namespace
