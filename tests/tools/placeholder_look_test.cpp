// How the free set's pictures look in play: effects that leave the stage visible, and highlighted
// frames that stand apart from the plain ones they are drawn over.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "placeholder_frames.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_words.h"

namespace {

using placeholder_frames::alpha_of;
using placeholder_frames::channel;
using placeholder_frames::Frame;
using placeholder_frames::Frames;
using placeholder_frames::luminance;

// Stacked effects are drawn up to seven times over one spot (their visibility over 32); enlarging
// spreads each pixel but keeps the share of the box it covers.
constexpr int kStackedCopies = 7;

// What is left of the scene behind after the copies, 0-255.
int seen_through(uint32_t alpha) {
  int left = 255;
  for (int k = 0; k < kStackedCopies; ++k) left = left * int(255 - alpha) / 255;
  return left;
}

// The player's attacks, as the game picks their frames: the first character's spread shots (looks
// 0-4) and wave shots; the second's fire blast (levels 0-4, the last animating 40-43), swords in
// flight and stuck (with their two-frame loops), the rising slash, and the muzzle flash on the second
// effect sheet.
struct AttackFrames {
  int sheet;
  std::vector<int> frames;
};
const AttackFrames kAttackFrames[] = {
    {36, {128, 129, 130, 10, 11, 256, 131, 132, 133, 134}},
    {36, {135, 136, 12, 17, 40, 41, 42, 43}},
    {36, {137, 138, 24, 31, 7, 141, 142, 46, 47, 44, 45, 22, 23, 13}},
    {35, {91, 92, 93, 94}},
};

bool is_attack(int sheet, int frame) {
  for (const AttackFrames& a : kAttackFrames)
    if (a.sheet == sheet && std::find(a.frames.begin(), a.frames.end(), frame) != a.frames.end()) return true;
  return false;
}

// Pickups, keys, chests, markers and tiles of the effect sheets are solid things, not effects; so are
// the player's attacks.
bool is_solid_thing(int sheet, int frame) {
  if (is_attack(sheet, frame)) return true;
  if (sheet != 36) return false;
  constexpr int kRanges[][2] = {{5, 5},   {21, 21},   {48, 49},   {60, 63},   {66, 72},   {183, 183},
                                {187, 187}, {206, 207}, {216, 227}, {283, 289}};
  for (const auto& r : kRanges)
    if (frame >= r[0] && frame <= r[1]) return true;
  return false;
}

// Rule: no effect frame larger than 16 px, drawn seven times over the stage, hides what lies behind
// it by more than three quarters over more than a tenth of its box. Shots (16 px and less) stay
// small and bright: at least half of a shot's painted pixels are opaque and vivid.
TEST(PlaceholderLook, StackedEffectsLeaveTheStageVisible) {
  Frames frames;
  int effects = 0, shots = 0;
  std::ostringstream covering;
  for (int sheet : {35, 36}) {
    for (int frame : frames.frames_of(sheet, 0)) {
      if (is_solid_thing(sheet, frame) || frames.holds_smaller(sheet, 0, frame)) continue;
      const Frame f = frames.get(sheet, 0, frame);
      if (f.w <= 0 || f.h <= 0) continue;
      if (std::max(f.w, f.h) <= 16) {
        int painted = 0, bright = 0;
        for (uint32_t c : f.pixels) {
          if (alpha_of(c) == 0) continue;
          ++painted;
          bright += alpha_of(c) == 255 && std::max({channel(c, 16), channel(c, 8), channel(c, 0)}) >= 200;
        }
        EXPECT_GT(painted, 0) << "shot " << sheet << "/" << frame;
        EXPECT_GE(2 * bright, painted) << "shot " << sheet << "/" << frame;
        ++shots;
        continue;
      }
      size_t hidden = 0;
      for (uint32_t c : f.pixels) hidden += seen_through(alpha_of(c)) < 64;
      if (hidden * 10 > f.pixels.size())
        covering << " " << sheet << "/" << frame << " (" << 100 * hidden / f.pixels.size() << "%)";
      ++effects;
    }
  }
  EXPECT_GT(effects, 200);
  EXPECT_GT(shots, 20);
  EXPECT_EQ(covering.str(), "") << "effect frames that cover over a tenth of their box";
}

// A colour the player's attacks keep to and enemy shots never use: green or blue well above red.
bool is_cool(uint32_t c) { return std::max(channel(c, 8), channel(c, 0)) - channel(c, 16) >= 60; }
// Near white: the hot core both kinds of shot share.
bool is_whitish(uint32_t c) { return std::min({channel(c, 16), channel(c, 8), channel(c, 0)}) >= 200; }

// Rule: every frame of the player's attacks reads at a glance: what it paints spans at least three
// quarters of the frame's longer side, at least an eighth of the frame is solid and bright, and
// every coloured pixel is cool. Enemy shots (the effect frames of 16 px and less that are not the
// player's) have no cool pixel at all.
TEST(PlaceholderLook, AttacksAreBrightFullAndUnlikeEnemyShots) {
  Frames frames;
  std::ostringstream faults;
  int attacks = 0;
  for (const AttackFrames& a : kAttackFrames)
    for (int frame : a.frames) {
      ASSERT_TRUE(frames.has(a.sheet, 0, frame)) << a.sheet << "/" << frame;
      const Frame f = frames.get(a.sheet, 0, frame);
      int x0 = f.w, x1 = -1, y0 = f.h, y1 = -1, solid = 0, warm = 0;
      for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
          const uint32_t c = f.at(x, y);
          if (alpha_of(c) == 0) continue;
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
          solid += alpha_of(c) == 255 && std::max({channel(c, 16), channel(c, 8), channel(c, 0)}) >= 200;
          warm += !is_whitish(c) && !is_cool(c) && alpha_of(c) == 255;
        }
      const int span = std::max(x1 - x0, y1 - y0) + 1;
      if (4 * span < 3 * std::max(f.w, f.h) || 8 * solid < f.w * f.h || warm > 0)
        faults << " " << a.sheet << "/" << frame << " (spans " << span << " of " << std::max(f.w, f.h) << ", "
               << 100 * solid / (f.w * f.h) << "% solid, " << warm << " warm pixels)";
      ++attacks;
    }
  EXPECT_EQ(attacks, 36);
  EXPECT_EQ(faults.str(), "") << "attack frames that do not read";

