// Frame tables of the stage enemy sheets: EnemyNN (sheet 22) and EnemyNN_2 (sheet 21).
#include <span>

#include "resources/frames/frame_build.h"
#include "resources/frames/frame_tables_a.h"

using namespace frames;

namespace {

constexpr int kEnemySheet = 22;
constexpr int kEnemy2Sheet = 21;

// Groups one picture's runs, wait spans and links as views over the constexpr arrays below. An
// empty span makes write_table skip that step.
struct Table {
  std::span<const Run> runs;
  std::span<const WaitSpan> waits;
  std::span<const Link> links;
};

// {first, last, w, h, x, y, per row (0 = one row), wait, offset x, offset y}
constexpr Run kEnemy00Runs[] = {
    {32, 32, 64, 64, 0, 0, 0, 2, 0, 0},
    {36, 59, 64, 64, 0, 64, 4, 2, 0, 0},
};
// Each link points the frame at itself, so frames 32 and 59 hold on their own picture. All other
// frames keep the next of -1 that write_runs gives them.
constexpr Link kEnemy00Links[] = {{32, 32}, {59, 59}};

// There are 30 frames at 6 to a row. Frame 157 is k 29, so it sits at x 5 * 84 = 420 and y 4 * 96
// = 384.
constexpr Run kEnemy01Runs[] = {{128, 157, 84, 96, 0, 0, 6, 4, 0, -15}};
// Links 137 -> 128 and 157 -> 128 loop back to the first frame, and 153 -> 152 loops the last
// pair.
constexpr Link kEnemy01Links[] = {{137, 128}, {153, 152}, {157, 128}};

constexpr Run kEnemy02Runs[] = {{96, 119, 64, 64, 0, 0, 4, 6, 0, 0}};
constexpr Link kEnemy02Links[] = {{101, 96}, {113, 113}, {119, 96}};

// Frame 77 is k 27 at 4 to a row, so it sits at x 3 * 64 = 192 and y 6 * 64 = 384.
constexpr Run kEnemy03Runs[] = {{50, 77, 64, 64, 0, 0, 4, 4, 0, -7}};
constexpr Link kEnemy03Links[] = {{57, 50}, {69, 69}, {71, 70}, {77, 50}};

constexpr Run kEnemy04Runs[] = {
    {0, 0, 32, 32, 384, 160, 0, 6, 0, 0},
    {96, 119, 64, 64, 0, 0, 6, 6, 0, 0},
    {120, 139, 32, 32, 384, 0, 4, 6, 0, 0},
};
// Frames 127-139 get wait 4 in place of the run's 6. This works only because write_table writes
// the waits after the runs.
constexpr WaitSpan kEnemy04Waits[] = {{127, 139, 4}};
constexpr Link kEnemy04Links[] = {{0, 0}, {101, 96}, {119, 96}, {124, 124}, {126, 126}, {139, 139}};

// A run with per_row 0 becomes one row. Frame 192 is k 12 of the 180-192 run, so it sits at x 512
// + 12 * 32 = 896.
constexpr Run kEnemy05Runs[] = {
    {0, 15, 64, 64, 0, 256, 4, 5, 0, -11},
    {16, 23, 64, 64, 256, 0, 4, 5, 0, -11},
    {159, 174, 64, 64, 256, 128, 4, 3, 0, -15},
    {180, 192, 32, 48, 512, 0, 0, 4, 0, -6},
    {200, 219, 48, 48, 0, 0, 4, 2, 0, 0},
    {220, 243, 64, 96, 512, 224, 8, 4, 0, -22},
};
constexpr WaitSpan kEnemy05Waits[] = {{200, 203, 4}, {207, 207, 4}, {220, 227, 8}};
// Frames 10-23 point at themselves and hold, and 7 -> 0 loops the first eight frames.
constexpr Link kEnemy05Links[] = {
    {7, 0},     {9, 8},     {10, 10},   {11, 11},   {12, 12},   {13, 13},   {14, 14},   {15, 15},
    {16, 16},   {17, 17},   {18, 18},   {19, 19},   {20, 20},   {21, 21},   {22, 22},   {23, 23},
    {166, 159}, {174, 159}, {183, 180}, {190, 190}, {192, 180}, {203, 200}, {215, 208}, {219, 200},
    {227, 220}, {235, 234}, {243, 220},
};

// Frame 25 sits in its run's row at y 928, after 22-24.
constexpr Run kEnemy06Runs[] = {
    {2, 13, 32, 32, 384, 544, 4, 2, 0, 0},
    {22, 25, 32, 32, 384, 928, 0, 2, 0, 0},
    {26, 29, 32, 32, 384, 960, 0, 2, 0, 0},
    {30, 33, 32, 32, 384, 992, 0, 1, 0, 0},
    {40, 51, 64, 64, 0, 736, 8, 3, 0, 0},
    {62, 73, 32, 32, 384, 640, 4, 6, 0, 0},
    {96, 119, 64, 64, 0, 480, 6, 6, 0, 0},
    {128, 157, 84, 96, 0, 0, 6, 4, 0, -16},
    {160, 163, 64, 64, 256, 800, 0, 4, 0, 0},
    {164, 165, 64, 64, 384, 864, 0, 4, 0, 0},
    {204, 215, 96, 32, 0, 928, 4, 2, -12, -4},
    {271, 278, 32, 32, 384, 480, 4, 2, 0, 0},
};
// Frames 10-13 are set to wait 1 and frames 70-73 to wait 3.
constexpr WaitSpan kEnemy06Waits[] = {{10, 13, 1}, {70, 73, 3}};
constexpr Link kEnemy06Links[] = {
    {6, 6},     {8, 8},     {13, 2},    {26, 26},   {28, 28},   {33, 22},   {51, 40},   {66, 66},
    {68, 68},   {73, 62},   {101, 96},  {113, 113}, {119, 96},  {137, 128}, {153, 152}, {157, 128},
    {165, 160}, {207, 204}, {211, 208}, {215, 204}, {278, 271},
};

// Enemy00_2 and Enemy06_2 share frames 64-101: eight rows of differing length.
constexpr Run kWingRuns[] = {
    {64, 68, 64, 64, 0, 0, 0, 2, 0, -10},   {69, 73, 64, 64, 0, 64, 0, 2, 0, -10},
    {74, 77, 64, 64, 0, 128, 0, 2, 0, -10}, {78, 81, 64, 64, 0, 192, 0, 2, 0, -10},
    {82, 86, 64, 64, 0, 256, 0, 2, 0, -10}, {87, 91, 64, 64, 0, 320, 0, 2, 0, -10},
    {92, 96, 64, 64, 0, 384, 0, 2, 0, -10}, {97, 101, 64, 64, 0, 448, 0, 2, 0, -10},
};
// Frames 73 and 101 hold, and 81 -> 78 loops the fourth row.
constexpr Link kWingLinks[] = {{73, 73}, {81, 78}, {101, 101}};

// Frames 5, 11 and 17 are narrower cells at x 880, beside the 176-wide rows. This is why the rows
// skip those frame numbers.
constexpr Run kEnemy02_2Runs[] = {
    {0, 4, 176, 128, 0, 0, 0, 2, 8, -39},       {6, 10, 176, 128, 0, 128, 0, 2, 8, -39},
    {12, 16, 176, 128, 0, 256, 0, 2, 8, -39},   {18, 19, 176, 128, 0, 384, 0, 2, 8, -39},
    {5, 5, 144, 128, 880, 0, 0, 2, 24, -39},    {11, 11, 144, 128, 880, 128, 0, 2, 24, -39},
    {17, 17, 144, 128, 880, 256, 0, 2, 24, -39}, {20, 23, 128, 128, 384, 384, 0, 6, -16, -39},
};
constexpr Link kEnemy02_2Links[] = {{1, 0}, {23, 20}};

// There are 18 frames at 3 to a row from x 320. Frame 17 is k 17, so it sits at (320 + 2 * 64, 5 *
// 64) = (448, 320).
constexpr Run kEnemy06_2Runs[] = {{0, 17, 64, 64, 320, 0, 3, 4, 0, 0}};
constexpr Link kEnemy06_2Links[] = {{5, 0}, {17, 0}};

// write_runs sets every field of each row, including next -1. Waits and links must therefore come
// after it, or they would be overwritten.
void write_table(int sheet, const Table& table) {
  clear_sheet_rects(sheet);
  write_runs(sheet, table.runs);
  write_waits(sheet, table.waits);
  write_links(sheet, table.links);
}

void define_enemy06_rects() { write_table(kEnemySheet, {kEnemy06Runs, kEnemy06Waits, kEnemy06Links}); }

}  // namespace

