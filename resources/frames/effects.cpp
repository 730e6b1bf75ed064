// Frame tables of the effect pictures. Sheet 36 (Effect.tga) is a generated grid of 64-, 32- and
// 16-pixel cells whose three tables give only the timing; sheet 35 (Effect2.tga) has its own table.
// Both are cut by cut_effect_sheets (sprite-sheet loader, after loading Effect and Effect2), which
// stages sheet 36, cuts it, stages sheet 35 and cuts that; nothing here cuts.
//
// On sheet 36 a frame's next counts within its 128-frame page (frames 128-255 store target - 128,
// 256-511 store target - 256); the animation step adds the page base back. Sheet 35 stores targets.
#include <span>

#include "resources/frames/frames_b.h"

namespace {

using namespace frames_b;

constexpr int kEffectSheet = 36;
constexpr int kEffect2Sheet = 35;

// Frames first..last share a wait and an offset; their next is -1 unless a hold or a link says otherwise.
struct Timing {
  int first, last, wait, ox, oy;
};
struct Hold {
  int first, last;
};
struct Link {
  int frame, target;  // absolute frame numbers
};

int page_base(int sheet, int frame) {
  if (sheet != kEffectSheet) return 0;
  return frame >= 256 ? 256 : frame >= 128 ? 128 : 0;
}

void write_timing(int sheet, std::span<const Timing> timing, std::span<const Hold> holds, std::span<const Link> links) {
  for (const Timing& t : timing) {
    for (int f = t.first; f <= t.last; ++f) set_timing(sheet, f, t.wait, t.ox, t.oy, -1);
  }
  for (const Hold& h : holds) {
    for (int f = h.first; f <= h.last; ++f) g_sheet_rects[sheet][f].next = f - page_base(sheet, f);
  }
  for (const Link& l : links) g_sheet_rects[sheet][l.frame].next = l.target - page_base(sheet, l.frame);
}

// ---- sheet 36, frames 0-95 (64 x 64)
constexpr Timing kPart1[] = {
    {0, 6, 8, 0, 0},    {7, 7, 2, 0, 0},    {8, 9, 4, 0, 0},     {10, 11, 2, 0, 0},  {12, 12, 88, 0, 0},
    {13, 13, 1, 0, 8},  {14, 17, 6, 0, 0},  {18, 19, 2, 0, 0},   {20, 21, 6, 0, 0},  {22, 23, 2, 0, 0},
    {24, 24, 6, 0, 0},  {25, 28, 1, 0, 0},  {29, 31, 6, 0, 0},   {32, 39, 4, 0, 0},  {40, 47, 2, 0, 0},
    {48, 63, 4, 0, 0},  {64, 75, 2, 0, 0},  {76, 77, 10, 0, -11}, {78, 83, 4, 0, 0}, {84, 95, 2, 0, 0},
};
constexpr Hold kPart1Holds[] = {{0, 6},   {7, 7},   {10, 11}, {12, 12}, {13, 13}, {14, 17}, {18, 19},
                                {20, 21}, {24, 24}, {25, 28}, {29, 31}, {39, 39}, {50, 51}, {78, 83}};
constexpr Link kPart1Links[] = {{9, 8},   {23, 22}, {35, 32}, {43, 40}, {45, 44}, {47, 46}, {49, 48},
                                {59, 52}, {63, 60}, {75, 64}, {77, 76}, {91, 88}, {95, 83}};

// ---- sheet 36, frames 128-239 (32 x 32); 240-255 are written by no table
constexpr Timing kPart2[] = {
    {128, 134, 8, 0, 0}, {135, 138, 4, 0, 0}, {139, 140, 1, 0, 0}, {141, 142, 4, 0, 0}, {143, 147, 6, 0, 0},
    {148, 149, 4, 0, 0}, {150, 151, 6, 0, 0}, {152, 155, 4, 0, 0}, {156, 163, 6, 0, 0}, {164, 165, 1, 0, 0},
    {166, 168, 2, 0, 0}, {169, 169, 6, 0, 0}, {170, 171, 1, 0, 0}, {172, 179, 6, 0, 0}, {180, 182, 2, 0, 0},
    {183, 183, 6, 0, 0}, {184, 185, 2, 0, 0}, {186, 191, 6, 0, 0}, {192, 195, 4, 0, 0}, {196, 199, 6, 0, 0},
    {200, 203, 4, 0, 0}, {204, 207, 6, 0, 0}, {208, 231, 4, 0, 0}, {232, 235, 2, 0, 0}, {236, 239, 4, 0, 0},
};
constexpr Hold kPart2Holds[] = {{128, 134}, {135, 138}, {139, 140}, {141, 142}, {143, 147}, {150, 151},
                                {156, 159}, {162, 163}, {166, 168}, {169, 169}, {172, 179}, {180, 182},
                                {183, 183}, {186, 191}, {196, 199}, {204, 205}, {208, 209}, {231, 231}};
constexpr Link kPart2Links[] = {{149, 148}, {153, 152}, {155, 154}, {161, 160}, {165, 170}, {171, 164},
                                {185, 184}, {195, 192}, {203, 200}, {207, 206}, {215, 210}, {221, 216},
                                {227, 222}, {235, 232}, {239, 236}};

// ---- sheet 36, frames 256-319 (16 x 16)
constexpr Timing kPart3[] = {
    {256, 259, 8, 0, 0}, {260, 263, 0, 0, 0}, {264, 270, 1, 0, 0}, {271, 283, 6, 0, 0},
    {284, 289, 1, 0, 0}, {290, 296, 6, 0, 0}, {297, 298, 2, 0, 0}, {299, 303, 6, 0, 0},
    {304, 305, 3, 0, 0}, {306, 307, 6, 0, 0}, {308, 309, 4, 0, 0}, {310, 319, 6, 0, 0},
};
constexpr Hold kPart3Holds[] = {{256, 259}, {260, 263}, {270, 270}, {271, 281}, {290, 296},
                                {299, 303}, {306, 307}, {310, 311}, {314, 319}};
constexpr Link kPart3Links[] = {{269, 264}, {283, 282}, {289, 284}, {298, 297},
                                {305, 304}, {309, 308}, {313, 312}};

// ---- sheet 35: runs of cells w x h from (x, y), per_row to a row
struct Run {
  int first, last, w, h, x, y, per_row, wait, ox, oy;
};
constexpr int kOneRow = 1000;
constexpr Run kEffect2Runs[] = {
    {0, 3, 80, 48, 0, 0, kOneRow, 2, 0, 0},         {4, 19, 64, 64, 0, 48, 8, 2, 0, 0},
    {24, 24, 128, 32, 288, 448, 1, 2, -16, -16},    {25, 25, 128, 32, 288, 480, 1, 2, -16, -16},
    {26, 27, 128, 32, 256, 240, kOneRow, 2, -16, -16}, {30, 35, 96, 96, 0, 304, 3, 4, 0, -32},
    {36, 39, 64, 64, 288, 272, 2, 2, 0, 0},         {40, 45, 32, 32, 320, 0, kOneRow, 4, 0, 0},
    {46, 51, 32, 32, 0, 176, kOneRow, 4, 0, 0},     {60, 69, 32, 32, 192, 176, kOneRow, 4, 0, 0},
    {71, 82, 32, 32, 0, 208, kOneRow, 4, 0, 0},     {83, 90, 32, 16, 384, 208, 4, 4, 0, 0},
    {91, 94, 32, 48, 288, 400, kOneRow, 4, 0, 0},   {95, 95, 64, 32, 416, 272, 1, 4, 0, 0},
    {96, 103, 64, 32, 0, 240, 4, 4, 0, -16},
};
struct Wait {
  int first, last, wait;
};
constexpr Wait kEffect2Waits[] = {{27, 27, 4}, {35, 35, 8}, {45, 45, 8}};
constexpr Hold kEffect2Holds[] = {{3, 3},   {27, 27}, {35, 35}, {45, 45}, {60, 69}, {73, 75},
                                  {80, 82}, {94, 94}, {95, 95}, {103, 103}};
constexpr Link kEffect2Links[] = {{19, 4},  {39, 36}, {49, 46}, {51, 50}, {72, 71},
                                  {77, 76}, {79, 78}, {86, 83}, {90, 87}};

}  // namespace

