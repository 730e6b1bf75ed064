// Bosses 2 and 3 stepped frame by frame in a small room (floor top at y 192, the view at (0, 0))
// with the player standing at x 100 and the boss at x 300, set up and in the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// Effect kinds that the boss attacks spawn, as searched for by live_effect_rows; kShadow is the
// after-image the dash leaves behind.
constexpr int kRay = 10, kSlash = 42, kGrand = 43, kBackFire = 44, kNormalShot = 45, kDivideShot = 46;
constexpr int kBoundShot = 47, kBoomShot = 48, kShadow = 97;
// Kinds of player attack that hit_with places over the boss to test the weakness reactions.
constexpr int kDiaSkill = 23, kSkillCircle = 105;

// Scene for one boss kind; the area is 2 * kind + 1, so boss 2 fights in area 5 and boss 3 in area
// 7.
struct BossScene : ObjectsScenario {
  explicit BossScene(int kind, int difficulty = 1, float boss_x = 300)
      : ObjectsScenario({.difficulty = difficulty, .area = 2 * kind + 1}) {
    // Frame records are loaded before the boss row is spawned and set up.
    load_effect_frame_records();
    load_sheet_frame_records(24, kind);
    place_player(100);
    // The boss starts at (boss_x, 172), to the right of the player at x 100, so it should face
    // left toward the player.
    row = spawn_object_row(0, kBossClass, 0, boss_x, 172, kind, 0, 0);
    set_up_boss(row);
    // A maximum of 150 with full life 150 gives the act-0 thresholds in the first test: life 75 is
    // half and 37 is a quarter, while 76 and 38 stay above them.
    g_boss_max_life = 150;
    // Only the fight phase lets act 0 take its short path; cases that set the gauge-fill phase
    // instead wait the full time.
    g_boss_phase = kPhaseFight;
    boss().life = 150;
    // A still row high in the table, so every attack runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    // Recounted after the keeper row is made live, so the count takes it in.
    count_live_objects();
  }
  static constexpr int kKeeperRow = 250;
  // A reference into the shared object table, so the tests read and write the boss row directly.
  GameObject& boss() const { return g_objects[row]; }
  // The act starts as act 0 leaves it: its next call sees afra 1.
  void begin(int act) {
    boss().act = act;
    boss().afra = 1;
  }
  // Frames until the boss's last call saw `afra` (the act must not end before).
  void run_to(int afra) {
    while (boss().afra <= afra && boss().act != 0) frame();
  }
  // A player attack of `kind` over the boss, resolved as its behaviour would.
  void hit_with(int kind) {
    // A 10 by 10 box centred on the boss, so the attack always overlaps it.
    const int a = place_object(kEffectClass, kind, boss().cx, boss().cy, 10, 10);
    resolve_player_attack(a);
  }
  // Row of the boss in g_objects.
  int row;
};

// Damage expected from one weakness hit: power 1 once plus power 0 for each weakness hit; with the
// default 3, that is power(1) + 3 * power(0).
int full_hit(int weakness_hits = 3) { return get_player_attack_power(1) + weakness_hits * get_player_attack_power(0); }

// ---- act 0 -------------------------------------------------------------------------------------

