// Frame tables of the scene and small sheets, the player, the tiles and the enemies. Each writes the
// staging rows of its sheet for g_language; the cut_* routines run a table and cut it at once.
#pragma once

// Scene, text-strip and small sheets.
void make_number_rects(int variant);         // sheet 28
void make_colour_cell_rects(int sheet);      // sheets 10, 18, 39, 44
void make_stage_decide_rects(int variant);   // sheet 12, variants 0-8
void make_talk_portrait_rects(int variant);  // sheet 30
void make_text_strip_rects(int n);           // sheet 40, variants 0-6
void make_battle_cut_in_rects(int variant);  // sheet 34, variants 0, 1
void make_block2_rects(int variant);         // sheet 37
void make_clear_rects(int variant);          // sheet 16
void make_ending_rects(int variant);         // sheet 14
void make_ending_text_rects(int variant);    // sheet 68, variants 0, 1
void make_op_text_rects(int variant);        // sheet 48
void make_exp_text_rects(int variant);       // sheet 38
void make_text_syega_rects(int variant);     // sheet 41
void make_talk_text_rects(int variant);      // sheet 32, variants 0-8, 10-18
void make_ending_cg2_rects(int variant);     // sheet 69, variant 1
void make_player_select_rects(int variant);  // sheet 70

// Player sheet 20: character 0 (variants 0, 2) and character 1 (variants 1, 3).
void define_player00_rects();
void define_player01_rects();

// Tile sheet 2, one table per picture; cut_block_sheet runs the variant's table and cuts it.
void cut_block00_sheet();
void cut_block01_sheet();
void cut_block02_sheet();
void cut_block03_sheet();
void cut_block04_sheet();
void cut_block05_sheet();
void cut_block06_sheet();
void cut_block07_sheet();
void define_block_sheet_rects(int variant);  // the variant's table; nothing outside 0..7
void cut_block_sheet(int variant);

// EnemyCommon sheet 23; writes its rows without clearing the sheet first.
void define_enemy_common_rects();
void cut_enemy_common_sheet();

// Enemy sheets 22 (family 0) and 21 (family 1).
void define_enemy_sheet_rects(int family, int variant);  // the picture's table, if it has one
void cut_enemy_sheet(int family, int variant);
