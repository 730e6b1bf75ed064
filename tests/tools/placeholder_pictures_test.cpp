// The free set's pictures on the screens a newcomer meets first: the notice over play, the stage card,
// the cut-in, the stage select, the upgrade shop, the HUD, the results, the opening and the trophies
// show what they are, and what lies over play or is stacked stays see-through. No picture of the set
// carries a label of its own name; the boot logo shows the game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "placeholder_frames.h"
#include "tools/placeholder_art.h"

namespace {

using placeholder_frames::alpha_of;
using placeholder_frames::Frame;
using placeholder_frames::luminance;
using Pictures = placeholder_frames::Frames;

// The set's lettering of a word at one scale of its large or small font: which pixels of the word's
// box are ink.
struct Lettering {
  int w = 0, h = 0;
  std::vector<uint8_t> ink;
};

Lettering lettering(const std::string& word, int scale, bool small) {
  // A box the large font fits at this scale; for the small font one it fits only at scale 1.
  const int n = int(word.size());
  const int w = small ? n * 4 + 1 : n * 6 * scale + 2 * scale, h = small ? 9 : 9 * scale + 2;
  const WordsLayout layout = layout_words(word.c_str(), w, h, scale);
  EXPECT_EQ(layout.scale, scale) << word;
  EXPECT_EQ(layout.small, small) << word;
  Canvas canvas(w, h, kPlaceholderGround);
  paint_words(&canvas, 0, 0, w, h, word.c_str(), 0xFFFFFFFFu, true, scale, false);
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (canvas.at(x, y) == 0xFFFFFFFFu) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  Lettering out{x1 - x0 + 1, y1 - y0 + 1, {}};
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.ink.push_back(canvas.at(x, y) == 0xFFFFFFFFu);
  return out;
}

// Whether the lettering stands anywhere in the picture in one colour: every ink pixel that colour and
// no other pixel of its box.
bool shows(const Frame& picture, const Lettering& word) {
  // Offsets into the picture's rows from the box's corner, ink and clear taken in turn, so a plain
  // stretch of one colour fails at once.
  std::vector<int> ink, clear;
  for (int i = 0; i < word.w * word.h; ++i) (word.ink[size_t(i)] ? ink : clear).push_back(i / word.w * picture.w + i % word.w);
  std::vector<std::pair<int, bool>> checks;
  for (size_t i = 0; i < std::max(ink.size(), clear.size()); ++i) {
    if (i < ink.size()) checks.push_back({ink[i], true});
    if (i < clear.size()) checks.push_back({clear[i], false});
  }
  const uint32_t* px = picture.pixels.data();
  for (int y = 0; y + word.h <= picture.h; ++y)
    for (int x = 0; x + word.w <= picture.w; ++x) {
      const uint32_t* at = px + size_t(y) * picture.w + x;
      const uint32_t c = at[ink[0]];
      bool match = true;
      for (size_t i = 1; match && i < checks.size(); ++i) match = (at[checks[i].first] == c) == checks[i].second;
      if (match) return true;
    }
  return false;
}

// The label a picture's frames or corner used to carry: its file name without folder or extension,
// in capitals ("00/img/Text4.png": TEXT4).
std::string name_of(const std::string& path) {
  std::string stem = path.substr(path.rfind('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
  return stem;
}

// Rule: the notice that a power-up can be bought lies over the top of play for seconds. Of the part
// the game shows (it is drawn 24 view pixels, 72 picture rows, above the top edge) at most a fifth
// hides what is behind it by more than half, and its words are there.
TEST(PlaceholderPictures, PowerUpNoticeLeavesThePlayVisible) {
  const Frame notice = Pictures().whole("00/img/GameManual00.png");
  constexpr int kHiddenRows = 72;
  int shown = 0, hiding = 0, ink = 0;
  for (int y = kHiddenRows; y < notice.h; ++y)
    for (int x = 0; x < notice.w; ++x) {
      const uint32_t c = notice.at(x, y);
      ++shown;
      hiding += alpha_of(c) > 128;
      ink += alpha_of(c) == 255 && luminance(c) >= 150;
    }
  EXPECT_LE(hiding * 5, shown) << hiding * 100 / shown << "% of the notice hides the play";
  EXPECT_GE(ink, 500) << "the notice's words";
}

// Rule: no frame of the screens met in the first hour, the buttons pages of the options and of the
// pause menu among them, is left a plain stand-in: each has words or a picture of its own.
TEST(PlaceholderPictures, FirstHourScreensShowNoSheetLabels) {
  struct Frames {
    const char* screen;
    int sheet, first_variant, last_variant;
    std::vector<int> frames;
  };
  auto range = [](int a, int b) {
    std::vector<int> out;
    for (int f = a; f <= b; ++f) out.push_back(f);
    return out;
  };
  std::vector<int> shop_cells = range(18, 51);
  const Frames screens[] = {
      {"stage card", 12, 0, 8, {0, 1, 2}},
      {"stage select window and band", 13, 0, 0, {75, 78, 79, 80, 81, 82, 83, 84, 85, 86}},
      {"upgrade shop level marks", 13, 0, 0, {91, 92}},
      {"opening", 17, 0, 0, range(0, 12)},
      {"HUD item slot, results plate", 27, 0, 0, {74, 161, 162, 163}},
      {"upgrade shop cells", 29, 0, 0, shop_cells},
      {"cut-in bar", 34, 0, 1, {4}},
      {"Syega pop-up", 42, 0, 0, {12, 13}},
      {"results time bands", 16, 0, 0, {10, 11}},
      {"road into a run", 65, 0, 1, {0, 1, 2, 10, 11, 12, 13, 14, 15, 16, 17}},
      // button_config: the presets' names, the row labels, the face button icons, the help lines
      {"Buttons page labels", 11, 0, 0, range(69, 74)},
      {"Buttons page rows and icons", 8, 0, 0, {22, 23, 24, 25, 27, 28, 29, 30}},
      {"Buttons page help", 40, 0, 0, {29, 30, 31, 32, 136}},
      {"Buttons page guide", 38, 0, 0, {0, 21}},
      {"Buttons page cursors", 27, 0, 0, {83}},
      {"Buttons page cursors", 42, 0, 0, {14}},
      // the pause menu's Custom buttons page: title, help line, arrows, actions, button names
      {"pause Custom buttons page", 40, 4, 4, {16, 17, 18, 19, 20, 21, 22, 23, 24, 52, 53, 59, 60}},
  };
  Pictures pictures;
  std::ostringstream plain;
  int checked = 0;
  for (const Frames& s : screens)
    for (int v = s.first_variant; v <= s.last_variant; ++v)
      for (int f : s.frames) {
        if (!pictures.has(s.sheet, v, f)) continue;
        ++checked;
        if (frame_is_plain(pictures.spot(s.sheet, v, f))) plain << " " << s.screen << " " << s.sheet << "/" << v << "/" << f;
      }
  EXPECT_GE(checked, 130);
  EXPECT_EQ(plain.str(), "") << "frames left plain";
}

// Rule: the results screen's item plate is its left end (161), its middle stretched across (162) and
// its right end (163), cut from one spot: the middle is alike in every column, and each end is the
// middle but for a rim on its outer side, so the three join into one plate.
TEST(PlaceholderPictures, ItemPlatePiecesJoin) {
  Pictures pictures;
  const Frame left = pictures.get(27, 0, 161), middle = pictures.get(27, 0, 162), right = pictures.get(27, 0, 163);
  ASSERT_EQ(left.h, middle.h);
  ASSERT_EQ(right.h, middle.h);
  auto column = [](const Frame& f, int x) {
    std::vector<uint32_t> out;
    for (int y = 0; y < f.h; ++y) out.push_back(f.at(x, y));
    return out;
  };
  const std::vector<uint32_t> plate = column(middle, 0);
  for (int x = 1; x < middle.w; ++x) EXPECT_EQ(column(middle, x), plate) << "middle column " << x;
  const int ends = left.w - middle.w;  // the ends reach this far past the middle
  ASSERT_GT(ends, 0);
  for (int x = 0; x < left.w; ++x) EXPECT_EQ(column(left, x) == plate, x >= ends) << "left end column " << x;
  for (int x = 0; x < right.w; ++x)
    EXPECT_EQ(column(right, x) == plate, x < right.w - ends) << "right end column " << x;
}

// Rule: what is drawn over other pictures stays see-through. The HUD's empty item slots lie over the
// portrait's corner: at most a quarter of a slot hides it by more than half, yet the slot shows. The
// opening fades its gallery in by drawing each picture ten times: their panels are translucent over
// most of what they paint, a third of the box or more. Its light is stretched over the strips up to eight times: the strips still show
// at least half through it everywhere.
TEST(PlaceholderPictures, LaidOverPicturesStaySeeThrough) {
  Pictures pictures;
  {
    const Frame slot = pictures.get(27, 0, 74);
    int hiding = 0, painted = 0;
    for (uint32_t c : slot.pixels) {
      hiding += alpha_of(c) > 128;
      painted += alpha_of(c) > 0;
    }
    EXPECT_LE(hiding * 4, int(slot.pixels.size())) << "empty item slot";
    EXPECT_GE(painted * 20, int(slot.pixels.size())) << "empty item slot";
  }
  for (int f : {3, 4, 5, 6}) {
    const Frame picture = pictures.get(17, 0, f);
    int translucent = 0, painted = 0;
    for (uint32_t c : picture.pixels) {
      translucent += alpha_of(c) > 0 && alpha_of(c) < 255;
      painted += alpha_of(c) > 0;
    }
    EXPECT_GE(painted * 3, int(picture.pixels.size())) << "opening picture " << f;
    EXPECT_GE(translucent * 2, painted) << "opening picture " << f;
  }
  const Frame light = pictures.get(17, 0, 10);
  int darkest = 255;
  for (uint32_t c : light.pixels) {
    int left = 255;
    for (int k = 0; k < 8; ++k) left = left * int(255 - alpha_of(c)) / 255;
    darkest = std::min(darkest, left);
  }
  EXPECT_GE(darkest, 128) << "the opening's light, eight times over";
}

// Rule: the upgrade shop tells its cells apart at a glance: the ten upgrades and the locked cell
// (frames 20-30) differ from each other over at least a tenth of the cell, not just in a few pixels.
TEST(PlaceholderPictures, UpgradeCellsDiffer) {
  Pictures pictures;
  std::vector<Frame> cells;
  for (int f = 20; f <= 30; ++f) cells.push_back(pictures.get(29, 0, f));
  std::ostringstream alike;
  for (size_t a = 0; a < cells.size(); ++a)
    for (size_t b = a + 1; b < cells.size(); ++b) {
      ASSERT_EQ(cells[a].pixels.size(), cells[b].pixels.size());
      int differing = 0;
      for (size_t i = 0; i < cells[a].pixels.size(); ++i) differing += cells[a].pixels[i] != cells[b].pixels[i];
      if (differing * 10 < int(cells[a].pixels.size())) alike << " " << 20 + a << "-" << 20 + b;
    }
  EXPECT_EQ(alike.str(), "") << "upgrade cells that look alike";
}

// Rule: the stage select's info window is built from eight pieces round a stretched panel (78 NW, 79
// SW, 80 NE, 81 SE corners, 82 W, 83 N, 84 S, 85 E edges, 86 the panel): each piece is the panel's
// colour further than a quarter of it from its outer sides, and an edge is alike all along its stretch.
TEST(PlaceholderPictures, StageSelectWindowIsARimRoundThePanel) {
  struct Piece {
    int frame;
    bool left, right, top, bottom;
  };
  const Piece pieces[] = {{78, true, false, true, false}, {79, true, false, false, true},
                          {80, false, true, true, false}, {81, false, true, false, true},
                          {82, true, false, false, false}, {83, false, false, true, false},
                          {84, false, false, false, true}, {85, false, true, false, false}};
  Pictures pictures;
  const uint32_t panel = pictures.get(13, 0, 86).pixels.at(0);
  for (const Piece& p : pieces) {
    const Frame f = pictures.get(13, 0, p.frame);
    const int quarter = std::max(f.w, f.h) / 4;
    int stray = 0, uneven = 0, rim = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const int depth = std::min({p.left ? x : 1 << 20, p.right ? f.w - 1 - x : 1 << 20, p.top ? y : 1 << 20,
                                    p.bottom ? f.h - 1 - y : 1 << 20});
        stray += depth >= quarter && f.at(x, y) != panel;
        rim += depth < quarter && f.at(x, y) != panel;
        if (!p.top && !p.bottom) uneven += f.at(x, y) != f.at(x, 0);  // a side edge, stretched down
        if (!p.left && !p.right) uneven += f.at(x, y) != f.at(0, y);  // a top or bottom edge, stretched across
      }
    EXPECT_EQ(stray, 0) << "piece " << p.frame;
    EXPECT_EQ(uneven, 0) << "piece " << p.frame;
    EXPECT_GT(rim, 0) << "piece " << p.frame;
  }
}

// Rule: no picture of the set carries a label of its own name: the pictures cut into frames are
// searched for their name in the small lettering of a frame label, the whole pictures (backdrops,
// panels, the logo) for it also in the large font at every size a label on them took.
TEST(PlaceholderPictures, NoPictureShowsItsOwnName) {
  PlaceholderOptions options;
  options.languages = {0};
  options.short_sounds = true;
  std::map<std::string, std::vector<Lettering>> letterings;
  auto of = [&](const std::string& name, bool whole) -> const std::vector<Lettering>& {
    std::vector<Lettering>& out = letterings[name + (whole ? "+" : "")];
    if (out.empty()) {
      out.push_back(lettering(name, 1, true));
      if (whole)
        for (int scale = 1; scale <= 6; ++scale) out.push_back(lettering(name, scale, false));
    }
    return out;
  };
  std::ostringstream labelled;
  int searched = 0;
  for (const PlaceholderPicture& p : placeholder_pictures(options)) {
    if (p.language != 0 || p.sheet == 10) continue;  // color.tga: 8 x 8 colour cells
    const std::string name = name_of(p.path);
    ASSERT_GE(name.size(), 2u) << p.path;
    const Frame picture{p.width, p.height, placeholder_picture_pixels(p)};
    ++searched;
    for (const Lettering& word : of(name, p.sheet < 0))
      if (shows(picture, word)) {
        labelled << " " << p.path;
        break;
      }
  }
  EXPECT_GE(searched, 150);
  EXPECT_EQ(labelled.str(), "") << "pictures that show their own name";
}

// Rule: the boot logo shows the game's name, large, and not its own.
TEST(PlaceholderPictures, BootLogoShowsTheGamesName) {
  const Frame logo = Pictures().whole("00/img/Logo2.png");
  bool named = false;
  for (int scale = 4; scale <= 16 && !named; ++scale) named = shows(logo, lettering("QUILLMOOR", scale, false));
  EXPECT_TRUE(named);
  EXPECT_FALSE(shows(logo, lettering("LOGO2", 1, true)));
  for (int scale = 1; scale <= 16; ++scale) EXPECT_FALSE(shows(logo, lettering("LOGO2", scale, false))) << scale;
}

// Rule: each trophy's picture shows that trophy's own words, line by line, from the first to the
// last trophy.
TEST(PlaceholderPictures, TrophyPicturesShowTheirOwnTrophy) {
  struct Trophy {
    const char* picture;
    std::vector<std::string> lines;
  };
  const Trophy trophies[] = {
      {"00/img/Omake00.jpg", {"Clear: char 1"}},
      {"00/img/Omake01.jpg", {"Clear: char 2"}},
      {"00/img/Omake05.jpg", {"No Pure Syega"}},
      {"00/img/Omake13.jpg", {"Ace 1"}},
      {"00/img/Omake21.jpg", {"Ace end 2"}},
      {"00/img/Omake22.jpg", {"All trophies"}},
  };
  Pictures pictures;
  for (const Trophy& t : trophies) {
    const Frame picture = pictures.whole(t.picture);
    for (const std::string& line : t.lines) {
      bool shown = false;
      for (int scale = 1; scale <= 8 && !shown; ++scale) shown = shows(picture, lettering(line, scale, false));
      EXPECT_TRUE(shown) << t.picture << " lacks \"" << line << "\"";
    }
  }
}

// Rule: in the final room's second fight the boss is drawn from the final stage's block sheet
// (frames 70-75 of variant 7). Each of those frames is a figure, bright and solid over most of it
// with its gold horns, not the dark scenery of the block tiles no layout lays; the tiles beside them
// (60, 80) and another stage's frames of those numbers stay tiles.
TEST(PlaceholderPictures, TheFinalBossOfTheSecondFightIsAFigure) {
  Pictures pictures;
  const std::tuple<int, int, bool> frames[] = {{7, 60, false}, {7, 70, true}, {7, 71, true}, {7, 72, true},
                                               {7, 73, true},  {7, 74, true}, {7, 75, true}, {7, 80, false},
                                               {2, 74, false}, {2, 75, false}};
  for (const auto& [variant, f, boss] : frames) {
    const Frame picture = pictures.get(2, variant, f);
    int bright = 0, gold = 0;
    for (uint32_t c : picture.pixels) {
      bright += alpha_of(c) == 255 && luminance(c) >= 70;
      gold += (c >> 16 & 255) >= 200 && (c >> 8 & 255) >= 150 && (c & 255) <= 100;
    }
    if (boss) {
      EXPECT_GE(bright * 2, int(picture.pixels.size())) << "frame " << f << ": " << bright << " bright";
    }
    EXPECT_EQ(gold > 0, boss) << "variant " << variant << " frame " << f;
  }
}

}  // namespace
