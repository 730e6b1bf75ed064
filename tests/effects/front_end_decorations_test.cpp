// The front end's decorations stepped through the object update: the particle's size and speed,
// the badge's hop back to its home height, the rays' pulse.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/platform.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

struct Decorations : ObjectsScenario {
  Decorations() { load_effect_frame_records(); }
  int spawn(int kind, float x, float y) {
    // Rows are searched from 30 with type 36, and the live rows are recounted after each spawn.
    const int row = spawn_object_row(30, 36, 0, x, y, kind, 0, 0);
    count_live_objects();
    return row;
  }
};

TEST(FrontEndDecorations, ParticleRisesFasterTheSmallerItIs) {
  Decorations d;
  // Forty particles are spawned so that both ends of the 0.5 to 1 size range turn up; they fill
  // rows 30 to 69 in order.
  for (int i = 0; i < 40; ++i) d.spawn(57, 200, 100 + i);
  update_objects();
  bool seen_small = false, seen_large = false;
  for (int row = 30; row < 70; ++row) {
    const GameObject& o = g_objects[row];
    ASSERT_EQ(o.kind, 57);
    EXPECT_GE(o.ext, 0.5f - 1e-6f);
    EXPECT_LE(o.ext, 1.0f + 1e-6f);
    // Speed falls as size grows: ext 0.5 gives ymov -1.0, and ext 1.0 gives -0.75.
    EXPECT_NEAR(o.ymov, -(0.5f * (1.5f - o.ext) + 0.5f), 1e-6f);
    EXPECT_EQ(o.visibility, 0) << "hidden on its first frame";
    seen_small |= std::fabs(o.ymov + 1.0f) < 1e-5f;
    seen_large |= std::fabs(o.ymov + 0.75f) < 1e-5f;
  }
  EXPECT_TRUE(seen_small && seen_large);
  update_objects();
  EXPECT_EQ(g_objects[30].visibility, 255);
  EXPECT_FLOAT_EQ(g_objects[30].angl, 32);
}

TEST(FrontEndDecorations, BadgeHopsBackToItsHomeEvery26Frames) {
  Decorations d;
  const int row = d.spawn(135, 100, 80);
  float highest = 80;
  for (int f = 0; f < 26; ++f) {
    update_objects();
    highest = std::min(highest, g_objects[row].cy);
  }
  EXPECT_LT(highest, 70);
  update_objects();  // afra 26: back home, rising again
  EXPECT_FLOAT_EQ(g_objects[row].cy, 80);
  // At afra 26 the badge is back at its home y of 80, with ymov -2 + 0.5 × 0.3 = -1.85.
  EXPECT_FLOAT_EQ(g_objects[row].ymov, -2.0f + 0.5f * 0.3f);
}

TEST(FrontEndDecorations, RayPulsesBetweenNoneAndTwoCopies) {
  Decorations d;
  const int row = d.spawn(136, 100, 80);
  update_objects();
  EXPECT_EQ(g_objects[row].visibility, 32);
  EXPECT_LE(g_objects[row].mtyp, 10);
  // Over 40 more frames the highest visibility is 64, twice the 32 of the first frame.
  int most = 0;
  for (int f = 0; f < 40; ++f) {
    update_objects();
    most = std::max(most, g_objects[row].visibility);
  }
  EXPECT_EQ(most, 64);
}

}  // namespace
