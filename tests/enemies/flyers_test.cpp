// Flyers and hovering casters, stepped frame by frame in the small room (floor top at y 192, view at
// (0, 0), the player standing at x 100 with its centre at y 176) with the random numbers seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "support/stage_object_scene.h"

namespace {

constexpr int kWaveFlyer = 3, kWindBlower = 14, kArcher = 24, kImp = 30, kDiver = 34, kScrewShooter = 39;
constexpr int kBird = 40, kCaster = 45, kDormant = 46, kDiagonal = 48;
constexpr int kWind = 27, kArrow = 32, kImpShot = 39, kScrew = 56, kMagic = 67, kBirdAttack = 103;
constexpr int kAny = -1;

// Areas whose sheet variant holds each kind's frames.
int home_area(int kind) {
  switch (kind) {
    case kImp:
      return 6;
    case kCaster:
    case kDormant:
      return 8;
    case kDiagonal:
      return 10;
    case kDiver:
    case kScrewShooter:
    case kBird:
      return 12;
    default:
      return 2;
  }
}

// Keeps the player out of the shots' way: nothing it takes ends a case early.
void shield_player() { g_objects[0].muteki = 1 << 20; }

// A resting row at the bottom of the table, far from everything, so the pass runs every row a
// behaviour spawns in the same frame and a shot's first frame is its spawner's release frame.
void hold_last_row() {
  spawn_object_row(kObjectRows - 1, 0, 0, -1000, -1000, 0, 0, 0);
  count_live_objects();
}

// Effect rows of the kind (and mtyp, mty2 when not kAny) created in the frame just stepped: their
// first call ran after their spawner's, in the same pass, so they have counted one frame.
std::vector<int> new_effect_rows(int kind, int mtyp = kAny, int mty2 = kAny) {
  std::vector<int> rows;
  for (int i = 1; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == kEffectClass && o.kind == kind && o.afra == 1 && (mtyp == kAny || o.mtyp == mtyp) &&
        (mty2 == kAny || o.mty2 == mty2))
      rows.push_back(i);
  }
  return rows;
}

float heading(float x, float y) {
  float a = std::atan2(y, x) * 128.0f / 3.14159265f;
  return a < 0 ? a + 256 : a;
}
float turn_between(float a, float b) { return std::fabs(std::remainder(a - b, 256.0f)); }

// ---- set-up ------------------------------------------------------------------------------------

// What the first frame leaves, spawned facing right at (300, 100) with the player to the left:
// sheet, picture, box and centre, life, treasure, facing and speed. Every flyer harms on touch, can
// be hit, has no gravity and passes through blocks.
TEST(FlyersSetUp, FirstFrameSetsSheetBoxLifeFacingAndSpeed) {
  struct Case {
    const char* name;
    int kind, area, difficulty;
    int type, img, w, h, life, tres;
    float cx, cy;  // centre after set-up (kind 46 moves its own)
    int facing;
    float xmov, ymov;  // after the first frame's rules
  };
  const Case cases[] = {
      {"wave flyer", kWaveFlyer, 2, 1, 23, 48, 26, 32, 1, 4, 300, 100, 1, -1, -0.1f},
      {"wave flyer, hard: faster, still leftward", kWaveFlyer, 2, 2, 23, 48, 26, 32, 1, 4, 300, 100, 1, -2, -0.1f},
      {"wind blower turns to the player", kWindBlower, 2, 1, 23, 82, 26, 32, 15, 4, 300, 100, 0, 0, -0.05f},
      {"archer turns to the player", kArcher, 4, 1, 23, 175, 32, 32, 1, 4, 300, 100, 0, 0, 0},
      {"imp turns to the player", kImp, 6, 1, 23, 220, 32, 36, 1, 4, 300, 100, 0, 0, 0},
      {"diving flyer", kDiver, 12, 1, 22, 271, 24, 24, 1, 2, 300, 100, 1, -3, 0},
      {"diving flyer, easy: slower", kDiver, 12, 0, 22, 271, 24, 24, 1, 2, 300, 100, 1, -2, 0},
      {"screw shooter turns to the player", kScrewShooter, 12, 1, 21, 0, 26, 26, 1, 3, 300, 100, 0, 0, 0},
      {"bird keeps its facing", kBird, 12, 1, 22, 40, 16, 24, 60, 18, 300, 100, 1, 0, -2},
      {"caster", kCaster, 8, 1, 22, 0, 24, 24, 9, 8, 300, 100, 1, 0, 0},
      {"dormant flyer hangs 16 px right and down", kDormant, 8, 1, 23, 270, 24, 24, 1, 1, 316, 116, 0, 0, 0},
      {"diagonal flyer keeps its facing", kDiagonal, 10, 1, 23, 279, 32, 42, 9, 8, 300, 100, 1, 1.5f, 0.75f},
      {"diagonal flyer turns to the player past area 14", kDiagonal, 16, 1, 23, 279, 32, 42, 9, 8, 300, 100, 0,
       -1.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.difficulty = c.difficulty, .area = c.area});
    const int row = s.spawn_kind(c.kind, 300, 100, 1);
    s.frame();
    ASSERT_EQ(StageObjectScene::find_kind(c.kind), row);
    const GameObject& o = g_objects[row];
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.img, c.img);
    EXPECT_FLOAT_EQ(o.right - o.left, c.w);
    EXPECT_FLOAT_EQ(o.bottom - o.top, c.h);
    EXPECT_FLOAT_EQ(o.cx, c.cx);
    EXPECT_FLOAT_EQ(o.cy, c.cy);
    EXPECT_EQ(o.life, c.life);
    EXPECT_EQ(o.tres, c.tres);
    EXPECT_EQ(o.contact, 1);
    EXPECT_EQ(o.hittable, 1);
    EXPECT_EQ(o.gravity, 0.0f);
    EXPECT_EQ(o.block_mode, 0);
    EXPECT_EQ(o.facing, c.facing);
    EXPECT_NEAR(o.xmov, c.xmov, 1e-6f);
    EXPECT_NEAR(o.ymov, c.ymov, 1e-6f);
  }
}

