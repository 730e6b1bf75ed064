// Temporary stand-in for the sprite-table core so this group builds and tests on its own.
#include <vector>

#include "resources/sprite_tables.h"

int g_language;
SpriteRectDef g_sheet_rects[kSheetCount][kFrameCount];
SourceImage g_source_images[kSheetCount];

const std::vector<FrameTableEntry>& frame_table_group_a() {
  static const std::vector<FrameTableEntry> none;
  return none;
}

// Group A's entries come first and group B's are appended after them; group A here is empty, so
// the result holds only group B's.
std::vector<FrameTableEntry> all_frame_tables() {
  std::vector<FrameTableEntry> all = frame_table_group_a();
  const auto& b = frame_table_group_b();
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

int get_sprite_handle(int, int, int, int) { return 0; }
void set_sprite_handle(int, int, int, int, int) {}
// Every argument gives the same zero-initialised static frame, which stays valid for the whole
// run.
const SpriteFrame& get_sprite_frame(int, int, int, int) {
  static const SpriteFrame zero{};
  return zero;
}
// Returns nullptr for every argument.
SpriteFrame* sprite_frame_slot(int, int, int, int) { return nullptr; }
