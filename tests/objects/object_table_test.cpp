/*
 * Checks the object table: which row spawn_object_row chooses, what its common and class set-up
 * write, what clear_object keeps, and how count_live_objects sets ObjectMax. A row counts as taken
 * whenever its life is nonzero, dead rows included. Spawning never moves ObjectMax, so code that
 * spawns must recount before a pass can reach the new row. clear_object leaves some fields alone,
 * so spawn has to reset those itself; the placement tests show this with recycled rows.
 */
#include <gtest/gtest.h>

#include "enemies/enemies.h"
#include "support/objects_scenario.h"

namespace {

// Inclusive range; life 1 marks each row as taken without any other set-up.
void fill_rows(int from, int to) {
  for (int i = from; i <= to; ++i) g_objects[i].life = 1;
}

TEST(SpawnObject, RowChoiceByClassKindMtypAndStartRow) {
  struct Case {
    int start, type, mtyp, kind;
    int busy_from, busy_to;  // rows made live first (-1: none)
    int expected_row, expected_type;
  };
  // The search looks for the first free row at or above a start row. Stage objects use at least
  // row 1, ordinary effects at least 30, listed effect kinds at least 20, and the player row 0. A
  // larger start row is kept and is clamped to 255.
  const Case cases[] = {
      {0, 22, 0, 5, -1, -1, 1, 22},      // a stage object never takes row 0
      {0, 22, 0, 5, 1, 3, 4, 22},        // first free row above
      {0, 20, 0, 0, -1, -1, 0, 20},      // the player takes row 0
      {0, 36, 0, 9, -1, -1, 30, 36},     // ordinary effects from 30
      {0, 36, 0, 11, -1, -1, 20, 36},    // listed kinds from 20
      {0, 36, 2, 77, -1, -1, 20, 36},    // kind 77 only with mtyp 2
      {0, 36, 1, 77, -1, -1, 30, 36},
      {0, 36, 4, 110, -1, -1, 20, 36},
      {0, 36, 3, 110, -1, -1, 30, 36},
      {0, 27, 0, 9, -1, -1, 30, 36},     // 27 and 28 are stored as 36
      {0, 28, 0, 9, -1, -1, 30, 36},
      {40, 36, 0, 9, -1, -1, 40, 36},    // a start above the minimum is kept
      {300, 22, 0, 5, -1, -1, 255, 22},  // a start above 255 becomes 255
      {10, 22, 0, 5, -1, -1, 10, 22},
  };
  for (const Case& c : cases) {
    clear_all_objects();
    if (c.busy_from >= 0) fill_rows(c.busy_from, c.busy_to);
    const int row = spawn_object_row(c.start, c.type, c.mtyp, 50, 60, c.kind, 0, 0);
    EXPECT_EQ(row, c.expected_row) << c.type << "/" << c.kind << "/" << c.mtyp;
    EXPECT_EQ(g_objects[row].type, c.expected_type);
    // Only non-player rows are expected to start at life 1.
    EXPECT_EQ(g_objects[row].life, c.type == 20 ? g_objects[0].life : 1);
  }
}

TEST(SpawnObject, FullTableRecyclesRow255AndDeadRowsAreNotFree) {
  clear_all_objects();
  // With rows 30..255 all taken, an effect has no free row, so it overwrites row 255 and takes its
  // type, kind and life.
  fill_rows(30, 255);
  g_objects[255].kind = 77;
  g_objects[255].type = 22;
  spawn_object(0, 36, 0, 1, 2, 9, 0, 0);
  EXPECT_EQ(g_objects[255].type, 36);
  EXPECT_EQ(g_objects[255].kind, 9);
  EXPECT_EQ(g_objects[255].life, 1);

  clear_all_objects();
  // A negative life is still nonzero, so row 1 counts as taken and the search moves on to row 2.
  g_objects[1].life = -3;  // dead but not yet cleared by the update
  EXPECT_EQ(spawn_object_row(0, 22, 0, 0, 0, 1, 0, 0), 2);
}

TEST(SpawnObject, CommonSetUpKeepsParentOnNegativeAndSetsTheRest) {
  clear_all_objects();
  g_objects[30].parent = 17;
  // A parent of -1 keeps whatever the recycled row held (17 here). Left and right both equal x
  // because no width has been set yet.
  const int row = spawn_object_row(0, 36, 5, 12.5f, -3.0f, 40, 9, -1);
  const GameObject& o = g_objects[row];
  EXPECT_EQ(o.parent, 17);
  EXPECT_EQ(o.mtyp, 5);
  EXPECT_EQ(o.mty2, 9);
  EXPECT_FLOAT_EQ(o.ext, 1.0f);
  EXPECT_EQ(o.visibility, 255);
  EXPECT_EQ(o.img, -1);
  EXPECT_FLOAT_EQ(o.left, 12.5f);
  EXPECT_FLOAT_EQ(o.right, 12.5f);
  EXPECT_FLOAT_EQ(o.top, -3.0f);
  EXPECT_EQ(ObjectMax, 0) << "spawning does not move the live bound";
  EXPECT_EQ(spawn_object_row(0, 36, 5, 0, 0, 40, 9, 4), row + 1);
  EXPECT_EQ(g_objects[row + 1].parent, 4);
}

TEST(SpawnObject, PlacementRowIsTakenFromMtypAndOtherwiseReset) {
  ObjectsScenario s;
  g_placement_count = 10;
  // A recycled row keeps a stale placement from its previous occupant.
  g_objects[1].placement_row = 7;
  // Here an mtyp of 3000 + n, with n below g_placement_count, becomes placement row n and mtyp 0.
  // Other values are kept as mtyp, and the placement is reset to kNoPlacement instead of
  // inheriting the stale 7.
  int row = spawn_object_row(1, 22, 2999, 0, 0, 3, 0, 0);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(g_objects[row].mtyp, 2999);
  EXPECT_EQ(g_objects[row].placement_row, kNoPlacement);
  row = spawn_object_row(1, 22, 3007, 0, 0, 3, 0, 0);
  EXPECT_EQ(g_objects[row].placement_row, 7);
  EXPECT_EQ(g_objects[row].mtyp, 0);
  row = spawn_object_row(0, 36, 3002, 0, 0, 9, 0, 0);
  EXPECT_EQ(g_objects[row].placement_row, 2);
}

TEST(SpawnObject, StaleOrOutOfRangePlacementIsNeverReArmed) {
  ObjectsScenario s;
  s.place_player(100);
  g_placement_count = 3;
  g_placement_table[5].spawned = 1;  // beyond the count: not a row of this area
  g_placement_table[1].spawned = 1;
  const int a = s.place_object(23, 2, 150, 186);
  // Placement row 5 is not below g_placement_count (3), so the burst must leave table row 5 as it
  // was. Row 1 below is in range and gets re-armed to 0.
  g_objects[a].placement_row = 5;
  g_objects[a].block_mode = 2;
  g_objects[a].afra = 3;
  collide_object_with_blocks(a);  // kind 2 bursts in view and re-arms its placement
  EXPECT_EQ(g_objects[a].life, 0);
  EXPECT_EQ(g_placement_table[5].spawned, 1);
  const int b = s.place_object(23, 2, 150, 186);
  g_objects[b].placement_row = 1;
  g_objects[b].block_mode = 2;
  g_objects[b].afra = 3;
  collide_object_with_blocks(b);
  EXPECT_EQ(g_placement_table[1].spawned, 0);
}

TEST(SpawnObject, ClassSetUp) {
  ObjectsScenario s({.character = 0, .start_options = {{0, 1}, {2, 1}}, .shop_levels = {{8, 2}}});
  s.place_player(100);
  const GameObject& p = g_objects[0];
  EXPECT_EQ(p.life, 10);
  EXPECT_EQ(p.img, 7);
  EXPECT_EQ(p.block_mode, 1);
  EXPECT_EQ(p.facing, 1);
  // Left 90 from x 100 means the player gets a half width of 10.
  EXPECT_FLOAT_EQ(p.left, 90);
  EXPECT_FLOAT_EQ(p.bottom, 192);

  const int boss = spawn_object_row(0, 24, 0, 300, 100, 3, 0, 0);
  EXPECT_EQ(g_boss_row, boss);
  EXPECT_EQ(g_objects[boss].hittable, 1);
  // Top 80 from y 100 means this boss gets a half height of 20.
  EXPECT_FLOAT_EQ(g_objects[boss].top, 80);
  EXPECT_EQ(g_objects[boss].tres, 0);
  g_boss_attack_counter = 5;
  // With g_final_second_fight set, spawning this boss resets the attack counter and leaves it not
  // hittable and with no block mode.
  g_final_second_fight = 1;
  const int boss2 = spawn_object_row(0, 24, 0, 300, 100, 7, 0, 0);
  EXPECT_EQ(g_boss_attack_counter, 0);
  EXPECT_EQ(g_objects[boss2].hittable, 0);
  EXPECT_EQ(g_objects[boss2].block_mode, 0);
}

TEST(SpawnObject, Area17FacingOfListedKinds) {
  ObjectsScenario s({.area = 17});
  wx = 100;
  struct Case {
    int kind;
    float x;
    int facing;
  };
  // With wx 100, kind 17 faces 0 at x 300 (view x 200) and flips to 1 just past it at 300.5.
  for (const Case c : {Case{17, 300.0f, 0}, Case{17, 300.5f, 1}, Case{0, 400, 1}, Case{5, 400, 0}}) {
    const int row = spawn_object_row(1, 22, 0, c.x, 0, c.kind, 0, 0);
    EXPECT_EQ(g_objects[row].facing, c.facing) << c.kind << " at " << c.x;
    clear_object(row);
  }
}

TEST(ClearObject, ZeroesTheListedFieldsAndKeepsTheOthers) {
  GameObject& o = g_objects[5];
  o = GameObject{};
  o.life = 3;
  o.ext = 2;
  o.visibility = 99;
  o.mtyp = 4;
  o.mty2 = 6;
  o.parent = 8;
  o.conveyor_push = 1;
  o.on_ice = 1;
  o.placement_row = 12;
  o.xmov = 3;
  o.frozen = 1;
  clear_object(5);
  EXPECT_EQ(o.life, 0);
  EXPECT_EQ(o.img, -1);
  EXPECT_FLOAT_EQ(o.ext, 0.0f);
  EXPECT_FLOAT_EQ(o.xmov, 0.0f);
  EXPECT_EQ(o.frozen, 0);
  // These fields survive the clear, so anything that recycles a row must set them again itself.
  EXPECT_EQ(o.visibility, 99);
  EXPECT_EQ(o.mtyp, 4);
  EXPECT_EQ(o.mty2, 6);
  EXPECT_EQ(o.parent, 8);
  EXPECT_FLOAT_EQ(o.conveyor_push, 1.0f);
  EXPECT_EQ(o.on_ice, 1);
  EXPECT_EQ(o.placement_row, 12);
}

TEST(CountLiveObjects, IsTheHighestLiveRowPlusOne) {
  clear_all_objects();
  count_live_objects();
  EXPECT_EQ(ObjectMax, 0);
  g_objects[3].life = 1;
  // The dead row at 40 has a nonzero life but does not raise the bound, so ObjectMax is 3 + 1.
  g_objects[40].life = -1;
  count_live_objects();
  EXPECT_EQ(ObjectMax, 4);
  g_objects[255].life = 2;
  count_live_objects();
  EXPECT_EQ(ObjectMax, 256);
}

}  // namespace
