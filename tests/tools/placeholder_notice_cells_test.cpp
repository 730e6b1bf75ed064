// The free set's power-up notice and upgrade shop cells, judged by what their pixels must keep: the
// notice's band stays see-through over play, and the locked cell alone shows a padlock, a blank
// cell nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "placeholder_frames.h"

namespace {

using placeholder_frames::alpha_of;
using placeholder_frames::Frame;
using placeholder_frames::luminance;
using Pictures = placeholder_frames::Frames;

// Rule: the notice's band lies over play for seconds, so the play shows through it. Its panel is
// tinted, never solid: of the band's pixels that are not its words (bright), hardly any is opaque,
// and the band is there at all (tinted pixels in the shown rows).
TEST(PlaceholderNoticeCells, PowerUpNoticeBandIsSeeThrough) {
  const Frame notice = Pictures().whole("00/img/GameManual00.png");
  constexpr int kHiddenRows = 72;  // drawn above the top edge
  int tinted = 0, solid = 0;
  for (int y = kHiddenRows; y < notice.h; ++y)
    for (int x = 0; x < notice.w; ++x) {
      const uint32_t c = notice.at(x, y);
      const uint32_t a = alpha_of(c);
      if (a == 0 || luminance(c) >= 150) continue;  // clear, or the words and the gold rims
      (a == 255 ? solid : tinted)++;
    }
  EXPECT_GE(tinted, notice.w * 8) << "no see-through band";
  EXPECT_LE(solid * 5, tinted) << solid << " opaque panel pixels against " << tinted << " tinted";
}

// Rule: the shop's locked cell (SkillName 30) holds a picture of its own: inside the rim, its
// picture area differs from a blank cell's (31) in a good share of pixels, and it is not one of the
// upgrades' pictures either (it differs from the attack cell, 26).
TEST(PlaceholderNoticeCells, LockedUpgradeCellShowsItsPadlock) {
  Pictures pictures;
  constexpr int kSheet = 29, kLocked = 30, kBlank = 31, kAttack = 26;
  ASSERT_TRUE(pictures.has(kSheet, 0, kLocked) && pictures.has(kSheet, 0, kBlank) && pictures.has(kSheet, 0, kAttack));
  const Frame locked = pictures.get(kSheet, 0, kLocked), blank = pictures.get(kSheet, 0, kBlank);
  const Frame attack = pictures.get(kSheet, 0, kAttack);
  ASSERT_EQ(locked.w, blank.w);
  ASSERT_EQ(locked.h, blank.h);
  // The picture area: the top three quarters, clear of the rim.
  const int rim = std::max(1, locked.w / 24) * 3;
  int differs_from_blank = 0, differs_from_attack = 0, area = 0;
  for (int y = rim; y < locked.h * 3 / 4; ++y)
    for (int x = rim; x < locked.w - rim; ++x) {
      ++area;
      differs_from_blank += locked.at(x, y) != blank.at(x, y);
      differs_from_attack += locked.at(x, y) != attack.at(x, y);
    }
  EXPECT_GE(differs_from_blank * 5, area) << "the locked cell's picture area is as blank as a blank cell's";
  EXPECT_GE(differs_from_attack * 5, area);
}

// Whether a padlock stands in a shop cell's picture area (inside the rim, above the name): a grey
// body, rows each crossed by one grey over at least half the area's width, under a hoop, a grey of
// its own on both sides of the middle with something else between.
bool holds_padlock(const Frame& cell) {
  const int rim = std::max(1, cell.w / 24) * 3;
  const int x0 = rim, x1 = cell.w - rim, y0 = rim, y1 = cell.h * 3 / 4, middle = cell.w / 2;
  auto grey = [](uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b}) <= 40 && luminance(c) >= 60;
  };
  int body_top = -1, body_rows = 0;
  uint32_t body = 0;
  for (int y = y0; y < y1; ++y) {
    int run = 0, longest = 0;
    uint32_t colour = 0;
    for (int x = x0; x < x1; ++x) {
      run = x > x0 && cell.at(x, y) == cell.at(x - 1, y) ? run + 1 : 1;
      if (run > longest && grey(cell.at(x, y))) longest = run, colour = cell.at(x, y);
    }
    if (longest * 2 < x1 - x0 || (body_rows > 0 && colour != body)) continue;
    if (body_rows == 0) body_top = y, body = colour;
    ++body_rows;
  }
  if (body_rows * 8 < cell.h) return false;
  for (int y = y0; y < body_top; ++y) {
    const uint32_t hoop = [&] {
      for (int x = x0; x < middle; ++x)
        if (grey(cell.at(x, y)) && cell.at(x, y) != body) return cell.at(x, y);
      return body;
    }();
    if (hoop == body || cell.at(middle, y) == hoop) continue;
    for (int x = middle + 1; x < x1; ++x)
      if (cell.at(x, y) == hoop) return true;
  }
  return false;
}

// Rule: the shop shows a padlock in its locked cell (30) and in no other; a blank cell (18, 19, 31,
// 32) is its plain panel inside the rim, and an upgrade's cell shows the upgrade.
TEST(PlaceholderNoticeCells, OnlyTheLockedCellHoldsAPadlock) {
  struct Cell {
    int frame;
    bool padlock, plain;
  };
  const Cell cells[] = {{30, true, false}, {18, false, true}, {19, false, true}, {31, false, true},
                        {32, false, true}, {20, false, false}, {26, false, false}, {29, false, false}};
  Pictures pictures;
  for (const Cell& c : cells) {
    const Frame cell = pictures.get(29, 0, c.frame);
    EXPECT_EQ(holds_padlock(cell), c.padlock) << "cell " << c.frame;
    const int rim = std::max(1, cell.w / 24) * 2;
    int off_panel = 0;
    for (int y = rim; y < cell.h - rim; ++y)
      for (int x = rim; x < cell.w - rim; ++x) off_panel += cell.at(x, y) != cell.at(rim, rim);
    EXPECT_EQ(off_panel == 0, c.plain) << "cell " << c.frame << ": " << off_panel << " pixels off the panel";
  }
}

}  // namespace
