// The ground a player stands on is drawn: in every stage part, from the end of its intro section on,
// blocks of the free set cover the walked-on tops of the solid rectangles, and a block that touches
// nothing solid is painted as scenery behind the play field, never as ground. What looks solid is
// solid: little bright paint in the open, light edges only on walked-on tops, and the face under
// each top drawn.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ground_measure.h"
#include "tools/frame_dump.h"
#include "tools/layout_dump.h"
#include "tools/placeholder_data.h"
#include "stage/stage.h"

namespace {

using namespace ground_measure;

// Blocks the layout facts pin where they are, kind and all (the first and last rows of a table, a
// listed row), and area 8's fading blocks, which take part in play: they stay whatever they hang over,
// and their kinds are ground pieces elsewhere.
struct Kept {
  int area, x, y;
};
constexpr Kept kKeptInTheOpen[] = {
    {0, 0, 640},      {0, 18688, 544},  {0, 18688, 608},  {2, 160, 224},    {2, 160, 288},   {2, 160, 352},
    {2, 19104, 224},  {4, 64, 384},     {4, 64, 448},     {4, 64, 512},     {4, 64, 576},    {4, 17440, 416},
    {4, 17440, 544},  {6, 3616, 416},   {8, 320, 256},    {8, 320, 288},    {8, 320, 320},   {8, 320, 352},
    {8, 320, 384},    {8, 320, 416},    {8, 10272, 608},  {8, 13312, 576},  {10, 0, 512},    {10, 0, 544},
    {10, 64, 256},    {10, 18720, 256}, {12, 0, 0},       {12, 0, 96},      {12, 0, 192},    {12, 0, 288},
    {12, 0, 384},     {12, 32, 32},     {12, 32, 512},    {12, 32, 608},    {12, 22944, 128},
};

bool kept(int area, const Block& b) {
  return std::any_of(std::begin(kKeptInTheOpen), std::end(kKeptInTheOpen),
                     [&](const Kept& k) { return k.area == area && k.x == b.x && k.y == b.y; });
}

// Blocks that touch no solid rectangle but whose picture shows ground, a wall top or a rim.
std::vector<Block> air_blocks_drawn_as_ground(int area, const Scenery& s) {
  const int variant = tile_variant(area);
  std::vector<Block> out;
  for (const Block& b : s.blocks) {
    if (kept(area, b)) continue;
    const Rect q = drawn_rect(variant, b);
    if (std::any_of(s.solids.begin(), s.solids.end(), [&](const Rect& r) { return r.meets(q); })) continue;
    const FrameDumpRow& f = tile_frames().at({variant, b.kind});
    bool ground = false;
    for (int y = static_cast<int>(f.y); y < static_cast<int>(f.y + f.h) && !ground; ++y)
      for (int x = static_cast<int>(f.x); x < static_cast<int>(f.x + f.w) && !ground; ++x) {
        const TileUse use = placeholder_tile_use(kBlockSheet, variant, x, y);
        ground = use == TileUse::kTop || use == TileUse::kRim || use == TileUse::kSolid;
      }
    if (ground) out.push_back(b);
  }
  return out;
}

constexpr int kEnd = 1 << 30;
constexpr double kGoal = 0.95;

// Stretches where the layout facts allow no block to draw the ground: area 12's gap of the lifting
// pads (no block between x 5984 and 6848).
struct Forced {
  int area;
  Span span;
};
constexpr Forced kForcedBare[] = {{12, {5984, 6848}}};
// Area 12's unlit middle: the game tints the rectangles that start in it instead of drawing blocks.
constexpr Span kUnlit{9216, 15648};

// Each stage part from its intro end. Area 12's unlit middle shows its rectangles instead of blocks;
// the layout facts keep blocks out of area 12's stretches above and above area 4's y 32.
const std::vector<Measure>& stage_parts() {
  static const std::vector<Measure> parts = {
      {0, 3808, kEnd, {}, 0},
      {2, 4576, kEnd, {}, 0},
      {4, 4320, kEnd, {}, 32},
      {6, 3616, kEnd, {}, 0},
      {8, 3808, kEnd, {}, 0},
      {10, 4352, kEnd, {}, 0},
      {12, 4032, kEnd, {kUnlit, kForcedBare[0].span}, 0},
  };
  return parts;
}

TEST(GroundCover, EveryStagePartDrawsItsWalkedOnGround) {
  for (const Measure& m : stage_parts()) {
    const Cover c = measure_cover(layout_scenery().at(m.area), m);
    std::printf("area %2d: %ld of %ld px of walked-on ground drawn (%.1f%%)\n", m.area, c.covered, c.surface,
                100.0 * c.share());
    EXPECT_GT(c.surface, 10000) << "area " << m.area;
    EXPECT_GE(c.share(), kGoal) << "area " << m.area;
  }
}

TEST(GroundCover, BossRoomsDrawTheirWholeFloorInView) {
  for (int area : placeholder_boss_room_areas()) {
    // The rooms' fixed camera shows world x 184-584.
    const Cover c = measure_cover(boss_room_scenery(area), {area, 184, 584, {}, 0});
    EXPECT_EQ(c.surface, 400) << "area " << area;
    EXPECT_EQ(c.covered, c.surface) << "area " << area;
  }
}

TEST(GroundCover, TheMeasureFallsWhenAFloorIsBare) {
  // A 768-px floor with 64-px ground blocks along it, then one floor of the real area 0 with its
  // blocks taken away: the share drops, and it counts only tops with nothing solid just above.
  Scenery s;
  s.solids = {{0, 100, 768, 196}, {0, 68, 64, 100}};
  const FrameDumpRow* wide = nullptr;
  for (const auto& [key, f] : tile_frames())
    if (key.first == 0 && f.w == 64 && f.offset_x == 0 && f.offset_y == 0 && !wide) wide = &f;
  ASSERT_NE(wide, nullptr);
  for (int x = 0; x < 768; x += 64) s.blocks.push_back({x, 100, wide->frame});
  const Measure m{0, 0, kEnd, {}, 0};
  Cover c = measure_cover(s, m);
  EXPECT_EQ(c.surface, 768);  // the step's top, and the floor right of it
  EXPECT_EQ(c.covered, 704);
  s.blocks.push_back({0, 68, wide->frame});
  EXPECT_EQ(measure_cover(s, m).covered, 768);
  s.blocks.erase(s.blocks.begin() + 3);
  EXPECT_EQ(measure_cover(s, m).covered, 704);

  Scenery area0 = layout_scenery().at(0);
  const Measure part = stage_parts().front();
  const Cover whole = measure_cover(area0, part);
  const Rect floor = *std::find_if(area0.solids.begin(), area0.solids.end(),
                                   [&](const Rect& r) { return r.left > part.x_from && r.right - r.left == 768; });
  std::erase_if(area0.blocks, [&](const Block& b) {
    return b.x >= floor.left && b.x < floor.right && b.y >= floor.top - 32 && b.y <= floor.top;
  });
  EXPECT_LT(measure_cover(area0, part).covered, whole.covered - 600);
}

TEST(GroundCover, NoBlockOverNothingSolidIsPaintedAsGround) {
  for (const Measure& m : stage_parts()) {
    for (const Block& b : air_blocks_drawn_as_ground(m.area, layout_scenery().at(m.area)))
      ADD_FAILURE() << "area " << m.area << ": block (" << b.x << ", " << b.y << ") kind " << b.kind
                    << " hangs over nothing solid but is painted as ground";
  }
  for (int area : placeholder_boss_room_areas())
    EXPECT_TRUE(air_blocks_drawn_as_ground(area, boss_room_scenery(area)).empty()) << "area " << area;
}

// Of the walked-on surface the blocks of an area cover, the points a block paints with the light
// walked-on edge (surface: covered points; covered: lit ones).
Cover lit_cover(int area, const Scenery& s) {
  const int variant = tile_variant(area);
  std::vector<std::pair<Rect, const FrameDumpRow*>> drawn;
  for (const Block& b : s.blocks) drawn.push_back({drawn_rect(variant, b), &tile_frames().at({variant, b.kind})});
  Cover c;
  for (const Rect& r : s.solids) {
    std::vector<Rect> above;
    std::vector<std::pair<Rect, const FrameDumpRow*>> over;
    for (const Rect& o : s.solids)
      if (o.top <= r.top - 1 && r.top - 1 < o.bottom && o.left < r.right && r.left < o.right) above.push_back(o);
    for (const auto& d : drawn)
      if (d.first.top <= r.top && r.top < d.first.bottom && d.first.left < r.right && r.left < d.first.right)
        over.push_back(d);
    for (int x = r.left; x < r.right; ++x) {
      if (std::any_of(above.begin(), above.end(), [x](const Rect& o) { return o.left <= x && x < o.right; })) continue;
      bool covered = false, lit = false;
      for (const auto& [q, f] : over) {
        if (x < q.left || x >= q.right) continue;
        covered = true;
        lit = lit || placeholder_tile_use(kBlockSheet, variant, static_cast<int>(f->x) + x - q.left,
                                          static_cast<int>(f->y) + r.top - q.top) == TileUse::kTop;
      }
      c.surface += covered;
      c.covered += lit;
    }
  }
  return c;
}

// Where a block lies on a walked-on top it shows the light edge there, in every stage part and in the
// final one: no other lay of the same piece (the set's own boss rooms, say) paints it as the body of
// a floor.
TEST(GroundCover, BlocksOnWalkedOnTopsShowTheLightEdge) {
  std::vector<int> parts;
  for (const Measure& m : stage_parts()) parts.push_back(m.area);
  parts.push_back(14);
  for (int area : parts) {
    const Cover c = lit_cover(area, layout_scenery().at(area));
    std::printf("area %2d: %ld of %ld px of walked-on ground under blocks lit (%.1f%%)\n", area, c.covered,
                c.surface, 100.0 * c.share());
    EXPECT_GT(c.surface, 2000) << "area " << area;
    EXPECT_GE(c.share(), kGoal) << "area " << area;
  }
}

// The stage drawing keeps some frames behind every other block (area 0's 84 and 86 on, area 12's 18
// and 19): whatever they lie on, they are scenery, so none of their pixels may read as ground.
TEST(GroundCover, FramesDrawnBehindTheOtherBlocksArePaintedAsScenery) {
  struct Behind {
    int variant, first, last;
  };
  for (const Behind& b : {Behind{0, 84, 84}, Behind{0, 86, 91}, Behind{0, 100, 100}, Behind{6, 18, 19}})
    for (int frame = b.first; frame <= b.last; ++frame) {
      const FrameDumpRow& f = tile_frames().at({b.variant, frame});
      int ground = 0;
      for (int y = static_cast<int>(f.y); y < static_cast<int>(f.y + f.h); ++y)
        for (int x = static_cast<int>(f.x); x < static_cast<int>(f.x + f.w); ++x) {
          const TileUse use = placeholder_tile_use(kBlockSheet, b.variant, x, y);
          ground += use != TileUse::kUnused && use != TileUse::kBack;
        }
      EXPECT_EQ(ground, 0) << "variant " << b.variant << " frame " << frame;
    }
}

// Decorations (snow caps and the like) are drawn over their blocks wherever those lie. Snow shows
// only on a walked-on top: every decoration pixel painted as a top lies on one wherever it is laid,
// so no bright bar hangs in the air under a block in the open.
TEST(GroundCover, SnowLiesOnlyOnWalkedOnTops) {
  const std::map<int, FrameDumpRow>& decor = decoration_frames();
  long snow = 0;
  for (const BlockDecorationRule& d : block_decoration_rules())
    for (int area = d.first_area; area <= d.last_area; ++area) {
      const Scenery s = layout_scenery().count(area) ? layout_scenery().at(area) : boss_room_scenery(area);
      const FrameDumpRow& f = decor.at(d.frame);
      const auto under = tile_frames().find({tile_variant(area), d.kind});
      const bool shifted = d.at_drawn_corner && under != tile_frames().end();
      for (const Block& b : s.blocks) {
        if (b.kind != d.kind) continue;
        const int left = b.x + (shifted ? under->second.offset_x : 0);
        const int top = b.y + d.dy + (shifted ? under->second.offset_y : 0);
        for (int y = 0; y < static_cast<int>(f.h); ++y)
          for (int x = 0; x < static_cast<int>(f.w); ++x) {
            if (placeholder_tile_use(kDecorSheet, 0, static_cast<int>(f.x) + x, static_cast<int>(f.y) + y) !=
                TileUse::kTop)
              continue;
            snow += 1;
            const int wx = left + x, wy = top + y;
            bool on_top = solid_at(s, wx, wy);
            bool open_above = false;
            for (int k = 1; k <= 3; ++k) open_above = open_above || !solid_at(s, wx, wy - k);
            if (!(on_top && open_above))
              ADD_FAILURE() << "area " << area << ": frame " << d.frame << " over block (" << b.x << ", " << b.y
                            << ") paints snow at (" << wx << ", " << wy << "), off any walked-on top";
            if (HasFailure()) return;
          }
      }
    }
  EXPECT_GT(snow, 0) << "no snow left anywhere";
}

// Where the stage draws a piece in front of the objects over a block that the walked-on ground runs
// through below its frame's top (area 0's doors, drawn 16 px higher than the floor they lie in), the
// player stands on that block: it is painted as ground over its whole frame, and the piece in front is
// clear over it, neither snow nor a see-through pane, so nothing stands between him and his ground.
TEST(GroundCover, APieceThePlayerStandsOnIsGroundWithNothingSeeThroughOverIt) {
  const std::map<int, FrameDumpRow>& decor = decoration_frames();
  int footings = 0;
  for (const BlockDecorationRule& d : block_decoration_rules())
    for (int area = d.first_area; area <= d.last_area; ++area) {
      if (!layout_scenery().count(area)) continue;
      const Scenery& s = layout_scenery().at(area);
      const int variant = tile_variant(area);
      for (const Block& b : s.blocks) {
        if (b.kind != d.kind) continue;
        const Rect q = drawn_rect(variant, b);
        bool walked_through = false;
        for (int y = q.top + 1; y < q.bottom && !walked_through; ++y)
          for (int x = q.left; x < q.right && !walked_through; ++x)
            walked_through = solid_at(s, x, y) && !solid_at(s, x, y - 1);
        if (!walked_through) continue;
        footings += 1;
        const FrameDumpRow& f = tile_frames().at({variant, b.kind});
        for (int y = 0; y < static_cast<int>(f.h); ++y)
          for (int x = 0; x < static_cast<int>(f.w); ++x) {
            const TileUse use =
                placeholder_tile_use(kBlockSheet, variant, static_cast<int>(f.x) + x, static_cast<int>(f.y) + y);
            if (use != TileUse::kTop && use != TileUse::kSolid && use != TileUse::kRim)
              ADD_FAILURE() << "area " << area << ": block (" << b.x << ", " << b.y << ") kind " << b.kind
                            << " is not painted as ground at (" << q.left + x << ", " << q.top + y << ")";
            if (HasFailure()) return;
          }
        const FrameDumpRow& piece = decor.at(d.frame);
        const int left = d.at_drawn_corner ? q.left : b.x, top = (d.at_drawn_corner ? q.top : b.y) + d.dy;
        for (int y = 0; y < static_cast<int>(piece.h); ++y)
          for (int x = 0; x < static_cast<int>(piece.w); ++x) {
            const int wx = left + x, wy = top + y;
            if (!(q.left <= wx && wx < q.right && q.top <= wy && wy < q.bottom)) continue;
            const TileUse use =
                placeholder_tile_use(kDecorSheet, 0, static_cast<int>(piece.x) + x, static_cast<int>(piece.y) + y);
            if (use != TileUse::kSolid && use != TileUse::kRim)
              ADD_FAILURE() << "area " << area << ": frame " << d.frame << " over block (" << b.x << ", " << b.y
                            << ") is painted at (" << wx << ", " << wy << "), in front of the ground he stands on";
            if (HasFailure()) return;
          }
      }
    }
  EXPECT_GT(footings, 0) << "no decorated block is stood on";
}

// ---- what the drawn stage looks like -------------------------------------------------------------
// The stage as the free set paints it, sampled every 4 px from each stage part's intro end on:
// - open air: of the cells in no solid with a solid at most 160 px straight below, the bright ones;
// - stray edges: of the cells in the light edge colour, those with no open solid top within 8 px;
// - dark face: of the solid cells in the top 64 px under each open top, those left dark or bare;
// - holes: solid cells below the face showing the backdrop (bare, or painted as scenery) between two
//   cells of ground on their row, each within 64 px through the solid: under a pillar standing on the
//   floor, say, where the floor's face runs on either side. Counted against the face.
// - skin: of the solid cells the camera can show within 32 px of open air in the playing space (an
//   open cell with a solid at most 480 px below it) on any side, faces, undersides and walls alike,
//   those left dark or bare. The view's top edge keeps to the limits of the zone the player stands
//   in, the view is 240 px tall and reaches 416 px either way of the player.
// - unpainted: of the solid cells the play field (400 x 220, as far either way of the player, its
//   left edge within the area's camera travel) can show, at any depth, those no block paints, where
//   the backdrop shows through the ground.

constexpr int kCell = 4;
constexpr int kOverFloor = 160;
constexpr int kEdgeReach = 8;
constexpr int kFaceDepth = 64;
constexpr uint32_t kEdgeColour = 0xFFE8ECDCu;
constexpr int kHoleReach = 64;
constexpr int kSkinReach = 32;
constexpr int kPlayDepth = 480;
constexpr int kViewHeight = 240;
constexpr int kFieldHeight = 220;  // the play field
constexpr int kViewReach = 416;
constexpr double kOpenGoal = 0.03, kStrayGoal = 0.03, kDarkGoal = 0.10, kHoleGoal = 0.01, kSkinGoal = 0.05,
                 kUnpaintedGoal = 0.05;

bool bright(uint32_t c) { return ((c >> 16) & 255) > 100 || ((c >> 8) & 255) > 100 || (c & 255) > 100; }
// The backdrop and the scenery lean to blue, the ground's bricks and their mortar to red.
bool backdrop(uint32_t c) { return c == 0 || (c & 255) > ((c >> 16) & 255); }

// One tile frame: where it is drawn from its block's point, and its pixels (x < w, y < h).
struct TileLook {
  int offset_x, offset_y, w, h;
  std::function<uint32_t(int, int)> pixel;
};
using TileLooks = std::map<int, TileLook>;

struct PictureOf {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

const TileLooks& free_set_looks(int variant) {
  static std::map<int, PictureOf> pictures;
  static std::map<int, TileLooks> looks;
  if (const auto it = looks.find(variant); it != looks.end()) return it->second;
  PictureOf& pic = pictures[variant];
  for (const PlaceholderPicture& p : placeholder_pictures(PlaceholderOptions{}))
    if (p.sheet == kBlockSheet && p.variant == variant) {
      pic = {p.width, p.height, placeholder_picture_pixels(p)};
      break;
    }
  TileLooks& out = looks[variant];
  for (const auto& [key, f] : tile_frames()) {
    if (key.first != variant) continue;
    const int fx = static_cast<int>(f.x), fy = static_cast<int>(f.y);
    out[key.second] = {f.offset_x, f.offset_y, static_cast<int>(f.w), static_cast<int>(f.h),
                       [&pic, fx, fy](int x, int y) {
                         const int px = fx + x, py = fy + y;
                         if (px < 0 || py < 0 || px >= pic.width || py >= pic.height) return kPlaceholderGround;
                         return pic.pixels[static_cast<size_t>(py) * pic.width + px];
                       }};
  }
  return out;
}

struct Looks {
  long open = 0, open_bright = 0;
  long edges = 0, stray_edges = 0;
  long face = 0, dark_face = 0;
  long holes = 0;
  long skin = 0, dark_skin = 0;
  long shown_solid = 0, unpainted = 0;
  long unlit_untinted = 0, unlit_bare = 0;  // in the unlit stretch: solid no tint shows, and of it unpainted
  std::map<std::pair<int, int>, long> hole_spots;  // cells per 64-px square
  std::map<std::pair<int, int>, long> dark_skin_spots;  // cells per 64-px square
  std::map<std::pair<int, int>, long> unpainted_spots;  // cells per 64-px square
  std::map<std::pair<int, int>, long> unlit_bare_spots;  // cells per 64-px square
  std::map<int, std::array<long, 4>> blame;  // per kind (-1: bare): open bright, stray edge, dark face, dark skin
  static double share(long part, long whole) { return whole == 0 ? 0.0 : static_cast<double>(part) / whole; }
  double open_share() const { return share(open_bright, open); }
  double stray_share() const { return share(stray_edges, edges); }
  double dark_share() const { return share(dark_face, face); }
  double hole_share() const { return share(holes, face); }
  double skin_share() const { return share(dark_skin, skin); }
  double unpainted_share() const { return share(unpainted, shown_solid); }
};

// The rows the view's top edge may take with the player at a given x; none given: every row shows.
using ViewLimits = std::function<CameraRows(int)>;
constexpr int kFieldWidth = 400;
constexpr CameraColumns kAnyColumn{-(1 << 30), 1 << 29};

// Blocks drawn in table order, those the stage keeps behind the others first; a block paints the
// cells whose corner pixel its frame covers with a colour that is not the see-through green. In the
// unlit stretch the game tints the rectangles that start in it; the rest of its solid the play field
// shows is counted apart (left out or not), as only blocks can show it.
Looks measure_looks(const Scenery& s, const TileLooks& looks, const std::function<bool(int)>& behind, int x_from,
                    const std::vector<Span>& left_out, const ViewLimits& view = {},
                    CameraColumns columns = kAnyColumn, Span unlit = {0, 0}) {
  const int x0 = x_from - x_from % kCell - 2 * kEdgeReach;
  int x1 = x0, y0 = 0, y1 = 0;
  for (const Rect& r : s.solids) {
    x1 = std::max(x1, r.right);
    y0 = std::min(y0, r.top);
    y1 = std::max(y1, r.bottom);
  }
  y0 -= y0 % kCell == 0 ? 0 : kCell + y0 % kCell;
  const int w = (x1 - x0) / kCell + 1, h = (y1 - y0) / kCell + 1;
  std::vector<uint32_t> paint(static_cast<size_t>(w) * h, 0);
  std::vector<int> painter(paint.size(), -1);
  auto draw = [&](const Block& b) {
    const auto it = looks.find(b.kind);
    if (it == looks.end()) return;
    const TileLook& t = it->second;
    const int left = b.x + t.offset_x, top = b.y + t.offset_y;
    for (int cy = std::max(0, (top - y0 + kCell - 1) / kCell); cy < h && y0 + cy * kCell < top + t.h; ++cy)
      for (int cx = std::max(0, (left - x0 + kCell - 1) / kCell); cx < w && x0 + cx * kCell < left + t.w; ++cx) {
        const uint32_t c = t.pixel(x0 + cx * kCell - left, y0 + cy * kCell - top);
        if (c != kPlaceholderGround && (c >> 24) != 0) {
          paint[static_cast<size_t>(cy) * w + cx] = c;
          painter[static_cast<size_t>(cy) * w + cx] = b.kind;
        }
      }
  };
  for (const Block& b : s.blocks)
    if (behind(b.kind)) draw(b);
  for (const Block& b : s.blocks)
    if (!behind(b.kind)) draw(b);

  // Per column: the solids over it and the open tops in it.
  std::vector<std::vector<Rect>> column(static_cast<size_t>(w));
  std::vector<std::vector<int>> tops(static_cast<size_t>(w));
  for (const Rect& r : s.solids)
    for (int cx = std::max(0, (r.left - x0 + kCell - 1) / kCell); cx < w && x0 + cx * kCell < r.right; ++cx)
      column[static_cast<size_t>(cx)].push_back(r);
  auto solid = [&](int cx, int y) {
    return std::any_of(column[static_cast<size_t>(cx)].begin(), column[static_cast<size_t>(cx)].end(),
                       [y](const Rect& r) { return r.top <= y && y < r.bottom; });
  };
  for (int cx = 0; cx < w; ++cx)
    for (const Rect& r : column[static_cast<size_t>(cx)])
      if (!solid(cx, r.top - 1)) tops[static_cast<size_t>(cx)].push_back(r.top);

  // Open cells in the playing space, and the rows the camera can show in each column.
  std::vector<std::vector<char>> air(static_cast<size_t>(w), std::vector<char>(static_cast<size_t>(h), 0));
  for (int cx = 0; cx < w; ++cx)
    for (int cy = 0; cy < h; ++cy) {
      const int y = y0 + cy * kCell;
      if (solid(cx, y)) continue;
      for (const Rect& r : column[static_cast<size_t>(cx)])
        if (r.top > y && r.top - y <= kPlayDepth) air[cx][cy] = 1;
    }
  std::vector<CameraRows> at(view ? static_cast<size_t>(w + 2 * kViewReach / kCell) : 0);
  for (size_t i = 0; i < at.size(); ++i) at[i] = view(x0 - kViewReach + static_cast<int>(i) * kCell);
  auto rows_shown = [&](int view_height) {
    std::vector<std::vector<char>> out(static_cast<size_t>(w), std::vector<char>(static_cast<size_t>(h), !view));
    for (int cx = 0; cx < w && view; ++cx) {
      std::vector<char>& rows = out[static_cast<size_t>(cx)];
      for (size_t i = static_cast<size_t>(cx); i <= static_cast<size_t>(cx + 2 * kViewReach / kCell); ++i) {
        if (i > static_cast<size_t>(cx) && at[i].top == at[i - 1].top && at[i].bottom == at[i - 1].bottom) continue;
        for (int cy = 0; cy < h; ++cy) {
          const int y = y0 + cy * kCell;
          rows[static_cast<size_t>(cy)] |= at[i].top <= y && y < at[i].bottom + view_height;
        }
      }
    }
    return out;
  };
  const std::vector<std::vector<char>> shown = rows_shown(kViewHeight), in_field = rows_shown(kFieldHeight);
  auto open_within = [&](int cx, int cy) {
    for (int n = 1; n <= kSkinReach / kCell; ++n)
      for (const auto& [dx, dy] : {std::pair{-n, 0}, std::pair{n, 0}, std::pair{0, -n}, std::pair{0, n}}) {
        const int c = cx + dx, r = cy + dy;
        if (c >= 0 && c < w && r >= 0 && r < h && air[static_cast<size_t>(c)][static_cast<size_t>(r)]) return true;
      }
    return false;
  };

  Looks out;
  // Ground drawn on the row within reach, through solid cells only, on one side of (cx, cy).
  auto ground_beside = [&](int cx, int cy, int step) {
    const int y = y0 + cy * kCell;
    for (int n = 1; n <= kHoleReach / kCell; ++n) {
      const int c = cx + step * n;
      if (c < 0 || c >= w || !solid(c, y)) return false;
      if (!backdrop(paint[static_cast<size_t>(cy) * w + c])) return true;
    }
    return false;
  };
  for (int cx = 0; cx < w; ++cx) {
    const int x = x0 + cx * kCell;
    const std::vector<Rect>& over = column[static_cast<size_t>(cx)];
    for (int cy = 0; unlit.from <= x && x < unlit.to && x >= x_from && cy < h; ++cy) {
      const int y = y0 + cy * kCell;
      const auto holds = [y](const Rect& r) { return r.top <= y && y < r.bottom; };
      const auto tints = [&](const Rect& r) { return holds(r) && unlit.from <= r.left && r.left < unlit.to; };
      if (!in_field[static_cast<size_t>(cx)][static_cast<size_t>(cy)] || x < columns.left ||
          x >= columns.right + kFieldWidth || std::none_of(over.begin(), over.end(), holds) ||
          std::any_of(over.begin(), over.end(), tints))
        continue;
      out.unlit_untinted += 1;
      if (paint[static_cast<size_t>(cy) * w + cx] == 0) {
        out.unlit_bare += 1;
        out.unlit_bare_spots[{x - x % 64, y - y % 64}] += 1;
      }
    }
    if (x < x_from ||
        std::any_of(left_out.begin(), left_out.end(), [x](const Span& sp) { return sp.from <= x && x < sp.to; }))
      continue;
    for (int cy = 0; cy < h; ++cy) {
      const int y = y0 + cy * kCell;
      const uint32_t c = paint[static_cast<size_t>(cy) * w + cx];
      if (!solid(cx, y)) {
        int below = 1 << 30;
        for (const Rect& r : column[static_cast<size_t>(cx)])
          if (r.top > y) below = std::min(below, r.top);
        if (below - y <= kOverFloor) {
          out.open += 1;
          if (c != 0 && bright(c)) {
            out.open_bright += 1;
            out.blame[painter[static_cast<size_t>(cy) * w + cx]][0] += 1;
          }
        }

      }
      if (solid(cx, y) && in_field[static_cast<size_t>(cx)][static_cast<size_t>(cy)] && columns.left <= x &&
          x < columns.right + kFieldWidth) {
        out.shown_solid += 1;
        if (c == 0) {
          out.unpainted += 1;
          out.unpainted_spots[{x - x % 64, y - y % 64}] += 1;
        }
      }
      if (solid(cx, y) && shown[static_cast<size_t>(cx)][static_cast<size_t>(cy)] && open_within(cx, cy)) {
        out.skin += 1;
        if (c == 0 || !bright(c)) {
          out.dark_skin += 1;
          out.dark_skin_spots[{x - x % 64, y - y % 64}] += 1;
          out.blame[painter[static_cast<size_t>(cy) * w + cx]][3] += 1;
        }
      }
      const auto in_face = [y](int t) { return t <= y && y < t + kFaceDepth; };
      if (solid(cx, y) && backdrop(c) && std::none_of(tops[cx].begin(), tops[cx].end(), in_face) &&
          ground_beside(cx, cy, -1) && ground_beside(cx, cy, 1)) {
        out.holes += 1;
        out.hole_spots[{x - x % 64, y - y % 64}] += 1;
      }
      if (c == kEdgeColour) {
        bool near_top = false;
        for (int n = std::max(0, cx - kEdgeReach / kCell); n <= std::min(w - 1, cx + kEdgeReach / kCell); ++n)
          for (int t : tops[static_cast<size_t>(n)]) near_top = near_top || std::abs(t - y) <= kEdgeReach;
        out.edges += 1;
        if (!near_top) {
          out.stray_edges += 1;
          out.blame[painter[static_cast<size_t>(cy) * w + cx]][1] += 1;
        }
      }
    }
    for (int t : tops[static_cast<size_t>(cx)])
      for (int cy = (t - y0 + kCell - 1) / kCell; cy < h && y0 + cy * kCell < t + kFaceDepth && solid(cx, y0 + cy * kCell);
           ++cy) {
        const uint32_t c = paint[static_cast<size_t>(cy) * w + cx];
        out.face += 1;
        if (c == 0 || !bright(c)) {
          out.dark_face += 1;
          out.blame[painter[static_cast<size_t>(cy) * w + cx]][2] += 1;
        }
      }
  }
  return out;
}

// The blocks area 0 and area 12 draw behind all the others, as the block layers say. Only blocks are
// counted as ground: the pieces the stage draws over the objects never are.
std::function<bool(int)> drawn_behind(int area) {
  return [area](int kind) { return block_drawn_behind(area, kind); };
}

Looks stage_part_looks(const Measure& m, bool less_forced) {
  std::vector<Span> left_out;
  if (m.area == 12) left_out.push_back(kUnlit);
  if (less_forced)
    for (const Forced& f : kForcedBare)
      if (f.area == m.area) left_out.push_back(f.span);
  const int area = m.area;
  return measure_looks(layout_scenery().at(m.area), free_set_looks(tile_variant(m.area)), drawn_behind(m.area),
                       m.x_from, left_out, [area](int x) { return camera_rows(area, x); }, camera_columns(area),
                       area == 12 ? kUnlit : Span{0, 0});
}

void print_looks(const char* what, int area, const Looks& l) {
  std::printf("area %2d%s: bright in open air %5.1f%% (%ld of %ld), stray edges %5.1f%% (%ld of %ld), dark face %5.1f%% (%ld of %ld), "
              "holes %4.2f%% (%ld), skin left dark %5.1f%% (%ld of %ld), solid shown unpainted %5.1f%% (%ld of %ld)\n",
              area, what, 100 * l.open_share(), l.open_bright, l.open, 100 * l.stray_share(), l.stray_edges, l.edges,
              100 * l.dark_share(), l.dark_face, l.face, 100 * l.hole_share(), l.holes, 100 * l.skin_share(),
              l.dark_skin, l.skin, 100 * l.unpainted_share(), l.unpainted, l.shown_solid);
}

TEST(StageLooks, WhatLooksSolidIsSolidInEveryStagePart) {
  for (const Measure& m : stage_parts()) {
    const Looks whole = stage_part_looks(m, false);
    print_looks("", m.area, whole);
    // QM_LOOKS_DETAIL=1: which kinds paint the faults (-1: no block)
    if (std::getenv("QM_LOOKS_DETAIL"))
      for (const auto& [kind, n] : whole.blame)
        std::printf("  kind %3d: open %6ld  stray %5ld  dark %6ld  dark skin %6ld\n", kind, n[0], n[1], n[2], n[3]);
    if (std::getenv("QM_LOOKS_DETAIL"))
      for (const auto& [at, n] : whole.hole_spots) std::printf("  hole at (%d, %d): %ld cells\n", at.first, at.second, n);
    if (std::getenv("QM_LOOKS_DETAIL"))
      for (const auto& [at, n] : whole.dark_skin_spots)
        std::printf("  dark skin at (%d, %d): %ld cells\n", at.first, at.second, n);
    if (std::getenv("QM_LOOKS_DETAIL"))
      for (const auto& [at, n] : whole.unpainted_spots)
        std::printf("  unpainted at (%d, %d): %ld cells\n", at.first, at.second, n);
    const Looks l = stage_part_looks(m, true);
    if (l.face != whole.face) print_looks(", less what the facts keep bare", m.area, l);
    EXPECT_LE(l.open_share(), kOpenGoal) << "area " << m.area;
    EXPECT_LE(l.stray_share(), kStrayGoal) << "area " << m.area;
    EXPECT_LE(l.dark_share(), kDarkGoal) << "area " << m.area;
    EXPECT_LE(l.hole_share(), kHoleGoal) << "area " << m.area;
    EXPECT_LE(l.skin_share(), kSkinGoal) << "area " << m.area;
    EXPECT_LE(l.unpainted_share(), kUnpaintedGoal) << "area " << m.area;
  }
}

// The unlit middle shows the rectangles that start in it by their tint: a rectangle reaching in from
// the left shows there only where a block laid left of the middle paints it.
TEST(StageLooks, TheUnlitMiddleShowsTheSolidItsTintLeavesOut) {
  constexpr uint32_t kBrick = 0xFF8C6A48u;
  enum Kind { kNarrow = 1, kWide };
  const TileLooks looks = {{kNarrow, TileLook{0, 0, 128, 64, [](int, int) { return kBrick; }}},
                           {kWide, TileLook{0, 0, 256, 64, [](int, int) { return kBrick; }}}};
  constexpr Span kMiddle{256, 1024};
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    long bare;
  };
  constexpr long kReachingIn = 128 / kCell * 64 / kCell;  // the left floor's part inside the middle
  const Case cases[] = {
      {"no blocks", {}, kReachingIn},
      {"a piece stopping where the middle starts", {{128, 256, kNarrow}}, kReachingIn},
      {"a piece reaching into the middle", {{128, 256, kWide}}, 0},
      {"a piece over the tinted floor only", {{384, 256, kWide}}, kReachingIn},
  };
  for (const Case& c : cases) {
    Scenery s;
    s.solids = {{0, 256, 384, 320}, {384, 256, 640, 320}};
    s.blocks = c.blocks;
    const Looks l = measure_looks(s, looks, [](int) { return false; }, 0, {kMiddle}, {}, kAnyColumn, kMiddle);
    EXPECT_EQ(l.unlit_untinted, kReachingIn) << c.what;
    EXPECT_EQ(l.unlit_bare, c.bare) << c.what;
  }

