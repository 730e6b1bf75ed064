// The final boss of the first character stepped frame by frame: the first fight in a small room
// (floor top at y 192, the view at (0, 0), the player at x 100, the boss at x 300), the second
// fight's timed pattern, and both fights of the final room through the real main loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// The boss kind: the same number is spawned as the boss row and passed to load_sheet_frame_records
// for its frames.
constexpr int kBoss = 7;
// Effect kinds the tests look for by kind among live rows; kTreasure, kBurst and kBossDead come
// from the drain and the death, and the rest are attacks and figures.
constexpr int kTreasure = 1, kBurst = 9, kMiniShotLead = 55, kRainSeed = 79, kRainDrop = 80, kDirectShot = 81;
constexpr int kCharge = 82, kChargeShot = 83, kOption = 84, kEventFigure = 91, kBossDead = 92;
constexpr int kEnemyAppear = 104, kShadow = 117, kRainBeam = 118, kThrownFigure = 127;

// Counts live effect rows of a kind; the optional mtyp narrows the search, and the calls that
// leave it at -1 filter on kind alone.
int count(int kind, int mtyp = -1) { return static_cast<int>(live_effect_rows(kind, mtyp).size()); }

struct BossScene : ObjectsScenario {
  // Area 17 is the final room; the second-fight flag is set before the spawn so that the first
  // frame sets the boss up as the form the test asks for.
  explicit BossScene(int difficulty = 1, bool second_fight = false)
      : ObjectsScenario({.difficulty = difficulty, .area = 17}) {
    load_effect_frame_records();
    load_sheet_frame_records(24, kBoss);
    place_player(100);
    g_final_second_fight = second_fight ? 1 : 0;
    // Row 0 puts the boss ahead of the keeper row 250 in the table.
    row = spawn_object_row(0, kBossClass, 0, 300, 172, kBoss, 0, 0);
    g_boss_max_life = 250;
    g_boss_phase = kPhaseFight;
    // A still row high in the table, so every attack runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    // Recounted after the keeper row is given life by hand, so the object count includes it.
    count_live_objects();
  }
  // The flag is global, so it is cleared here; a later scene would otherwise start in the second
  // fight.
  ~BossScene() { g_final_second_fight = 0; }
  static constexpr int kKeeperRow = 250;
  GameObject& boss() const { return g_objects[row]; }
  // Set up and standing in act 0 with full life.
  void stand() {
    // The first frame runs the set-up, which leaves life at 1 (see the first test), so full life
    // is put back to keep the boss in its top life band.
    frame();
    boss().life = 250;
  }
  // The act starts as act 0 leaves it: its next call sees afra 1.
  void begin(int act) {
    boss().act = act;
    boss().afra = 1;
  }
  // Steps until afra has passed the given value or the act has ended back in 0; the second test
  // keeps a finished act from looping forever.
  void run_to(int afra) {
    while (boss().afra <= afra && boss().act != 0) frame();
  }
  int row;
};

// ---- first fight -------------------------------------------------------------------------------

TEST(FinalBossA, FirstFightSetsUpAtItsRestFrameAndAgainOnTheIntroFrame) {
  BossScene s;
  // With the intro phase set, the first frame is where the set-up runs.
  g_boss_phase = kPhaseIntroPose;
  s.frame();
  EXPECT_EQ(s.boss().img, 1);
  EXPECT_EQ(s.boss().hittable, 1);
  EXPECT_EQ(s.boss().gravity, 1.0f);
  EXPECT_EQ(s.boss().right - s.boss().left, 20);

  // The intro pose shows frame 65: the set-up runs again and keeps it.
  s.boss().img = 65;
  // Life, hittable and the counter are disturbed so that the second set-up can be seen resetting
  // each of them while it keeps img 65.
  s.boss().life = 100;
  s.boss().hittable = 0;
  g_boss_attack_counter = 3;
  s.frame();
  EXPECT_EQ(s.boss().img, 65);
  EXPECT_EQ(s.boss().life, 1);
  EXPECT_EQ(s.boss().hittable, 1);
  EXPECT_EQ(g_boss_attack_counter, 0);
}

