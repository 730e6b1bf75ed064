/*
 * Holds the current area's block, collision and placement tables and fills them for an area. Even
 * areas 0-14 go through the stage layout of Area / 2, area 16 through the portal-hall layout, and
 * odd areas 1-17 through the two loaders; any other area leaves the tables as they were.
 */
#include "stage/area_tables.h"

#include "layouts/layouts.h"
#include "resources/loaders.h"
#include "stage/stage.h"

BlockPosition g_block_positions[kBlockPositionRows];
int g_block_position_count;
BlockColl g_block_colls[kBlockCollRows];
int g_block_coll_count;
PlacementRow g_placement_table[kPlacementRows];
int g_placement_count;

namespace {

constexpr int kShapesPerClass = 1000;
constexpr int kFirstStagePart = 0;
constexpr int kFinalStagePart = 14;
constexpr int kPortalHall = 16;
constexpr int kFirstRoom = 1;
constexpr int kLastRoom = 17;

}  // namespace

void derive_block_coll_edges(int count) {
  for (int r = 0; r < count; ++r) {
    BlockColl& rect = g_block_colls[r];
    const int shape = rect.type % kShapesPerClass;  // truncates: a negative type has no size
    if (shape < 0 || shape >= kBlockShapeCount) continue;
    // Example: type 2003 is shape 3, so right becomes left plus block_shape_sizes[3].w.
    rect.right = rect.left + static_cast<float>(block_shape_sizes[shape].w);
    rect.bottom = rect.top + static_cast<float>(block_shape_sizes[shape].h);
  }
}

void fill_area_tables(int area) {
  if (area >= kFirstStagePart && area <= kFinalStagePart && area % 2 == 0) {
    fill_stage_layout(area / 2);
  } else if (area == kPortalHall) {
    fill_portal_hall_layout();
  } else if (area >= kFirstRoom && area <= kLastRoom && area % 2 == 1) {
    LoadBlockPosition();
    LoadCollision();
  }
}