  // Where the middle's bounds fall: a floor starting at its left edge is tinted, one running on past
  // its right edge counts only inside it, and the play field's right edge inside the middle ends the
  // count there.
  struct Edge {
    const char* what;
    Rect floor;
    CameraColumns columns;
    long untinted;
  };
  constexpr long kRows = 64 / kCell;
  const Edge edges[] = {
      {"a floor starting at the middle's left edge", {256, 256, 640, 320}, kAnyColumn, 0},
      {"a floor starting one cell left of it", {252, 256, 640, 320}, kAnyColumn, (640 - 256) / kCell * kRows},
      {"a floor running on past the middle's right edge", {0, 256, 1280, 320}, kAnyColumn,
       (1024 - 256) / kCell * kRows},
      {"the play field ending inside the middle", {0, 256, 1280, 320}, CameraColumns{0, 300},
       (300 + kFieldWidth - 256) / kCell * kRows},
  };
  for (const Edge& e : edges) {
    Scenery s;
    s.solids = {e.floor};
    const Looks l = measure_looks(s, looks, [](int) { return false; }, 0, {kMiddle}, {}, e.columns, kMiddle);
    EXPECT_EQ(l.unlit_untinted, e.untinted) << e.what;
    EXPECT_EQ(l.unlit_bare, e.untinted) << e.what;
  }

