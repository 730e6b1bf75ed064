// The built-in layouts of the eight stage parts (areas 0, 2, ..., 14) and the portal hall (area
// 16): one fill function per table, each copying its constant list into the area tables.
#pragma once

// Scenery: clears x, y, kind and layer of every row, stores the list, sets the count.
void fill_block_position_stage0();
void fill_block_position_stage1();
void fill_block_position_stage2();
void fill_block_position_stage3();
void fill_block_position_stage4();
void fill_block_position_stage5();
void fill_block_position_stage6();
void fill_block_position_stage7();
void fill_block_position_area16();

// Collision: clears left, top and type of every row, stores the list, sets the count, then derives
// right and bottom of the stored rows from their shapes.
void fill_block_coll_stage0();
void fill_block_coll_stage1();
void fill_block_coll_stage2();
void fill_block_coll_stage3();
void fill_block_coll_stage4();
void fill_block_coll_stage5();
void fill_block_coll_stage6();
void fill_block_coll_stage7();
void fill_block_coll_area16();

// Placements: only the rows under the previous count are cleared (kind, x, y); then the list is
// stored and the count set. Spawn states are left for the area entry to re-arm.
void fill_placement_table_stage0();
void fill_placement_table_stage1();
void fill_placement_table_stage2();
void fill_placement_table_stage3();
void fill_placement_table_stage4();
void fill_placement_table_stage5();
void fill_placement_table_stage6();
void fill_placement_table_stage7();
// The portal hall has no placement list: the old rows cleared, the count 0.
void clear_placement_table();

// Stage 0-7: its scenery, placements and collision, in that order. Any other stage fills nothing.
void fill_stage_layout(int stage);
// Scenery, collision, then clear_placement_table.
void fill_portal_hall_layout();
