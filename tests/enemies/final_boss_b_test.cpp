// The final boss of the second character in a small room (floor top at y 192, the view at (0, 0),
// the player at x 100, the boss on the floor at x 300, in the fight). The boss stands high in the
// table, so what it spawns in a frame is still waiting for its first call when the frame is over.
// Then the final room played through the real main loop: both fights and the ending.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kMissile = 16, kMissile2 = 17, kFreeze = 36, kGrand = 43, kBoundShot = 47, kZiriWin = 74;
constexpr int kTorne = 75, kWave = 93, kBeforeTorne = 107, kDust = 112, kLinerShot = 130, kCometShot = 131;
// All the attack kinds the act table checks; kDust is left out, since the freeze act expects dust
// as well.
constexpr int kAttackKinds[] = {kMissile, kMissile2, kFreeze, kGrand, kBoundShot, kZiriWin,
                                kTorne, kWave, kBeforeTorne, kLinerShot, kCometShot};

struct FinalBossScene : ObjectsScenario {
  explicit FinalBossScene(int difficulty = 1, bool second_fight = false)
      : ObjectsScenario({.character = 1, .difficulty = difficulty, .area = 17}) {
    load_effect_frame_records();
    load_sheet_frame_records(24, 8);
    place_player(100);
    g_final_second_fight = second_fight ? 1 : 0;
    // Row 200 is high in the table, so the effects it spawns are passed over in that frame and
    // still have afra 0 afterwards.
    row = spawn_object_row(kBossRow, kBossClass, 0, 300, 172, 8, 0, 0);
    // Set up here and not by a frame, so the first frame already runs act 0.
    set_up_boss(row);
    // The second form has 1000 life, or 2000 on difficulty 2, and the first form has 250; the boss
    // starts at full life.
    g_boss_max_life = second_fight ? (difficulty == 2 ? 2000 : 1000) : 250;
    g_boss_phase = kPhaseFight;
    boss().life = g_boss_max_life;
  }
  static constexpr int kBossRow = 200;
  GameObject& boss() const { return g_objects[row]; }
  void begin(int act) {
    boss().act = act;
    boss().afra = 1;
  }
  // Frames of act 0 until a choice; the act chosen.
  int choose() {
    // Stops at the first frame that leaves act 0, or after 200 frames.
    for (int i = 0; i < 200 && boss().act == 0; ++i) frame();
    return boss().act;
  }
  int row;
};

// Effects spawned in the frame just stepped (not yet called).
std::vector<int> spawned(int kind, int mtyp = -1) {
  // Any live effect of the kind whose afra is still 0 has not had its first call yet, so it was
  // spawned in the frame just stepped; a negative mtyp matches every mtyp.
  std::vector<int> rows;
  for (int i = 0; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == kEffectClass && o.kind == kind && o.afra == 0 && (mtyp < 0 || o.mtyp == mtyp))
      rows.push_back(i);
  }
  return rows;
}

// ---- first fight -------------------------------------------------------------------------------

TEST(FinalBossB, FirstFormAlternatesItsTwoActsWhateverItsLife) {
  struct Case {
    int life, counter, act;
  };
  // The choice follows the counter's parity alone: even counts give act 1 and odd give act 2, from
  // life 250 down to 20.
  for (const Case& c : {Case{250, 0, 1}, Case{250, 1, 2}, Case{100, 2, 1}, Case{60, 5, 2}, Case{20, 7, 2}}) {
    FinalBossScene s;
    s.boss().life = c.life;
    g_boss_attack_counter = c.counter;
    EXPECT_EQ(s.choose(), c.act) << "life " << c.life << " counter " << c.counter;
    EXPECT_EQ(g_boss_attack_counter, c.counter + 1);
  }
}

