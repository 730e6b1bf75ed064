// Built-in layouts of the stage parts and the portal hall.
#pragma once
void fill_block_position_area16();
void fill_block_coll_area16();
void clear_placement_table();
void fill_stage_layout(int stage);
void fill_portal_hall_layout();