  int shots = 0;
  for (int sheet : {35, 36})
    for (int frame : frames.frames_of(sheet, 0)) {
      const Frame f = frames.get(sheet, 0, frame);
      if (std::max(f.w, f.h) > 16 || is_solid_thing(sheet, frame)) continue;
      int cool = 0;
      for (uint32_t c : f.pixels) cool += alpha_of(c) != 0 && !is_whitish(c) && is_cool(c);
      EXPECT_EQ(cool, 0) << "enemy shot " << sheet << "/" << frame << " looks like the player's";
      ++shots;
    }
  EXPECT_GT(shots, 20);
}

// The effect frames the game draws enlarged: (sheet, frame) with the most screen pixels it gives one
// of their pixels (three times the largest scale) and how many copies it stacks then. The entrance
// flash grows by 0.15 a frame while its visibility drops by 15 (last drawn at 2.1, once); the rings
// of rays and of the slow shot reach 1.76 and 2.0; the boss's last burst 1.98; the clouds 4.5; the
// exit rings 1.5; the guard ring grows by 0.2 while its visibility drops by 8 (5.4, once); the
// white-out grows by 6 for 10 frames; the red-out is drawn eight times over at 120.
struct EnlargedEffect {
  int sheet, frame;
  double zoom;
  int copies;
};
const EnlargedEffect kEnlargedEffects[] = {
    {36, 2, 6.3, 1},   {36, 3, 6.0, 1},   {36, 15, 5.94, 1},   {36, 16, 13.5, 1},   {36, 145, 4.5, 1},
    {36, 146, 4.5, 1}, {35, 95, 16.2, 1}, {36, 186, 180, 1},   {36, 181, 360, 8},   {36, 191, 360, 8},
};

