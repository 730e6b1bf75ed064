// The attacks of bosses 4 and 5, spawned as their bosses spawn them and stepped frame by frame in
// a small room (floor top at y 192, walls at x 0 and 1600, the view at (0, 0)) with the random
// numbers seeded and the player standing at x 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// Tests of the effect kinds that bosses 4 and 5 spawn, each stepped frame by frame in AttackScene
// with checks on image, contact, motion, lifetime, children and the player's life. AttackScene
// sets up the room, player and keeper row as in the boss 2 and 3 tests. Its spawn passes 30 as the
// first argument of spawn_object_row. place_boss adds a boss row of kind 200 with img, gravity and
// block_mode set to 0; the orbit and prop kinds follow it, so they can be measured against a fixed
// point. speed_of gives the length of a row's velocity.
constexpr int kBurst = 9, kGroundSkill = 50, kBoundSkill = 51, kSandDust = 89;
constexpr int kTwoColourShot = 71, kLance = 72, kSlowShot = 73, kOrbitShot = 74, kTornado = 75, kFragment = 76;
constexpr int kBreath = 77, kBigBall = 78, kOrbitSpark = 99, kProp = 100, kWarning = 107, kMagicOrb = 111;

struct AttackScene : ObjectsScenario {
  explicit AttackScene(int difficulty = 1) : ObjectsScenario({.difficulty = difficulty, .area = 9}) {
    load_effect_frame_records();
    place_player(100);
    // A still row high in the table, so every child runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    count_live_objects();
  }
  static int spawn(int kind, int mtyp, float x, float y, int mty2 = 0, int parent = 0) {
    return spawn_object_row(30, kEffectClass, mtyp, x, y, kind, mty2, parent);
  }
  // Rows of that kind and mtyp that ran their first call in the frame just stepped.
  // Frames stepped until the row no longer holds its effect (the removing frame counts).
  // A still boss at (x, y) for the kinds that follow it.
  static int place_boss(float x, float y) {
    // A kind with no behaviour: it stands still while its afra counts.
    const int row = spawn_object_row(0, kBossClass, 0, x, y, 200, 0, 0);
    GameObject& b = g_objects[row];
    b.img = 0;
    b.gravity = 0;
    b.block_mode = 0;
    return row;
  }
  static constexpr int kKeeperRow = 250;
};

// Returns the length of the velocity vector, so a speed can be checked without knowing its
// direction.
float speed_of(const GameObject& o) { return std::hypot(o.xmov, o.ymov); }

// ---- boss 4's attacks ----------------------------------------------------------------------------

TEST(BossAttacks45, TwoColourShotTurnsIntoAShotAndFallsApartByColourOnTheSignal) {
  // The colour is passed as mtyp, and it picks both the shot's image and which way it later falls.
  for (int colour : {0, 1}) {
    AttackScene s;
    const int row = AttackScene::spawn(kTwoColourShot, colour, 300, 150);
    s.frame();
    GameObject& o = g_objects[row];
    EXPECT_EQ(o.img, 82);
    EXPECT_LT(o.xmov, 0) << "out to the left";
    EXPECT_LT(o.ymov, 0) << "and up";
    EXPECT_EQ(o.contact, 0);
    while (o.afra < 31) s.frame();
    // By afra 31 the opening form is gone: the image becomes 80 + colour, contact is on and the
    // box is 10 wide.
    EXPECT_EQ(o.img, 80 + colour);
    EXPECT_EQ(o.contact, 1);
    EXPECT_EQ(o.right - o.left, 10);
    // A bound skill passes through it until the signal.
    const int skill = s.place_object(kEffectClass, kBoundSkill, o.cx, o.cy, 10, 10);
    s.frame();
    // While mty2 is 0, a bound skill on top of the shot leaves it in place.
    EXPECT_TRUE(holds_effect(row, kTwoColourShot, colour));
    clear_object(skill);

    // Setting mty2 to 1 is the signal. On the next frame colour 0 moves right at 1 px and colour 1
    // moves left, mty2 becomes 1 or 2, and gravity becomes 0.3.
    o.mty2 = 1;
    s.frame();
    EXPECT_EQ(o.img, 73 + colour);
    EXPECT_EQ(o.xmov, colour == 0 ? 1.0f : -1.0f);
    EXPECT_EQ(o.mty2, colour == 0 ? 1 : 2);
    EXPECT_EQ(o.gravity, 0.3f);
    const float x = o.cx, y = o.cy;
    s.frame();
    EXPECT_EQ(o.cx, x + (colour == 0 ? 1.0f : -1.0f));
    EXPECT_GT(o.cy, y);
    // Once the shot has split by colour, a bound skill over it bursts it.
    s.place_object(kEffectClass, kBoundSkill, o.cx, o.cy, 10, 10);
    s.frame();
    EXPECT_FALSE(holds_effect(row, kTwoColourShot, colour)) << "burst by the bound skill";
    EXPECT_FALSE(live_effect_rows(kBurst).empty());
  }
}