TEST(FinalBossA, ChoosesByLifeAndDashesOnEveryThirdChoiceOnDifficulty2) {
  struct Case {
    int difficulty, life;
    std::vector<int> acts;      // successive choices from the set-up on
    std::vector<int> counters;  // the counter after each
  };
  // On difficulty 2 the set-up call already chooses (its life is 1 until the gauge fills).
  const Case cases[] = {
      {1, 250, {1, 2, 1, 2, 1, 2}, {1, 2, 3, 4, 5, 6}},
      {1, 100, {1, 2, 3, 1}, {1, 2, 3, 4}},
      {0, 50, {1, 2, 3, 4, 1}, {1, 2, 3, 4, 5}},
      {2, 250, {1, 2, 10, 1, 2, 10, 1}, {1, 2, 2, 3, 4, 4, 5}},
      {2, 50, {1, 2, 10, 3, 4, 10}, {1, 2, 2, 3, 4, 4}},
  };
  // In the difficulty-2 rows, act 10 comes as every third choice and does not advance the counter,
  // so the counters repeat (2, 2 and 4, 4).
  for (const Case& c : cases) {
    BossScene s(c.difficulty);
    // The gauge-fill frame carries the set-up; on difficulty 2 that same call already makes the
    // first choice.
    g_boss_phase = kPhaseGaugeFill;
    s.frame();
    g_boss_phase = kPhaseFight;
    s.boss().life = c.life;
    for (size_t i = 0; i < c.acts.size(); ++i) {
      // After the first choice the act is forced back to 0 with afra 0, as though the act had just
      // ended, so the next wait can be counted from the start.
      if (i > 0) {
        s.boss().act = 0;
        s.boss().afra = 0;
      }
      int frames = 0;
      // The cap of 200 frames turns a boss that never chooses into a failed expectation instead of
      // an endless loop.
      while (s.boss().act == 0 && frames < 200) {
        s.frame();
        ++frames;
      }
      const auto what = ::testing::Message() << "d " << c.difficulty << " life " << c.life << " choice " << i;
      EXPECT_EQ(s.boss().act, c.acts[i]) << what;
      EXPECT_EQ(g_boss_attack_counter, c.counters[i]) << what;
      // The wait is 61 frames (the 60-frame wait plus the frame that chooses) unless difficulty 2
      // or life at or below 62 (250 / 4 in ints) makes the jump, as in the life-50 rows, which
      // choose on the next frame.
      const int wait = c.difficulty == 2 || c.life <= 62 ? 1 : 61;
      if (i > 0) {
        EXPECT_EQ(frames, wait) << what;
      }
    }
  }
}