// What covers the scene behind after `copies` draws of a pixel, 0-255.
int stacked_alpha(uint32_t alpha, int copies) {
  int left = 255;
  for (int k = 0; k < copies; ++k) left = left * int(255 - alpha) / 255;
  return 255 - left;
}

// Rule: enlarged, an effect keeps its strokes thin: nothing that covers the scene by more than
// three eighths (a stroke, a core) is wider than four screen pixels at the largest size it is drawn
// (the side of the largest square of such pixels, times the screen pixels per picture pixel).
TEST(PlaceholderLook, EnlargedEffectsKeepThinStrokes) {
  Frames frames;
  std::ostringstream thick;
  for (const EnlargedEffect& e : kEnlargedEffects) {
    ASSERT_TRUE(frames.has(e.sheet, 0, e.frame)) << e.sheet << "/" << e.frame;
    const Frame f = frames.get(e.sheet, 0, e.frame);
    // The side of the largest square of strong pixels ending at each pixel.
    std::vector<int> side(size_t(f.w) * f.h, 0);
    int widest = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        if (stacked_alpha(alpha_of(f.at(x, y)), e.copies) < 96) continue;
        const int up = y > 0 ? side[size_t(y - 1) * f.w + x] : 0, left = x > 0 ? side[size_t(y) * f.w + x - 1] : 0;
        const int diagonal = x > 0 && y > 0 ? side[size_t(y - 1) * f.w + x - 1] : 0;
        side[size_t(y) * f.w + x] = 1 + std::min({up, left, diagonal});
        widest = std::max(widest, side[size_t(y) * f.w + x]);
      }
    if (widest * e.zoom > 4.0)
      thick << " " << e.sheet << "/" << e.frame << " (" << widest * e.zoom << " screen pixels)";
  }
  EXPECT_EQ(thick.str(), "") << "enlarged effects with thick strokes";
}

struct Pair {
  int sheet, plain, lit;
};

// The frames a cursor or a chosen value is drawn with, and the plain frames they stand beside or
// over: menu labels (a words row of two frames: plain, highlighted), the camera and sound value
// digits (48 + k plain, 16 + k chosen), the window-size digits (1 + k, 17 + k over it) and the
// side arrows (16, and 17 pulsing over it).
std::vector<Pair> highlight_pairs() {
  std::vector<Pair> pairs;
  for (int i = 0; i < kFrameWordsCount; ++i) {
    const FrameWords& row = kFrameWords[i];
    if ((row.sheet == 11 || row.sheet == 45 || row.sheet == 66) && row.last_frame == row.first_frame + 1)
      pairs.push_back({row.sheet, row.first_frame, row.last_frame});
  }
  for (int k = 0; k <= 5; ++k) pairs.push_back({28, 48 + k, 16 + k});
  for (int k = 0; k <= 4; ++k) pairs.push_back({28, 1 + k, 17 + k});
  pairs.push_back({42, 16, 17});
  return pairs;
}

// The mean colour of the light, opaque pixels: the ink and the marks, not the dark edge.
std::array<double, 3> ink_colour(const Frame& f) {
  std::array<double, 3> sum{};
  int n = 0;
  for (uint32_t c : f.pixels) {
    if (alpha_of(c) != 255 || luminance(c) < 100) continue;
    for (int i = 0; i < 3; ++i) sum[i] += channel(c, 16 - 8 * i);
    ++n;
  }
  for (double& s : sum) s /= std::max(1, n);
  return sum;
}