  // Area 12: the floor reaching in at its left end is drawn on.
  const Looks l = stage_part_looks(stage_parts().back(), false);
  for (const auto& [at, n] : l.unlit_bare_spots)
    ADD_FAILURE() << "area 12's unlit middle: solid at (" << at.first << ", " << at.second << ") no tint shows, "
                  << n << " cells left unpainted";
  EXPECT_GT(l.unlit_untinted, 0);
  EXPECT_EQ(l.unlit_bare, 0);
}

// A made-up floor 128 px deep under a row of 64-px top pieces (a light edge over bricks) and body
// pieces below them, and what one wrong block does to each figure.
TEST(StageLooks, EachFigureCountsItsOwnFault) {
  constexpr uint32_t kBrick = 0xFF8C6A48u, kDark = 0xFF242838u;
  auto piece = [](uint32_t body, bool edge) {
    return TileLook{0, 0, 64, 64, [body, edge](int, int y) { return edge && y < 3 ? kEdgeColour : body; }};
  };
  enum Kind { kTop = 1, kBody, kBack, kSeeThrough };
  const TileLooks looks = {{kTop, piece(kBrick, true)},
                           {kBody, piece(kBrick, false)},
                           {kBack, piece(kDark, false)},
                           {kSeeThrough, piece(kPlaceholderGround, false)}};
  Scenery floor;
  floor.solids = {{0, 256, 512, 384}};
  for (int x = 0; x < 512; x += 64) {
    floor.blocks.push_back({x, 256, kTop});
    floor.blocks.push_back({x, 320, kBody});
  }

  struct Case {
    const char* what;
    std::vector<Block> added;
    Block removed;  // a piece taken away, or kind 0
    bool back_behind;
    long open_bright, stray, dark, unpainted;
  };
  const Block none{0, 0, 0};
  const Case cases[] = {
      {"the floor as laid", {}, none, false, 0, 0, 0, 0},
      {"a stub floating over the floor", {{128, 128, kBody}}, none, false, 256, 0, 0, 0},
      {"a dark piece in the open", {{128, 128, kBack}}, none, false, 0, 0, 0, 0},
      {"a stub above the 160 px band", {{128, 32, kBody}}, none, false, 0, 0, 0, 0},
      {"an edge inside the floor", {{256, 320, kTop}}, none, false, 0, 16, 0, 0},
      {"an edge 8 px under the top", {{256, 264, kTop}}, none, false, 0, 0, 0, 0},
      {"an edge 12 px under the top", {{256, 268, kTop}}, none, false, 0, 16, 0, 0},
      {"a hole in the face", {}, {384, 256, kTop}, false, 0, 0, 256, 256},
      {"a hole under the face", {}, {384, 320, kBody}, false, 0, 0, 0, 256},
      {"a see-through piece over the face", {{384, 256, kSeeThrough}}, none, false, 0, 0, 0, 0},
      {"a dark piece drawn over the face", {{384, 256, kBack}}, none, false, 0, 0, 256, 0},
      {"a dark piece drawn behind the face", {{384, 256, kBack}}, none, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Scenery s = floor;
    std::erase_if(s.blocks, [&](const Block& b) { return b.x == c.removed.x && b.y == c.removed.y && b.kind == c.removed.kind; });
    // the added blocks come last in the table: only the stage's drawing order puts one behind
    s.blocks.insert(s.blocks.end(), c.added.begin(), c.added.end());
    const bool back_behind = c.back_behind;
    const Looks l = measure_looks(s, looks, [back_behind](int kind) { return back_behind && kind == kBack; }, 0, {});
    EXPECT_EQ(l.open, 128 * 40) << c.what;  // 40 rows of cells up to 160 px over the floor
    EXPECT_EQ(l.face, 128 * 16) << c.what;
    EXPECT_EQ(l.open_bright, c.open_bright) << c.what;
    EXPECT_EQ(l.stray_edges, c.stray) << c.what;
    EXPECT_EQ(l.dark_face, c.dark) << c.what;
    EXPECT_EQ(l.shown_solid, 128 * 32) << c.what;
    EXPECT_EQ(l.unpainted, c.unpainted) << c.what;
    const bool faulty = c.open_bright + c.stray + c.dark + c.unpainted > 0;
    EXPECT_EQ(l.open_share() > kOpenGoal || l.stray_share() > kStrayGoal || l.dark_share() > kDarkGoal ||
                  l.unpainted_share() > kUnpaintedGoal,
              faulty)
        << c.what;
  }
  // A piece with nothing solid near it is no floor: its cells count for none of the figures.
  Scenery left_out = floor;
  left_out.blocks.push_back({640, 128, kBody});
  EXPECT_EQ(measure_looks(left_out, looks, [](int) { return false; }, 0, {{0, 512}}).open, 0);
  // The play field shows the columns up to its width right of the camera's travel, and none past.
  Scenery hole = floor;
  std::erase_if(hole.blocks, [](const Block& b) { return b.x == 384 && b.y == 320; });
  const Looks cut = measure_looks(hole, looks, [](int) { return false; }, 0, {}, {}, CameraColumns{-400, 0});
  EXPECT_EQ(cut.shown_solid, 100 * 32);
  EXPECT_EQ(cut.unpainted, 4 * 16);
}

// A pillar 64 wide standing on a floor 128 deep: its own top piece draws the 64 px under its top,
// and the floor's face runs on either side of it below that. Only a piece under the pillar, drawn as
// ground, closes the hole; a pillar at the floor's end leaves no hole, as ground is on one side only.
TEST(StageLooks, APillarOnTheFloorLeavesNoHoleUnderIt) {
  constexpr uint32_t kBrick = 0xFF8C6A48u, kMortar = 0xFF433322u, kDark = 0xFF242838u;
  auto piece = [](int w, uint32_t body, bool edge) {
    // bricks with a dark mortar line every 8 rows, as the free set paints them, on sampled rows
    return TileLook{0, 0, w, 64, [body, edge](int, int y) {
                      return edge && y < 3 ? kEdgeColour : body == kBrick && y % 8 == 4 ? kMortar : body;
                    }};
  };
  enum Kind { kTop = 1, kPillarTop, kUnder, kDarkUnder };
  const TileLooks looks = {{kTop, piece(32, kBrick, true)},
                           {kPillarTop, piece(64, kBrick, true)},
                           {kUnder, piece(64, kBrick, false)},
                           {kDarkUnder, piece(64, kDark, false)}};
  struct Case {
    const char* what;
    int pillar_x;
    std::vector<Block> under;
    long holes;
  };
  const Case cases[] = {
      {"nothing under the pillar", 192, {}, 64 / 4 * 64 / 4},
      {"a piece of ground under it", 192, {{192, 256, kUnder}}, 0},
      {"a piece of scenery under it", 192, {{192, 256, kDarkUnder}}, 64 / 4 * 64 / 4},
      {"the pillar at the floor's left end", 0, {}, 0},
      {"the pillar at the floor's right end", 512 - 64, {}, 0},
  };
  for (const Case& c : cases) {
    Scenery s;
    s.solids = {{0, 256, 512, 384}, {c.pillar_x, 192, c.pillar_x + 64, 256}};
    for (int x = 0; x < 512; x += 32)
      if (x + 32 <= c.pillar_x || x >= c.pillar_x + 64) s.blocks.push_back({x, 256, kTop});
    s.blocks.push_back({c.pillar_x, 192, kPillarTop});
    s.blocks.insert(s.blocks.end(), c.under.begin(), c.under.end());
    const Looks l = measure_looks(s, looks, [](int) { return false; }, 0, {});
    EXPECT_EQ(l.holes, c.holes) << c.what;
    EXPECT_EQ(l.hole_share() > kHoleGoal, c.holes > 0) << c.what;
  }
  // A gap in the floor's own top pieces is dark face (over what the mortar gives), and no hole.
  Scenery floor, gap;
  floor.solids = gap.solids = {{0, 256, 512, 384}};
  for (int x = 0; x < 512; x += 32) {
    floor.blocks.push_back({x, 256, kTop});
    if (x != 256) gap.blocks.push_back({x, 256, kTop});
  }
  const Looks whole = measure_looks(floor, looks, [](int) { return false; }, 0, {});
  const Looks l = measure_looks(gap, looks, [](int) { return false; }, 0, {});
  EXPECT_EQ(l.dark_face - whole.dark_face, 32 / 4 * 64 / 4 - 32 / 4 * 64 / 8);
  EXPECT_EQ(l.holes, 0);
}

// A made-up floor 128 px deep under 64-px top pieces, with a wall standing on it or a slab hung
// over it: every face, wall side and underside within reach of the open is skin, and a part the
// pieces leave dark shows in the figure, unless the camera never shows those rows.
TEST(StageLooks, SkinCountsWallsAndUndersidesLeftDark) {
  constexpr uint32_t kBrick = 0xFF8C6A48u;
  auto piece = [](int h, bool edge) {
    return TileLook{0, 0, 64, h, [edge](int, int y) { return edge && y < 3 ? kEdgeColour : kBrick; }};
  };
  enum Kind { kTop = 1, kBody, kThinBody };
  const TileLooks looks = {{kTop, piece(64, true)}, {kBody, piece(64, false)}, {kThinBody, piece(32, false)}};
  const Rect floor{0, 256, 512, 384}, wall{192, 64, 256, 256}, slab{0, 32, 512, 128};
  std::vector<Block> on_floor, on_slab, wall_body, slab_underside;
  for (int x = 0; x < 512; x += 64) {
    on_floor.push_back({x, 256, kTop});
    on_slab.push_back({x, 32, kTop});
    slab_underside.push_back({x, 96, kThinBody});
  }
  wall_body = {{192, 64, kTop}, {192, 128, kBody}, {192, 192, kBody}};
  const ViewLimits low_view = [](int) { return CameraRows{200, 200}; };
  // the view shows the slab only with the player right of x 700 or left of x -200: from 416 px
  // either way of it, slab columns right of 284 and left of 216
  const ViewLimits whole_right = [](int x) { return x < 700 ? CameraRows{200, 200} : CameraRows{-1000, 1000}; };
  const ViewLimits whole_left = [](int x) { return x < -200 ? CameraRows{-1000, 1000} : CameraRows{200, 200}; };
  struct Case {
    const char* what;
    std::vector<Rect> solids;
    std::vector<std::vector<Block>> blocks;
    ViewLimits view;
    long skin, dark_skin;
  };
  // skin cells: the floor's top 32 px (8 rows of 128 columns); the wall's 16 columns from its top
  // to the floor (48 rows), less the floor cells under it; the slab's top and underside (16 rows)
  const Case cases[] = {
      {"a floor", {floor}, {on_floor}, {}, 1024, 0},
      {"a wall drawn only at its top", {floor, wall}, {on_floor, {wall_body[0]}}, {}, 1024 - 128 + 768, 32 * 16},
      {"a wall drawn whole", {floor, wall}, {on_floor, wall_body}, {}, 1024 - 128 + 768, 0},
      {"the wall's foot in a low view", {floor, wall}, {on_floor, {wall_body[0]}}, low_view, 1024 - 128 + 14 * 16,
       14 * 16},
      {"a slab with a dark underside", {floor, slab}, {on_floor, on_slab}, {}, 1024 + 2048, 1024},
      {"a slab drawn to its underside", {floor, slab}, {on_floor, on_slab, slab_underside}, {}, 1024 + 2048, 0},
      {"a slab out of view", {floor, slab}, {on_floor, on_slab}, low_view, 1024, 0},
      {"a slab shown right of x 284", {floor, slab}, {on_floor, on_slab}, whole_right, 1024 + 57 * 16, 57 * 8},
      {"a slab shown left of x 216", {floor, slab}, {on_floor, on_slab}, whole_left, 1024 + 54 * 16, 54 * 8},
  };
  for (const Case& c : cases) {
    Scenery s;
    s.solids = c.solids;
    for (const std::vector<Block>& part : c.blocks) s.blocks.insert(s.blocks.end(), part.begin(), part.end());
    const Looks l = measure_looks(s, looks, [](int) { return false; }, 0, {}, c.view);
    EXPECT_EQ(l.skin, c.skin) << c.what;
    EXPECT_EQ(l.dark_skin, c.dark_skin) << c.what;
    EXPECT_EQ(l.skin_share() > kSkinGoal, c.dark_skin > 0) << c.what;
  }
}

}  // namespace
