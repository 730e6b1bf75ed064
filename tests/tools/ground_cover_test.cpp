// The ground a player stands on is drawn: in every stage part, from the end of its intro section on,
// blocks of the free set cover the walked-on tops of the solid rectangles, and a block that touches
// nothing solid is painted as scenery behind the play field, never as ground.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "tools/frame_dump.h"
#include "tools/layout_dump.h"
#include "tools/placeholder_data.h"

namespace {

constexpr int kBlockSheet = 2;

struct Rect {
  int left, top, right, bottom;
  bool meets(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

struct Block {
  int x, y, kind;
};

struct Scenery {
  std::vector<Block> blocks;
  std::vector<Rect> solids;
};

int tile_variant(int area) { return area / 2 - area / 16; }

const std::map<std::pair<int, int>, FrameDumpRow>& tile_frames() {
  static const std::map<std::pair<int, int>, FrameDumpRow> frames = [] {
    std::map<std::pair<int, int>, FrameDumpRow> out;
    for (const FrameDumpRow& r : collect_frame_rows())
      if (r.language == 0 && r.sheet == kBlockSheet) out[{r.variant, r.frame}] = r;
    return out;
  }();
  return frames;
}

// The built-in layouts, area by area; broken key blocks (9999) are not there.
const std::map<int, Scenery>& layout_scenery() {
  static const std::map<int, Scenery> areas = [] {
    std::map<int, Scenery> out;
    for (const LayoutDumpRow& row : collect_layout_rows()) {
      float a = 0, b = 0, c = 0, d = 0;
      int e = 0;
      if (std::strcmp(row.table, "blocks") == 0 && std::sscanf(row.fields.c_str(), "%f,%f,%d", &a, &b, &e) == 3)
        out[row.area].blocks.push_back({static_cast<int>(a), static_cast<int>(b), e});
      else if (std::strcmp(row.table, "coll") == 0 &&
               std::sscanf(row.fields.c_str(), "%f,%f,%f,%f,%d", &a, &b, &c, &d, &e) == 5 && e < 9999)
        out[row.area].solids.push_back(
            {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)});
    }
    return out;
  }();
  return areas;
}

Scenery boss_room_scenery(int area) {
  Scenery s;
  for (const PlaceholderRoomBlock& b : placeholder_boss_room_blocks(area)) s.blocks.push_back({b.x, b.y, b.kind});
  for (const PlaceholderRoomSolid& r : placeholder_boss_room_solids())
    s.solids.push_back({r.left, r.top, r.right, r.bottom});
  return s;
}

Rect drawn_rect(int variant, const Block& b) {
  const auto it = tile_frames().find({variant, b.kind});
  if (it == tile_frames().end()) return {b.x, b.y, b.x, b.y};
  const FrameDumpRow& f = it->second;
  const int x = b.x + f.offset_x, y = b.y + f.offset_y;
  return {x, y, x + static_cast<int>(f.w), y + static_cast<int>(f.h)};
}

struct Span {
  int from, to;
};

// What is measured of an area: its walked-on tops between x_from and x_to, less the spans left out.
struct Measure {
  int area;
  int x_from, x_to;
  std::vector<Span> left_out;
  int min_top;  // tops above this are left out
};

struct Cover {
  long surface = 0, covered = 0;
  double share() const { return surface == 0 ? 1.0 : static_cast<double>(covered) / static_cast<double>(surface); }
};

// The walked-on surface is the top edge of each solid where no solid lies just above it; a block
// covers the points of it inside its drawn rectangle.
Cover measure_cover(const Scenery& s, const Measure& m) {
  const int variant = tile_variant(m.area);
  std::vector<Rect> drawn;
  for (const Block& b : s.blocks) drawn.push_back(drawn_rect(variant, b));
  Cover c;
  for (const Rect& r : s.solids) {
    if (r.top < m.min_top) continue;
    std::vector<Rect> above, over;
    for (const Rect& o : s.solids)
      if (o.top <= r.top - 1 && r.top - 1 < o.bottom && o.left < r.right && r.left < o.right) above.push_back(o);
    for (const Rect& q : drawn)
      if (q.top <= r.top && r.top < q.bottom && q.left < r.right && r.left < q.right) over.push_back(q);
    for (int x = std::max(r.left, m.x_from); x < std::min(r.right, m.x_to); ++x) {
      const auto in = [x](const auto& o) { return o.left <= x && x < o.right; };
      if (std::any_of(m.left_out.begin(), m.left_out.end(), [x](const Span& sp) { return sp.from <= x && x < sp.to; }))
        continue;
      if (std::any_of(above.begin(), above.end(), in)) continue;
      c.surface += 1;
      if (std::any_of(over.begin(), over.end(), in)) c.covered += 1;
    }
  }
  return c;
}

// Blocks the layout facts pin where they are (the first and last rows of a table, a listed row), and
// area 8's fading blocks, which take part in play: they stay whatever they hang over.
struct Kept {
  int area, x, y;
};
constexpr Kept kKeptInTheOpen[] = {
    {0, 18688, 544},  {0, 18688, 608},  {2, 19104, 224}, {4, 17440, 416}, {4, 17440, 544}, {6, 3616, 416},
    {8, 320, 256},    {8, 320, 288},    {8, 320, 320},   {8, 320, 352},   {8, 320, 384},   {8, 320, 416},
    {8, 10272, 608},  {8, 13312, 576},  {10, 0, 512},    {10, 0, 544},    {10, 64, 256},   {10, 18720, 256},
    {12, 0, 0},       {12, 32, 512},    {12, 32, 608},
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

// Each stage part from its intro end. Area 12's unlit middle shows its rectangles instead of blocks;
// the layout facts keep blocks out of area 12's x 5984-6848 and above area 4's y 32.
const std::vector<Measure>& stage_parts() {
  static const std::vector<Measure> parts = {
      {0, 3808, kEnd, {}, 0},
      {2, 4576, kEnd, {}, 0},
      {4, 4320, kEnd, {}, 32},
      {6, 3616, kEnd, {}, 0},
      {8, 3808, kEnd, {}, 0},
      {10, 4352, kEnd, {}, 0},
      {12, 4032, kEnd, {{9216, 15648}, {5984, 6848}}, 0},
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

}  // namespace