TEST(FinalBossB, FirstFormFiresTwiceOnTheGroundAndTwiceInTheAir) {
  for (int act : {1, 2}) {
    FinalBossScene s;
    const int shot = act == 1 ? kLinerShot : kCometShot;
    s.begin(act);
    std::vector<int> shots_at;
    std::vector<int> landings;
    int frames = 0;
    // 400 frames stop an act that never ends.
    while (s.boss().act == act && frames++ < 400) {
      const int afra = s.boss().afra;
      const int jump_before = s.boss().jump;
      s.frame();
      if (afra == 1) {
        EXPECT_EQ(s.boss().img, act == 1 ? 70 : 72);
      }
      // Take-off frames 65 and 155: the expected ymov is written as the -7 jump plus 0.3.
      if (afra == 65 || afra == 155) {
        EXPECT_NEAR(s.boss().ymov, -7 + 0.3f, 1e-5);
        EXPECT_EQ(s.boss().img, 27);
      }
      if (afra == 88 || afra == 178) {
        EXPECT_EQ(s.boss().img, 29);
      }
      for (int r : spawned(shot, 0)) {
        shots_at.push_back(afra);
        // Each shot starts 15 to the left of the boss's centre.
        EXPECT_FLOAT_EQ(g_objects[r].cx, s.boss().cx - 15);
      }
      // A landing is a frame where jump goes from non-zero to 0.
      if (jump_before != 0 && s.boss().jump == 0) landings.push_back(afra);
      // Once it has landed from the first jump and before the second, the air frames 29 and 30
      // must not show.
      if (s.boss().jump == 0 && afra > 88 && afra < 140) {
        EXPECT_EQ(s.boss().img == 29 || s.boss().img == 30, false);
      }
    }
    EXPECT_EQ(shots_at, (std::vector<int>{50, 80, 140, 170})) << "act " << act;
    ASSERT_EQ(landings.size(), 2u);
    EXPECT_GT(landings[0], 88);
    EXPECT_LT(landings[0], 140);
    EXPECT_GT(landings[1], 178);
    EXPECT_EQ(s.boss().act, 0);
    EXPECT_EQ(s.boss().img, 0);
    EXPECT_GT(frames, 180) << "it ends on the landing after the second jump";
  }
}

TEST(FinalBossB, WaitingFormStandsStillUnderEitherBehaviour) {
  for (bool second : {false, true}) {
    FinalBossScene s(1, second);
    // Act 100 is the waiting form; each frame counts afra up, so after 300 frames afra is 300
    // while the act, hittable and the counter stay put.
    s.boss().act = 100;
    s.boss().img = 0;
    s.boss().hittable = 0;
    s.frames(300);
    EXPECT_EQ(s.boss().act, 100);
    EXPECT_EQ(s.boss().afra, 300);
    EXPECT_EQ(s.boss().hittable, 0);
    EXPECT_EQ(g_boss_attack_counter, 0);
  }
}

// ---- second fight ------------------------------------------------------------------------------

TEST(FinalBossB, SecondFormChoosesByItsLifeBands) {
  struct Case {
    int difficulty, life, counter, act;
  };
  const Case cases[] = {
      {1, 1000, 0, 2}, {1, 801, 1, 5}, {1, 800, 0, 6},  {1, 600, 1, 3},  {1, 599, 0, 1},  {1, 400, 1, 4},
      {1, 399, 0, 7},  {1, 200, 1, 7}, {1, 199, 0, 7},  {1, 150, 1, 2},  {1, 100, 2, 6},  {1, 100, 3, 5},
      {1, 99, 0, 4},   {1, 50, 1, 1},  {1, 1, 2, 3},    {1, 1, 7, 5},    {0, 700, 0, 6},  {2, 2000, 0, 2},
      {2, 1601, 1, 5}, {2, 1600, 0, 6}, {2, 1000, 0, 1}, {2, 799, 1, 7}, {2, 300, 1, 2},  {2, 199, 0, 4},
  };
  for (const Case& c : cases) {
    FinalBossScene s(c.difficulty, true);
    s.boss().life = c.life;
    g_boss_attack_counter = c.counter;
    // On difficulty 2 the band edges are at twice the life, so 1601 and 1600 choose as 801 and 800
    // do on difficulty 1.
    EXPECT_EQ(s.choose(), c.act) << "d " << c.difficulty << " life " << c.life << " counter " << c.counter;
    EXPECT_EQ(g_boss_attack_counter, c.counter + 1);
  }
}

