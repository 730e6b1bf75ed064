// Frame tables of the boss pictures: sheet 24 (variant = boss number) and sheet 25 (Boss06_2).
// Rectangles are picture pixels, cut unscaled with full frame records.
#include <initializer_list>
#include <span>

#include "resources/frames/frames_b.h"

namespace {

using namespace frames_b;

// Builds the frame tables of the boss pictures in g_sheet_rects: rectangles, waits, draw offsets
// and next-frame links. stage_boss_sheet picks one writer by boss number, or the sheet 25 writer
// when second is nonzero. Most writers hand constant Run, Wait and Next arrays to write_table.
// Some then patch the result with empty cells, copied rectangles, or shifted y or offsets. Every
// writer starts with clear_rects on its sheet, so only the last boss staged keeps its table there.
constexpr int kBossSheet = 24;
constexpr int kBoss2Sheet = 25;
// As per_row it is larger than any run it is used in (at most 10 frames), so such runs never wrap
// to a second row.
constexpr int kOneRow = 1000;  // a run laid out in a single row

// Frames first..last: w x h cells from (x, y), per_row to a row, with one wait and draw offset.
struct Run {
  int first, last, w, h, x, y, per_row, wait, ox, oy;
};
// A different wait for some frames of a run.
struct Wait {
  int first, last, wait;
};
// Frame -> next frame, for every frame whose next is not -1.
struct Next {
  int frame, next;
};

// Order matters here: waits come after the runs so they replace the run's wait, and next links
// come last because set_timing gives each run frame next -1.
void write_table(int sheet, std::span<const Run> runs, std::span<const Wait> waits, std::span<const Next> nexts) {
  clear_rects(sheet);
  for (const Run& r : runs) {
    set_cells(sheet, r.first, r.last, static_cast<float>(r.w), static_cast<float>(r.h), static_cast<float>(r.x),
              static_cast<float>(r.y), r.per_row);
    for (int f = r.first; f <= r.last; ++f) set_timing(sheet, f, r.wait, r.ox, r.oy, -1);
  }
  for (const Wait& w : waits) {
    for (int f = w.first; f <= w.last; ++f) g_sheet_rects[sheet][f].wait = w.wait;
  }
  // Only the listed frames get a link; every other run frame keeps the -1 written by set_timing.
  for (const Next& n : nexts) g_sheet_rects[sheet][n.frame].next = n.next;
}

// One run of 72 cells at 6 to a row, so frame 71 is row 11, column 5, at (400, 880).
constexpr Run kBoss00Runs[] = {{0, 71, 80, 80, 0, 0, 6, 4, 8, -18}};
// A frame linked to itself, such as 10 to 10, repeats that frame; 9 to 0 loops frames 0 to 9.
constexpr Next kBoss00Next[] = {{9, 0},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14},
                                {15, 15}, {23, 18}, {29, 26}, {35, 0},  {71, 71}};

// The second run starts at y 128 because the first run's 16 cells fill two rows of 64 at 8 to a
// row. The third starts at 640, below the second's six rows of 80 (128 + 480 = 608).
constexpr Run kBoss01Runs[] = {
    {0, 15, 64, 64, 0, 0, 8, 4, 0, -10},
    {16, 51, 80, 80, 0, 128, 6, 4, 0, -18},
    {52, 87, 80, 64, 0, 640, 6, 4, 0, -10},
};
constexpr Next kBoss01Next[] = {{9, 0},   {11, 20}, {13, 12}, {15, 14}, {19, 16}, {27, 0},
                                {33, 30}, {35, 14}, {43, 40}, {49, 46}, {51, 0},  {87, 87}};

