// The free set's marks where the game places them: the side arrows stand evenly round the chosen
// value on the pause menu's screens, the HUD's lives digit stands clear of the portrait's face and
// is a plain digit at every count, the warning of a danger out of view is a sign both edges show
// whole, banners stand centred on what they go with, the intro's gate is light the player shows
// through, and the front end's window style 1 shows its top on the character select with the
// options pages' words clear of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "placeholder_fixture.h"
#include "placeholder_frames.h"
#include "platform/platform.h"
#include "stage/in_stage_menus.h"
#include "stage/stage.h"
#include "support/front_end_road.h"

namespace {

using placeholder_frames::alpha_of;
using placeholder_frames::Frame;
using placeholder_frames::Frames;

// ---- the side arrows, measured on the screen -------------------------------------------------------

// Stage part 0 on the free set, the player standing, the pause menu open on its main page. The menu
// opens on the page it was left on, so a test before this one, left on another page, must not leak
// it in.
class PausedOnTheSet {
 public:
  PausedOnTheSet() {
    g_pause_page = kPauseMain;
    g_pause_cursor = 0;
    placeholder_fixture::link_shared_set(road_.harness().dir());
    road_.power_on();
    road_.step(240);
    start_fresh_run(0, 0, 1);
    road_.step(300);
    road_.press(key::ST);
  }
  FrontEndRoad& road() { return road_; }