TEST(FinalBossB, SecondFormActsSetFramesSpawnAttacksAndEnd) {
  struct Case {
    int difficulty, act, afra;
    int img;    // -1: left as it was
    int spawn;  // the attack kind that appears, -1 none
    int count;
    bool ends;
  };
  // For act 5 the second ring of pairs comes at 10 + 6 P: on difficulty 1 P is 60, giving 370; on
  // difficulty 2 it is 30, giving 190; on difficulty 0 it is 90, giving 550.
  const Case cases[] = {
      // missiles
      {1, 1, 1, 95, -1, 0, false},      {1, 1, 75, -1, kMissile2, 1, false}, {1, 1, 195, -1, kMissile, 1, false},
      {1, 1, 315, -1, kMissile2, 1, false}, {1, 1, 435, -1, kMissile, 1, false}, {1, 1, 117, 7, -1, 0, false},
      {1, 1, 163, 95, -1, 0, false},    {1, 1, 491, 0, -1, 0, true},
      // pillar wave
      {1, 3, 1, 95, -1, 0, false},      {1, 3, 28, 88, -1, 0, false},       {1, 3, 32, -1, kGrand, 1, false},
      {1, 3, 50, 0, -1, 0, false},      {1, 3, 79, -1, -1, 0, false},       {1, 3, 80, -1, -1, 0, true},
      // bouncing ball
      {1, 4, 1, 95, -1, 0, false},      {1, 4, 60, 26, kBoundShot, 1, false}, {1, 4, 68, 0, -1, 0, false},
      {1, 4, 90, -1, -1, 0, true},
      // orbiting pairs, P = 30 (3 - d)
      {1, 5, 1, 95, -1, 0, false},      {1, 5, 10, -1, kZiriWin, 2, false}, {1, 5, 370, -1, kZiriWin, 2, false},
      {1, 5, 430, -1, -1, 0, false},    {1, 5, 433, 88, -1, 0, false},      {1, 5, 447, 0, -1, 0, true},
      {2, 5, 190, -1, kZiriWin, 2, false}, {2, 5, 220, -1, -1, 0, false},   {2, 5, 223, 88, -1, 0, false},
      {2, 5, 237, 0, -1, 0, true},      {0, 5, 550, -1, kZiriWin, 2, false}, {0, 5, 643, 88, -1, 0, false},
      {0, 5, 657, 0, -1, 0, true},
      // tornado columns
      {1, 6, 1, 95, -1, 0, false},      {1, 6, 20, 88, kBeforeTorne, 1, false}, {1, 6, 59, -1, kBeforeTorne, 1, false},
      {1, 6, 60, 95, kTorne, 4, false}, {1, 6, 99, -1, -1, 0, false},       {1, 6, 300, 0, -1, 0, true},
      // ground wave
      {1, 7, 1, 95, -1, 0, false},      {1, 7, 30, 88, kWave, 1, false},    {1, 7, 60, 0, -1, 0, false},
      {1, 7, 90, -1, -1, 0, true},
  };
  for (const Case& c : cases) {
    FinalBossScene s(c.difficulty, true);
    s.boss().act = c.act;
    s.boss().afra = c.afra;
    // Frame 3 marks "untouched", as in the first boss's act table.
    s.boss().img = 3;
    s.frame();
    const auto what = ::testing::Message() << "d " << c.difficulty << " act " << c.act << " afra " << c.afra;
    EXPECT_EQ(s.boss().img, c.img >= 0 ? c.img : 3) << what;
    // Only new rows are counted, so each kind must show exactly the case's count, and every other
    // kind none.
    for (int kind : kAttackKinds)
      EXPECT_EQ(static_cast<int>(spawned(kind).size()), kind == c.spawn ? c.count : 0) << what << " kind " << kind;
    EXPECT_EQ(s.boss().act, c.ends ? 0 : c.act) << what;
  }
}

TEST(FinalBossB, FreezeFromTheAirScattersCrystalsByDifficultyAndDropsBack) {
  struct Case {
    int difficulty;
    std::vector<int> at;
  };
  const Case cases[] = {
      {0, {52, 56, 60, 64, 68, 72, 76}},
      {1, {51, 54, 57, 60, 63, 66, 69, 72, 75, 78}},
      {2, {52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78}},
  };
  // The crystals come every 4 frames on difficulty 0, every 3 on 1 and every 2 on 2, between afra
  // 51 and 78.
  for (const Case& c : cases) {
    FinalBossScene s(c.difficulty, true);
    s.begin(2);
    std::vector<int> at;
    float hover_y = 0;
    int frames = 0;
    while (s.boss().act == 2 && frames++ < 400) {
      const int afra = s.boss().afra;
      s.frame();
      for (int r : spawned(kFreeze, 0)) {
        at.push_back(afra);
        // Each crystal is parented to the boss row.
        EXPECT_EQ(g_objects[r].parent, s.row);
      }
      if (afra == 40) {
        EXPECT_EQ(s.boss().img, 111);
        EXPECT_EQ(s.boss().gravity, 0);
        hover_y = s.boss().cy;
        // It hovers over 60 above its standing y of 172.
        EXPECT_LT(hover_y, 172 - 60) << "up at the top of its jump";
      }
      if (afra == 199) {
        EXPECT_FLOAT_EQ(s.boss().cy, hover_y) << "it hovers";
      }
      if (afra == 200) {
        EXPECT_EQ(s.boss().img, 29);
      }
    }
    EXPECT_EQ(at, c.at) << "d " << c.difficulty;
    EXPECT_EQ(s.boss().act, 0);
    EXPECT_EQ(s.boss().img, 0);
    EXPECT_EQ(s.boss().jump, 0);
    // A single dust effect appears in the frame where it lands.
    EXPECT_EQ(spawned(kDust).size(), 1u) << "dust where it lands";
    EXPECT_GT(frames, 201);
  }
}

