// Stage 2, area 4. Its three lists are empty for now: their rows come with the stage design.
#include <array>

#include "layouts/fills.h"
#include "layouts/layouts.h"

namespace {

constexpr std::array<SceneryRow, 0> kBlocks{};
constexpr std::array<CollisionRow, 0> kColls{};
constexpr std::array<PlacementListRow, 0> kPlacements{};

}  // namespace

void fill_block_position_stage2() { fill_block_positions(kBlocks); }
void fill_block_coll_stage2() { fill_block_colls(kColls); }
void fill_placement_table_stage2() { fill_placement_table(kPlacements); }