// ---- the wave ----------------------------------------------------------------------------------

// The wave flyer and the wind blower rise and sink on an 80-frame wave that closes on itself: ymov
// swings over ±2 (±1 for the blower), the path climbs 40 px (20) and comes back.
TEST(FlyersWave, EightyFrameWaveClosesOnItself) {
  struct Case {
    const char* name;
    int kind, difficulty;
    float swing, climb, xmov;
  };
  const Case cases[] = {
      {"wave flyer", kWaveFlyer, 1, 2.0f, 40.0f, -1},
      {"wave flyer, hard", kWaveFlyer, 2, 2.0f, 40.0f, -2},
      {"wind blower", kWindBlower, 1, 1.0f, 20.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.difficulty = c.difficulty});
    shield_player();
    const int row = s.spawn_kind(c.kind, 400, 100);
    const GameObject& o = g_objects[row];
    float lo = 0, hi = 0, top = 100, bottom = 100;
    for (int n = 0; n < 80; ++n) {
      s.frame();
      lo = std::min(lo, o.ymov);
      hi = std::max(hi, o.ymov);
      top = std::min(top, o.cy);
      bottom = std::max(bottom, o.cy);
    }
    EXPECT_NEAR(lo, -c.swing, 1e-4f);
    EXPECT_NEAR(hi, c.swing, 1e-4f);
    EXPECT_NEAR(top, 100 - c.climb, 1e-3f);
    EXPECT_NEAR(bottom, 100, 1e-3f);
    const float x80 = o.cx;
    EXPECT_NEAR(o.cy, 100, 1e-3f);
    s.frames(80);
    EXPECT_NEAR(o.cy, 100, 1e-3f);
    EXPECT_FLOAT_EQ(o.cx - x80, 80 * c.xmov);
  }
}

// ---- timelines ---------------------------------------------------------------------------------

