// Frame rectangles of the interface sheets: StageItem, TitleCommon, Card, TitleText, TitleText2,
// TrophyText, ui00, ui01 (virtual pixels, cut x3) and ui02, uichara (picture pixels, cut as written).
// Each table writes x, y, w and h only; wait, offsets and next of these sheets stay 0. The loader's
// cut_*_sheet step (sprite-sheet loader) runs the table and then cuts with size-only records.
#include <iterator>
#include <span>

#include "resources/frames/frames_b.h"

namespace {

using namespace frames_b;

// ---- StageItem, sheet 13
constexpr int kStageItem = 13;
constexpr Rect kStageItemSingles[] = {
    {70, 400, 128, 128, 16}, {71, 400, 144, 80, 16},  {72, 400, 160, 72, 16},  {73, 480, 144, 32, 16},
    {74, 480, 160, 16, 16},  {75, 528, 128, 16, 82},  {76, 272, 176, 160, 22}, {77, 432, 176, 48, 20},
    // window pieces drawn by draw_stage_item_window
    {78, 544, 128, 8, 8},    {79, 544, 152, 8, 8},    {80, 568, 128, 8, 8},    {81, 568, 152, 8, 8},
    {82, 544, 142, 8, 4},    {83, 558, 128, 4, 8},    {84, 558, 152, 4, 8},    {85, 568, 142, 8, 4},
    {86, 556, 140, 1, 1},
    {87, 752, 0, 144, 240},  {88, 272, 208, 148, 26}, {89, 272, 234, 80, 8},   {90, 360, 134, 1, 1},
    {91, 960, 128, 32, 32},  {92, 992, 128, 16, 16},  {93, 896, 0, 128, 128},
    {187, 576, 0, 176, 240}, {188, 480, 176, 16, 64},
};
constexpr float kStageItemEntryW[] = {132, 132, 124, 132, 132, 132, 132, 116};  // frames 18-25
constexpr float kStageNameW[] = {52, 94, 36, 64, 64, 36, 52, 80, 52, 60};       // 100-109, languages 0, 2
constexpr float kStageLabelW[] = {44, 48, 20, 60, 36, 36, 36, 40, 36, 42};      // 120-129, languages 0, 2

// ---- TitleCommon, sheet 8
constexpr int kTitleCommon = 8;
constexpr Rect kTitleCommonSingles[] = {
    {116, 250, 208, 1, 1},   {125, 282, 208, 1, 1},   {94, 192, 368, 96, 16},  {95, 192, 384, 58, 22},
    {96, 192, 416, 92, 22},  {97, 192, 448, 94, 22},  {98, 192, 480, 86, 16},  {99, 192, 480, 160, 16},
    {100, 192, 496, 320, 16}, {101, 208, 266, 32, 22}, {102, 384, 480, 32, 16}, {103, 416, 480, 48, 16},
    {104, 464, 480, 48, 16}, {105, 192, 208, 192, 32}, {106, 240, 272, 36, 36}, {107, 276, 272, 36, 36},
    {203, 0, 512, 377, 94},  {204, 0, 708, 377, 94},  {205, 0, 606, 377, 102},
};
// Menu-window styles: first frame and the 32 x 32 block it is cut from.
constexpr Rect kTitleCommonWindows[] = {
    {3, 0, 208, 32, 32}, {67, 32, 208, 32, 32}, {75, 64, 208, 32, 32}, {108, 224, 208, 32, 32}, {117, 256, 208, 32, 32},
};
// Single pictures whose rectangles our own TitleCommon picture fixes: 64 x 16 cells, two to a row,
// in the free strip right of frames 203-208 (x 384-511, from y 512); 66 is a 1 x 1 dot in its cell.
constexpr int kTitleCommonOwn[] = {1,  2,  11, 12, 14, 15, 16, 17, 20, 21, 31, 32,  33,  34,  35,  36,  37, 38,
                                   39, 40, 41, 42, 57, 58, 59, 60, 61, 66, 180, 181, 182, 183, 202, 209, 210};

// ---- Card, sheet 5
constexpr int kCard = 5;
constexpr Rect kCardSingles[] = {
    {60, 700, 148, 50, 74},  {70, 0, 224, 64, 16},    {71, 0, 240, 64, 16},    {72, 964, 0, 60, 240},
    {73, 752, 160, 160, 32}, {74, 752, 192, 160, 32}, {76, 752, 224, 160, 32}, {75, 1008, 240, 16, 16},
};

// ---- TitleText, sheet 11: text pairs 25 high. Widths fit our own picture's texts except where fixed.
constexpr int kTitleText = 11;
constexpr float kTitleTextOwnWidth = 160;
struct PairWidth {
  int first;  // first frame of the pair
  float w;
};
// Pair 30, the window size's name, is ours: it reaches over the sizes under it, which it names.
constexpr PairWidth kTitleTextWidths[] = {{0, 178}, {2, 116}, {30, 224}, {41, 120}, {69, 86}, {71, 86}};

// ---- TitleText2, sheet 66: 23 pairs 22 high, titles of the music tracks; widths per language.
constexpr int kTitleText2 = 66;
constexpr float kTitleText2OwnWidth = 160;  // pairs 2-21 in our own picture
constexpr float kTitleText2Lang0[] = {158, 108, 72};   // pairs 0, 1, 22
constexpr float kTitleText2Lang12[] = {150, 165, 148};  // pairs 0, 1, 22

// ---- TrophyText, sheet 45: 23 pairs 25 high, trophy names 0-22.
constexpr int kTrophyText = 45;
constexpr float kTrophyNameW[] = {146, 128, 160, 128, 160, 164, 152, 112, 112, 142, 150, 138,
                                  138, 90,  34,  116, 70,  70,  70,  80,  64,  80,  188};
constexpr Rect kTrophySingles[] = {{64, 16, 999, 10, 25}, {65, 35, 999, 10, 25}, {66, 68, 999, 70, 25}};

// ---- ui00, sheet 27
constexpr int kUi00 = 27;
constexpr Rect kUi00Singles[] = {
    {16, 0, 212, 51, 15},   {57, 128, 0, 32, 48},   {58, 192, 48, 48, 48},  {59, 192, 0, 32, 48},
    {60, 224, 0, 32, 32},   {61, 128, 48, 16, 64},  {62, 144, 48, 16, 64},  {63, 130, 48, 28, 64},
    {64, 160, 48, 16, 64},  {65, 176, 48, 16, 64},  {66, 128, 112, 48, 16}, {67, 176, 112, 48, 16},
    {83, 112, 224, 16, 16}, {84, 128, 224, 128, 16}, {85, 48, 160, 51, 15}, {120, 112, 208, 9, 9},
    {158, 144, 48, 32, 32}, {159, 112, 48, 32, 32}, {160, 112, 0, 34, 40},  {161, 240, 48, 14, 48},
    {162, 242, 48, 12, 48}, {163, 242, 48, 14, 48},
};

// ---- ui01, sheet 42: icons
constexpr int kUi01 = 42;
constexpr Rect kUi01Singles[] = {
    {12, 0, 96, 32, 32},  {13, 32, 96, 32, 32},  {14, 64, 96, 16, 16},  {15, 96, 96, 32, 32},
    {16, 128, 0, 32, 32}, {20, 128, 32, 32, 32}, {21, 160, 32, 16, 16}, {22, 192, 32, 16, 16},
    {23, 224, 32, 32, 32}, {24, 128, 64, 32, 32},
};

}  // namespace

