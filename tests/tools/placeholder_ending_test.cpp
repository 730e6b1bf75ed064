// The free set's ending reads: every page of both epilogues and every strip of the staff roll shows
// letters, in every language, the closing shows the last page's words and THE END, and the second
// character's talk shows its speaker's face; on the screen as the game draws it, and in the talk
// tables and strips the pages read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "placeholder_fixture.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "stage/stage.h"
#include "support/front_end_road.h"
#include "tools/frame_dump.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_words.h"

namespace {

bool has_letter(const char* words) {
  if (!words) return false;
  for (const char* c = words; *c; ++c)
    if (std::isalpha(static_cast<unsigned char>(*c))) return true;
  return false;
}

// Rows of the strip sheet a language cuts (frames 0 .. count-1).
int strips_in(int language, int sheet, int variant) {
  int count = 0;
  for (const FrameDumpRow& row : collect_frame_rows())
    if (row.language == language && row.sheet == sheet && row.variant == variant) count = std::max(count, row.frame + 1);
  return count;
}

// The rows of each page of an epilogue as its talk table gives them, first row and count.
struct PageRows {
  int kind, first, count;
};
std::vector<PageRows> epilogue_pages(int language, int character) {
  std::vector<PageRows> out;
  int row = 0;
  for (const TalkPageRow& p : placeholder_talk_pages(language, 10 * character + 9)) {
    out.push_back({p.kind, row, p.lines});
    row += p.lines;
  }
  return out;
}

// Per language: the closing's first row and the row whose reaching starts it (first character),
// and the second character's rows the closing shows and the row that starts it.
constexpr int kClosingRow0[3] = {29, 27, 25};
constexpr int kClosingAt0[3] = {31, 30, 29};
constexpr int kClosingAt1[3] = {37, 38, 31};
const std::vector<int> kClosingRows1[3] = {{36}, {35, 36, 37}, {30}};

std::string lower(const char* words) {
  std::string s = words ? words : "";
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ---- the tables and strips the pages read -----------------------------------------------------------

// Every row of every page of both epilogues, in every language, has words with letters in a strip
// the language cuts; the pages reach the closing before the 32 rows of the game's page table run
// out; and the closing shows words: the first character's four rows from its fixed one (those the
// sheet holds) are the last page's and end with THE END, the second character's fixed rows end with
// THE END and stand in place of a narration page.
TEST(PlaceholderEnding, EveryEpiloguePageHasWordsInEveryLanguage) {
  for (int language = 0; language < 3; ++language)
    for (int character = 0; character < 2; ++character) {
      SCOPED_TRACE("language " + std::to_string(language) + ", character " + std::to_string(character + 1));
      const std::vector<PageRows> pages = epilogue_pages(language, character);
      ASSERT_FALSE(pages.empty());
      ASSERT_LT(pages.size(), 32u) << "the game's page table holds 32 rows, the end mark one of them";
      const int strips = strips_in(language, 68, character);
      int closing_page = -1;
      for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_GT(pages[p].count, 0) << "page " << p;
        EXPECT_LE(pages[p].count, character == 0 ? 4 : 3) << "page " << p << " holds more lines than its box";
        for (int r = pages[p].first; r < pages[p].first + pages[p].count; ++r) {
          EXPECT_LT(r, strips) << "row " << r << " has no strip";
          EXPECT_TRUE(has_letter(frame_words_in(language, 68, character, r))) << "page " << p << ", row " << r;
        }
        const int next_first = pages[p].first + pages[p].count;
        const int at = character == 0 ? kClosingAt0[language] : kClosingAt1[language];
        if (closing_page < 0 && next_first >= at) closing_page = static_cast<int>(p);
      }
      ASSERT_GE(closing_page, 0) << "the pages never reach the closing";
      const PageRows& last = pages[static_cast<size_t>(closing_page)];
      if (character == 0) {
        const int from = kClosingRow0[language];
        EXPECT_EQ(last.first, from) << "the closing block is the last page as it was shown";
        std::string shown;
        for (int r = from; r < std::min(from + 4, strips); ++r) {
          const char* line = frame_words_in(language, 68, 0, r);
          if (r >= last.first + last.count) {
            EXPECT_FALSE(has_letter(line)) << "row " << r << " fades in under the last page";
          } else {
            shown = lower(line);
          }
        }
        EXPECT_EQ(shown, "the end");
      } else {
        ASSERT_LT(static_cast<size_t>(closing_page) + 1, pages.size()) << "no page for the closing to stand on";
        EXPECT_EQ(pages[static_cast<size_t>(closing_page) + 1].kind, 10) << "the closing draws on a narration page";
        EXPECT_EQ(last.kind, 10);
        const std::vector<int>& rows = kClosingRows1[language];
        ASSERT_EQ(static_cast<int>(rows.size()), last.count) << "the closing rows are the last page's";
        for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k], last.first + static_cast<int>(k));
        EXPECT_EQ(lower(frame_words_in(language, 68, 1, rows.back())), "the end");
      }
    }
}

// Every strip the staff roll lists has words with letters, in every language.
TEST(PlaceholderEnding, EveryStaffRollStripHasWords) {
  int rows = 0;
  for (const StaffRollRow& row : g_staff_roll_rows) {
    if (row.y == 0) break;
    ++rows;
    for (int language = 0; language < 3; ++language)
      EXPECT_TRUE(has_letter(frame_words_in(language, 40, 6, row.strip))) << "strip " << row.strip;
  }
  EXPECT_EQ(rows, 65);
  EXPECT_EQ(lower(frame_words(40, 6, g_staff_roll_rows[64].strip)), "the end");
}

// ---- on the screen -----------------------------------------------------------------------------------

