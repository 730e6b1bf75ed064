// Boss 6 stepped frame by frame in a small room (floor top at y 192, the view at (0, 0)) with the
// player standing at x 100 and the boss on the floor, set up and in the fight; and its room played
// through the real main loop to the results.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

constexpr int kWave = 93, kSlash = 94, kJumpSlash = 95, kAirShot = 96, kDust = 112;
constexpr int kDiaSkill = 23;

struct Boss6Scene : ObjectsScenario {
  explicit Boss6Scene(int difficulty = 1, float boss_x = 300) : ObjectsScenario({.difficulty = difficulty, .area = 13}) {
    load_effect_frame_records();
    load_sheet_frame_records(24, 6);
    load_sheet_frame_records(25, 6);
    place_player(100);
    row = spawn_object_row(0, kBossClass, 0, boss_x, 172, 6, 0, 0);
    set_up_boss(row);
    g_boss_max_life = 150;
    g_boss_phase = kPhaseFight;
    boss().life = 150;
    // A still row high in the table, so every attack runs in the pass that spawns it.
    g_objects[kKeeperRow].life = 1;
    count_live_objects();
  }
  static constexpr int kKeeperRow = 250;
  GameObject& boss() const { return g_objects[row]; }
  // The act starts as act 0 leaves it: its next call sees afra 1.
  void begin(int act) {
    boss().act = act;
    boss().afra = 1;
  }
  int row;
};

// Rows of that kind that ran their first call in the frame just stepped.

