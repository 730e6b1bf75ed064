#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

struct View {
  float wx, wy, wyof;
};

TEST(ScrollView, LimitsAndLookOffset) {
  struct Case {
    View before;
    float dx, dy;
    View after;
  };
  // Limits of every case: x 96..200, view top -100..300.
  const Case cases[] = {
      {{100, 0, 0}, -4, 0, {96, 0, 0}},
      {{100, 0, 0}, -3, 0, {97, 0, 0}},
      {{198, 0, 0}, 2, 0, {200, 0, 0}},
      {{90, 0, 0}, 0, 0, {90, 0, 0}},   // outside the range and not moved: stays
      {{90, 0, 0}, 1, 0, {91, 0, 0}},
      {{90, 0, 0}, -1, 0, {96, 0, 0}},
      {{100, 0, -20}, 0, 8, {100, 0, -12}},  // the look offset is taken back first
      {{100, 0, -12}, 0, 15, {100, 0, 0}},   // crossing zero stops at zero, wy stays
      {{100, 0, 12}, 0, -15, {100, 0, 0}},
      {{100, 0, 0}, 0, 5, {100, 5, 0}},
      {{100, -50, -48}, 0, -2, {100, -50, -48}},  // view top 2 over the limit: refused entirely
      {{100, -49, 0}, 0, -1, {100, -50, 0}},
      {{100, 298, 0}, 0, 2, {100, 298, 0}},
  };
  for (const Case& c : cases) {
    ObjectsScenario s;
    g_camera_min_x = 96;
    g_camera_max_x = 200;
    g_camera_top_limit = -100 + (c.before.wy == -50 ? 2 : 0);  // -98 for the refused case
    g_camera_bottom_limit = 300;
    wx = c.before.wx;
    wy = c.before.wy;
    wyof = c.before.wyof;
    scroll_view(c.dx, c.dy);
    EXPECT_FLOAT_EQ(wx, c.after.wx) << c.before.wx << " " << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(wy, c.after.wy) << c.before.wy << " " << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(wyof, c.after.wyof) << c.before.wyof << " " << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(g_prev_wx, c.before.wx);
    EXPECT_FLOAT_EQ(g_prev_wy, c.before.wy);
  }
}

// A step to the right never passes the limit, and a camera beyond it is pulled back to it.
TEST(ScrollView, StopsExactlyOnTheRightLimit) {
  struct Case {
    float wx, dx, wx_after;
  };
  const Case cases[] = {
      {195, 8, 200},        // would overshoot by 3
      {199.5f, 0.75f, 200},  // would overshoot by a fraction
      {196.5f, 3.5f, 200},   // lands on the limit
      {196, 3.5f, 199.5f},   // stops short: the whole step
      {200, 1, 200},
      {210, 1, 200},         // beyond a new limit: back onto it
  };
  for (const Case& c : cases) {
    ObjectsScenario s;
    g_camera_min_x = 96;
    g_camera_max_x = 200;
    wx = c.wx;
    scroll_view(c.dx, 0);
    EXPECT_EQ(wx, c.wx_after) << c.wx << " + " << c.dx;
    EXPECT_EQ(g_prev_wx, c.wx);
  }
}

TEST(FollowPlayer, DelayAfterATurnAndLeadWindow) {
  struct Case {
    int delay, lead;
    float xmov;
    int first_drift_call;  // the call on which wx first moves after a turn
  };
  const Case cases[] = {{0, 2, 0, 1}, {1, 2, 0, 61}, {2, 2, 0, 121}, {1, 2, 2.0f, 31}};
  for (const Case& c : cases) {
    ObjectsScenario s;
    s.slot().settings.camera_delay = c.delay;
    s.slot().settings.camera_lead = c.lead;
    s.place_player(300);
    wx = 100;  // view x 200: right of the lead window for facing right
    g_follow_last_facing = 0;  // the player has just turned right
    g_follow_delay_counter = 500;
    g_objects[0].xmov = c.xmov;
    int first = 0;
    for (int call = 1; call <= 200 && first == 0; ++call) {
      follow_player_horizontally();
      if (wx != 100) first = call;
    }
    EXPECT_EQ(first, c.first_drift_call) << "delay " << c.delay << " xmov " << c.xmov;
  }
}

