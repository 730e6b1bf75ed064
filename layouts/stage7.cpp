// Stage 7, area 14: the final stage part, 4288 px wide. A wall at x 64-160, two long bands with
// tops at y 384 and 608, thin ledges climbing from x 2848 to 3872, and two wide bands and a wall
// that close it from x 3648.
#include <array>

#include "layouts/fills.h"
#include "layouts/layouts.h"

namespace {

// This must equal the number of rows the runs below expand to, since it sizes the array that
// lay_out_block_runs fills. A run counts both of its ends: blocks_across(29, 608, 160, 2720, 128)
// gives (2720 - 160) / 128 + 1 = 21 blocks, and the runs here add up to 323.
constexpr int kScenery = 323;

// The runs are grouped by kind, and the number over each group is their first argument.
// blocks_across takes kind, y, first x, last x and step; blocks_down takes kind, x, first y, last
// y and step; block_at takes kind, x and y. Adding or removing a block means changing kScenery to
// match.
constexpr BlockRun kBlockRuns[] = {
    // 29
    blocks_across(29, 320, 3712, 4096, 128), block_at(29, 3392, 448), block_at(29, 3264, 480),
    block_at(29, 3136, 512), block_at(29, 3008, 544), block_at(29, 2880, 576),
    blocks_across(29, 608, 160, 2720, 128),
    // 30
    block_at(30, 3648, 352), block_at(30, 3584, 384), block_at(30, 3520, 416),
    // 31
    block_at(31, 3328, 0),
    block_at(31, 3264, 32), blocks_across(31, 32, 3648, 4160, 128),
    block_at(31, 3200, 64), block_at(31, 3520, 64),
    block_at(31, 3072, 96), block_at(31, 3456, 96), block_at(31, 4256, 96),
    block_at(31, 2944, 128), block_at(31, 3392, 128),
    block_at(31, 2816, 160), block_at(31, 3328, 160),
    blocks_across(31, 192, 2432, 2688, 128), block_at(31, 3200, 192),
    block_at(31, 3072, 224), block_at(31, 4256, 224),
    block_at(31, 2944, 256),
    block_at(31, 2816, 288),
    blocks_across(31, 320, 128, 2688, 128),
    block_at(31, 0, 352), blocks_across(31, 352, 3712, 4224, 128),
    block_at(31, 3648, 384),
    block_at(31, 3584, 416),
    block_at(31, 3520, 448),
    block_at(31, 0, 480), block_at(31, 3392, 480), blocks_across(31, 480, 3776, 4288, 128),
    block_at(31, 3264, 512), block_at(31, 3648, 512),
    block_at(31, 3136, 544),
    block_at(31, 3008, 576),
    block_at(31, 32, 608), block_at(31, 2880, 608),
    blocks_across(31, 640, 160, 2848, 128),
    // 33
    block_at(33, 3648, 160), block_at(33, 4224, 160),
    block_at(33, 3584, 192), block_at(33, 3648, 192),
    block_at(33, 3520, 224), block_at(33, 3584, 224),
    block_at(33, 3456, 256), block_at(33, 3520, 256),
    block_at(33, 3328, 288), block_at(33, 3456, 288),
    block_at(33, 3200, 320), block_at(33, 3328, 320), block_at(33, 3680, 320), block_at(33, 4224, 320),
    block_at(33, 3072, 352), block_at(33, 3200, 352), block_at(33, 3616, 352), block_at(33, 3680, 352),
    block_at(33, 2944, 384), block_at(33, 3072, 384), block_at(33, 3552, 384), block_at(33, 3616, 384),
    block_at(33, 2816, 416), block_at(33, 2944, 416), block_at(33, 3488, 416), block_at(33, 3552, 416),
    block_at(33, 128, 448), block_at(33, 2816, 448), block_at(33, 3360, 448), block_at(33, 3488, 448),
    block_at(33, 3232, 480), block_at(33, 3360, 480),
    block_at(33, 3104, 512), block_at(33, 3232, 512),
    block_at(33, 2976, 544), block_at(33, 3104, 544),
    block_at(33, 2848, 576), block_at(33, 2976, 576),
    block_at(33, 128, 608), block_at(33, 2848, 608),
    // 34
    blocks_across(34, 160, 3712, 4096, 128), blocks_across(34, 448, 160, 2720, 128),
    // 35
    block_at(35, 3680, 160), block_at(35, 3616, 192), block_at(35, 3552, 224), block_at(35, 3488, 256),
    blocks_across(35, 288, 3360, 3424, 32), blocks_across(35, 320, 3232, 3296, 32),
    blocks_across(35, 352, 3104, 3168, 32), blocks_across(35, 384, 2976, 3040, 32),
    blocks_across(35, 416, 2848, 2912, 32),
    // 36
    blocks_down(36, 4224, 192, 288, 32),
    // 37
    blocks_across(37, 480, 256, 2688, 128),
    // 38
    blocks_across(38, 192, 3680, 3936, 128), block_at(38, 3360, 320), block_at(38, 3232, 352),
    block_at(38, 3104, 384), block_at(38, 2976, 416), block_at(38, 2848, 448),
    // 39
    block_at(39, 4096, 192),
    // 41
    block_at(41, 3808, 224), block_at(41, 3936, 224), block_at(41, 3360, 352), block_at(41, 3232, 384),
    block_at(41, 3104, 416), block_at(41, 2976, 448), block_at(41, 2848, 480),
    blocks_across(41, 512, 256, 2688, 128),
    // 45
    blocks_across(45, 320, 3776, 4032, 128), blocks_across(45, 608, 224, 2784, 128),
    // 46
    blocks_across(46, 160, 3776, 4032, 128), blocks_across(46, 448, 224, 2656, 128),
    // 47
    blocks_down(47, 128, 480, 576, 32),
    // 48
    block_at(48, 3616, 224), block_at(48, 3552, 256), block_at(48, 3488, 288),
    // 49
    block_at(49, 4064, 192), block_at(49, 160, 480), block_at(49, 2816, 480),
};

// Evaluated at compile time into a fixed array of kScenery rows, which fill_block_position_stage7
// copies into the area table.
constexpr std::array<SceneryRow, kScenery> kBlocks = lay_out_block_runs<kScenery>(kBlockRuns);

// Each row is left, top and type; right and bottom are derived from the type's shape when the rows
// are stored. Rows stay in ascending left because the collision scans stop at the first row that
// starts past the probe. All types lie in 1005-1008, so none is a key block (1004), ice (thousands
// digit 2) or switch-dependent (3000-4999), and every landing here plays sound 28.
constexpr CollisionRow kColls[] = {
    {64, 448, 1007},   {160, 384, 1005},  {160, 608, 1005},  {928, 384, 1005},  {928, 608, 1005},
    {1696, 384, 1005}, {1696, 608, 1005}, {2080, 384, 1005}, {2464, 608, 1005}, {2848, 384, 1006},
    {2848, 416, 1008}, {2848, 576, 1006}, {2976, 352, 1006}, {2976, 544, 1006}, {3104, 320, 1006},
    {3104, 512, 1006}, {3232, 288, 1006}, {3232, 480, 1006}, {3296, 256, 1006}, {3360, 224, 1006},
    {3360, 448, 1006}, {3424, 192, 1006}, {3488, 416, 1006}, {3552, 384, 1006}, {3616, 352, 1006},
    {3648, 96, 1005},  {3680, 320, 1005}, {4224, 160, 1007},
};

// Stage-object kinds placed here.
constexpr int kWalker = 0;
// These are the kind numbers as stored in the placement rows; the gaps are kinds not placed in
// this stage.
constexpr int kWaveFlyer = 3;
constexpr int kSlowWalker = 5;

// Each row is kind, x, y, listed by ascending x. y 576 lies 32 px above the lower band's top at
// 608. There are five walkers 64 px apart from x 768, six wave flyers in two rows at x 1280-1408,
// and four slow walkers 160 px apart from x 1792.
constexpr PlacementListRow kPlacements[] = {
    {kWalker, 768, 576},      {kWalker, 832, 576},      {kWalker, 896, 576},      {kWalker, 960, 576},
    {kWalker, 1024, 576},     {kWaveFlyer, 1280, 512},  {kWaveFlyer, 1280, 576},  {kWaveFlyer, 1344, 512},
    {kWaveFlyer, 1344, 576},  {kWaveFlyer, 1408, 512},  {kWaveFlyer, 1408, 576},  {kSlowWalker, 1792, 576},
    {kSlowWalker, 1952, 576}, {kSlowWalker, 2112, 576}, {kSlowWalker, 2272, 576},
};

}  // namespace

void fill_block_position_stage7() { fill_block_positions(kBlocks); }
void fill_block_coll_stage7() { fill_block_colls(kColls); }
void fill_placement_table_stage7() { fill_placement_table(kPlacements); }
