// The free set's words and gauges keep clear of what the game draws beside and under them: the pause
// menu's camera page, and the glide gauge over the hearts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/sprite_tables.h"
#include "tools/frame_dump.h"
#include "tools/placeholder_art.h"
#include "tools/placeholder_data.h"

namespace {

// One language-0 frame painted on its own, in picture pixels (three to a pixel of the 400 on these
// sheets).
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
  int last_row() const {
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x)
        if (at(x, y)) return y;
    return -1;
  }
};

Painted painted(int sheet, int variant, int frame) {
  for (const FrameDumpRow& row : collect_frame_rows()) {
    if (row.language != 0 || row.sheet != sheet || row.variant != variant || row.frame != frame) continue;
    const float k = sheet_scale_factor(sheet);
    Painted p{static_cast<int>(row.w * k), static_cast<int>(row.h * k), {}};
    Canvas canvas(p.w, p.h, kPlaceholderGround);
    paint_frame(&canvas, {sheet, variant, frame, 0, 0, p.w, p.h}, false);
    p.pixels = canvas.pixels;
    return p;
  }
  ADD_FAILURE() << "no frame " << sheet << "/" << variant << "/" << frame;
  return {};
}

// The side arrow (sheet 42, 16 and the pulse 17 over it), as the pause pages draw it: centred 16 left
// of a value's middle, and mirrored 16 right of it. Its painted columns as offsets from that middle.
struct ArrowReach {
  double left_outer, left_inner;    // where the left arrow begins and ends
  double right_inner, right_outer;  // where the right arrow begins and ends
};
ArrowReach arrow_reach() {
  ArrowReach r{1e9, -1e9, 1e9, -1e9};
  for (int frame : {16, 17}) {
    const Painted a = painted(42, 0, frame);
    const double half = a.w / 6.0;  // half the frame, in pixels of the 400
    r.left_outer = std::min(r.left_outer, -16 - half + a.left());
    r.left_inner = std::max(r.left_inner, -16 - half + a.right());
    r.right_inner = std::min(r.right_inner, 16 + half - a.right());
    r.right_outer = std::max(r.right_outer, 16 + half - a.left());
  }
  return r;
}

// The camera page writes each row's name at 70 and its values at 220 + 48v, the chosen one between
// side arrows round 228 + 48v: a name ends at least 4 short of the first value's left arrow.
TEST(PlaceholderClearance, PauseCameraNamesStopShortOfTheirValues) {
  const double first_arrow = 228 + arrow_reach().left_outer;
  for (int frame : {37, 38}) {
    SCOPED_TRACE(frame);
    const Painted name = painted(40, 4, frame);
    ASSERT_GE(name.column(true), 0) << "nothing painted";
    EXPECT_LE(70 + name.right() + 4, first_arrow) << "the name runs into the first value";
    EXPECT_GE(name.last_row(), 3 * 10) << "the name shrank";
  }
}

// The glide (and dash) gauge: its holder at 196, the thirds of the stock at 204, drawn after the
// hearts, which start at 207. Nothing of the gauge reaches row 207; the thirds fill the rows above it
// and the holder's bar lies behind them.
TEST(PlaceholderClearance, AirGaugeKeepsAboveTheHearts) {
  constexpr int kHearts = 207;
  struct Case {
    int frame, top;
  };
  for (const Case c : {Case{16, 196}, Case{85, 196}, Case{17, 204}, Case{18, 204}, Case{19, 204}}) {
    SCOPED_TRACE(c.frame);
    const Painted g = painted(27, 0, c.frame);
    ASSERT_GE(g.last_row(), 0) << "nothing painted";
    EXPECT_LT(c.top + g.last_row() / 3.0, kHearts) << "the gauge covers the hearts' top";
    // Row 205 of the 400, the middle of the bar: painted across the gauge.
    const int y = 3 * (205 - c.top) + 1;
    int across = 0;
    for (int x = 0; x < g.w; ++x) across += g.at(x, y);
    EXPECT_GE(across, g.w - 6) << "the bar is not there";
  }
}

}  // namespace