void define_stage_item_rects() {
  clear_rects(kStageItem);
  for (int f = 18; f <= 25; ++f) {
    set_rect(kStageItem, f, 156, 24.0f * static_cast<float>(f - 18), kStageItemEntryW[f - 18], 24);
  }
  set_row(kStageItem, 30, 38, 288, 0, 32, 32, 64);
  set_row(kStageItem, 40, 48, 288, 64, 32, 32, 64);
  set_row(kStageItem, 54, 60, 288, 128, 16, 16, 26);
  put(kStageItem, kStageItemSingles);
  // The stage names and labels are laid out differently in language 1's picture.
  for (int i = 0; i < 10; ++i) {
    const float y = 20.0f * static_cast<float>(i);
    if (g_language == 1) {
      set_rect(kStageItem, 100 + i, 0, y, 72, 20);
      set_rect(kStageItem, 120 + i, 74, y, 84, 20);
    } else {
      set_rect(kStageItem, 100 + i, 0, y, kStageNameW[i], 20);
      set_rect(kStageItem, 120 + i, 96, y, kStageLabelW[i], 20);
    }
  }
}

void define_title_common_rects() {
  clear_rects(kTitleCommon);
  for (const Rect& w : kTitleCommonWindows) put_window_pieces(kTitleCommon, w.frame, w.x, w.y, 16);
  set_row(kTitleCommon, 43, 45, 400, 0, 16, 16, 192);
  set_row(kTitleCommon, 22, 26, 0, 352, 32, 32, 32);
  set_column(kTitleCommon, 27, 30, 0, 384, 32, 192, 32);
  set_row(kTitleCommon, 46, 52, 96, 208, 16, 16, 32);
  set_row(kTitleCommon, 62, 65, 0, 448, 96, 96, 112);
  set_row(kTitleCommon, 83, 93, 0, 240, 25, 25, 25);
  set_row(kTitleCommon, 130, 136, 0, 24, 18, 18, 32);
  set_row(kTitleCommon, 140, 154, 0, 0, 24, 24, 24);
  set_row(kTitleCommon, 160, 171, 48, 56, 6, 6, 9);
  set_row(kTitleCommon, 211, 218, 320, 224, 16, 16, 16);
  set_row(kTitleCommon, 219, 221, 320, 240, 16, 16, 16);
  set_column(kTitleCommon, 222, 236, 176, 32, 10, 23, 10);
  set_column(kTitleCommon, 206, 208, 0, 802, 60, 377, 60);
  put(kTitleCommon, kTitleCommonSingles);
  for (int i = 0; i < static_cast<int>(std::size(kTitleCommonOwn)); ++i) {
    const int f = kTitleCommonOwn[i];
    const float x = 384.0f + 64.0f * static_cast<float>(i % 2);
    const float y = 512.0f + 16.0f * static_cast<float>(i / 2);
    if (f == 66) {
      set_rect(kTitleCommon, f, x, y, 1, 1);
    } else {
      set_rect(kTitleCommon, f, x, y, 64, 16);
    }
  }
}

