// Camera zones by the player's position, and waking placements as the view reaches them.
#include <gtest/gtest.h>

#include <vector>

#include "support/stage_run.h"

namespace {

TEST(CameraZones, LimitsByAreaAndPlayerPosition) {
  struct Case {
    int area;
    float cx;
    int min_x, max_x, top, bottom;
  };
  // Area 0 changes zone exactly at cx 6272: the top row is 256 there and 384 at 6271.9. Area 14
  // changes at 2720, and below that its top of 640 lies past its bottom of 420. Area 16 and area 8
  // past 18144 keep one zone however far the player goes.
  const Case cases[] = {
      {0, 6272.0f, 128, 18288, 256, 420},  {0, 6271.9f, 128, 18288, 384, 420},  {0, 100, 128, 18288, 384, 420},
      {16, 50, 96, 272, 64, 260},          {16, 9000, 96, 272, 64, 260},        {8, 18144, 224, 18512, 0, 68},
      {8, 30000, 224, 18512, 0, 68},       {14, 2719, 32, 3888, 640, 420},      {14, 2720, 32, 3888, 32, 420},
      {12, 22176, 32, 22576, 192, 164},    {4, 8468, 192, 17104, 192, 452},
  };
  for (const Case& c : cases) {
    Area = c.area;
    g_objects[0].cx = c.cx;
    update_camera_zones();
    EXPECT_EQ(std::vector<int>({g_camera_min_x, g_camera_max_x, g_camera_top_limit, g_camera_bottom_limit}),
              std::vector<int>({c.min_x, c.max_x, c.top, c.bottom}))
        << "area " << c.area << " cx " << c.cx;
  }
  // Rooms write nothing: area 0's last zone stands.
  Area = 0;
  g_objects[0].cx = 18560;
  update_camera_zones();
  Area = 1;
  g_objects[0].cx = 264;
  update_camera_zones();
  // These are the limits area 0 set at cx 18560, left in place by the room update.
  EXPECT_EQ(g_camera_top_limit, 192);
  EXPECT_EQ(g_camera_bottom_limit, 324);
}

// The rows the view's top edge may take, lesser first even where a zone lists its top below its
// bottom; rooms and odd areas have none.
TEST(CameraZones, RowsTheViewMayTakeComeLesserFirst) {
  struct Case {
    int area, x, top, bottom;
  };
  // Area 12's zone lists top 192 and bottom 164, and area 14 below x 2720 lists 640 and 420;
  // camera_rows gives them as 164–192 and 420–640. Areas 8 and 10 switch rows at x 6496, 8278 and
  // 8288, and rooms 1 and 18 return 0, 0.
  const Case cases[] = {
      {8, 6495, 192, 356},   {8, 6496, 356, 416},   {8, 7200, 192, 356},  {10, 8277, 288, 292},
      {10, 8278, 132, 288},  {10, 8288, 96, 132},   {12, 22176, 164, 192}, {0, 100, 384, 420},
      {0, 6272, 256, 420},   {16, 5000, 64, 260},   {14, 2720, 32, 420},   {14, 100, 420, 640},
      {1, 264, 0, 0},        {18, 264, 0, 0},
  };
  for (const Case& c : cases) {
    const CameraRows rows = camera_rows(c.area, c.x);
    EXPECT_EQ(std::vector<int>({rows.top, rows.bottom}), std::vector<int>({c.top, c.bottom}))
        << "area " << c.area << " x " << c.x;
  }
  // The columns match the zone test's min and max x, 128–18288 for area 0 and 96–272 for area 16;
  // a room gives 0, 0.
  const CameraColumns area0 = camera_columns(0), area16 = camera_columns(16), room = camera_columns(1);
  EXPECT_EQ(std::vector<int>({area0.left, area0.right, area16.left, area16.right, room.left, room.right}),
            std::vector<int>({128, 18288, 96, 272, 0, 0}));
}

class Spawner : public ::testing::Test {
 protected:
  // Each test starts with the view at (1000, 100), no look offset and an empty object table.
  void SetUp() override {
    wx = 1000;
    wy = 100;
    wyof = 0;
    clear_all_objects();
  }
  // One row alone in the table, long since freed.
  bool wakes(int kind, float x, float y, int freed = 360) {
    clear_all_objects();
    g_placement_count = 1;
    g_placement_table[0] = {kind, 0, freed, x, y};
    spawn_stage_objects();
    const bool spawned = g_placement_table[0].spawned == 1;
    if (spawned) {
      count_live_objects();
      int found = 0;
      for (const GameObject& o : g_objects)
        if (o.life > 0 && o.type == 22 && o.kind == kind && o.placement_row == 0 && o.cx == x) ++found;
      EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(g_placement_table[0].freed_frames, freed + 1);
    return spawned;
  }
};

TEST_F(Spawner, WakeBandsByKind) {
  struct Case {
    int kind;
    float dx, dy;  // from (wx, wy)
    int freed;
    bool wakes;
  };
  // Kind 0 wakes at dx 450.5 and −175 but not at 420, 450, 500, −150 or −200, and not at dx 499
  // with 359 freed frames. Kind 40 wakes at dx 475 but not at −175. Kind 2 needs dy below 0,
  // waking at −1 but not at 0. Kind 50 needs at least 10 freed frames, and it wakes at dy 219 but
  // not at 220, at dy 0, or at dx 0.
  const Case cases[] = {
      {0, 450, 50, 360, false},   {0, 450.5f, 50, 360, true}, {0, 500, 50, 360, false}, {0, 499, 50, 359, false},
      {0, -175, 50, 360, true},   {0, -150, 50, 360, false},  {0, -200, 50, 360, false}, {0, 420, 50, 360, false},
      {40, 475, 50, 360, true},   {40, -175, 50, 360, false}, {2, 200, -1, 360, true},   {2, 200, 0, 360, false},
      {2, 460, -50, 360, false},  {50, 200, 219, 10, true},   {50, 200, 220, 10, false}, {50, 200, 0, 10, false},
      {50, 0, 100, 10, false},    {50, 200, 100, 9, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wakes(c.kind, wx + c.dx, wy + c.dy, c.freed), c.wakes)
        << "kind " << c.kind << " at " << c.dx << "," << c.dy << " freed " << c.freed;
}

TEST_F(Spawner, LowRowKindsAndTheLookOffset) {
  g_placement_count = 2;
  g_placement_table[0] = {6, 0, 360, wx + 460, wy};
  g_placement_table[1] = {0, 0, 360, wx + 470, wy};
  spawn_stage_objects();
  // Kind 6 lands in object row 1, while kind 0 lands in row 15 and records placement row 1.
  EXPECT_EQ(g_objects[1].kind, 6);
  EXPECT_EQ(g_objects[15].kind, 0);
  EXPECT_EQ(g_objects[15].placement_row, 1);

  // Kind 50 tests its point against the view moved by the look offset.
  wyof = 100;
  EXPECT_FALSE(wakes(50, wx + 200, wy + 50, 10));
  EXPECT_TRUE(wakes(50, wx + 200, wy + 150, 10));
}

TEST(SpawnerInPlay, NothingOrdinaryWakesForTheFirst120UpdatesAfterAnEntry) {
  StageRun run;
  run.start(6);
  g_placement_count = 2;
  g_placement_table[0] = {0, 0, 0, wx + 475, wy + 50};
  g_placement_table[1] = {50, 0, 0, wx + 100, wy + 50};
  enter_area();
  // The kind 50 row wakes on the first call after entry even with 0 freed frames. The kind 0 row
  // stays asleep through 120 calls and wakes on the 121st.
  spawn_stage_objects();
  EXPECT_EQ(g_placement_table[1].spawned, 1);
  for (int i = 1; i < 120; ++i) spawn_stage_objects();
  EXPECT_EQ(g_placement_table[0].spawned, 0);
  spawn_stage_objects();
  EXPECT_EQ(g_placement_table[0].spawned, 1);
}

}  // namespace