// Each caster's shots, by the afra of the frame that releases them (one entry per shot), over the
// first frames of its life, with difficulty periods and the boss book's difficulty 1.
TEST(FlyersTimelines, ShotsLeaveOnTheirFrames) {
  struct Case {
    const char* name;
    int kind, difficulty;
    bool boss_book;
    int shot, mtyp, mty2;  // the rows counted; a magic ring counts as its shot 0
    int frames;
    std::vector<int> afras;
  };
  const Case cases[] = {
      {"wind every 10 frames, easy", kWindBlower, 0, false, kWind, kAny, kAny, 30, {0, 10, 20}},
      {"wind every 8 frames, hard", kWindBlower, 2, false, kWind, kAny, kAny, 30, {0, 8, 16, 24}},
      {"archer, three arrows in 96 frames", kArcher, 1, false, kArrow, kAny, kAny, 192, {16, 48, 80, 112, 144, 176}},
      {"imp, period 140 on easy", kImp, 0, false, kImpShot, 0, kAny, 220, {74, 214}},
      {"imp, period 100 on hard", kImp, 2, false, kImpShot, 0, kAny, 220, {74, 174}},
      {"screw shooter, easy: one", kScrewShooter, 0, false, kScrew, kAny, kAny, 180, {70, 160}},
      {"screw shooter, normal: two", kScrewShooter, 1, false, kScrew, kAny, kAny, 180, {70, 76, 160, 166}},
      {"screw shooter, hard: three", kScrewShooter, 2, false, kScrew, kAny, kAny, 180, {70, 76, 82, 160, 166, 172}},
      {"screw shooter in the boss book: two", kScrewShooter, 2, true, kScrew, kAny, kAny, 90, {70, 76}},
      {"caster, period 80 on easy", kCaster, 0, false, kMagic, 1, 0, 170, {0, 80, 160}},
      {"caster, period 40 on hard", kCaster, 2, false, kMagic, 1, 0, 170, {0, 40, 80, 120, 160}},
      {"bird, easy: one attack", kBird, 0, false, kBirdAttack, 0, kAny, 240, {119, 239}},
      {"bird, normal: three attacks", kBird, 1, false, kBirdAttack, 0, kAny, 240, {119, 119, 119, 239, 239, 239}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.difficulty = c.difficulty, .area = home_area(c.kind)});
    const int row = s.spawn_kind(c.kind, 300, 100);
    hold_last_row();
    if (c.boss_book) {
      g_main_mode = 0;
      g_front_end_scene = 14;
      g_objects[row].parent = Area / 2;  // the book draws in the variant its parent names
    }
    std::vector<int> afras;
    for (int n = 0; n < c.frames; ++n) {
      shield_player();
      s.frame();
      for (int shot : new_effect_rows(c.shot, c.mtyp, c.mty2)) {
        (void)shot;
        afras.push_back(g_objects[row].afra - 1);
      }
    }
    EXPECT_EQ(afras, c.afras);
  }
}

// The casters that change picture to cast show it on their frame, and it leads back to hovering.
TEST(FlyersTimelines, CastPictureShowsAndReturnsToTheHover) {
  struct Case {
    const char* name;
    int kind, cast_afra, cast_img, hover_first, hover_last;
  };
  const Case cases[] = {
      {"imp", kImp, 50, 222, 220, 221},
      {"screw shooter", kScrewShooter, 46, 6, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.area = home_area(c.kind)});
    const int row = s.spawn_kind(c.kind, 300, 100);
    const GameObject& o = g_objects[row];
    for (int n = 0; n < c.cast_afra; ++n) {
      s.frame();
      EXPECT_TRUE(o.img >= c.hover_first && o.img <= c.hover_last) << "afra " << n << " img " << o.img;
    }
    s.frame();
    EXPECT_EQ(o.img, c.cast_img);
    s.frames(60);
    EXPECT_TRUE(o.img >= c.hover_first && o.img <= c.hover_last) << "img " << o.img;
  }
}

// The archer's arrows go high, level and low, from 5 px ahead of it and 2, 4 and 6 px down, and
// carry its facing.
TEST(FlyersArcher, ArrowsGoHighLevelLowFromItsBow) {
  for (int player_x : {100, 420}) {
    SCOPED_TRACE(player_x);
    StageObjectScene s({.area = 4}, static_cast<float>(player_x));
    const int row = s.spawn_kind(kArcher, 300, 100);
    hold_last_row();
    const GameObject& a = g_objects[row];
    std::vector<int> mtyps;
    for (int n = 0; n < 96; ++n) {
      shield_player();
      s.frame();
      for (int shot : new_effect_rows(kArrow)) {
        const GameObject& o = g_objects[shot];
        mtyps.push_back(o.mtyp);
        EXPECT_EQ(o.parent, row);
        EXPECT_EQ(o.facing, a.facing);
        EXPECT_NEAR(o.cx - a.cx, 5 * (a.facing != 0 ? 1 : -1), 1e-4f);
        EXPECT_NEAR(o.cy - a.cy, 2 * (3 - o.mtyp), 1e-4f);
      }
    }
    EXPECT_EQ(a.facing, player_x > 300 ? 1 : 0);
    EXPECT_EQ(mtyps, (std::vector<int>{2, 1, 0}));
  }
}