// Family 0 writes sheet 22 and family 1 writes sheet 21. Any other family or variant writes
// nothing and leaves the rows as they were.
void define_enemy_sheet_rects(int family, int variant) {
  if (family == 0) {
    switch (variant) {
      case 0:
        write_table(kEnemySheet, {kEnemy00Runs, {}, kEnemy00Links});
        return;
      case 1:
        write_table(kEnemySheet, {kEnemy01Runs, {}, kEnemy01Links});
        return;
      case 2:
        write_table(kEnemySheet, {kEnemy02Runs, {}, kEnemy02Links});
        return;
      case 3:
        write_table(kEnemySheet, {kEnemy03Runs, {}, kEnemy03Links});
        return;
      case 4:
        write_table(kEnemySheet, {kEnemy04Runs, kEnemy04Waits, kEnemy04Links});
        return;
      case 5:
        write_table(kEnemySheet, {kEnemy05Runs, kEnemy05Waits, kEnemy05Links});
        return;
      case 6:
      case 7:
        // Enemy07 has no table of its own: it is cut with Enemy06's rows, which the loader has
        // just cut. Writing them again gives the same rows whatever ran in between.
        define_enemy06_rects();
        return;
      default:
        return;
    }
  }
  if (family == 1) {
    switch (variant) {
      case 0:
        write_table(kEnemy2Sheet, {kWingRuns, {}, kWingLinks});
        return;
      case 2:
        write_table(kEnemy2Sheet, {kEnemy02_2Runs, {}, kEnemy02_2Links});
        return;
      // Both tables go on one clear. A second write_table would clear the wing frames 64-101
      // before frames 0-17 are written, and the two ranges do not overlap.
      case 6:
        clear_sheet_rects(kEnemy2Sheet);
        write_runs(kEnemy2Sheet, kWingRuns);
        write_links(kEnemy2Sheet, kWingLinks);
        write_runs(kEnemy2Sheet, kEnemy06_2Runs);
        write_links(kEnemy2Sheet, kEnemy06_2Links);
        return;
      default:
        return;
    }
  }
}

// Only families 0 and 1 are cut. A variant with no table, for example family 1 variant 1, is still
// cut from whatever rows the sheet already holds.
void cut_enemy_sheet(int family, int variant) {
  if (family != 0 && family != 1) return;
  define_enemy_sheet_rects(family, variant);
  cut_sheet(family == 0 ? kEnemySheet : kEnemy2Sheet, variant);
}
