// The free set's power-up notice and upgrade shop cells, judged by what their pixels must keep: the
// notice's band stays see-through over play, and a locked cell shows its padlock, not a blank.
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

}  // namespace