TEST(FinalBossB, OrbitingPairsTakeTheirRingsAndScatterTogether) {
  FinalBossScene s(2, true);
  // An orbiting shot left from before: the scatter reaches it too.
  const int old = s.place_object(kEffectClass, kZiriWin, 50, 50);
  g_objects[old].frozen = 1;
  g_objects[old].afra = 5;
  s.begin(5);
  std::vector<int> rings;
  while (s.boss().act == 5) {
    s.frame();
    const std::vector<int> pair = spawned(kZiriWin);
    if (pair.empty()) continue;
    ASSERT_EQ(pair.size(), 2u);
    // The two shots of a pair share a ring number in mty2 and differ in mtyp, 0 and 1.
    EXPECT_EQ(g_objects[pair[0]].mty2, g_objects[pair[1]].mty2);
    EXPECT_EQ(std::set<int>({g_objects[pair[0]].mtyp, g_objects[pair[1]].mtyp}), (std::set<int>{0, 1}));
    for (int r : pair) EXPECT_GE(r, 30);
    rings.push_back(g_objects[pair[0]].mty2);
  }
  // Seven rings, numbered 0 to 6, one pair each.
  EXPECT_EQ(rings, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // The scatter sets time to 900000 on every orbiting shot, the old one included.
  EXPECT_EQ(g_objects[old].time, 900000);
}

TEST(FinalBossB, TornadoColumnsRiseWhereThePlayerStoodWhenAimed) {
  FinalBossScene s(1, true);
  s.begin(6);
  std::vector<float> column_x;
  int warnings = 0;
  while (s.boss().act == 6) {
    const int afra = s.boss().afra;
    // The player moves on after each aim.
    // (Standing still at the aim: the warnings can knock the player back.)
    if (afra == 20 || afra == 100 || afra == 160) {
      // At the aims (afra 20, 100 and 160) the player stands at 60 + afra, that is 80, 160 and
      // 220: the x the columns rise at.
      s.player().cx = 60.0f + static_cast<float>(afra);
      s.player().xmov = 0;
    }
    // On the next frame the player is moved far off, so a column following the player would miss
    // those x.
    if (afra == 21 || afra == 101 || afra == 161) s.player().cx = 380;
    s.frame();
    for (int r : spawned(kBeforeTorne)) {
      ++warnings;
      EXPECT_FLOAT_EQ(g_objects[r].cy, 256);
    }
    const std::vector<int> pieces = spawned(kTorne);
    if (pieces.empty()) continue;
    ASSERT_EQ(pieces.size(), 4u);
    std::set<std::pair<int, float>> parts;
    for (int r : pieces) parts.insert({g_objects[r].mtyp, g_objects[r].cy});
    // Four pieces stacked 64 apart, mtyp 0 at y 224 up to mtyp 3 at y 32.
    EXPECT_EQ(parts, (std::set<std::pair<int, float>>{{0, 224}, {1, 160}, {2, 96}, {3, 32}}));
    column_x.push_back(g_objects[pieces[0]].cx);
  }
  EXPECT_EQ(column_x, (std::vector<float>{80, 160, 220}));
  // 120 warnings: three aims with 40 frames each, as afra 20 to 59 for the first.
  EXPECT_EQ(warnings, 120);
}

// ---- the final room ----------------------------------------------------------------------------

// The player keeps out of harm's way: these runs are about the boss.
void shield_player() { g_objects[0].muteki = 1000; }

void step_to_fight(StageRun& run) {
  // At most 3000 iterations; in the conversation phase Z is pressed and then released, so those
  // iterations take two steps.
  for (int i = 0; i < 3000 && g_boss_phase != kPhaseFight; ++i) {
    shield_player();
    if (g_boss_phase == kPhaseConversation) run.step(1, {scan::kZ});
    run.step(1);
  }
  ASSERT_EQ(g_boss_phase, kPhaseFight);
}

// A killing blow, as a player attack lying over the boss would strike it.
void strike_down(int boss) {
  g_objects[boss].life = 1;
  g_objects[boss].muteki = 0;
  // The attack is given the boss's own bounds, so it overlaps the boss exactly when resolved.
  const int attack = spawn_object_row(0, kEffectClass, 0, g_objects[boss].cx, g_objects[boss].cy, 0, 0, 0);
  GameObject& a = g_objects[attack];
  a.img = 0;
  a.life = 1;
  a.left = g_objects[boss].left;
  a.right = g_objects[boss].right;
  a.top = g_objects[boss].top;
  a.bottom = g_objects[boss].bottom;
  resolve_player_attack(attack);
}

TEST(FinalBossBRoom, BothFightsLeadToTheEnding) {
  StageRun run(1, 1);
  StageRun::write_room_tables(17);
  run.start(17);
  step_to_fight(run);
  const int first = g_boss_row;
  ASSERT_EQ(g_objects[first].kind, 8);
  EXPECT_EQ(g_final_second_fight, 0);
  EXPECT_EQ(g_boss_max_life, 250);

  // The first form alternates its shots.
  std::set<int> acts;
  bool shot_seen = false;
  // Runs until both acts have been seen and the boss is back in act 0, checking each pass for a
  // liner shot with mtyp 1.
  run.step_until(
      [&] {
        shield_player();
        if (g_objects[first].act > 0) acts.insert(g_objects[first].act);
        shot_seen = shot_seen || count_effect_rows(kLinerShot, 1) > 0;
        return acts.size() == 2 && g_objects[first].act == 0;
      },
      1500);
  EXPECT_EQ(acts, (std::set<int>{1, 2}));
  EXPECT_TRUE(shot_seen);

  const float fell_x = g_objects[first].cx, fell_y = g_objects[first].cy;
  strike_down(first);
  // The blow takes the boss out at once: no live boss row is left before any further step.
  ASSERT_EQ(live_boss_row(), -1);
  // The death sequence leaves the second form waiting where the first fell.
  ASSERT_TRUE(run.step_until([] { return live_boss_row() >= 0; }, 200));
  const GameObject& waiting = g_objects[g_boss_row];
  EXPECT_EQ(waiting.kind, 8);
  EXPECT_EQ(waiting.act, 100);
  EXPECT_EQ(waiting.hittable, 0);
  EXPECT_FLOAT_EQ(waiting.cx, fell_x);
  // The waiting form takes the fallen form's x and stands 1 above its y.
  EXPECT_FLOAT_EQ(waiting.cy, fell_y - 1);
  ASSERT_TRUE(run.step_until([] { return g_final_second_fight == 1; }, 800));
  EXPECT_EQ(g_objects[g_boss_row].act, 100) << "it waits through the second conversation";

  step_to_fight(run);
  const int second = g_boss_row;
  EXPECT_EQ(g_objects[second].kind, 8);
  EXPECT_EQ(g_boss_max_life, 1000);
  EXPECT_EQ(g_objects[second].life, 1000);
  // No liner shot from the first form is left by the second fight.
  EXPECT_EQ(count_effect_rows(kLinerShot), 0);
  ASSERT_TRUE(run.step_until([&] { return g_objects[second].act != 0; }, 200));
  EXPECT_EQ(g_objects[second].act, 2) << "full life, first choice";
  run.step_until(
      [&] {
        shield_player();
        return g_objects[second].act == 0;
      },
      600);
  // The second choice, with the counter at 1 and life still in the top band, gives act 5, as in
  // the band table's 801 row.
  ASSERT_TRUE(run.step_until([&] { return g_objects[second].act != 0; }, 200));
  EXPECT_EQ(g_objects[second].act, 5);

  strike_down(second);
  EXPECT_EQ(live_boss_row(), -1);
  ASSERT_TRUE(run.step_until([] { return g_main_mode != 1; }, 800));
  EXPECT_EQ(g_main_mode, 4);
  // Neither slot 8 nor slot 9 counts a defeat for the second character's final boss.
  EXPECT_EQ(g_common_data.boss_defeats[8], 0) << "the second character's final boss is not counted";
  EXPECT_EQ(g_common_data.boss_defeats[9], 0);
}

}  // namespace
