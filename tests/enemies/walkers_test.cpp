// Walkers, hoppers and runners, stepped frame by frame in the small room (floor top at y 192,
// view at (0, 0)) with the player kept out of harm's way so that no hit stop freezes the room.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "enemies/stage_objects.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/stage_object_scene.h"
#include "support/stage_run.h"

namespace {

constexpr float kFloor = 192.0f;
constexpr int kBurst = 9, kTreasure = 1, kDustPuff = 64, kSandPuff = 112, kMiniShot = 54, kMiniShotLead = 55;

struct Scene : StageObjectScene {
  explicit Scene(const ScenarioSetup& setup = {}, float player_x = 100.0f) : StageObjectScene(setup, player_x) {
    player().muteki = 1 << 28;  // touched or shot, the player takes no hit
  }
  // A kind standing on the floor: its centre half its height above the floor top.
  int spawn_standing(int kind, float x, float height, int facing = 0) {
    return spawn_kind(kind, x, kFloor - height / 2, facing);
  }
  // Frames until `done` holds (checked after each frame), or -1 after `limit`.
  template <typename Done>
  int frames_until(Done done, int limit) {
    for (int n = 1; n <= limit; ++n) {
      frame();
      if (done()) return n;
    }
    return -1;
  }
  // A player attack overlapping the row, resolved as the attack's own frame would resolve it.
  static void strike(int row) {
    const GameObject& t = g_objects[row];
    const int atk = spawn_object_row(30, 36, 0, t.cx, t.cy, 0, 0, 0);
    GameObject& a = g_objects[atk];
    a.img = 0;
    a.left = t.cx - 4;
    a.right = t.cx + 4;
    a.top = t.cy - 4;
    a.bottom = t.cy + 4;
    a.life = 1;
    count_live_objects();
    resolve_player_attack(atk);
    if (g_objects[atk].life > 0) clear_object(atk);  // it found nothing to strike
  }
};

GameObject& obj(int row) { return g_objects[row]; }

// ---- set-up ------------------------------------------------------------------------------------

// What the first frame leaves, for a kind spawned from a placement as the spawner spawns it. The
// speeds are those of the set-up; gravity's first pull is taken back out of ymov.
TEST(WalkersSetUp, FirstFrameFromAPlacement) {
  struct Case {
    const char* name;
    int kind, area, difficulty, facing;
    float player_x;
    int type, img;
    float w, h;
    int life, tres;
    float gravity;
    int jump;
    float xmov, ymov;
    int facing_after;
  };
  const Case cases[] = {
      {"walker turns to the player", 0, 2, 1, 0, 380, 23, 0, 24, 40, 1, 4, 1, 0, 1, 0, 1},
      {"walker, player exactly at its centre: right", 0, 2, 1, 0, 300, 23, 0, 24, 40, 1, 4, 1, 0, 1, 0, 1},
      {"walker on difficulty 2 walks at 2", 0, 2, 2, 1, 100, 23, 0, 24, 40, 1, 4, 1, 0, -2, 0, 0},
      {"hopper faces the player, no speed", 1, 0, 1, 0, 380, 23, 8, 24, 40, 5, 5, 1, 1, 0, 0, 1},
      {"leaper opens with a leap left", 4, 0, 1, 1, 100, 23, 62, 18, 18, 1, 4, 1, 1, -1.5f, -7, 1},
      {"slow walker goes left facing right", 5, 2, 1, 1, 100, 23, 16, 24, 40, 12, 8, 1, 0, -0.5f, 0, 1},
      {"runner, facing right", 17, 2, 1, 1, 100, 23, 104, 42, 22, 1, 4, 1, 0, 6, 0, 1},
      {"runner, facing left", 17, 2, 1, 0, 380, 23, 104, 42, 22, 1, 4, 1, 0, -6, 0, 0},
      {"slammer", 20, 4, 1, 1, 100, 21, 20, 24, 48, 12, 5, 0, 0, 0, 0, 1},
      {"skeleton walks its spawn way", 33, 6, 1, 1, 100, 22, 50, 20, 48, 1, 1, 1, 0, 1.5f, 0, 1},
      {"fan jumper", 37, 12, 1, 1, 100, 22, 2, 18, 18, 21, 7, 2, 1, -1.5f, -7, 1},
      {"shooting runner", 38, 12, 1, 1, 100, 22, 204, 42, 22, 1, 4, 1, 0, -6, 0, 1},
      {"heavy hopper, no turn on its first frame", 43, 8, 1, 0, 380, 23, 250, 30, 48, 9, 4, 2, 0, -0.5f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s({.difficulty = c.difficulty, .area = c.area}, c.player_x);
    const int p = s.add_placement(c.kind, 300, 100);
    const int row = s.spawn_kind(c.kind, 300, 100, c.facing, p);
    s.frame();
    const GameObject& o = obj(row);
    ASSERT_GT(o.life, 0);
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.placement_row, p);
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.img, c.img);
    EXPECT_FLOAT_EQ(o.cx, 300);
    EXPECT_FLOAT_EQ(o.cy, 100);
    EXPECT_FLOAT_EQ(o.right - o.left, c.w);
    EXPECT_FLOAT_EQ(o.bottom - o.top, c.h);
    EXPECT_EQ(o.life, c.life);
    EXPECT_EQ(o.tres, c.tres);
    EXPECT_EQ(o.contact, 1);
    EXPECT_EQ(o.hittable, 1);
    EXPECT_FLOAT_EQ(o.gravity, c.gravity);
    EXPECT_EQ(o.block_mode, 1);
    EXPECT_EQ(o.jump, c.jump);
    EXPECT_FLOAT_EQ(o.xmov, c.xmov);
    EXPECT_NEAR(o.ymov - 0.3f * c.gravity, c.ymov, 1e-5f);
    EXPECT_EQ(o.facing, c.facing_after);
  }
}