constexpr Run kBoss02Runs[] = {
    {0, 35, 80, 48, 0, 0, 6, 4, 0, -3},
    {36, 65, 80, 64, 0, 288, 6, 4, 0, -11},
    {66, 101, 80, 64, 0, 640, 6, 4, 0, -11},
};
constexpr Next kBoss02Next[] = {{11, 0},  {15, 15}, {16, 16}, {17, 17}, {19, 18}, {20, 20}, {21, 21},
                                {29, 0},  {33, 33}, {34, 34}, {35, 35}, {40, 42}, {41, 41}, {46, 0},
                                {47, 47}, {51, 48}, {52, 52}, {53, 53}, {58, 60}, {59, 59}, {62, 0},
                                {63, 63}, {64, 64}, {65, 65}, {101, 101}};

// x starts at 64, so column 0 of the picture is skipped. kBoss03Waits slows frames 0 to 5 from 4
// to 6.
constexpr Run kBoss03Runs[] = {{0, 77, 64, 64, 64, 0, 6, 4, 0, -11}};
constexpr Wait kBoss03Waits[] = {{0, 5, 6}};
constexpr Next kBoss03Next[] = {{5, 0}, {9, 9}, {15, 12}, {22, 24}, {28, 0}, {33, 33}, {41, 0}, {77, 77}};

constexpr Run kBoss04Runs[] = {{0, 95, 64, 64, 64, 0, 6, 4, 0, -11}};
constexpr Wait kBoss04Waits[] = {{0, 5, 6}};
constexpr Next kBoss04Next[] = {{5, 0},   {7, 7},   {8, 8},   {9, 9},   {10, 10}, {11, 11}, {13, 15},
                                {14, 14}, {16, 12}, {17, 17}, {23, 0},  {29, 26}, {31, 18}, {32, 32},
                                {33, 33}, {39, 36}, {45, 42}, {51, 48}, {57, 54}, {59, 18}, {95, 95}};

// Boss05 is laid out by picture row and column: {first, last, row, first column}, 64 x 64 cells.
struct RowRun {
  // Frame f sits at column column + f - first of row row. For example, {30, 33, 5, 4} puts frames
  // 30 to 33 in columns 4 to 7, right of frames 28 and 29 in columns 1 and 2 of the same row.
  int first, last, row, column;
};
constexpr RowRun kBoss05Rows[] = {
    {0, 5, 0, 1},   {6, 11, 1, 1},  {12, 17, 2, 1}, {18, 23, 3, 1},  {24, 27, 4, 1},  {28, 29, 5, 1},
    {30, 33, 5, 4}, {34, 37, 6, 1}, {38, 41, 7, 1}, {42, 48, 8, 1},  {49, 55, 9, 1},  {56, 61, 10, 1},
    {62, 67, 11, 1}, {68, 73, 12, 1}, {74, 79, 13, 1}, {80, 85, 14, 1}, {86, 91, 15, 1},
};
constexpr Next kBoss05Next[] = {{11, 0},  {17, 12}, {27, 24}, {29, 28}, {33, 0},
                                {37, 34}, {41, 38}, {55, 0},  {91, 91}};

// Runs are not in frame order, and frames 26, 37 to 39 and 42 to 49 lie in no run, so they keep
// what clear_rects left.
constexpr Run kBoss06Runs[] = {
    {0, 9, 96, 64, 0, 0, kOneRow, 4, 32, -11},       {10, 17, 96, 64, 0, 64, kOneRow, 2, 32, -11},
    {18, 23, 160, 80, 0, 128, kOneRow, 4, 0, -19},   {24, 25, 160, 64, 0, 208, kOneRow, 4, 0, -11},
    {50, 53, 160, 64, 320, 208, kOneRow, 4, 0, -11}, {27, 30, 160, 80, 0, 320, kOneRow, 4, 0, -19},
    {31, 36, 160, 80, 0, 400, kOneRow, 4, 0, -19},   {40, 40, 128, 128, 736, 272, kOneRow, 4, 0, 0},
    {41, 41, 128, 128, 880, 272, kOneRow, 4, 0, 0},
};
constexpr Next kBoss06Next[] = {{9, 0},   {13, 13}, {17, 17}, {19, 19}, {23, 0},
                                {25, 24}, {30, 29}, {36, 0},  {41, 40}, {53, 50}};

