// The free set's words and gauges keep clear of what the game draws beside and under them: the pause
// menu's camera and volume pages, the camera pages' lines, the trophy list's rows and the glide gauge
// over the hearts; and the lines a screen shows in one box share one letter size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "resources/sprite_tables.h"
#include "tools/frame_dump.h"
#include "tools/placeholder_art.h"
#include "tools/placeholder_data.h"
#include "placeholder_painted.h"

namespace {

using placeholder_painted::Painted;
using placeholder_painted::painted;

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

// Pages that write each row's name at 70 and its values to the right, the chosen one between side
// arrows: the camera page's values at 220 + 48v, arrows round 228 + 48v; the volume page's levels at
// 208 + 30v, arrows round 216 + 30v. A page's names are drawn at one letter height, and each ends at
// least 6 short of the first value's left arrow.
TEST(PlaceholderClearance, PauseRowNamesStopShortOfTheirValues) {
  struct Page {
    int first, last, first_value_middle;
    const char* where;
  };
  const Page pages[] = {{37, 38, 228, "camera page"}, {46, 49, 216, "volume page"}};
  for (const Page& page : pages) {
    const double first_arrow = page.first_value_middle + arrow_reach().left_outer;
    std::vector<int> heights;
    for (int frame = page.first; frame <= page.last; ++frame) {
      SCOPED_TRACE(std::string(page.where) + ", frame " + std::to_string(frame));
      const Painted name = painted(40, 4, frame);
      ASSERT_GE(name.column(true), 0) << "nothing painted";
      EXPECT_LE(70 + name.right() + 6, first_arrow) << "the name runs into the first value";
      EXPECT_GE(name.last_row(), 3 * 10) << "the name shrank";
      heights.push_back(name.ink_height());
    }
    EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), *std::max_element(heights.begin(), heights.end()))
        << page.where << ": the names are drawn at different sizes";
  }
}

// Lines the screens draw as one box, frames first..last of a sheet's variant. In every language each
// line with words is as tall in ink as the others of its box, and the box is written at the size its
// longest line allows, not smaller: some line takes more than half its strip's width or height.
TEST(PlaceholderClearance, LinesOfOneBoxShareOneLetterSize) {
  struct Box {
    int sheet, variant, first, last;
    const char* where;
  };
  const Box boxes[] = {
      {40, 0, 1, 2, "title menu: Options"},
      {40, 0, 3, 4, "title menu: Manual"},
      {40, 0, 5, 7, "title menu: Trophies"},
      {40, 0, 154, 155, "title menu: unlock shop"},
      {40, 0, 103, 104, "options menu: Sound"},
      {40, 0, 175, 176, "options menu: System"},
      {40, 0, 29, 32, "Buttons: the types' help"},
      {40, 0, 41, 44, "Camera page: lead"},
      {40, 0, 45, 48, "Camera page: delay"},
      {40, 0, 41, 48, "Camera page: the two rows' help, shown in one window"},
      {48, 0, 11, 12, "opening: the pause caption (its third line only in the first language)"},
      {68, 0, 0, 31, "the first character's epilogue"},
      {68, 1, 0, 63, "the second character's epilogue"},
      {40, 6, 0, 63, "the staff roll"},
      {40, 0, 171, 174, "Sound page"},
      {40, 0, 54, 55, "difficulty: Easy"},
      {40, 0, 58, 59, "difficulty: Hard"},
      {40, 0, 16, 17, "slot prompt: continue"},
      {40, 0, 50, 51, "slot prompt: write over"},
      {40, 0, 64, 66, "lowering the difficulty"},
      {40, 0, 138, 139, "where should it go: the choices"},
      {40, 0, 143, 144, "power-up purchase: both"},
      {40, 0, 177, 178, "stage results: the trail's hint"},
      {40, 1, 40, 43, "upgrade shop: boss treasure"},
      {40, 1, 52, 54, "stage results: cleared again"},
      {40, 2, 21, 23, "trophy list: few power-ups"},
      {40, 4, 37, 38, "pause camera page: the row names"},
      {40, 4, 70, 72, "pause camera page: lead"},
      {40, 4, 79, 81, "pause power-up page: both"},
      {40, 4, 62, 63, "pause: where should it go, the choices"},
      {41, 0, 32, 33, "unlock shop: one-hit mode"},
      {29, 0, 0, 9, "results: the item plate's names, one at a time"},
  };
  for (const Box& box : boxes)
    for (int language = 0; language < 3; ++language) {
      SCOPED_TRACE(std::string(box.where) + ", language " + std::to_string(language));
      std::vector<int> heights;
      bool fills = false;
      for (int f = box.first; f <= box.last; ++f) {
        const Painted line = painted(box.sheet, box.variant, f, language);
        if (line.first_row() < 0) continue;
        heights.push_back(line.ink_height());
        fills = fills || 2 * (line.column(false) - line.column(true) + 1) > line.w || 2 * line.ink_height() > line.h;
      }
      ASSERT_FALSE(heights.empty()) << "nothing painted";
      EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), *std::max_element(heights.begin(), heights.end()))
          << "the lines are drawn at different sizes";
      EXPECT_TRUE(fills) << "the box is written smaller than its longest line allows";
    }
}