// ---- walkers and the hopper --------------------------------------------------------------------

TEST(WalkersMove, WalkersHoldTheirSpeed) {
  struct Case {
    int kind, facing;
    float player_x, speed;
  };
  for (const Case c : {Case{0, 0, 380, 1}, Case{0, 0, 100, -1}, Case{5, 1, 380, -0.5f}}) {
    SCOPED_TRACE(c.kind);
    Scene s({}, c.player_x);
    const int row = s.spawn_standing(c.kind, 250, 40, c.facing);
    s.frames(60);
    // The first frame moves nothing: the speed comes with the set-up, after the motion.
    EXPECT_NEAR(obj(row).cx, 250 + 59 * c.speed, 1e-3f);
    EXPECT_FLOAT_EQ(obj(row).xmov, c.speed);
    EXPECT_NEAR(obj(row).bottom, kFloor, 1.0f);
  }
}

TEST(WalkersMove, HopperHopsInPlaceWithADustPuff) {
  for (int intro_passed : {0, 1}) {
    SCOPED_TRACE(intro_passed);
    Scene s;
    g_intro_passed = intro_passed;
    const int row = s.spawn_standing(1, 300, 40);
    s.frame();  // the set-up puts it in the air (jump 1) to land
    const int puff = intro_passed == 0 ? kDustPuff : kSandPuff, other = intro_passed == 0 ? kSandPuff : kDustPuff;
    std::vector<int> hops;
    for (int n = 1; n <= 200; ++n) {
      const int was = obj(row).jump;
      s.frame();
      if (was == 0 && obj(row).jump != 0) {
        hops.push_back(n);
        EXPECT_FLOAT_EQ(obj(row).ymov, -4 + 0.3f);
        EXPECT_EQ(obj(row).img, 11);
        const int r = find_effect_row(puff);
        ASSERT_GE(r, 0) << "a puff at its feet";
        EXPECT_FLOAT_EQ(obj(r).cx, obj(row).cx);
        EXPECT_EQ(obj(r).parent, 0);
      }
      EXPECT_EQ(count_effect_rows(other), 0);
    }
    // One hop per turn of its 32-frame loop (frames 8-15, 4 frames each).
    ASSERT_GE(hops.size(), 5u);
    for (size_t i = 1; i < hops.size(); ++i) EXPECT_EQ(hops[i] - hops[i - 1], 32);
    EXPECT_FLOAT_EQ(obj(row).cx, 300);
  }
}