TEST(FinalBossA, ActTimelinesSetFramesSpawnAttacksAndEnd) {
  struct Case {
    int difficulty, act, afra;
    int img;    // -1: left as it was
    int spawn;  // the attack kind that appears, -1 none
    bool ends;
  };
  const Case cases[] = {
      {1, 1, 1, 25, -1, false},          {1, 1, 30, 30, -1, false},         {1, 1, 46, 102, kRainSeed, false},
      {1, 1, 60, -1, kRainBeam, false},  {1, 1, 61, -1, -1, false},         {1, 1, 78, -1, kRainBeam, false},
      {1, 1, 84, -1, -1, false},         {1, 1, 100, -1, kRainDrop, false}, {1, 1, 118, -1, kRainDrop, false},
      {1, 1, 124, -1, -1, false},        {1, 1, 158, 36, -1, false},        {1, 1, 190, -1, -1, true},
      {1, 2, 1, 9, -1, false},           {1, 2, 28, -1, -1, false},         {1, 2, 32, 17, kDirectShot, false},
      {1, 2, 36, -1, kDirectShot, false}, {1, 2, 37, -1, -1, false},        {0, 2, 88, -1, kDirectShot, false},
      {0, 2, 92, -1, -1, false},         {1, 2, 108, -1, kDirectShot, false}, {1, 2, 112, -1, -1, false},
      {2, 2, 128, 17, kDirectShot, false}, {2, 2, 132, -1, -1, false},      {1, 2, 180, -1, -1, true},
      {1, 3, 1, 25, -1, false},          {1, 3, 31, 41, kOption, false},    {1, 3, 67, 1, -1, true},
      {1, 4, 1, 49, kCharge, false},     {1, 4, 60, 57, kChargeShot, false}, {0, 4, 80, -1, -1, false},
      {0, 4, 100, -1, -1, false},        {0, 4, 120, -1, -1, true},         {1, 4, 80, 49, -1, false},
      {1, 4, 100, 57, kChargeShot, false}, {1, 4, 120, -1, -1, false},      {1, 4, 160, -1, -1, true},
      {2, 4, 120, 49, -1, false},        {2, 4, 140, 57, kChargeShot, false}, {2, 4, 160, -1, -1, false},
      {2, 4, 200, -1, -1, true},         {2, 10, 1, 54, kShadow, false},
  };
  for (const Case& c : cases) {
    BossScene s(c.difficulty);
    s.stand();
    s.boss().act = c.act;
    s.boss().afra = c.afra;
    // Frame 3 is a marker: a row with img -1 expects it untouched, so any frame the act sets shows
    // up as a change.
    s.boss().img = 3;
    s.frame();
    const auto what = ::testing::Message() << "d " << c.difficulty << " act " << c.act << " afra " << c.afra;
    EXPECT_EQ(s.boss().img, c.img >= 0 ? c.img : 3) << what;
    // Every attack kind is checked on each row; only the expected one may have a live mtyp-0 row,
    // so an act that spawned an extra attack fails too.
    for (int kind : {kRainSeed, kRainDrop, kRainBeam, kDirectShot, kCharge, kChargeShot, kOption, kShadow})
      EXPECT_EQ(count(kind, 0) > 0, kind == c.spawn) << what << " kind " << kind;
    EXPECT_EQ(s.boss().act, c.ends ? 0 : c.act) << what;
  }
}

TEST(FinalBossA, RainWarnsOnFourColumnsAndDropsFallOnTheSameOnes) {
  BossScene s;
  s.stand();
  s.begin(1);
  // By afra 78 both beam frames (60 and 78 in the timeline table) have run, and four beams are
  // live.
  s.run_to(78);
  std::vector<float> beams;
  for (int r : live_effect_rows(kRainBeam, 0)) beams.push_back(g_objects[r].cx);
  std::sort(beams.begin(), beams.end());
  ASSERT_EQ(beams.size(), 4u);
  EXPECT_GE(beams[0], 16);
  EXPECT_LE(beams[0], 16 + 92);
  // The four columns are 92 apart, with the first between x 16 and 108, so they span the room.
  for (int k = 1; k < 4; ++k) EXPECT_FLOAT_EQ(beams[k] - beams[k - 1], 92);
  s.run_to(118);
  std::vector<float> drops;
  for (int r : live_effect_rows(kRainDrop, 0)) drops.push_back(g_objects[r].cx);
  std::sort(drops.begin(), drops.end());
  // The drops that fall by afra 118 have the same sorted x as the warning beams.
  EXPECT_EQ(drops, beams);
}

TEST(FinalBossA, LobbedShotsCountByDifficulty) {
  for (auto [difficulty, shots] : {std::pair{0, 15}, {1, 20}, {2, 25}}) {
    BossScene s(difficulty);
    s.stand();
    s.begin(2);
    int thrown = 0;
    while (s.boss().act == 2) {
      s.frame();
      // The keeper row makes each new shot get its first call in the pass that spawns it, so a
      // shot shows afra 1 on exactly one frame and is counted once.
      for (int r : live_effect_rows(kDirectShot, 0)) thrown += g_objects[r].afra == 1;
    }
    EXPECT_EQ(thrown, shots) << "difficulty " << difficulty;
  }
}

