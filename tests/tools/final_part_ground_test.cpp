// The final stage part lays its floor and ceiling pieces every 64 px: the free set's pieces must
// still draw the bands whole, with no dark holes where the ground is solid.
#include <gtest/gtest.h>

#include "tests/tools/ground_measure.h"

namespace {

using namespace ground_measure;

constexpr int kFinalPart = 14;
// The run from the left wall (x 64-160) to the foot of the climb; the camera shows world y 448-704 of
// it, and the band over the ceiling (its top at y 384) is never in view. The bands start at x 160.
constexpr int kBandsFrom = 160, kClimbFrom = 2848;
constexpr int kViewTop = 448, kViewBottom = 704;

// Whether the block drawn last over a world point paints it as ground there; a piece clear there
// shows what was drawn before it.
bool painted_as_ground(const Scenery& s, int x, int y) {
  const int variant = tile_variant(kFinalPart);
  for (auto b = s.blocks.rbegin(); b != s.blocks.rend(); ++b) {
    const Rect q = drawn_rect(variant, *b);
    if (x < q.left || x >= q.right || y < q.top || y >= q.bottom) continue;
    const FrameDumpRow& f = tile_frames().at({variant, b->kind});
    const TileUse use = placeholder_tile_use(kBlockSheet, variant, static_cast<int>(f.x) + x - q.left,
                                             static_cast<int>(f.y) + y - q.top);
    if (use == TileUse::kClear) continue;
    return use == TileUse::kTop || use == TileUse::kSolid || use == TileUse::kRim;
  }
  return false;
}

TEST(FinalPartGround, TheMainRunsFloorAndCeilingAreDrawnWhole) {
  const Scenery& s = layout_scenery().at(kFinalPart);
  const Cover tops = measure_cover(s, {kFinalPart, 0, kClimbFrom, {}, kViewTop - 63});
  std::printf("walked-on tops drawn: %ld of %ld px\n", tops.covered, tops.surface);
  EXPECT_GT(tops.surface, 2500);
  EXPECT_GE(tops.share(), 0.95);

  Cover face;
  for (int y = kViewTop; y < kViewBottom; y += 4)
    for (int x = kBandsFrom; x < kClimbFrom; x += 4) {
      if (!solid_at(s, x, y)) continue;
      face.surface += 1;
      face.covered += painted_as_ground(s, x, y);
    }
  std::printf("solid points in view painted as ground: %ld of %ld\n", face.covered, face.surface);
  EXPECT_GT(face.surface, 20000);
  EXPECT_GE(face.share(), 0.95);
}

}  // namespace