// ---- the leaper --------------------------------------------------------------------------------

TEST(WalkersMove, LeaperLeapsLandsStopsAndLeapsOn) {
  Scene s;
  const int row = s.spawn_standing(4, 300, 18, 1);
  s.frame();
  EXPECT_FLOAT_EQ(obj(row).xmov, -1.5f) << "the opening leap goes left whatever it faces";
  // Falling from the top of the leap it shows 67.
  ASSERT_GT(s.frames_until([&] { return obj(row).ymov > 0; }, 40), 0);
  s.frame();
  EXPECT_EQ(obj(row).img, 67);
  // Landed at 68: it stops and plays 69-73.
  ASSERT_GT(s.frames_until([&] { return obj(row).img == 69; }, 60), 0);
  EXPECT_EQ(obj(row).jump, 0);
  EXPECT_FLOAT_EQ(obj(row).xmov, 0);
  const float landed_x = obj(row).cx;
  // Back at 62 it leaps again, now along its facing.
  ASSERT_GT(s.frames_until([&] { return obj(row).jump != 0; }, 60), 0);
  EXPECT_EQ(obj(row).img, 62);
  EXPECT_FLOAT_EQ(obj(row).xmov, 1.5f);
  EXPECT_FLOAT_EQ(obj(row).ymov, -7 + 0.3f);
  EXPECT_FLOAT_EQ(obj(row).cx, landed_x);
}

// ---- the runners -------------------------------------------------------------------------------

TEST(WalkersMove, RunnerLeapsNearThePlayerAndNeverTurns) {
  Scene s({}, 300);
  const int row = s.spawn_standing(17, 380, 22, 0);
  const int leap = s.frames_until([&] { return obj(row).jump != 0; }, 60);
  ASSERT_GT(leap, 0);
  EXPECT_LT(std::fabs(obj(row).cx - s.player().cx), 100);
  EXPECT_EQ(obj(row).img, 108);
  EXPECT_FLOAT_EQ(obj(row).ymov, -6 + 0.3f);
  ASSERT_GT(s.frames_until([&] { return obj(row).jump == 0 && obj(row).img >= 112; }, 60), 0);
  EXPECT_LE(obj(row).img, 115);
  // Past the player it still runs left at full speed.
  s.frames(10);
  EXPECT_LT(obj(row).cx, s.player().cx);
  EXPECT_FLOAT_EQ(obj(row).xmov, -6);
  EXPECT_EQ(obj(row).facing, 0);
}

TEST(WalkersMove, RunnerFarFromTheViewLeavesAfter120Frames) {
  Scene s({}, 100);
  const int p = s.add_placement(17, 380, 181);
  const int row = s.spawn_kind(17, 380, 181, 1, p);
  // The player behind it, it never turns back; only its age keeps it until frame 121.
  s.frames(121);
  ASSERT_GT(obj(row).life, 0);
  EXPECT_FLOAT_EQ(obj(row).cx, 380 + 6 * 120);
  EXPECT_GT(obj(row).cx - wx, 600);
  s.frame();
  EXPECT_EQ(obj(row).life, 0);
  EXPECT_EQ(g_placement_table[p].spawned, 0);
}

