// The notice window's page, drawn headless as the window draws it: every printable ASCII character
// of a line shows, since a refused folder's path may hold any of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace {

bool have_font() {
  for (const char* p : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                        "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (FILE* f = std::fopen(p, "rb")) {
      std::fclose(f);
      return true;
    }
  return false;
}

// Pixels other than black in the band the page's first line lies in.
int lit_in_first_line() {
  const uint32_t* pixels = HeadlessBackBuffer();
  int lit = 0;
  for (int y = 0; y < kNoticeMargin + 40; ++y)
    for (int x = 0; x < kScreenWidth; ++x) lit += (pixels[y * kScreenWidth + x] & 0xFFFFFF) != 0;
  return lit;
}

TEST(NoticeWindow, EveryPrintableCharacterDraws) {
  if (!have_font()) GTEST_SKIP() << "no font installed";
  SetHeadlessMode(1);
  ASSERT_EQ(InitGameLibrary(), 0);
  SetDefaultFontSize(10);  // the page sets its own size, whatever was set before
  for (int c = 32; c <= 126; ++c) {
    const std::string line(1, static_cast<char>(c));
    const char* lines[] = {line.c_str()};
    ASSERT_EQ(DrawNoticeLines(lines, 1), 0);
    if (c == ' ')
      EXPECT_EQ(lit_in_first_line(), 0);
    else
      EXPECT_GT(lit_in_first_line(), 8) << "'" << line << "' (" << c << ") paints nothing";
  }
  EndGameLibrary();
}

// Lit pixels in columns [x0, x1) and rows [y0, y1).
int lit_in(int x0, int x1, int y0, int y1) {
  const uint32_t* pixels = HeadlessBackBuffer();
  int lit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) lit += (pixels[y * kScreenWidth + x] & 0xFFFFFF) != 0;
  return lit;
}

// Whatever the back buffer held before, the page shows only its lines: nothing of the earlier picture
// is left below or beside them.
TEST(NoticeWindow, PageIsClearedBeforeItsLines) {
  SetHeadlessMode(1);
  ASSERT_EQ(InitGameLibrary(), 0);
  DrawBox(0, 0, kScreenWidth, kScreenHeight, 0xFFFFFF, 1);
  ASSERT_GT(lit_in(0, kScreenWidth, 0, kScreenHeight), 0);
  const char* lines[] = {"x"};
  ASSERT_EQ(DrawNoticeLines(lines, 1), 0);
  EXPECT_EQ(lit_in(0, kScreenWidth, kNoticeMargin + 40, kScreenHeight), 0);
  EXPECT_EQ(lit_in(kNoticeMargin + 200, kScreenWidth, 0, kScreenHeight), 0);
  EndGameLibrary();
}

// A line wider than the page (a long folder path) goes on in the rows below it, each broken where it
// fits, and nothing is drawn past the right margin; a short line still takes one row only.
TEST(NoticeWindow, LongLinesWrapWithinTheMargins) {
  if (!have_font()) GTEST_SKIP() << "no font installed";
  SetHeadlessMode(1);
  ASSERT_EQ(InitGameLibrary(), 0);
  std::string path = "No game data in /";
  for (int i = 0; i < 12; ++i) path += "a-rather-long-folder-name-" + std::to_string(i) + "/";
  const char* lines[] = {path.c_str(), "next"};
  ASSERT_EQ(DrawNoticeLines(lines, 2), 0);
  constexpr int kRow = 40;
  const int right = kScreenWidth - kNoticeMargin + 2;  // the letters' one-pixel edge may reach past
  EXPECT_EQ(lit_in(right, kScreenWidth, 0, kScreenHeight), 0) << "drawn past the right margin";
  int rows = 0;
  while (rows < 12 && lit_in(0, kScreenWidth, kNoticeMargin + kRow * rows, kNoticeMargin + kRow * (rows + 1)) > 0) ++rows;
  EXPECT_GE(rows, 4) << "the path and the line after it";
  // Every row of the path but its last reaches well over half the width: broken where it fits.
  for (int r = 0; r + 2 < rows; ++r)
    EXPECT_GT(lit_in(kScreenWidth * 2 / 3, right, kNoticeMargin + kRow * r, kNoticeMargin + kRow * (r + 1)), 0) << "row " << r;
  // The short line after it: one row, short.
  const int last = kNoticeMargin + kRow * (rows - 1);
  EXPECT_EQ(lit_in(kScreenWidth / 3, kScreenWidth, last, last + kRow), 0);
  EndGameLibrary();
}

}  // namespace
