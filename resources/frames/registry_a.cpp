// The stage functions of the scene, player, tile and enemy sheets, one entry per (sheet, variant),
// in the order the loaders cut them.
#include "resources/frames/frame_tables_a.h"
#include "resources/sprite_tables.h"

namespace {

// Variants 0 and 2 stage the player00 rectangles, and 1 and 3 the player01 ones. The table
// registers sheet 20 for variants 0 to 3.
void stage_player(int variant) {
  if (variant % 2 == 0)
    define_player00_rects();
  else
    define_player01_rects();
}
void stage_block(int variant) { define_block_sheet_rects(variant); }
// The first argument picks the enemy sheet: 0 for the sheet 22 entries and 1 for the sheet 21
// entries below.
void stage_enemy(int variant) { define_enemy_sheet_rects(0, variant); }
void stage_enemy2(int variant) { define_enemy_sheet_rects(1, variant); }
void stage_enemy_common(int) { define_enemy_common_rects(); }

std::vector<FrameTableEntry> make_group_a() {
  std::vector<FrameTableEntry> entries;
  // Pushes one entry {sheet, variant, stage, name} for each variant from first to last inclusive,
  // so a range like (0, 0) gives one entry. The name is only a label, and several entries share
  // it.
  auto add = [&entries](int sheet, int first, int last, void (*stage)(int), const char* name) {
    for (int v = first; v <= last; ++v) entries.push_back({sheet, v, stage, name});
  };
  add(28, 0, 0, make_number_rects, "make_number_rects");
  add(2, 0, 7, stage_block, "define_block_sheet_rects");
  add(23, 0, 0, stage_enemy_common, "define_enemy_common_rects");
  add(22, 0, 7, stage_enemy, "define_enemy_sheet_rects");
  // Sheet 21 gets only variants 0, 2 and 6. Any other variant of it has no entry.
  add(21, 0, 0, stage_enemy2, "define_enemy_sheet_rects");
  add(21, 2, 2, stage_enemy2, "define_enemy_sheet_rects");
  add(21, 6, 6, stage_enemy2, "define_enemy_sheet_rects");
  add(20, 0, 3, stage_player, "define_player_rects");
  add(40, 0, 6, make_text_strip_rects, "make_text_strip_rects");
  // Captureless lambdas convert to the void (*)(int) the helper takes. Each one fixes its own
  // sheet number and drops the variant.
  add(10, 0, 0, [](int) { make_colour_cell_rects(10); }, "make_colour_cell_rects");
  add(18, 0, 0, [](int) { make_colour_cell_rects(18); }, "make_colour_cell_rects");
  add(39, 0, 0, [](int) { make_colour_cell_rects(39); }, "make_colour_cell_rects");
  add(44, 0, 0, [](int) { make_colour_cell_rects(44); }, "make_colour_cell_rects");
  add(34, 0, 1, make_battle_cut_in_rects, "make_battle_cut_in_rects");
  add(37, 0, 0, make_block2_rects, "make_block2_rects");
  add(16, 0, 0, make_clear_rects, "make_clear_rects");
  add(14, 0, 0, make_ending_rects, "make_ending_rects");
  add(68, 0, 1, make_ending_text_rects, "make_ending_text_rects");
  add(48, 0, 0, make_op_text_rects, "make_op_text_rects");
  add(38, 0, 0, make_exp_text_rects, "make_exp_text_rects");
  add(41, 0, 0, make_text_syega_rects, "make_text_syega_rects");
  // Sheet 32 skips variant 9. The ranges 0-8 and 10-18 give 18 entries, and all of them run the
  // same function, which ignores the variant.
  add(32, 0, 8, make_talk_text_rects, "make_talk_text_rects");
  add(32, 10, 18, make_talk_text_rects, "make_talk_text_rects");
  add(69, 1, 1, make_ending_cg2_rects, "make_ending_cg2_rects");
  add(70, 0, 0, make_player_select_rects, "make_player_select_rects");
  add(12, 0, 8, make_stage_decide_rects, "make_stage_decide_rects");
  add(30, 0, 0, make_talk_portrait_rects, "make_talk_portrait_rects");
  return entries;
}

}  // namespace

const std::vector<FrameTableEntry>& frame_table_group_a() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<FrameTableEntry> entries = make_group_a();
  return entries;
}