TEST(WalkersMove, ShootingRunnerFiresOnceAtTheTopAndHangs) {
  Scene s({.area = 12}, 300);
  const int row = s.spawn_standing(38, 380, 22, 0);
  ASSERT_GT(s.frames_until([&] { return obj(row).jump != 0; }, 60), 0);
  EXPECT_EQ(obj(row).img, 208);
  ASSERT_GT(s.frames_until([&] { return count_effect_rows(kMiniShot) > 0; }, 60), 0);
  // The first frame of the fall: one shot from its centre, then it hangs with no speed.
  EXPECT_EQ(count_effect_rows(kMiniShot), 1);
  EXPECT_EQ(obj(find_effect_row(kMiniShot)).parent, 0);
  EXPECT_FLOAT_EQ(obj(row).gravity, 0);
  EXPECT_FLOAT_EQ(obj(row).xmov, 0);
  const float top_x = obj(row).cx, top_y = obj(row).cy;
  int hang = 0;
  std::set<int> shots = {find_effect_row(kMiniShot)};
  while (hang < 100) {
    s.frame();
    for (int i = 1; i < kObjectRows; ++i)
      if (obj(i).life > 0 && obj(i).type == 36 && obj(i).kind == kMiniShot) shots.insert(i);
    if (obj(row).cy != top_y) break;
    ++hang;
  }
  EXPECT_EQ(hang, 58);
  EXPECT_FLOAT_EQ(obj(row).cx - top_x, 6 * (obj(row).facing ? 1 : -1)) << "it falls running";
  ASSERT_GT(s.frames_until([&] { return obj(row).jump == 0; }, 60), 0);
  EXPECT_EQ(shots.size(), 1u) << "one shot per leap";
  // Landed: it turns to the player and runs at it.
  EXPECT_EQ(obj(row).img, 212);
  EXPECT_EQ(obj(row).facing, s.player().cx >= obj(row).cx ? 1 : 0);
  EXPECT_FLOAT_EQ(obj(row).xmov, obj(row).facing ? 6 : -6);
}

// ---- the slammer -------------------------------------------------------------------------------

TEST(WalkersMove, SlammerRisesSlamsAndShieldsItself) {
  Scene s({.area = 4}, 100);
  const int row = s.spawn_standing(20, 300, 48, 1);
  s.frames(31);  // its behaviour has now seen afra 30
  EXPECT_EQ(obj(row).img, 0);
  EXPECT_FLOAT_EQ(obj(row).xmov, 2);
  EXPECT_FLOAT_EQ(obj(row).ymov, -2);
  s.frames(20);  // afra 50
  EXPECT_EQ(obj(row).img, 2);
  EXPECT_FLOAT_EQ(obj(row).xmov, 0);
  EXPECT_FLOAT_EQ(obj(row).ymov, 8);
  EXPECT_EQ(obj(row).jump, 1);
  EXPECT_FLOAT_EQ(kFloor - obj(row).bottom, 40) << "20 frames at 2 px";
  // The slam lands; it is shielded on the frames it begins showing 5-12. Up to t = 109, before
  // the next rise.
  bool shielded = false;
  for (int t = 51; t < 110; ++t) {
    const int shown = obj(row).img;
    s.frame();
    EXPECT_EQ(obj(row).hittable, (shown >= 5 && shown <= 12) ? 0 : 1) << shown;
    shielded = shielded || obj(row).hittable == 0;
  }
  EXPECT_TRUE(shielded);
  EXPECT_NEAR(obj(row).bottom, kFloor, 1.0f);
  EXPECT_FLOAT_EQ(obj(row).cx, 300 + 2 * 20);
  EXPECT_FLOAT_EQ(obj(row).xmov, 0);
}

// ---- the skeleton ------------------------------------------------------------------------------

