// The fill family: what each kind of fill clears, stores and leaves, over every built-in list.
#include <gtest/gtest.h>

#include "layouts/fills.h"
#include "layouts/layouts.h"
#include "resources/loaders.h"
#include "stage/area_tables.h"

namespace {

// One built-in fill: a name for failure messages, the function, and the row count it must leave.
struct Fill {
  const char* name;
  void (*fill)();
  int rows;
};

// Block-position fills with their list lengths; these match the counts that fill_area_tables gives
// for each even area.
const Fill kSceneryFills[] = {
    {"stage 0", fill_block_position_stage0, 732}, {"stage 1", fill_block_position_stage1, 1827},
    {"stage 2", fill_block_position_stage2, 970}, {"stage 3", fill_block_position_stage3, 961},
    {"stage 4", fill_block_position_stage4, 1627}, {"stage 5", fill_block_position_stage5, 858},
    {"stage 6", fill_block_position_stage6, 909}, {"stage 7", fill_block_position_stage7, 323},
    {"portal hall", fill_block_position_area16, 78},
};

// Collision-rectangle fills with their list lengths.
const Fill kCollisionFills[] = {
    {"stage 0", fill_block_coll_stage0, 173}, {"stage 1", fill_block_coll_stage1, 313},
    {"stage 2", fill_block_coll_stage2, 321}, {"stage 3", fill_block_coll_stage3, 197},
    {"stage 4", fill_block_coll_stage4, 191}, {"stage 5", fill_block_coll_stage5, 149},
    {"stage 6", fill_block_coll_stage6, 362}, {"stage 7", fill_block_coll_stage7, 28},
    {"portal hall", fill_block_coll_area16, 14},
};

// Stale rows with nonzero values in every field, so a field a fill writes, clears or leaves can be
// told apart.
constexpr BlockPosition kOldBlock{-7.0f, -9.0f, 99, 5, -1, -1};
constexpr BlockColl kOldColl{-5.0f, -6.0f, 11.0f, 22.0f, 9005};
constexpr PlacementRow kOldPlacement{9, 1, 77, -1.0f, -2.0f};

// The count starts far above any list, and every row past the list must end with zero x, y and
// kind. Layer is zeroed on every row, listed or not. Frame timer and hidden keep their stale
// values everywhere.
TEST(SceneryFill, ClearsEveryRowAboveItsListAndEveryLayer) {
  for (const Fill& f : kSceneryFills) {
    for (BlockPosition& b : g_block_positions) b = kOldBlock;
    g_block_position_count = 4000;
    f.fill();
    EXPECT_EQ(g_block_position_count, f.rows) << f.name;
    int wrong = -1;
    for (int r = 0; r < kBlockPositionRows && wrong < 0; ++r) {
      const BlockPosition& b = g_block_positions[r];
      // Listed rows are not compared with the list's contents here; only rows past it must be
      // zeroed.
      const bool cleared = r < f.rows || (b.x == 0.0f && b.y == 0.0f && b.kind == 0);
      // The animation timer and the hidden flag belong to the area entry and the drawing.
      if (!cleared || b.layer != 0 || b.frame_timer != kOldBlock.frame_timer || b.hidden != kOldBlock.hidden)
        wrong = r;
    }
    EXPECT_EQ(wrong, -1) << f.name << ": first row not as a fill leaves it";
  }
}

// Listed rows must have edges sized from their shape. Rows past the list have left, top and type
// zeroed, but keep their stale right and bottom.
TEST(CollisionFill, SizesOnlyItsOwnRows) {
  for (const Fill& f : kCollisionFills) {
    for (BlockColl& c : g_block_colls) c = kOldColl;
    g_block_coll_count = 900;
    f.fill();
    EXPECT_EQ(g_block_coll_count, f.rows) << f.name;
    int wrong = -1;
    for (int r = 0; r < kBlockCollRows && wrong < 0; ++r) {
      const BlockColl& c = g_block_colls[r];
      if (r < f.rows) {
        // Every built-in type has a sized shape, so no listed row keeps an old extent.
        const int shape = c.type % 1000;
        const bool sized = shape >= 0 && shape < kBlockShapeCount &&
                           c.right == c.left + static_cast<float>(block_shape_sizes[shape].w) &&
                           c.bottom == c.top + static_cast<float>(block_shape_sizes[shape].h);
        if (!sized) wrong = r;
      } else if (c.left != 0.0f || c.top != 0.0f || c.type != 0 || c.right != kOldColl.right ||
                 c.bottom != kOldColl.bottom) {
        wrong = r;  // cleared rows keep their old right and bottom, unread
      }
    }
    EXPECT_EQ(wrong, -1) << f.name << ": first row not as a fill leaves it";
  }
}

// Only rows from the new count up to the old count are zeroed, and rows at or above the old count
// are left as they were. For example, an old count of 3 with a new count of 15 clears nothing. A
// negative old count clears nothing. A count of 5000 clears up to the end of the table.
TEST(PlacementFill, ClearsOnlyTheOldCountsRows) {
  struct Case {
    const char* name;
    int old_count;
    void (*fill)();
    int new_count;
  };
  const Case cases[] = {
      {"after a larger table", 152, fill_placement_table_stage7, 15},
      {"after a smaller table", 3, fill_placement_table_stage7, 15},
      {"after a negative count", -5, fill_placement_table_stage7, 15},
      {"an empty list", 40, [] { fill_placement_table({}); }, 0},
      {"hall after stage 7", 15, clear_placement_table, 0},
      {"hall on an empty table", 0, clear_placement_table, 0},
      {"hall on a negative count", -1, clear_placement_table, 0},
      {"hall on a count beyond the table", 5000, clear_placement_table, 0},
  };
  for (const Case& c : cases) {
    for (PlacementRow& p : g_placement_table) p = kOldPlacement;
    g_placement_count = c.old_count;
    c.fill();
    EXPECT_EQ(g_placement_count, c.new_count) << c.name;
    int wrong = -1;
    // Rows below the new count are not checked for contents; only clearing and leaving are
    // checked.
    for (int r = c.new_count; r < kPlacementRows && wrong < 0; ++r) {
      const PlacementRow& p = g_placement_table[r];
      const bool cleared = p.kind == 0 && p.x == 0.0f && p.y == 0.0f;
      const bool untouched = p.kind == kOldPlacement.kind && p.x == kOldPlacement.x && p.y == kOldPlacement.y;
      if (r < c.old_count ? !cleared : !untouched) wrong = r;
    }
    // spawned and freed_frames are checked on every row, including the listed ones, and must keep
    // their stale values.
    for (int r = 0; r < kPlacementRows && wrong < 0; ++r) {
      // Spawn states are the area entry's to re-arm.
      const PlacementRow& p = g_placement_table[r];
      if (p.spawned != kOldPlacement.spawned || p.freed_frames != kOldPlacement.freed_frames) wrong = r;
    }
    EXPECT_EQ(wrong, -1) << c.name << ": first row not as the fill leaves it";
  }
}

// A stage or hall fill sets all three counts at once. Stages outside 0 to 7 change none of them,
// so the 5, 6 and 7 set before the call remain.
TEST(LayoutFill, StageAndHallFillAllThreeTables) {
  struct Case {
    const char* name;
    void (*fill)();
    int blocks, colls, placements;
  };
  const Case cases[] = {
      {"stage 7", [] { fill_stage_layout(7); }, 323, 28, 15},
      {"stage 0", [] { fill_stage_layout(0); }, 732, 173, 76},
      {"stage 1", [] { fill_stage_layout(1); }, 1827, 313, 73},
      {"portal hall", fill_portal_hall_layout, 78, 14, 0},
      {"no stage 8", [] { fill_stage_layout(8); }, 5, 6, 7},
      {"no stage -1", [] { fill_stage_layout(-1); }, 5, 6, 7},
  };
  for (const Case& c : cases) {
    g_block_position_count = 5;
    g_block_coll_count = 6;
    g_placement_count = 7;
    c.fill();
    EXPECT_EQ(g_block_position_count, c.blocks) << c.name;
    EXPECT_EQ(g_block_coll_count, c.colls) << c.name;
    EXPECT_EQ(g_placement_count, c.placements) << c.name;
  }
}

// The scans of collision, drawing and spawning start and stop by position.
TEST(LayoutFill, EveryTableRunsInX) {
  // Index 8 stands for the portal hall, one past the last stage layout, 7.
  constexpr int kHall = 8;
  for (int layout = 0; layout <= kHall; ++layout) {
    if (layout == kHall) {
      fill_portal_hall_layout();
    } else {
      fill_stage_layout(layout);
    }
    // Neighbouring rows may share an x, so each row must only be at or above the x of the row
    // before it; the same holds for rectangle left edges and placement x.
    for (int r = 1; r < g_block_position_count; ++r)
      EXPECT_LE(g_block_positions[r - 1].x, g_block_positions[r].x) << "layout " << layout << ", block " << r;
    for (int r = 1; r < g_block_coll_count; ++r)
      EXPECT_LE(g_block_colls[r - 1].left, g_block_colls[r].left) << "layout " << layout << ", rectangle " << r;
    for (int r = 1; r < g_placement_count; ++r)
      EXPECT_LE(g_placement_table[r - 1].x, g_placement_table[r].x) << "layout " << layout << ", placement " << r;
  }
}

}  // namespace
