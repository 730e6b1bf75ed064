// Bosses 0 and 1 stepped frame by frame in a small room (floor top at y 192, view at (0, 0)) with the
// random numbers seeded: the choice of the next attack, the acts' key frames and what each act puts
// on the screen, boss 0's freeze, and one fight in boss room 1 through the real main loop.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kEffect = 36;
constexpr int kDiaMissile = 16, kDiaMissile2 = 17, kCloud = 19, kWind = 20, kBird = 21;
constexpr int kAlShot0 = 34, kAlShot1 = 35, kCrystal = 36, kFreezePoint = 37;
constexpr int kDivideShotSkill = 49, kNoDamage = 87, kBossDead = 92, kDust = 112, kFreezeEnd = 128;
constexpr int kPlayerShot = 0;

constexpr float kBossX = 300, kBossY = 172;  // standing on the floor

// A spawn an act made: the afra of the frame and the object as spawned.
struct Spawn {
  int afra;
  GameObject o;
};

// What one act did, frame by frame.
struct ActRecord {
  std::map<int, int> img;                   // boss img after the frame that saw this afra
  std::map<int, std::vector<Spawn>> spawns;  // by kind
  int ended_at = -1;                        // afra of the frame that returned to act 0
};

struct BossScene : ObjectsScenario {
  // A boss standing at kBossX facing left, set up, in the fight with its gauge full (150).
  BossScene(int boss, int difficulty, std::vector<std::pair<int, int>> shop = {}, float player_x = 100)
      : ObjectsScenario({.difficulty = difficulty, .area = 2 * boss + 1, .shop_levels = std::move(shop)}) {
    load_effect_frame_records();
    load_sheet_frame_records(24, boss);
    place_player(player_x);
    g_boss_max_life = 150;
    g_boss_phase = kPhaseFight;
    row = spawn_object_row(0, 24, 0, kBossX, kBossY, boss, 0, 0);
    set_up_boss(row);
    g_objects[row].life = 150;
    count_live_objects();
  }
  GameObject& boss() { return g_objects[row]; }

  // Runs act `act` from its first frame (afra 1) for at most `limit` frames or until it ends. After
  // every frame the attacks of the watched kinds are recorded and taken off the board, so the act is
  // seen alone.
  ActRecord run_act(int act, int limit, std::initializer_list<int> watched) {
    ActRecord r;
    boss().act = act;
    boss().afra = 1;
    for (int n = 0; n < limit; ++n) {
      const int seen = boss().afra;
      frame();
      r.img[seen] = boss().img;
      for (int kind : watched) {
        for (int i = 0; i < kObjectRows; ++i) {
          GameObject& o = g_objects[i];
          if (o.life > 0 && o.type == kEffect && o.kind == kind) {
            r.spawns[kind].push_back({seen, o});
            clear_object(i);
          }
        }
      }
      if (boss().act == 0) {
        r.ended_at = seen;
        break;
      }
    }
    return r;
  }

  int row = 0;
};

std::vector<int> afras(const ActRecord& r, int kind) {
  std::vector<int> out;
  auto it = r.spawns.find(kind);
  if (it == r.spawns.end()) return out;
  for (const Spawn& s : it->second) out.push_back(s.afra);
  return out;
}

// ---- the choice of the next attack ---------------------------------------------------------------

