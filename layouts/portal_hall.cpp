// The portal hall, area 16: one screen, 672 px wide, walled at x 96 and 640. It has no stage
// objects; its portals and exit are placed by the area entry.
#include <array>

#include "layouts/fills.h"
#include "layouts/layouts.h"

namespace {

constexpr int kScenery = 78;

constexpr BlockRun kBlockRuns[] = {
    // 29
    blocks_across(29, 448, 128, 512, 128),
    // 36: the right wall
    blocks_down(36, 640, 64, 416, 32),
    // 39
    block_at(39, 128, 64), block_at(39, 512, 64), block_at(39, 320, 128), block_at(39, 128, 192),
    block_at(39, 512, 192), block_at(39, 320, 256), block_at(39, 128, 320), block_at(39, 512, 320),
    // 47: the left wall
    blocks_down(47, 96, 64, 416, 32),
    // 49
    block_at(49, 256, 0), block_at(49, 320, 0), block_at(49, 448, 64), block_at(49, 256, 128),
    block_at(49, 448, 192), block_at(49, 256, 256), block_at(49, 448, 320), block_at(49, 256, 384),
    // 59
    blocks_across(59, 384, 288, 448, 32), blocks_across(59, 416, 288, 448, 32), block_at(59, 96, 448),
    block_at(59, 640, 448),
    // 60
    blocks_across(60, 192, 160, 256, 32), blocks_across(60, 192, 544, 608, 32),
    blocks_across(60, 256, 352, 448, 32),
    blocks_across(60, 320, 160, 256, 32), blocks_across(60, 320, 544, 608, 32),
    // 61
    block_at(61, 608, 224), block_at(61, 608, 352),
};

constexpr std::array<SceneryRow, kScenery> kBlocks = lay_out_block_runs<kScenery>(kBlockRuns);

constexpr CollisionRow kColls[] = {
    {32, 64, 1007},   {128, 32, 1006},  {128, 192, 1008}, {128, 320, 1008}, {128, 448, 1005},
    {288, 384, 1008}, {288, 416, 1008}, {320, 256, 1008}, {352, 384, 1008}, {352, 416, 1008},
    {384, 32, 1006},  {512, 192, 1008}, {512, 320, 1008}, {640, 64, 1007},
};

}  // namespace

void fill_block_position_area16() { fill_block_positions(kBlocks); }
void fill_block_coll_area16() { fill_block_colls(kColls); }