TEST(FinalBossA, DashRunsAtTenAcrossLeavingAfterImagesUntilAOneInTenChance) {
  BossScene s(2);
  s.stand();
  s.boss().facing = 1;
  s.boss().cx = 100;  // room to run right
  // The width is set again after cx is moved, so that left and right follow the new centre.
  set_object_width(s.row, 20, s.row);
  // The player far to the right, with facing 1, gives the dash a direction.
  s.place_player(400);
  s.begin(10);
  int frames = 0;
  while (s.boss().act == 10 && frames < 400) {
    s.frame();
    ++frames;
    int newest = 0;
    for (int r : live_effect_rows(kShadow)) {
      if (g_objects[r].afra != 1) continue;
      ++newest;
      // The newest after-image sits 10 behind the boss's centre, one frame's run at xmov 10.
      EXPECT_FLOAT_EQ(g_objects[r].cx, s.boss().cx - 10) << "behind the boss";
    }
    EXPECT_EQ(newest, 1) << "one after-image a frame";
    if (s.boss().act == 10) {
      EXPECT_EQ(s.boss().xmov, 10.0f);
    }
  }
  // The dash lasts at least 11 frames before the one-in-ten stop can end it; hitting 400 would
  // mean it never stopped.
  EXPECT_GE(frames, 11);
  EXPECT_LT(frames, 400);
  EXPECT_EQ(s.boss().xmov, 0.0f);
  EXPECT_EQ(s.boss().img, 1);
}

// ---- second fight ------------------------------------------------------------------------------

TEST(FinalBossA, SecondFightSetsUpHiddenAndUntouchable) {
  BossScene s(1, true);
  s.frame();
  const GameObject& b = s.boss();
  EXPECT_EQ(b.img, 96);
  EXPECT_EQ(b.visibility, 0);
  EXPECT_EQ(b.hittable, 0);
  EXPECT_EQ(b.gravity, 0.0f);
  EXPECT_EQ(b.block_mode, 0);
  EXPECT_EQ(b.life, 1);
}

TEST(FinalBossA, SecondFightRingsQuickenAsItsLifeFalls) {
  struct Case {
    int difficulty, life;
    int period, shots;
  };
  const Case cases[] = {
      {0, 250, 90, 4}, {0, 187, 80, 4}, {0, 124, 70, 4}, {0, 62, 60, 4},
      {1, 250, 75, 6}, {2, 250, 60, 8}, {2, 62, 30, 8},
  };
  for (const Case& c : cases) {
    BossScene s(c.difficulty, true);
    s.frame();
    s.boss().life = c.life;
    // The gauge-fill phase lets only the rings run, so life stays where the case sets it.
    g_boss_phase = kPhaseGaugeFill;  // no drain: only the rings
    std::vector<int> fired_at;
    // Two periods plus 20 frames from afra 0 cover the ring at 9 and the one at 9 plus the period.
    for (int n = 0; n < 2 * c.period + 20; ++n) {
      // afra is read before the frame, because the frame advances it.
      const int afra = s.boss().afra;
      const int before = count(kMiniShotLead);
      s.frame();
      const int added = count(kMiniShotLead) - before;
      if (added > 0) {
        fired_at.push_back(afra);
        EXPECT_EQ(added, c.shots);
      }
    }
    const auto what = ::testing::Message() << "d " << c.difficulty << " life " << c.life;
    ASSERT_GE(fired_at.size(), 2u) << what;
    EXPECT_EQ(fired_at[0], 9) << what;
    EXPECT_EQ(fired_at[1], 9 + c.period) << what;
  }
  // The ring turns one step every 20 frames of the fight.
  BossScene s(1, true);
  s.frame();
  s.boss().life = 250;
  s.boss().afra = 9 + 75 * 3;  // 234
  s.frame();
  std::vector<int> dirs;
  for (int r : live_effect_rows(kMiniShotLead)) dirs.push_back(g_objects[r].mtyp);
  std::sort(dirs.begin(), dirs.end());
  // Six shots with directions 42 apart.
  EXPECT_EQ(dirs, (std::vector<int>{11, 53, 95, 137, 179, 221}));
  // None once the life is down to 1.
  s.boss().life = 1;
  // afra 9 is a ring frame in the cases above, so the unchanged count shows that life 1 alone
  // stops the ring.
  s.boss().afra = 9;
  const int before = count(kMiniShotLead);
  s.frame();
  EXPECT_EQ(count(kMiniShotLead), before);
}