TEST(BossAttacks45, LanceFliesAtThePlayerWithATrailAndHurtsIt) {
  AttackScene s;
  const int life = s.player().life;
  const int row = AttackScene::spawn(kLance, 0, 300, 100);
  s.frame();
  const GameObject& o = g_objects[row];
  // The lance flies at speed 5 from (300, 100) down and to the left toward the player.
  EXPECT_NEAR(speed_of(o), 5.0f, 0.01f);
  EXPECT_LT(o.xmov, 0);
  EXPECT_GT(o.ymov, 0) << "down toward the player";
  int trails = 0;
  // The loop ends when the lance is gone or after 60 frames, whichever comes first.
  for (int n = 0; n < 60 && holds_effect(row, kLance, 0); ++n) {
    s.frame();
    trails += static_cast<int>(new_effect_rows(kLance, 1).size());
  }
  EXPECT_GE(trails, 10);
  EXPECT_EQ(s.player().life, life - 1);
  // A trail fades for six frames.
  const int t = AttackScene::spawn(kLance, 1, 200, 100);
  EXPECT_EQ(s.effect_lifetime(t, 20), 7);
}

TEST(BossAttacks45, SlowShotBlinksHarmlesslyThenCreepsAtThePlayer) {
  AttackScene s;
  const int life = s.player().life;
  const int row = AttackScene::spawn(kSlowShot, 0, 100, 176);  // right on the player
  GameObject& o = g_objects[row];
  int motes = 0;
  std::vector<int> visibility;
  for (int n = 0; n < 100; ++n) {
    s.frame();
    motes += static_cast<int>(new_effect_rows(kSlowShot, 2).size());
    // The visibility read on loop passes 1 to 3 alternates 0, 255, 0, so the shot blinks frame by
    // frame.
    if (n >= 1 && n <= 3) visibility.push_back(o.visibility);
  }
  EXPECT_EQ(visibility, (std::vector<int>{0, 255, 0}));
  // There are 48 mtyp 2 motes in all, which is 3 × 16.
  EXPECT_EQ(motes, 3 * 16);
  EXPECT_EQ(o.contact, 0);
  EXPECT_EQ(s.player().life, life) << "harmless while it blinks";
  EXPECT_LE(live_effect_rows(kSlowShot, 2).size(), 9u) << "motes reach it within a few frames";
  // On afra 100 the shot changes to image 162, turns contact on and becomes fully visible, and one
  // mtyp 1 row is live.
  s.frame();  // afra 100
  EXPECT_EQ(o.img, 162);
  EXPECT_EQ(o.contact, 1);
  EXPECT_EQ(o.visibility, 255);
  EXPECT_EQ(live_effect_rows(kSlowShot, 1).size(), 1u);
  s.frame();
  // It was spawned on the player, so the first frame with contact costs one life.
  EXPECT_EQ(s.player().life, life - 1);
}

