#include <gtest/gtest.h>

#include "support/objects_scenario.h"
#include "platform/platform.h"

namespace {

int live_at(int row, float cx, float cy, int half = 5) {
  GameObject& o = g_objects[row];
  o.life = 1;
  o.cx = cx;
  o.cy = cy;
  o.left = cx - half;
  o.right = cx + half;
  o.top = cy - half;
  o.bottom = cy + half;
  return row;
}

TEST(Geometry, WidthHeightAndOverlap) {
  ObjectsScenario s;
  g_objects[3].cx = 100;
  g_objects[3].cy = 50;
  set_object_width(3, 25, 3);
  set_object_height(3, 10, 3);
  EXPECT_FLOAT_EQ(g_objects[3].left, 88);
  EXPECT_FLOAT_EQ(g_objects[3].right, 112);
  EXPECT_FLOAT_EQ(g_objects[3].cx, 100);
  EXPECT_FLOAT_EQ(g_objects[3].top, 45);

  live_at(1, 0, 0);
  live_at(2, 10, 0);  // right edge of 1 (5) equals left edge of 2 (5)
  EXPECT_EQ(check_objects_overlap(1, 2), 1);
  g_objects[2].cx = g_objects[2].left = 5.5f;
  EXPECT_EQ(check_objects_overlap(1, 2), 0);
  g_objects[2].left = 5;
  g_objects[2].life = 0;
  EXPECT_EQ(check_objects_overlap(1, 2), 0);
  EXPECT_EQ(check_objects_overlap(1, 300), 0);
}

TEST(Geometry, FacingAndAngles) {
  ObjectsScenario s;
  s.place_player(100);
  live_at(4, 100, 176);
  face_player(4);
  EXPECT_EQ(g_objects[4].facing, 1);
  g_objects[4].cx = 101;
  face_player(4);
  EXPECT_EQ(g_objects[4].facing, 0);

  struct Case {
    float ax, ay;
    float expected;
  };
  // Angle of the direction from b (at 0, 0) to a. The single-precision 2*pi is a little above
  // 2*pi, so the exact up-left diagonal (-96 before wrapping) truncates to -95, i.e. 161.
  // The arc tangent is taken in double: in single precision the last case truncates to 140.
  for (const Case c : {Case{-10, 0, 128}, Case{0, 10, 64}, Case{-10, -10, 161}, Case{10, 0, 0},
                       Case{0, -10, 192}, Case{-470.4375f, -130.1875f, 139}}) {
    live_at(5, c.ax, c.ay);
    live_at(6, 0, 0);
    EXPECT_FLOAT_EQ(get_angle_between_objects(5, 6), c.expected) << c.ax << "," << c.ay;
  }
}

TEST(Geometry, VelocityFromAngleWrapsEveryInteger) {
  ObjectsScenario s;
  struct Case {
    int angle;
    float xmov, ymov;
  };
  for (const Case c : {Case{64, 0, 2}, Case{-64, 0, -2}, Case{0, 2, 0}, Case{256 + 128, -2, 0},
                       Case{-25600 - 64, 0, -2}, Case{-1000000, g_cos_table[wrap_angle(-1000000)] * 2, 0}}) {
    set_velocity_from_angle(c.angle, 2.0f, 7);
    EXPECT_NEAR(g_objects[7].xmov, c.xmov, 1e-5) << c.angle;
    if (c.angle != -1000000) {
      EXPECT_NEAR(g_objects[7].ymov, c.ymov, 1e-5) << c.angle;
    }
  }
  for (int a : {-1, -255, -256, -257, 511, -1000000, 2147483647, -2147483647 - 1}) {
    const int w = wrap_angle(a);
    EXPECT_GE(w, 0);
    EXPECT_LE(w, 255);
    EXPECT_EQ((w - a % 256) % 256, 0) << a;
  }
  SetRandomSeed(3);
  set_velocity_from_angle(-9999, 1.0f, 7);
  const float len = g_objects[7].xmov * g_objects[7].xmov + g_objects[7].ymov * g_objects[7].ymov;
  EXPECT_NEAR(len, 1.0f, 1e-4);
}

TEST(Geometry, AimAtPlayerMovesTowardsIt) {
  ObjectsScenario s;
  s.place_player(100);
  live_at(8, 50, 176);
  aim_at_player(8, 3.0f, 1);
  EXPECT_NEAR(g_objects[8].xmov, 3.0f, 1e-5);
  EXPECT_NEAR(g_objects[8].ymov, 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(g_objects[8].angl, 128);
}

TEST(Geometry, FindNearestTarget) {
  ObjectsScenario s;
  s.place_player(100);
  struct Target {
    int row, type, hittable;
    float dx;
    float y = 176;
  };
  struct Case {
    std::vector<Target> targets;
    int expected;
  };
  const Case cases[] = {
      {{{3, 22, 1, 50}, {2, 21, 1, -50}}, 2},  // a tie keeps the lower row
      {{{2, 22, 2, 10}, {3, 22, 1, 100}}, 3},  // hittable 2 is never chosen
      {{{2, 36, 1, 10}}, 0},                   // effects are not targets
      {{{2, 24, 1, 150}}, 0},                  // exactly 150 away is out of range
      {{{2, 24, 1, 149}}, 2},
      // 150 away once the squares are summed in double; summed in single precision it is closer
      {{{2, 24, 1, 41.015625f, 0x1.fb76f6p+4f}}, 0},
  };
  for (const Case& c : cases) {
    for (int r = 1; r < 10; ++r) clear_object(r);
    for (const Target& t : c.targets) {
      live_at(t.row, 100 + t.dx, t.y);
      g_objects[t.row].type = t.type;
      g_objects[t.row].hittable = t.hittable;
    }
    count_live_objects();
    find_nearest_target();
    EXPECT_EQ(g_nearest_enemy_slot, c.expected);
  }
}

TEST(Geometry, GroupOperations) {
  ObjectsScenario s;
  s.place_player(100);
  live_at(30, 0, 0);
  g_objects[30].type = 36;
  g_objects[30].kind = 123;
  g_objects[31].type = 36;  // dead but not yet cleared
  g_objects[31].kind = 123;
  g_objects[31].life = -1;
  live_at(32, 0, 0);
  g_objects[32].type = 36;
  g_objects[32].kind = 126;
  count_live_objects();
  remove_objects_of_kind(36, 123);
  EXPECT_EQ(g_objects[30].life, 0);
  EXPECT_EQ(g_objects[31].type, 0);
  EXPECT_EQ(g_objects[32].life, 1);
  EXPECT_EQ(find_overlapping_effect(0, 126), -1);
  live_at(32, 100, 176);
  EXPECT_EQ(find_overlapping_effect(0, 126), 32);

  set_objects_frozen(1);
  EXPECT_EQ(g_objects[0].frozen, 1);
  EXPECT_EQ(g_objects[32].frozen, 1);
  EXPECT_EQ(g_objects[40].frozen, 0);
}

}  // namespace