// ---- the diving flyer --------------------------------------------------------------------------

// It flies straight until afra 59, turns toward a player on its left once at its own speed, and
// never turns again; a player on its right is never chased.
TEST(FlyersDivingFlyer, AimsOnceAtAfra59OnlyAtAPlayerToItsLeft) {
  struct Case {
    const char* name;
    int difficulty;
    float player_x, flyer_x;
    bool aims;
    float speed;
  };
  const Case cases[] = {
      {"player left", 1, 100, 400, true, 3},
      {"player left, easy", 0, 100, 400, true, 2},
      {"player right", 1, 300, 200, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.difficulty = c.difficulty, .area = 12}, c.player_x);
    shield_player();
    const int row = s.spawn_kind(kDiver, c.flyer_x, 60);
    const GameObject& o = g_objects[row];
    s.frames(59);
    EXPECT_FLOAT_EQ(o.xmov, -c.speed);
    EXPECT_FLOAT_EQ(o.ymov, 0);
    s.frame();  // afra 59
    if (c.aims) {
      const GameObject& p = g_objects[0];
      EXPECT_NEAR(std::hypot(o.xmov, o.ymov), c.speed, 1e-4f);
      EXPECT_LT(turn_between(heading(o.xmov, o.ymov), heading(p.cx - o.cx, p.cy - o.cy)), 1.5f);
    } else {
      EXPECT_FLOAT_EQ(o.xmov, -c.speed);
      EXPECT_FLOAT_EQ(o.ymov, 0);
    }
    // Even with the player now on its left, the line holds.
    const float xmov = o.xmov, ymov = o.ymov;
    s.place_player(10);
    shield_player();
    s.frames(30);
    EXPECT_EQ(o.xmov, xmov);
    EXPECT_EQ(o.ymov, ymov);
  }
}

// ---- the bird ----------------------------------------------------------------------------------

// Its attacks leave from 8 px below its centre: the level one alone on easy, all three otherwise.
TEST(FlyersBird, AttacksLeaveBelowItByDifficulty) {
  for (int d : {0, 1, 2}) {
    SCOPED_TRACE(d);
    StageObjectScene s({.difficulty = d, .area = 12});
    const int row = s.spawn_kind(kBird, 400, 100);
    hold_last_row();
    s.frames(119);
    EXPECT_TRUE(new_effect_rows(kBirdAttack, 0).empty());
    s.frame();
    std::vector<int> mty2s;
    for (int shot : new_effect_rows(kBirdAttack, 0)) {
      const GameObject& o = g_objects[shot];
      mty2s.push_back(o.mty2);
      EXPECT_EQ(o.parent, 0);
      EXPECT_FLOAT_EQ(o.cx, g_objects[row].cx);
      EXPECT_FLOAT_EQ(o.cy, g_objects[row].cy + 8);
    }
    std::sort(mty2s.begin(), mty2s.end());
    const std::vector<int> expected = d == 0 ? std::vector<int>{1} : std::vector<int>{0, 1, 2};
    EXPECT_EQ(mty2s, expected);
  }
}

// A player who walks into it pushes it along: in the frame it comes within 150 px it is moved,
// box and all, to 150 px right of the player; a bird further off keeps its place.
TEST(FlyersBird, KeepsAtLeast150PxRightOfThePlayer) {
  StageObjectScene s({.area = 12});
  shield_player();
  const int near = s.spawn_kind(kBird, 180, 100);
  const int far = s.spawn_kind(kBird, 560, 100);
  s.frame();
  EXPECT_FLOAT_EQ(g_objects[near].cx, 250);
  EXPECT_FLOAT_EQ(g_objects[far].cx, 560);
  for (int n = 0; n < 60; ++n) {
    shield_player();
    s.frame({kButtonRight});
    for (int row : {near, far}) {
      const GameObject& o = g_objects[row];
      EXPECT_GE(o.cx - g_objects[0].cx, 150.0f) << "frame " << n;
      EXPECT_FLOAT_EQ(o.right - o.left, 16);
      EXPECT_FLOAT_EQ((o.left + o.right) / 2, o.cx);
    }
  }
  EXPECT_GT(g_objects[0].cx, 160);  // the player did walk
  EXPECT_GT(g_objects[near].cx, 250);
  EXPECT_FLOAT_EQ(g_objects[far].cx, 560);
}

