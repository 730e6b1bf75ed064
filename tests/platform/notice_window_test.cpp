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

}  // namespace