TEST(Boss01AttackChoice, ByCounterLifeBandDifficultyAndDesperation) {
  struct Case {
    const char* name;
    int boss, difficulty, phase, life, counter, afra;
    int act;  // 0: no choice this frame
  };
  const Case cases[] = {
      {"above half, first", 1, 1, kPhaseFight, 150, 0, 60, 1},
      {"above half, second", 1, 1, kPhaseFight, 76, 1, 60, 2},
      {"still waiting", 1, 1, kPhaseFight, 150, 0, 59, 0},
      {"half life cycles three, counter carried", 1, 1, kPhaseFight, 75, 5, 60, 3},
      {"a quarter and one", 1, 1, kPhaseFight, 38, 4, 60, 2},
      {"desperate chooses at once", 1, 1, kPhaseFight, 37, 7, 0, 4},
      {"no desperation before the fight", 1, 1, kPhaseGaugeFill, 37, 7, 0, 0},
      {"difficulty 2 chooses at once", 1, 2, kPhaseFight, 150, 0, 0, 1},
      {"boss 0 alternates", 0, 1, kPhaseFight, 150, 3, 60, 2},
      {"boss 0 desperate before the fight", 0, 1, kPhaseGaugeFill, 37, 2, 0, 3},
      {"boss 0 waits", 0, 0, kPhaseFight, 150, 0, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BossScene s(c.boss, c.difficulty);
    g_boss_phase = c.phase;
    g_boss_attack_counter = c.counter;
    s.boss().life = c.life;
    s.boss().afra = c.afra;
    s.frame();
    EXPECT_EQ(s.boss().act, c.act);
    if (c.act > 0) {
      EXPECT_EQ(g_boss_attack_counter, c.counter + 1);
      EXPECT_EQ(s.boss().afra, 1);  // the act's first frame comes next
    } else {
      EXPECT_EQ(g_boss_attack_counter, c.counter);
    }
  }
}

// In play the gauge has not filled when boss 0 first runs, so its life of 1 makes it desperate: it is
// in its missile barrage before the fight begins.
TEST(Boss0Frame, ChoosesTheBarrageOnItsFirstFrame) {
  ObjectsScenario s({.area = 1});
  s.place_player(100);
  g_boss_max_life = 150;
  g_boss_phase = kPhaseGaugeFill;
  g_stage_substate = 2;
  const int row = spawn_object_row(0, 24, 0, kBossX, kBossY, 0, 0, 0);
  s.frame();
  EXPECT_EQ(g_objects[row].img, 0);
  EXPECT_EQ(g_objects[row].act, 1);
  EXPECT_EQ(g_objects[row].afra, 0);  // held during the introduction
  EXPECT_EQ(g_boss_attack_counter, 1);
}

// ---- boss 0's acts -------------------------------------------------------------------------------

TEST(Boss0Acts, MissileBarrage) {
  BossScene s(0, 1);
  const ActRecord r = s.run_act(1, 600, {kDiaMissile, kDiaMissile2});
  EXPECT_EQ(r.ended_at, 491);
  EXPECT_EQ(afras(r, kDiaMissile2), (std::vector<int>{75, 315}));
  EXPECT_EQ(afras(r, kDiaMissile), (std::vector<int>{195, 435}));
  for (const Spawn& sp : r.spawns.at(kDiaMissile)) {
    EXPECT_EQ(sp.o.mtyp, 0);  // the ring's controller, at the view's corner
    EXPECT_EQ(sp.o.cx, 0);
    EXPECT_EQ(sp.o.cy, 0);
  }
  for (auto [afra, img] : {std::pair{1, 16}, {117, 24}, {163, 18}, {237, 24}, {403, 18}, {477, 24}, {491, 30}})
    EXPECT_EQ(r.img.at(afra), img) << "afra " << afra;
}

TEST(Boss0Acts, WindWavesByDifficulty) {
  struct Case {
    int difficulty;
    std::vector<int> shots;
    int frame18_at;
    int end;
  };
  const Case cases[] = {
      {0, {50, 210}, 178, 350},
      {1, {50, 130, 210, 290}, 98, 350},
      {2, {50, 100, 150, 200}, 68, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    BossScene s(0, c.difficulty);
    const ActRecord r = s.run_act(2, 400, {kWind});
    EXPECT_EQ(r.ended_at, c.end);
    EXPECT_EQ(afras(r, kWind), c.shots);
    EXPECT_EQ(r.img.at(c.frame18_at), 18);
    if (c.difficulty == 0) {
      EXPECT_NE(r.img.at(98), 18);  // skipped with the shot at 130
    }
    for (const Spawn& sp : r.spawns.at(kWind)) {
      EXPECT_EQ(sp.o.cx, kBossX);
      EXPECT_EQ(r.img.at(sp.afra), 24);
    }
  }
}

TEST(Boss0Acts, CloudsAndBird) {
  BossScene s(0, 1);
  wx = 40;
  wy = 8;
  const ActRecord clouds = s.run_act(3, 100, {kCloud});
  EXPECT_EQ(clouds.ended_at, 74);
  ASSERT_EQ(afras(clouds, kCloud), (std::vector<int>{50, 50}));
  EXPECT_EQ(clouds.spawns.at(kCloud)[0].o.cx, 170);
  EXPECT_EQ(clouds.spawns.at(kCloud)[1].o.cx, 310);
  EXPECT_EQ(clouds.spawns.at(kCloud)[0].o.cy, 58);
  EXPECT_EQ(clouds.img.at(74), 30);

  const ActRecord bird = s.run_act(4, 120, {kBird});
  EXPECT_EQ(bird.ended_at, 100);
  EXPECT_EQ(afras(bird, kBird), (std::vector<int>{50}));
  EXPECT_EQ(bird.img.at(50), 24);
  EXPECT_EQ(bird.img.at(98), 30);
}

// ---- boss 0's freeze -----------------------------------------------------------------------------

// The weakness hit abandons the running act and freezes the boss for 15 frames per shop level + 1;
// attacks bounce off meanwhile; the thaw gives 30 frames of muteki and the wait resumes from the
// frames spent frozen.
TEST(Boss0Freeze, WeaknessFreezesThenThaws) {
  for (int level : {0, 3}) {
    SCOPED_TRACE(level);
    BossScene s(0, 1, {{1, level}});
    const int frozen_for = 15 * (level + 1);
    s.boss().act = 2;
    s.boss().afra = 120;
    const int skill = s.place_object(kEffect, kDivideShotSkill, kBossX, kBossY);
    resolve_player_attack(skill);
    EXPECT_EQ(s.boss().act, 0);
    EXPECT_EQ(s.boss().img, 12);
    EXPECT_EQ(s.boss().hittable, 2);
    EXPECT_EQ(s.boss().ice_count, frozen_for);
    const int life = s.boss().life;
    EXPECT_LT(life, 150);

    s.frames(frozen_for - 1);
    EXPECT_EQ(s.boss().ice_count, 1);
    EXPECT_EQ(s.boss().img, 12);
    EXPECT_EQ(s.boss().afra, frozen_for - 1);  // the wait grows while frozen
    const int shot = s.place_object(kEffect, kPlayerShot, kBossX, kBossY);
    s.boss().muteki = 0;
    resolve_player_attack(shot);
    EXPECT_EQ(s.boss().life, life);
    EXPECT_GE(find_effect_row(kNoDamage), 0);

    s.frame();  // the thaw
    EXPECT_EQ(s.boss().ice_count, 0);
    EXPECT_EQ(s.boss().hittable, 1);
    EXPECT_EQ(s.boss().img, 0);
    EXPECT_EQ(s.boss().muteki, 29);
    EXPECT_GE(find_effect_row(kFreezeEnd), 0);
    EXPECT_EQ(s.boss().act, 0);

    // The 60-frame wait runs on from the frozen frames.
    s.frames(60 - frozen_for);
    EXPECT_EQ(s.boss().act, 0);
    s.frame();
    EXPECT_EQ(s.boss().act, 1);
  }
}

// ---- boss 1's acts -------------------------------------------------------------------------------

TEST(Boss1Acts, ShotsTurnFirstThenFireByDifficulty) {
  for (int d : {0, 1}) {
    SCOPED_TRACE(d);
    BossScene s(1, d, {}, 500);  // the player stands to the right
    ASSERT_EQ(s.boss().facing, 0);
    const ActRecord r = s.run_act(1, 80, {kAlShot0});
    EXPECT_EQ(r.ended_at, 60);
    EXPECT_EQ(afras(r, kAlShot0), d == 0 ? (std::vector<int>{12, 24, 36}) : (std::vector<int>{12, 18, 24, 30, 36}));
    for (const Spawn& sp : r.spawns.at(kAlShot0)) {
      EXPECT_FLOAT_EQ(sp.o.cx, s.boss().cx + 30);
      EXPECT_FLOAT_EQ(sp.o.cy, s.boss().cy + 5);
      EXPECT_TRUE(sp.o.mtyp == 0 || sp.o.mtyp == 1);
    }
    EXPECT_EQ(r.img.at(1), 10);
  }
}

TEST(Boss1Acts, IceVolleyNumbersItsShots) {
  struct Case {
    int difficulty;
    std::vector<int> afras, mtyps;
  };
  const Case cases[] = {
      {0, {40, 60, 80, 100}, {0, 2, 4, 6}},
      {2, {40, 50, 60, 70, 80, 90, 100}, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    BossScene s(1, c.difficulty);
    const ActRecord r = s.run_act(2, 200, {kAlShot1});
    EXPECT_EQ(r.ended_at, 142);
    EXPECT_EQ(afras(r, kAlShot1), c.afras);
    std::vector<int> mtyps;
    for (const Spawn& sp : r.spawns.at(kAlShot1)) {
      mtyps.push_back(sp.o.mtyp);
      EXPECT_FLOAT_EQ(sp.o.cx, s.boss().cx - 25);
    }
    EXPECT_EQ(mtyps, c.mtyps);
    EXPECT_EQ(r.img.at(1), 36);
    EXPECT_EQ(r.img.at(32), 46);
    EXPECT_EQ(r.img.at(105), 50);
  }
}

TEST(Boss1Acts, JumpHangsScattersCrystalsAndLands) {
  struct Case {
    int difficulty;
    int first, step, count;
  };
  const Case cases[] = {{0, 52, 4, 7}, {1, 51, 3, 10}, {2, 52, 2, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    BossScene s(1, c.difficulty);
    s.frames(2);  // settle on the floor
    const float floor_cy = s.boss().cy;
    const ActRecord r = s.run_act(3, 400, {kCrystal, kDust});
    std::vector<int> expected;
    for (int k = 0; k < c.count; ++k) expected.push_back(c.first + k * c.step);
    EXPECT_EQ(afras(r, kCrystal), expected);
    for (const Spawn& sp : r.spawns.at(kCrystal)) EXPECT_EQ(sp.o.parent, s.row);
    EXPECT_EQ(r.img.at(1), 12);
    EXPECT_EQ(r.img.at(40), 28);
    EXPECT_EQ(r.img.at(120), 16);
    EXPECT_EQ(r.img.at(200), 14);
    // It lands after frame 200 and raises dust at its feet.
    ASSERT_GT(r.ended_at, 200);
    EXPECT_EQ(s.boss().img, 0);
    EXPECT_EQ(s.boss().jump, 0);
    EXPECT_NEAR(s.boss().cy, floor_cy, 1.0f);
    EXPECT_EQ(afras(r, kDust), std::vector<int>{r.ended_at});
    EXPECT_FLOAT_EQ(r.spawns.at(kDust)[0].o.cy, s.boss().bottom);
  }
}

TEST(Boss1Acts, JumpShowsTheFallingFrameAndHangsStill) {
  BossScene s(1, 1);
  s.frames(2);
  s.boss().act = 3;
  s.boss().afra = 1;
  int falling_from = -1;
  float hang_y = 0;
  while (s.boss().afra <= 200) {
    const int seen = s.boss().afra;
    s.frame();
    if (falling_from < 0 && s.boss().img == 15) falling_from = seen;
    if (seen == 41) hang_y = s.boss().cy;
    if (seen > 41 && seen < 200) {
      ASSERT_FLOAT_EQ(s.boss().cy, hang_y) << seen;
    }
  }
  // Rising at 9 px less 0.3 a frame, it starts to fall on frame 31.
  EXPECT_EQ(falling_from, 31);
  EXPECT_EQ(s.boss().gravity, 1.0f);
}

TEST(Boss1Acts, FreezingRingOfFiftyOnePoints) {
  BossScene s(1, 1);
  const ActRecord r = s.run_act(4, 200, {kFreezePoint});
  EXPECT_EQ(r.ended_at, 160);
  const std::vector<Spawn>& points = r.spawns.at(kFreezePoint);
  ASSERT_EQ(points.size(), 51u);
  const GameObject& p = s.player();
  for (const Spawn& sp : points) {
    const int a = (4 * sp.afra) % 256;
    EXPECT_NEAR(sp.o.cx, p.cx + 80 * g_cos_table[a], 0.01f) << sp.afra;
    EXPECT_NEAR(sp.o.cy, p.cy + 80 * g_sin_table[a], 0.01f) << sp.afra;
  }
  EXPECT_EQ(points.front().afra, 26);
  EXPECT_EQ(points.back().afra, 126);
  EXPECT_EQ(r.img.at(25), 46);
  EXPECT_EQ(r.img.at(160), 50);
}

// ---- a fight in boss room 1 ------------------------------------------------------------------------

// Boss 0 in its room, through the introduction: the player's shots wear it down, and at its last life
// one more shot brings it down. Its row is cleared, its death sequence starts at its centre, and the
// room's goal sequence leads to the results.
TEST(Boss0Fight, ShotDownInItsRoomLeadsToTheResults) {
  StageRun run(0, 1);
  StageRun::write_room_tables(1);
  run.start(1);
  const int boss = g_boss_row;
  ASSERT_EQ(g_objects[boss].kind, 0);
  ASSERT_TRUE(run.step_until([] { return g_boss_phase == kPhaseConversation; }, 400));
  // No talk table in the folder: its empty pages are paged through.
  for (int i = 0; i < 40 && g_boss_phase == kPhaseConversation; ++i) {
    run.step(1, {scan::kZ});
    run.step(1);
  }
  ASSERT_TRUE(run.step_until([] { return g_boss_phase == kPhaseFight; }, 1200));
  EXPECT_EQ(g_objects[boss].life, g_boss_max_life);

  for (int i = 0; i < 300 && g_objects[boss].life == g_boss_max_life; ++i) run.step(1, {scan::kC});
  ASSERT_LT(g_objects[boss].life, g_boss_max_life) << "the player's shots never reached the boss";

  // Down to the last hit, and the player's next shot arrives.
  GameObject& b = g_objects[boss];
  b.life = 1;
  b.muteki = 0;
  const float cx = b.cx, cy = b.cy;
  const int shot = spawn_object_row(0, kEffect, 0, cx, cy, kPlayerShot, 0, 0);
  count_live_objects();
  resolve_player_attack(shot);
  EXPECT_EQ(g_objects[boss].life, 0);
  EXPECT_NE(g_objects[boss].type, 24);
  const int dead = find_effect_row(kBossDead);
  ASSERT_GE(dead, 0);
  EXPECT_EQ(g_objects[dead].cx, cx);
  EXPECT_EQ(g_objects[dead].cy, cy);
  EXPECT_EQ(g_common_data.boss_defeats[0], 1);
  EXPECT_EQ(run.player().frozen, 1);

  ASSERT_TRUE(run.step_until([] { return g_main_mode != 1; }, 600));
  EXPECT_EQ(g_main_mode, 2);
}

}  // namespace