TEST(Boss2And3, ChooseTheirNextActByCounterAndLife) {
  struct Case {
    int boss, difficulty, life, counter;
    bool fight;     // boss phase 6
    int frames;     // act-0 frames up to and including the choice
    int act;
  };
  // For example, {2, 1, 37, 3, true, 1, 4}: life 37 is at most a quarter, so in the fight boss 2
  // picks act 4 on its first frame; the same case outside the fight waits 61 frames. Difficulty 2
  // also chooses at once.
  const Case cases[] = {
      {2, 1, 150, 0, true, 61, 1},  {2, 1, 76, 1, true, 61, 2},  {2, 1, 75, 5, true, 61, 3},
      {2, 1, 38, 2, true, 61, 3},   {2, 1, 37, 3, true, 1, 4},   {2, 1, 37, 3, false, 61, 4},
      {2, 2, 150, 1, true, 1, 2},   {3, 1, 150, 1, true, 61, 2}, {3, 1, 37, 6, true, 1, 3},
      {3, 0, 100, 4, true, 61, 1},  {3, 2, 60, 4, true, 1, 2},
  };
  for (const Case& c : cases) {
    BossScene s(c.boss, c.difficulty);
    s.boss().life = c.life;
    // The phase is set after the scene, which always starts in the fight.
    g_boss_phase = c.fight ? kPhaseFight : kPhaseGaugeFill;
    g_boss_attack_counter = c.counter;
    int frames = 0;
    // The cap of 200 frames stops a boss that never chooses from hanging the test.
    while (s.boss().act == 0 && frames < 200) {
      s.frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "boss " << c.boss << " life " << c.life << " counter " << c.counter;
    EXPECT_EQ(s.boss().act, c.act) << "boss " << c.boss << " life " << c.life << " counter " << c.counter;
    // Each choice raises the counter by exactly one.
    EXPECT_EQ(g_boss_attack_counter, c.counter + 1);
    // The player stands at x 100, left of the boss at 300, so facing 0 is toward the player.
    EXPECT_EQ(s.boss().facing, 0) << "faces the player on its left";
  }
}

// ---- key frames of the act timelines -------------------------------------------------------------

TEST(Boss2And3, ActTimelinesSetFramesSpawnAttacksAndEnd) {
  struct Case {
    int boss, difficulty, act, afra;
    int img;    // -1: left as it was
    int spawn;  // the attack kind that appears, -1 none
    bool ends;
  };
  // Each case steps one call with the act at the given afra. For example, {2, 1, 2, 30, -1,
  // kGrand, false} spawns the ground wave and keeps the frame. The fireball act ends at 100 on
  // difficulty 0 and at 148 on difficulty 2.
  const Case cases[] = {
      // boss 2: ground wave, fireballs, vanish
      {2, 1, 2, 1, 30, -1, false},     {2, 1, 2, 28, 36, -1, false},    {2, 1, 2, 30, -1, kGrand, false},
      {2, 1, 2, 79, -1, -1, false},    {2, 1, 2, 80, -1, -1, true},     {2, 1, 3, 1, 48, -1, false},
      {2, 1, 3, 52, 54, -1, false},    {2, 1, 3, 60, -1, kBackFire, false}, {2, 1, 3, 61, -1, -1, false},
      {2, 0, 3, 99, -1, -1, false},    {2, 0, 3, 100, -1, -1, true},    {2, 2, 3, 148, -1, -1, true},
      {2, 1, 4, 1, 48, -1, false},     {2, 1, 4, 60, -1, kRay, false},  {2, 1, 4, 90, 0, -1, true},
      // boss 3: splitting shot, spray, bouncing ball, boomerangs
      {3, 1, 1, 1, 30, -1, false},     {3, 1, 1, 30, 36, kDivideShot, false}, {3, 1, 1, 299, -1, -1, false},
      {3, 1, 1, 300, -1, -1, true},    {3, 1, 2, 1, 6, -1, false},      {3, 1, 2, 30, 12, kNormalShot, false},
      {3, 1, 2, 174, -1, kNormalShot, false}, {3, 1, 2, 180, -1, -1, false}, {3, 1, 2, 260, 18, -1, false},
      {3, 1, 2, 299, -1, -1, false},   {3, 1, 2, 300, -1, -1, true},    {3, 0, 2, 102, -1, kNormalShot, false},
      {3, 0, 2, 108, -1, -1, false},
      {3, 0, 2, 228, -1, -1, true},    {3, 1, 3, 1, 30, -1, false},     {3, 1, 3, 60, 36, kBoundShot, false},
      {3, 1, 3, 90, -1, -1, true},     {3, 1, 4, 1, 6, -1, false},      {3, 1, 4, 50, 12, kBoomShot, false},
      {3, 1, 4, 66, 6, -1, false},     {3, 1, 4, 260, 12, kBoomShot, false}, {3, 1, 4, 270, -1, -1, true},
  };
  for (const Case& c : cases) {
    BossScene s(c.boss, c.difficulty);
    s.boss().act = c.act;
    s.boss().afra = c.afra;
    // Image 3 is a marker: any other value after the frame means the act set a frame this call.
    s.boss().img = 3;
    s.boss().facing = 1;  // act 2 of boss 2 must turn to the player itself
    s.frame();
    const auto what = ::testing::Message() << "boss " << c.boss << " d " << c.difficulty << " act " << c.act
                                           << " afra " << c.afra;
    EXPECT_EQ(s.boss().img, c.img >= 0 ? c.img : 3) << what;
    // Exactly the expected kind must be live and every other kind absent, so a stray spawn also
    // fails.
    for (int kind : {kRay, kGrand, kBackFire, kNormalShot, kDivideShot, kBoundShot, kBoomShot})
      EXPECT_EQ(!live_effect_rows(kind).empty(), kind == c.spawn) << what << " kind " << kind;
    EXPECT_EQ(s.boss().act, c.ends ? 0 : c.act) << what;
  }
}

TEST(Boss2, GroundWaveTurnsToThePlayerAndGoesItsWay) {
  BossScene s(2);
  // Starts facing away, so the act has to turn the boss itself.
  s.boss().facing = 1;
  s.begin(2);
  s.run_to(30);
  EXPECT_EQ(s.boss().facing, 0);
  const std::vector<int> waves = live_effect_rows(kGrand, 0);
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_EQ(g_objects[waves[0]].mty2, 0);
  // A leftward speed sends the wave toward the player.
  EXPECT_LT(g_objects[waves[0]].xmov, 0);
}

// ---- boss 2 ------------------------------------------------------------------------------------

TEST(Boss2, DashLeavesAfterImagesAndSlashesWithinReachOfThePlayer) {
  BossScene s(2);
  // Counter 0 at full life chooses act 1, the dash, as in the act-0 table.
  g_boss_attack_counter = 0;
  while (s.boss().act == 0) s.frame();
  ASSERT_EQ(s.boss().act, 1);
  s.frame();  // afra 1
  // The dash moves 6 a frame to the left, toward the player.
  EXPECT_EQ(s.boss().xmov, -6.0f);
  EXPECT_EQ(s.boss().img, 18);

  int shadows_seen = 0;
  // Stops when the slash appears; afra 100 only bounds a dash that never slashes.
  while (live_effect_rows(kSlash).empty() && s.boss().afra < 100) {
    const float x = s.boss().cx;
    s.frame();
    for (int r : live_effect_rows(kShadow)) {
      if (g_objects[r].afra == 1) {
        ++shadows_seen;
        EXPECT_EQ(s.boss().afra % 2, 1) << "spawned on even afra";
        // x is the boss centre before the frame. The boss moves -6 and the shadow sits 10 behind
        // it. From 300: boss at 294, shadow at 304.
        EXPECT_FLOAT_EQ(g_objects[r].cx, x - 6 + 10) << "behind the boss, which faces left";
        EXPECT_EQ(g_objects[r].facing, 0);
        EXPECT_TRUE(g_objects[r].img == 80 || g_objects[r].img == 81);
      }
    }
  }
  const std::vector<int> slash = live_effect_rows(kSlash);
  ASSERT_EQ(slash.size(), 1u);
  // The slash comes within 30 units of the player, not at a fixed distance.
  EXPECT_LT(std::fabs(s.boss().cx - s.player().cx), 30.0f);
  EXPECT_GT(shadows_seen, 5);
  EXPECT_EQ(g_objects[slash[0]].mtyp, 0);
  EXPECT_EQ(s.boss().xmov, 0.0f);
  EXPECT_EQ(s.boss().img, 22);
  EXPECT_EQ(s.boss().afra, 2) << "the slash set afra to 1";

  // The slash animation runs back to frame 0, which ends the act; the boss has stood since.
  const float stood_at = s.boss().cx;
  int frames = 0;
  while (s.boss().act == 1 && frames < 100) {
    s.frame();
    ++frames;
  }
  EXPECT_EQ(s.boss().act, 0);
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 40);
  EXPECT_EQ(s.boss().img, 0);
  EXPECT_EQ(s.boss().cx, stood_at);
  EXPECT_EQ(live_effect_rows(kSlash).size(), 0u);
}

