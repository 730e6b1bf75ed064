// Block layers: the scenery rows of one draw layer walked along their frame chains and drawn from
// the area's tile sheet, with the few blocks that draw themselves differently.
#include <cmath>

#include "objects/objects.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

namespace {

constexpr int kBlockSheet = 2;
// Area 8's fading block, drawn stronger the farther the player is, and what replaces it far away.
constexpr int kFadingBlockKind = 53;
constexpr int kFarVariant = 4;
constexpr int kFarFrame = 51;
// The wide block of areas 8 and 9, whose record is smaller than the picture.
constexpr int kWideBlockKind = 74;

int block_variant() { return Area / 2 - Area / 16; }

int block_rows() { return g_block_position_count < kBlockPositionRows ? g_block_position_count : kBlockPositionRows; }

const SpriteFrame& block_record(int kind) { return get_sprite_frame(g_language, block_variant(), kBlockSheet, kind); }

bool moves_behind(int kind) { return block_drawn_behind(Area, kind); }

}  // namespace

// Rows that area 0 and area 12 keep behind the others once a pass reaches them.
bool block_drawn_behind(int area, int kind) {
  if (area == 0) return kind == 84 || kind >= 86;
  if (area == 12) return kind == 18 || kind == 19;
  return false;
}

void draw_block_layer(int layer) {
  const int rows = block_rows();
  for (int i = 0; i < rows; ++i) {
    BlockPosition& b = g_block_positions[i];
    if (b.layer != layer) continue;
    // The pause menu stops the clocks, but a due frame still turns over.
    if (g_stage_substate != 1) b.frame_timer += 1;
    const SpriteFrame& rec = block_record(b.kind);
    if (b.frame_timer >= rec.wait) {
      b.kind = rec.next < 0 ? b.kind + 1 : rec.next;
      b.frame_timer = 0;
    }
  }

  const float cut_off = wx + (Area == 10 ? 528 : 464);
  for (int i = 0; i < rows; ++i) {
    BlockPosition& b = g_block_positions[i];
    if (b.x + static_cast<float>(block_record(b.kind).offset_x) > cut_off) break;
    if (Area != 10 && moves_behind(b.kind)) b.layer = -1;
    if (b.layer == layer && b.hidden >= 0)
      draw_block_position(i, static_cast<float>(static_cast<int>(b.x - wx)),
                          static_cast<float>(static_cast<int>(b.y - wy - wyof)));
  }
}

void draw_block_position(int row, float vx, float vy) {
  if (row < 0 || row >= kBlockPositionRows) return;
  const BlockPosition& b = g_block_positions[row];
  const SpriteFrame& rec = block_record(b.kind);
  const float px = vx + static_cast<float>(rec.offset_x);
  const float py = vy + static_cast<float>(rec.offset_y);
  int right = static_cast<int>(px + static_cast<float>(rec.w));
  int bottom = static_cast<int>(py + static_cast<float>(rec.h));
  if ((Area == 8 || Area == 9) && b.kind == kWideBlockKind) {
    right = static_cast<int>(px + 256);
    bottom = static_cast<int>(py + 128);
  }
  if (right < 0 || px > 400 || py > 240 || bottom < 0) return;

  const int x = static_cast<int>(px);
  const int y = static_cast<int>(py);
  if (Area == 8 && b.kind == kFadingBlockKind) {
    const int d = static_cast<int>(std::fabs(b.x + 16 - g_objects[0].cx));
    if (d > 128) {
      draw_sprite(kBlockSheet, kFarVariant, kFarFrame, x, y, 0, 0);
      return;
    }
    // One more copy for every 16 px beyond 64: the picture grows stronger as the player leaves.
    const int copies = d <= 64 ? 0 : (d - 49) / 16;
    for (int c = 0; c < copies; ++c) draw_sprite(kBlockSheet, block_variant(), b.kind, x, y, 0, 0);
    return;
  }
  draw_sprite(kBlockSheet, block_variant(), b.kind, x, y, 0, 0);
}