// Rectangles of sheet 36; other rows are not cleared, and nothing else gives 96-127 or 320-511 one.
void generate_effect_sheet_grid() {
  for (int i = 0; i <= 63; ++i) {
    set_rect(kEffectSheet, i, static_cast<float>(64 * ((i % 8) + 8 * (i / 32))), static_cast<float>(64 * ((i / 8) % 4)),
             64, 64);
  }
  for (int i = 64; i <= 95; ++i) {
    const int k = i - 64;
    set_rect(kEffectSheet, i, static_cast<float>(512 + 64 * (k % 8)), static_cast<float>(256 + 64 * (k / 8)), 64, 64);
  }
  for (int i = 128; i <= 255; ++i) {
    const int k = i - 128;
    set_rect(kEffectSheet, i, static_cast<float>(32 * ((k % 4) + 4 * (k / 32))),
             static_cast<float>(256 + 32 * ((k / 4) % 8)), 32, 32);
  }
  for (int i = 256; i <= 319; ++i) {
    const int k = i - 256;
    set_rect(kEffectSheet, i, static_cast<float>(384 + 16 * (k % 8)), static_cast<float>(384 + 16 * (k / 8)), 16, 16);
  }
}

void define_effect_sheet_rects_part1() { write_timing(kEffectSheet, kPart1, kPart1Holds, kPart1Links); }
void define_effect_sheet_rects_part2() { write_timing(kEffectSheet, kPart2, kPart2Holds, kPart2Links); }
void define_effect_sheet_rects_part3() { write_timing(kEffectSheet, kPart3, kPart3Holds, kPart3Links); }

void define_effect2_sheet_rects() {
  clear_rects(kEffect2Sheet);
  for (const Run& r : kEffect2Runs) {
    set_cells(kEffect2Sheet, r.first, r.last, static_cast<float>(r.w), static_cast<float>(r.h), static_cast<float>(r.x),
              static_cast<float>(r.y), r.per_row);
    for (int f = r.first; f <= r.last; ++f) set_timing(kEffect2Sheet, f, r.wait, r.ox, r.oy, -1);
  }
  for (const Wait& t : kEffect2Waits) {
    for (int f = t.first; f <= t.last; ++f) g_sheet_rects[kEffect2Sheet][f].wait = t.wait;
  }
  write_timing(kEffect2Sheet, {}, kEffect2Holds, kEffect2Links);
  // Frame 70 gets timing but no rectangle, so it is never cut.
  set_timing(kEffect2Sheet, 70, 0, 0, 0, 70);
}
