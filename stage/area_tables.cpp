#include "stage/area_tables.h"

#include "resources/loaders.h"

BlockPosition g_block_positions[kBlockPositionRows];
int g_block_position_count;
BlockColl g_block_colls[kBlockCollRows];
int g_block_coll_count;
PlacementRow g_placement_table[kPlacementRows];
int g_placement_count;

namespace {

constexpr int kShapesPerClass = 1000;

}  // namespace

void derive_block_coll_edges(int count) {
  for (int r = 0; r < count; ++r) {
    BlockColl& rect = g_block_colls[r];
    const int shape = rect.type % kShapesPerClass;  // truncates: a negative type has no size
    if (shape < 0 || shape >= kBlockShapeCount) continue;
    rect.right = rect.left + static_cast<float>(block_shape_sizes[shape].w);
    rect.bottom = rect.top + static_cast<float>(block_shape_sizes[shape].h);
  }
}
