// Pixels drawn into the headless back buffer: mirroring, rotation, clipping, blending, filtering,
// boxes, text and the on-screen log.
#include <gtest/gtest.h>

#include <cmath>

#include "picture_fixture.h"

using namespace fixture;

namespace {

int channel(uint32_t p, int shift) { return int((p >> shift) & 255); }

TEST(Drawing, StretchedWithReversedCornersMirrors) {
  start_headless();
  const int across = load_png("rb.png", 2, 1, {kRed, kBlue});
  const int down = load_png("rb_down.png", 1, 2, {kRed, kBlue});
  DrawImageStretched(10, 0, 30, 10, across, 1);  // plain
  DrawImageStretched(70, 0, 50, 10, across, 1);  // x2 < x1
  DrawImageStretched(100, 40, 110, 20, down, 1);  // y2 < y1
  EXPECT_EQ(back(10, 5), kRed);
  EXPECT_EQ(back(29, 5), kBlue);
  EXPECT_EQ(back(30, 5), kBlack) << "right edge exclusive";
  EXPECT_EQ(back(50, 5), kBlue);
  EXPECT_EQ(back(69, 5), kRed);
  EXPECT_EQ(back(70, 5), kBlack);
  EXPECT_EQ(back(105, 20), kBlue);
  EXPECT_EQ(back(105, 39), kRed);
}

TEST(Drawing, ThreeTimesEnlargementKeepsEveryPixelAsABlock) {
  start_headless();
  const int pic = load_png("grid.png", 3, 2, {kRed, kGreen, kBlue, kWhite, kBlack, kRed});
  DrawBox(0, 0, 200, 200, 0xFF404040u, 1);
  DrawImageStretched(39, 0, 48, 6, pic, 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint32_t want = std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite, kBlack, kRed}[(y / 3) * 3 + x / 3];
      EXPECT_EQ(back(39 + x, y), want) << x << "," << y;
    }
}

