// The tables of the current area: scenery blocks, collision rectangles and waiting placements.
// Filled whenever play moves to another area; rows ascend in x.
#pragma once

struct BlockPosition {
  float x;
  float y;
  int kind;         // frame of the tile sheet
  int frame_timer;
  int hidden;       // -1: not drawn
  int layer;        // -1 behind, 0 normal
};

struct BlockColl {
  float left;
  float top;
  float right;
  float bottom;
  int type;  // class * 1000 + shape
};

struct PlacementRow {
  int kind;
  int spawned;             // 0 waiting, 1 alive, 2 never again
  int freed_frames;
  float x;
  float y;
};

constexpr int kBlockPositionRows = 4096;
constexpr int kBlockCollRows = 1024;
constexpr int kPlacementRows = 1024;

extern BlockPosition g_block_positions[kBlockPositionRows];
extern int g_block_position_count;
extern BlockColl g_block_colls[kBlockCollRows];
extern int g_block_coll_count;
extern PlacementRow g_placement_table[kPlacementRows];
extern int g_placement_count;

// Sets right and bottom of rows 0 to count - 1 from the shape of their type (type % 1000); a type
// whose shape has no size (11-999, or negative) leaves both as the row held them.
void derive_block_coll_edges(int count);
