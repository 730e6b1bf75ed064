// Bosses 4 and 5 stepped frame by frame in a small room (floor top at y 192, the view at (0, 0))
// with the player standing at x 100 and the boss at x 300, set up and in the fight; and both
// bosses fought in their real rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// Effect kinds of the boss 4 and 5 attacks and their by-products, such as the warning markers and
// the landing dust.
constexpr int kTwoColourShot = 71, kLance = 72, kSlowShot = 73, kOrbitShot = 74, kTornado = 75;
constexpr int kBreath = 77, kBigBall = 78, kWarning = 107, kMagicOrb = 111, kLandingDust = 112;
// A ground-skill attack, a plain player shot and the defeat effect.
constexpr int kGroundSkill = 50, kPlayerShot = 0, kBossDead = 92;

// Area 2 * kind + 1 puts boss 4 in area 9 and boss 5 in area 11, the rooms the last test enters.
struct BossScene : ObjectsScenario {
  explicit BossScene(int kind, int difficulty = 1)
      : ObjectsScenario({.difficulty = difficulty, .area = 2 * kind + 1}) {
    load_effect_frame_records();
    load_sheet_frame_records(24, kind);
    place_player(100);
    row = spawn_object_row(0, kBossClass, 0, 300, 172, kind, 0, 0);
    set_up_boss(row);
    g_boss_max_life = 150;
    g_boss_phase = kPhaseFight;
    boss().life = 150;
    // A still row high in the table, so every attack runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    count_live_objects();
  }
  // Sits high in the table so the frame pass reaches every attack spawned above the boss row.
  static constexpr int kKeeperRow = 250;
  GameObject& boss() const { return g_objects[row]; }
  // The act starts as act 0 leaves it: its next call sees afra 1.
  void begin(int act) {
    boss().act = act;
    boss().afra = 1;
  }
  // Frames until the act is over (at most `limit`); the number stepped.
  int run_act(int limit = 2000) {
    int n = 0;
    while (boss().act != 0 && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
  int row;
};

// Rows of that kind that ran their first call in the frame just stepped.

// ---- act 0 -------------------------------------------------------------------------------------

TEST(Boss4And5, ChooseTheirNextActByCounterAndLife) {
  struct Case {
    int boss, difficulty, life, counter;
    bool fight;  // boss phase 6
    int frames;  // act-0 frames up to and including the choice
    int act;
  };
  // Normal choices take W + 1 frames; desperate ones in the fight take W - D + 1. Boss 4: 101 and
  // 41. Boss 5: 91 and 11. Difficulty 2 chooses on the first frame.
  const Case cases[] = {
      // boss 4: W 100, D 60, so a desperate boss still waits 40 frames
      {4, 1, 150, 0, true, 101, 1}, {4, 1, 76, 1, true, 101, 2}, {4, 1, 75, 5, true, 101, 3},
      {4, 1, 38, 2, true, 101, 3},  {4, 1, 37, 3, true, 41, 4},  {4, 1, 37, 3, false, 101, 4},
      {4, 2, 150, 1, true, 1, 2},   {4, 0, 100, 4, true, 101, 1},
      // boss 5: W 90, D 80
      {5, 1, 150, 0, true, 91, 1},  {5, 1, 76, 3, true, 91, 2},  {5, 1, 38, 2, true, 91, 3},
      {5, 1, 37, 6, true, 11, 3},   {5, 1, 37, 7, false, 91, 4}, {5, 2, 60, 4, true, 1, 2},
  };
  for (const Case& c : cases) {
    BossScene s(c.boss, c.difficulty);
    s.boss().life = c.life;
    // Outside the fight a desperate boss waits the full W + 1, as the false case shows.
    g_boss_phase = c.fight ? kPhaseFight : kPhaseGaugeFill;
    g_boss_attack_counter = c.counter;
    int frames = 0;
    while (s.boss().act == 0 && frames < 200) {
      s.frame();
      ++frames;
    }
    const auto what = ::testing::Message() << "boss " << c.boss << " d " << c.difficulty << " life " << c.life
                                           << " counter " << c.counter;
    EXPECT_EQ(frames, c.frames) << what;
    EXPECT_EQ(s.boss().act, c.act) << what;
    // Each choice raises the counter by exactly one.
    EXPECT_EQ(g_boss_attack_counter, c.counter + 1) << what;
    EXPECT_EQ(s.boss().facing, 0) << what;
  }
}

// Boss 5 is spawned at y 100, above the floor, and called directly without the scene.
TEST(Boss5, SetUpLeavesGravityToActZeroWhichStandsItOnTheFloorAndStopsItOnChoosing) {
  ObjectsScenario s({.area = 11});
  s.place_player(100);
  const int row = spawn_object_row(0, kBossClass, 0, 300, 100, 5, 0, 0);
  GameObject& b = g_objects[row];
  // Gravity and block mode start off, so the test can see which call turns them on.
  b.gravity = 0;
  b.block_mode = 0;
  b.act = 3;  // an act that does nothing at afra 0
  // The first call sets the image and hittable flag but leaves gravity and block mode off.
  boss::boss_5(row);
  EXPECT_EQ(b.img, 0);
  EXPECT_EQ(b.hittable, 1);
  EXPECT_EQ(b.gravity, 0.0f);
  EXPECT_EQ(b.block_mode, 0);

  b.act = 0;
  b.afra = 0;
  // Only act 0 turns gravity and floor blocking on.
  boss::boss_5(row);
  EXPECT_EQ(b.gravity, 1.0f);
  EXPECT_EQ(b.block_mode, 1);

  // A falling speed at afra 90 (W for boss 5) is zeroed when act 1 is chosen, so the act starts at
  // rest.
  b.ymov = 2.5f;
  b.afra = 90;
  boss::boss_5(row);
  EXPECT_EQ(b.act, 1);
  EXPECT_EQ(b.ymov, 0.0f);
}

// ---- key frames of the act timelines -------------------------------------------------------------

TEST(Boss4And5, ActTimelinesSetFramesSpawnAttacksAndEnd) {
  struct Case {
    int boss, difficulty, act, afra;
    int img;    // -1: left as it was
    int spawn;  // the attack kind that appears, -1 none
    bool ends;
  };
  // For example, act 4 with P = 30 (3 - d): at d 2, P is 30, dispersal comes at 223 and the end at
  // 237; at d 0, P is 90, giving 643 and 657.
  const Case cases[] = {
      // boss 4, act 1: the fan (Q = 5 on difficulty 1)
      {4, 1, 1, 1, 6, -1, false},      {4, 1, 1, 30, 12, -1, false},    {4, 1, 1, 31, -1, kTwoColourShot, false},
      {4, 1, 1, 32, -1, -1, false},    {4, 1, 1, 86, -1, kTwoColourShot, false}, {4, 1, 1, 91, -1, -1, false},
      {4, 0, 1, 31, -1, kTwoColourShot, false}, {4, 2, 1, 31, -1, -1, false}, {4, 2, 1, 89, -1, kTwoColourShot, false},
      {4, 1, 1, 90, 18, -1, false},    {4, 1, 1, 120, 24, -1, false},   {4, 1, 1, 144, 30, -1, false},
      {4, 1, 1, 179, -1, -1, false},   {4, 1, 1, 180, -1, -1, true},
      // act 2 in the air: the lances
      {4, 1, 2, 1, 34, -1, false},     {4, 1, 2, 70, 40, -1, false},    {4, 1, 2, 78, -1, -1, false},
      {4, 1, 2, 89, -1, kLance, false}, {4, 1, 2, 94, 46, -1, false},   {4, 1, 2, 177, -1, kLance, false},
      {4, 1, 2, 180, 52, -1, false},   {4, 1, 2, 188, -1, -1, false},
      // act 3: slow shots every R = 80 - 15d frames from 30 to 459
      {4, 1, 3, 1, 24, -1, false},     {4, 1, 3, 64, -1, -1, false},    {4, 1, 3, 65, -1, kSlowShot, false},
      {4, 2, 3, 450, -1, kSlowShot, false}, {4, 2, 3, 500, -1, -1, false}, {4, 0, 3, 400, -1, kSlowShot, false},
      {4, 1, 3, 549, -1, -1, false},   {4, 1, 3, 550, 30, -1, true},
      // act 4: pairs every P = 30 (3 - d) frames from 10, dispersal at 7P + 13, end at 7P + 27
      {4, 2, 4, 1, 24, -1, false},     {4, 2, 4, 10, -1, kOrbitShot, false}, {4, 2, 4, 190, -1, kOrbitShot, false},
      {4, 2, 4, 220, -1, -1, false},   {4, 2, 4, 223, 12, -1, false},   {4, 2, 4, 236, -1, -1, false},
      {4, 2, 4, 237, 18, -1, true},    {4, 0, 4, 550, -1, kOrbitShot, false}, {4, 0, 4, 643, 12, -1, false},
      {4, 0, 4, 657, 18, -1, true},
      // boss 5, act 1: tornado columns
      {5, 1, 1, 1, 12, -1, false},     {5, 1, 1, 20, 18, -1, false},    {5, 1, 1, 60, -1, kTornado, false},
      {5, 1, 1, 61, -1, -1, false},    {5, 1, 1, 100, 18, -1, false},   {5, 1, 1, 200, -1, kTornado, false},
      {5, 1, 1, 299, -1, -1, false},   {5, 1, 1, 300, 0, -1, true},
      // act 2 hovering: orbs every 30 - 10d frames from 90 to 269
      {5, 1, 2, 1, 28, -1, false},     {5, 1, 2, 45, 30, -1, false},    {5, 1, 2, 90, 34, -1, false},
      {5, 1, 2, 100, -1, kMagicOrb, false}, {5, 1, 2, 260, -1, kMagicOrb, false}, {5, 0, 2, 90, 34, kMagicOrb, false},
      {5, 0, 2, 100, -1, -1, false},   {5, 2, 2, 260, -1, kMagicOrb, false}, {5, 1, 2, 270, 38, -1, false},
      {5, 1, 2, 310, 42, -1, false},
      // act 3: the breath
      {5, 1, 3, 1, 12, -1, false},     {5, 1, 3, 25, 18, -1, false},    {5, 1, 3, 49, -1, kBreath, false},
      {5, 1, 3, 209, -1, -1, false},   {5, 1, 3, 210, 0, -1, true},
      // act 4: big balls, every 80 - 20d frames below 200 and every 60 - 20d from 200
      {5, 1, 4, 1, 12, -1, false},     {5, 1, 4, 76, 18, -1, false},    {5, 1, 4, 60, -1, kBigBall, false},
      {5, 1, 4, 80, -1, -1, false},    {5, 1, 4, 200, -1, kBigBall, false}, {5, 1, 4, 220, -1, -1, false},
      {5, 1, 4, 320, -1, kBigBall, false}, {5, 1, 4, 350, 0, -1, true}, {5, 0, 4, 240, -1, kBigBall, false},
      {5, 0, 4, 290, 0, -1, true},     {5, 2, 4, 400, -1, kBigBall, false}, {5, 2, 4, 409, -1, -1, false}, {5, 2, 4, 410, 0, -1, true},
  };
  for (const Case& c : cases) {
    BossScene s(c.boss, c.difficulty);
    GameObject& b = s.boss();
    b.act = c.act;
    b.afra = c.afra;
    b.img = 3;
    // Both hover acts are set up high in the air with no gravity or motion, so the one frame
    // stepped cannot land them and end the act early.
    if ((c.boss == 4 && c.act == 2) || (c.boss == 5 && c.act == 2)) {
      // In the air: nothing lands it this frame.
      b.gravity = 0;
      b.ymov = 0;
      b.jump = 1;
      shift_object(s.row, 0, -100);
    }
    s.frame();
    const auto what = ::testing::Message() << "boss " << c.boss << " d " << c.difficulty << " act " << c.act
                                           << " afra " << c.afra;
    // Image 3 is a marker for a frame the act did not set.
    EXPECT_EQ(b.img, c.img >= 0 ? c.img : (c.ends && c.boss == 5 ? 0 : 3)) << what;
    // Exactly one kind, or none, may be live after the call.
    for (int kind : {kTwoColourShot, kLance, kSlowShot, kOrbitShot, kTornado, kBreath, kBigBall, kMagicOrb})
      EXPECT_EQ(!live_effect_rows(kind).empty(), kind == c.spawn) << what << " kind " << kind;
    EXPECT_EQ(b.act, c.ends ? 0 : c.act) << what;
  }
}

// ---- boss 4 ------------------------------------------------------------------------------------

TEST(Boss4, FanShotsAlternateColoursAndAreReleasedTogether) {
  // Difficulty 0, so the fan holds ten shots.
  BossScene s(4, 0);
  s.begin(1);
  std::vector<int> colours;
  while (s.boss().afra <= 119) {
    s.frame();
    // Colours are taken from shots on their first call only.
    for (int r : new_effect_rows(kTwoColourShot)) colours.push_back(g_objects[r].mtyp);
  }
  EXPECT_EQ(colours, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
  const std::vector<int> shots = live_effect_rows(kTwoColourShot);
  EXPECT_EQ(shots.size(), 10u) << "all still hovering in the room";
  for (int r : shots) EXPECT_EQ(g_objects[r].mty2, 0);
  // One more frame reaches afra 120, which releases every shot on the same call.
  s.frame();  // afra 120: the release signal
  int released = 0;
  for (int r : shots) released += g_objects[r].mty2 > 0;
  EXPECT_EQ(released, static_cast<int>(shots.size()));
  // The act ends at 180, 60 frames after the release.
  EXPECT_EQ(s.run_act(), 60);
}

TEST(Boss4, RisesThrowsNineLancesAndEndsOnlyWhenItLands) {
  BossScene s(4);
  const float floor_cy = s.boss().cy;
  s.begin(2);
  int lances = 0;
  float top = floor_cy;
  int frames = 0;
  while (s.boss().act == 2 && frames < 1000) {
    s.frame();
    ++frames;
    // Only new lances are counted, so a lance is never counted twice.
    lances += static_cast<int>(new_effect_rows(kLance, 0).size());
    top = std::min(top, s.boss().cy);
    if (s.boss().afra == 100) {
      // Gravity stays off mid-throw; it comes back only for the descent.
      EXPECT_EQ(s.boss().gravity, 0.0f) << "floats while it throws";
    }
  }
  EXPECT_EQ(lances, 9);
  EXPECT_LT(top, floor_cy - 100) << "high above the floor";
  // The act outlasts afra 187, so it waits for the landing instead of ending on a fixed afra.
  EXPECT_GT(frames, 187) << "comes down only after afra 180";
  EXPECT_EQ(s.boss().act, 0);
  // The landing frame, with gravity back on and the jump flag cleared.
  EXPECT_EQ(s.boss().img, 58);
  EXPECT_EQ(s.boss().gravity, 1.0f);
  EXPECT_EQ(s.boss().jump, 0);
  EXPECT_NEAR(s.boss().cy, floor_cy, 1.0f);
  const std::vector<int> dust = live_effect_rows(kLandingDust);
  ASSERT_EQ(dust.size(), 1u);
  // The dust is spawned at the boss centre.
  EXPECT_EQ(g_objects[dust[0]].cx, s.boss().cx);
}

TEST(Boss4, RingPairsOrbitTheBossAndScatterOnTheSignal) {
  // Difficulty 2, so P is 30.
  BossScene s(4, 2);
  s.begin(4);
  while (s.boss().afra <= 190) s.frame();
  const std::vector<int> rows = live_effect_rows(kOrbitShot);
  ASSERT_EQ(rows.size(), 14u);
  std::multiset<int> rings;
  for (int r : rows) {
    rings.insert(g_objects[r].mty2);
    // Rows are searched from P, so at difficulty 2 every shot is at row 30 or above.
    EXPECT_GE(r, 30) << "searched from row P";
  }
  // Each pair shares one ring index from 0 to 6.
  for (int k = 0; k <= 6; ++k) EXPECT_EQ(rings.count(k), 2u) << k;
  while (s.boss().afra <= 223) s.frame();
  // The time field jumps above 900000 at the dispersal.
  for (int r : rows) EXPECT_GT(g_objects[r].time, 900000) << "dispersed";
}

// ---- boss 5 ------------------------------------------------------------------------------------

TEST(Boss5, TornadoColumnsRiseWhereThePlayerStoodAtTheAim) {
  BossScene s(5);
  wy = 40;  // the warnings start at y 256: keep them on screen to count them
  s.begin(1);
  struct Column {
    int afra;
    float player_x;
  };
  int warnings = 0;
  std::vector<float> column_x;
  // The player is moved to each aim x at the listed afra.
  const Column aims[] = {{20, 100}, {100, 140}, {160, 60}};
  int next = 0;
  while (s.boss().act == 1) {
    if (next < 3 && s.boss().afra == aims[next].afra) {
      // Row 0 is the player, shifted so its centre lands on the aim x.
      shift_object(0, aims[next].player_x - s.player().cx, 0);
      ++next;
    }
    // The player walks off right after every aim.
    if (s.boss().afra == 21 || s.boss().afra == 101 || s.boss().afra == 161) shift_object(0, 50, 0);
    s.frame();
    for (int r : new_effect_rows(kWarning)) {
      ++warnings;
      // Each warning sits at the x where the player stood at the aim, not where it has walked
      // since; after three columns no more are expected.
      EXPECT_EQ(g_objects[r].cx, column_x.size() < 3 ? aims[column_x.size()].player_x : -1.0f);
    }
    for (int r : new_effect_rows(kTornado, 0)) column_x.push_back(g_objects[r].cx);
  }
  EXPECT_EQ(warnings, 120) << "40 per column";
  // The columns rise at the aimed x, ignoring the 50-unit walk that follows each aim.
  EXPECT_EQ(column_x, (std::vector<float>{100, 140, 60}));
  EXPECT_EQ(live_effect_rows(kTornado).size(), 8u) << "the first column is gone, the others stand";
}

// Runs the hover twice: untouched, and with a ground-skill hit at afra 100.
TEST(Boss5, HoverEndsOnTheFloorAndAGroundSkillHitCutsItShort) {
  for (bool hit : {false, true}) {
    BossScene s(5);
    const float floor_cy = s.boss().cy;
    s.begin(2);
    int orbs = 0;
    int landed_at = 0;
    while (s.boss().act == 2 && s.boss().afra < 1000) {
      // The hit moves the act to afra 269 with frame 38, skipping the rest of the orb stage.
      if (hit && s.boss().afra == 100) {
        const int a = s.place_object(kEffectClass, kGroundSkill, s.boss().cx, s.boss().cy, 10, 10);
        resolve_player_attack(a);
        EXPECT_EQ(s.boss().afra, 269);
        EXPECT_EQ(s.boss().img, 38);
      }
      if (s.boss().afra == 200) {
        EXPECT_LT(s.boss().cy, floor_cy - 100) << "hovers high";
      }
      // Recorded before the frame, so after the loop it holds the afra of the call that ended the
      // act.
      landed_at = s.boss().afra;
      s.frame();
      orbs += static_cast<int>(new_effect_rows(kMagicOrb).size());
    }
    EXPECT_EQ(s.boss().act, 0) << hit;
    // Without the hit, orbs come every 20 frames from 100 to 260, which is 9 orbs; the hit lands
    // before the afra-100 frame, so none come.
    EXPECT_EQ(orbs, hit ? 0 : 9) << hit;
    if (!hit) {
      EXPECT_GT(landed_at, 310);
    }
    EXPECT_EQ(s.boss().gravity, 1.0f);
    // The act ends only once the boss is back on the floor.
    EXPECT_NEAR(s.boss().cy, floor_cy, 1.0f);
    EXPECT_EQ(live_effect_rows(kLandingDust).size(), 1u);
  }
}

// ---- the real rooms ------------------------------------------------------------------------------

TEST(Boss4And5, FightInTheirRoomsAndTheirDefeatLeadsToTheResults) {
  struct Case {
    int area, boss;
    std::vector<int> attacks;  // kinds of act 1
  };
  // Boss 4 shows act 1 by its two-colour shots. Boss 5 shows it by tornadoes or their warnings.
  const Case cases[] = {{9, 4, {kTwoColourShot}}, {11, 5, {kTornado, kWarning}}};
  for (const Case& c : cases) {
    // A full stage run through the main loop, with the room tables written for the area.
    StageRun run(0, 1);
    StageRun::write_room_tables(c.area);
    run.start(c.area);
    const int boss = g_boss_row;
    ASSERT_EQ(g_objects[boss].kind, c.boss);
    ASSERT_TRUE(run.step_until([] { return g_boss_phase == kPhaseConversation; }, 400));
    // No talk table in the folder: its empty pages are paged through.
    for (int i = 0; i < 40 && g_boss_phase == kPhaseConversation; ++i) {
      // Each page gets a frame with Z held and then a frame without.
      run.step(1, {scan::kZ});
      run.step(1);
    }
    ASSERT_TRUE(run.step_until([] { return g_boss_phase == kPhaseFight; }, 1200));
    // The fight starts at full life.
    EXPECT_EQ(g_objects[boss].life, g_boss_max_life);
    if (c.boss == 4) {
      EXPECT_GE(find_effect_row(100), 0) << "the prop floats beside it";
    }

    // The act-2 wait allows 800 frames, since it comes only after act 1 and the next act-0 pause.
    ASSERT_TRUE(run.step_until([&] { return g_objects[boss].act == 1; }, 200));
    bool attacked = false;
    run.step_until([&] {
      for (int k : c.attacks) attacked |= find_effect_row(k) >= 0;
      return attacked;
    }, 200);
    EXPECT_TRUE(attacked) << "boss " << c.boss;
    ASSERT_TRUE(run.step_until([&] { return g_objects[boss].act == 2; }, 800)) << "boss " << c.boss;

    GameObject& b = g_objects[boss];
    // Life 1 with the invincibility timer cleared, so one plain shot ends the fight.
    b.life = 1;
    b.muteki = 0;
    const int shot = spawn_object_row(0, kEffectClass, 0, b.cx, b.cy, kPlayerShot, 0, 0);
    // Recounted so the new shot row is inside the live range before it is resolved.
    count_live_objects();
    resolve_player_attack(shot);
    // A defeated boss row no longer has the boss class; the defeat effect and the defeat count
    // take its place.
    EXPECT_NE(g_objects[boss].type, kBossClass);
    EXPECT_GE(find_effect_row(kBossDead), 0);
    EXPECT_EQ(g_common_data.boss_defeats[c.boss], 1);
    // Main mode 2 follows the defeat within 600 frames.
    ASSERT_TRUE(run.step_until([] { return g_main_mode != 1; }, 600));
    EXPECT_EQ(g_main_mode, 2);
    EXPECT_EQ(find_effect_row(100), -1) << "the prop leaves with its boss";
  }
}

}  // namespace
