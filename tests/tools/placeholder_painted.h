// One frame of the free set painted on its own canvas, and where its paint lies: the tests that
// judge words and pictures by where the game draws them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/sprite_tables.h"
#include "tools/frame_dump.h"
#include "tools/placeholder_art.h"
#include "tools/placeholder_data.h"

namespace placeholder_painted {

// One frame painted on its own, in picture pixels (three to a pixel of the 400 on these sheets).
struct Painted {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  bool at(int x, int y) const { return pixels[size_t(y) * w + x] != kPlaceholderGround; }
  // The first and one past the last painted column, in pixels of the 400 from the frame's left edge.
  double left() const { return column(true) / 3.0; }
  double right() const { return (column(false) + 1) / 3.0; }
  int column(bool first) const {
    int found = -1;
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (at(x, y)) {
          if (first) return x;
          found = x;
        }
    return found;
  }
  int last_row() const { return row(false); }
  int first_row() const { return row(true); }
  int row(bool first) const {
    int found = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y)) {
          if (first) return y;
          found = y;
          break;
        }
    return found;
  }
  int ink_height() const { return last_row() - first_row() + 1; }
  // How many rows the first line of letters in `ink` at or below row `from` takes: the first run of
  // rows holding that colour. A line of capitals or digits holds it in every row of its letters.
  int letter_rows(uint32_t ink, int from = 0) const {
    int run = 0;
    for (int y = from; y < h; ++y) {
      bool holds = false;
      for (int x = 0; x < w && !holds; ++x) holds = pixels[size_t(y) * w + x] == ink;
      if (holds) ++run;
      else if (run > 0) break;
    }
    return run;
  }
};

inline Painted painted(int sheet, int variant, int frame, int language = 0) {
  static const std::vector<FrameDumpRow> rows = collect_frame_rows();
  for (const FrameDumpRow& row : rows) {
    if (row.language != language || row.sheet != sheet || row.variant != variant || row.frame != frame) continue;
    const float k = sheet_scale_factor(sheet);
    Painted p{static_cast<int>(row.w * k), static_cast<int>(row.h * k), {}};
    Canvas canvas(p.w, p.h, kPlaceholderGround);
    paint_frame(&canvas, {sheet, variant, frame, 0, 0, p.w, p.h, language}, false);
    p.pixels = canvas.pixels;
    return p;
  }
  ADD_FAILURE() << "no frame " << sheet << "/" << variant << "/" << frame << " in language " << language;
  return {};
}

}  // namespace placeholder_painted
