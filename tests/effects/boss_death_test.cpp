// The boss charge glow and the boss death sequence, stepped frame by frame in a small room (floor
// top at y 192, the view at (0, 0)) with the random numbers seeded; and one boss room played
// through the real main loop from the killing hit to the results screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "effects/effect_kinds.h"
#include "frontend/frontend.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kTreasure = 1, kBurst = 9, kMissile = 16, kFreezePoint = 37, kNormalShot = 45, kBossCharge = 52;
constexpr int kParticle = 7, kWhiteOut = 66, kEventFigure = 91, kBossDead = 92, kLifeUp = 137;
constexpr int kSequence = 0, kSpark = 1, kDeathParticle = 2, kBurstRing = 1;

struct DeathScene : ObjectsScenario {
  explicit DeathScene(ScenarioSetup setup = {}) : ObjectsScenario(setup) {
    load_effect_frame_records();
    place_player(100);
    // A still row high in the table, so every child runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    count_live_objects();
  }
  static int spawn(int kind, int mtyp, float x, float y) {
    return spawn_object_row(0, kEffectClass, mtyp, x, y, kind, 0, 0);
  }
  // Rows of that kind and mtyp not reported before: an effect is known by its row and the frame
  // its afra counts from, which stay the same whether or not it ran in the pass that spawned it.
  // Called after every frame for the kinds a case follows.
  std::vector<int> new_rows(int kind, int mtyp) {
    std::vector<int> rows;
    for (int i = 0; i < kObjectRows; ++i) {
      if (!holds_effect(i, kind, mtyp)) continue;
      if (seen_.insert({kind, mtyp, i, frames_ - g_objects[i].afra}).second) rows.push_back(i);
    }
    return rows;
  }
  void step(int n = 1) {
    for (int k = 0; k < n; ++k) {
      frame();
      ++frames_;
    }
  }
  static int live_count(int kind, int mtyp = -1) {
    int n = 0;
    for (int i = 0; i < kObjectRows; ++i)
      n += g_objects[i].life > 0 && g_objects[i].type == kEffectClass && g_objects[i].kind == kind &&
           (mtyp < 0 || g_objects[i].mtyp == mtyp);
    return n;
  }
  // A sequence one call from its end, run by hand so that what it spawns stays unrun.
  static int last_call_of_sequence(float x, float y) {
    const int row = spawn(kBossDead, kSequence, x, y);
    g_objects[row].img = 15;
    g_objects[row].ext = 1.99f;
    g_objects[row].afra = 75;
    effect::boss_dead(row);
    return row;
  }
  static constexpr int kKeeperRow = 250;

 private:
  int frames_ = 0;
  std::set<std::tuple<int, int, int, int>> seen_;
};

// ---- kind 92 -----------------------------------------------------------------------------------

TEST(BossDeath, SequenceSwellsSpraysThirtyEightTreasuresAndEndsOnFrame75) {
  DeathScene s({.area = 5});
  const float cx = 250, cy = 150;
  const int row = DeathScene::spawn(kBossDead, kSequence, cx, cy);
  int treasure = 0;
  int frames = 0;
  std::vector<int> end_sparks, end_particles;
  while (holds_effect(row, kBossDead, kSequence) && frames < 200) {
    s.step();
    ++frames;
    const int afra = frames - 1;  // what the call of this frame saw
    treasure += static_cast<int>(s.new_rows(kTreasure, 0).size());
    const std::vector<int> sparks = s.new_rows(kBossDead, kSpark);
    if (afra == 75) {
      end_sparks = sparks;
      end_particles = s.new_rows(kBossDead, kDeathParticle);
      break;
    }
    ASSERT_EQ(static_cast<int>(sparks.size()), afra % 2 == 0 ? 1 : 0) << afra;
    for (int r : sparks) {
      const float dist = std::hypot(g_objects[r].cx - cx, g_objects[r].cy - cy);
      EXPECT_NEAR(dist, afra / 4, 1e-3) << "a ring widening half a pixel a frame, afra " << afra;
      EXPECT_EQ(g_objects[r].img, 15);
    }
    EXPECT_EQ(g_objects[row].visibility, afra % 2 == 0 ? 0 : 255);
    EXPECT_NEAR(g_objects[row].ext, 0.5f + 0.02f * static_cast<float>(frames), 1e-4);
  }
  EXPECT_EQ(frames, 76);
  EXPECT_FALSE(holds_effect(row, kBossDead, kSequence));
  EXPECT_EQ(treasure, 38);
  ASSERT_EQ(end_sparks.size(), 8u);
  ASSERT_EQ(end_particles.size(), 8u);
  EXPECT_EQ(DeathScene::live_count(kWhiteOut), 1);
  EXPECT_EQ(DeathScene::live_count(kLifeUp), 0);

  // The end's sparks fade in 21 frames, its particles in 91.
  s.step(19);
  EXPECT_TRUE(holds_effect(end_sparks[0], kBossDead, kSpark));
  s.step();
  EXPECT_FALSE(holds_effect(end_sparks[0], kBossDead, kSpark));
  s.step(69);
  EXPECT_TRUE(holds_effect(end_particles[0], kBossDead, kDeathParticle));
  s.step();
  EXPECT_FALSE(holds_effect(end_particles[0], kBossDead, kDeathParticle));
}

