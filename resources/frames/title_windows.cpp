// Frame rectangles of the title, window and cut-in sheets: Start (virtual pixels, cut x3, full
// records of zero timing), Window and SkillName (picture pixels), BattleCutIn, OpGraph and DataSelect
// (virtual pixels, cut x3). Each table writes x, y, w and h only. The loader's cut steps
// (cut_start_sheet, cut_battle_cut_in_sheet, cut_*_sheet) run these and then cut.
#include <span>

#include "resources/frames/frames_b.h"

namespace {

using namespace frames_b;

constexpr int kStart = 65;
constexpr int kWindow = 31;
constexpr int kSkillName = 29;
constexpr int kBattleCutIn = 33;
constexpr int kOpGraph = 17;
constexpr int kDataSelect = 7;

// Start00 and Start01: the character picture, the name, a marker and the strips of the curtain.
constexpr Rect kStart00[] = {{0, 0, 0, 224, 240}, {1, 240, 0, 272, 64}, {2, 496, 240, 16, 16}};
constexpr Rect kStart01[] = {{0, 0, 0, 240, 240}, {1, 256, 0, 224, 64}, {2, 496, 240, 16, 16}};

// SkillName widths of frames 0-9 differ between language 0 and languages 1, 2.
constexpr float kSkillNameW0[] = {120, 138, 154, 122, 122, 156, 138, 70, 138, 106};
constexpr float kSkillNameW12[] = {120, 106, 150, 126, 130, 158, 118, 74, 128, 126};
constexpr Rect kSkillNameSingles[] = {
    {50, 0, 768, 48, 64}, {51, 0, 768, 48, 48}, {70, 192, 512, 48, 48}, {100, 0, 960, 192, 32}, {101, 0, 992, 192, 32},
};

// BattleCutIn per picture: width of frame 1, then frames 2 and 3 (x, y of 2; 3 lies 32 below) and size.
struct CutIn {
  float w1, x2, y2, w23;
};
constexpr CutIn kCutIns[] = {
    {336, 336, 128, 176}, {448, 448, 128, 64},  {336, 336, 128, 176}, {384, 384, 128, 128},
    {384, 384, 128, 128}, {384, 384, 128, 128}, {352, 352, 128, 160}, {256, 384, 128, 128},
    {256, 336, 128, 128}, {512, 400, 0, 112},   {336, 336, 128, 176},
};

constexpr Rect kOpGraphRects[] = {
    {0, 0, 0, 64, 128},      {1, 64, 0, 240, 240},     {2, 512, 0, 400, 240},   {3, 304, 0, 96, 96},
    {4, 400, 0, 96, 96},     {5, 304, 96, 96, 112},    {6, 400, 96, 96, 112},   {7, 592, 511, 1, 1},
    {8, 0, 240, 539, 224},   {9, 496, 0, 528, 48},     {10, 544, 80, 400, 208}, {11, 864, 301, 153, 211},
    {12, 0, 464, 400, 48},
};

constexpr Rect kDataSelectRects[] = {{203, 0, 0, 377, 94}, {204, 0, 196, 377, 94}, {205, 0, 94, 377, 102}};

}  // namespace

void define_start00_rects() {
  clear_rects(kStart);
  put(kStart, kStart00);
  set_column(kStart, 10, 24, 224, 0, 16, 16, 16);
}

void define_start01_rects() {
  clear_rects(kStart);
  put(kStart, kStart01);
  set_column(kStart, 10, 24, 240, 0, 16, 16, 16);
}

void define_window_rects() {
  clear_rects(kWindow);
  for (int s = 0; s < 8; ++s) {
    put_window_pieces(kWindow, 10 * s, 32.0f * static_cast<float>(s % 4), 32.0f * static_cast<float>(s / 4), 16);
  }
  set_row(kWindow, 100, 107, 0, 64, 16, 16, 192);
  set_rect(kWindow, 108, 64, 28, 1, 1);  // the flat fill
}

void define_skill_name_rects() {
  clear_rects(kSkillName);
  const float* widths = g_language == 0 ? kSkillNameW0 : kSkillNameW12;
  for (int f = 0; f <= 9; ++f) set_rect(kSkillName, f, 0, 32.0f * static_cast<float>(f), widths[f], 32);
  // Frames 18-33 and 34-49 cut the same corners at two heights.
  for (int k = 0; k < 16; ++k) {
    const float x = 48.0f * static_cast<float>(k % 4);
    const float y = 512.0f + 64.0f * static_cast<float>(k / 4);
    set_rect(kSkillName, 18 + k, x, y, 48, 64);
    set_rect(kSkillName, 34 + k, x, y, 48, 48);
  }
  put(kSkillName, kSkillNameSingles);
}

void define_battle_cut_in_rects(int n) {
  clear_rects(kBattleCutIn);
  if (n < 0 || n > 10) return;
  const CutIn& c = kCutIns[n];
  set_rect(kBattleCutIn, 0, 0, 0, 400, 120);
  set_rect(kBattleCutIn, 1, 0, 120, c.w1, 120);
  set_rect(kBattleCutIn, 2, c.x2, c.y2, c.w23, 32);
  set_rect(kBattleCutIn, 3, c.x2, c.y2 + 32, c.w23, 32);
}

void define_op_graph_rects() {
  clear_rects(kOpGraph);
  put(kOpGraph, kOpGraphRects);
}

void define_data_select_rects() {
  clear_rects(kDataSelect);
  put(kDataSelect, kDataSelectRects);
  set_column(kDataSelect, 206, 208, 0, 290, 60, 377, 60);
}
