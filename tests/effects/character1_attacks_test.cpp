// Character 1's attacks with both weapons, the charge and its auras, power mode, and the dash
// after-image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "effects/effects.h"
#include "resources/sprite_tables.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kFire = 120;
constexpr int kSwordRain = 121;
constexpr int kFireCharge = 123;
constexpr int kMuzzleFlash = 124;
constexpr int kShadow = 125;
constexpr int kSwordCharge = 126;
constexpr int kSlash = 129;

constexpr int kAttack = kButtonY;  // game action 0 of a new slot
constexpr float kPlayerX = 200.0f;
constexpr int kTargetLife = 1000;

// Effect frames hold still (no pictures are loaded, so their records would be empty).
void hold_effect_frames() {
  for (int sheet : {35, 36})
    for (int frame = 0; frame < 320; ++frame)
      if (SpriteFrame* rec = sprite_frame_slot(0, 0, sheet, frame)) *rec = {1000, 0, 0, frame, 16, 16};
}

std::vector<int> rows_of(int kind, int mtyp) {
  std::vector<int> rows;
  for (int i = 1; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == 36 && o.kind == kind && o.mtyp == mtyp) rows.push_back(i);
  }
  return rows;
}

bool holds(int row, int kind, int mtyp) {
  const GameObject& o = g_objects[row];
  return o.life > 0 && o.kind == kind && o.mtyp == mtyp;
}

// Character 1 standing on the floor at x 200 facing right, with one weapon row at its level.
struct Char1 {
  Char1(int weapon_row, int level, int attack_upgrade = 0, int difficulty = 1)
      : s(ScenarioSetup{.character = 1, .difficulty = difficulty, .shop_levels = {{6, attack_upgrade}}}) {
    hold_effect_frames();
    s.place_player(kPlayerX);
    s.settle();
    s.player().facing = 1;
    g_upgrade_rows[2].level = weapon_row == 2 ? level : -1;
    g_upgrade_rows[3].level = weapon_row == 3 ? level : -1;
  }
  // A stand-in enemy: a hittable class-22 object with a box and plenty of life.
  int target(float x, float y, int half = 8) {
    const int row = s.place_object(kStageObjectClass, 200, x, y, half, half);
    g_objects[row].hittable = 1;
    g_objects[row].life = kTargetLife;
    return row;
  }
  int spawn(int kind, int mtyp, float x, float y, int mty2 = 0, int parent = 0) {
    const int row = spawn_object_row(0, 36, mtyp, x, y, kind, mty2, parent);
    count_live_objects();
    return row;
  }
  // Object update alone: no control, no animation step.
  void update(int n = 1) {
    for (int i = 0; i < n; ++i) update_objects();
  }
  // Calls of the row's behaviour until it has gone (at most `limit`).
  int calls_until_gone(int row, int kind, int mtyp, int limit = 200) {
    int calls = 0;
    while (holds(row, kind, mtyp) && calls < limit) {
      update();
      ++calls;
    }
    return calls;
  }
  ObjectsScenario s;
};

// ---- fire blast ----------------------------------------------------------------------------------

