#include <gtest/gtest.h>

#include <string>

#include "tools/placeholder_words.h"

namespace {

std::string words_of(int sheet, int variant, int frame) {
  const char* w = frame_words(sheet, variant, frame);
  return w ? w : "(none)";
}

TEST(PlaceholderWords, LooksUpByExactKey) {
  struct Case {
    int sheet, variant, frame;
    const char* words;
  };
  const Case cases[] = {
      {11, 0, 8, "New game"},  // a plain label and its highlighted twin share one row
      {11, 0, 9, "New game"},
      {28, 0, 12, ":"},        // signs are their own character
      {28, 0, 13, " "},
      {40, 0, 50, "This slot holds a saved game."},  // the same frame of another strip picture
      {40, 1, 50, "Yes"},
      {33, 6, 2, "Stage 7 boss"},
      {33, 10, 3, "Final boss"},
      {40, 0, 500, "(none)"},  // a frame with no stated meaning
      {11, 1, 8, "(none)"},    // a variant the sheet does not have
      {127, 0, 0, "(none)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(words_of(c.sheet, c.variant, c.frame), c.words) << c.sheet << "/" << c.variant << "/" << c.frame;
  }
}

TEST(PlaceholderWords, TableIsInSheetOrder) {
  ASSERT_GT(kFrameWordsCount, 0);
  for (int i = 1; i < kFrameWordsCount; ++i) {
    const FrameWords& a = kFrameWords[i - 1];
    const FrameWords& b = kFrameWords[i];
    EXPECT_LE(a.sheet, b.sheet) << "row " << i;
    EXPECT_LE(b.first_frame, b.last_frame) << "row " << i;
  }
}

}  // namespace