TEST(BossDeath, EndBurstsHarmfulObjectsAndRemovesLingeringAttacksFrozenOrNot) {
  DeathScene s({.area = 5});
  struct Placed {
    int type, kind, contact;
    float x, y;
    bool stays, bursts;
  };
  const Placed placed[] = {
      {kEffectClass, kNormalShot, 1, 300, 60, false, true},  // a frozen boss shot
      {kStageObjectClass, 60, 1, 330, 120, false, true},      // an enemy that harms on touch
      {kEffectClass, kMissile, 0, 200, 80, false, false},     // lingering attacks
      {kEffectClass, kFreezePoint, 0, 220, 90, false, false},
      {kEffectClass, kParticle, 0, 240, 100, true, false},    // harmless and not lingering
  };
  std::vector<int> rows;
  for (const Placed& p : placed) {
    const int r = s.place_object(p.type, p.kind, p.x, p.y);
    g_objects[r].contact = p.contact;
    g_objects[r].frozen = 1;
    rows.push_back(r);
  }
  const int seq = DeathScene::spawn(kBossDead, kSequence, 250, 150);
  s.step(75);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(g_objects[rows[i]].kind, placed[i].kind) << "before the end";
  s.step();
  ASSERT_FALSE(holds_effect(seq, kBossDead, kSequence));
  s.step();  // a burst spawned into a row the pass had left behind bursts now
  for (size_t i = 0; i < rows.size(); ++i) {
    const Placed& p = placed[i];
    int left = 0, rings_here = 0;
    for (const GameObject& o : g_objects) {
      left += o.life > 0 && o.type == p.type && o.kind == p.kind;
      rings_here += o.life > 0 && o.type == kEffectClass && o.kind == kBurst && o.mtyp == kBurstRing &&
                    o.cx == p.x && o.cy == p.y;
    }
    if (p.stays) {
      EXPECT_EQ(g_objects[rows[i]].kind, p.kind);
      EXPECT_GT(g_objects[rows[i]].life, 0);
    } else {
      EXPECT_EQ(left, 0) << "kind " << p.kind;
    }
    EXPECT_EQ(rings_here, p.bursts ? 3 : 0) << "kind " << p.kind;
  }
}

TEST(BossDeath, LifeUpOnlyOnDifficultyZeroInTheRematchRoomDuringPlay) {
  struct Case {
    int area, difficulty;
    bool book;
    int life_ups;
  };
  for (const Case& c : {Case{15, 0, false, 1}, Case{15, 1, false, 0}, Case{5, 0, false, 0}, Case{15, 0, true, 0}}) {
    DeathScene s({.difficulty = c.difficulty, .area = c.area});
    if (c.book) {
      g_main_mode = 0;
      g_front_end_scene = 14;
    }
    DeathScene::last_call_of_sequence(250, 150);
    EXPECT_EQ(DeathScene::live_count(kLifeUp), c.life_ups) << "area " << c.area << " d " << c.difficulty;
    EXPECT_EQ(DeathScene::live_count(kWhiteOut), 1);
  }
}

TEST(BossDeath, FinalRoomBringsOnTheEventFigureOrTheSecondBoss) {
  struct Case {
    int character, second_fight, main_mode;
    int figures;
    bool boss8;
  };
  const Case cases[] = {{0, 0, 1, 1, false}, {1, 0, 1, 0, true},  {0, 1, 1, 0, false},
                        {1, 1, 1, 0, false}, {1, 0, 0, 0, false}};  // the last in the front end
  for (const Case& c : cases) {
    DeathScene s({.character = c.character, .area = 17});
    g_final_second_fight = c.second_fight;
    g_main_mode = c.main_mode;
    g_boss_row = -1;
    DeathScene::last_call_of_sequence(300, 170);
    const auto what = ::testing::Message() << "character " << c.character << " second fight " << c.second_fight
                                           << " mode " << c.main_mode;
    EXPECT_EQ(DeathScene::live_count(kEventFigure), c.figures) << what;
    if (c.figures > 0) {
      const GameObject& f = g_objects[find_effect_row(kEventFigure)];
      EXPECT_EQ(f.cx, 300);
      EXPECT_EQ(f.cy, 170 - 16);
    }
    if (!c.boss8) {
      EXPECT_EQ(g_boss_row, -1) << what;
      continue;
    }
    ASSERT_GE(g_boss_row, 0) << what;
    const GameObject& b = g_objects[g_boss_row];
    EXPECT_EQ(b.type, kBossClass);
    EXPECT_EQ(b.kind, 8);
    EXPECT_EQ(b.cx, 300);
    EXPECT_EQ(b.cy, 169);
    EXPECT_EQ(b.act, 100);
    EXPECT_EQ(b.img, 0);
    EXPECT_EQ(b.hittable, 0);
  }
}

