// What every stage object shares: the dispatch, the first frame, the far despawn with its
// placement re-armed, the Area 17 treasure rule, the difficulty the behaviours read, and shots
// that are created even when the table is full.
#include <gtest/gtest.h>

#include "enemies/enemies.h"
#include "enemies/stage_objects.h"
#include "frontend/frontend.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/stage_object_scene.h"

namespace {

constexpr int kInertKind = 60;  // above 54: runs no behaviour

TEST(StageObjectFrame, FarObjectsAreRemovedAndTheirPlacementRearmed) {
  struct Case {
    float dx, dy;
    int time;
    bool removed;
  };
  const Case cases[] = {
      {-200, 100, 121, false}, {-200.5f, 100, 121, true}, {600, 100, 121, false}, {600.5f, 100, 121, true},
      {100, -500, 121, false}, {100, -500.5f, 121, true}, {100, 740, 121, false}, {100, 740.5f, 121, true},
      {1000, 100, 119, false},  // the next frame's counters make it 120: still too young
  };
  for (const Case& c : cases) {
    StageObjectScene s;
    const int p = s.add_placement(kInertKind, c.dx, c.dy);
    g_placement_table[p].freed_frames = 77;
    const int row = s.spawn_kind(kInertKind, c.dx, c.dy, 0, p);
    g_objects[row].time = c.time;
    g_objects[row].afra = c.time;
    s.frame();
    EXPECT_EQ(g_objects[row].life <= 0, c.removed) << c.dx << "," << c.dy;
    EXPECT_EQ(g_placement_table[p].spawned, c.removed ? 0 : 1) << c.dx << "," << c.dy;
    EXPECT_GE(g_placement_table[p].freed_frames, 77) << "the freed counter is not reset by a despawn";
  }
}

TEST(StageObjectFrame, ObjectsFromNoPlacementRearmNothing) {
  StageObjectScene s;
  const int p = s.add_placement(kInertKind, 2000, 100);
  g_placement_table[p].spawned = 1;
  const int child = spawn_stage_child(15, 22, kInertKind, 2000, 100, 0);
  EXPECT_EQ(g_objects[child].placement_row, kNoPlacement);
  g_objects[child].time = 200;
  s.frame();
  EXPECT_EQ(g_objects[child].life, 0);
  EXPECT_EQ(g_placement_table[p].spawned, 1);
}

TEST(StageObjectFrame, Area17TreasureIsOneForEveryKind) {
  for (int kind : {kInertKind, 5, 12}) {
    StageObjectScene s({.area = 17});
    const int row = s.spawn_kind(kind, 300, 150);
    g_objects[row].tres = 9;
    s.frame();
    ASSERT_GT(g_objects[row].life, 0) << kind;
    EXPECT_EQ(g_objects[row].tres, 1) << kind;
  }
}

// Every kind sets itself up on its first frame: a class it draws with and a box around its centre.
TEST(StageObjectFrame, EveryKindSetsItselfUpOnItsFirstFrame) {
  for (int kind = 0; kind < kStageObjectKinds; ++kind) {
    StageObjectScene s({.area = 12});
    const int row = s.spawn_kind(kind, 300, 100);
    update_stage_object(kind, row);
    const GameObject& o = g_objects[row];
    EXPECT_NE(o.img, -1) << kStageObjectKindTable[kind].name;
    EXPECT_TRUE(o.type >= 21 && o.type <= 23) << kStageObjectKindTable[kind].name;
    EXPECT_GT(o.right - o.left, 0) << kStageObjectKindTable[kind].name;
    EXPECT_GT(o.bottom - o.top, 0) << kStageObjectKindTable[kind].name;
  }
}

TEST(StageObjectFrame, DifficultyAndItsPeriods) {
  for (int d : {0, 1, 2}) {
    StageObjectScene s({.difficulty = d});
    EXPECT_EQ(effective_difficulty(), d);
    EXPECT_EQ(difficulty_period(190, 30), 190 - 30 * d);
    g_main_mode = 0;
    g_front_end_scene = 14;  // the boss book plays every period at difficulty 1
    EXPECT_EQ(difficulty_period(190, 30), 160);
    g_front_end_scene = 13;
    EXPECT_EQ(effective_difficulty(), d);
    g_main_mode = 1;
  }
}

TEST(StageObjectFrame, ShotsAreCreatedWhenTheTableIsFull) {
  StageObjectScene s;
  const int row = s.spawn_kind(kInertKind, 300, 100);
  for (int i = 1; i < kObjectRows; ++i)
    if (g_objects[i].life <= 0) spawn_object(i, 36, 0, 500, 100, 200, 0, 0);
  const int shot = spawn_stage_shot(row, 2, 300, 90, 0, row);
  EXPECT_EQ(shot, 255);
  EXPECT_EQ(g_objects[255].kind, 2);
  EXPECT_EQ(g_objects[255].parent, row);
}

TEST(StageObjectFrame, SineIndicesWrapIntoOneTurn) {
  StageObjectScene s;
  for (int a : {0, 64, 255}) {
    EXPECT_FLOAT_EQ(sin256(a + 256), sin256(a));
    EXPECT_FLOAT_EQ(sin256(a - 256), sin256(a));
    EXPECT_FLOAT_EQ(cos256(a + 512), cos256(a));
  }
  EXPECT_FLOAT_EQ(sin256(508), sin256(252));
}

}  // namespace