TEST(WalkersSkeleton, CollapsesOnDefeatAndReforms) {
  Scene s({.area = 6}, 100);
  const int row = s.spawn_standing(33, 250, 48, 1);
  s.frames(5);
  EXPECT_FLOAT_EQ(obj(row).xmov, 1.5f);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    Scene::strike(row);
    // Not removed: it lies collapsed, out of reach, and the defeat counted and dropped treasure.
    ASSERT_GT(obj(row).life, 0);
    EXPECT_EQ(obj(row).img, 58);
    EXPECT_EQ(g_common_data.stage_object_defeats[33], round);
    EXPECT_GE(count_effect_rows(kBurst), 1);
    EXPECT_GE(count_effect_rows(kTreasure), 1);
    const float lie_x = obj(row).cx;
    int lying = 0;
    while (obj(row).img != 70 && lying < 400) {
      s.frame();
      const GameObject& o = obj(row);
      EXPECT_EQ(o.hittable, 0);
      EXPECT_EQ(o.contact, 0);
      if (o.img != 70) ++lying;
    }
    EXPECT_EQ(lying, 161);
    EXPECT_FLOAT_EQ(obj(row).cx, lie_x);
    // Struck while it lies, nothing happens.
    Scene::strike(row);
    EXPECT_EQ(obj(row).img, 70);
    EXPECT_EQ(g_common_data.stage_object_defeats[33], round);
    // It shakes a little over 60 frames, rises, and is whole again on the last frame of 77.
    const int shake = s.frames_until([&] { return obj(row).img == 72; }, 100);
    EXPECT_GE(shake, 61);
    EXPECT_LE(shake, 70);
    ASSERT_GT(s.frames_until([&] { return obj(row).img == 77; }, 60), 0);
    EXPECT_EQ(obj(row).hittable, 0);
    ASSERT_GT(s.frames_until([&] { return obj(row).hittable == 1; }, 10), 0);
    EXPECT_EQ(obj(row).img, 50) << "the walk begins as it is whole again";
    EXPECT_EQ(obj(row).contact, 1);
    s.frame();
    EXPECT_FLOAT_EQ(obj(row).xmov, 1.5f);
  }
  EXPECT_EQ(StageObjectScene::count_kind(33), 1);
}

// ---- the fan jumper ----------------------------------------------------------------------------

TEST(WalkersFanJumper, FanOnlyAfterTheSixthJump) {
  // The player in the middle, so each high jump turns it back across the view.
  Scene s({.area = 12}, 200);
  const int row = s.spawn_standing(37, 380, 18, 0);
  s.frame();  // the opening leap, not one from the ground
  std::vector<int> jump_pictures;
  int fans = 0;
  for (int n = 0; n < 700 && jump_pictures.size() < 13; ++n) {
    const int was = obj(row).jump;
    s.frame();
    const GameObject& o = obj(row);
    if (was == 0 && o.jump != 0) {
      jump_pictures.push_back(o.img);
      if (o.img == 22) {
        EXPECT_FLOAT_EQ(o.xmov, 0);
        EXPECT_FLOAT_EQ(o.ymov, -10 + 0.6f);
        EXPECT_EQ(o.facing, s.player().cx >= o.cx ? 1 : 0);
      } else {
        EXPECT_FLOAT_EQ(o.xmov, o.facing ? 1.8f : -1.8f);
        EXPECT_FLOAT_EQ(o.ymov, -7 + 0.6f);
      }
    }
    // A landing from a high jump leaves five shots from left round to right; no other does.
    std::vector<int> fresh;
    for (int i = 1; i < kObjectRows; ++i)
      if (obj(i).life > 0 && obj(i).type == 36 && obj(i).kind == kMiniShotLead) fresh.push_back(i);
    if (!fresh.empty()) {
      ++fans;
      ASSERT_EQ(fresh.size(), 5u);
      std::set<int> dirs;
      for (int i : fresh) dirs.insert(obj(i).mtyp);
      EXPECT_EQ(dirs, (std::set<int>{128, 160, 192, 224, 256}));
      EXPECT_FALSE(jump_pictures.empty());
      if (!jump_pictures.empty()) {
        EXPECT_EQ(jump_pictures.back(), 22);
      }
      for (int i : fresh) clear_object(i);
    }
  }
  ASSERT_EQ(jump_pictures.size(), 13u);
  const std::vector<int> expected = {2, 2, 2, 2, 2, 22, 2, 2, 2, 2, 2, 22, 2};
  EXPECT_EQ(jump_pictures, expected);
  EXPECT_EQ(fans, 2);
}

