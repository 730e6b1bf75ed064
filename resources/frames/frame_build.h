// Small writers the frame tables share: runs of cells, wait and offset spans, next links.
#pragma once

#include <span>

#include "resources/sprite_tables.h"

namespace frames {

// Frames first..last, cells of w x h, frame first + k at (x + (k mod per_row) w, y + (k div per_row) h).
// per_row 0 puts the whole run in one row.
struct Run {
  int first, last;
  int w, h;
  int x, y;
  int per_row;
  int wait;
  int offset_x, offset_y;
};

struct WaitSpan {
  int first, last;
  int wait;
};

struct OffsetSpan {
  int first, last;
  int offset_x, offset_y;
};

struct Link {
  int from, to;
};

inline void set_rect(int sheet, int frame, float x, float y, float w, float h) {
  SpriteRectDef& row = g_sheet_rects[sheet][frame];
  row.x = x;
  row.y = y;
  row.w = w;
  row.h = h;
}

inline void set_row(int sheet, int frame, int wait, int offset_x, int offset_y, int next, float x, float y,
                    float w, float h) {
  SpriteRectDef& row = g_sheet_rects[sheet][frame];
  row = {wait, offset_x, offset_y, next, x, y, w, h};
}

// Writes every frame of the runs with all eight fields; next is -1, or the frame itself when hold.
inline void write_runs(int sheet, std::span<const Run> runs, bool hold = false) {
  for (const Run& run : runs) {
    const int per_row = run.per_row > 0 ? run.per_row : run.last - run.first + 1;
    for (int f = run.first; f <= run.last; ++f) {
      const int k = f - run.first;
      set_row(sheet, f, run.wait, run.offset_x, run.offset_y, hold ? f : -1,
              static_cast<float>(run.x + (k % per_row) * run.w),
              static_cast<float>(run.y + (k / per_row) * run.h), static_cast<float>(run.w),
              static_cast<float>(run.h));
    }
  }
}

inline void write_waits(int sheet, std::span<const WaitSpan> spans) {
  for (const WaitSpan& span : spans)
    for (int f = span.first; f <= span.last; ++f) g_sheet_rects[sheet][f].wait = span.wait;
}

inline void write_offsets(int sheet, std::span<const OffsetSpan> spans) {
  for (const OffsetSpan& span : spans) {
    for (int f = span.first; f <= span.last; ++f) {
      g_sheet_rects[sheet][f].offset_x = span.offset_x;
      g_sheet_rects[sheet][f].offset_y = span.offset_y;
    }
  }
}

inline void write_links(int sheet, std::span<const Link> links) {
  for (const Link& link : links) g_sheet_rects[sheet][link.from].next = link.to;
}

}  // namespace frames
