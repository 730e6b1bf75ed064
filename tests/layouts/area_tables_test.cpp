// Deriving rectangle edges, and which fill each area takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "layouts/layouts.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/game_harness.h"

namespace {

// Creates the parent folders first, so a script/ path can be written inside a fresh work folder.
void write_text(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  write_bytes(path, text.data(), text.size());
}

// Each row's right and bottom come from its type's shape, type % 1000, when that shape is sized.
// For example, ice 2006 takes shape 6, which is 256 x 32, so 4000 + 256 gives 4256 and 512 + 32
// gives 544. Shapes 11, 999, -3 and -5 are unsized, so those rows keep their -1 extents.
TEST(CollisionEdges, FromTheShapeOfTheType) {
  struct Case {
    int type;
    float left, top;
    float right, bottom;  // -1: kept from before
  };
  const Case cases[] = {
      {2006, 4000, 512, 4256, 544},  // ice, 256 x 32
      {0, 10, 20, 106, 116},        // shape 0, 96 x 96
      {1004, 64, 0, 96, 128},       // the breakable block
      {10, 0, 0, 256, 64},          // the last sized shape
      {1011, 5, 5, -1, -1},
      {999, 5, 5, -1, -1},
      {9999, 5, 5, -1, -1},  // a broken block
      {-3, 5, 5, -1, -1},
      {-1005, 5, 5, -1, -1},  // shape -5, not 5
  };
  const int n = static_cast<int>(std::size(cases));
  // One row more than the count is reset, so the row at n shows whether the derivation reads past
  // the count it was given.
  for (int r = 0; r <= n; ++r) g_block_colls[r] = {0, 0, -1, -1, 0};
  for (int r = 0; r < n; ++r) {
    g_block_colls[r].left = cases[r].left;
    g_block_colls[r].top = cases[r].top;
    g_block_colls[r].type = cases[r].type;
  }
  // Only left, top and type were set above; the right and bottom edges are left for this call to
  // fill in.
  derive_block_coll_edges(n);
  for (int r = 0; r < n; ++r) {
    EXPECT_EQ(g_block_colls[r].right, cases[r].right) << "type " << cases[r].type;
    EXPECT_EQ(g_block_colls[r].bottom, cases[r].bottom) << "type " << cases[r].type;
  }
  // The extra row keeps its -1, so only the first n rows were sized.
  EXPECT_EQ(g_block_colls[n].right, -1.0f) << "a row beyond the count";
}

// Odd areas 1 to 17 are rooms read from their own CSV files, written here. Even areas 0 to 16 take
// the built-in stage part or portal hall tables. Areas outside 0 to 17 change nothing, so the
// sentinel counts survive.
TEST(AreaTables, EachAreaTakesItsOwnFill) {
  TempWorkDir dir;
  for (int area = 1; area <= 17; area += 2) {
    std::string n = std::to_string(area);
    if (area < 10) n.insert(0, 1, '0');
    // Each room has two block rows and one collision row, and the first value of each is the area
    // number, so the test can tell which file was read.
    write_text("script/BlockPosition" + n + "_00.csv", std::to_string(area) + ",0,5\n" + "64,0,6\n");
    write_text("script/BlockColl" + n + "_00.csv", std::to_string(area) + ",576,5\n");
  }
  struct Expect {
    int blocks, colls, placements;
  };
  // Sentinel counts that no fill produces, so an area that fills nothing keeps them and is caught.
  constexpr Expect kUnchanged{5, 6, 7};
  for (int area = -2; area <= 19; ++area) {
    Area = area;
    g_block_position_count = kUnchanged.blocks;
    g_block_coll_count = kUnchanged.colls;
    g_placement_count = kUnchanged.placements;
    // A marker in the first placement row; a room must leave the placement table alone, so the
    // marker must survive.
    g_placement_table[0].kind = 42;
    fill_area_tables(area);

    // The stage parts 0-7 (areas 0-14) and the portal hall (16), by area / 2.
    constexpr Expect kLayouts[] = {{732, 173, 76}, {1827, 313, 73}, {970, 321, 81}, {961, 197, 152}, {1627, 191, 103},
                                   {858, 149, 102}, {909, 362, 145}, {323, 28, 15}, {78, 14, 0}};
    Expect expect = kUnchanged;
    // area / 2 picks the layout, so area 16 takes index 8, the portal hall with 78 blocks, 14
    // rectangles and no placements.
    if (area >= 0 && area <= 16 && area % 2 == 0) expect = kLayouts[area / 2];
    if (area >= 1 && area <= 17 && area % 2 == 1) expect = {2, 1, kUnchanged.placements};
    EXPECT_EQ(g_block_position_count, expect.blocks) << "area " << area;
    EXPECT_EQ(g_block_coll_count, expect.colls) << "area " << area;
    EXPECT_EQ(g_placement_count, expect.placements) << "area " << area;
    if (area % 2 == 1 && area >= 1 && area <= 17) {
      EXPECT_EQ(g_block_positions[0].x, static_cast<float>(area)) << "its own file";
      // The room's rectangle has left = area and type 5, and shape 5 is 768 wide, so area 3 gives
      // a right edge of 771.
      EXPECT_EQ(g_block_colls[0].right, area + 768.0f) << "sized from its shape";
      EXPECT_EQ(g_placement_table[0].kind, 42) << "a room keeps the stage part's placements";
    }
  }
}

// Entering room 15 after stage part 14 must reset the layer and timer of every row that the stage
// part used, not only the room's own two rows.
TEST(AreaTables, ARoomDrawsNoneOfTheStagePartsLayers) {
  TempWorkDir dir;
  write_text("script/BlockPosition15_00.csv", "0,576,7\n32,576,7\n");
  write_text("script/BlockColl15_00.csv", "0,576,1005\n");
  Area = 14;
  fill_area_tables(14);
  // Play gives blocks a draw layer and animates them.
  for (int r = 0; r < g_block_position_count; ++r) {
    g_block_positions[r].layer = -1;
    g_block_positions[r].frame_timer = 9;
  }
  Area = 15;
  fill_area_tables(15);
  ASSERT_EQ(g_block_position_count, 2);
  int wrong = -1;
  // 323 is stage part 14's block count, so this scans every row that the stage part filled.
  for (int r = 0; r < 323 && wrong < 0; ++r)
    if (g_block_positions[r].layer != 0 || g_block_positions[r].frame_timer != 0) wrong = r;
  EXPECT_EQ(wrong, -1) << "first row still carrying the stage part's layer or timer";
}

}  // namespace
