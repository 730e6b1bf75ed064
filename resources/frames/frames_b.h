// Stage functions of the boss, effect, interface and title sheets, and the small helpers they share.
// Each writes staging rows of g_sheet_rects for the current g_language; the loaders cut afterwards.
#pragma once

#include <span>

#include "resources/frames/frame_build.h"
#include "resources/sprite_tables.h"

// Boss sheets 24 (variant = boss number) and 25 (Boss06_2).
void define_boss00_rects();
void define_boss01_rects();
void define_boss02_rects();
void define_boss03_rects();
void define_boss04_rects();
void define_boss05_rects();
void define_boss06_rects();
void define_boss06_2_rects();
void define_boss07_rects();
void define_boss08_rects();
// Runs the table of boss n (second = 0) or Boss06_2 (second != 0), as cut_boss_sheet does before it cuts.
void stage_boss_sheet(int n, int second);

// Effect sheets: 36 (generated grid plus the three timing parts) and 35 (Effect2).
void generate_effect_sheet_grid();
void define_effect_sheet_rects_part1();
void define_effect_sheet_rects_part2();
void define_effect_sheet_rects_part3();
void define_effect2_sheet_rects();

// Interface and title sheets: the rectangles their cut_* functions store before cutting.
void define_stage_item_rects();
void define_title_common_rects();
void define_card_rects();
void define_title_text_rects();
void define_title_text2_rects();
void define_trophy_text_rects();
void define_ui00_rects();
void define_ui01_rects();
void define_ui02_rects();
void define_ui_chara_rects();
void define_start00_rects();
void define_start01_rects();
void define_window_rects();
void define_skill_name_rects();
void define_battle_cut_in_rects(int n);
void define_op_graph_rects();
void define_data_select_rects();

namespace frames_b {

// Step 1 of every table except EnemyCommon: the rectangle of all 512 rows goes, the rest stays.
inline void clear_rects(int sheet) { clear_sheet_rects(sheet); }

using frames::set_rect;

inline void set_timing(int sheet, int frame, int wait, int ox, int oy, int next) {
  SpriteRectDef& r = g_sheet_rects[sheet][frame];
  r.wait = wait;
  r.offset_x = ox;
  r.offset_y = oy;
  r.next = next;
}

// A frame's rectangle in a table of rectangle-only frames.
struct Rect {
  int frame;
  float x, y, w, h;
};

inline void put(int sheet, std::span<const Rect> rects) {
  for (const Rect& r : rects) set_rect(sheet, r.frame, r.x, r.y, r.w, r.h);
}

// Frames first..last as cells w x h from (x0, y0), per_row to a row.
inline void set_cells(int sheet, int first, int last, float w, float h, float x0, float y0, int per_row) {
  for (int f = first; f <= last; ++f) {
    const int k = f - first;
    set_rect(sheet, f, x0 + w * static_cast<float>(k % per_row), y0 + h * static_cast<float>(k / per_row), w, h);
  }
}

// Frames first..last stepped by `step` along x (across) or y (down), all w x h.
inline void set_row(int sheet, int first, int last, float x0, float y0, float step, float w, float h) {
  for (int f = first; f <= last; ++f) set_rect(sheet, f, x0 + step * static_cast<float>(f - first), y0, w, h);
}
inline void set_column(int sheet, int first, int last, float x0, float y0, float step, float w, float h) {
  for (int f = first; f <= last; ++f) set_rect(sheet, f, x0, y0 + step * static_cast<float>(f - first), w, h);
}

// Eight window pieces of a block at (x, y): four corners, then left, right, top and bottom slices 4
// long, which the window drawers stretch along the sides.
inline void put_window_pieces(int sheet, int f, float x, float y, float corner) {
  const float slice_at = corner - 2;  // the slices start 2 pixels before the corner ends
  set_rect(sheet, f + 0, x, y, corner, corner);
  set_rect(sheet, f + 1, x + corner, y, corner, corner);
  set_rect(sheet, f + 2, x, y + corner, corner, corner);
  set_rect(sheet, f + 3, x + corner, y + corner, corner, corner);
  set_rect(sheet, f + 4, x, y + slice_at, corner, 4);
  set_rect(sheet, f + 5, x + corner, y + slice_at, corner, 4);
  set_rect(sheet, f + 6, x + slice_at, y, 4, corner);
  set_rect(sheet, f + 7, x + slice_at, y + corner, 4, corner);
}

}  // namespace frames_b