TEST(BossAttacks45, OrbitShotsTurnOnTheirRingsAndFadeAfterTheDispersal) {
  AttackScene s;
  const int boss = AttackScene::place_boss(400, 100);
  // mty2 sets the ring radius as 50 * mty2 + 25: 125 for mty2 2 and 325 for mty2 6.
  const int a = AttackScene::spawn(kOrbitShot, 0, 400, 100, 2);
  const int b = AttackScene::spawn(kOrbitShot, 1, 400, 100, 2);
  const int far = AttackScene::spawn(kOrbitShot, 0, 400, 100, 6);
  for (int n = 0; n < 15; ++n) s.frame();
  const GameObject& boss_row = g_objects[boss];
  for (int r : {a, b, far}) {
    const GameObject& o = g_objects[r];
    EXPECT_NEAR(std::hypot(o.cx - boss_row.cx, o.cy - boss_row.cy), 50.0f * o.mty2 + 25.0f, 0.5f) << r;
    EXPECT_EQ(o.contact, 1);
    EXPECT_EQ(o.hittable, 2);
  }
  // The shots of mtyp 0 and 1 on the same ring sit on opposite sides of the boss, so their x
  // values add up to twice the boss's x.
  EXPECT_NEAR(g_objects[a].cx + g_objects[b].cx, 2 * boss_row.cx, 0.5f) << "opposite sides";
  EXPECT_TRUE(holds_effect(far, kOrbitShot, 0)) << "radius 325 is no reason to remove it";

  const float x0 = g_objects[a].cx, y0 = g_objects[a].cy;
  // Moving the boss's afra on by 10 moves shot a more than 20 px, which shows that its ring angle
  // follows that afra.
  g_objects[boss].afra += 10;  // the rings turn with the boss's afra
  s.frame();
  EXPECT_GT(std::hypot(g_objects[a].cx - x0, g_objects[a].cy - y0), 20.0f);

  // After time is set to 900000, the next frame gives the shot a speed of 3.
  g_objects[a].time = 900000;
  s.frame();
  EXPECT_NEAR(speed_of(g_objects[a]), 3.0f, 0.01f);
  int sparks = 0, frames = 1;
  while (holds_effect(a, kOrbitShot, 0) && frames < 300) {
    s.frame();
    ++frames;
    sparks += static_cast<int>(new_effect_rows(kOrbitSpark, 0).size());
    // Contact is still on at frame 90 and off by frame 92. The shot is removed at frame 108 or
    // 109, after at least 30 sparks.
    if (frames == 90) {
      EXPECT_EQ(g_objects[a].contact, 1);
    }
    if (frames == 92) {
      EXPECT_EQ(g_objects[a].contact, 0);
    }
  }
  EXPECT_GE(frames, 90 + 18);
  EXPECT_LE(frames, 90 + 19);
  EXPECT_GE(sparks, 30);
}

TEST(BossAttacks45, PropDriftsNearTheBossAndLeavesWithIt) {
  AttackScene s;
  // The boss stands 16 px left of the prop, at the same height.
  const int boss = AttackScene::place_boss(284, 150);
  const int row = AttackScene::spawn(kProp, 0, 300, 150);
  float lo = 1e9f, hi = -1e9f;
  for (int n = 0; n < 400; ++n) {
    s.frame();
    lo = std::min(lo, g_objects[row].cy);
    hi = std::max(hi, g_objects[row].cy);
  }
  EXPECT_EQ(g_objects[row].img, 308);
  // Over 400 frames the prop's y stays within 45 px of 150, and it never has contact.
  EXPECT_GT(lo, 150 - 45.0f);
  EXPECT_LT(hi, 150 + 45.0f);
  EXPECT_EQ(g_objects[row].contact, 0);
  // Once the boss row is cleared, the prop is removed on the next frame.
  clear_object(boss);
  s.frame();
  EXPECT_FALSE(holds_effect(row, kProp, 0));
}

// ---- boss 5's attacks ----------------------------------------------------------------------------