TEST(BossDeath, SecondFinalFightBurstsEveryTenFrames) {
  DeathScene s({.area = 17});
  g_final_second_fight = 1;
  const int seq = DeathScene::spawn(kBossDead, kSequence, 250, 150);
  std::vector<int> burst_frames;
  for (int afra = 0; afra <= 75; ++afra) {
    s.step();
    const int rings = static_cast<int>(s.new_rows(kBurst, kBurstRing).size());
    if (rings > 0) {
      EXPECT_EQ(rings, 3);
      burst_frames.push_back(afra);
    }
  }
  EXPECT_FALSE(holds_effect(seq, kBossDead, kSequence));
  EXPECT_EQ(burst_frames, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70}));
}

// ---- kind 52 -----------------------------------------------------------------------------------

TEST(BossDeath, ChargeGlowSparksForFiftyFramesButNotWithoutABossInPlay) {
  struct Case {
    int main_mode;
    bool boss;
    int lifetime, sparks;
  };
  for (const Case& c : {Case{1, true, 51, 9}, Case{1, false, 1, 0}, Case{0, false, 51, 9}}) {
    DeathScene s;
    g_boss_row = -1;
    if (c.boss) {
      const int b = spawn_object_row(0, kBossClass, 0, 400, 172, 2, 0, 0);
      g_objects[b].frozen = 1;
    }
    g_main_mode = c.main_mode;
    const int glow = DeathScene::spawn(kBossCharge, 0, 200, 100);
    int frames = 0, sparks = 0;
    std::vector<int> first_sparks;
    while (holds_effect(glow, kBossCharge, 0) && frames < 100) {
      s.step();
      ++frames;
      for (int m : {1, 2}) {
        for (int r : s.new_rows(kBossCharge, m)) {
          ++sparks;
          first_sparks.push_back(r);
          EXPECT_EQ(g_objects[r].img, m == 1 ? 277 : 278);
          // Thrown at 3 to 6 and slowed by a tenth on the throwing call.
          const float speed = std::hypot(g_objects[r].xmov, g_objects[r].ymov);
          EXPECT_GE(speed, 2.7f - 1e-4f);
          EXPECT_LE(speed, 5.4f + 1e-4f);
        }
      }
      if (frames == 1 && c.lifetime > 1) {
        EXPECT_EQ(g_objects[glow].visibility, 64);
      }
      // The first spark is thrown on the first frame and lives 20.
      if (!first_sparks.empty() && (frames == 20 || frames == 21)) {
        const GameObject& f = g_objects[first_sparks[0]];
        EXPECT_EQ(f.life > 0 && f.kind == kBossCharge && f.mtyp > 0, frames == 20) << frames;
      }
    }
    EXPECT_EQ(frames, c.lifetime) << "mode " << c.main_mode << " boss " << c.boss;
    EXPECT_EQ(sparks, c.sparks);
  }
}

// ---- a boss room, played ----------------------------------------------------------------------

TEST(BossDeath, KillingBoss2InItsRoomLeadsThroughTheSequenceToTheResults) {
  StageRun run(0, 1);
  StageRun::write_room_tables(5);
  run.start(5);
  g_boss_phase = kPhaseFight;
  g_stage_substate = 0;
  run.step(2);
  const int boss_row = g_boss_row;
  ASSERT_EQ(g_objects[boss_row].kind, 2);
  GameObject& boss = g_objects[boss_row];
  GameObject& p = run.player();
  // The player stands just left of the boss, facing it, and the boss has one hit left.
  shift_object(0, boss.cx - 48 - p.cx, 0);
  p.facing = 1;
  boss.life = 1;
  boss.muteki = 0;
  float bx = boss.cx, by = boss.cy;
  for (int i = 0; i < 60 && g_objects[boss_row].type == kBossClass; ++i) {
    bx = boss.cx;
    by = boss.cy;
    if (i % 4 < 2) {
      run.step(1, {scan::kC});
    } else {
      run.step(1);
    }
  }
  ASSERT_NE(g_objects[boss_row].type, kBossClass) << "the shot did not land";

  const int seq = find_effect_row(kBossDead, kSequence);
  ASSERT_GE(seq, 0);
  EXPECT_NEAR(g_objects[seq].cx, bx, 8) << "where the boss fell";
  EXPECT_NEAR(g_objects[seq].cy, by, 8);
  EXPECT_EQ(p.frozen, 1) << "everything else stands still";
  EXPECT_GE(g_goal_counter, 1);
  EXPECT_EQ(g_common_data.boss_defeats[2], 1);

  const int tres_before = count_effect_rows(kTreasure) + p.tres;
  ASSERT_TRUE(run.step_until([&] { return !holds_effect(seq, kBossDead, kSequence); }, 100));
  EXPECT_EQ(count_effect_rows(kTreasure) + p.tres - tres_before, 38) << "on the field or collected";
  EXPECT_EQ(count_effect_rows(kWhiteOut), 1);
  EXPECT_EQ(g_main_mode, 1);
  run.step_until([] { return g_main_mode != 1; }, 400);
  EXPECT_EQ(g_main_mode, 2);
}

}  // namespace
