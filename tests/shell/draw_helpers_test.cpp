#include <gtest/gtest.h>

#include <vector>

#include "resources/sprite_tables.h"
#include "shell/shell.h"

namespace {

// ---- digits ------------------------------------------------------------------------------------

TEST(DecimalDigits, HighestNonzeroPlace) {
  struct Case {
    int value;
    int place;
  };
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
    int out[7] = {42, 42, 42, 42, 42, 42, 42};
    split_syega_digits(out);
    EXPECT_EQ(std::vector<int>(out, out + 5), c.digits) << c.syega << " - " << c.counting;
    EXPECT_EQ(out[5], 42);
    EXPECT_EQ(out[6], 42);
  }
}

// ---- handles, language and size rule -----------------------------------------------------------------

TEST(DrawSprite, MissingLanguageDrawsFromLanguageZeroAtTheSheetScale) {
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

}  // namespace