TEST(Boss6, ChoosesItsNextActByCounterAndLife) {
  struct Case {
    int difficulty, life, counter;
    int frames;  // act-0 frames up to and including the choice
    int act;
  };
  const Case cases[] = {
      {1, 150, 0, 61, 1}, {1, 76, 1, 61, 2}, {1, 75, 5, 61, 3}, {1, 37, 3, 1, 4}, {2, 150, 3, 1, 2}, {0, 40, 8, 61, 3},
  };
  for (const Case& c : cases) {
    Boss6Scene s(c.difficulty);
    s.boss().life = c.life;
    g_boss_attack_counter = c.counter;
    int frames = 0;
    while (s.boss().act == 0 && frames < 200) {
      s.frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "life " << c.life << " counter " << c.counter;
    EXPECT_EQ(s.boss().act, c.act) << "life " << c.life << " counter " << c.counter;
    EXPECT_EQ(s.boss().facing, 0) << "faces the player on its left";
  }
}

TEST(Boss6, LeapingSlashLandsNearThePlayerAndSlashesOnce) {
  Boss6Scene s;
  s.begin(1);
  s.frame();
  EXPECT_EQ(s.boss().img, 24);
  EXPECT_FLOAT_EQ(s.boss().xmov, (100.0f - 300.0f) / 55.0f);
  EXPECT_EQ(new_effect_rows(kDust).size(), 1u);
  int landed_at = -1;
  while (s.boss().act == 1 && s.boss().afra < 200) {
    const int afra = s.boss().afra;
    s.frame();
    if (afra == 38) {
      EXPECT_EQ(s.boss().img, 50);
    }
    if (afra == 50) {
      EXPECT_EQ(s.boss().img, 27);
    }
    if (landed_at < 0 && !new_effect_rows(kJumpSlash).empty()) {
      landed_at = afra;
      const GameObject& slash = g_objects[new_effect_rows(kJumpSlash)[0]];
      EXPECT_FLOAT_EQ(slash.cx, s.boss().cx - 50);
      EXPECT_FLOAT_EQ(slash.cy, s.boss().cy + 8);
      EXPECT_EQ(slash.contact, 1);
      EXPECT_EQ(s.boss().img, 31);
      // Thrown up again: the second landing brings no second slash.
      s.boss().jump = 1;
      s.boss().ymov = -3;
    } else {
      EXPECT_TRUE(new_effect_rows(kJumpSlash).empty()) << "afra " << afra;
    }
  }
  EXPECT_GT(landed_at, 50);
  EXPECT_LT(landed_at, 70);
  EXPECT_EQ(s.boss().act, 0);
  EXPECT_EQ(s.boss().afra, 1) << "ended on the call that saw afra 120";
  EXPECT_LT(std::fabs(s.boss().cx - 100), 60) << "it came down by the player";
}

TEST(Boss6, VanishesAndComesBackBesideThePlayerOnTheSideWithMoreRoom) {
  struct Case {
    float player_x;
    float offset;  // where it shows again, from the player
  };
  for (const Case& c : {Case{150, 105}, Case{250, -105}}) {
    Boss6Scene s(1, c.player_x + 150);
    s.player().cx = c.player_x;
    s.player().left = c.player_x - 10;
    s.player().right = c.player_x + 10;
    s.begin(2);
    for (int afra = 1; afra <= 47; ++afra) {
      s.frame();
      EXPECT_EQ(s.boss().hittable, 0) << "afra " << afra;
      EXPECT_EQ(s.boss().visibility, afra >= 8 && afra < 40 ? 0 : 255) << "afra " << afra;
      if (afra == 40) {
        EXPECT_FLOAT_EQ(s.boss().cx, c.player_x + c.offset);
        EXPECT_EQ(s.boss().facing, c.offset < 0 ? 1 : 0);
        EXPECT_EQ(s.boss().img, 14);
      }
    }
    s.frame();
    EXPECT_EQ(s.boss().hittable, 1);
    EXPECT_EQ(s.boss().img, 20);
    const std::vector<int> slashes = live_effect_rows(kSlash);
    ASSERT_EQ(slashes.size(), 1u);
    EXPECT_FLOAT_EQ(g_objects[slashes[0]].cx, s.boss().cx + (c.offset < 0 ? 40 : -40));
    while (s.boss().act == 2) s.frame();
    EXPECT_EQ(s.boss().afra, 1) << "ended at afra 90";
  }
}

TEST(Boss6, GroundWaveHoldsItsWindUpUntilTheWaveGoes) {
  Boss6Scene s;
  s.begin(3);
  int max_img_before_wave = 0;
  for (int afra = 1; afra < 30; ++afra) {
    s.frame();
    max_img_before_wave = std::max(max_img_before_wave, s.boss().img);
  }
  EXPECT_EQ(s.boss().img, 65);
  EXPECT_EQ(max_img_before_wave, 65);
  EXPECT_TRUE(live_effect_rows(kWave, 0).empty());
  s.frame();
  EXPECT_EQ(s.boss().img, 66);
  const std::vector<int> waves = live_effect_rows(kWave, 0);
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_LT(g_objects[waves[0]].xmov, 0) << "sent toward the player, on its left";
  bool rested = false;
  while (s.boss().act == 3) {
    s.frame();
    rested = rested || s.boss().img == 0;
  }
  EXPECT_TRUE(rested) << "the wave's animation runs back to the resting frame";
  EXPECT_EQ(s.boss().afra, 1);
}

TEST(Boss6, SpinningLeapFiresThreeRingsAndSlashesOnLanding) {
  Boss6Scene s;
  s.begin(4);
  std::vector<std::vector<int>> rings(3);
  std::vector<float> toward_player(3);
  bool landed = false;
  int frames = 0;
  while (s.boss().act == 4 && frames++ < 600) {
    const int afra = s.boss().afra;
    const int img_before = s.boss().img;
    s.frame();
    for (int r : new_effect_rows(kAirShot)) {
      const int window = afra >= 210 ? 2 : afra >= 180 ? 1 : 0;
      if (rings[window].empty()) {
        const float a = std::atan2(s.player().cy - s.boss().cy, s.player().cx - s.boss().cx) * 128.0f / 3.14159265f;
        toward_player[window] = a < 0 ? a + 256 : a;
      }
      rings[window].push_back(g_objects[r].mtyp);
      EXPECT_FLOAT_EQ(g_objects[r].angl, static_cast<float>((g_objects[r].mtyp + 128) % 256));
    }
    if (!new_effect_rows(kSlash).empty()) {
      EXPECT_FALSE(landed);
      landed = true;
      EXPECT_GT(afra, 226);
      EXPECT_EQ(img_before, 40) << "the landing is taken on a frame showing 40";
      EXPECT_EQ(s.boss().img, 20);
      EXPECT_EQ(s.boss().angl, 0);
    }
  }
  EXPECT_TRUE(landed);
  EXPECT_EQ(s.boss().act, 0);
  EXPECT_EQ(s.boss().xmov, 0);
  // Eight directions 32 apart per ring, one of them on the line to the player.
  for (int w = 0; w < 3; ++w) {
    const std::vector<int>& ring = rings[w];
    ASSERT_EQ(ring.size(), 8u);
    bool on_line = false;
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(ring[k], ring[0] + 32 * k);
      on_line = on_line || std::fabs(std::remainder(ring[k] - toward_player[w], 256.0f)) <= 1.0f;
    }
    EXPECT_LT(ring[0], 32);
    EXPECT_TRUE(on_line) << "ring " << w;
  }
}