// Pixels of the letters, white or the gold of headings, in a box of the 400 x 240 view (the play
// field starts 13 in), as screen pixels.
int letter_pixels(int x0, int y0, int x1, int y1) {
  const uint32_t* screen = HeadlessPresentedFrame();
  int count = 0;
  for (int y = std::max(0, 3 * y0); y < std::min(kScreenHeight, 3 * y1); ++y)
    for (int x = std::max(0, 3 * (x0 + 13)); x < std::min(kScreenWidth, 3 * (x1 + 13)); ++x) {
      const uint32_t c = screen[size_t(y) * kScreenWidth + x] & 0xFFFFFFu;
      const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
      if ((r > 235 && g > 235 && b > 235) || (r > 235 && g > 190 && g < 225 && b < 100)) ++count;
    }
  return count;
}

// The skin of the free set's faces, in a box of the view.
int skin_pixels(int x0, int y0, int x1, int y1) {
  const uint32_t* screen = HeadlessPresentedFrame();
  int count = 0;
  for (int y = 3 * y0; y < 3 * y1; ++y)
    for (int x = 3 * (x0 + 13); x < 3 * (x1 + 13); ++x)
      if ((screen[size_t(y) * kScreenWidth + x] & 0xFFFFFFu) == 0xF4C8A0u) ++count;
  return count;
}

// The free set loaded as the loading screen loads it; then the ending entered as the final room
// leaves it for slot 0 of a character. Passes run without drawing but the ones looked at.
class EndingOnTheSet {
 public:
  EndingOnTheSet() {
    placeholder_fixture::link_shared_set(road_.harness().dir());
    HeadlessSkipPixels(1);
    road_.power_on();
    road_.step(240);
  }
  ~EndingOnTheSet() { HeadlessSkipPixels(0); }

  void enter(int character) {
    g_language = 0;
    g_current_save_slot = 0;
    SaveSlot& slot = g_save_slots[0];
    slot.in_use = 1;
    slot.character = character;
    slot.difficulty = 1;
    g_ending_state = kEndingEpilogue;
    g_staff_roll_from_menu = 0;
    g_epilogue_frame = g_epilogue_page = g_epilogue_first_row = g_epilogue_reveal = 0;
    g_epilogue_close_start = 0;
    g_staff_roll_scroll = 0;
    Area = 17;
    g_main_mode = 4;
  }

  // `passes` passes, the last one drawn (and presented).
  void step_drawing_last(int passes) {
    if (passes > 1) road_.step(passes - 1);
    HeadlessSkipPixels(0);
    road_.step(1);
    HeadlessSkipPixels(1);
  }
  FrontEndRoad& road() { return road_; }

 private:
  FrontEndRoad road_;
};

// Each page of each epilogue, once its words have faded or written themselves in, shows letters where
// the page's lines stand; so does the first frame of the closing. The second character's talk shows
// the face of its speaker in the face window.
TEST(PlaceholderEnding, EveryEpiloguePageShowsLetters) {
  EndingOnTheSet ending;
  for (int character = 0; character < 2; ++character) {
    SCOPED_TRACE("character " + std::to_string(character + 1));
    ending.enter(character);
    ending.road().step(95);
    const std::vector<PageRows> pages = epilogue_pages(0, character);
    int page = 0;
    while (g_ending_state == kEndingEpilogue && g_epilogue_close_start == 0) {
      ASSERT_LT(page, 40) << "the pages never close";
      g_epilogue_reveal = 40;  // as long a wait as faded the words in, or wrote three lines
      ending.step_drawing_last(1);
      ASSERT_EQ(g_epilogue_page, page);
      const int kind = pages[static_cast<size_t>(page)].kind;
      if (character == 0) {
        EXPECT_GT(letter_pixels(0, 150, 400, 240), 200) << "page " << page;
      } else {
        const int text_x = kind == 0 ? 103 : kind == 10 ? 72 : 41;
        EXPECT_GT(letter_pixels(text_x, 178, text_x + 256, 225), 200) << "page " << page;
        if (kind == 0) {
          EXPECT_GT(skin_pixels(33, 170, 93, 230), 100) << "page " << page << ": the speaker's face";
        } else if (kind == 1) {
          EXPECT_GT(skin_pixels(309, 170, 369, 230), 100) << "page " << page << ": the speaker's face";
        }
      }
      ending.road().press(key::A);
      ++page;
    }
    EXPECT_EQ(page, static_cast<int>(pages.size()) - (character == 0 ? 0 : 1)) << "every page was shown";
    ASSERT_NE(g_epilogue_close_start, 0);
    ending.step_drawing_last(1);
    if (character == 0) {
      EXPECT_GT(letter_pixels(0, 150, 400, 240), 200) << "the closing";
    } else {
      EXPECT_GT(letter_pixels(72, 178, 328, 225), 100) << "the closing";
    }
  }
}

// Every strip of the staff roll, scrolled to the middle of the screen (or the roll's end), shows
// letters where it is drawn.
TEST(PlaceholderEnding, EveryStaffRollStripShowsLetters) {
  EndingOnTheSet ending;
  ending.enter(0);
  g_ending_state = kEndingStaffRoll;
  for (const StaffRollRow& row : g_staff_roll_rows) {
    if (row.y == 0) break;
    g_staff_roll_scroll = std::clamp(3 * (row.y - 120), 1, kStaffRollEnd);
    const int scroll = g_staff_roll_scroll;
    ending.step_drawing_last(1);
    const int top = row.y - scroll / 3;
    const int wide = row.strip >= 16 && row.strip <= 24 ? 100 : 200;
    EXPECT_GT(letter_pixels(row.x, top, row.x + wide, top + 16), 150) << "strip " << row.strip << " at " << row.y;
  }
}

}  // namespace