// Rule: a highlighted frame is told apart from its plain one at a glance when its ink is at least
// 100 apart in colour (RGB distance, 0-441) and at least an eighth of what either frame paints looks
// different (a small arrow paints little of its box).
TEST(PlaceholderLook, HighlightedFramesStandApartFromPlainOnes) {
  Frames frames;
  const std::vector<Pair> pairs = highlight_pairs();
  ASSERT_GT(pairs.size(), 80u);
  std::ostringstream alike;
  for (const Pair& p : pairs) {
    ASSERT_TRUE(frames.has(p.sheet, 0, p.plain) && frames.has(p.sheet, 0, p.lit)) << p.sheet << "/" << p.plain;
    const Frame plain = frames.get(p.sheet, 0, p.plain), lit = frames.get(p.sheet, 0, p.lit);
    const std::array<double, 3> a = ink_colour(plain), b = ink_colour(lit);
    const double distance = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                      (a[2] - b[2]) * (a[2] - b[2]));
    // The boxes are compared where both have pixels (a pair's frames may be cut a little apart).
    const int w = std::min(plain.w, lit.w), h = std::min(plain.h, lit.h);
    int differing = 0, painted = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t a = plain.pixels[size_t(y) * plain.w + x], b = lit.pixels[size_t(y) * lit.w + x];
        differing += a != b;
        painted += alpha_of(a) != 0 || alpha_of(b) != 0;
      }
    if (distance < 100 || differing * 8 < painted)
      alike << " " << p.sheet << "/" << p.plain << "-" << p.lit << " (colour " << int(distance) << ", "
            << 100 * differing / std::max(1, painted) << "% of the painted pixels differ)";
  }
  EXPECT_EQ(alike.str(), "") << "highlighted frames that look like their plain ones";
}

}  // namespace

namespace {

// The character select shows the two figures in their colours (blue, green), large under the cursor
// and small beside it; the second character, still locked, a dark shape without its colour.
TEST(PlaceholderLook, CharacterSelectShowsTheFigures) {
  Frames frames;
  auto blue = [](uint32_t c) { return channel(c, 0) - std::max(channel(c, 16), channel(c, 8)) > 60; };
  auto green = [](uint32_t c) { return channel(c, 8) - std::max(channel(c, 16), channel(c, 0)) > 40; };
  // The share of the box, in percent, in a colour.
  auto share = [&](int frame, auto in_colour) {
    const Frame f = frames.get(70, 0, frame);
    return 100 * std::count_if(f.pixels.begin(), f.pixels.end(), in_colour) / std::max<size_t>(1, f.pixels.size());
  };
  for (int frame : {0, 3}) EXPECT_GE(share(frame, blue), 5) << frame;
  for (int frame : {1, 4}) EXPECT_GE(share(frame, green), 5) << frame;
  for (int frame : {2, 5}) EXPECT_EQ(share(frame, green), 0) << frame;
}

// The sky of the stages' opening parts is drawn again upside down below a black gap; it darkens to
// black at its bottom edge, so the gap reads as the horizon and not as a band across the view.
TEST(PlaceholderLook, SkyMeetsTheGapInBlack) {
  PlaceholderOptions options;
  options.languages = {0};
  for (const PlaceholderPicture& p : placeholder_pictures(options)) {
    if (p.path != "00/img/Aurora.jpg") continue;
    const std::vector<uint32_t> pixels = placeholder_picture_pixels(p);
    for (int x = 0; x < p.width; ++x) EXPECT_LE(luminance(pixels[size_t(p.height - 1) * p.width + x]), 4) << x;
    return;
  }
  FAIL() << "no sky picture";
}

}  // namespace

