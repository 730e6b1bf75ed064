// Object rows that no behaviour acts on (their classes have none): motion, block collision and
// counters only. Shared by the benchmarks that fill the object table.
#pragma once

#include "objects/objects.h"

// Rows 1-255 live, spread over the 400 x 160 px from (left, top).
inline void fill_inert_rows(float left, float top) {
  for (int row = 1; row < kObjectRows; ++row) {
    GameObject& o = g_objects[row];
    o = GameObject{};
    o.life = 5;
    o.type = 25 + row % 10;
    if (o.type >= 27 && o.type <= 28) o.type = 26;
    o.kind = 200;
    o.img = 0;
    o.ext = 1;
    o.visibility = 255;
    o.cx = left + (row * 7) % 400;
    o.cy = top + (row * 13) % 160;
    o.left = o.cx - 8;
    o.right = o.cx + 8;
    o.top = o.cy - 8;
    o.bottom = o.cy + 8;
    o.xmov = (row % 3 - 1) * 1.5f;
    o.gravity = 1.0f;
    o.block_mode = row % 2 == 0 ? 1 : 3;
    o.placement_row = kNoPlacement;
  }
  count_live_objects();
}