void define_card_rects() {
  clear_rects(kCard);
  for (int k = 0; k <= 51; ++k) {
    if (k <= 38) {
      set_rect(kCard, k, 50.0f * static_cast<float>(k % 13), 74.0f * static_cast<float>(k / 13), 50, 74);
    } else {
      set_rect(kCard, k, 650.0f + 50.0f * static_cast<float>((k - 39) % 6), 74.0f * static_cast<float>((k - 39) / 6),
               50, 74);
    }
  }
  put(kCard, kCardSingles);
}

void define_title_text_rects() {
  clear_rects(kTitleText);
  auto width = [](int first) {
    for (const PairWidth& p : kTitleTextWidths) {
      if (p.first == first) return p.w;
    }
    return kTitleTextOwnWidth;
  };
  for (int k = 0; k <= 39; ++k) set_rect(kTitleText, k, 0, 25.0f * static_cast<float>(k), width(k & ~1), 25);
  set_rect(kTitleText, 40, 0, 1000, 256, 24);
  for (int k = 41; k <= 80; ++k) {
    const int first = k - ((k - 41) & 1);
    set_rect(kTitleText, k, 256, 25.0f * static_cast<float>(k - 41), width(first), 25);
  }
  set_column(kTitleText, 82, 93, 512, 0, 25, 256, 25);
}

void define_title_text2_rects() {
  clear_rects(kTitleText2);
  const float* fixed = g_language == 0 ? kTitleText2Lang0 : kTitleText2Lang12;
  for (int k = 0; k <= 45; ++k) {
    const int pair = k / 2;
    const float w = pair == 0 ? fixed[0] : pair == 1 ? fixed[1] : pair == 22 ? fixed[2] : kTitleText2OwnWidth;
    set_rect(kTitleText2, k, 0, 22.0f * static_cast<float>(k), w, 22);
  }
}

void define_trophy_text_rects() {
  clear_rects(kTrophyText);
  for (int k = 0; k <= 45; ++k) {
    const float w = kTrophyNameW[k / 2];
    if (k <= 39) {
      set_rect(kTrophyText, k, 0, 25.0f * static_cast<float>(k), w, 25);
    } else {
      set_rect(kTrophyText, k, 192, 25.0f * static_cast<float>(k - 40), w, 25);
    }
  }
  put(kTrophyText, kTrophySingles);
}

void define_ui00_rects() {
  clear_rects(kUi00);
  set_column(kUi00, 10, 13, 59, 192, 16, 41, 16);
  set_column(kUi00, 14, 15, 0, 176, 14, 16, 14);
  set_column(kUi00, 17, 19, 0, 227, 7, 51, 7);
  set_row(kUi00, 68, 71, 128, 128, 32, 32, 48);
  set_row(kUi00, 72, 74, 128, 176, 32, 32, 48);
  set_column(kUi00, 100, 109, 0, 0, 16, 54, 16);
  set_column(kUi00, 110, 119, 53, 0, 16, 54, 16);
  put(kUi00, kUi00Singles);
}

void define_ui01_rects() {
  clear_rects(kUi01);
  set_row(kUi01, 0, 3, 0, 0, 32, 32, 32);
  set_row(kUi01, 4, 7, 0, 32, 32, 32, 32);
  set_row(kUi01, 8, 11, 0, 64, 32, 32, 32);
  set_row(kUi01, 17, 19, 160, 0, 32, 32, 32);
  set_row(kUi01, 25, 27, 160, 64, 32, 32, 32);
  set_row(kUi01, 28, 31, 128, 96, 32, 32, 32);
  put(kUi01, kUi01Singles);
}

void define_ui02_rects() {
  constexpr int kUi02 = 19;
  clear_rects(kUi02);
  set_rect(kUi02, 0, 0, 0, 30, 114);
  set_row(kUi02, 1, 3, 32, 0, 12, 12, 102);
}

void define_ui_chara_rects() {
  constexpr int kUiChara = 43;
  clear_rects(kUiChara);
  set_rect(kUiChara, 0, 0, 0, 106, 188);
  set_rect(kUiChara, 1, 109, 0, 147, 188);
  set_rect(kUiChara, 2, 0, 192, 6, 64);
  set_rect(kUiChara, 3, 6, 192, 6, 64);
}