// The boss has already switched to act 0 by then, and mty2 runs as a hidden-time count that shows
// the boss once every 30 steps.
TEST(Boss2, VanishesThenShowsOnlyEveryThirtiethFrameWhileItFightsOn) {
  BossScene s(2);
  s.begin(4);
  s.run_to(60);
  // At afra 60 the boss is hidden and the ray has been spawned.
  EXPECT_EQ(s.boss().visibility, 0);
  const std::vector<int> ray = live_effect_rows(kRay);
  ASSERT_FALSE(ray.empty());
  s.run_to(90);
  EXPECT_EQ(s.boss().act, 0);
  EXPECT_EQ(s.boss().mty2, 1);

  std::vector<int> shown_at;
  bool attacked = false;
  while (s.boss().mty2 > 0) {
    s.frame();
    // Records the count value on each frame where the boss shows fully.
    if (s.boss().mty2 > 0 && s.boss().visibility == 255) shown_at.push_back(s.boss().mty2);
    if (s.boss().mty2 > 0 && s.boss().visibility != 255) {
      EXPECT_EQ(s.boss().visibility, 0);
    }
    attacked |= s.boss().act != 0;
  }
  EXPECT_EQ(shown_at, (std::vector<int>{30, 60, 90, 120, 150, 180, 210}));
  EXPECT_EQ(s.boss().visibility, 255);
  // Acts still begin while hidden, so the hiding does not block act 0.
  EXPECT_TRUE(attacked) << "it chose an attack while hidden";
}