TEST(BossAttacks45, TornadoPieceHarmsFromTenTo229RaisesDustAndBreaksOnTheRunningGroundSkill) {
  AttackScene s;
  const int bottom = AttackScene::spawn(kTornado, 0, 300, 224);
  int dust = 0;
  std::vector<int> contact_at;
  for (int n = 0; n < 250 && holds_effect(bottom, kTornado, 0); ++n) {
    // afra is read before the frame, so each entry in contact_at is the contact after the call
    // that ran with that afra. Entries for 9, 10, 229 and 232 give 0, 1, 1, 0, so the piece harms
    // from afra 10 through 229.
    const int afra = g_objects[bottom].afra;
    s.frame();
    dust += static_cast<int>(new_effect_rows(kSandDust, 0).size());
    if (afra == 9 || afra == 10 || afra == 229 || afra == 232) contact_at.push_back(g_objects[bottom].contact);
  }
  EXPECT_EQ(dust, 14);
  EXPECT_EQ(contact_at, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_FALSE(holds_effect(bottom, kTornado, 0));

  // A ground skill of mtyp 0 breaks a mtyp 2 piece, and one of mtyp 1 does not.
  for (int skill_mtyp : {0, 1}) {
    AttackScene t;
    const int piece = AttackScene::spawn(kTornado, 2, 300, 160);
    t.frames(12);
    g_objects[t.place_object(kEffectClass, kGroundSkill, 300, 160, 5, 5)].mtyp = skill_mtyp;
    t.frame();
    EXPECT_EQ(holds_effect(piece, kTornado, 2), skill_mtyp == 0) << skill_mtyp;
  }
}

TEST(BossAttacks45, WarningSparkFliesUp) {
  AttackScene s;
  wy = 100;
  const int row = AttackScene::spawn(kWarning, 0, 200, 256);
  s.frame();
  const GameObject& o = g_objects[row];
  EXPECT_EQ(o.img, 310);
  // The speed is 8 with ymov below -7, so the spark flies mostly upward. ext falls between about
  // 0.3 and 0.6.
  EXPECT_NEAR(speed_of(o), 8.0f, 0.01f);
  EXPECT_LT(o.ymov, -7.0f);
  EXPECT_GE(o.ext, 0.29f);
  EXPECT_LE(o.ext, 0.61f);
}

TEST(BossAttacks45, MagicOrbGrowsAndReleasesAFragmentThatCanBeShotDown) {
  AttackScene s;
  const int life = s.player().life;
  const int orb = AttackScene::spawn(kMagicOrb, 0, 300, 120);
  // The orb lasts 31 frames, counting the frame that removes it.
  EXPECT_EQ(s.effect_lifetime(orb, 40), 31);
  s.frame();  // the fragment took a lower row: it sets up now
  const std::vector<int> fragments = live_effect_rows(kFragment);
  ASSERT_EQ(fragments.size(), 1u);
  const GameObject& f = g_objects[fragments[0]];
  EXPECT_NEAR(speed_of(f), 4.0f, 0.01f);
  EXPECT_LT(f.xmov, 0);
  // The fragment has facing 0 while it moves left toward the player.
  EXPECT_EQ(f.facing, 0) << "the player is on its left";
  EXPECT_EQ(f.hittable, 1);
  EXPECT_EQ(s.player().life, life) << "the orb itself never harms";
  // A plain effect row at the fragment's position is resolved as a player attack. Afterwards that
  // row no longer holds a live fragment.
  const int shot = s.place_object(kEffectClass, 0, f.cx, f.cy, 4, 4);
  resolve_player_attack(shot);
  EXPECT_EQ(g_objects[fragments[0]].kind == kFragment && g_objects[fragments[0]].life > 0, false);
}

TEST(BossAttacks45, BreathPushesAndLiftsThePlayerExceptOnItsPauseFrame) {
  AttackScene s;
  const int row = AttackScene::spawn(kBreath, 0, 40, 32);
  std::vector<int> lifted_off;  // afra values on which the player was not lifted
  int puffs = 0;
  for (int n = 0; n < 310 && holds_effect(row, kBreath, 0); ++n) {
    const int afra = g_objects[row].afra;
    // ymov is set to 1 before each update, so a lift shows up as ymov -0.5 together with
    // conveyor_push -1.
    s.player().ymov = 1.0f;
    update_objects();  // the breath alone, before the player's control uses the push
    if (s.player().ymov != -0.5f || s.player().conveyor_push != -1.0f) lifted_off.push_back(afra);
    if (afra == 0) {
      // On afra 0 the breath also sets the player's jump to 100.
      EXPECT_EQ(s.player().jump, 100);
    }
    if (afra == 100) {
      EXPECT_EQ(g_objects[row].img, -1) << "never drawn";
    }
    puffs += static_cast<int>(new_effect_rows(kBreath, 1).size());
  }
  // The lift happens on every afra stepped except 280 and 300.
  EXPECT_EQ(lifted_off, (std::vector<int>{280, 300}));
  EXPECT_EQ(puffs, 11);
  EXPECT_FALSE(holds_effect(row, kBreath, 0));
  EXPECT_TRUE(live_effect_rows(kBreath, 1).empty()) << "the puffs faded before it ended";
}

TEST(BossAttacks45, BigBallSpeedsUpLeftwardAndBreaksOnTheGroundSkill) {
  AttackScene s;
  const int row = AttackScene::spawn(kBigBall, 0, 380, 150);
  s.frames(2);
  const GameObject& o = g_objects[row];
  EXPECT_EQ(o.contact, 1);
  // Speed grows by a factor of 1.03 each frame, starting from 1. After 22 frames xmov is -1.03^21,
  // about -1.86.
  EXPECT_NEAR(o.xmov, -1.03f, 1e-4f);
  s.frames(20);
  EXPECT_NEAR(o.xmov, -std::pow(1.03f, 21.0f), 1e-3f);
  EXPECT_LT(o.cx, 380 - 25.0f);
  s.place_object(kEffectClass, kGroundSkill, o.cx, o.cy, 5, 5);
  s.frame();
  EXPECT_FALSE(holds_effect(row, kBigBall, 0));

  // One rolled in at the player's height runs into it.
  const int life = s.player().life;
  // This ball is rolled in at the player's height of y 176, 80 px to the player's right.
  const int ball = AttackScene::spawn(kBigBall, 0, 180, 176);
  for (int n = 0; n < 60 && s.player().life == life; ++n) s.frame();
  EXPECT_EQ(s.player().life, life - 1);
  // The hit comes before the ball's centre passes 100 + 10 + 16 = 126.
  EXPECT_LT(g_objects[ball].cx, 100 + 10 + 16);
}

}  // namespace