 private:
  FrontEndRoad road_;
};

// The clear space either side of the chosen value between its side arrows, in pixels of the 400: the
// arrows are drawn centred `half` either side of x (row y, as the game's 400 x 240 view counts). Each
// column from a little outside the arrows' middles counts as painted when any pixel of the band
// differs from the panel (the colour most found in it); the first clear run after the left arrow and
// the last before the right arrow are the two spaces.
struct Spaces {
  int left = -1, right = -1;
};
Spaces spaces_round(int x, int y, int half) {
  const uint32_t* screen = HeadlessPresentedFrame();
  const int x0 = (13 + x - half - 8) * 3, x1 = (13 + x + half + 8) * 3, y0 = (y + 2) * 3, y1 = (y + 14) * 3;
  std::map<uint32_t, int> seen;
  for (int sy = y0; sy < y1; ++sy)
    for (int sx = x0; sx < x1; ++sx) ++seen[screen[size_t(sy) * kScreenWidth + sx] & 0xFFFFFFu];
  const uint32_t panel =
      std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  std::vector<bool> painted;
  for (int sx = x0; sx < x1; ++sx) {
    bool any = false;
    for (int sy = y0; sy < y1 && !any; ++sy) any = (screen[size_t(sy) * kScreenWidth + sx] & 0xFFFFFFu) != panel;
    painted.push_back(any);
  }
  // Runs of clear columns lying between painted ones.
  std::vector<int> clear_runs;
  const int n = static_cast<int>(painted.size());
  const int first = static_cast<int>(std::find(painted.begin(), painted.end(), true) - painted.begin());
  int last = n - 1;
  while (last >= 0 && !painted[size_t(last)]) --last;
  for (int i = first; i <= last;) {
    int j = i;
    while (j <= last && painted[size_t(j)] == painted[size_t(i)]) ++j;
    if (!painted[size_t(i)]) clear_runs.push_back(j - i);
    i = j;
  }
  if (clear_runs.size() < 2) return {};
  return {clear_runs.front() / 3, clear_runs.back() / 3};
}

void expect_even(const Spaces& s) {
  ASSERT_GE(s.left, 0) << "no value between two arrows";
  EXPECT_GE(s.left, 2);
  EXPECT_GE(s.right, 2);
  EXPECT_LE(std::abs(s.left - s.right), 2) << "left " << s.left << ", right " << s.right;
}

// The volume page: every level 0-4 of a row between its arrows (digit 100 + v at 208 + 30v, the
// arrows 16 either side of 216 + 30v).
TEST(PlaceholderMarks, VolumeArrowsStandEvenlyRoundEveryLevel) {
  PausedOnTheSet paused;
  FrontEndRoad& road = paused.road();
  ASSERT_EQ(g_pause_page, kPauseMain);
  road.press(key::Down, 2);
  road.press(key::A);
  road.press(key::Down, 4);
  road.press(key::A);
  ASSERT_EQ(g_pause_page, kPauseVolumes);
  road.press(key::Left, 4);
  for (int v = 0; v <= 4; ++v) {
    SCOPED_TRACE("level " + std::to_string(v));
    ASSERT_EQ(g_pause_values[0], v);
    road.step(1);  // the screen shown is the pass before
    expect_even(spaces_round(216 + 30 * v, 81, 16));
    road.press(key::Right);
  }
}

// "Are you sure?": Yes centred at 140 and No at 260, the arrows 32 either side of the answer chosen.
TEST(PlaceholderMarks, QuestionArrowsStandEvenlyRoundYesAndNo) {
  PausedOnTheSet paused;
  FrontEndRoad& road = paused.road();
  road.press(key::Down, 4);
  road.press(key::A);
  ASSERT_EQ(g_pause_page, kPauseConfirmTitle);
  road.press(key::Right);
  ASSERT_EQ(g_pause_cursor, 1) << "page " << g_pause_page;
  road.step(1);
  expect_even(spaces_round(260, 130, 32));
  road.press(key::Left);
  ASSERT_EQ(g_pause_cursor, 0);
  road.step(1);
  expect_even(spaces_round(140, 130, 32));
}

// ---- the front end's windows of style 1 ------------------------------------------------------------

// A screen pixel of the 400 x 240 view (the play field starts 13 in), its alpha dropped.
uint32_t view_pixel(int x, int y) {
  return HeadlessPresentedFrame()[size_t(y * 3 + 1) * kScreenWidth + (13 + x) * 3 + 1] & 0xFFFFFFu;
}

// The free set loaded as the loading screen loads it, then the front end left on `scene`.
void open_scene(FrontEndRoad& road, int scene) {
  placeholder_fixture::link_shared_set(road.harness().dir());
  road.power_on();
  road.step(240);
  g_main_mode = 0;
  g_front_end_scene = scene;
  g_menu_cursor = 0;
}

// The character select heads its screen with a window from 8 above it: its top is drawn across the
// screen's first row, in the colour of its sides' rim.
TEST(PlaceholderMarks, CharacterSelectTitleBoxShowsItsTop) {
  FrontEndRoad road;
  open_scene(road, kSceneNewOrContinue);
  road.press(key::A, 3);
  ASSERT_EQ(g_front_end_scene, kSceneCharacterSelect);
  road.step(30);  // the screen fades in
  const uint32_t rim = view_pixel(1, 4);
  ASSERT_NE(rim, view_pixel(300, 4)) << "no rim at the box's side";
  for (int x = 16; x < 384; ++x) ASSERT_EQ(view_pixel(x, 0), rim) << "x " << x;
}

// The same window pieces frame the options pages from the screen's top: in the row under the top's
// second rule nothing but the panel shows, so the words and cells below stand clear of it.
TEST(PlaceholderMarks, OptionPagesKeepARowClearUnderTheirTop) {
  struct Page {
    int item, scene, x1, y1, x2;
  };
  const Page pages[] = {{0, kSceneButtonConfig, 145, 0, 390}, {2, kSceneCameraOptions, 20, 0, 380},
                        {3, kSceneSoundOptions, 20, 0, 380},  {4, kSceneSystemOptions, 20, 5, 380}};
  FrontEndRoad road;
  open_scene(road, kSceneOptionsMenu);
  for (const Page& p : pages) {
    SCOPED_TRACE("options item " + std::to_string(p.item));
    g_menu_cursor = p.item;
    road.press(key::A);
    ASSERT_EQ(g_front_end_scene, p.scene);
    road.step(30);
    const uint32_t panel = view_pixel(p.x1 + 5, p.y1 + 12);
    ASSERT_NE(view_pixel(p.x1 + 40, p.y1 + 8), panel) << "no second rule";
    for (int x = p.x1 + 3; x < p.x2 - 3; ++x) ASSERT_EQ(view_pixel(x, p.y1 + 9), panel) << "x " << x;
    road.press(key::B);
    ASSERT_EQ(g_front_end_scene, kSceneOptionsMenu);
    road.step(30);
  }
}

// ---- pictures whose shape decides it -------------------------------------------------------------

// The lives digit (frame g_lives of sheet 28, or 16 for none, centred at (23, 213) at 0.6) over the
// HUD portrait (0-32 x 204-236): between the face's last column and the digit's first, in the rows
// both reach, at least one pixel of the 400 stays clear. Measured in screen pixels (three to one).
TEST(PlaceholderMarks, LivesDigitStandsClearOfThePortraitsFace) {
  Frames frames;
  for (int portrait : {158, 159}) {
    const Frame p = frames.get(27, 0, portrait);
    const double pk = 3.0 * 32 / p.w;  // screen pixels per picture pixel
    // The face: everything but the portrait's ground and rim, as the first column per screen row.
    std::map<int, int> face_right;
    const uint32_t ground = p.at(p.w / 2, p.h - 2);
    const uint32_t rim = p.at(0, 0);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        if (p.at(x, y) != ground && p.at(x, y) != rim && alpha_of(p.at(x, y)) != 0) {
          const int sy = int(204 * 3 + y * pk);
          face_right[sy] = std::max(face_right.count(sy) ? face_right[sy] : 0, int((x + 1) * pk));
        }
    ASSERT_FALSE(face_right.empty()) << "no face painted";
    for (int digit : {16, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      SCOPED_TRACE("portrait " + std::to_string(portrait) + ", lives frame " + std::to_string(digit));
      const Frame d = frames.get(28, 0, digit);
      const double dk = 3.0 * 32 * 0.6 / d.w;
      const double left = (23 - 32 * 0.6 / 2) * 3, top = (213 - 32 * 0.6 / 2) * 3;
      for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
          if (alpha_of(d.at(x, y)) == 0) continue;
          const int sx = int(left + x * dk), sy = int(top + y * dk);
          const auto row = face_right.find(sy);
          if (row != face_right.end()) {
            ASSERT_GE(sx - row->second, 3) << "at screen row " << sy;
          }
        }
    }
  }
}

// The lives count reads the same way at every count: each frame the HUD draws for it (16 when none
// are left, which the option pages also draw for a chosen 0) is a digit alone, opaque letters and
// their edge on a clear ground, no band or bar behind it like a menu's highlight; its ink stands out
// from the portrait it is drawn over; and the mark for none is the digit 0's shape in the same place.
TEST(PlaceholderMarks, LivesCountIsADigitAloneAtEveryCount) {
  Frames frames;
  const Frame portrait = frames.get(27, 0, 159);
  const uint32_t ground = portrait.at(portrait.w / 2, portrait.h - 2);
  const auto distance = [](uint32_t a, uint32_t b) {
    double d = 0;
    for (int shift : {0, 8, 16}) d += std::pow(placeholder_frames::channel(a, shift) - placeholder_frames::channel(b, shift), 2);
    return std::sqrt(d);
  };
  const Frame zero = frames.get(28, 0, 0);
  for (int frame : {16, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE("lives frame " + std::to_string(frame));
    const Frame d = frames.get(28, 0, frame);
    uint32_t ink = 0;
    for (int y = 0; y < d.h; ++y)
      for (int x = 0; x < d.w; ++x) {
        const uint32_t c = d.at(x, y), a = alpha_of(c);
        ASSERT_TRUE(a == 0 || a == 255) << "see-through paint at " << x << ", " << y;
        if (a == 255 && placeholder_frames::luminance(c) > placeholder_frames::luminance(ink)) ink = c;
        if (frame == 16) {
          ASSERT_EQ(a, alpha_of(zero.at(x, y))) << "not the 0's shape at " << x << ", " << y;
        }
      }
    EXPECT_GE(distance(ink, ground), 100) << "ink melts into the portrait";
  }
}

// The warning of a danger above or below the view (effect frame 21, 64 high, drawn from 24 above the
// play field's top and from 60 above its bottom) stands whole in the rows both edges show, and is a
// sign, not a wedge: down its middle column light and dark alternate (rim, inside, the "!" bar, the
// gap, its dot, inside, rim).
TEST(PlaceholderMarks, OffscreenWarningIsASignBothEdgesShowWhole) {
  Frames frames;
  const Frame mark = frames.get(36, 0, 21);
  ASSERT_EQ(mark.h, 64);
  for (int y = 0; y < mark.h; ++y)
    for (int x = 0; x < mark.w; ++x)
      if (y < 24 || y >= 60) {
        ASSERT_EQ(alpha_of(mark.at(x, y)), 0u) << "cut off at an edge: " << x << ", " << y;
      }
  int runs = 0;
  bool light = false;
  for (int y = 0; y < mark.h; ++y) {
    const uint32_t c = mark.at(mark.w / 2, y);
    const bool now = alpha_of(c) == 255 && placeholder_frames::luminance(c) >= 150;
    runs += now && !light;
    light = now;
  }
  EXPECT_GE(runs, 3) << "light runs down the middle: a solid shape has one";
}

// The middle of the columns holding ink of the given kind, in the picture's pixels; -1 for none.
template <typename Ink>
double ink_middle(const Frame& f, Ink ink) {
  int first = -1, last = -1;
  for (int x = 0; x < f.w; ++x)
    for (int y = 0; y < f.h; ++y)
      if (ink(f.at(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? -1 : (first + last + 1) / 2.0;
}

// Pictures drawn at fixed screen places, centred on what they go with (screen pixels, 1280 wide): the
// game-over banner (from 279) on the menu window below it (40-360 of the 400, so 639); the title's
// press-button prompt (sheet 8 frame 16 from 116 of the 400, one picture pixel a screen pixel) on its
// frame's middle, 483; the title's name (TitleLogo from 39, TitleLogo2 from 0) on the prompt.
TEST(PlaceholderMarks, BannersStandCentredOnWhatTheyGoWith) {
  Frames frames;
  const auto lit = [](uint32_t c) { return alpha_of(c) == 255 && placeholder_frames::luminance(c) >= 40; };
  const auto gold = [](uint32_t c) { return placeholder_frames::channel(c, 16) >= 200 && placeholder_frames::channel(c, 0) < 120; };
  const auto white = [](uint32_t c) { return alpha_of(c) != 0 && placeholder_frames::luminance(c) >= 200; };
  struct Case {
    double middle, drawn_from, axis;
    const char* what;
  };
  const Case cases[] = {
      {ink_middle(frames.whole("00/img/GameOver.png"), lit), 279, 639, "the game-over banner"},
      {ink_middle(frames.get(8, 0, 16), white), (116 + 13) * 3, 483, "the press-button prompt"},
      {ink_middle(frames.whole("00/img/TitleLogo.jpg"), gold), 39, 483, "the title's name"},
      {ink_middle(frames.whole("00/img/TitleLogo2.jpg"), gold), 0, 483, "the second title's name"},
      // The stage select, from an icon's left edge (sheet 13 drawn three to a pixel of the 400): the
      // icon (30, 32 wide) with its number, the pointer (77) drawn 6 left of it, a pair of marks (54)
      // 13 apart, all on the icon's middle.
      {ink_middle(frames.get(13, 0, 30), white), 0, 48, "a stage icon's number"},
      {ink_middle(frames.get(13, 0, 77), gold), -18, 48, "the pointer under the chosen stage"},
      {ink_middle(frames.get(13, 0, 54), white), 39 / 2.0, 48, "a pair of marks under a stage"},
      // Yes and No of the title menu's questions and the pause menu's, each the middle of its own frame:
      // the screens centre them between side arrows by the frame's cut width.
      {ink_middle(frames.get(40, 0, 22), white), 0, frames.get(40, 0, 22).w / 2.0, "the title menu's Yes"},
      {ink_middle(frames.get(40, 0, 23), white), 0, frames.get(40, 0, 23).w / 2.0, "the title menu's No"},
      {ink_middle(frames.get(40, 4, 0), white), 0, frames.get(40, 4, 0).w / 2.0, "the pause menu's Yes"},
      {ink_middle(frames.get(40, 4, 1), white), 0, frames.get(40, 4, 1).w / 2.0, "the pause menu's No"},
  };
  for (const Case& c : cases) {
    ASSERT_GE(c.middle, 0) << c.what << ": nothing painted";
    EXPECT_NEAR(c.drawn_from + c.middle, c.axis, 3) << c.what;
  }
}

// The gate at the intro's end is stacked down the view over the player: see-through everywhere, some
// light in it, and its top row the same as its bottom one so the stacked frames join.
TEST(PlaceholderMarks, IntroGateIsLightThePlayerShowsThrough) {
  Frames frames;
  const Frame gate = frames.get(36, 0, 183);
  int lit = 0;
  for (int y = 0; y < gate.h; ++y)
    for (int x = 0; x < gate.w; ++x) {
      const uint32_t a = alpha_of(gate.at(x, y));
      ASSERT_LE(a, 160u) << "solid at " << x << ", " << y;
      lit += a >= 32;
    }
  EXPECT_GE(lit, gate.w * gate.h / 4) << "the gate hardly shows";
  for (int x = 0; x < gate.w; ++x) EXPECT_EQ(gate.at(x, 0), gate.at(x, gate.h - 1)) << "column " << x;
}

// The light stretched round the player in stage 7's unlit stretch: clear inside 60% of its radius,
// black only, darkening steadily outward along the middle row, and opaque from its edge on, so the
// corners meet the black the game fills the rest of the view with.
TEST(PlaceholderMarks, UnlitStretchLightIsClearInTheMiddleAndBlackInTheCorners) {
  Frames frames;
  const Frame light = frames.get(13, 0, 93);
  const double radius = light.w / 2.0;
  for (int y = 0; y < light.h; ++y)
    for (int x = 0; x < light.w; ++x) {
      const uint32_t c = light.at(x, y), a = alpha_of(c);
      const double r = std::hypot(x + 0.5 - radius, y + 0.5 - light.h / 2.0) / radius;
      if (r < 0.58) {
        ASSERT_EQ(a, 0u) << "shaded at " << x << ", " << y;
      } else if (r > 1.0) {
        ASSERT_EQ(a, 255u) << "not opaque at " << x << ", " << y;
      }
      if (a > 0) {
        ASSERT_EQ(c & 0xFFFFFFu, 0u) << "not black at " << x << ", " << y;
      }
    }
  uint32_t last = 0;
  for (int x = light.w / 2; x < light.w; ++x) {
    const uint32_t a = alpha_of(light.at(x, light.h / 2));
    ASSERT_GE(a, last) << "lighter again at " << x;
    last = a;
  }
}

}  // namespace