TEST(FollowPlayer, DriftStopsInsideTheWindowAndIsHeldWhileDashing) {
  ObjectsScenario s;
  s.slot().settings.camera_delay = 0;
  s.place_player(300);
  wx = 100;
  for (int i = 0; i < 200; ++i) follow_player_horizontally();
  const float view_x = g_objects[0].cx - wx;
  EXPECT_GT(view_x, 106);
  EXPECT_LT(view_x, 120);

  s.slot().settings.camera_delay = 2;
  wx = 100;
  g_dash_active = 1;
  for (int i = 0; i < 50; ++i) follow_player_horizontally();
  EXPECT_FLOAT_EQ(wx, 100) << "held at 60 while dashing, below 120";
}

// Facing left the window lies right of the view's middle: from 200 + 40 L to 214 + 40 L.
TEST(FollowPlayer, LeftFacingWindowEdgesForEveryLead) {
  struct Case {
    int view_x;  // relative to 200 + 40 L
    float step;  // how wx moves
  };
  const Case cases[] = {{-1, -1}, {0, -1}, {1, 0}, {13, 0}, {14, 1}, {15, 1}};
  for (int lead = 0; lead <= 2; ++lead) {
    for (const Case& c : cases) {
      ObjectsScenario s;
      s.slot().settings.camera_delay = 0;
      s.slot().settings.camera_lead = lead;
      s.place_player(600);
      g_objects[0].facing = 0;
      g_follow_last_facing = 0;
      g_camera_min_x = -10000;
      g_camera_max_x = 10000;
      const float start = g_objects[0].cx - static_cast<float>(200 + 40 * lead + c.view_x);
      wx = start;
      follow_player_horizontally();
      EXPECT_EQ(wx - start, c.step) << "lead " << lead << " view x " << 200 + 40 * lead + c.view_x;
    }
  }
}

TEST(PlayerCamera, VerticalFollowingThresholds) {
  struct Case {
    float view_y, ymov, wy_after;
  };
  for (const Case c : {Case{121, 3, 3}, Case{120, 3, 0}, Case{99, -3, -3}, Case{100, -3, 0}}) {
    ObjectsScenario s;
    s.place_player(200);
    GameObject& p = g_objects[0];
    p.jump = 1;
    p.cy = c.view_y;
    p.top = p.cy - 16;
    p.bottom = p.cy + 16;
    p.ymov = c.ymov;
    wx = 0;
    run_player_camera_steps();
    EXPECT_FLOAT_EQ(wy, c.wy_after) << c.view_y;
  }
}

TEST(PlayerCamera, GroundRecentringNudgesWyWithoutLimits) {
  ObjectsScenario s;
  s.place_player(200);
  g_camera_top_limit = 1000;  // limits do not apply to the nudge
  wy = 100;  // feet at 192: top 160 - 8 >= 100, bottom 192 + 4 <= 320
  run_player_camera_steps();
  EXPECT_FLOAT_EQ(wy, 100);
  wy = 160;
  run_player_camera_steps();
  EXPECT_FLOAT_EQ(wy, 156);
  wy = -40;
  run_player_camera_steps();
  EXPECT_FLOAT_EQ(wy, -36);
}

TEST(PlayerCamera, FollowsTheRunningPlayerOnlyInEvenAreas) {
  for (int area : {2, 3}) {
    ObjectsScenario s({.area = area});
    s.place_player(200);
    s.settle();
    wx = 0;
    const float start = wx;
    s.frames(20, {kButtonRight});
    if (area == 2) EXPECT_GT(wx, start + 20);
    else EXPECT_FLOAT_EQ(wx, start);
  }
}

}  // namespace
