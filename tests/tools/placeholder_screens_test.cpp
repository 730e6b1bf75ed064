// The free set's screens judged where the game draws their pieces: the clear statistics' figure
// beside the figures, the opening's pictures above its captions, the results' blank time and trail
// hint, every word of the named screens tall enough to read at 640 x 360, the pause lists' letter
// sizes, the trophy banner, the shop's cell names and the lowering help.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "placeholder_painted.h"
#include "tools/placeholder_words.h"

namespace {

using placeholder_painted::Painted;
using placeholder_painted::painted;

constexpr uint32_t kWhiteInk = 0xFFFFFFFFu;
constexpr uint32_t kGoldInk = 0xFFFFD040u;  // highlighted words

// Where a frame's paint shows, in pixels of the 400, when the game draws it with its top left at (x, y).
struct Area {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool meets(const Area& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Area shown_at(const Painted& p, double x, double y) {
  if (p.first_row() < 0) return {};
  return {x + p.left(), y + p.first_row() / 3.0, x + p.right(), y + (p.last_row() + 1) / 3.0};
}

std::string describe(const Area& a) {
  return std::to_string(a.x0) + "," + std::to_string(a.y0) + " to " + std::to_string(a.x1) + "," + std::to_string(a.y1);
}

// The clear statistics draw the character (Ending 6 or 11) at (190, 0). Beside it: the title at
// (10, 4), the difficulty at (16, 82), the four labels at x 16, the play time and the three counts
// from 180 (digits 18 apart, eight at most) on the rows 116, 146, 176 and 206, and "None!" at 220 on
// the rows of hits and deaths. The figure's paint meets none of their words and digits.
TEST(PlaceholderScreens, StatisticsFigureStandsClearOfTheWordsAndFigures) {
  constexpr int kEnding = 14, kNumbers = 28;
  std::vector<std::pair<Area, std::string>> words = {
      {shown_at(painted(kEnding, 0, 0), 10, 4), "the title"},
      {shown_at(painted(kEnding, 0, 3), 16, 119), "Play time"},
      {shown_at(painted(kEnding, 0, 4), 16, 149), "Hits"},
      {shown_at(painted(kEnding, 0, 2), 16, 179), "Deaths"},
      {shown_at(painted(kEnding, 0, 1), 16, 209), "Treasure"},
      {shown_at(painted(kEnding, 0, 5), 220, 150), "None! (hits)"},
      {shown_at(painted(kEnding, 0, 5), 220, 180), "None! (deaths)"},
  };
  for (int d = 7; d <= 9; ++d) words.push_back({shown_at(painted(kEnding, 0, d), 16, 82), "the difficulty"});
  std::vector<Painted> digits;
  for (int f : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) digits.push_back(painted(kNumbers, 0, f));
  for (int y : {116, 146, 176, 206})
    for (int i = 0; i < 8; ++i)
      for (const Painted& digit : digits)
        words.push_back({shown_at(digit, 180 + 18 * i, y), "a digit on row " + std::to_string(y)});

  for (int figure_frame : {6, 11}) {
    SCOPED_TRACE("figure frame " + std::to_string(figure_frame));
    const Area figure = shown_at(painted(kEnding, 0, figure_frame), 190, 0);
    ASSERT_FALSE(figure.empty()) << "no figure";
    for (const auto& [area, what] : words)
      EXPECT_FALSE(figure.meets(area)) << "the figure (" << describe(figure) << ") meets " << what << " ("
                                       << describe(area) << ")";
  }
}

// The opening writes its captions from y 180 (line k at 180 + 16k) across the screen's middle, over
// whichever story pictures show then: the emblem (OpGraph 0 at y 36), the large picture (1 at 0), the
// cards (3 at 0, 4 at 140, 5 at 11, 6 at 105) and the strips (8 at 48, 9 at 0, 11 at 87, 12 at 0).
// In every language no picture's paint reaches the rows of the captions' ink. (7 and 10, a veil and a
// faint light over the whole screen, stay see-through.)
TEST(PlaceholderScreens, OpeningPicturesStandAboveTheCaptions) {
  constexpr int kPictures = 17, kCaptions = 48;
  double caption_top = 1e9;
  for (int language = 0; language < 3; ++language)
    for (int first_line : {0, 1, 3, 5, 8, 9, 11, 14, 15, 17}) {
      const Painted line = painted(kCaptions, 0, first_line, language);
      if (line.first_row() >= 0) caption_top = std::min(caption_top, 180 + line.first_row() / 3.0);
    }
  ASSERT_LT(caption_top, 200) << "no caption painted";
  struct Shown {
    int frame, y;
  };
  for (const Shown s : {Shown{0, 36}, Shown{1, 0}, Shown{3, 0}, Shown{4, 140}, Shown{5, 11}, Shown{6, 105},
                        Shown{8, 48}, Shown{9, 0}, Shown{11, 87}, Shown{12, 0}}) {
    SCOPED_TRACE("picture " + std::to_string(s.frame));
    const Area picture = shown_at(painted(kPictures, 0, s.frame), 0, s.y);
    ASSERT_FALSE(picture.empty()) << "nothing painted";
    EXPECT_LE(picture.y1, caption_top) << "the picture reaches into the captions";
  }
}

// The results show a stage's best time before it has one as blank digits between the separators: the
// blank digit is a dash, so the time reads "--:--.--" and not as stray signs.
TEST(PlaceholderScreens, BlankDigitIsADash) {
  const Painted blank = painted(28, 0, 13), colon = painted(28, 0, 12);
  ASSERT_GE(blank.first_row(), 0) << "the blank digit is empty";
  EXPECT_LT(3 * blank.ink_height(), blank.column(false) - blank.column(true) + 1) << "not a flat stroke";
  // The dash stands at the height of the colon's middle, as a digit's middle would.
  const double dash_mid = (blank.first_row() + blank.last_row()) / 2.0;
  EXPECT_GT(dash_mid, colon.first_row());
  EXPECT_LT(dash_mid, colon.last_row());
}

// The results draw the best time's label (Clear 9) at 0.6 centred at x 258 along the bottom, and
// while trophy pay counts in, the Syega pop-up's box over everything right of 260 on those rows: the
// label's ink ends left of the box, in every language, and the clear time's label (8) is written in
// the same size.
TEST(PlaceholderScreens, BestTimeLabelStandsWholeBesideThePopUp) {
  constexpr double kZoom = 0.6, kCentre = 258, kPopUpLeft = 260;
  for (int language = 0; language < 3; ++language) {
    const Painted best = painted(16, 0, 9, language), clear = painted(16, 0, 8, language);
    ASSERT_GE(best.column(false), 0) << "language " << language;
    const double right = kCentre + (best.column(false) + 1 - best.w / 2.0) * kZoom / 3;
    EXPECT_LE(right, kPopUpLeft) << "language " << language;
    EXPECT_EQ(best.ink_height(), clear.ink_height()) << "language " << language;
  }
}

// The Syega pop-up's box covers everything right of 260 from row 204 down while it shows, and it
// shows over the results (after a trophy banner), the upgrade shop (after a purchase earns one) and
// the first clear's reward (when the reward is paid). The words of their windows keep out of it in
// every language: the results' text lines (left edge 47, heading at 158, lines 12 apart from 172),
// the shop's description (left edge 42, heading at 152, lines from 168) and the reward's lines (24-26
// of Ending from y 151, 16 apart, from 200 less half the width of frame 25, 24 in language 1). The
// results' lines also keep above their window's rim, which takes its last 4 rows (to 220).
TEST(PlaceholderScreens, WindowWordsStandClearOfThePopUp) {
  constexpr double kResultsRimTop = 216;
  const Area pop_up{260, 204, 400, 240};
  struct Lines {
    int heading, first, last;
  };
  // The results' first-clear texts and the shop's descriptions of the same items; the results'
  // three-line texts of repeat clears and of stage 7.
  const Lines first_clear[] = {{0, 1, 3}, {4, 5, 8}, {9, 10, 13}, {14, 15, 18}, {19, 20, 23}, {24, 25, 27}};
  const Lines shop[] = {{0, 1, 3},   {4, 5, 8},   {9, 10, 13},  {14, 15, 18}, {19, 20, 23}, {24, 25, 28},
                        {29, 30, 31}, {29, 46, 47}, {32, 33, 34}, {35, 36, 38}, {39, 40, 43}, {44, 45, 45}};
  for (int language = 0; language < 3; ++language) {
    std::vector<std::pair<Area, std::string>> words;
    auto text = [&](int frame, double x, double y, const std::string& where) {
      words.push_back({shown_at(painted(40, 1, frame, language), x, y), where + ", strip " + std::to_string(frame)});
    };
    for (const Lines& l : first_clear) {
      text(l.heading, 47, 158, "the results");
      for (int f = l.first; f <= l.last; ++f) text(f, 47, 172 + 12 * (f - l.first), "the results");
    }
    for (int first : {52, 55, 58, 61})
      for (int m = 0; m < 3; ++m) text(first + m, 47, m == 0 ? 158 : m == 1 ? 172 : 184, "the results");
    for (const Lines& l : shop) {
      text(l.heading, 42, 152, "the shop");
      for (int f = l.first; f <= l.last; ++f) text(f, 42, 168 + 12 * (f - l.first), "the shop");
    }
    const double half = painted(14, 0, language == 1 ? 24 : 25, language).w / 3 / 2;
    for (int f : {24, 25, 26})
      words.push_back({shown_at(painted(14, 0, f, language), 200 - half, 151 + 16 * (f - 24)),
                       "the reward, line " + std::to_string(f)});
    for (const auto& [area, what] : words) {
      EXPECT_FALSE(pop_up.meets(area)) << what << " (" << describe(area) << "), language " << language;
      if (what.rfind("the results", 0) == 0) {
        EXPECT_LE(area.y1, kResultsRimTop) << what << " (" << describe(area) << "), language " << language;
      }
    }
  }
}

// The results' trail hint (text strips 177 and 178) is drawn from 10 left of the play field, in the
// margin: in every language its words start at least 6 into the play field.
TEST(PlaceholderScreens, TrailHintStandsInsideThePlayField) {
  for (int language = 0; language < 3; ++language)
    for (int frame : {177, 178}) {
      const Painted line = painted(40, 0, frame, language);
      ASSERT_GE(line.column(true), 0) << "language " << language << ", frame " << frame;
      EXPECT_GE(line.left() - 10, 6) << "language " << language << ", frame " << frame;
    }
}

// The front end's help footers (ExpText) stand on the guide bar one at a time, 512 picture pixels
// wide and 32 high, drawn one to a screen pixel: all are written three picture pixels to a pixel of
// the font, the size that holds the longest on one line, in every language.
TEST(PlaceholderScreens, HelpFootersAreWrittenLarge) {
  for (int language = 0; language < 3; ++language)
    for (int f = 0; f <= 21; ++f) {
      if (!frame_words(38, 0, f)) continue;
      EXPECT_EQ(painted(38, 0, f, language).letter_rows(kWhiteInk), 3 * 7) << "frame " << f << ", language " << language;
    }
}

// Every word on the named screens is at least kLeastCapHeight pixels tall in the 1280 x 720 picture,
// and each as tall as its frame lets it be: its first line's letters in the rows their ink takes,
// times the screen pixels the game draws one picture pixel at there. What holds each back: the help
// footers, the width of the guide bar (512) for the longest, which share their size; the trophy
// names, plain and highlighted (the banner shows the highlighted one alone), their rows in the
// list, 8 high; the window sizes, the 80 between every other
// digit; the shop's cells, their width (48, drawn at 1.8); "Not for sale", its 80 x 8 frame drawn at
// 0.5, which the font's 7 rows fill only at three to a row.
TEST(PlaceholderScreens, WordsAreTallEnoughToRead) {
  struct Words {
    int sheet, variant, first, last, step;
    double zoom;      // screen pixels to a picture pixel where the game draws the frame
    int from_bottom;  // the words take the frame's last rows, below a picture or a name (0: all of it)
    bool lower_half;  // the words take the frame's lower half, under a picture
    uint32_t ink;
    double least;     // the least height the frame allows, in pixels of the 1280 x 720 picture
    const char* where;
  };
  constexpr uint32_t kLockedInk = 0xFFB8BCC8u;
  const Words words[] = {
      {38, 0, 0, 21, 1, 1.0, 0, false, kWhiteInk, 21, "the help footers"},
      {45, 0, 0, 44, 2, 1.0, 0, false, kWhiteInk, 21, "the trophy names (list)"},
      {45, 0, 1, 45, 2, 1.0, 0, false, kGoldInk, 21, "the highlighted trophy names (list and banner)"},
      {11, 0, 30, 30, 1, 1.0, 46, false, kWhiteInk, 21, "the System page's window sizes"},
      {29, 0, 20, 29, 1, 0.6 * 3, 17, false, kWhiteInk, 18, "the upgrade shop's cell names"},
      {29, 0, 30, 30, 1, 0.6 * 3, 17, false, kLockedInk, 18, "the upgrade shop's locked cell"},
      {29, 0, 33, 33, 1, 0.6 * 3, 17, false, kWhiteInk, 18, "the upgrade shop's attack cell (second character)"},
      {29, 0, 50, 50, 1, 0.6 * 3, 17, false, kWhiteInk, 18, "the upgrade shop's lives cell (second character)"},
      {13, 0, 88, 89, 1, 0.5, 0, false, kWhiteInk, kLeastCapHeight, "the upgrade shop's price and Not for sale"},
      {70, 0, 2, 5, 3, 1.0, 0, true, kLockedInk, 21, "the locked second character, why it is locked"},
  };
  for (const Words& w : words) {
    ASSERT_GE(w.least, kLeastCapHeight) << w.where;
    for (int language = 0; language < 3; ++language)
      for (int f = w.first; f <= w.last; f += w.step) {
        const bool painted_words = w.sheet == 29 || w.sheet == 70;  // words inside a picture
        if (!painted_words && !frame_words(w.sheet, w.variant, f)) continue;
        const Painted p = painted(w.sheet, w.variant, f, language);
        const int from = w.lower_half ? p.h / 2 : w.from_bottom > 0 ? p.h - w.from_bottom : 0;
        const int rows = p.letter_rows(w.ink, from);
        EXPECT_GE(rows * w.zoom, w.least)
            << w.where << ", frame " << f << ", language " << language << ": " << rows << " rows";
      }
  }
}

// The lists the pause menu (and the game over screen) draw as rows, each written in one letter size
// in every language: the main page's rows with the game over's, the options, the button layouts and
// what the buttons do.
TEST(PlaceholderScreens, PauseListsShareOneLetterSize) {
  struct List {
    std::vector<int> frames;
    const char* where;
  };
  const List lists[] = {
      {{2, 3, 4, 13, 5, 11}, "the main page and the game over"},
      {{65, 7, 8, 9, 25, 10}, "the options"},
      {{14, 15, 54}, "the button layouts"},
      {{16, 17, 18, 19}, "what the buttons do"},
  };
  for (const List& list : lists)
    for (int language = 0; language < 3; ++language) {
      SCOPED_TRACE(std::string(list.where) + ", language " + std::to_string(language));
      std::vector<int> heights;
      for (int f : list.frames) {
        const Painted row = painted(40, 4, f, language);
        ASSERT_GE(row.first_row(), 0) << "frame " << f << " is empty";
        heights.push_back(row.letter_rows(kWhiteInk));
      }
      EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), *std::max_element(heights.begin(), heights.end()))
          << "the rows are written in different sizes";
    }
}

// The trophy banner draws the highlighted name (TrophyText 2t + 1) on the band the frame paints, with
// 64 and 65 drawn 4 above the screen's top either side and 66 drawn 5 above it after them, over
// whatever the screen shows. The band is a dark solid plate under the gold letters, which start a
// pixel of the 400 clear of the bar at its left and end inside the frame; the three pieces put their
// paint in the rows the screen shows, and 66 is a badge across its frame.
TEST(PlaceholderScreens, TrophyBannerNameStandsInsideItsPlate) {
  constexpr uint32_t kBar = 0xFFFFB020u;
  for (int language = 0; language < 3; ++language)
    for (int f = 1; f <= 45; f += 2) {
      SCOPED_TRACE("frame " + std::to_string(f) + ", language " + std::to_string(language));
      const Painted name = painted(45, 0, f, language);
      const int band_row = 3 * 8;  // the middle of the band, rows 4-11
      int bar_end = 0;
      while (bar_end < name.w && name.pixels[size_t(band_row) * name.w + bar_end] == kBar) ++bar_end;
      ASSERT_GT(bar_end, 0) << "no bar at the band's left";
      const uint32_t plate = name.pixels[size_t(band_row) * name.w + bar_end];
      EXPECT_EQ(plate >> 24, 255u) << "a see-through band";
      EXPECT_LT((plate >> 16 & 255) + (plate >> 8 & 255) + (plate & 255), 3u * 0x40) << "a light band";
      int first = -1, last = -1;
      for (int x = 0; x < name.w; ++x)
        for (int y = 0; y < name.h; ++y)
          if (name.pixels[size_t(y) * name.w + x] == kGoldInk) {
            if (first < 0) first = x;
            last = x;
          }
      ASSERT_GE(first, 0) << "no letters";
      EXPECT_GE(first - bar_end, 3) << "the letters touch the bar";
      EXPECT_LT(last, name.w - 1) << "the letters run to the frame's right edge";
    }
  for (const auto& [frame, above] : {std::pair{64, 4}, std::pair{65, 4}, std::pair{66, 5}}) {
    const Painted piece = painted(45, 0, frame);
    ASSERT_GE(piece.first_row(), 0) << "frame " << frame << " is empty";
    EXPECT_GE(piece.first_row(), 3 * above) << "frame " << frame << " paints above the screen";
    if (frame == 66) {
      EXPECT_GE(piece.column(false) - piece.column(true) + 1, piece.w * 9 / 10) << "no badge across the frame";
    }
  }
}

// The upgrade shop's cells (SkillName 20-30, 33, 50) are drawn at 0.6: a thin rim leaves the name
// room, so in every row of its letters a column of the cell's panel stays clear between the rim and
// the letters' dark edge, on both sides.
TEST(PlaceholderScreens, ShopCellNamesStandClearOfTheRim) {
  constexpr uint32_t kPanelColour = 0xFF141C34u, kLockedInk = 0xFFB8BCC8u;
  for (int f : {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33, 50}) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const Painted cell = painted(29, 0, f);
    const int from = cell.h - 17;  // the name's rows, under the picture
    int least_gap = cell.w, name_rows = 0;
    for (int y = from; y < cell.h; ++y) {
      const uint32_t* row = &cell.pixels[size_t(y) * cell.w];
      bool letters = false;
      for (int x = 0; x < cell.w; ++x) letters = letters || row[x] == kWhiteInk || row[x] == kLockedInk;
      if (!letters) continue;
      ++name_rows;
      for (const bool from_left : {true, false}) {
        int x = from_left ? 0 : cell.w - 1;
        const int step = from_left ? 1 : -1;
        while (x >= 0 && x < cell.w && row[x] != kPanelColour) x += step;  // the rim
        int gap = 0;
        while (x >= 0 && x < cell.w && row[x] == kPanelColour) x += step, ++gap;
        least_gap = std::min(least_gap, gap);
      }
    }
    ASSERT_GT(name_rows, 0) << "no name";
    EXPECT_GE(least_gap, 1) << "the name touches the rim";
  }
}

// The lowering screen's help window runs from 186 past the screen's bottom edge at 240, where it
// shows no rim: its lines (Text 64-66 at 192 + 16k, or 13-14 when the difficulty is already lowest)
// keep their ink at least 6 pixels of the 400 above the screen's edge, in every language.
TEST(PlaceholderScreens, LoweringHelpStandsClearOfTheScreensEdge) {
  for (int language = 0; language < 3; ++language)
    for (const auto& [first, last] : {std::pair{64, 66}, std::pair{13, 14}})
      for (int f = first; f <= last; ++f) {
        const Painted line = painted(40, 0, f, language);
        if (line.first_row() < 0) continue;
        const double bottom = 192 + 16 * (f - first) + (line.last_row() + 1) / 3.0;
        EXPECT_LE(bottom, 240 - 6) << "frame " << f << ", language " << language;
      }
}

}  // namespace