// Every destination pixel shows the source pixel under its centre: checked against that rule for
// enlarged, shrunk, mirrored, clipped and cut-out draws of a picture with transparent holes.
TEST(Drawing, NearestDrawsMatchTheCentreSamplingRule) {
  start_headless();
  SetColorKey(0, 255, 0);
  const int w = 7, h = 5;
  std::vector<uint32_t> pixels(w * h);
  for (int i = 0; i < w * h; ++i)
    pixels[i] = (i % 4 == 1 || i == 17) ? kGreen : 0xFF000000u | uint32_t(i * 0x070B13);
  const int pic = load_png("holes.png", w, h, pixels);
  const int cut = CreateSubImage(2, 1, 4, 3, pic);
  struct Case {
    int handle, sx, sy, sw, sh;  // the part of the picture drawn
    int x1, y1, x2, y2;
    int clip[4];
  };
  const Case cases[] = {
      {pic, 0, 0, w, h, 100, 100, 121, 115, {0, 0, 1280, 720}},   // x3
      {pic, 0, 0, w, h, 121, 100, 100, 115, {0, 0, 1280, 720}},   // x3 mirrored
      {pic, 0, 0, w, h, 100, 130, 104, 127, {0, 0, 1280, 720}},   // shrunk, flipped in y
      {pic, 0, 0, w, h, 110, 100, 100, 103, {0, 0, 1280, 720}},   // shrunk and mirrored
      {pic, 0, 0, w, h, 95, 90, 145, 130, {103, 95, 131, 128}},   // odd scale, clipped on all sides
      {cut, 0, 0, 4, 3, 130, 100, 118, 109, {121, 0, 1280, 720}},  // cut-out, mirrored, clipped
      {pic, 1, 1, 5, 3, 100, 100, 115, 109, {0, 0, 1280, 720}},   // source rectangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    ClearTargetScreen();
    SetClipRect(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
    DrawImageRectStretched(c.x1, c.y1, c.x2, c.y2, c.sx, c.sy, c.sw, c.sh, c.handle, 1);
    ResetClipRect();
    const int x0 = std::min(c.x1, c.x2), x3 = std::max(c.x1, c.x2), y0 = std::min(c.y1, c.y2), y3 = std::max(c.y1, c.y2);
    const int ox = c.handle == cut ? 2 : 0, oy = c.handle == cut ? 1 : 0;
    int mismatches = 0;
    for (int py = 80; py < 150; ++py)
      for (int px = 80; px < 160; ++px) {
        uint32_t want = kBlack;
        const bool inside = px >= x0 && px < x3 && py >= y0 && py < y3 && px >= c.clip[0] && px < c.clip[2] &&
                            py >= c.clip[1] && py < c.clip[3];
        if (inside) {
          int u = int(((2 * (px - x0) + 1) * c.sw) / (2 * (x3 - x0)));
          int v = int(((2 * (py - y0) + 1) * c.sh) / (2 * (y3 - y0)));
          if (c.x2 < c.x1) u = c.sw - 1 - u;
          if (c.y2 < c.y1) v = c.sh - 1 - v;
          const uint32_t p = pixels[(oy + c.sy + v) * w + ox + c.sx + u];
          if (p != kGreen) want = p;
        }
        mismatches += back(px, py) != want;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(Drawing, RotatedTurnsClockwiseAboutTheCentreAndMirrors) {
  start_headless();
  const int pic = load_png("rot.png", 2, 1, {kRed, kBlue});
  const double quarter = 3.14159265358979 / 2;
  struct Case {
    double angle;
    int mirror;
    int first_x, first_y;  // where the red half lands, relative to the centre
  };
  const Case cases[] = {
      {0, 0, -5, 0},       {quarter, 0, 0, -5},     {2 * quarter, 0, 5, 0},
      {0, 1, 5, 0},        {quarter, 1, 0, 5},      {-quarter, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " mirror " << c.mirror);
    ClearTargetScreen();
    DrawImageRotated(200, 200, 10.0, c.angle, pic, 1, c.mirror);
    EXPECT_EQ(back(200 + c.first_x, 200 + c.first_y), kRed);
    EXPECT_EQ(back(200 - c.first_x, 200 - c.first_y), kBlue);
  }
  // Scale: 2 x 1 at scale 10 spans 20 x 10 around the centre.
  ClearTargetScreen();
  DrawImageRotated(200, 200, 10.0, 0.0, pic, 1);
  EXPECT_EQ(back(190, 196), kRed);
  EXPECT_EQ(back(209, 204), kBlue);
  EXPECT_EQ(back(189, 200), kBlack);
  EXPECT_EQ(back(210, 200), kBlack);
  EXPECT_EQ(back(200, 194), kBlack);
}

TEST(Drawing, ClipRectangleCutsDrawsButKeepsTheirPlacement) {
  start_headless();
  const int strip = load_png("strip.png", 4, 1, {kRed, kGreen, kBlue, kWhite});
  SetClipRect(15, 10, 40, 20);
  DrawImageStretched(0, 0, 40, 30, strip, 1);
  EXPECT_EQ(back(14, 15), kBlack);
  EXPECT_EQ(back(15, 15), kGreen);
  EXPECT_EQ(back(25, 15), kBlue);
  EXPECT_EQ(back(39, 19), kWhite);
  EXPECT_EQ(back(25, 9), kBlack);
  EXPECT_EQ(back(25, 20), kBlack) << "bottom edge exclusive";
  DrawImageRotated(30, 15, 40.0, 0.5, strip, 1);
  EXPECT_EQ(back(30, 25), kBlack);
  EXPECT_EQ(back(45, 15), kBlack);
  ResetClipRect();
  DrawBox(100, 100, 110, 105, kWhite, 1);
  EXPECT_EQ(back(100, 100), kWhite);
  EXPECT_EQ(back(109, 104), kWhite);
  EXPECT_EQ(back(110, 104), kBlack);
  // clip rectangles beyond the screen are cut to it
  SetClipRect(-50, -50, 5000, 5000);
  DrawBox(-10, -10, 2000, 2000, kBlue, 1);
  EXPECT_EQ(back(0, 0), kBlue);
  EXPECT_EQ(back(1279, 719), kBlue);
}

TEST(Drawing, BlendModesOnBoxesAndPictures) {
  start_headless();
  struct Case {
    int mode, value;
    uint32_t under, colour;
    int draws;
    int expect;  // red channel
  };
  const Case cases[] = {
      {kBlendAlpha, 128, kBlack, kWhite, 1, 128},
      {kBlendAlpha, 300, kBlack, kWhite, 1, 255},  // above 255 acts as 255
      {kBlendAlpha, 0, kBlack, kWhite, 1, 0},
      {kBlendAlpha, 64, 0xFFC80000u, kBlack, 1, 150},
      {kBlendAdd, 255, 0xFF640000u, 0xFF640000u, 1, 200},
      {kBlendAdd, 255, 0xFF640000u, 0xFF640000u, 3, 255},  // saturates
      {kBlendAdd, 128, 0xFF000000u, 0xFFC80000u, 1, 100},
      {kBlendNone, 10, kBlack, kWhite, 1, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
    SetBlendMode(kBlendNone, 0);
    DrawBox(0, 0, 10, 10, c.under, 1);
    SetBlendMode(c.mode, c.value);
    for (int i = 0; i < c.draws; ++i) DrawBox(0, 0, 10, 10, c.colour, 1);
    EXPECT_NEAR(channel(back(5, 5), 16), c.expect, 1);
    EXPECT_EQ(back(5, 5) >> 24, 0xFFu);
  }
  // A picture's own alpha with no blend mode; the same picture drawn opaque.
  SetBlendMode(kBlendNone, 0);
  const int half = load_png("half.png", 1, 1, {0x800000FFu});
  DrawBox(0, 0, 10, 10, kRed, 1);
  DrawImage(0, 0, half, 1);
  EXPECT_NEAR(channel(back(0, 0), 16), 127, 1);
  EXPECT_NEAR(channel(back(0, 0), 0), 128, 1);
  DrawImage(1, 0, half, 0);
  EXPECT_EQ(channel(back(1, 0), 16), 0);
  // Picture under alpha 128 and additive
  const int white = load_png("white.png", 1, 1, {kWhite});
  DrawBox(0, 0, 10, 10, kBlack, 1);
  SetBlendMode(kBlendAlpha, 128);
  DrawImage(2, 2, white, 1);
  EXPECT_NEAR(channel(back(2, 2), 8), 128, 1);
  SetBlendMode(kBlendAdd, 255);
  DrawImage(2, 2, white, 1);
  EXPECT_EQ(back(2, 2), kWhite);
}

TEST(Drawing, BilinearFilterBlendsWithinTheSourceRectangleOnly) {
  start_headless();
  const int ramp = load_png("ramp.png", 2, 1, {kBlack, kWhite});
  SetDrawFilter(kFilterBilinear);
  DrawImageStretched(0, 0, 4, 1, ramp, 0);
  EXPECT_EQ(channel(back(0, 0), 16), 0);
  EXPECT_NEAR(channel(back(1, 0), 16), 64, 2);
  EXPECT_NEAR(channel(back(2, 0), 16), 191, 2);
  EXPECT_EQ(channel(back(3, 0), 16), 255);
  // the white middle of a red-white-blue sheet stays white when enlarged: neighbours never bleed in
  const int sheet = load_png("rwb.png", 3, 1, {kRed, kWhite, kBlue});
  const int middle = CreateSubImage(1, 0, 1, 1, sheet);
  DrawImageStretched(10, 10, 30, 30, middle, 1);
  DrawImageRectStretched(40, 10, 60, 30, 1, 0, 1, 1, sheet, 1);
  DrawImageRotated(100, 100, 20.0, 0.3, middle, 1);
  for (int x : {10, 20, 29, 40, 59}) EXPECT_EQ(back(x, 20), kWhite) << x;
  EXPECT_EQ(back(100, 100), kWhite);
  EXPECT_EQ(back(105, 95), kWhite);
  SetDrawFilter(kFilterNearest);
  ClearTargetScreen();
  DrawImageStretched(0, 0, 4, 1, ramp, 0);
  EXPECT_EQ(back(1, 0), kBlack);
  EXPECT_EQ(back(2, 0), kWhite);
}

TEST(Drawing, RectStretchedTakesTheSourceRectangle) {
  start_headless();
  const int pic = load_png("quad.png", 2, 2, {kRed, kGreen, kBlue, kWhite});
  // the top half of the right column, as a gauge draws a part of its picture
  DrawImageRectStretched(0, 0, 6, 6, 1, 0, 1, 1, pic, 1);
  EXPECT_EQ(back(0, 0), kGreen);
  EXPECT_EQ(back(5, 5), kGreen);
  DrawImageRectStretched(10, 0, 16, 12, 0, 0, 2, 2, pic, 1);
  EXPECT_EQ(back(10, 0), kRed);
  EXPECT_EQ(back(15, 11), kWhite);
  // zero-sized source draws nothing
  DrawImageRectStretched(20, 0, 30, 10, 0, 0, 0, 2, pic, 1);
  EXPECT_EQ(back(25, 5), kBlack);
  // a source rectangle reaching past the picture repeats its edge rather than reading beyond it
  DrawImageRectStretched(40, 0, 80, 40, -1, -1, 4, 4, pic, 1);
  EXPECT_EQ(back(40, 0), kRed);
  EXPECT_EQ(back(79, 39), kWhite);
}

TEST(Drawing, OutlinedBoxDrawsOnlyItsBorder) {
  start_headless();
  DrawColourBox(10, 10, 20, 15, kWhite, 0);
  EXPECT_EQ(back(10, 10), kWhite);
  EXPECT_EQ(back(19, 14), kWhite);
  EXPECT_EQ(back(10, 14), kWhite);
  EXPECT_EQ(back(15, 12), kBlack);
  EXPECT_EQ(back(20, 10), kBlack);
  EXPECT_EQ(back(15, 15), kBlack);
  // a translucent outline blends each border pixel once, corners included
  SetBlendMode(kBlendAdd, 255);
  DrawBox(30, 30, 40, 40, 0xFF400000u, 0);
  EXPECT_EQ(back(30, 30), 0xFF400000u);
  EXPECT_EQ(back(39, 39), 0xFF400000u);
}

// Long state-only runs skip the pixel work: draws still answer as usual (a missing picture is still
// refused) but nothing reaches the frame.
TEST(Drawing, SkippedPixelsLeaveTheFrameButDrawsStillAnswer) {
  start_headless();
  const int pic = load_png("one.png", 1, 1, {kRed});
  HeadlessSkipPixels(1);
  EXPECT_EQ(DrawImage(5, 5, pic, 1), 0);
  EXPECT_EQ(DrawImage(5, 5, 999999, 1), -1);
  EXPECT_EQ(DrawBox(0, 0, 50, 50, kWhite, 1), 0);
  EXPECT_EQ(back(5, 5), kBlack);
  EXPECT_EQ(back(20, 20), kBlack);
  HeadlessSkipPixels(0);
  DrawImage(5, 5, pic, 1);
  EXPECT_EQ(back(5, 5), kRed);
}

bool have_font() {
  for (const char* p : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"})
    if (std::filesystem::exists(p)) return true;
  return false;
}

struct InkCount {
  int text = 0, edge = 0;
};

InkCount ink(int x0, int y0, int x1, int y1, uint32_t text, uint32_t edge) {
  InkCount n;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // letters are smoothed: count a pixel as text once it is mostly the text colour
      n.text += back(x, y) != edge && std::abs(channel(back(x, y), 16) - channel(text, 16)) < 100 &&
                std::abs(channel(back(x, y), 0) - channel(text, 0)) < 100;
      n.edge += back(x, y) == edge;
    }
  return n;
}

TEST(Text, DrawsLettersWithAnEdgeAtEachSize) {
  if (!have_font()) GTEST_SKIP() << "no font installed";
  start_headless();
  DrawBox(0, 0, 1280, 720, kBlue, 1);
  int last_ink = 0;
  int y = 10;
  for (int size : {10, 20, 36}) {
    SetDefaultFontSize(size);
    DrawTextLine(100, y, "01:23.45", kWhite, 0);
    const InkCount n = ink(90, y - 2, 400, y + size * 2, kWhite, kBlack);
    EXPECT_GT(n.text, last_ink) << size;
    EXPECT_GT(n.edge, 0) << size;
    last_ink = n.text;
    y += 80;
  }
  // nothing left of the text's top-left beyond its one-pixel edge
  EXPECT_EQ(ink(0, 0, 98, 720, kWhite, kBlack).edge, 0);
}

TEST(Text, JapaneseLinesHaveRealGlyphs) {
  if (!have_font()) GTEST_SKIP() << "no font installed";
  start_headless();
  SetDefaultFontSize(20);
  // A font without these letters draws the same empty box for each; real glyphs differ.
  const char* letters[] = {"セ", "ブ", "失", "敗"};
  std::vector<std::vector<uint32_t>> shapes;
  for (const char* l : letters) {
    ClearTargetScreen();
    DrawTextLine(10, 10, l, kWhite, 0);
    std::vector<uint32_t> shape;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) shape.push_back(back(x, y));
    EXPECT_GT(ink(0, 0, 40, 40, kWhite, kBlack).text, 20) << l;
    for (const auto& other : shapes) EXPECT_NE(shape, other) << l;
    shapes.push_back(shape);
  }
  // bytes that are not UTF-8 draw without harm
  DrawTextLine(10, 10, "\x83\x5A\x81\x5B\xFF", kWhite, 0);
}

TEST(Text, ScreenLogKeepsItsNewestLinesWhenAMessageRepeatsEveryFrame) {
  start_headless();
  PrintScreenLog("first\n");
  for (int frame = 0; frame < 100000; ++frame) PrintScreenLog("again\n");
  PrintScreenLog("last\n");
  EXPECT_LE(ScreenLogLineCount(), 1000u);
  EXPECT_GE(ScreenLogLineCount(), 100u) << "more than a screenful is kept";
  EXPECT_STREQ(ScreenLogLine(ScreenLogLineCount() - 1), "last\n");
  EXPECT_STREQ(ScreenLogLine(ScreenLogLineCount() - 2), "again\n");
}

TEST(Text, ScreenLogStaysOnEveryPresentedFrameButNotInTheBackBuffer) {
  start_headless();
  PrintScreenLog("LoadBlockPosition error\n");
  PrintScreenLog("セーブに失敗しています。詳しくはReadMeをご覧下さい\n");
  ASSERT_EQ(ScreenLogLineCount(), 2u);
  EXPECT_STREQ(ScreenLogLine(0), "LoadBlockPosition error\n");
  EXPECT_STREQ(ScreenLogLine(5), "");
  for (int frame = 0; frame < 3; ++frame) {
    ClearTargetScreen();
    PresentFrame();
    if (!have_font()) continue;
    int lit = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 400; ++x) lit += HeadlessPresentedFrame()[y * kScreenWidth + x] != kBlack;
    EXPECT_GT(lit, 100) << frame;
    EXPECT_EQ(ink(0, 0, 400, 40, kWhite, kBlack).edge, 400 * 40) << "back buffer untouched";
  }
}

}  // namespace