// A press, or a hold and release: the blast that reaches a target in front carries its level in
// `life` and deals 3 x life + 3 (x 3 on difficulty 0) through the resolver, then is gone.
TEST(FireBlast, LevelFromHoldAndUpgradeSetsLookAndDamage) {
  struct Case {
    const char* what;
    int difficulty, upgrade, hold;
    int life, box, damage;  // life 0: nothing fires at the release
  };
  const Case cases[] = {
      {"press", 1, 0, 1, 1, 4, 6},
      {"press on difficulty 0", 0, 0, 1, 1, 4, 18},
      {"released at 29", 1, 3, 29, 0, 0, 0},
      {"held 59", 1, 1, 59, 2, 14, 9},
      {"held 200, capped one above no upgrade", 1, 0, 200, 2, 14, 9},
      {"held 200, upgrade 2: level 3, never 4", 1, 2, 200, 4, 40, 15},
      {"held 120, upgrade 3: level 4", 1, 3, 120, 5, 40, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Char1 t(2, 0, c.upgrade, c.difficulty);
    t.s.frames(c.hold, {kAttack});
    // The press's own blast has faded by now unless the release follows the press at once.
    const int enemy = t.target(kPlayerX + 60, t.s.player().cy);
    t.s.frame();
    EXPECT_EQ(g_charge_counter, 0);
    int seen_life = 0, seen_box = 0;
    float seen_angl = 0;
    for (int i = 0; i < 40; ++i) {
      for (int row : rows_of(kFire, 0)) {
        const GameObject& b = g_objects[row];
        if (b.img == -1) continue;
        seen_life = b.life;
        seen_box = static_cast<int>(b.right - b.left);
        seen_angl = b.angl;
      }
      t.s.frame();
    }
    EXPECT_EQ(seen_life, c.life);
    EXPECT_EQ(seen_box, c.box);
    EXPECT_EQ(seen_angl, c.life == 5 ? 64.0f : 0.0f);
    EXPECT_EQ(kTargetLife - g_objects[enemy].life, c.damage);
    EXPECT_TRUE(rows_of(kFire, 0).empty());
  }
}

// A blast that meets nothing flies at 5, 7 or 9 px by the fire row, brakes, shrinks and goes after
// 3 x row + 20 calls (nine steps of 0.1 take a 32-bit 1.0 below 0.1); from half size on it passes
// through targets.
TEST(FireBlast, FliesShrinksAndStopsHittingAtHalfSize) {
  for (int row_level : {0, 2}) {
    SCOPED_TRACE(row_level);
    Char1 t(2, row_level);
    const int blast = t.spawn(kFire, 0, kPlayerX, 100);
    t.update();
    EXPECT_EQ(g_objects[blast].xmov, 2 * row_level + 5);
    int calls = 1;
    while (holds(blast, kFire, 0) && g_objects[blast].ext > 0.5f) {
      t.update();
      ++calls;
    }
    ASSERT_TRUE(holds(blast, kFire, 0));
    const int enemy = t.target(g_objects[blast].cx, g_objects[blast].cy);
    t.update();
    ++calls;
    EXPECT_EQ(g_objects[enemy].life, kTargetLife);
    EXPECT_TRUE(holds(blast, kFire, 0));
    calls += t.calls_until_gone(blast, kFire, 0);
    EXPECT_EQ(calls, 3 * row_level + 20);
  }
}

// The muzzle flash of a power-mode press keeps pace with the player, and goes when its animation
// ends or at once when the player turns.
TEST(FireBlast, MuzzleFlashFollowsThePlayerUntilItEndsOrTheyTurn) {
  for (bool turn : {false, true}) {
    SCOPED_TRACE(turn);
    Char1 t(2, 0, 1);
    for (int frame = 91; frame <= 93; ++frame) *sprite_frame_slot(0, 0, 35, frame) = {1, 0, 0, -1, 16, 16};
    g_power_timer = 360;
    g_charge_counter = 10000;
    t.s.frame({kAttack});
    const std::vector<int> flashes = rows_of(kMuzzleFlash, 0);
    ASSERT_EQ(flashes.size(), 1u);
    const int flash = flashes[0];
    EXPECT_TRUE(flash >= 20 && flash < 30);
    // Power mode fires the top level at once: one above the attack upgrade.
    t.s.frame(turn ? std::initializer_list<int>{kButtonLeft} : std::initializer_list<int>{kButtonRight});
    ASSERT_EQ(rows_of(kFire, 0).size(), 1u);
    EXPECT_EQ(g_objects[rows_of(kFire, 0)[0]].life, 3);
    if (turn) {
      t.s.frame({kButtonLeft});
      EXPECT_FALSE(holds(flash, kMuzzleFlash, 0));
      continue;
    }
    int frames = 1;
    for (; holds(flash, kMuzzleFlash, 0) && frames < 30; ++frames) {
      const float player_xmov = t.s.player().xmov;  // as the flash reads it in the next update
      t.s.frame({kButtonRight});
      if (holds(flash, kMuzzleFlash, 0)) {
        EXPECT_EQ(g_objects[flash].xmov, player_xmov);
      }
    }
    EXPECT_GE(frames, 6);  // it shows frames 91 to 94 before it goes
    EXPECT_LT(frames, 30);
  }
}

// ---- sword rain ----------------------------------------------------------------------------------

// A press drops one pair per sword-row level + 1, 48 px further out each time, and the emitter
// goes at its call 4 x row + 8.
TEST(SwordRain, PressDropsPairsSpreadingOutward) {
  for (int row_level : {0, 1, 2}) {
    SCOPED_TRACE(row_level);
    Char1 t(3, row_level);
    t.s.frame({kAttack});
    const std::vector<int> emitters = rows_of(kSwordRain, 0);
    ASSERT_EQ(emitters.size(), 1u);
    const int emitter = emitters[0];
    std::set<int> offsets;
    std::set<int> rows_seen;
    int calls = 0;
    while (holds(emitter, kSwordRain, 0) && calls < 40) {
      t.s.frame();
      ++calls;
      for (int row : rows_of(kSwordRain, 1)) {
        if (!rows_seen.insert(row).second) continue;
        offsets.insert(static_cast<int>(g_objects[row].cx - t.s.player().cx));
        EXPECT_EQ(g_objects[row].cy, t.s.player().bottom - 96);
      }
    }
    EXPECT_EQ(calls, 4 * row_level + 9);  // spawned after the update: its call at afra 4 x row + 8 ends it
    std::set<int> expected;
    for (int k = 0; k <= row_level; ++k) {
      expected.insert(56 + 48 * k);
      expected.insert(-56 - 48 * k);
    }
    EXPECT_EQ(offsets, expected);
  }
}

// Released charged swords fall at L + 8 px, hit what stands below with 3 x (L + 1) + 3, and the
// others stick in the ground for 41 + 8 L calls with their stuck look.
TEST(SwordRain, ChargedSwordsFallHitAndStick) {
  // Held 90 frames with the attack upgrade at 1: level 2 (capped at one above the upgrade). The
  // press's own swords have stuck and gone by the release.
  Char1 t(3, 0, 1);
  t.s.frames(90, {kAttack});
  ASSERT_TRUE(rows_of(kSwordRain, 1).empty());
  const int enemy = t.target(kPlayerX + 56, ObjectsScenario::kFloorTop - 8);
  t.s.frame();
  int level = -1;
  int stuck_row = -1;
  for (int i = 0; i < 40 && stuck_row < 0; ++i) {
    t.s.frame();
    for (int row : rows_of(kSwordRain, 1)) {
      const GameObject& o = g_objects[row];
      if (o.img == 24) {
        EXPECT_EQ(o.ymov, 10.0f);
        EXPECT_EQ(o.life, 3);
        EXPECT_EQ(o.right - o.left, 4.0f);
        EXPECT_EQ(o.bottom - o.top, 24.0f);
        level = o.life - 1;
      }
      if (o.visibility == 254) stuck_row = row;
    }
  }
  ASSERT_EQ(level, 2);
  ASSERT_GE(stuck_row, 0);
  EXPECT_EQ(g_objects[stuck_row].img, 46);
  EXPECT_NEAR(g_objects[stuck_row].bottom, ObjectsScenario::kFloorTop, 1.0f);  // the landing moves by whole px
  EXPECT_EQ(kTargetLife - g_objects[enemy].life, 12);
  const int calls = t.calls_until_gone(stuck_row, kSwordRain, 1);
  EXPECT_EQ(calls, 41 + 8 * 2);
}

// A stuck sword still hurts what walks into it, and that hit uses it up.
TEST(SwordRain, StuckSwordHurtsWhatWalksIn) {
  Char1 t(3, 0);
  t.s.frame({kAttack});
  int stuck = -1;
  for (int i = 0; i < 40 && stuck < 0; ++i) {
    t.s.frame();
    for (int row : rows_of(kSwordRain, 1))
      if (g_objects[row].visibility == 254) stuck = row;
  }
  ASSERT_GE(stuck, 0);
  EXPECT_EQ(g_objects[stuck].img, 141);
  t.s.frames(10);
  ASSERT_TRUE(holds(stuck, kSwordRain, 1));
  const int enemy = t.target(g_objects[stuck].cx, g_objects[stuck].cy);
  t.s.frame();
  EXPECT_EQ(kTargetLife - g_objects[enemy].life, 6);
  EXPECT_FALSE(holds(stuck, kSwordRain, 1));
}

// The rising slash flickers, leaves two trail pieces, and goes at its eighth call; it hits what is
// just above the player.
TEST(SwordRain, RisingSlashFlickersTrailsAndHits) {
  {
    Char1 t(3, 0);
    const int slash = t.spawn(kSlash, 0, kPlayerX, 100);
    std::vector<int> looks;
    int calls = 0;
    while (holds(slash, kSlash, 0) && calls < 20) {
      t.update();
      ++calls;
      if (holds(slash, kSlash, 0)) looks.push_back(g_objects[slash].visibility);
    }
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(looks, (std::vector<int>{0, 255, 0, 255, 0, 255, 0}));
    const std::vector<int> trail = rows_of(kSlash, 1);
    ASSERT_EQ(trail.size(), 2u);
    const int piece = trail[0];
    EXPECT_EQ(g_objects[piece].img, 139);
    EXPECT_EQ(t.calls_until_gone(piece, kSlash, 1) <= 10, true);
  }
  {
    Char1 t(3, 0);
    const int enemy = t.target(kPlayerX, t.s.player().cy - 40);
    t.s.frame({kAttack});
    t.s.frames(8);
    EXPECT_EQ(kTargetLife - g_objects[enemy].life, 6);
  }
}

// ---- charge and auras ----------------------------------------------------------------------------

// Held 30 frames the aura appears (one fire aura, or the sword's hand and blade glows); let go, it
// hides at once and goes after the release counter passes 5 (fire) or 30 (swords). Both sword glows
// count on the one shared counter, so they go after 16 frames rather than 31.
TEST(Charge, AuraAtThirtyAndReleaseRemovesIt) {
  struct Case {
    int weapon_row, kind;
    std::vector<int> glows;  // mty2 of the auras
    int frames_to_go;
  };
  for (const Case& c : {Case{2, kFireCharge, {0}, 6}, Case{3, kSwordCharge, {0, 2}, 16}}) {
    SCOPED_TRACE(c.kind);
    Char1 t(c.weapon_row, 0);
    t.s.frames(30, {kAttack});
    EXPECT_TRUE(rows_of(c.kind, 0).empty());
    t.s.frame({kAttack});
    std::vector<int> glows;
    for (int row : rows_of(c.kind, 0)) glows.push_back(g_objects[row].mty2);
    std::sort(glows.begin(), glows.end());
    EXPECT_EQ(glows, c.glows);
    t.s.frames(20, {kAttack});
    EXPECT_EQ(t.s.player().act, kActCharged);

    t.s.frame();  // release
    EXPECT_EQ(g_charge_counter, 0);
    for (int k = 1; k < c.frames_to_go; ++k) {
      t.s.frame();
      ASSERT_EQ(rows_of(c.kind, 0).size(), c.glows.size()) << k;
      for (int row : rows_of(c.kind, 0)) EXPECT_EQ(g_objects[row].visibility, 0);
    }
    t.s.frame();
    EXPECT_TRUE(rows_of(c.kind, 0).empty());
  }
}

// Spark pairs by tier: each needs its counter and attack upgrade and shows on one phase of 8;
// the pair sits 50 px from the aura at angles 15 n and 15 n + 128.
TEST(Charge, SparkTiersByCounterAndUpgrade) {
  struct Case {
    int upgrade, counter;
    int tier;  // -1: none
  };
  const Case cases[] = {
      {0, 24, -1}, {0, 32, 0},  {0, 60, -1},  {1, 60, 1},      {1, 90, -1},  {2, 90, 2},
      {2, 122, 2}, {2, 126, -1}, {3, 126, 3}, {3, 118, -1},    {1, 10004, 1}, {0, 31, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    Char1 t(2, 0, c.upgrade);
    t.s.player().img = 5;  // no hand offset of its own
    const int aura = t.spawn(kFireCharge, 0, kPlayerX, 100);
    g_charge_counter = c.counter;
    update_effect(kFireCharge, aura);
    const std::vector<int> sparks = rows_of(kFireCharge, 2);
    if (c.tier < 0) {
      EXPECT_TRUE(sparks.empty());
      continue;
    }
    ASSERT_EQ(sparks.size(), 2u);
    const GameObject& a = g_objects[aura];
    const int angle = 15 * c.counter % 256;
    for (int k = 0; k < 2; ++k) {
      const GameObject& s = g_objects[sparks[k]];
      const int ak = (angle + 128 * k) % 256;
      EXPECT_EQ(s.mty2, c.tier);
      EXPECT_EQ(s.parent, aura);
      EXPECT_NEAR(s.cx, a.cx + 50 * g_cos_table[ak], 1e-3);
      EXPECT_NEAR(s.cy, a.cy - 50 * g_sin_table[ak], 1e-3);
    }
    // A spark flies into its aura at 4 px per frame.
    const int spark = sparks[0];
    t.s.player().xmov = 0;
    update_effect(kFireCharge, spark);
    const float speed = std::hypot(g_objects[spark].xmov, g_objects[spark].ymov);
    EXPECT_NEAR(speed, 4.0f, 1e-3);
  }
}

// The aura sits on the hand, or the sword glow on the blade tip, by the player's frame and facing;
// the blade glow hides (and sends no sparks) while the sword is out of sight.
TEST(Charge, AuraFollowsHandAndBlade) {
  struct Case {
    int kind, mty2, player_frame, facing;
    float dx, dy;
    int visibility;
  };
  const Case cases[] = {
      {kFireCharge, 0, 38, 1, -8, 3, 255},   {kFireCharge, 0, 38, 0, 8, 3, 255},
      {kFireCharge, 0, 70, 1, -4, -19, 255}, {kFireCharge, 0, 5, 1, 18, -2, 255},
      {kSwordCharge, 0, 5, 1, 12, 6, 255},   {kSwordCharge, 0, 42, 0, -13, -2, 255},
      {kSwordCharge, 2, 39, 1, 10, 3, 255},  {kSwordCharge, 1, 95, 0, -15, -2, 255},
      {kSwordCharge, 2, 5, 1, -12, 6, 255},  {kSwordCharge, 2, 41, 1, -12, 6, 0},
      {kSwordCharge, 1, 78, 1, -12, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.mty2 << " " << c.player_frame);
    Char1 t(c.kind == kFireCharge ? 2 : 3, 0);
    GameObject& p = t.s.player();
    p.img = c.player_frame;
    p.facing = c.facing;
    const int aura = t.spawn(c.kind, 0, 0, 0, c.mty2);
    g_charge_counter = 32;  // a spark phase of tier 0
    update_effect(c.kind, aura);
    const GameObject& a = g_objects[aura];
    EXPECT_EQ(a.cx, p.cx + c.dx);
    EXPECT_EQ(a.cy, p.cy + c.dy);
    EXPECT_EQ(a.visibility, c.visibility);
    EXPECT_EQ(rows_of(c.kind, 2).size(), c.visibility > 0 ? 2u : 0u);
  }
}

// Followers of the player or of an aura end when what they follow has gone, instead of reading a
// stale row.
TEST(Charge, FollowersEndWithWhatTheyFollow) {
  Char1 t(2, 0);
  const int stray = t.spawn(kFireCharge, 2, kPlayerX, 100, 0, /*parent=*/1);
  const int other = t.spawn(1, 2, kPlayerX, 100);
  const int orphan = t.spawn(kSwordCharge, 2, kPlayerX, 100, 0, other);
  update_effect(kFireCharge, stray);
  update_effect(kSwordCharge, orphan);
  EXPECT_FALSE(holds(stray, kFireCharge, 2));
  EXPECT_FALSE(holds(orphan, kSwordCharge, 2));

  const int aura = t.spawn(kFireCharge, 0, kPlayerX, 100);
  const int emitter = t.spawn(kSwordRain, 0, kPlayerX, 100);
  const int flash = t.spawn(kMuzzleFlash, 0, kPlayerX, 100);
  update_effect(kMuzzleFlash, flash);
  g_charge_counter = 40;
  t.s.player().life = 0;
  for (int k = 0; k < 10; ++k)
    for (auto [kind, row] : {std::pair{kFireCharge, aura}, std::pair{kSwordRain, emitter}, std::pair{kMuzzleFlash, flash}})
      if (g_objects[row].life > 0) update_effect(kind, row);
  EXPECT_FALSE(holds(aura, kFireCharge, 0));
  EXPECT_FALSE(holds(emitter, kSwordRain, 0));
  EXPECT_FALSE(holds(flash, kMuzzleFlash, 0));
  EXPECT_TRUE(rows_of(kSwordRain, 1).empty());
}

// An upgrade level read from the save slot beyond 3 still gives at most level 4.
TEST(Charge, OversizedAttackUpgradeIsCapped) {
  Char1 t(2, 0, 9);
  const int blast = t.spawn(kFire, 0, kPlayerX, 100, 10000);
  t.update();
  EXPECT_EQ(g_objects[blast].life, 5);
  EXPECT_EQ(g_objects[blast].right - g_objects[blast].left, 40.0f);
}

// ---- power mode ----------------------------------------------------------------------------------

// In the real loop: power mode places the aura at 10001, every press fires the top level with the
// muzzle flash, and when the timer runs out the aura goes, the counter and row 4 return to 0.
TEST(PowerMode, AuraTopLevelPressesAndEnd) {
  StageRun run(1, 1);
  run.slot().power_up_mode = 2;
  run.slot().upgrade_levels[6] = 2;
  run.start(0);
  StageRun::lay_floor(496);
  GameObject& p = run.player();
  p.frozen = 0;
  p.visibility = 255;
  p.gravity = 1.0f;
  g_player_drop_timer = 0;
  run.step(30);
  ASSERT_EQ(g_upgrade_rows[2].level, 0);
  g_upgrade_rows[4].level = 1;
  g_power_timer = 60;
  g_charge_counter = 10000;
  run.step(1);
  EXPECT_EQ(g_charge_counter, 10001);
  EXPECT_EQ(count_effect_rows(kFireCharge, 0), 1);

  run.step(1, {scan::kC});
  run.step(2);
  const int blast = find_effect_row(kFire, 0);
  ASSERT_GE(blast, 0);
  EXPECT_EQ(g_objects[blast].life, 4);  // level 3: the attack upgrade + 1
  EXPECT_GE(find_effect_row(kMuzzleFlash, 0), 0);

  run.step(60);
  EXPECT_EQ(g_power_timer, 0);
  EXPECT_EQ(g_charge_counter, 0);
  EXPECT_EQ(g_upgrade_rows[4].level, 0);
  EXPECT_EQ(count_effect_rows(kFireCharge), 0);
}

// ---- dash after-image ------------------------------------------------------------------------------

// It copies the player's dash frame (the alternative costume has its own), stands 3 px above where
// it was placed relative to the player, fades by 20 a call from the first and goes after 13 calls.
TEST(DashShadow, CopiesDashFrameAndFades) {
  struct Case {
    int costume, player_frame, img, calls;
  };
  const Case cases[] = {
      {0, 78, 82, 13}, {0, 79, 83, 13}, {0, 62, 78, 13}, {0, 71, 79, 13}, {1, 78, 27, 13},
      {1, 79, 28, 13}, {1, 63, 50, 13}, {1, 70, 51, 13}, {0, 5, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.costume << " " << c.player_frame);
    Char1 t(2, 0);
    t.s.slot().start_options[14] = c.costume;
    GameObject& p = t.s.player();
    p.img = c.player_frame;
    p.facing = 0;
    const int shadow = t.spawn(kShadow, 0, p.cx + 10, p.cy - 12);
    update_effect(kShadow, shadow);
    if (c.img >= 0) {
      const GameObject& o = g_objects[shadow];
      EXPECT_EQ(o.img, c.img);
      EXPECT_EQ(o.facing, 0);
      EXPECT_EQ(o.cy, p.cy - 15);
      EXPECT_EQ(o.cx, p.cx + 10);
      EXPECT_EQ(o.visibility, 235);
    }
    int calls = 1;
    while (holds(shadow, kShadow, 0) && calls < 30) {
      update_effect(kShadow, shadow);
      ++calls;
    }
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
