// The free set's chosen values and cursor rows: the plain value digits are dimmer than the bright and
// the lit ones, and a lit frame's letters stand out from the band painted behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "placeholder_frames.h"
#include "tools/placeholder_words.h"

namespace {

using placeholder_frames::alpha_of;
using placeholder_frames::channel;
using placeholder_frames::Frame;
using placeholder_frames::Frames;
using placeholder_frames::luminance;

constexpr int kNumberSheet = 28;

bool dark(uint32_t c) { return alpha_of(c) == 255 && luminance(c) < 40; }

// The letters' colour: the light, opaque colour most often found against the dark outline the words
// are drawn with (a bar or line beside the letters has no outline). 0 when nothing is outlined.
uint32_t ink_of(const Frame& f) {
  std::map<uint32_t, int> seen;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const uint32_t c = f.pixels[size_t(y) * f.w + x];
      if (alpha_of(c) != 255 || luminance(c) < 40) continue;
      const bool outlined = (x > 0 && dark(f.pixels[size_t(y) * f.w + x - 1])) ||
                            (x + 1 < f.w && dark(f.pixels[size_t(y) * f.w + x + 1])) ||
                            (y > 0 && dark(f.pixels[size_t(y - 1) * f.w + x])) ||
                            (y + 1 < f.h && dark(f.pixels[size_t(y + 1) * f.w + x]));
      seen[c] += outlined;
    }
  uint32_t ink = 0;
  int most = 0;
  for (const auto& [c, n] : seen)
    if (n > most) most = n, ink = c;
  return ink;
}

// The band: the colour covering most of the box.
uint32_t band_of(const Frame& f) {
  std::map<uint32_t, int> seen;
  for (uint32_t c : f.pixels) seen[c] += 1;
  return std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// A colour as it shows over the dark screens the menus are drawn on.
std::array<double, 3> over_black(uint32_t c) {
  const double a = alpha_of(c) / 255.0;
  return {channel(c, 16) * a, channel(c, 8) * a, channel(c, 0) * a};
}

double distance(uint32_t a, uint32_t b) {
  const std::array<double, 3> p = over_black(a), q = over_black(b);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The lit value digits the option pages draw for the chosen value (0-5).
constexpr int kFirstLitDigit = 16, kLastLitDigit = 21;

// Rule: every plain value digit (48-57) is dimmed, its ink at least 40 darker than both the bright digit
// (0-9) it stands for and every lit value digit, so a row of values reads as one choice among others.
TEST(PlaceholderHighlight, PlainValueDigitsAreDimmed) {
  Frames frames;
  int dimmest_lit = 255;
  for (int frame = kFirstLitDigit; frame <= kLastLitDigit; ++frame) {
    const uint32_t ink = ink_of(frames.get(kNumberSheet, 0, frame));
    ASSERT_NE(ink, 0u) << "lit digit " << frame;
    dimmest_lit = std::min(dimmest_lit, luminance(ink));
  }
  std::ostringstream bright;
  for (int k = 0; k <= 9; ++k) {
    const uint32_t plain = ink_of(frames.get(kNumberSheet, 0, 48 + k));
    const uint32_t full = ink_of(frames.get(kNumberSheet, 0, k));
    ASSERT_NE(plain, 0u) << "plain digit " << 48 + k << " paints no outlined ink";
    if (luminance(plain) + 40 > std::min(dimmest_lit, luminance(full)))
      bright << " " << 48 + k << " (" << luminance(plain) << " against " << luminance(full) << " and " << dimmest_lit
             << ")";
  }
  EXPECT_EQ(bright.str(), "") << "plain digits not dimmed";
}

// Rule: in every lit frame (a label under the cursor, a chosen value digit) the letters are at least
// 100 apart in colour (RGB distance over a dark screen) from the band that fills the box behind them.
TEST(PlaceholderHighlight, LitInkStandsApartFromItsBand) {
  std::vector<std::pair<int, int>> lit;
  for (int i = 0; i < kFrameWordsCount; ++i) {
    const FrameWords& row = kFrameWords[i];
    if ((row.sheet == 11 || row.sheet == 45 || row.sheet == 66) && row.last_frame == row.first_frame + 1 &&
        row.variant <= 0)
      lit.push_back({row.sheet, row.last_frame});
  }
  for (int frame = kFirstLitDigit; frame <= kLastLitDigit; ++frame) lit.push_back({kNumberSheet, frame});
  ASSERT_GT(lit.size(), 30u);
  Frames frames;
  std::ostringstream alike;
  for (const auto& [sheet, frame] : lit) {
    ASSERT_TRUE(frames.has(sheet, 0, frame)) << sheet << "/" << frame;
    const Frame f = frames.get(sheet, 0, frame);
    const uint32_t ink = ink_of(f), band = band_of(f);
    if (ink == 0 || distance(ink, band) < 100)
      alike << " " << sheet << "/" << frame << " (" << int(distance(ink, band)) << ")";
  }
  EXPECT_EQ(alike.str(), "") << "lit frames whose letters melt into their band";
}

}  // namespace
