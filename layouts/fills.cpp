// The one family of fill functions: scenery, collision and placements, each over a constant list.
#include "layouts/fills.h"

#include "layouts/layouts.h"
#include "stage/area_tables.h"

namespace {

// Size of kFills. Any stage outside 0 to 7 makes fill_stage_layout do nothing.
constexpr int kStages = 8;

// Kind, x and y of the rows the previous table counted; rows above it are never read and stay.
void clear_old_placements() {
  // Bounded by both the old count and the table size.
  for (int r = 0; r < g_placement_count && r < kPlacementRows; ++r) {
    g_placement_table[r].kind = 0;
    g_placement_table[r].x = 0.0f;
    g_placement_table[r].y = 0.0f;
  }
}

}  // namespace

void fill_block_positions(std::span<const SceneryRow> rows) {
  // Every entry is cleared first, so nothing from an earlier area remains past the new count.
  // Layer is left 0 for each copied row.
  for (BlockPosition& b : g_block_positions) {
    b.x = 0.0f;
    b.y = 0.0f;
    b.kind = 0;
    b.layer = 0;
  }
  int n = 0;
  for (const SceneryRow& row : rows) {
    g_block_positions[n].x = row.x;
    g_block_positions[n].y = row.y;
    g_block_positions[n].kind = row.kind;
    ++n;
  }
  // The count is the number of rows given, and an empty list gives 0.
  g_block_position_count = n;
}

void fill_block_colls(std::span<const CollisionRow> rows) {
  for (BlockColl& c : g_block_colls) {
    c.left = 0.0f;
    c.top = 0.0f;
    c.type = 0;
  }
  int n = 0;
  for (const CollisionRow& row : rows) {
    g_block_colls[n].left = row.left;
    g_block_colls[n].top = row.top;
    g_block_colls[n].type = row.type;
    ++n;
  }
  g_block_coll_count = n;
  // Edges are derived only after every row and the count are written.
  derive_block_coll_edges(n);
}

void fill_placement_table(std::span<const PlacementListRow> rows) {
  // Rows from the previous count are cleared before the new rows are written.
  clear_old_placements();
  int n = 0;
  for (const PlacementListRow& row : rows) {
    g_placement_table[n].kind = row.kind;
    g_placement_table[n].x = row.x;
    g_placement_table[n].y = row.y;
    ++n;
  }
  g_placement_count = n;
}

void clear_placement_table() {
  clear_old_placements();
  g_placement_count = 0;
}

void fill_stage_layout(int stage) {
  using Fill = void (*)();
  struct StageFills {
    Fill scenery, placements, collision;
  };
  static constexpr StageFills kFills[kStages] = {
      {fill_block_position_stage0, fill_placement_table_stage0, fill_block_coll_stage0},
      {fill_block_position_stage1, fill_placement_table_stage1, fill_block_coll_stage1},
      {fill_block_position_stage2, fill_placement_table_stage2, fill_block_coll_stage2},
      {fill_block_position_stage3, fill_placement_table_stage3, fill_block_coll_stage3},
      {fill_block_position_stage4, fill_placement_table_stage4, fill_block_coll_stage4},
      {fill_block_position_stage5, fill_placement_table_stage5, fill_block_coll_stage5},
      {fill_block_position_stage6, fill_placement_table_stage6, fill_block_coll_stage6},
      {fill_block_position_stage7, fill_placement_table_stage7, fill_block_coll_stage7},
  };
  // Scenery, then placements, then collision, the same order for every stage.
  if (stage < 0 || stage >= kStages) return;
  kFills[stage].scenery();
  kFills[stage].placements();
  kFills[stage].collision();
}

void fill_portal_hall_layout() {
  fill_block_position_area16();
  fill_block_coll_area16();
  // The portal hall has no placements, so the previous area's placements are cleared.
  clear_placement_table();
}