// Boss06_2's table gives y 512 lower than the picture; the stage function lifts it afterwards.
constexpr Run kBoss06_2Runs[] = {{60, 95, 160, 80, 0, 512, 6, 4, 0, -19}};
constexpr Next kBoss06_2Next[] = {{95, 95}};

constexpr Run kBoss07Runs[] = {
    {0, 95, 64, 64, 0, 0, 8, 4, 0, -11},
    {96, 101, 128, 128, 128, 768, 3, 4, 0, 0},
    {102, 105, 64, 64, 0, 896, 2, 4, 0, -11},
};
constexpr Wait kBoss07Waits[] = {{0, 7, 6}};
constexpr Next kBoss07Next[] = {{6, 1},    {7, 7},   {8, 8},   {12, 9},   {13, 13}, {15, 14}, {16, 16},
                                {22, 1},   {23, 23}, {28, 25}, {33, 33},  {35, 35}, {39, 1},  {40, 40},
                                {44, 44},  {45, 45}, {47, 46}, {48, 48},  {52, 49}, {53, 53}, {55, 54},
                                {56, 56},  {62, 1},  {63, 63}, {64, 64},  {66, 65}, {67, 67}, {93, 93},
                                {94, 94},  {95, 95}, {101, 96}, {105, 102}, {129, 120}, {130, 130}};
// Frames 120-126 reuse the rectangles of these frames; 127-130 lie at the foot of the picture.
constexpr int kBoss07Reused[] = {40, 48, 56, 64, 67, 94, 95};
// Pairs of {x, y} for frames 127 to 130, a 2 x 2 block of 64-pixel cells.
constexpr int kBoss07Extra[][2] = {{0, 768}, {64, 768}, {0, 832}, {64, 832}};

// Boss08's table stores offset y -6 (frames 0-118) and 0 (150-155); 4 is added to all low rows after.
constexpr Run kBoss08Runs[] = {
    {0, 89, 48, 48, 0, 0, 9, 4, 0, -6},      {90, 94, 48, 48, 384, 48, 2, 4, 0, -6},
    {95, 106, 48, 48, 528, 0, 4, 4, 0, -6},  {107, 118, 48, 48, 768, 0, 4, 4, 0, -6},
    {150, 155, 48, 48, 480, 144, kOneRow, 4, 0, 0},
};
constexpr Wait kBoss08Waits[] = {{0, 5, 6}, {36, 50, 5}, {90, 91, 2}};
constexpr Next kBoss08Next[] = {{5, 0},    {6, 6},     {8, 8},     {16, 9},    {17, 17},   {25, 18},  {26, 26},
                                {28, 27},  {30, 29},   {32, 31},   {34, 33},   {35, 35},   {50, 45},  {51, 51},
                                {53, 52},  {89, 89},   {91, 90},   {93, 93},   {94, 94},   {98, 107}, {102, 0},
                                {106, 103}, {110, 107}, {114, 103}, {118, 118}, {150, 150}, {151, 151}, {152, 152},
                                {153, 153}, {154, 154}, {155, 155}};

}  // namespace

void define_boss00_rects() { write_table(kBossSheet, kBoss00Runs, {}, kBoss00Next); }

// The two set_rect calls below must follow write_table, which would otherwise give frames 44 and
// 45 their run cells.
void define_boss01_rects() {
  write_table(kBossSheet, kBoss01Runs, {}, kBoss01Next);
  // The run's cells of 44 and 45 are empty in the picture: written without a rectangle.
  set_rect(kBossSheet, 44, 0, 0, 0, 0);
  set_rect(kBossSheet, 45, 0, 0, 0, 0);
}

