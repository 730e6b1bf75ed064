// Stage functions of the boss, effect, interface and title sheets, by (sheet, variant).
#include "resources/frames/frames_b.h"

const std::vector<FrameTableEntry>& frame_table_group_b() {
  // The lambda runs once, on the first call, and the vector it returns is kept as the
  // function-local static.
  static const std::vector<FrameTableEntry> entries = [] {
    std::vector<FrameTableEntry> e;
    // Bosses: cut_boss_sheet(n, 0) for n = 0..8, then cut_boss_sheet(6, 1).
    static const char* const boss_names[] = {"define_boss00_rects", "define_boss01_rects", "define_boss02_rects",
                                             "define_boss03_rects", "define_boss04_rects", "define_boss05_rects",
                                             "define_boss06_rects", "define_boss07_rects", "define_boss08_rects"};
    // Nine entries on sheet 24, variants 0 to 8. The lambda captures nothing and forwards the
    // entry's variant with 0 as the second argument, while the name comes from boss_names[n].
    for (int n = 0; n <= 8; ++n) e.push_back({24, n, [](int v) { stage_boss_sheet(v, 0); }, boss_names[n]});
    // A single entry on sheet 25 for variant 6, which forwards with 1 as the second argument.
    e.push_back({25, 6, [](int v) { stage_boss_sheet(v, 1); }, "define_boss06_2_rects"});
    // Effects: cut_effect_sheets stages and cuts sheet 36, then sheet 35.
    e.push_back({36, 0,
                 [](int) {
                   // The grid step runs before the three rectangle parts. Where they write the
                   // same frame, the parts' values are the later ones.
                   generate_effect_sheet_grid();
                   define_effect_sheet_rects_part1();
                   define_effect_sheet_rects_part2();
                   define_effect_sheet_rects_part3();
                 },
                 "define_effect_sheet_rects"});
    e.push_back({35, 0, [](int) { define_effect2_sheet_rects(); }, "define_effect2_sheet_rects"});
    // Interface sheets: the loader's cut_*_sheet steps run these and cut with size-only records.
    e.push_back({13, 0, [](int) { define_stage_item_rects(); }, "cut_stage_item_sheet"});
    e.push_back({8, 0, [](int) { define_title_common_rects(); }, "cut_title_common_sheet"});
    e.push_back({5, 0, [](int) { define_card_rects(); }, "cut_card_sheet"});
    e.push_back({11, 0, [](int) { define_title_text_rects(); }, "cut_title_text_sheet"});
    e.push_back({66, 0, [](int) { define_title_text2_rects(); }, "cut_title_text2_sheet"});
    e.push_back({45, 0, [](int) { define_trophy_text_rects(); }, "cut_trophy_text_sheet"});
    e.push_back({27, 0, [](int) { define_ui00_rects(); }, "cut_ui00_sheet"});
    e.push_back({42, 0, [](int) { define_ui01_rects(); }, "cut_ui01_sheet"});
    e.push_back({19, 0, [](int) { define_ui02_rects(); }, "cut_ui02_sheet"});
    e.push_back({43, 0, [](int) { define_ui_chara_rects(); }, "cut_ui_chara_sheet"});
    // Title, window and cut-in sheets.
    e.push_back({65, 0, [](int) { define_start00_rects(); }, "define_start00_rects"});
    // Sheet 65 has two entries, variants 0 and 1, and each has its own define function.
    e.push_back({65, 1, [](int) { define_start01_rects(); }, "define_start01_rects"});
    e.push_back({31, 0, [](int) { define_window_rects(); }, "cut_window_sheet"});
    e.push_back({29, 0, [](int) { define_skill_name_rects(); }, "cut_skill_name_sheet"});
    // Eleven entries on sheet 33, variants 0 to 10. All of them forward the variant to the same
    // function and share one name.
    for (int n = 0; n <= 10; ++n) {
      e.push_back({33, n, [](int v) { define_battle_cut_in_rects(v); }, "cut_battle_cut_in_sheet"});
    }
    e.push_back({17, 0, [](int) { define_op_graph_rects(); }, "cut_op_graph_sheet"});
    e.push_back({7, 0, [](int) { define_data_select_rects(); }, "cut_data_select_sheet"});
    return e;
  }();
  return entries;
}
