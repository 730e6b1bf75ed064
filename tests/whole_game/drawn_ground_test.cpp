// What the free set shows where the stored movies walk: the pieces the stage draws over the objects let
// the player show through them, and the ground under his feet is drawn, in stage parts and in the
// final room's second fight, where the game draws no blocks at all. Played from the stored movies as
// the headless runner replays them, looking at the frames where it matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include "../tools/placeholder_fixture.h"
#include "frontend/frontend.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/key_script.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/game_harness.h"

namespace {

constexpr int kEffectSheet = 36;
constexpr int kBlinkingPieceFrame = 48;  // and 49: the final stages' pieces over kinds 41-44
constexpr int kUnlitGateFrame = 187;     // area 12's columns at either end of the unlit middle
constexpr int kUnlitGateLeft = 9200, kUnlitGateRight = 15632;

uint32_t view_pixel(int x, int y) {
  return HeadlessPresentedFrame()[size_t(3 * y + 1) * kScreenWidth + size_t(3 * (13 + x) + 1)] & 0xFFFFFFu;
}

int red(uint32_t c) { return (c >> 16) & 255; }
int green(uint32_t c) { return (c >> 8) & 255; }
int blue(uint32_t c) { return c & 255; }
bool bright(uint32_t c) { return red(c) > 100 || green(c) > 100 || blue(c) > 100; }

// The body of each character, blue or green, as it shows through a faint wash; or his dark legs, which
// keep their colour only where nothing is drawn over them.
bool character_coloured(int character, uint32_t c) {
  constexpr uint32_t kLegs = 0x303848u;
  if (std::abs(red(c) - red(kLegs)) <= 10 && std::abs(green(c) - green(kLegs)) <= 10 &&
      std::abs(blue(c) - blue(kLegs)) <= 10)
    return true;
  if (character == 0) return blue(c) >= 150 && blue(c) - red(c) >= 120 && blue(c) - green(c) >= 60;
  return green(c) >= 130 && green(c) - red(c) >= 60 && green(c) - blue(c) >= 20;
}

struct Box {
  int left, top, right, bottom;  // view pixels, right and bottom outside
  Box clipped(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  int area() const { return right > left && bottom > top ? (right - left) * (bottom - top) : 0; }
};

constexpr Box kField{0, 0, 400, 220};

// A stored movie replayed as the headless runner replays it, drawing only the passes looked at.
class Replay {
 public:
  explicit Replay(const std::string& movie) {
    placeholder_fixture::link_shared_set(harness_.dir());
    const std::string path = std::string(QM_SOURCE_DIR) + "/tools/playthrough/movies/" + movie + ".txt";
    KeyScript keys;
    std::string error;
    EXPECT_TRUE(load_key_script(path, keys, error)) << error;
    harness_.hold_script(keys);
    harness_.start(1);
    HeadlessSkipPixels(1);
    // What the movie's `--play AREA --character C --difficulty D` does before the first pass.
    int area = 0, character = 0, difficulty = 0;
    EXPECT_TRUE(read_run_line(path, &area, &character, &difficulty)) << path;
    SetRandomSeed(1);
    start_fresh_run(area, character, difficulty);
  }

  void play_to(int pass) { harness_.play_to_drawn(pass); }

 private:
  static bool read_run_line(const std::string& path, int* area, int* character, int* difficulty) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("# run: ", 0) != 0) continue;
      std::istringstream words(line.substr(7));
      std::string word;
      bool play = false;
      while (words >> word) {
        if (word == "--play") play = static_cast<bool>(words >> *area);
        else if (word == "--character") words >> *character;
        else if (word == "--difficulty") words >> *difficulty;
      }
      return play;
    }
    return false;
  }

  GameHarness harness_;
};

Box effect_frame_box(int frame, int x, int y) {
  const SpriteFrame& f = get_sprite_frame(g_language, 0, kEffectSheet, frame);
  return {x, y, x + f.w, y + f.h};
}