TEST(Boss2, SkillCircleShowsItAndStopsTheDashWithoutASlash) {
  BossScene s(2);
  s.begin(1);
  s.run_to(5);
  // Forces the hidden state in the middle of the dash.
  s.boss().mty2 = 50;
  s.boss().visibility = 0;
  const int life = s.boss().life;
  s.hit_with(kSkillCircle);
  // The skill circle counts as a weakness hit with the default three extra hits.
  EXPECT_EQ(s.boss().life, life - full_hit());
  EXPECT_EQ(s.boss().visibility, 255);
  EXPECT_EQ(s.boss().mty2, 0);
  EXPECT_EQ(s.boss().act, 0);
  EXPECT_EQ(s.boss().xmov, 0.0f);
  const float x = s.boss().cx;
  // Forty frames with no slash and no movement show that the dash was cancelled, not paused.
  s.frames(40);
  EXPECT_EQ(s.boss().cx, x);
  EXPECT_TRUE(live_effect_rows(kSlash).empty());
  EXPECT_EQ(s.boss().visibility, 255);

  // Outside the dash the hit only shows it.
  BossScene t(2);
  t.begin(3);
  t.run_to(20);
  t.boss().mty2 = 100;
  t.boss().visibility = 0;
  t.hit_with(kSkillCircle);
  EXPECT_EQ(t.boss().act, 3);
  EXPECT_EQ(t.boss().afra, 21);
  EXPECT_EQ(t.boss().visibility, 255);
  EXPECT_EQ(t.boss().mty2, 0);
}

