// The free set's pictures on the screens a newcomer meets first: the notice over play, the stage card,
// the cut-in, the stage select, the upgrade shop, the HUD, the results and the opening show what they
// are, never a label of their sheet, and what lies over play or is stacked stays see-through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "placeholder_frames.h"
#include "tools/placeholder_art.h"

namespace {

using placeholder_frames::alpha_of;
using placeholder_frames::Frame;
using placeholder_frames::luminance;
using Pictures = placeholder_frames::Frames;

// Rule: the notice that a power-up can be bought lies over the top of play for seconds. Of the part
// the game shows (it is drawn 24 view pixels, 72 picture rows, above the top edge) at most a fifth
// hides what is behind it by more than half, and its words are there.
TEST(PlaceholderPictures, PowerUpNoticeLeavesThePlayVisible) {
  const Frame notice = Pictures().whole("00/img/GameManual00.png");
  constexpr int kHiddenRows = 72;
  int shown = 0, hiding = 0, ink = 0;
  for (int y = kHiddenRows; y < notice.h; ++y)
    for (int x = 0; x < notice.w; ++x) {
      const uint32_t c = notice.at(x, y);
      ++shown;
      hiding += alpha_of(c) > 128;
      ink += alpha_of(c) == 255 && luminance(c) >= 150;
    }
  EXPECT_LE(hiding * 5, shown) << hiding * 100 / shown << "% of the notice hides the play";
  EXPECT_GE(ink, 500) << "the notice's words";
}

// Rule: no frame of the screens met in the first hour is left as a bare label of its sheet and
// number: each has words or a picture of its own.
TEST(PlaceholderPictures, FirstHourScreensShowNoSheetLabels) {
  struct Frames {
    const char* screen;
    int sheet, first_variant, last_variant;
    std::vector<int> frames;
  };
  auto range = [](int a, int b) {
    std::vector<int> out;
    for (int f = a; f <= b; ++f) out.push_back(f);
    return out;
  };
  std::vector<int> shop_cells = range(18, 51);
  const Frames screens[] = {
      {"stage card", 12, 0, 8, {0, 1, 2}},
      {"stage select window and band", 13, 0, 0, {75, 78, 79, 80, 81, 82, 83, 84, 85, 86}},
      {"upgrade shop level marks", 13, 0, 0, {91, 92}},
      {"opening", 17, 0, 0, range(0, 12)},
      {"HUD item slot, results plate", 27, 0, 0, {74, 161, 162, 163}},
      {"upgrade shop cells", 29, 0, 0, shop_cells},
      {"cut-in bar", 34, 0, 1, {4}},
      {"Syega pop-up", 42, 0, 0, {12, 13}},
  };
  Pictures pictures;
  std::ostringstream labelled;
  int checked = 0;
  for (const Frames& s : screens)
    for (int v = s.first_variant; v <= s.last_variant; ++v)
      for (int f : s.frames) {
        if (!pictures.has(s.sheet, v, f)) continue;
        ++checked;
        if (frame_is_plain(pictures.spot(s.sheet, v, f))) labelled << " " << s.screen << " " << s.sheet << "/" << v << "/" << f;
      }
  EXPECT_GE(checked, 80);
  EXPECT_EQ(labelled.str(), "") << "frames shown as a sheet label";
}

// Rule: the results screen's item plate is its left end (161), its middle stretched across (162) and
// its right end (163), cut from one spot: the middle is alike in every column, and each end is the
// middle but for a rim on its outer side, so the three join into one plate.
TEST(PlaceholderPictures, ItemPlatePiecesJoin) {
  Pictures pictures;
  const Frame left = pictures.get(27, 0, 161), middle = pictures.get(27, 0, 162), right = pictures.get(27, 0, 163);
  ASSERT_EQ(left.h, middle.h);
  ASSERT_EQ(right.h, middle.h);
  auto column = [](const Frame& f, int x) {
    std::vector<uint32_t> out;
    for (int y = 0; y < f.h; ++y) out.push_back(f.at(x, y));
    return out;
  };
  const std::vector<uint32_t> plate = column(middle, 0);
  for (int x = 1; x < middle.w; ++x) EXPECT_EQ(column(middle, x), plate) << "middle column " << x;
  const int ends = left.w - middle.w;  // the ends reach this far past the middle
  ASSERT_GT(ends, 0);
  for (int x = 0; x < left.w; ++x) EXPECT_EQ(column(left, x) == plate, x >= ends) << "left end column " << x;
  for (int x = 0; x < right.w; ++x)
    EXPECT_EQ(column(right, x) == plate, x < right.w - ends) << "right end column " << x;
}

// Rule: what is drawn over other pictures stays see-through. The HUD's empty item slots lie over the
// portrait's corner: at most a quarter of a slot hides it by more than half, yet the slot shows. The
// opening fades its gallery in by drawing each picture ten times: their panels are translucent over
// most of the box. Its light is stretched over the strips up to eight times: the strips still show
// at least half through it everywhere.
TEST(PlaceholderPictures, LaidOverPicturesStaySeeThrough) {
  Pictures pictures;
  {
    const Frame slot = pictures.get(27, 0, 74);
    int hiding = 0, painted = 0;
    for (uint32_t c : slot.pixels) {
      hiding += alpha_of(c) > 128;
      painted += alpha_of(c) > 0;
    }
    EXPECT_LE(hiding * 4, int(slot.pixels.size())) << "empty item slot";
    EXPECT_GE(painted * 20, int(slot.pixels.size())) << "empty item slot";
  }
  for (int f : {3, 4, 5, 6}) {
    const Frame picture = pictures.get(17, 0, f);
    int translucent = 0;
    for (uint32_t c : picture.pixels) translucent += alpha_of(c) > 0 && alpha_of(c) < 255;
    EXPECT_GE(translucent * 2, int(picture.pixels.size())) << "opening picture " << f;
  }
  const Frame light = pictures.get(17, 0, 10);
  int darkest = 255;
  for (uint32_t c : light.pixels) {
    int left = 255;
    for (int k = 0; k < 8; ++k) left = left * int(255 - alpha_of(c)) / 255;
    darkest = std::min(darkest, left);
  }
  EXPECT_GE(darkest, 128) << "the opening's light, eight times over";
}

// Rule: the upgrade shop tells its cells apart at a glance: the ten upgrades and the locked cell
// (frames 20-30) differ from each other over at least a tenth of the cell, not just in a few pixels.
TEST(PlaceholderPictures, UpgradeCellsDiffer) {
  Pictures pictures;
  std::vector<Frame> cells;
  for (int f = 20; f <= 30; ++f) cells.push_back(pictures.get(29, 0, f));
  std::ostringstream alike;
  for (size_t a = 0; a < cells.size(); ++a)
    for (size_t b = a + 1; b < cells.size(); ++b) {
      ASSERT_EQ(cells[a].pixels.size(), cells[b].pixels.size());
      int differing = 0;
      for (size_t i = 0; i < cells[a].pixels.size(); ++i) differing += cells[a].pixels[i] != cells[b].pixels[i];
      if (differing * 10 < int(cells[a].pixels.size())) alike << " " << 20 + a << "-" << 20 + b;
    }
  EXPECT_EQ(alike.str(), "") << "upgrade cells that look alike";
}

// Rule: the stage select's info window is built from eight pieces round a stretched panel (78 NW, 79
// SW, 80 NE, 81 SE corners, 82 W, 83 N, 84 S, 85 E edges, 86 the panel): each piece is the panel's
// colour further than a quarter of it from its outer sides, and an edge is alike all along its stretch.
TEST(PlaceholderPictures, StageSelectWindowIsARimRoundThePanel) {
  struct Piece {
    int frame;
    bool left, right, top, bottom;
  };
  const Piece pieces[] = {{78, true, false, true, false}, {79, true, false, false, true},
                          {80, false, true, true, false}, {81, false, true, false, true},
                          {82, true, false, false, false}, {83, false, false, true, false},
                          {84, false, false, false, true}, {85, false, true, false, false}};
  Pictures pictures;
  const uint32_t panel = pictures.get(13, 0, 86).pixels.at(0);
  for (const Piece& p : pieces) {
    const Frame f = pictures.get(13, 0, p.frame);
    const int quarter = std::max(f.w, f.h) / 4;
    int stray = 0, uneven = 0, rim = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const int depth = std::min({p.left ? x : 1 << 20, p.right ? f.w - 1 - x : 1 << 20, p.top ? y : 1 << 20,
                                    p.bottom ? f.h - 1 - y : 1 << 20});
        stray += depth >= quarter && f.at(x, y) != panel;
        rim += depth < quarter && f.at(x, y) != panel;
        if (!p.top && !p.bottom) uneven += f.at(x, y) != f.at(x, 0);  // a side edge, stretched down
        if (!p.left && !p.right) uneven += f.at(x, y) != f.at(0, y);  // a top or bottom edge, stretched across
      }
    EXPECT_EQ(stray, 0) << "piece " << p.frame;
    EXPECT_EQ(uneven, 0) << "piece " << p.frame;
    EXPECT_GT(rim, 0) << "piece " << p.frame;
  }
}

}  // namespace
