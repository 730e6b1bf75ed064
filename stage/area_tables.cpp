#include "stage/area_tables.h"

BlockPosition g_block_positions[kBlockPositionRows];
int g_block_position_count;
BlockColl g_block_colls[kBlockCollRows];
int g_block_coll_count;
PlacementRow g_placement_table[kPlacementRows];
int g_placement_count;
