/*
 * Tests the shell's drawing helpers: reading decimal digits, splitting the Syega count into five
 * left-aligned digits, looking up sprite handles by language, sheet and image, and where sprites
 * land on the headless back buffer. The DrawGeometry fixture starts the game, writes a 16 x 16
 * picture that is red on the left and blue on the right, and loads it. Each test then files that
 * picture under a sprite slot with set_sprite_handle, draws it, and reads single pixels back.
 * Globals such as g_language, g_draw_scale and GameCount carry over between tests, so each test
 * sets the ones it reads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/sprite_tables.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace {

// ---- digits ------------------------------------------------------------------------------------

TEST(DecimalDigits, HighestNonzeroPlace) {
  struct Case {
    int value;
    int place;
  };
  // The result is capped at 7, so 2000000000 gives 7 and not 9. A negative value counts its
  // magnitude, so -15 gives 1, as 15 does.
  const Case cases[] = {{0, 0},         {9, 0},        {10, 1},         {99999, 4},     {100000, 5},
                        {10000000, 7},  {99999999, 7}, {2000000000, 7}, {-15, 1},       {-9, 0}};
  for (const Case& c : cases) EXPECT_EQ(count_decimal_digits(c.value), c.place) << c.value;
}

TEST(DecimalDigits, DigitAtAPlace) {
  struct Case {
    int value;
    int position;
    int digit;
  };
  // The digit at a position is the value over 10 to that power, mod 10. In 4070, position 1 gives
  // 7 and position 3 gives 4.
  const Case cases[] = {{4070, 0, 0}, {4070, 1, 7}, {4070, 2, 0}, {4070, 3, 4}, {4070, 5, 0},
                        {99999, 4, 9}, {7, 0, 7},   {7, 7, 0},
                        // Above 10^8 the top place keeps what is left.
                        {123456789, 7, 12}, {123456789, 0, 9},
                        // Positions outside 0..7 have no digit.
                        {4070, -1, 0}, {4070, 8, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(get_decimal_digit(c.value, c.position), c.digit) << c.value << " @" << c.position;
  }
}

TEST(SyegaDigits, LeftAlignedWithBlanks) {
  struct Case {
    int syega;
    int counting;
    std::vector<int> digits;
  };
  // The number shown is Syega minus g_syega_counting: 10530 - 30 is 10500, and 20 - 30 is below
  // zero, so it shows as 0. Any larger number is capped at 99999, and -1 marks each blank place
  // after the last digit.
  const Case cases[] = {
      {7, 0, {7, -1, -1, -1, -1}},
      {10500, 0, {1, 0, 5, 0, 0}},
      {10530, 30, {1, 0, 5, 0, 0}},   // the part still counting in is not shown yet
      {0, 0, {0, -1, -1, -1, -1}},
      {1000, 0, {1, 0, 0, 0, -1}},
      {99999, 0, {9, 9, 9, 9, 9}},
      {20, 30, {0, -1, -1, -1, -1}},  // negative: shown as 0
      {123456, 0, {9, 9, 9, 9, 9}},   // from a changed save: never more than five places
      {5, -2000000000, {9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    g_common_data.Syega = c.syega;
    g_syega_counting = c.counting;
    // The 42s in out[5] and out[6] show that split_syega_digits writes exactly five entries.
    int out[7] = {42, 42, 42, 42, 42, 42, 42};
    split_syega_digits(out);
    EXPECT_EQ(std::vector<int>(out, out + 5), c.digits) << c.syega << " - " << c.counting;
    EXPECT_EQ(out[5], 42);
    EXPECT_EQ(out[6], 42);
  }
}

// ---- handles, language and size rule -----------------------------------------------------------------

TEST(DrawSprite, MissingLanguageDrawsFromLanguageZeroAtTheSheetScale) {
  // Language 1 holds -1 for this sprite, so language 1 draws language 0's handle at sheet 22's
  // scale of 3. Sheet 27 has its own handle in language 1.
  set_sprite_handle(0, 3, 22, 5, 77);
  set_sprite_handle(1, 3, 22, 5, -1);
  set_sprite_handle(1, 0, 27, 12, 78);
  g_language = 1;
  draw_sprite(22, 3, 5, 0, 0, 0, 0);
  EXPECT_EQ(g_draw_language, 0);
  EXPECT_EQ(g_draw_scale, 3);
  draw_sprite(22, 3, 5, 0, 0, 0, 1);
  EXPECT_EQ(g_draw_scale, 1);
  draw_sprite(27, 0, 12, 0, 0, 0, 0);  // a picture sheet is never enlarged
  EXPECT_EQ(g_draw_language, 1);
  EXPECT_EQ(g_draw_scale, 1);
  draw_sprite_rotated(22, 3, 5, 10, 10, 1.0f, 64, 1);
  EXPECT_EQ(g_draw_language, 0);
  EXPECT_EQ(g_draw_scale, 3);
}

TEST(DrawSprite, IndicesOutsideTheTablesDrawNothing) {
  g_language = 0;
  // The 7 marks that no draw was reached, since any draw that finds a table entry overwrites
  // g_draw_scale.
  g_draw_scale = 7;
  draw_sprite(-1, 0, 0, 0, 0, 0, 0);
  draw_sprite(128, 0, 0, 0, 0, 0, 0);
  draw_sprite(22, 32, 0, 0, 0, 0, 0);
  draw_sprite(22, 0, -1, 0, 0, 0, 0);  // img -1 of an object not set up yet
  draw_sprite(22, 0, 512, 0, 0, 0, 0);
  draw_sprite_rotated(22, -3, 5, 0, 0, 1.0f, 0, 0);
  draw_sprite_part(22, 0, 9999, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f);
  draw_sprite_stretched(200, 0, 0, 0, 0, 10, 10);
  draw_sheet16_frame(-4, 0, 1.0f);
  draw_window_frame(8, 0, 0, 100, 100, 0);
  draw_window_frame(-1, 0, 0, 100, 100, 1);
  EXPECT_EQ(g_draw_scale, 7);
  g_language = 5;  // a corrupt language reads no table either
  draw_sprite(22, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(g_draw_scale, 7);
}

// ---- geometry on the headless back buffer --------------------------------------------------------

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

// An uncompressed 32-bit TGA, top row first: the left half red, the right half blue, so a mirrored
// draw shows blue on the left.
void write_halves_tga(const std::string& path, int w, int h, bool green = false) {
  // This is the 18-byte TGA header: type 2 (uncompressed true colour), width and height
  // little-endian, 32 bits per pixel, and descriptor 0x28 (eight alpha bits, top-left origin). The
  // pixels follow in BGRA order.
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 32, 0x28};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool left = x < w / 2;
      if (green) {
        bytes.insert(bytes.end(), {0, 200, 0, 255});  // pure green is the colour key
        continue;
      }
      bytes.insert(bytes.end(), {static_cast<uint8_t>(left ? 0 : 255), 0, static_cast<uint8_t>(left ? 255 : 0), 255});
    }
  }
  write_bytes(path, bytes.data(), bytes.size());
}

class DrawGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.start(), 0);
    write_halves_tga("halves.tga", 16, 16);
    picture = LoadImageFile("halves.tga", 0);
    ASSERT_GT(picture, 0);
    ClearTargetScreen();
  }
  // The back buffer is row-major and kScreenWidth pixels wide.
  static uint32_t pixel(int x, int y) { return HeadlessBackBuffer()[y * kScreenWidth + x]; }
  GameHarness game;
  int picture = 0;
};

// View x 0 lands on screen x 39, and the frame is 48 pixels wide: red covers 39..62 and blue
// covers 63..86, on rows 0..47.
TEST_F(DrawGeometry, PixelArtFrameIsThreeTimesItsSizeFromTheViewOrigin) {
  set_sprite_handle(0, 0, 22, 0, picture);
  draw_sprite(22, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(pixel(39, 0), kRed);
  EXPECT_EQ(pixel(62, 47), kRed);
  EXPECT_EQ(pixel(63, 0), kBlue);
  EXPECT_EQ(pixel(86, 47), kBlue);
  EXPECT_EQ(pixel(87, 0), kBlack);
  EXPECT_EQ(pixel(38, 0), kBlack);
  EXPECT_EQ(pixel(39, 48), kBlack);
}

TEST_F(DrawGeometry, MirrorReversesTheSameRectangle) {
  set_sprite_handle(0, 0, 22, 0, picture);
  draw_sprite(22, 0, 0, 0, 0, 1, 0);
  EXPECT_EQ(pixel(39, 0), kBlue);
  EXPECT_EQ(pixel(86, 47), kRed);
  EXPECT_EQ(pixel(87, 0), kBlack);
}

// Positions are scaled by 3 even when the sprite is not. View (10, 10) lands on screen (69, 30),
// with 16 pixels of picture from there.
TEST_F(DrawGeometry, UnscaledAndPictureSheetsDrawOnePixelPerPicturePixel) {
  set_sprite_handle(0, 0, 22, 0, picture);
  set_sprite_handle(0, 0, 27, 3, picture);
  draw_sprite(22, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(pixel(54, 15), kBlue);
  EXPECT_EQ(pixel(55, 0), kBlack);
  EXPECT_EQ(pixel(39, 16), kBlack);
  ClearTargetScreen();
  draw_sprite(27, 0, 3, 10, 10, 0, 0);  // never enlarged, whatever unscaled says
  EXPECT_EQ(pixel(69, 30), kRed);
  EXPECT_EQ(pixel(84, 45), kBlue);
  EXPECT_EQ(pixel(85, 30), kBlack);
}

// View x -10 lands on screen x 9, and the play field cuts everything left of 39 and from 1239 on.
// The stretched draw keeps its red at x 9.
TEST_F(DrawGeometry, PlayFieldClipsAndStretchedDrawsDoNot) {
  set_sprite_handle(0, 0, 22, 0, picture);
  draw_sprite(22, 0, 0, -10, 0, 0, 0);  // screen x 9..56, red up to 32
  EXPECT_EQ(pixel(38, 0), kBlack);
  EXPECT_EQ(pixel(39, 0), kBlue);
  draw_sprite(22, 0, 0, 395, 100, 0, 0);  // screen x 1224..1271, red up to 1247
  EXPECT_EQ(pixel(1238, 300), kRed);
  EXPECT_EQ(pixel(1239, 300), kBlack);
  draw_sprite_stretched(22, 0, 0, -10, 150, 6, 166);
  EXPECT_EQ(pixel(9, 450), kRed);
}

TEST_F(DrawGeometry, MissingLanguageDrawsLanguageZerosPicture) {
  set_sprite_handle(0, 0, 22, 0, picture);
  set_sprite_handle(2, 0, 22, 0, -1);
  // A handle of 0 is a slot that was never cut. It draws nothing and does not fall back to
  // language 0.
  set_sprite_handle(2, 0, 22, 1, 0);
  g_language = 2;
  draw_sprite(22, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(pixel(39, 0), kRed);
  ClearTargetScreen();
  draw_sprite(22, 0, 1, 0, 0, 0, 0);  // never cut: nothing
  EXPECT_EQ(pixel(39, 0), kBlack);
}

TEST_F(DrawGeometry, RotatedTurnsClockwiseAndMirroredTurnsTheOtherWay) {
  set_sprite_handle(0, 0, 22, 0, picture);
  // The rotation centre (100, 100) lands on screen (339, 300), and 64 of 256 steps is a quarter
  // turn.
  draw_sprite_rotated(22, 0, 0, 100, 100, 1.0f, 64, 0);  // a quarter turn: the left half on top
  EXPECT_EQ(pixel(339, 280), kRed);
  EXPECT_EQ(pixel(339, 320), kBlue);
  EXPECT_EQ(pixel(339, 326), kBlack);  // 48 pixels across at scale 1 x 3

  ClearTargetScreen();
  draw_sprite_rotated(22, 0, 0, 100, 100, 1.0f, 64, 1);
  // The whole screen is copied so the mirrored draw can be compared pixel for pixel with a direct
  // call that turns by 256 - 64 steps the other way.
  const std::vector<uint32_t> mirrored(HeadlessBackBuffer(), HeadlessBackBuffer() + kScreenWidth * kScreenHeight);
  ClearTargetScreen();
  DrawImageRotated(339, 300, 3.0, (256 - 64) / 256.0 * 2 * 3.1415927410125732, picture, 1, 1);
  const std::vector<uint32_t> expected(HeadlessBackBuffer(), HeadlessBackBuffer() + kScreenWidth * kScreenHeight);
  EXPECT_TRUE(mirrored == expected);
  EXPECT_NE(mirrored[280 * kScreenWidth + 339], kBlack);
}

// Image 16 of sheet 42 is the two-colour picture and image 17 is the green one. A highlighted
// arrow shows green at its centre, and the check at x 485 shows that an arrow is drawn either way.
TEST_F(DrawGeometry, SideArrowsHighlightOnlyWhileTheSineIsPositive) {
  write_halves_tga("green.tga", 16, 16, true);
  set_sprite_handle(0, 0, 42, 16, picture);
  const int green = LoadImageFile("green.tga", 0);
  ASSERT_GT(green, 0);
  set_sprite_handle(0, 0, 42, 17, green);
  constexpr uint32_t kGreen = 0xFF00C800u;
  struct Case {
    int game_count;
    bool highlight;
  };
  // Sine index (3 x GameCount) mod 256: 0 is zero, 150 negative, 33 positive, 192 (mod 256) negative.
  for (const Case c : {Case{0, false}, Case{50, false}, Case{11, true}, Case{320, false}}) {
    GameCount = c.game_count;
    ClearTargetScreen();
    draw_side_arrows(100, 100, 200);  // arrows centred on screen (489, 300) and (789, 300)
    EXPECT_EQ(pixel(489, 300) == kGreen, c.highlight) << c.game_count;
    EXPECT_EQ(pixel(789, 300) == kGreen, c.highlight) << c.game_count;
    EXPECT_NE(pixel(485, 300), kBlack) << c.game_count;
  }
}

TEST_F(DrawGeometry, PartDrawsTheCroppedFraction) {
  set_sprite_handle(0, 0, 22, 0, picture);
  *sprite_frame_slot(0, 0, 22, 0) = SpriteFrame{0, 0, 0, 0, 16, 16};
  // The fractions pick picture columns 8..15 and rows 0..7. At a scale of 3 that is 24 x 24 on
  // screen.
  draw_sprite_part(22, 0, 0, 0, 0, 0.5f, 0.0f, 1.0f, 0.5f);  // the blue quarter, 24 x 24 on screen
  EXPECT_EQ(pixel(39, 0), kBlue);
  EXPECT_EQ(pixel(62, 23), kBlue);
  EXPECT_EQ(pixel(63, 0), kBlack);
  EXPECT_EQ(pixel(39, 24), kBlack);
  // A fraction from a division by zero (a gauge of an empty maximum) draws nothing.
  ClearTargetScreen();
  const float zero = 0.0f;
  // Dividing by zero here gives infinity.
  draw_sprite_part(22, 0, 0, 0, 0, 0.0f, 0.0f, 1.0f / zero, 1.0f);
  EXPECT_EQ(pixel(39, 0), kBlack);
}

TEST_F(DrawGeometry, FramedBoxIsWhiteAroundItsColour) {
  // This sets g_color_white before the second box uses it. A colour of -1 fills the box black
  // inside a white border about 6 screen pixels thick.
  init_basic_colors();
  draw_framed_box(0, 10, 20, 30, -1);
  EXPECT_EQ(pixel(39, 30), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(45, 36), kBlack);
  EXPECT_EQ(pixel(92, 83), kBlack);
  EXPECT_EQ(pixel(93, 83), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(98, 89), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(99, 89), kBlack);  // the background again
  draw_framed_box(0, 10, 20, 30, g_color_white);  // white is a colour, not the -1 of black
  EXPECT_EQ(pixel(45, 36), 0xFFFFFFFFu);
}

}  // namespace