TEST(Boss2, FireballsSweepFromTheViewEdgeOnItsFacingSide) {
  struct Case {
    int difficulty, facing, count;
    float first_x, step;
  };
  // Difficulty sets the count: 7, 11 and 15. Facing 1 starts at the right edge (view x + 400) and
  // steps left by 12. Facing 0 starts at the left edge and steps right.
  for (const Case& c : {Case{0, 1, 7, 400, -12}, Case{1, 0, 11, 0, 12}, Case{2, 1, 15, 400, -12}}) {
    BossScene s(2, c.difficulty);
    // The view is scrolled to x 40, so every expected x carries that 40. For example, facing 0:
    // 40, 52, 64 and so on.
    wx = 40;
    s.boss().facing = c.facing;
    s.begin(3);
    std::vector<float> xs;
    while (s.boss().act == 3) {
      s.frame();
      for (int r : live_effect_rows(kBackFire, 0)) {
        // afra 1 marks a ball on its first call, so each one is counted once.
        if (g_objects[r].afra != 1) continue;
        xs.push_back(g_objects[r].cx);
        EXPECT_FLOAT_EQ(g_objects[r].cy, wy) << "at the top of the view";
      }
    }
    ASSERT_EQ(static_cast<int>(xs.size()), c.count) << "difficulty " << c.difficulty;
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], 40 + c.first_x + c.step * static_cast<float>(i));
  }
}

// ---- boss 3 ------------------------------------------------------------------------------------

TEST(Boss3, SprayTurnsThirtyUnitsAShotAndCyclesThreeColours) {
  // Shot counts per difficulty: 13, 25 and 37.
  for (auto [difficulty, count] : {std::pair{0, 13}, {1, 25}, {2, 37}}) {
    BossScene s(3, difficulty);
    s.begin(2);
    std::vector<std::pair<float, float>> velocities;
    std::vector<int> imgs;
    while (s.boss().act == 2) {
      s.frame();
      for (int r : live_effect_rows(kNormalShot)) {
        if (g_objects[r].afra != 1) continue;
        // New shots are placed in rows from 40 upward.
        EXPECT_GE(r, 40);
        velocities.emplace_back(g_objects[r].xmov, g_objects[r].ymov);
        imgs.push_back(g_objects[r].img);
      }
    }
    ASSERT_EQ(static_cast<int>(velocities.size()), count) << "difficulty " << difficulty;
    for (size_t i = 0; i < velocities.size(); ++i) {
      // Shot i aims at angle 128 + 30 i, wrapped at 256. For example, i = 5 gives 278 % 256 = 22,
      // at speed 6 along the table cosine and sine.
      const int a = (128 + 30 * static_cast<int>(i)) % 256;
      EXPECT_FLOAT_EQ(velocities[i].first, 6 * g_cos_table[a]) << i;
      EXPECT_FLOAT_EQ(velocities[i].second, 6 * g_sin_table[a]) << i;
      // Colours repeat 160, 152, 154 in that order from the first shot.
      EXPECT_EQ(imgs[i], (std::vector<int>{160, 152, 154})[i % 3]) << i;
    }
  }
}

TEST(Boss3, DiaSkillCutsToTheEndOfTheSpray) {
  struct Case {
    int act, afra, difficulty;
  };
  // The hit works from act 0 and from acts 2 and 4 alike.
  for (const Case& c : {Case{0, 20, 1}, Case{2, 60, 1}, Case{4, 100, 0}, Case{2, 40, 2}}) {
    BossScene s(3, c.difficulty);
    s.boss().act = c.act;
    s.boss().afra = c.afra;
    const int life = s.boss().life;
    s.hit_with(kDiaSkill);
    EXPECT_EQ(s.boss().life, life - full_hit());
    EXPECT_EQ(s.boss().act, 2);
    // The jump target grows with difficulty: 188 at 0, 260 at 1, 332 at 2. Each is 41 frames
    // before the end of the spray.
    EXPECT_EQ(s.boss().afra, 188 + 72 * c.difficulty);
    EXPECT_EQ(s.boss().img, 18);
    // Shots are cleared so the later check shows that no new shot comes in the last 41 frames.
    for (int r : live_effect_rows(kNormalShot)) clear_object(r);
    int frames = 0;
    while (s.boss().act == 2 && frames < 100) {
      s.frame();
      ++frames;
    }
    EXPECT_EQ(frames, 41) << "act " << c.act;
    EXPECT_TRUE(live_effect_rows(kNormalShot).empty());
  }
}

}  // namespace