// It swoops on −2·cos(3·afra) and swoops 0.5 faster while that brings it toward a player more
// than 64 px above or below it.
TEST(FlyersBird, SwoopsFasterTowardAFarPlayersHeight) {
  struct Case {
    const char* name;
    int afra;
    float below;  // its centre below the player's
    float extra;
  };
  const Case cases[] = {
      {"rising, far below", 0, 100, -0.5f},  {"rising, 60 below", 0, 60, 0},
      {"rising, far above", 0, -100, 0},     {"sinking, far above", 42, -100, 0.5f},
      {"sinking, far below", 42, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.area = 12});
    const int row = s.spawn_kind(kBird, 400, g_objects[0].cy + c.below);
    GameObject& o = g_objects[row];
    s.frame();
    if (c.afra != 0) {
      o.afra = c.afra;
      s.frame();
    }
    EXPECT_NEAR(o.ymov, -2 * g_cos_table[3 * c.afra % 256] + c.extra, 1e-5f);
  }
}

// ---- the dormant flyer -------------------------------------------------------------------------

// It wakes when the player comes within 90 px horizontally, however far above or below.
TEST(FlyersDormantFlyer, WakesByHorizontalDistanceOnly) {
  struct Case {
    const char* name;
    float dx, dy;  // its centre from the player's
    bool wakes;
  };
  const Case cases[] = {
      {"89 px right", 89, 0, true},        {"89 px left", -89, 0, true},
      {"90 px right", 90, 0, false},       {"150 px left", -150, 0, false},
      {"200 px above the player", 0, -200, true}, {"200 px below the player", 0, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.area = 8}, 200);
    shield_player();
    const float x = g_objects[0].cx + c.dx, y = g_objects[0].cy + c.dy;
    const int row = s.spawn_kind(kDormant, x - 16, y - 16);
    const GameObject& o = g_objects[row];
    s.frames(40);
    if (c.wakes) {
      EXPECT_GE(o.img, 271);
      EXPECT_LE(o.img, 278);
      EXPECT_FLOAT_EQ(std::fabs(o.xmov), 0.6f);
    } else {
      EXPECT_EQ(o.img, 270);
      EXPECT_FLOAT_EQ(o.cx, x);
      EXPECT_FLOAT_EQ(o.cy, y);
    }
  }
}

// Awake, it drifts toward the player at 0.6 and zig-zags toward the player's height: 0.7 toward it
// for eight frames, 0.1 away for eight.
TEST(FlyersDormantFlyer, ZigZagsTowardThePlayer) {
  struct Case {
    const char* name;
    float dx, dy;
    float xmov, toward;  // toward: the sign of ymov that closes on the player's height
  };
  const Case cases[] = {
      {"player up and left", 50, 100, -0.6f, -1},
      {"player down and right", -50, -100, 0.6f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageObjectScene s({.area = 8}, 200);
    shield_player();
    const GameObject& p = g_objects[0];
    const int row = s.spawn_kind(kDormant, p.cx + c.dx - 16, p.cy + c.dy - 16);
    const GameObject& o = g_objects[row];
    const float y0 = p.cy + c.dy;
    for (int afra = 0; afra < 32; ++afra) {
      s.frame();
      EXPECT_FLOAT_EQ(o.xmov, c.xmov) << "afra " << afra;
      EXPECT_FLOAT_EQ(o.ymov, afra % 16 <= 7 ? 0.7f * c.toward : -0.1f * c.toward) << "afra " << afra;
    }
    // Two zig-zags less the last frame's step: 2·(8·0.7 − 8·0.1) − the final −0.1.
    EXPECT_NEAR((o.cy - y0) * c.toward, 9.7f, 1e-3f);
  }
}

// It keeps the facing it took for 20 frames, then turns to the player again.
TEST(FlyersDormantFlyer, TurnsToThePlayerEvery20Frames) {
  StageObjectScene s({.area = 8}, 200);
  shield_player();
  const int row = s.spawn_kind(kDormant, 200 + 40 - 16, 176 - 16);
  const GameObject& o = g_objects[row];
  s.frame();
  EXPECT_EQ(o.facing, 0);
  s.place_player(400);
  shield_player();
  s.frames(19);  // afra 1..19
  EXPECT_EQ(o.facing, 0);
  EXPECT_FLOAT_EQ(o.xmov, -0.6f);
  s.frame();  // afra 20
  EXPECT_EQ(o.facing, 1);
  EXPECT_FLOAT_EQ(o.xmov, 0.6f);
}

}  // namespace