void define_boss02_rects() { write_table(kBossSheet, kBoss02Runs, {}, kBoss02Next); }
void define_boss03_rects() { write_table(kBossSheet, kBoss03Runs, kBoss03Waits, kBoss03Next); }
void define_boss04_rects() { write_table(kBossSheet, kBoss04Runs, kBoss04Waits, kBoss04Next); }

void define_boss05_rects() {
  clear_rects(kBossSheet);
  for (const RowRun& r : kBoss05Rows) {
    for (int f = r.first; f <= r.last; ++f) {
      // The cell index times 64 gives x and the row times 64 gives y; frame 31 of {30, 33, 5, 4}
      // lands at (320, 320).
      set_rect(kBossSheet, f, 64.0f * static_cast<float>(r.column + f - r.first), 64.0f * static_cast<float>(r.row),
               64, 64);
      // set_timing writes next -1 here too, so the links are applied after the whole layout.
      set_timing(kBossSheet, f, 4, 0, -4, -1);
    }
  }
  for (const Next& n : kBoss05Next) g_sheet_rects[kBossSheet][n.frame].next = n.next;
}

void define_boss06_rects() { write_table(kBossSheet, kBoss06Runs, {}, kBoss06Next); }

void define_boss06_2_rects() {
  write_table(kBoss2Sheet, kBoss06_2Runs, {}, kBoss06_2Next);
  // Only frames with y above 0 are lifted, so frames outside the run keep their cleared y. Frame
  // 66, second row of the run, goes from 592 to 80.
  for (int f = 0; f < 256; ++f) {
    if (g_sheet_rects[kBoss2Sheet][f].y > 0) g_sheet_rects[kBoss2Sheet][f].y -= 512.0f;
  }
}

void define_boss07_rects() {
  write_table(kBossSheet, kBoss07Runs, kBoss07Waits, kBoss07Next);
  // The copies read rectangles already written by write_table: frame 120 takes frame 40's x and y,
  // frame 126 takes frame 95's.
  for (int i = 0; i < 7; ++i) {
    const SpriteRectDef& src = g_sheet_rects[kBossSheet][kBoss07Reused[i]];
    set_rect(kBossSheet, 120 + i, src.x, src.y, 64, 64);
    set_timing(kBossSheet, 120 + i, 4, 0, -11, -1);
  }
  for (int i = 0; i < 4; ++i) {
    set_rect(kBossSheet, 127 + i, static_cast<float>(kBoss07Extra[i][0]), static_cast<float>(kBoss07Extra[i][1]), 64,
             64);
    set_timing(kBossSheet, 127 + i, 4, 0, -11, -1);
  }
  // Re-applied because set_timing just reset next to -1 on frames 120 to 130. Without it, 129 to
  // 120 and 130 to 130 would be lost.
  for (const Next& n : kBoss07Next) g_sheet_rects[kBossSheet][n.frame].next = n.next;
}

void define_boss08_rects() {
  write_table(kBossSheet, kBoss08Runs, kBoss08Waits, kBoss08Next);
  // All 256 frames are shifted, including those outside any run. Frames 0 to 118 go from -6 to -2,
  // and 150 to 155 from 0 to 4.
  for (int f = 0; f < 256; ++f) g_sheet_rects[kBossSheet][f].offset_y += 4;
}

void stage_boss_sheet(int n, int second) {
  if (second != 0) {
    define_boss06_2_rects();
    return;
  }
  // Indexed by boss number, so the order of this list must match define_boss00 to define_boss08.
  static void (*const tables[])() = {define_boss00_rects, define_boss01_rects, define_boss02_rects,
                                     define_boss03_rects, define_boss04_rects, define_boss05_rects,
                                     define_boss06_rects, define_boss07_rects, define_boss08_rects};
  // A number outside 0 to 8 calls no writer and leaves the sheet uncleared, holding the previous
  // boss's table.
  if (n >= 0 && n <= 8) tables[n]();
}
