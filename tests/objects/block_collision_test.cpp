/*
 * Tests of the block collision pass. Each test builds a scene with ObjectsScenario, gives the
 * player or a stage object a hand-set box and motion, runs one collision call, and checks the
 * motion, state fields and effects that come out. Blocks, switch state, key flag and the view
 * position wx are globals, so every test sets the ones it reads. The last test runs random scenes
 * through both move_object per row and move_objects, and expects the same bytes from each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/objects_scenario.h"

namespace {

// Sets the edges from a centre x, a top, a width and a height, and puts cy in the middle, so the
// pass reads one consistent box; for example cx 100, top 158, w 20, h 32 gives left 90, right 110,
// bottom 190 and cy 174.
void set_box(GameObject& o, float cx, float top, float w, float h) {
  o.cx = cx;
  o.left = cx - w / 2;
  o.right = cx + w / 2;
  o.top = top;
  o.bottom = top + h;
  o.cy = top + h / 2;
}

TEST(BlockCollision, PlayerLandingTruncatesTheStep) {
  struct Case {
    float bottom, ymov, bottom_after;
  };
  // Each case falls 4 px: a bottom of 191.5 stays put, a bottom of 189 is cut to 191.0 instead of
  // moving the full step, and a bottom of 150 is far enough up to fall on unchanged.
  for (const Case c : {Case{191.5f, 4, 191.5f}, Case{189.0f, 4, 191.0f}, Case{150.0f, 4, 150.0f}}) {
    ObjectsScenario s;
    s.place_player(100);
    GameObject& p = s.player();
    set_box(p, 100, c.bottom - 32, 20, 32);
    p.ymov = c.ymov;
    p.jump = 1;
    p.act = 3;
    collide_object_with_blocks(0);
    EXPECT_FLOAT_EQ(p.bottom, c.bottom_after) << c.bottom;
    // Only the two bottoms above 180 reach ground within the step; the case at 150 must keep ymov,
    // jump and act as they were.
    const bool landed = c.bottom > 180;
    EXPECT_FLOAT_EQ(p.ymov, landed ? 0 : c.ymov) << c.bottom;
    EXPECT_EQ(p.jump, landed ? 0 : 1) << c.bottom;
    EXPECT_EQ(p.act, landed ? 0 : 3) << c.bottom;
  }
}

TEST(BlockCollision, LandingEndsKnockBackAndBackStepAndKeepsTheDash) {
  ObjectsScenario s({.character = 1});
  s.place_player(100);
  GameObject& p = s.player();
  set_box(p, 100, 158, 20, 32);
  p.ymov = 3;
  p.jump = 100;
  // mtyp 1 and a jump of 100 give the landing a knocked-back fall to end.
  p.mtyp = 1;
  p.img = 87;  // back-step picture of character 1
  g_dash_active = 1;
  collide_object_with_blocks(0);
  EXPECT_EQ(p.mtyp, 0);
  EXPECT_EQ(p.muteki, 60);
  // Landing from the back-step picture ends in act 11 with 60 frames of muteki, not in the act 0
  // of a plain landing.
  EXPECT_EQ(p.act, 11);
  EXPECT_EQ(p.jump, 0);
  // The landing puff is an effect in row 30 at the next multiple of 32 below the feet.
  EXPECT_EQ(g_objects[30].kind, 64);
  // The feet are at 158 + 32 = 190, so the next multiple of 32 below them is 192.
  EXPECT_FLOAT_EQ(g_objects[30].cy, 192);
}

TEST(BlockCollision, HeadBumpStopsWithoutMoving) {
  ObjectsScenario s;
  s.add_block(80, 100, 120, 120, 0);
  s.place_player(100);
  GameObject& p = s.player();
  set_box(p, 100, 122, 20, 32);
  p.ymov = -4;
  // Rising 4 px from a top of 122 would go past the block's bottom at 120; the pass zeroes ymov
  // and leaves the top at 122 rather than moving it up to the block.
  collide_object_with_blocks(0);
  EXPECT_FLOAT_EQ(p.ymov, 0);
  EXPECT_FLOAT_EQ(p.top, 122);
}

TEST(BlockCollision, WallStopAcrossStackedRectanglesAndKeyBlock) {
  ObjectsScenario s;
  s.add_block(130, 160, 146, 176, 0);
  s.add_block(130, 176, 146, 192, 1004);
  g_block_position_count = 1;
  g_block_positions[0] = {130, 176, 5, 0, 0, 0};
  s.place_player(100);
  GameObject& p = s.player();
  p.right = 128.5f;
  p.xmov = 3;
  // The wall's left edge is at 130, so the step is cut to 130 - 128.5 = 1.5.
  collide_object_with_blocks(0);
  EXPECT_FLOAT_EQ(p.xmov, 1.5f) << "ends with its right edge on the wall";

  // Moving left into the key block without the key: stopped; with the key: it opens.
  set_box(p, 157, 160, 20, 32);
  p.xmov = -3;
  g_block_colls[2].top = 100;  // only the key block stays in the way
  g_block_colls[2].bottom = 120;
  collide_object_with_blocks(0);
  // The left edge is at 157 - 10 = 147 and the key block ends at 146, so without the key the step
  // shrinks to -1.
  EXPECT_FLOAT_EQ(p.xmov, -1.0f);
  g_key_flag = 1;
  p.xmov = -5;
  collide_object_with_blocks(0);
  // With the key the full step is kept. Opening the block uses up the key flag, turns the block's
  // type to 9999 (a type solid() in stage_layouts_test.cpp skips), and sets its position entry's
  // hidden field to -1.
  EXPECT_FLOAT_EQ(p.xmov, -5);
  EXPECT_EQ(g_key_flag, 0);
  int key_type = 0;
  // The key block is found by its corner (130, 176).
  for (int i = 0; i < g_block_coll_count; ++i)
    if (g_block_colls[i].left == 130 && g_block_colls[i].top == 176) key_type = g_block_colls[i].type;
  EXPECT_EQ(key_type, 9999);
  EXPECT_EQ(g_block_positions[0].hidden, -1);
}

TEST(BlockCollision, StageObjectsBounceOrStopAndTurnAtWalls) {
  ObjectsScenario s;
  s.add_block(200, 100, 216, 192, 0);
  struct Case {
    int kind;
    int block_mode;
    float xmov, ymov;
    float cx;
    float xmov_after, ymov_after;
    int facing_after;
  };
  const Case cases[] = {
      {3, 1, 0, 4, 100, 0, 0, 7},     // lands and stops
      {3, 3, 0, 4, 100, 0, -4, 7},    // bounces
      {3, 1, 2, 0, 191, -2, 0, 0},    // walking right into a wall turns left
      {3, 1, -2, 0, 225, 2, 0, 1},    // walking left turns right
      {0, 1, 2, 0, 191, 2, 0, 7},     // the plain walker holds its course
      {5, 1, -0.5f, 0, 217, -0.5f, 0, 7},
      {17, 1, -6, 0, 225, -6, 0, 7},  // and so does the runner
  };
  for (const Case& c : cases) {
    const int row = s.place_object(21, c.kind, c.cx, 180, 8, 8);
    GameObject& o = g_objects[row];
    o.block_mode = c.block_mode;
    o.xmov = c.xmov;
    o.ymov = c.ymov;
    // Facing starts at 7, a value no turn produces, so a 7 afterwards means no turn happened. A
    // turn to the left gives 0 and a turn to the right gives 1.
    o.facing = 7;
    // Only the falling cases get a taller box, with its bottom at 190, just above the floor at
    // 192; the others keep the 8 by 8 box at y 180.
    if (c.ymov > 0) set_box(o, c.cx, 160, 16, 30);
    collide_object_with_blocks(row);
    EXPECT_FLOAT_EQ(o.xmov, c.xmov_after) << c.kind << " " << c.block_mode << " " << c.xmov;
    EXPECT_FLOAT_EQ(o.ymov, c.ymov_after) << c.kind << " " << c.block_mode << " " << c.xmov;
    EXPECT_EQ(o.facing, c.facing_after) << c.kind << " " << c.block_mode << " " << c.xmov;
    clear_object(row);
  }
}

TEST(BlockCollision, IceAndSwitchClasses) {
  ObjectsScenario s;
  s.add_block(300, 150, 400, 160, 2001);
  s.add_block(500, 150, 600, 160, 3000);
  s.add_block(700, 150, 800, 160, 4000);
  s.add_block(900, 150, 1000, 160, 9999);
  struct Case {
    float x;
    int switch_state;
    bool lands;
    int on_ice;
  };
  // Type 2001 is landed on and sets on_ice. Type 3000 holds only while the switch is 0, and type
  // 4000 only while it is 1. Type 9999 is never landed on.
  const Case cases[] = {{350, 0, true, 1},  {550, 0, true, 0},  {550, 1, false, 0},
                        {750, 0, false, 0}, {750, 1, true, 0},  {950, 0, false, 0}};
  for (const Case& c : cases) {
    s.place_player(c.x);
    g_switch_state = c.switch_state;
    GameObject& p = s.player();
    set_box(p, c.x, 116, 20, 32);
    p.jump = 1;
    p.ymov = 3;
    p.on_ice = 0;
    wx = c.x - 200;
    collide_object_with_blocks(0);
    EXPECT_EQ(p.jump == 0, c.lands) << c.x << " state " << c.switch_state;
    EXPECT_EQ(p.on_ice, c.on_ice) << c.x;
  }
}

TEST(BlockCollision, BurstingObjects) {
  ObjectsScenario s;
  s.place_player(100);
  g_placement_count = 4;
  g_placement_table[2].spawned = 1;
  struct Case {
    int type, kind, mtyp, afra;
    float x;
    int pieces_kind, pieces;
    bool cleared;
  };
  const Case cases[] = {
      {23, 2, 3002, 2, 150, -1, 0, false},  // afra 2 survives
      {23, 2, 3002, 3, 150, 9, 1, true},
      {23, 2, 3002, 3, 450, -1, 0, true},   // outside the view: no piece
      {22, 16, 0, 3, 150, 28, 3, true},
      {36, 39, 0, 3, 150, 90, 8, true},
      {36, 5, 1, 3, 150, -1, 0, true},
      {36, 69, 0, 3, 150, 69, 1, true},
      {21, 2, 0, 3, 150, -1, 0, true},      // other classes: cleared without pieces
  };
  for (const Case& c : cases) {
    for (int r = 1; r < 256; ++r) clear_object(r);
    // Restored every case, because a type-23 burst that leaves its piece clears this flag.
    g_placement_table[2].spawned = 1;
    const int row = spawn_object_row(1, c.type, c.mtyp, c.x, 180, c.kind, 0, 0);
    GameObject& o = g_objects[row];
    set_box(o, c.x, 176, 10, 17);  // touches the floor at 192
    o.block_mode = 2;
    o.afra = c.afra;
    o.img = 0;
    count_live_objects();
    collide_object_with_blocks(row);
    int pieces = 0;
    for (int r = 1; r < 256; ++r)
      if (r != row && g_objects[r].life > 0 && g_objects[r].kind == c.pieces_kind) ++pieces;
    EXPECT_EQ(g_objects[row].life == 0, c.cleared) << c.type << "/" << c.kind;
    EXPECT_EQ(pieces, c.pieces) << c.type << "/" << c.kind;
    // Of the type-23 cases, only the burst that leaves its one piece clears placement 2's flag.
    // The one cleared outside the view, with no piece, leaves the flag at 1.
    if (c.type == 23 && c.cleared) {
      EXPECT_EQ(g_placement_table[2].spawned, c.pieces == 1 ? 0 : 1);
    }
  }
  // The kind-69 piece sits on the floor grid: (193 / 32) * 32 - 7.
  clear_all_objects();
  const int row = spawn_object_row(30, 36, 0, 150, 180, 69, 0, 0);
  set_box(g_objects[row], 150, 176, 10, 17);
  g_objects[row].block_mode = 2;
  g_objects[row].afra = 3;
  g_objects[row].facing = 1;
  collide_object_with_blocks(row);
  // With every row emptied first, the test expects the one piece in row 20.
  const int piece = 20;
  EXPECT_EQ(g_objects[piece].kind, 69);
  EXPECT_EQ(g_objects[piece].mtyp, 1);
  EXPECT_EQ(g_objects[piece].mty2, 1);
  // 193 / 32 is 6 in whole numbers, so 6 * 32 - 7 = 185.
  EXPECT_FLOAT_EQ(g_objects[piece].cy, 185);
}

TEST(BlockCollision, ProbeScanStopsBeyond64ButLongRectanglesStillHit) {
  ObjectsScenario s;
  s.place_player(500);
  GameObject& p = s.player();
  set_box(p, 500, 100, 20, 32);
  p.ymov = 3;
  p.jump = 1;
  wx = 300;
  s.add_block(420, 130, 600, 140, 0);  // begins far left of the probe and contains it
  collide_object_with_blocks(0);
  // The landing shows that the long rectangle was tested: its left edge at 420 is 70 px left of
  // the player's left edge at 490.
  EXPECT_EQ(p.jump, 0);
}

TEST(BlockCollision, TouchAndLandTests) {
  ObjectsScenario s;
  const int row = s.place_object(36, 200, 100, 185, 4, 4);
  EXPECT_EQ(check_object_touches_block(row), 0);
  g_objects[row].ymov = 5;
  // A 5 px fall lands, and the bottom is set onto the floor at 192.
  EXPECT_EQ(land_object_on_block(row), 1);
  EXPECT_FLOAT_EQ(g_objects[row].bottom, 192);
  g_objects[row].bottom = 193;
  g_objects[row].top = 185;
  // A box reaching 1 px into the floor touches it. With life 0 the same box reports no touch.
  EXPECT_EQ(check_object_touches_block(row), 1);
  g_objects[row].life = 0;
  EXPECT_EQ(check_object_touches_block(row), 0);
}

}  // namespace

namespace {

// The motion pass skips leading rectangles that end left of a probe; the outcome must be the
// same as testing every rectangle.
TEST(BlockCollision, MotionPassMatchesTheFullScan) {
  uint32_t seed = 12345;
  auto next = [&seed](int n) {  // 0..n-1
    // A linear congruential step. The result drops the low 8 bits, which repeat over short periods
    // in this generator, before taking the modulus.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 20; ++round) {
    ObjectsScenario s;
    std::vector<BlockColl> blocks;
    for (int i = 0; i < 300; ++i) {
      const float left = static_cast<float>(next(3000) - 200);
      const float top = static_cast<float>(next(400) - 100);
      const int types[] = {0, 1004, 2000, 3000, 4000, 9999, 5001};
      blocks.push_back({left, top, left + 8 + next(300), top + 8 + next(200), types[next(7)]});
    }
    // The shortcut in the motion pass skips leading rectangles that end left of a probe, and that
    // holds only over rows ordered by left edge. stable_sort keeps ties in the order they were
    // made, so each round is repeatable.
    std::stable_sort(blocks.begin(), blocks.end(), [](const BlockColl& a, const BlockColl& b) { return a.left < b.left; });
    g_block_coll_count = static_cast<int>(blocks.size());
    std::copy(blocks.begin(), blocks.end(), g_block_colls);
    g_switch_state = next(2);
    wx = static_cast<float>(next(2000));
    clear_all_objects();
    for (int row = 1; row < 200; ++row) {
      GameObject& o = g_objects[row];
      o.life = 1;
      o.type = 21 + next(16);
      o.kind = 200;
      o.img = 0;
      o.cx = wx - 300 + next(1000);
      o.cy = static_cast<float>(next(400) - 100);
      o.left = o.cx - 8;
      o.right = o.cx + 8;
      o.top = o.cy - 8;
      o.bottom = o.cy + 8;
      o.xmov = static_cast<float>(next(41) - 20) * 0.5f;
      o.ymov = static_cast<float>(next(41) - 20) * 0.5f;
      o.block_mode = 1 + 2 * next(2);
    }
    count_live_objects();
    GameObject before[kObjectRows];
    // Both runs start from this snapshot, so any difference comes only from the pass itself.
    std::copy(std::begin(g_objects), std::end(g_objects), before);
    const int block_types_before = g_block_colls[0].type;
    for (int row = 1; row < 200; ++row) move_object(row);  // outside the pass: every row tested
    GameObject slow[kObjectRows];
    std::copy(std::begin(g_objects), std::end(g_objects), slow);
    std::copy(std::begin(before), std::end(before), g_objects);
    g_objects[0].life = 0;
    move_objects();
    for (int row = 1; row < 200; ++row) {
      // The rows are compared byte for byte, so any field that the two paths set differently fails
      // the round.
      EXPECT_EQ(std::memcmp(&slow[row], &g_objects[row], sizeof(GameObject)), 0) << "round " << round << " row " << row;
    }
    (void)block_types_before;
  }
}

}  // namespace
