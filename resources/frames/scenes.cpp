// Frame rectangles of the digits, colour cells, stage-decide pictures, talk portraits, text strips
// and the scene and ending pictures. Rectangles only: these tables leave wait, offsets and next alone.
#include <algorithm>

#include "resources/frames/frame_build.h"
#include "resources/frames/frame_tables_a.h"

using frames::set_rect;

namespace {

// Clamps the global language so it can index the per-language tables. A negative value picks
// language 0, and a value past the last picks the last language.
int current_language() { return std::clamp(g_language, 0, kLanguageCount - 1); }

struct Rect {
  float x, y, w, h;
};

// Writes rects[0..count-1] to frames first, first+1, and so on. count must not exceed the array's
// length.
void write_rects(int sheet, int first, const Rect* rects, int count) {
  for (int i = 0; i < count; ++i) set_rect(sheet, first + i, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
}

// Rows 0, 1, 2 ... at (0, height * k).
void write_column(int sheet, int count, float width, float height) {
  // Every row has x 0, and the column starts at y 0. For example, height 16 puts row 5 at y 80.
  for (int k = 0; k < count; ++k) set_rect(sheet, k, 0.0f, height * static_cast<float>(k), width, height);
}

// ---- text strips, sheet 40 ------------------------------------------------------------------------

struct StripWidth {
  // An inclusive frame range that shares one width per language, indexed by current_language().
  int first, last;
  int width[kLanguageCount];
};

constexpr StripWidth kText0Widths[] = {
    {21, 21, {230, 170, 172}}, {22, 23, {48, 48, 48}},     {26, 26, {166, 166, 166}},
    {27, 27, {140, 98, 98}},   {33, 33, {144, 168, 144}},  {44, 44, {256, 256, 32}},
    {49, 49, {44, 44, 44}},    {50, 50, {190, 242, 202}},  {51, 51, {114, 198, 86}},
    {52, 52, {128, 110, 86}},  {74, 94, {160, 160, 160}},  {97, 97, {64, 120, 64}},
    {98, 98, {60, 74, 46}},    {99, 99, {169, 150, 84}},   {100, 100, {200, 110, 114}},
    {132, 133, {10, 10, 10}},  {157, 158, {32, 32, 32}},   {162, 164, {30, 30, 30}},
    {165, 165, {44, 44, 44}},  {166, 166, {58, 58, 58}},   {167, 167, {74, 74, 74}},
};

constexpr StripWidth kText4Widths[] = {
    {0, 1, {42, 42, 42}},      {2, 2, {180, 180, 180}},    {3, 3, {180, 222, 118}},
    {4, 4, {180, 180, 180}},   {5, 5, {180, 144, 90}},     {6, 6, {202, 134, 158}},
    {7, 7, {180, 174, 256}},   {8, 8, {180, 132, 100}},    {9, 9, {180, 158, 100}},
    {10, 10, {180, 180, 180}}, {11, 11, {178, 162, 114}},  {13, 13, {180, 124, 70}},
    {14, 15, {56, 56, 48}},    {16, 19, {96, 96, 80}},     {20, 23, {18, 18, 16}},
    {24, 24, {16, 16, 16}},    {25, 25, {180, 180, 180}},  {30, 30, {90, 70, 60}},
    {31, 31, {90, 132, 60}},   {32, 32, {90, 158, 60}},    {33, 35, {16, 16, 16}},
    {36, 36, {16, 16, 100}},   {50, 50, {186, 186, 186}},  {54, 54, {80, 80, 80}},
    {62, 64, {224, 224, 224}}, {65, 65, {210, 210, 210}},  {67, 68, {106, 106, 106}},
};

constexpr int kTextSheet = 40;

// Rows 0..count-1 in columns of 64 strips, 256 apart.
void write_strip_columns(int count, std::span<const StripWidth> widths) {
  // Frame d lands in column d / 64 and row d % 64, and every strip starts as 256 x 16. For
  // example, d = 70 gives (256, 96).
  for (int d = 0; d < count; ++d)
    set_rect(kTextSheet, d, static_cast<float>(256 * (d / 64)), static_cast<float>(16 * (d % 64)), 256.0f,
             16.0f);
  const int language = current_language();
  // Only the width is overridden; the position and height from the loop above stay. Ranges that
  // run past count are cut off by d < count.
  for (const StripWidth& span : widths)
    for (int d = span.first; d <= span.last && d < count; ++d)
      g_sheet_rects[kTextSheet][d].w = static_cast<float>(span.width[language]);
}

// ---- scene pictures ---------------------------------------------------------------------------------

constexpr Rect kBattleCutIn[] = {{0, 0, 400, 120},    {0, 120, 240, 120}, {336, 128, 176, 32},
                                 {336, 160, 176, 32}, {272, 224, 240, 32}, {0, 254, 5, 2}};

constexpr Rect kBlock2[] = {
    {0, 0, 128, 64},     {0, 64, 32, 112},     {32, 64, 32, 112},   {64, 64, 32, 112},
    {0, 176, 64, 32},    {96, 64, 32, 96},     {64, 176, 32, 32},   {128, 0, 48, 48},
    {176, 0, 32, 48},    {176, 0, 64, 48},     {176, 0, 128, 48},   {304, 0, 48, 48},
    {320, 176, 64, 80},  {384, 176, 64, 80},   {128, 128, 192, 96}, {448, 64, 64, 64},
    {448, 128, 64, 64},  {448, 192, 64, 64},   {448, 128, 64, 32},  {128, 48, 48, 64},
    {176, 48, 32, 64},   {176, 48, 64, 64},    {176, 48, 128, 64},  {304, 48, 48, 64},
};

constexpr Rect kClear[] = {
    {0, 0, 96, 112},     {96, 0, 96, 112},    {192, 0, 96, 112},   {288, 0, 96, 112},
    {0, 112, 16, 240},   {16, 112, 28, 28},   {48, 208, 272, 64},  {352, 272, 160, 240},
    {16, 144, 144, 32},  {16, 176, 144, 32},  {16, 208, 16, 64},   {32, 208, 16, 64},
    {44, 112, 4, 4},     {96, 272, 208, 240}, {48, 112, 28, 28},   {384, 0, 96, 112},
    {416, 112, 96, 112}, {170, 112, 246, 54},
};

constexpr Rect kEnding[] = {
    {0, 0, 316, 48},     {320, 16, 160, 26},  {320, 42, 160, 26},  {320, 68, 160, 26},
    {320, 94, 160, 26},  {0, 48, 136, 22},    {0, 160, 218, 240},  {174, 60, 128, 21},
    {174, 82, 128, 21},  {174, 104, 128, 22}, {240, 160, 272, 48}, {288, 208, 224, 240},
    {368, 0, 144, 16},
};

// Ending frames 20-28, per language.
constexpr int kEndingWidths[9][kLanguageCount] = {
    {266, 212, 144}, {240, 272, 146}, {240, 256, 144}, {154, 100, 160}, {224, 252, 128},
    {256, 218, 202}, {188, 240, 128}, {246, 256, 128}, {246, 256, 210},
};

// EndingText frames 0-31: each language's list is zero-terminated; frames past its end keep
// language 0's width.
constexpr int kEndingTextWidths[kLanguageCount][33] = {
    {144, 128, 210, 64,  160, 144, 64,  238, 230, 230, 132, 224, 152, 250, 166, 118, 166,
     180, 168, 202, 110, 140, 174, 204, 208, 196, 224, 174, 128, 250, 192, 104, 0},
    {256, 208, 96,  228, 60,  96,  210, 66,  196, 246, 190, 250, 224, 254, 256, 138, 236,
     250, 244, 104, 156, 200, 234, 240, 154, 226, 244, 210, 218, 232, 0},
    {84,  70,  196, 46,  46,  226, 46,  184, 200, 56,  228, 240, 256, 144, 168, 140, 154,
     170, 128, 116, 160, 210, 170, 198, 198, 160, 114, 184, 160, 0},
};

// OpText frames 0-18; a width of 0 leaves the frame uncut.
constexpr int kOpTextWidths[kLanguageCount][19] = {
    {54, 222, 70, 178, 168, 144, 152, 180, 132, 200, 168, 250, 200, 84, 120, 144, 120, 218, 188},
    {42, 234, 256, 216, 184, 226, 222, 170, 88, 188, 168, 184, 242, 0, 256, 86, 0, 182, 226},
    {104, 180, 122, 160, 206, 180, 172, 110, 160, 218, 0, 216, 182, 0, 90, 98, 0, 144, 184},
};

constexpr Rect kEndingCg2[] = {{0, 0, 624, 720}, {624, 0, 432, 720}, {1056, 0, 912, 720}};

constexpr Rect kPlayerSelect[] = {{0, 0, 238, 184},   {0, 192, 238, 184}, {256, 192, 238, 184},
                                  {0, 384, 72, 54},   {0, 448, 72, 54},   {96, 384, 72, 54}};

}  // namespace

void make_number_rects(int) {
  constexpr int kSheet = 28;
  clear_sheet_rects(kSheet);
  // Frames 0-63 are 32 x 32 cells, eight to a row. Frames 100-115 are 16 x 16 cells, six to a row
  // from (160, 224). So i = 7 lands at (176, 240), and the last row holds four cells.
  for (int i = 0; i < 64; ++i)
    set_rect(kSheet, i, static_cast<float>(32 * (i % 8)), static_cast<float>(32 * (i / 8)), 32.0f, 32.0f);
  for (int i = 0; i < 16; ++i)
    set_rect(kSheet, 100 + i, static_cast<float>(160 + 16 * (i % 6)), static_cast<float>(224 + 16 * (i / 6)),
             16.0f, 16.0f);
}

void make_colour_cell_rects(int sheet) {
  clear_sheet_rects(sheet);
  // An 8 x 8 grid of 1-pixel cells, so frame 19 takes pixel (3, 2). The sheet number comes from
  // the caller, and the registry fixes it per entry.
  for (int i = 0; i < 64; ++i)
    set_rect(sheet, i, static_cast<float>(i % 8), static_cast<float>(i / 8), 1.0f, 1.0f);
}

void make_stage_decide_rects(int) {
  constexpr int kSheet = 12;
  clear_sheet_rects(kSheet);
  set_rect(kSheet, 0, 0, 0, 288, 256);
  set_rect(kSheet, 1, 504, 0, 8, 64);
  set_rect(kSheet, 2, 288, 0, 216, 128);
}

void make_talk_portrait_rects(int) {
  constexpr int kSheet = 30;
  clear_sheet_rects(kSheet);
  // Ten 48-pixel portraits in two rows of five. For example, k = 7 is at (96, 48).
  for (int k = 0; k < 10; ++k)
    set_rect(kSheet, k, static_cast<float>(48 * (k % 5)), static_cast<float>(48 * (k / 5)), 48.0f, 48.0f);
}

void make_text_strip_rects(int n) {
  // Clearing first means frames a variant does not write stay cleared. A variant outside 0 to 6
  // leaves the whole sheet cleared.
  clear_sheet_rects(kTextSheet);
  switch (n) {
    case 0:
      write_strip_columns(256, kText0Widths);
      break;
    case 1:
      write_column(kTextSheet, 64, 314.0f, 16.0f);
      break;
    case 2:
    case 3:
      // Variants 2 and 3 share the 128-strip layout with no width overrides, which are passed as
      // an empty span.
      write_strip_columns(128, {});
      break;
    case 4:
      write_strip_columns(128, kText4Widths);
      break;
    case 5:
      // Frames 0-61 sit in columns of 32, placed 128 apart. For example, d = 40 is at (128, 128).
      for (int d = 0; d < 62; ++d)
        set_rect(kTextSheet, d, static_cast<float>(128 * (d / 32)), static_cast<float>(16 * (d % 32)), 128.0f,
                 16.0f);
      for (int i = 0; i < 16; ++i)
        set_rect(kTextSheet, 100 + i, static_cast<float>(128 + 16 * (i % 8)),
                 static_cast<float>(480 + 16 * (i / 8)), 16.0f, 16.0f);
      // Frames 200-263 stack down one column, from y 512 (d = 200) to y 1520 (d = 263).
      for (int d = 200; d <= 263; ++d) set_rect(kTextSheet, d, 0.0f, static_cast<float>(16 * (d - 168)), 256.0f, 16.0f);
      // These widths are set after the layout, so they replace the 256 given above.
      g_sheet_rects[kTextSheet][204].w = 60.0f;
      g_sheet_rects[kTextSheet][214].w = 94.0f;
      g_sheet_rects[kTextSheet][215].w = 94.0f;
      g_sheet_rects[kTextSheet][217].w = 10.0f;
      g_sheet_rects[kTextSheet][218].w = 10.0f;
      break;
    case 6:
      write_column(kTextSheet, 64, 256.0f, 16.0f);
      break;
    default:
      break;
  }
}

void make_battle_cut_in_rects(int variant) {
  constexpr int kSheet = 34;
  clear_sheet_rects(kSheet);
  // Frames 0-5 come from kBattleCutIn for every variant. Only variant 1 changes anything
  // afterwards.
  write_rects(kSheet, 0, kBattleCutIn, 6);
  if (variant == 1) {
    // The second picture has its two name strips the other way round.
    set_rect(kSheet, 2, 336, 160, 176, 32);
    set_rect(kSheet, 3, 336, 128, 176, 32);
  }
}

void make_block2_rects(int) {
  constexpr int kSheet = 37;
  clear_sheet_rects(kSheet);
  // 24 frames, which is the full length of kBlock2.
  write_rects(kSheet, 0, kBlock2, 24);
}

void make_clear_rects(int) {
  constexpr int kSheet = 16;
  clear_sheet_rects(kSheet);
  write_rects(kSheet, 0, kClear, 18);
}

void make_ending_rects(int) {
  constexpr int kSheet = 14;
  clear_sheet_rects(kSheet);
  // Frames 0-12 come from kEnding, and frames 13-19 stay as cleared.
  write_rects(kSheet, 0, kEnding, 13);
  const int language = current_language();
  // Frames 20-26 stack down from y 400 with per-language widths. For example, k = 23 is at y 448
  // with width kEndingWidths[3][language]. Rows 7 and 8 give the widths of frames 27 and 28, which
  // are placed at x 256 instead.
  for (int k = 20; k <= 26; ++k)
    set_rect(kSheet, k, 0.0f, static_cast<float>(400 + 16 * (k - 20)),
             static_cast<float>(kEndingWidths[k - 20][language]), 16.0f);
  set_rect(kSheet, 27, 256, 128, static_cast<float>(kEndingWidths[7][language]), 16);
  set_rect(kSheet, 28, 256, 144, static_cast<float>(kEndingWidths[8][language]), 16);
}

void make_ending_text_rects(int variant) {
  constexpr int kSheet = 68;
  clear_sheet_rects(kSheet);
  // Variant 1 ignores the width table and writes a plain 64-row column.
  if (variant == 1) {
    write_column(kSheet, 64, 256.0f, 16.0f);
    return;
  }
  const int* own = kEndingTextWidths[current_language()];
  // Once set, ended stays set, so the terminating zero and every frame after it take language 0's
  // width. Language 2's zero is at index 29, so frames 29-31 get 250, 192 and 104. Language 0's
  // zero is at index 32, past the end of the loop.
  bool ended = false;
  for (int k = 0; k < 32; ++k) {
    if (own[k] == 0) ended = true;
    const int width = ended ? kEndingTextWidths[0][k] : own[k];
    set_rect(kSheet, k, 0.0f, static_cast<float>(16 * k), static_cast<float>(width), 16.0f);
  }
}

void make_op_text_rects(int) {
  constexpr int kSheet = 48;
  clear_sheet_rects(kSheet);
  const int* widths = kOpTextWidths[current_language()];
  // All 19 frames get a row at y 16 k whatever their width, so a zero-width frame still has its
  // position written.
  for (int k = 0; k < 19; ++k)
    set_rect(kSheet, k, 0.0f, static_cast<float>(16 * k), static_cast<float>(widths[k]), 16.0f);
}

void make_exp_text_rects(int) {
  clear_sheet_rects(38);
  write_column(38, 32, 256.0f, 16.0f);
}

void make_text_syega_rects(int) {
  clear_sheet_rects(41);
  write_column(41, 64, 256.0f, 16.0f);
}

void make_talk_text_rects(int) {
  clear_sheet_rects(32);
  // Rows are 45 pixels tall, so frame 10 starts at y 450.
  write_column(32, 64, 768.0f, 45.0f);
}

void make_ending_cg2_rects(int) {
  clear_sheet_rects(69);
  // The counts passed to write_rects here and for sheet 70 match the lengths of kEndingCg2 and
  // kPlayerSelect.
  write_rects(69, 0, kEndingCg2, 3);
}

void make_player_select_rects(int) {
  clear_sheet_rects(70);
  write_rects(70, 0, kPlayerSelect, 6);
}