TEST(Boss6, SpinningLeapLandingOnTheOtherSpinFrameWaits) {
  Boss6Scene s;
  s.begin(4);
  while (s.boss().afra <= 226) s.frame();
  // Lands while showing 41: no slash until the spin comes round to 40.
  s.boss().img = 41;
  s.boss().fram = 0;
  s.boss().jump = 0;
  s.boss().ymov = 0;
  s.boss().cy = 172;
  s.frame();
  EXPECT_TRUE(live_effect_rows(kSlash).empty());
  EXPECT_EQ(s.boss().img, 41);
  int frames = 0;
  while (live_effect_rows(kSlash).empty() && frames++ < 10) s.frame();
  EXPECT_EQ(frames, 4) << "frame 41 lasts four frames";
}

// ---- the room ----------------------------------------------------------------------------------

// The player keeps out of harm's way: these runs are about the boss.
void shield_player() { g_objects[0].muteki = 1000; }

// Passes until the fight has begun, pressing A through the conversation.
void step_to_fight(StageRun& run) {
  for (int i = 0; i < 3000 && g_boss_phase != kPhaseFight; ++i) {
    if (g_boss_phase == kPhaseConversation) run.step(1, {scan::kZ});
    run.step(1);
  }
  ASSERT_EQ(g_boss_phase, kPhaseFight);
}

TEST(Boss6Room, FoughtThroughItsActsToTheResults) {
  StageRun run(0, 1);
  StageRun::write_room_tables(13);
  run.start(13);
  step_to_fight(run);
  const int row = g_boss_row;
  ASSERT_EQ(g_objects[row].kind, 6);
  EXPECT_EQ(g_objects[row].life, 250);
  std::set<int> acts;
  run.step_until(
      [&] {
        shield_player();
        if (g_objects[row].act > 0) acts.insert(g_objects[row].act);
        return acts.size() == 2;
      },
      1500);
  EXPECT_EQ(acts, (std::set<int>{1, 2}));

  // Its weakness finishes it.
  run.step_until(
      [&] {
        shield_player();
        return g_objects[row].act == 0 && g_objects[row].muteki == 0;
      },
      400);
  g_objects[row].life = 1;
  const int attack = spawn_object_row(0, kEffectClass, 0, g_objects[row].cx, g_objects[row].cy, kDiaSkill, 0, 0);
  g_objects[attack].img = 0;
  g_objects[attack].left = g_objects[row].left;
  g_objects[attack].right = g_objects[row].right;
  g_objects[attack].top = g_objects[row].top;
  g_objects[attack].bottom = g_objects[row].bottom;
  resolve_player_attack(attack);
  EXPECT_EQ(live_boss_row(), -1);
  EXPECT_EQ(g_common_data.boss_defeats[6], 1);
  EXPECT_TRUE(run.step_until([] { return g_main_mode != 1; }, 600));
  EXPECT_EQ(g_main_mode, 2);
}

}  // namespace