// Where the stage drawing lays its pieces over the objects this frame: the decorations over blocks
// (their rules from the stage drawing), the blinking pieces over blocks 41-44 in the final stages,
// and area 12's gate columns.
std::vector<Box> front_piece_boxes() {
  constexpr int kDecorSheet = 37;
  std::vector<Box> out;
  for (const BlockDecorationRule& d : block_decoration_rules()) {
    if (Area < d.first_area || Area > d.last_area) continue;
    const SpriteFrame& f = get_sprite_frame(g_language, 0, kDecorSheet, d.frame);
    for (int i = std::max(g_block_draw_start, 0); i < std::min(g_block_position_count, kBlockPositionRows); ++i) {
      const BlockPosition& b = g_block_positions[i];
      if (b.kind != d.kind) continue;
      const int x = static_cast<int>(b.x - wx), y = static_cast<int>(b.y + d.dy - wy - wyof);
      if (!d.at_drawn_corner) out.push_back({x, y, x + f.w, y + f.h});
    }
  }
  if (Area == 12 || Area == 13 || Area == 14 || Area == 15 || Area == 17) {
    for (int i = std::max(g_block_draw_start, 0); i < std::min(g_block_position_count, kBlockPositionRows); ++i) {
      const BlockPosition& b = g_block_positions[i];
      if (b.kind >= 41 && b.kind <= 44)
        out.push_back(effect_frame_box(kBlinkingPieceFrame + (b.kind - 41) % 2, static_cast<int>(b.x - wx - 32),
                                       static_cast<int>(b.y - wy - wyof + 4)));
    }
  }
  if (Area == 12)
    for (int y = 0; y <= 192; y += 32)
      for (const int x : {kUnlitGateLeft, kUnlitGateRight})
        out.push_back(effect_frame_box(kUnlitGateFrame, static_cast<int>(x - wx), y));
  return out;
}

struct SeenThrough {
  int looked = 0;   // passes where a front piece covers the player's body
  int showing = 0;  // of them, those where his colour shows through it (a foe may stand in front)
};

// Wherever a front piece covers the middle of the player's body this pass, his colour must show
// through it there: a good part of his body, not a stray pixel. body_above: how far above the middle
// of his box that point lies (his body's middle, 12); showing: the view pixels of his colour that
// must show inside the piece.
void look_through_front_pieces(int character, SeenThrough* seen, int body_above = 12, int showing = 40) {
  const GameObject& p = g_objects[0];
  const int bx = static_cast<int>(p.cx - wx), by = static_cast<int>(p.cy - wy - wyof) - body_above;
  const Box around = Box{bx - 16, by - 28, bx + 16, by + 28}.clipped(kField);
  for (const Box& piece : front_piece_boxes()) {
    if (!(piece.left <= bx && bx < piece.right && piece.top <= by && by < piece.bottom)) continue;
    const Box overlap = around.clipped(piece);
    int coloured = 0;
    for (int y = overlap.top; y < overlap.bottom; ++y)
      for (int x = overlap.left; x < overlap.right; ++x) coloured += character_coloured(character, view_pixel(x, y));
    seen->looked += 1;
    seen->showing += coloured >= showing;
    return;
  }
}

SeenThrough look_through_front_pieces(const std::string& movie, int character, int from, int to, int step) {
  Replay replay(movie);
  SeenThrough seen;
  for (int pass = from; pass <= to; pass += step) {
    replay.play_to(pass);
    look_through_front_pieces(character, &seen);
  }
  return seen;
}

// Each replay runs in a process of its own, as ctest runs each case: the game's tables start afresh.
TEST(PlaceholderFrontPieces, ThePlayerShowsThroughTheFinalPartsPieces) {
  // The final stage part's pieces over its blocks, with the stage clock at 0:18-0:22.
  const SeenThrough seen = look_through_front_pieces("area14_c1_d1", 1, 1000, 1500, 2);
  EXPECT_GT(seen.looked, 20) << "the player passes no piece in the final stage part";
  EXPECT_GE(seen.showing * 10, seen.looked * 8) << seen.showing << " of " << seen.looked << " passes show him";
}

TEST(PlaceholderFrontPieces, ThePlayerShowsThroughTheUnlitMiddlesGate) {
  // Area 12's column at the unlit middle's left end.
  const SeenThrough seen = look_through_front_pieces("area12_c0_d1", 0, 7300, 7360, 2);
  EXPECT_GT(seen.looked, 3) << "the player passes no gate column in area 12";
  EXPECT_GE(seen.showing * 10, seen.looked * 8) << seen.showing << " of " << seen.looked << " passes show him";
}

// The view pixels of the ground the player stands on or is landing on (a collision top at most 8 px
// under his feet): the rows from `from` to `to` under its top (the top 4 by default) the field shows,
// under his box and a little either side; with beside_only, either side only, where his legs are not.
struct Underfoot {
  int seen = 0, drawn = 0;
};

Underfoot look_under_feet(int from = 0, int to = 4, bool beside_only = false) {
  constexpr int kBeside = 16;  // the stretch he lands on reaches this far either side of his box
  Underfoot u;
  const GameObject& p = g_objects[0];
  for (int i = 0; i < std::min(g_block_coll_count, kBlockCollRows); ++i) {
    const BlockColl& b = g_block_colls[i];
    if (!(b.left <= p.cx && p.cx < b.right && b.top >= p.bottom - 1 && b.top <= p.bottom + 8)) continue;
    const int top = static_cast<int>(b.top - wy - wyof);
    const int left = static_cast<int>(p.left - wx), right = static_cast<int>(p.right - wx);
    for (int y = top + from; y < top + to; ++y)
      for (int x = left - kBeside; x < right + kBeside; ++x) {
        if (x < 0 || x >= 400 || y < 0 || y >= 220 || (beside_only && left <= x && x < right)) continue;
        u.seen += 1;
        u.drawn += bright(view_pixel(x, y));
      }
    break;
  }
  return u;
}