TEST(FinalBossA, SecondFightSummonsOnItsSchedule) {
  struct Case {
    int difficulty, k;
    std::vector<std::pair<int, float>> summons;  // {kind, x}
    float y;
  };
  const Case cases[] = {
      {1, 0, {{0, 370}}, 180},           {1, 1, {{0, 30}}, 180},
      {1, 8, {}, 0},                     {1, 20, {{18, 50}, {18, 350}}, 8},
      {1, 37, {{17, 30}}, 180},          {1, 42, {{31, 370}, {31, 30}}, 180},
      {0, 70, {{43, 370}, {43, 30}}, 180}, {1, 70, {{15, 130}, {15, 270}}, 40},
      {2, 70, {{15, 60}, {15, 130}, {15, 270}, {15, 340}}, 40},
      {1, 85, {{48, 30}}, 105},          {1, 95, {{14, 370}}, 180},
      {2, 96, {{24, 30}}, 180},          {1, 97, {}, 0},
      {2, 97, {{24, 370}}, 10},          {2, 102, {{24, 30}}, 10},
      {2, 103, {}, 0},
  };
  for (const Case& c : cases) {
    BossScene s(c.difficulty, true);
    s.frame();
    s.boss().life = 250;
    g_boss_phase = kPhaseGaugeFill;
    // The k-th summon slot is at afra 60 k + 659: k 0 gives 659, and k 20 gives 1859.
    s.boss().afra = 60 * c.k + 659;
    boss::final_boss_a_second(s.row);  // seen before the summons run
    std::vector<std::pair<int, float>> seen;
    for (int r : live_effect_rows(kEnemyAppear)) {
      // mty2 of an appear effect holds the summoned kind, and cx the x it appears at.
      seen.emplace_back(g_objects[r].mty2, g_objects[r].cx);
      EXPECT_FLOAT_EQ(g_objects[r].cy, c.y) << "k " << c.k;
    }
    auto want = c.summons;
    // Both lists are sorted, so the order the summons spawn in does not matter.
    std::sort(seen.begin(), seen.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want) << "d " << c.difficulty << " k " << c.k;
  }
}

TEST(FinalBossA, SecondFightDrainsOneLifeEvery30FramesAndDiesByItselfAt1) {
  BossScene s(1, true);
  s.frame();
  s.boss().life = 6;
  // afra 29 makes the coming frame a drain frame: life goes from 6 to 5 and one treasure appears.
  s.boss().afra = 29;
  s.frame();
  EXPECT_EQ(s.boss().life, 5);
  EXPECT_EQ(count(kTreasure), 1);
  // Below 5 it bursts every 10 frames.
  s.boss().life = 4;
  // afra 30, a multiple of 10, with life below 5 gives a burst.
  s.boss().afra = 30;
  s.frame();
  EXPECT_GE(count(kBurst), 1);
  s.boss().life = 2;
  // With life 2, the drain on this frame brings life to 1, which starts the death effect at the
  // boss's x.
  s.boss().afra = 59;
  s.frame();
  EXPECT_EQ(s.boss().life, 1);
  ASSERT_EQ(count(kBossDead, 0), 1);
  EXPECT_FLOAT_EQ(g_objects[live_effect_rows(kBossDead, 0)[0]].cx, s.boss().cx);
  // The next drain takes the last life and the row goes.
  s.frames(30);
  // The row counts as gone if it is no longer a live boss-class row.
  EXPECT_EQ(g_objects[s.row].type == kBossClass && g_objects[s.row].life > 0, false);
  EXPECT_EQ(live_boss_row(), -1);
}

TEST(FinalBossA, SecondFightOutsidePlayNeverDrains) {
  BossScene s(1, true);
  s.frame();
  s.boss().life = 4;
  g_main_mode = 0;
  // 120 frames cover four drain periods, yet with g_main_mode at 0 no life is taken and no death
  // effect appears.
  s.frames(120);
  EXPECT_EQ(s.boss().life, 4);
  EXPECT_EQ(count(kTreasure), 0);
  EXPECT_EQ(count(kBossDead), 0);
}

// ---- the final room ----------------------------------------------------------------------------