// The trophy list draws each name (sheet 45: frame 2t plain, 2t + 1 lit) and the earned sign beside it
// (sheet 8, 2) at y 10 + 22d for the rows d = -3 to 8 round the five it scrolls through, over the
// screen's top edge and under the description window from 146. In every language each of them shows
// either whole between the two or not at all, at every row, and the ink of one row keeps a clear row
// of the 400 above the next. The names share one letter size, the largest the list allows: some name
// takes more than three quarters of its frame's width.
TEST(PlaceholderClearance, TrophyListShowsWholeNamesOfOneSize) {
  constexpr int kTop = 0, kWindow = 146, kPitch = 22;
  for (int language = 0; language < 3; ++language) {
    std::vector<std::pair<int, int>> frames{{8, 2}};
    for (int f = 0; f <= 45; ++f) frames.push_back({45, f});
    std::vector<int> heights;
    bool fills = false;
    double lowest_top = 1e9, deepest_bottom = -1e9;
    for (const auto& [sheet, frame] : frames) {
      SCOPED_TRACE("sheet " + std::to_string(sheet) + ", frame " + std::to_string(frame) + ", language " +
                   std::to_string(language));
      const Painted p = painted(sheet, 0, frame, language);
      ASSERT_GE(p.first_row(), 0) << "nothing painted";
      const double top = p.first_row() / 3.0, bottom = (p.last_row() + 1) / 3.0;
      lowest_top = std::min(lowest_top, top);
      deepest_bottom = std::max(deepest_bottom, bottom);
      for (int d = -3; d <= 8; ++d) {
        const double y0 = 10 + kPitch * d + top, y1 = 10 + kPitch * d + bottom;
        const bool whole = y0 >= kTop && y1 <= kWindow, hidden = y1 <= kTop || y0 >= kWindow;
        EXPECT_TRUE(whole || hidden) << "cut at row " << d << ": " << y0 << " to " << y1;
      }
      if (sheet == 45 && frame % 2 == 0) {
        heights.push_back(p.ink_height());
        fills = fills || 4 * (p.column(false) - p.column(true) + 1) > 3 * p.w;
      }
    }
    SCOPED_TRACE("language " + std::to_string(language));
    EXPECT_LE(std::ceil(deepest_bottom) + 1, kPitch + lowest_top) << "one row's ink touches the next";
    EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), *std::max_element(heights.begin(), heights.end()))
        << "the names are drawn at different sizes";
    EXPECT_TRUE(fills) << "the names are written smaller than the list allows";
  }
}

