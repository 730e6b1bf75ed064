// Stand-in until the built-in layouts land: every table comes out empty.
#include "layouts/layouts.h"
#include "resources/loaders.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
void fill_block_position_area16() { g_block_position_count = 0; }
void fill_block_coll_area16() { g_block_coll_count = 0; }
void clear_placement_table() { g_placement_count = 0; }
// Each count is set to 0 whatever the stage number, so every scan over the area tables finds no
// rows.
void fill_stage_layout(int) { g_block_position_count = g_block_coll_count = g_placement_count = 0; }
void fill_portal_hall_layout() { g_block_position_count = g_block_coll_count = g_placement_count = 0; }
// Even areas go to stage area / 2 (area 14 to stage 7), and odd areas take the loaders' tables.
void fill_area_tables(int area) {
  if (area % 2 == 0) fill_stage_layout(area / 2);
  else { LoadBlockPosition(); LoadCollision(); }
}