// Passes with the confirm key pressed now and then, until `done`.
template <typename Done>
bool talk_until(StageRun& run, Done done, int limit = 3000) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    // Z goes down on every other pass, so it is released between presses and each press registers
    // anew.
    run.step(1, i % 2 == 0 ? std::initializer_list<int>{scan::kZ} : std::initializer_list<int>{});
  }
  // Checked once more after the last pass, so a condition met on the final step still counts.
  return done();
}

TEST(FinalBossA, FinalRoomRunsBothFightsIntoTheEnding) {
  StageRun run(0, 1);
  // The room tables for area 17 are written before the run starts in that area.
  StageRun::write_room_tables(17);
  run.start(17);
  ASSERT_EQ(g_objects[g_boss_row].kind, kBoss);
  ASSERT_TRUE(talk_until(run, [] { return g_boss_phase == kPhaseFight; }));
  const int first = g_boss_row;
  EXPECT_EQ(g_objects[first].life, 250);
  EXPECT_EQ(g_objects[first].hittable, 1);

  // The first fight: it chooses and attacks.
  ASSERT_TRUE(run.step_until([&] { return g_objects[first].act != 0; }, 200));
  EXPECT_EQ(g_objects[first].act, 1);

  // Beaten: its death sequence hands over to the figure of the conversation.
  g_objects[first].life = 1;
  g_objects[first].muteki = 0;
  // A 20-by-20 effect at the boss's centre, resolved straight away as a player attack.
  const int blow = spawn_object_row(30, kEffectClass, 0, g_objects[first].cx, g_objects[first].cy, 200, 0, 0);
  set_object_width(blow, 20, blow);
  set_object_height(blow, 20, blow);
  resolve_player_attack(blow);
  EXPECT_EQ(count(kBossDead, 0), 1);
  ASSERT_TRUE(run.step_until([] { return count(kEventFigure) > 0; }, 400));
  ASSERT_TRUE(run.step_until([] { return g_final_second_fight == 1; }, 800));
  const int figure = live_effect_rows(kEventFigure)[0];
  EXPECT_NEAR(g_objects[figure].bottom, 256, 1) << "fell to the room's floor";

  // The second figure comes in the conversation and is thrown away.
  g_talk_line = 7;
  spawn_final_talk_effects();
  ASSERT_EQ(count(kThrownFigure), 1);
  run.step(2);
  g_talk_line = 11;
  spawn_final_talk_effects();
  ASSERT_TRUE(run.step_until([] { return count(kThrownFigure) == 0; }, 200));
  // Cleared so that the conversation from here on runs without a forced line.
  g_talk_line = 0;

  // The second event brings the second form, hidden, with its own pattern.
  ASSERT_TRUE(talk_until(run, [] { return g_boss_phase == kPhaseCutIn; }));
  const int second = g_boss_row;
  ASSERT_EQ(g_objects[second].kind, kBoss);
  EXPECT_EQ(g_boss_max_life, 250);
  ASSERT_TRUE(run.step_until([] { return g_boss_phase == kPhaseFight; }, 1000));
  EXPECT_EQ(g_objects[second].life, 250);
  EXPECT_EQ(g_objects[second].visibility, 0);
  EXPECT_EQ(g_objects[second].hittable, 0);
  EXPECT_EQ(count(kEventFigure), 0);
  // By afra 30 the first ring (afra 9, six shots on difficulty 1) and the first drain (250 to 249)
  // have both happened.
  run.step_until([&] { return g_objects[second].afra == 30; }, 100);
  EXPECT_EQ(count(kMiniShotLead), 6);  // the first ring at afra 9
  EXPECT_EQ(g_objects[second].life, 249);

  // Its life runs down: its own death sequence, then the ending.
  g_objects[second].life = 3;
  ASSERT_TRUE(run.step_until([] { return count(kBossDead, 0) > 0; }, 100));
  EXPECT_EQ(g_objects[second].life, 1);
  ASSERT_TRUE(run.step_until([] { return g_main_mode != 1; }, 1000));
  // The main loop leaves mode 1 for mode 4 after the final fight, and the first character's defeat
  // is recorded in slot 8.
  EXPECT_EQ(g_main_mode, 4);
  EXPECT_EQ(g_common_data.boss_defeats[8], 1);
}

}  // namespace