// The camera pages draw their help lines 15 apart (title menu, from 147) and 16 apart (pause menu,
// from 151), each in a strip 16 high: a whole clear row of the 400 x 240 lies between the ink of one
// line and the next, and between the last line and the window's rim, in every language.
TEST(PlaceholderClearance, CameraPageLinesDoNotTouch) {
  struct Page {
    int variant, first, last, pitch;
  };
  for (const Page page : {Page{0, 41, 44, 15}, Page{0, 45, 48, 15}, Page{4, 70, 72, 16}, Page{4, 73, 75, 16}})
    for (int language = 0; language < 3; ++language) {
      double above = -1;  // where the ink of the line above ends, from the first line's top
      for (int f = page.first; f <= page.last; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f) + ", language " + std::to_string(language));
        const Painted line = painted(40, page.variant, f, language);
        if (line.first_row() < 0) continue;
        const int top = page.pitch * (f - page.first);
        if (above >= 0) {
          EXPECT_LE(std::ceil(above) + 1, top + line.first_row() / 3.0) << "the line touches the one above";
        }
        above = top + (line.last_row() + 1) / 3.0;
      }
      // The title menu's help window spans 140-214, its rim the last 3 rows: a clear row above it.
      if (page.variant == 0) {
        EXPECT_LE(147 + std::ceil(above) + 1, 214 - 3) << "frames " << page.first << "-" << page.last;
      }
    }
  // The two rows' help shows in one window, one in place of the other: in one letter size.
  for (int language = 0; language < 3; ++language)
    EXPECT_EQ(painted(40, 0, 42, language).ink_height(), painted(40, 0, 46, language).ink_height()) << language;
}

// The system page draws the window sizes as the digits 1 to 5 at 60 + 40k, y 110, under the row's
// name at (46, 85), whose frame names the sizes in its bottom rows, in two staggered lines of 23 (the
// first, third and fifth size in the lower): five words, each centred over its digit within 2 pixels
// of the 400, clear of each other, and above the digits' row.
TEST(PlaceholderClearance, WindowSizesStandOverTheirDigits) {
  constexpr int kLine = 23;
  for (int frame : {30, 31}) {
    SCOPED_TRACE(frame);
    const Painted name = painted(11, 0, frame);
    std::vector<std::pair<int, int>> words[2];  // first and last column of each word's ink, lower and upper line
    for (int line = 0; line < 2; ++line) {
      const int band = name.h - (line + 1) * kLine;
      int gap = 99;
      for (int x = 0; x < name.w; ++x) {
        bool ink = false;
        for (int y = band; y < band + kLine; ++y) ink = ink || name.at(x, y);
        if (ink && gap >= 3 * 3) words[line].push_back({x, x});
        if (ink) {
          words[line].back().second = x;
          gap = 0;
        } else {
          ++gap;
        }
      }
    }
    ASSERT_EQ(words[0].size(), 3u) << "three sizes on the lower line, apart from each other";
    ASSERT_EQ(words[1].size(), 2u) << "two sizes on the upper line, apart from each other";
    EXPECT_LE(85 + name.last_row() / 3.0, 110) << "the sizes run into the digits";
    for (int n = 0; n < 5; ++n) {
      const Painted digit = painted(28, 0, 1 + n);
      const std::pair<int, int> word = words[n % 2][n / 2];
      const double digit_mid = 60 + 40 * n + (digit.column(true) + digit.column(false) + 1) / 6.0;
      const double word_mid = 46 + (word.first + word.second + 1) / 6.0;
      EXPECT_NEAR(word_mid, digit_mid, 2) << "size " << n + 1;
    }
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

// The opening's caption on the menu keys (sheet 48, frame 15) is drawn over the story's pictures,
// where a figure can pass over part of it: in every language its letters are at least three picture
// pixels to a pixel of the font (7 rows), so it reads at 640 x 360.
TEST(PlaceholderClearance, OpeningMenuKeysCaptionReadsInEveryLanguage) {
  for (int language = 0; language < 3; ++language)
    EXPECT_GE(painted(48, 0, 15, language).ink_height(), 3 * 7) << "language " << language;
}
