// Drawing a stage frame. Stand-in until built: the blocks near the view, then the objects.
#include "objects/objects.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

void draw_stage() {
  const int variant = Area / 2 - Area / 16;
  for (int i = g_block_draw_start; i >= 0 && i < g_block_position_count && i < kBlockPositionRows; ++i) {
    const BlockPosition& b = g_block_positions[i];
    if (b.x > wx + 464) break;
    if (b.hidden == -1) continue;
    const SpriteFrame& f = get_sprite_frame(g_language, variant, 2, b.kind);
    draw_sprite(2, variant, b.kind, static_cast<int>(b.x - wx) + f.offset_x, static_cast<int>(b.y - wy - wyof) + f.offset_y, 0, 0);
  }
  draw_objects_in_layer(0);
}