TEST(PlaceholderGround, TheFinalRoomsFloorShowsInItsSecondFight) {
  Replay replay("area17_c0_d0");
  int looked = 0;
  for (int pass = 4100; pass <= 4300; pass += 4) {
    replay.play_to(pass);
    ASSERT_EQ(Area, 17);
    if (g_final_second_fight <= 0 || g_boss_phase < kPhaseIntroPose) continue;
    const Underfoot u = look_under_feet();
    if (u.seen == 0) continue;
    looked += 1;
    EXPECT_GE(u.drawn * 10, u.seen * 9) << "pass " << pass << ": " << u.drawn << " of " << u.seen
                                        << " px under the feet drawn";
  }
  EXPECT_GT(looked, 5) << "the player stands in the second fight";
  // The whole floor across the field, not only under him.
  int drawn = 0;
  for (int x = 0; x < 400; ++x) drawn += bright(view_pixel(x, 202));
  EXPECT_GE(drawn, 390);
}

// The final stage part lays its floor pieces 64 px apart; the free set's pieces span the gaps, so the
// floor the player runs along shows whole across the field: no dark column where the ground is solid
// (the stage clock at 0:17-0:22, the camera still).
TEST(PlaceholderGround, TheFinalPartsFloorIsWholeAcrossTheField) {
  constexpr int kRows = 16;                   // under the floor's top
  constexpr int kAboveHud = 204 - 2 - kRows;  // the lowest top whose rows clear the HUD
  Replay replay("area14_c1_d1");
  int looked = 0;
  for (int pass = 1050; pass <= 1300; pass += 25) {
    replay.play_to(pass);
    ASSERT_EQ(Area, 14);
    for (int i = 0; i < std::min(g_block_coll_count, kBlockCollRows); ++i) {
      const BlockColl& b = g_block_colls[i];
      const int top = static_cast<int>(b.top - wy - wyof);
      const int left = std::max(0, static_cast<int>(b.left - wx));
      const int right = std::min(400, static_cast<int>(b.right - wx));
      if (top < 0 || top > kAboveHud || left >= right) continue;
      looked += 1;
      int bare = 0;
      for (int x = left; x < right; ++x) {
        bool drawn = false;
        for (int y = top + 2; y < top + 2 + kRows && !drawn; ++y) drawn = bright(view_pixel(x, y));
        bare += !drawn;
      }
      EXPECT_EQ(bare, 0) << "pass " << pass << ": " << bare << " of " << right - left
                         << " columns bare under the top at y " << b.top;
    }
  }
  EXPECT_GE(looked, 11) << "the floor is in view";
}

// Area 0's door stretch: the decoration the stage draws over each door block stands in front of the
// player's legs as he lands there. He shows through it, never behind dark blocks, and the floor's top
// shows under him. Where the camera leaves that top under the HUD, the door block he stands on, drawn
// 16 px higher than the floor, shows as ground beside his feet: he never seems to stand on nothing.
TEST(PlaceholderGround, AreaZerosDoorStretchIsDrawnAsGround) {
  constexpr int kDoorRise = 16;
  Replay replay("area00_c1_d1");
  SeenThrough seen;
  int looked = 0, under_hud = 0;
  for (int pass = 4620; pass <= 4710; ++pass) {
    replay.play_to(pass);
    ASSERT_EQ(Area, 0);
    look_through_front_pieces(1, &seen, -8, 12);
    const Underfoot u = look_under_feet();
    const Underfoot rise = look_under_feet(-kDoorRise, 0, true);
    if (u.seen == 0 && rise.seen > 0) {
      under_hud += 1;
      EXPECT_GE(rise.drawn * 10, rise.seen * 8) << "pass " << pass << " at x " << g_objects[0].cx << ": "
                                                << rise.drawn << " of " << rise.seen
                                                << " px of the door block beside the feet drawn";
    }
    if (u.seen == 0) continue;
    looked += 1;
    EXPECT_GE(u.drawn * 10, u.seen * 9) << "pass " << pass << " at x " << g_objects[0].cx << ": " << u.drawn
                                        << " of " << u.seen << " px under the feet drawn";
  }
  EXPECT_GE(looked, 2) << "the player lands on the stretch";
  EXPECT_GE(under_hud, 1) << "the player lands on the stretch with its floor under the HUD";
  EXPECT_GE(seen.looked, 2) << "the player lands on the door stretch";
  EXPECT_GE(seen.showing * 10, seen.looked * 8) << seen.showing << " of " << seen.looked << " passes show him";
}

}  // namespace
