// Frame tables of the tile sheet: one picture per stage, Block00 to Block07. Every frame holds
// unless it is in one of the animation loops.
#include <algorithm>
#include <span>
#include <vector>

#include "resources/frames/frame_build.h"
#include "resources/frames/frame_tables_a.h"

using namespace frames;

namespace {

constexpr int kSheet = 2;

struct Span {
  int first, last;
};

struct FrameRect {
  int frame;
  float x, y, w, h;
};

// Frames whose rectangle belongs to our own tile pictures are 32 x 32 unless sized below, and go,
// in frame order, to the first free place on the 32-px grid of the picture (bounds w x h), scanning
// rows from (x, y), clear of the given frames and of each other.
struct OwnCells {
  int x, y, w, h;
};
constexpr int kOwnCell = 32;

// Our own frames sized to the one part each kind plays in the layouts: a top piece (its frame 32 or
// 64 deep, drawn from its block's point) lies on an open solid top, 32 deep on a thin platform and
// 64 on thicker ground, 32 to 256 wide (384 to reach past spots no block may take; stage 6's kinds 22
// and 28 start with 96 and 64 px left in the open, reaching tops right of the last spot their kinds
// may take); a body piece (96 wide, reaching 64 or more below its block's point, or 32 or 64 wide
// and deeper than 128) fills the ground under a pillar standing on it or down a wall's sides; any
// other size (32 x 16 mostly) marks a scenery kind, laid where nothing is solid.
struct OwnSize {
  int frame, w, h;
};

struct BlockTable {
  std::span<const Span> frames;       // defined frames
  int wait;                           // wait of the holding frames
  std::span<const WaitSpan> waits;    // holding frames with another wait
  std::span<const OffsetSpan> offsets;
  std::span<const Run> runs;          // rectangles of holding frames, laid out as runs
  std::span<const FrameRect> rects;   // single rectangles of holding frames
  std::span<const Run> loops;         // animation loops: next -1 ...
  std::span<const Link> loop_ends;    // ... except the last, back to the first
  OwnCells own;
  std::span<const int> blank_rows;    // rows written with a zero rectangle
  std::span<const OwnSize> sizes;
};

void place_rect(int frame, float x, float y, float w, float h) { set_rect(kSheet, frame, x, y, w, h); }

struct Box {
  int x, y, w, h;
  bool meets(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

void place_own_frames(const BlockTable& table) {
  std::vector<Box> taken;
  std::vector<int> own;
  for (const Span& span : table.frames)
    for (int f = span.first; f <= span.last; ++f) {
      const SpriteRectDef& r = g_sheet_rects[kSheet][f];
      if (r.w > 0.0f)
        taken.push_back({static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)});
      else
        own.push_back(f);
    }
  for (int f : own) {
    Box box{0, 0, kOwnCell, kOwnCell};
    for (const OwnSize& s : table.sizes)
      if (s.frame == f) box = {0, 0, s.w, s.h};
    bool placed = false;
    for (int y = table.own.y; !placed && y + box.h <= table.own.h; y += kOwnCell)
      for (int x = y == table.own.y ? table.own.x : 0; !placed && x + box.w <= table.own.w; x += kOwnCell) {
        box.x = x;
        box.y = y;
        placed = std::none_of(taken.begin(), taken.end(), [&](const Box& t) { return t.meets(box); });
      }
    if (!placed) box = {table.own.x, table.own.y, kOwnCell, kOwnCell};  // no room: shares the first cell
    taken.push_back(box);
    place_rect(f, static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
               static_cast<float>(box.h));
  }
}

void write_block_table(const BlockTable& table) {
  clear_sheet_rects(kSheet);
  for (const Span& span : table.frames)
    for (int f = span.first; f <= span.last; ++f) set_row(kSheet, f, table.wait, 0, 0, f, 0, 0, 0, 0);
  for (int f : table.blank_rows) set_row(kSheet, f, table.wait, 0, 0, f, 0, 0, 0, 0);
  for (const Run& run : table.runs) {
    const int per_row = run.per_row > 0 ? run.per_row : run.last - run.first + 1;
    for (int f = run.first; f <= run.last; ++f) {
      const int k = f - run.first;
      place_rect(f, static_cast<float>(run.x + (k % per_row) * run.w),
                 static_cast<float>(run.y + (k / per_row) * run.h), static_cast<float>(run.w),
                 static_cast<float>(run.h));
    }
  }
  for (const FrameRect& r : table.rects) place_rect(r.frame, r.x, r.y, r.w, r.h);
  write_waits(kSheet, table.waits);
  write_offsets(kSheet, table.offsets);
  write_runs(kSheet, table.loops);
  write_links(kSheet, table.loop_ends);
  place_own_frames(table);
}

// ---- Block00 ----------------------------------------------------------------------------------------
constexpr Span kFrames0[] = {{0, 91}, {100, 100}};
constexpr WaitSpan kWaits0[] = {{78, 85, 4}};
constexpr OffsetSpan kOffsets0[] = {{7, 7, 0, -3}, {84, 84, 0, 10}, {85, 85, 0, -16}};
// Frames 0-6 and 8-14: the same seven cuts of the pixel rows at y 0 and y 32.
constexpr FrameRect kRects0[] = {
    {0, 32, 0, 32, 32},   {1, 32, 0, 128, 32},  {2, 32, 0, 256, 32},  {3, 0, 0, 128, 32},
    {4, 192, 0, 128, 32}, {5, 0, 0, 32, 32},    {6, 288, 0, 32, 32},  {8, 32, 32, 32, 32},
    {9, 32, 32, 128, 32}, {10, 32, 32, 256, 32}, {11, 0, 32, 128, 32}, {12, 192, 32, 128, 32},
    {13, 0, 32, 32, 32},  {14, 288, 32, 32, 32},
};
constexpr Run kLoops0[] = {
    {34, 39, 32, 128, 32, 512, 0, 4, 0, 0},  {40, 45, 16, 128, 256, 512, 0, 4, 0, 16},
    {46, 51, 64, 128, 32, 640, 0, 4, 0, 0},  {52, 57, 128, 64, 128, 768, 3, 4, 0, 0},
    {58, 67, 32, 96, 32, 896, 0, 4, 0, 0},   {68, 71, 32, 64, 352, 896, 0, 4, 0, 0},
    {72, 72, 32, 64, 480, 960, 0, 4, 0, 0},  {73, 77, 32, 64, 352, 960, 0, 4, 0, 0},
    {86, 91, 16, 96, 256, 544, 0, 4, 0, 16},
};
constexpr Link kLoopEnds0[] = {{39, 34}, {45, 40}, {51, 46}, {57, 52}, {67, 58}, {77, 68}, {91, 86}};

constexpr OwnSize kSizes0[] = {
    {7, 96, 67}, {15, 64, 64}, {16, 128, 64}, {18, 64, 64}, {19, 64, 64}, {20, 64, 64}, {21, 32, 64},
    {22, 256, 64}, {23, 64, 64}, {24, 64, 64}, {25, 64, 64}, {26, 128, 64}, {27, 64, 64}, {28, 96, 64},
    {29, 64, 64}, {30, 64, 64}, {31, 96, 128}, {32, 96, 128}, {33, 128, 64}, {78, 128, 64}, {79, 32, 32},
    {80, 256, 64}, {81, 64, 64}, {82, 64, 64}, {83, 64, 64}, {85, 128, 32},
};

// ---- Block01 ----------------------------------------------------------------------------------------
constexpr Span kFrames1[] = {{0, 139}};
constexpr WaitSpan kWaits1[] = {{45, 49, 0}};
constexpr OffsetSpan kOffsets1[] = {
    {0, 2, 0, -16},     {4, 4, 0, -16},     {10, 10, 0, -16},   {17, 17, 0, -16},   {19, 21, 0, -16},
    {3, 3, -16, -16},   {16, 16, -16, -16}, {18, 18, -16, -16}, {9, 9, -32, -16},   {82, 82, 0, 32},
    {84, 84, 0, 32},    {88, 88, 0, 32},    {83, 83, 32, 32},   {87, 87, 64, 32},   {106, 109, -32, 0},
    {110, 113, 0, -32}, {114, 117, -96, -32}, {118, 121, -32, -32},
};
constexpr Run kRuns1[] = {{39, 44, 32, 32, 192, 544, 4, 0, 0, 0}};
// 110-113, 114-117 and 118-121: the same four cells with three offsets.
constexpr FrameRect kRects1[] = {
    {53, 256, 0, 256, 256},   {139, 496, 560, 16, 16},  {110, 448, 640, 64, 64}, {111, 448, 704, 64, 64},
    {112, 448, 768, 64, 64},  {113, 448, 704, 64, 32},  {114, 448, 640, 64, 64}, {115, 448, 704, 64, 64},
    {116, 448, 768, 64, 64},  {117, 448, 704, 64, 32},  {118, 448, 640, 64, 64}, {119, 448, 704, 64, 64},
    {120, 448, 768, 64, 64},  {121, 448, 704, 64, 32},
};

constexpr OwnSize kSizes1[] = {
    {0, 32, 16}, {1, 32, 16}, {2, 32, 16}, {3, 32, 16}, {4, 32, 16}, {5, 64, 64}, {6, 128, 64}, {7, 128, 64},
    {8, 32, 64}, {9, 32, 16}, {10, 32, 16}, {13, 128, 64}, {14, 128, 64}, {15, 32, 32}, {16, 32, 16},
    {17, 32, 16}, {18, 32, 16}, {19, 32, 16}, {20, 32, 16}, {21, 32, 16}, {22, 32, 16}, {23, 128, 32},
    {24, 32, 16}, {25, 128, 32}, {26, 128, 64}, {27, 32, 32}, {28, 128, 32}, {29, 128, 64}, {30, 128, 64},
    {32, 32, 16}, {33, 128, 64}, {34, 128, 32}, {35, 32, 64}, {36, 96, 64}, {37, 128, 64}, {38, 128, 64},
    {45, 64, 64}, {46, 32, 16}, {47, 32, 16}, {48, 32, 16}, {49, 128, 32}, {50, 128, 32}, {51, 128, 64},
    {52, 128, 64}, {54, 32, 16}, {55, 128, 32}, {56, 128, 64}, {57, 128, 64}, {58, 128, 32}, {59, 32, 16},
    {60, 128, 32}, {61, 32, 16}, {62, 32, 16}, {63, 32, 64}, {64, 32, 16}, {65, 32, 16}, {67, 32, 16},
    {68, 32, 16}, {69, 32, 16}, {70, 32, 64}, {71, 128, 32}, {72, 32, 16}, {73, 96, 128}, {74, 32, 64},
    {75, 96, 64}, {76, 32, 16}, {77, 64, 32}, {78, 32, 16}, {80, 64, 64}, {81, 96, 64}, {82, 32, 16},
    {83, 32, 16}, {85, 32, 16}, {86, 32, 32}, {87, 32, 16}, {88, 32, 16}, {89, 32, 16}, {90, 128, 32},
    {91, 128, 64}, {92, 128, 32}, {93, 128, 64}, {94, 128, 32}, {95, 128, 32}, {96, 128, 32}, {97, 128, 32},
    {98, 128, 32}, {99, 128, 64}, {100, 128, 32}, {101, 128, 32}, {102, 128, 64}, {103, 128, 64},
    {104, 128, 32}, {105, 128, 64}, {106, 32, 16}, {107, 32, 16}, {108, 32, 16}, {122, 32, 16}, {123, 32, 16},
    {124, 32, 64}, {125, 32, 16}, {126, 32, 16}, {128, 32, 16}, {129, 128, 64}, {130, 32, 32}, {131, 64, 64},
    {132, 32, 16}, {133, 64, 32}, {134, 64, 64}, {135, 64, 64}, {136, 32, 16}, {137, 128, 32},
};

// ---- Block02 ----------------------------------------------------------------------------------------
constexpr Span kFrames2[] = {{0, 58}, {68, 69}, {74, 75}, {80, 87}};
constexpr int kBlank2[] = {59, 60, 61, 62};
constexpr WaitSpan kWaits2[] = {{28, 29, 1}, {39, 39, 1}, {56, 56, 1}};
constexpr OffsetSpan kOffsets2[] = {
    {29, 29, -16, -16}, {39, 39, -16, -16}, {50, 50, -16, -16}, {56, 56, -16, -16}, {35, 35, 0, -16},
    {40, 40, 0, -16},   {51, 51, 0, -16},   {53, 54, 0, -16},   {57, 57, 0, -16},   {44, 44, -16, 0},
};
constexpr Run kRuns2[] = {{80, 85, 160, 160, 0, 544, 3, 0, 0, 0}};

constexpr OwnSize kSizes2[] = {
    {0, 256, 32}, {1, 32, 16}, {2, 32, 32}, {3, 256, 32}, {4, 64, 64}, {5, 96, 64}, {6, 32, 16}, {7, 96, 64},
    {8, 128, 32}, {9, 32, 16}, {10, 32, 16}, {11, 32, 16}, {12, 32, 64}, {13, 64, 64}, {14, 32, 16},
    {15, 32, 16}, {16, 32, 16}, {17, 32, 16}, {18, 32, 16}, {19, 32, 16}, {21, 32, 16}, {22, 32, 16},
    {23, 64, 64}, {24, 32, 16}, {25, 96, 64}, {26, 256, 64}, {27, 128, 64}, {28, 96, 64}, {30, 32, 16},
    {31, 128, 32}, {32, 128, 64}, {33, 32, 16}, {34, 32, 16}, {35, 32, 16}, {36, 32, 16}, {37, 32, 16},
    {38, 96, 64}, {39, 32, 16}, {40, 32, 16}, {41, 96, 64}, {42, 32, 16}, {43, 32, 16}, {44, 32, 16},
    {45, 32, 16}, {46, 64, 32}, {47, 256, 64}, {48, 256, 32}, {49, 96, 128}, {50, 32, 16}, {51, 32, 16},
    {52, 32, 16}, {53, 32, 16}, {54, 32, 16}, {55, 32, 16}, {56, 32, 16}, {57, 32, 16}, {58, 32, 16},
    {86, 32, 16}, {87, 64, 32},
};

// ---- Block03 ----------------------------------------------------------------------------------------
constexpr Span kFrames3[] = {{0, 8}, {10, 10}, {12, 94}};
constexpr int kBlank3[] = {9, 11};
constexpr OffsetSpan kOffsets3[] = {
    {23, 23, 0, -16}, {27, 28, 0, -16}, {32, 32, 0, -16}, {24, 26, 0, 16}, {29, 31, 0, 16},
    {64, 64, -32, 0}, {94, 94, -32, 0}, {84, 84, 64, 0},
};
constexpr Run kRuns3[] = {{67, 69, 128, 128, 0, 512, 0, 0, 0, 0}, {77, 80, 128, 128, 0, 640, 0, 0, 0, 0}};
constexpr Run kLoops3[] = {{70, 73, 64, 64, 384, 512, 2, 4, 0, 0}};
constexpr Link kLoopEnds3[] = {{73, 70}};

constexpr OwnSize kSizes3[] = {
    {0, 96, 64}, {1, 256, 32}, {2, 256, 64}, {3, 64, 64}, {4, 32, 16}, {5, 128, 64}, {8, 256, 32},
    {10, 256, 32}, {12, 96, 64}, {13, 96, 192}, {14, 96, 320}, {15, 32, 32}, {16, 64, 64}, {17, 64, 64},
    {18, 64, 64}, {19, 128, 32}, {20, 256, 64}, {21, 128, 32}, {22, 128, 32}, {23, 32, 16}, {24, 32, 16},
    {25, 32, 16}, {26, 32, 16}, {27, 32, 16}, {28, 32, 16}, {32, 32, 16}, {33, 32, 64}, {35, 256, 64},
    {36, 64, 64}, {37, 32, 16}, {38, 256, 32}, {39, 32, 32}, {40, 64, 64}, {41, 32, 64}, {42, 32, 64},
    {43, 32, 64}, {44, 32, 64}, {45, 32, 64}, {46, 128, 64}, {47, 128, 32}, {48, 64, 64}, {49, 96, 192},
    {50, 128, 32}, {51, 128, 32}, {52, 96, 192}, {53, 96, 192}, {54, 96, 192}, {55, 256, 64}, {56, 32, 16},
    {57, 64, 64}, {58, 64, 64}, {59, 32, 16}, {60, 32, 16}, {61, 64, 64}, {62, 64, 32}, {63, 64, 64},
    {64, 32, 16}, {65, 128, 32}, {66, 32, 16}, {76, 256, 32}, {83, 32, 16}, {84, 32, 16}, {85, 128, 32},
    {86, 32, 16}, {87, 64, 32}, {88, 32, 16}, {89, 32, 64}, {90, 32, 16}, {91, 32, 64}, {92, 64, 32},
    {93, 32, 64}, {94, 32, 16},
};

// ---- Block04 ----------------------------------------------------------------------------------------
constexpr Span kFrames4[] = {{0, 75}};
constexpr OffsetSpan kOffsets4[] = {
    {27, 30, 0, 10}, {55, 57, 0, 32}, {69, 69, 0, 288}, {70, 70, 0, 320}, {73, 73, -32, 0},
};
// One 24-pixel strip shown at four heights.
constexpr FrameRect kRects4[] = {
    {48, 0, 416, 128, 24}, {56, 0, 416, 128, 24}, {69, 0, 416, 128, 24}, {70, 0, 416, 128, 24},
};

constexpr OwnSize kSizes4[] = {
    {0, 96, 64}, {1, 32, 64}, {2, 128, 64}, {3, 256, 64}, {4, 64, 64}, {5, 64, 64}, {6, 32, 32},
    {7, 256, 64}, {8, 256, 32}, {9, 32, 16}, {10, 32, 16}, {11, 32, 16}, {12, 32, 16}, {13, 32, 16},
    {14, 32, 16}, {15, 128, 32}, {16, 32, 16}, {17, 32, 16}, {18, 32, 16}, {19, 32, 16}, {20, 256, 32},
    {21, 32, 16}, {22, 256, 32}, {23, 32, 16}, {24, 32, 16}, {25, 32, 16}, {26, 32, 16}, {27, 32, 16},
    {28, 32, 16}, {29, 32, 16}, {30, 32, 16}, {31, 96, 64}, {32, 64, 32}, {33, 32, 16}, {34, 32, 16},
    {35, 64, 64}, {36, 256, 64}, {37, 32, 16}, {38, 32, 16}, {39, 32, 64}, {40, 32, 16}, {41, 32, 16},
    {42, 96, 64}, {43, 32, 32}, {44, 32, 16}, {45, 128, 64}, {46, 32, 32}, {47, 256, 64}, {50, 32, 64},
    {52, 96, 64}, {55, 32, 16}, {57, 32, 16}, {64, 32, 16}, {65, 32, 16}, {66, 32, 16}, {67, 128, 32},
    {68, 64, 64}, {71, 32, 16}, {72, 32, 16}, {73, 32, 16}, {75, 96, 64},
};

// ---- Block05 ----------------------------------------------------------------------------------------
constexpr Span kFrames5[] = {{0, 42}, {50, 53}, {180, 192}};
constexpr OffsetSpan kOffsets5[] = {
    {24, 24, 16, 0},  {27, 27, -64, -48}, {28, 28, -160, -16}, {29, 31, 0, 16}, {34, 35, 0, 16},
    {37, 38, 0, 16},  {52, 52, 0, 16},    {32, 32, 0, -16},    {33, 33, -8, 0}, {39, 42, 8, 16},
    {180, 192, 0, -6},
};
constexpr Run kRuns5[] = {{180, 192, 32, 48, 512, 64, 0, 0, 0, 0}};

constexpr OwnSize kSizes5[] = {
    {0, 32, 16}, {1, 256, 64}, {2, 128, 32}, {3, 32, 16}, {4, 256, 64}, {5, 32, 16}, {7, 128, 64},
    {8, 32, 16}, {9, 32, 64}, {10, 96, 128}, {11, 256, 32}, {12, 96, 128}, {13, 96, 64}, {14, 128, 64},
    {15, 96, 64}, {16, 32, 64}, {17, 64, 32}, {18, 32, 16}, {19, 32, 16}, {20, 32, 16}, {21, 64, 64},
    {22, 32, 32}, {23, 128, 64}, {24, 32, 16}, {25, 32, 16}, {26, 64, 64}, {27, 32, 16}, {28, 32, 16},
    {29, 32, 16}, {30, 32, 16}, {31, 32, 16}, {32, 32, 16}, {34, 32, 16}, {35, 32, 16}, {36, 32, 16},
    {37, 32, 16}, {38, 32, 16}, {39, 32, 16}, {40, 32, 16}, {41, 32, 16}, {42, 32, 16},
};

// ---- Block06 ----------------------------------------------------------------------------------------
constexpr Span kFrames6[] = {{0, 63}, {100, 101}, {200, 201}};
constexpr OffsetSpan kOffsets6[] = {
    {0, 0, 0, -16},   {2, 2, 0, -16},   {9, 9, 0, -16},   {14, 14, 0, -16}, {16, 17, 0, -16},
    {20, 21, 0, -16}, {24, 25, 0, -16}, {58, 58, 0, -16}, {5, 6, -16, 0},   {11, 11, -16, 0},
    {10, 10, -16, -16}, {15, 15, -2, -16},
};
constexpr FrameRect kRects6[] = {
    {15, 208, 0, 34, 64},  {16, 242, 0, 44, 64},  {61, 574, 0, 64, 64},
    {62, 636, 0, 64, 64},  {63, 698, 0, 64, 64},  {18, 544, 192, 288, 320},
};
constexpr Run kLoops6[] = {{41, 44, 64, 64, 256, 448, 0, 4, -32, 0}};
constexpr Link kLoopEnds6[] = {{44, 41}};

constexpr OwnSize kSizes6[] = {
    {0, 32, 16}, {1, 32, 32}, {2, 96, 80}, {3, 256, 64}, {4, 128, 64}, {5, 32, 16}, {6, 32, 16}, {7, 32, 64},
    {8, 256, 32}, {9, 96, 80}, {10, 32, 16}, {11, 32, 16}, {12, 384, 64}, {13, 256, 64}, {14, 96, 80},
    {17, 32, 16}, {19, 32, 16}, {20, 96, 80}, {21, 96, 80}, {22, 128, 32}, {23, 32, 32}, {24, 96, 80},
    {25, 96, 80}, {26, 256, 64}, {27, 64, 64}, {28, 320, 32}, {29, 128, 64}, {30, 64, 64}, {31, 32, 32},
    {33, 32, 64}, {34, 96, 64}, {35, 64, 32}, {36, 96, 64}, {37, 256, 32}, {38, 256, 64}, {39, 256, 64},
    {40, 256, 64}, {45, 128, 32}, {46, 96, 64}, {52, 128, 64}, {53, 256, 32}, {54, 128, 64}, {55, 256, 32},
    {56, 256, 32}, {57, 256, 32}, {58, 32, 16}, {100, 64, 32}, {101, 64, 32}, {200, 64, 32}, {201, 64, 32},
};

// ---- Block07 ----------------------------------------------------------------------------------------
constexpr Span kFrames7[] = {{29, 49}, {59, 61}, {70, 75}, {80, 85}, {100, 131}};
constexpr WaitSpan kWaits7[] = {{80, 85, 4}};
constexpr OffsetSpan kOffsets7[] = {{60, 60, -32, 0}, {61, 61, 0, -32}};
constexpr Run kRuns7[] = {{80, 85, 16, 16, 256, 480, 3, 0, 0, 0}};
// Frame 40 starts left of the picture: it is never a sub-image, but it still has a record.
constexpr FrameRect kRects7[] = {
    {33, 0, 0, 32, 32}, {59, 0, 0, 32, 32}, {60, 0, 0, 32, 32}, {61, 0, 0, 32, 32}, {40, -256, 192, 128, 128},
};
constexpr Run kLoops7[] = {
    {41, 44, 64, 64, 0, 448, 0, 4, -32, 0},
    {70, 71, 128, 128, 256, 192, 1, 4, 0, 0},
    {72, 75, 128, 128, 384, 0, 1, 4, 0, 0},
    {100, 115, 96, 96, 512, 0, 4, 6, 0, 0},
    {116, 131, 96, 96, 512, 0, 4, 6, 16, 0},
};
constexpr Link kLoopEnds7[] = {{44, 41}, {75, 70}, {115, 100}, {131, 116}};
// The final part lays its floor and ceiling pieces every 64 px, two kinds taking turns along a 128-px
// beat: the top kind (29) and the ceiling kind (34) span the beat, and the other floor kind (45) the
// floor's whole depth, so the bands read as one mass with no holes between the pieces.
constexpr OwnSize kSizes7[] = {{29, 128, 32}, {34, 128, 32}, {45, 128, 96}};

}  // namespace

void cut_block00_sheet() {
  write_block_table({kFrames0, 2, kWaits0, kOffsets0, {}, kRects0, kLoops0, kLoopEnds0,
                    {0, 64, 512, 1024}, {}, kSizes0});
}
void cut_block01_sheet() {
  write_block_table({kFrames1, 2, kWaits1, kOffsets1, kRuns1, kRects1, {}, {},
                    {0, 0, 512, 1024}, {}, kSizes1});
}
void cut_block02_sheet() {
  write_block_table({kFrames2, 2, kWaits2, kOffsets2, kRuns2, {}, {}, {},
                    {0, 0, 512, 960}, kBlank2, kSizes2});
}
void cut_block03_sheet() {
  write_block_table({kFrames3, 2, {}, kOffsets3, kRuns3, {}, kLoops3, kLoopEnds3,
                    {0, 0, 512, 1024}, kBlank3, kSizes3});
}
void cut_block04_sheet() {
  write_block_table({kFrames4, 2, {}, kOffsets4, {}, kRects4, {}, {}, {0, 0, 512, 512}, {}, kSizes4});
}
void cut_block05_sheet() {
  write_block_table({kFrames5, 4, {}, kOffsets5, kRuns5, {}, {}, {}, {0, 0, 928, 512}, {}, kSizes5});
}
void cut_block06_sheet() {
  write_block_table({kFrames6, 2, {}, kOffsets6, {}, kRects6, kLoops6, kLoopEnds6,
                    {0, 64, 1024, 512}, {}, kSizes6});
}
void cut_block07_sheet() {
  write_block_table({kFrames7, 2, kWaits7, kOffsets7, kRuns7, kRects7, kLoops7, kLoopEnds7,
                    {0, 32, 256, 512}, {}, kSizes7});
}

void define_block_sheet_rects(int variant) {
  static void (*const kTables[])() = {cut_block00_sheet, cut_block01_sheet, cut_block02_sheet,
                                      cut_block03_sheet, cut_block04_sheet, cut_block05_sheet,
                                      cut_block06_sheet, cut_block07_sheet};
  if (variant < 0 || variant >= 8) return;
  kTables[variant]();
}

void cut_block_sheet(int variant) {
  if (variant < 0 || variant >= 8) return;
  define_block_sheet_rects(variant);
  cut_sheet(kSheet, variant);
}