namespace {

struct WindowStyle {
  int sheet, first_piece, background;
};

// The window pieces the game assembles windows from: the front end's five styles and the eight of play
// and dialogues. Pieces 0-3 the corners (NW, NE, SW, SE), 4-7 the edges (W, E, N, S), stretched along
// the window over the stretched background.
std::vector<WindowStyle> window_styles() {
  std::vector<WindowStyle> out = {{8, 3, 43}, {8, 67, 44}, {8, 75, 45}, {8, 108, 44}, {8, 117, 44}};
  for (int k = 0; k < 8; ++k) out.push_back({31, 10 * k, 100 + k});
  return out;
}

// Rule: a window piece is its rim and the window's panel, nothing more: every pixel further than a
// quarter of the piece from its outer sides is the background's colour (no sheet label, no box), and
// an edge is the same all along the length it is stretched over, so windows of every size join. The
// front end's style 1 alone adds a rule across its top pieces 8 down (rows 7-8 of 16), where the
// character select's box, drawn from 8 above the screen, shows its top.
TEST(PlaceholderLook, WindowPiecesAreARimRoundThePanel) {
  Frames frames;
  std::ostringstream faults;
  for (const WindowStyle& s : window_styles()) {
    const uint32_t panel = frames.get(s.sheet, 0, s.background).pixels.at(0);
    for (int piece = 0; piece < 8; ++piece) {
      const int frame = s.first_piece + piece;
      const Frame f = frames.get(s.sheet, 0, frame);
      const bool left = piece == 0 || piece == 2 || piece == 4, right = piece == 1 || piece == 3 || piece == 5;
      const bool top = piece == 0 || piece == 1 || piece == 6, bottom = piece == 2 || piece == 3 || piece == 7;
      const int quarter = std::max(f.w, f.h) / 4;
      int stray = 0, uneven = 0;
      for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
          const uint32_t c = f.pixels[size_t(y) * f.w + x];
          const int depth = std::min({left ? x : 1 << 20, right ? f.w - 1 - x : 1 << 20, top ? y : 1 << 20,
                                      bottom ? f.h - 1 - y : 1 << 20});
          const int u = std::max(1, std::max(f.w, f.h) / 16);
          const bool second_rule = s.sheet == 8 && s.first_piece == 67 && top && y >= 7 * u && y < 9 * u;
          stray += depth >= quarter && c != panel && !second_rule;
          if (piece == 4 || piece == 5) uneven += c != f.pixels[x];             // rows alike
          if (piece == 6 || piece == 7) uneven += c != f.pixels[size_t(y) * f.w];  // columns alike
        }
      if (stray || uneven) faults << " " << s.sheet << "/" << frame << " (" << stray << " stray, " << uneven << " uneven)";
    }
  }
  EXPECT_EQ(faults.str(), "") << "window pieces with something besides their rim";
}

// Rule: a scroll arrow is a picture, not a letter: one unbroken run of colour in every row, widening
// from the tip to a base at least half the frame wide.
TEST(PlaceholderLook, ScrollArrowsAreTriangles) {
  struct Arrow {
    int sheet, variant, frame;
    bool down;
  };
  const Arrow arrows[] = {{8, 0, 101, true},   {40, 0, 132, false}, {40, 0, 133, true},
                          {40, 5, 217, false}, {40, 5, 218, true},  {13, 0, 77, false}};
  Frames frames;
  for (const Arrow& a : arrows) {
    SCOPED_TRACE(testing::Message() << a.sheet << "/" << a.variant << "/" << a.frame);
    const Frame f = frames.get(a.sheet, a.variant, a.frame);
    std::vector<int> widths;
    for (int y = 0; y < f.h; ++y) {
      int runs = 0, width = 0;
      bool in_run = false;
      for (int x = 0; x < f.w; ++x) {
        const bool lit = luminance(f.pixels[size_t(y) * f.w + x]) >= 100 && alpha_of(f.pixels[size_t(y) * f.w + x]);
        runs += lit && !in_run;
        width += lit;
        in_run = lit;
      }
      EXPECT_LE(runs, 1) << "row " << y;
      if (width > 0) widths.push_back(width);
    }
    ASSERT_GE(widths.size(), 3u);
    if (a.down) std::reverse(widths.begin(), widths.end());  // tip first
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    EXPECT_GE(2 * widths.back(), f.w);
  }
}

}  // namespace
