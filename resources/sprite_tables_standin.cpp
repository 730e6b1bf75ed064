// Stand-in for the sprite tables until they are built: handles are kept in a small map.
#include <map>
#include <tuple>

#include "resources/sprite_tables.h"

int g_language;
SourceImage g_source_images[kSheetCount];
SpriteRectDef g_sheet_rects[kSheetCount][kFrameCount];

namespace {
using Key = std::tuple<int, int, int, int>;
// Handles keyed by (language, variant, sheet, frame). The map is made on first use and only grows,
// with no pool and no limit.
std::map<Key, int>& handles() {
  static std::map<Key, int> table;
  return table;
}
std::map<Key, SpriteFrame>& frames() {
  static std::map<Key, SpriteFrame> table;
  return table;
}
bool in_range(int language, int variant, int sheet, int frame) {
  return language >= 0 && language < kLanguageCount && variant >= 0 && variant < kVariantCount &&
         sheet >= 0 && sheet < kSheetCount && frame >= 0 && frame < kFrameCount;
}
}  // namespace

// No range check is needed: out-of-range keys are never stored, so they read 0 like any key never
// set.
int get_sprite_handle(int language, int variant, int sheet, int frame) {
  const auto it = handles().find({language, variant, sheet, frame});
  return it == handles().end() ? 0 : it->second;
}

void set_sprite_handle(int language, int variant, int sheet, int frame, int handle) {
  if (in_range(language, variant, sheet, frame)) handles()[{language, variant, sheet, frame}] = handle;
}

const SpriteFrame& get_sprite_frame(int language, int variant, int sheet, int frame) {
  static const SpriteFrame kZero{};
  const auto it = frames().find({language, variant, sheet, frame});
  return it == frames().end() ? kZero : it->second;
}

SpriteFrame* sprite_frame_slot(int language, int variant, int sheet, int frame) {
  if (!in_range(language, variant, sheet, frame)) return nullptr;
  // operator[] inserts a zero record for a new key, so asking for a slot makes an entry even if
  // nothing is then written to it.
  return &frames()[{language, variant, sheet, frame}];
}

const std::vector<FrameTableEntry>& frame_table_group_a() {
  static const std::vector<FrameTableEntry> kEmpty;
  return kEmpty;
}
// Both groups are the same empty list, and all_frame_tables returns no entries, so nothing is
// staged.
const std::vector<FrameTableEntry>& frame_table_group_b() { return frame_table_group_a(); }
std::vector<FrameTableEntry> all_frame_tables() { return {}; }