// ---- the heavy hopper and its pieces -----------------------------------------------------------

TEST(WalkersHeavyHopper, TurnsHopsAndSplitsIntoFour) {
  Scene s({.area = 8}, 100);
  const int row = s.spawn_standing(43, 250, 48, 1);
  s.frame();
  EXPECT_FLOAT_EQ(obj(row).xmov, 0.5f) << "its spawn facing on the first frame";
  s.frame();
  EXPECT_EQ(obj(row).facing, 0);
  EXPECT_FLOAT_EQ(obj(row).xmov, -0.5f);
  ASSERT_GT(s.frames_until([&] { return obj(row).jump != 0; }, 40), 0);
  EXPECT_EQ(obj(row).img, 251);
  EXPECT_FLOAT_EQ(obj(row).ymov, -4 + 0.6f);
  s.frame();
  EXPECT_FLOAT_EQ(obj(row).xmov, -1.5f);

  // Defeated, it leaves four small hoppers flying apart.
  ASSERT_GT(s.frames_until([&] { return obj(row).jump == 0; }, 40), 0);
  g_objects[row].life = 1;
  const float x = obj(row).cx, y = obj(row).cy;
  Scene::strike(row);
  EXPECT_EQ(StageObjectScene::count_kind(43), 0);
  ASSERT_EQ(StageObjectScene::count_kind(44), 4);
  s.frame();
  struct Launch {
    float xmov, ymov;
  };
  const Launch launch[4] = {{2, -2}, {-2, -2}, {2, -6}, {-2, -6}};
  for (int i = 1; i < kObjectRows; ++i) {
    const GameObject& o = obj(i);
    if (o.life <= 0 || o.kind != 44 || o.type < 21 || o.type > 23) continue;
    SCOPED_TRACE(o.mtyp);
    ASSERT_GE(o.mtyp, 0);
    ASSERT_LE(o.mtyp, 3);
    EXPECT_EQ(o.type, 23);
    EXPECT_EQ(o.img, 258);
    EXPECT_EQ(o.placement_row, kNoPlacement);
    EXPECT_FLOAT_EQ(o.cx, x);
    EXPECT_FLOAT_EQ(o.cy, y - 8);
    EXPECT_FLOAT_EQ(o.xmov, launch[o.mtyp].xmov);
    EXPECT_NEAR(o.ymov - 0.3f, launch[o.mtyp].ymov, 1e-5f);
  }
}

TEST(WalkersHeavyHopper, SmallHopperLandsTurnsAndHops) {
  Scene s({.area = 8}, 100);
  const int row = spawn_stage_child(15, 22, 44, 250, 150, 2);
  count_live_objects();
  ASSERT_GT(s.frames_until([&] { return obj(row).jump == 0; }, 60), 0);
  EXPECT_EQ(obj(row).img, 262);
  s.frame();
  EXPECT_EQ(obj(row).facing, 0) << "on the ground it turns to the player";
  ASSERT_GT(s.frames_until([&] { return obj(row).jump != 0; }, 40), 0);
  EXPECT_EQ(obj(row).img, 263);
  EXPECT_FLOAT_EQ(obj(row).ymov, -1 + 0.3f);
  s.frame();
  EXPECT_FLOAT_EQ(obj(row).xmov, -1.5f);
  ASSERT_GT(s.frames_until([&] { return obj(row).jump == 0; }, 40), 0);
  s.frame();
  EXPECT_FLOAT_EQ(obj(row).xmov, -0.5f);
}

}  // namespace
