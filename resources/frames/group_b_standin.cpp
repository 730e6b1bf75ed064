// Stand-in for the second group of frame tables until it is merged in.
#include "resources/sprite_tables.h"

const std::vector<FrameTableEntry>& frame_table_group_b() {
  static const std::vector<FrameTableEntry> entries;
  return entries;
}
