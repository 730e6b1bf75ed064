// The facts of every sheet in one place: drawn as hi-res picture or x3 pixel art, how its staging
// rows are scaled, which frame records its cut writes and whether its source picture stays loaded.
#include <array>

#include "resources/sprite_tables.h"

namespace {

using enum SheetScale;
using enum RecordForm;
using enum SourceLife;

struct CatalogueRow {
  int first_sheet;
  int last_sheet;
  SheetScale scale;
  RecordForm record;
  SourceLife source;
};

// Sheets cut by a loader. Sheets not listed hold whole pictures (or nothing): no scale, no record.
constexpr CatalogueRow kCutSheets[] = {
    {2, 2, kUnscaled, kFull, kReleased},       // Block%02d.tga
    {5, 5, kTimes3, kSize, kKept},         // Card.png
    {7, 7, kTimes3, kSize, kKept},         // DataSelect.png
    {8, 8, kTimes3, kSize, kKept},         // TitleCommon.png
    {10, 10, kUnscaled, kNone, kKept},         // color.tga
    {11, 11, kTimes3, kSize, kKept},       // TitleText.png
    {12, 12, kTimes3, kNone, kReleased},   // StageDecide%02d.png
    {13, 14, kTimes3, kSize, kKept},       // StageItem.png, Ending.png
    {16, 17, kTimes3, kSize, kKept},       // Clear.png, OpGraph.png
    {18, 18, kUnscaled, kNone, kKept},         // color.tga
    {19, 19, kUnscaled, kSize, kKept},         // ui02.tga
    {20, 20, kUnscaled, kFull, kKeptOddVariants},  // Player%02d_%02d.png
    {21, 22, kUnscaled, kFull, kReleased},     // Enemy%02d_2.tga, Enemy%02d.tga
    {23, 23, kUnscaled, kFull, kKept},         // EnemyCommon.tga
    {24, 25, kUnscaled, kFull, kReleased},     // Boss%02d.tga, Boss06_2.tga
    {27, 27, kTimes3, kSize, kKept},       // ui00.png
    {28, 28, kTimes3, kNone, kKept},       // Number.png
    {29, 29, kUnscaled, kSize, kKept},         // SkillName.tga
    {30, 30, kTimes3, kNone, kKept},       // TalkChara.tga
    {31, 31, kUnscaled, kSize, kKept},         // Window.tga
    {32, 32, kUnscaled, kSize, kReleased},     // TalkText%02d.jpg, in screen pixels, 768 x 45 records
    {33, 33, kTimes3, kSize, kReleased},   // BattleCutIn%02d.png
    {34, 34, kTimes3, kSize, kKept},       // BattleCutIn.png, BattleCutInZazi.png
    {35, 36, kUnscaled, kFull, kKept},         // Effect2.tga, Effect.tga
    {37, 37, kUnscaled, kSize, kKept},         // Block_2.tga
    {38, 38, kTimes2, kSize, kKept},       // ExpText.png
    {39, 39, kUnscaled, kNone, kKept},         // color.tga
    {40, 40, kTimes3, kFull, kKept},       // Text%d.png, Roll.png
    {41, 42, kTimes3, kSize, kKept},       // TextSyega.png, ui01.tga
    {43, 43, kUnscaled, kSize, kKept},         // uichara.tga
    {44, 44, kUnscaled, kNone, kKept},         // color.tga
    {45, 45, kTimes3, kSize, kKept},       // TrophyText.png
    {48, 48, kTimes3, kSize, kKept},       // OpText.png
    {65, 65, kTimes3, kFull, kReleased},   // Start%02d.png
    {66, 66, kTimes3, kSize, kKept},       // TitleText2.png
    {68, 68, kTimes3, kSize, kKept},       // EndingText.png, EndingText2.png
    {69, 69, kUnscaled, kSize, kKept},         // EndingCG2.jpg, in screen pixels
    {70, 70, kTimes3, kSize, kKept},       // PlayerSelect.png
};

// Hi-res pictures map each picture pixel to one screen pixel; the rest are drawn x3.
constexpr int kPictureSheets[][2] = {{5, 5},   {7, 8},   {11, 17}, {27, 28}, {30, 30},
                                     {32, 34}, {38, 38}, {40, 42}, {45, 48}, {64, 70}};

constexpr int kPlayerSheet = 20;
constexpr int kPlayerLastFrame = 255;

constexpr std::array<SheetInfo, kSheetCount> make_catalogue() {
  std::array<SheetInfo, kSheetCount> sheets{};
  for (SheetInfo& info : sheets) info = {false, kUnscaled, kNone, kKept, kFrameCount - 1};
  for (const auto& range : kPictureSheets)
    for (int s = range[0]; s <= range[1]; ++s) sheets[s].picture_sheet = true;
  for (const CatalogueRow& row : kCutSheets) {
    for (int s = row.first_sheet; s <= row.last_sheet; ++s) {
      sheets[s].scale = row.scale;
      sheets[s].record = row.record;
      sheets[s].source = row.source;
    }
  }
  sheets[kPlayerSheet].last_frame = kPlayerLastFrame;
  return sheets;
}

constexpr std::array<SheetInfo, kSheetCount> kCatalogue = make_catalogue();
constexpr SheetInfo kOutside = {false, kUnscaled, kNone, kKept, -1};

}  // namespace

const SheetInfo& sheet_info(int sheet) {
  if (sheet < 0 || sheet >= kSheetCount) return kOutside;
  return kCatalogue[sheet];
}

bool is_picture_sheet(int sheet) { return sheet_info(sheet).picture_sheet; }

float sheet_scale_factor(int sheet) {
  switch (sheet_info(sheet).scale) {
    case kTimes3:
      return 3.0f;
    case kTimes2:
      return 2.0f;
    case kUnscaled:
      break;
  }
  return 1.0f;
}
