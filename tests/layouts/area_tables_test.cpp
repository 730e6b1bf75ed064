// Deriving the edges of collision rectangles.
#include <gtest/gtest.h>

#include <iterator>

#include "stage/area_tables.h"

namespace {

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
  for (int r = 0; r <= n; ++r) g_block_colls[r] = {0, 0, -1, -1, 0};
  for (int r = 0; r < n; ++r) {
    g_block_colls[r].left = cases[r].left;
    g_block_colls[r].top = cases[r].top;
    g_block_colls[r].type = cases[r].type;
  }
  derive_block_coll_edges(n);
  for (int r = 0; r < n; ++r) {
    EXPECT_EQ(g_block_colls[r].right, cases[r].right) << "type " << cases[r].type;
    EXPECT_EQ(g_block_colls[r].bottom, cases[r].bottom) << "type " << cases[r].type;
  }
  EXPECT_EQ(g_block_colls[n].right, -1.0f) << "a row beyond the count";
}

}  // namespace
