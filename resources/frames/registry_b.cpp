// Stage functions of the boss, effect, interface and title sheets, by (sheet, variant).
#include "resources/frames/frames_b.h"

const std::vector<FrameTableEntry>& frame_table_group_b() {
  static const std::vector<FrameTableEntry> entries = [] {
    std::vector<FrameTableEntry> e;
    // Bosses: cut_boss_sheet(n, 0) for n = 0..8, then cut_boss_sheet(6, 1).
    static const char* const boss_names[] = {"define_boss00_rects", "define_boss01_rects", "define_boss02_rects",
                                             "define_boss03_rects", "define_boss04_rects", "define_boss05_rects",
                                             "define_boss06_rects", "define_boss07_rects", "define_boss08_rects"};
    for (int n = 0; n <= 8; ++n) e.push_back({24, n, [](int v) { stage_boss_sheet(v, 0); }, boss_names[n]});
    e.push_back({25, 6, [](int v) { stage_boss_sheet(v, 1); }, "define_boss06_2_rects"});
    // Effects: cut_effect_sheets stages and cuts sheet 36, then sheet 35.
    e.push_back({36, 0,
                 [](int) {
                   generate_effect_sheet_grid();
                   define_effect_sheet_rects_part1();
                   define_effect_sheet_rects_part2();
                   define_effect_sheet_rects_part3();
                 },
                 "define_effect_sheet_rects"});
    e.push_back({35, 0, [](int) { define_effect2_sheet_rects(); }, "define_effect2_sheet_rects"});
    return e;
  }();
  return entries;
}
