/*
 * Tests the player's movement controls by running whole frames through ObjectsScenario with
 * buttons held. A Standing fixture places the player at x 300, settles, sets upgrade rows 0 and 1,
 * and gives g_air_stock 30 per level of row 1. Tests read xmov, ymov, act, facing, camera offsets
 * or menu globals after a counted number of frames, so the expected values depend both on how long
 * a press has been held and on the order of updates within one frame. Start options and area enter
 * through ScenarioSetup.
 */
#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

// A standing player of the given setup with the upgrade rows at the given levels.
struct Standing {
  explicit Standing(const ScenarioSetup& setup = {}, int level0 = 0, int level1 = 0) : s(setup) {
    s.place_player(300);
    s.settle();
    g_upgrade_rows[0].level = level0;
    g_upgrade_rows[1].level = level1;
    // Energy starts at 30 per level of upgrade row 1, so level 1 gives 30 and level 2 gives 60.
    g_air_stock = 30 * level1;
  }
  ObjectsScenario s;
};

TEST(PlayerControl, RunSpeedsByDirectionLevelOptionAndArea) {
  struct Case {
    int button, level0, option, area;
    float xmov;
  };
  // Right gains 0.5 a level, 2.0 to 3.5 at level 3. Start option 6 gives 2.5 and option 7 gives
  // 3.0, and area 3 scales the run by 0.85.
  const Case cases[] = {
      {kButtonRight, 0, -1, 2, 2.0f},  {kButtonLeft, 0, -1, 2, -2.0f},
      {kButtonRight, 3, -1, 2, 3.5f},  {kButtonLeft, 3, -1, 2, -4.25f},  // left gains 0.75 a level
      {kButtonRight, 0, 6, 2, 2.5f},   {kButtonRight, 0, 7, 2, 3.0f},
      {kButtonRight, 0, -1, 3, 2.0f * 0.85f},
  };
  for (const Case& c : cases) {
    ScenarioSetup setup{.area = c.area};
    if (c.option >= 0) setup.start_options = {{c.option, 1}};
    Standing t(setup, c.level0);
    // Eight held frames are well past the four frames that only turn the player.
    t.s.frames(8, {c.button});
    EXPECT_FLOAT_EQ(t.s.player().xmov, c.xmov) << c.button << " L0 " << c.level0 << " area " << c.area;
    EXPECT_EQ(t.s.player().act, 1);
    EXPECT_EQ(t.s.player().facing, c.button == kButtonRight ? 1 : 0);
  }
}

TEST(PlayerControl, ShortTapTurnsOnlyAndTheFifthFrameRuns) {
  Standing t;
  // Four held frames only turn the player; on the fifth, xmov goes straight from 0 to the full
  // -2.0.
  t.s.frames(4, {kButtonLeft});
  EXPECT_EQ(t.s.player().facing, 0);
  EXPECT_FLOAT_EQ(t.s.player().xmov, 0);
  t.s.frame({kButtonLeft});
  EXPECT_FLOAT_EQ(t.s.player().xmov, -2.0f);
  // Both pressed in one frame: RI is applied last.
  t.s.frames(3);
  t.s.frame({kButtonLeft, kButtonRight});
  EXPECT_EQ(t.s.player().facing, 1);
}

TEST(PlayerControl, IceAcceleratesAndSlides) {
  Standing t;
  t.s.add_block(200, 191, 400, 200, 2000);
  t.s.settle();
  t.s.frame();
  ASSERT_EQ(t.s.player().on_ice, 1);
  // The first four held frames only turn the player, so after five the speed is a single step of
  // 0.05. Each further held frame adds 0.05, reaching 0.30 after ten.
  t.s.frames(5, {kButtonRight});
  EXPECT_NEAR(t.s.player().xmov, 0.05f, 1e-6);
  t.s.frame({kButtonRight});
  EXPECT_NEAR(t.s.player().xmov, 0.10f, 1e-6);
  t.s.frames(4, {kButtonRight});
  EXPECT_NEAR(t.s.player().xmov, 0.30f, 1e-6);
  // On the first frame without a button the speed falls from 0.30 to 0.27.
  t.s.frame();
  EXPECT_NEAR(t.s.player().xmov, 0.27f, 1e-6) << "slides on when released";
  t.s.frames(10);
  EXPECT_FLOAT_EQ(t.s.player().xmov, 0) << "below 0.1 the slide stops";
}

TEST(PlayerControl, DashDoubleTapWindow) {
  struct Case {
    int gap;  // frames between the two presses
    bool dashes;
  };
  // gap counts from the first press to the second, made of one pressed frame and gap - 1 free
  // frames. Presses 14 frames apart still dash; 15 apart do not.
  for (const Case c : {Case{14, true}, Case{15, false}}) {
    Standing t({.character = 1}, 0, 1);
    t.s.frame({kButtonLeft});
    t.s.frames(c.gap - 1);
    t.s.frame({kButtonLeft});
    EXPECT_EQ(g_dash_active, c.dashes ? 1 : 0) << c.gap;
    if (c.dashes) {
      EXPECT_EQ(t.s.player().act, 11);
      EXPECT_FLOAT_EQ(t.s.player().xmov, -10.0f);
    }
  }
}

TEST(PlayerControl, GroundDashSpendsTwoEnergyAFrame) {
  Standing t({.character = 1}, 0, 1);
  t.s.frame({kButtonRight});
  t.s.frame();
  t.s.frame({kButtonRight});
  ASSERT_EQ(g_dash_active, 1);
  // frames counts the starting frame as 1. 30 energy spent at two a frame is gone on the fifteenth
  // frame, and the refill of one on that frame leaves 1.
  int frames = 1;
  while (g_dash_active == 1 && frames < 100) {
    t.s.frame({kButtonRight});
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(g_air_stock, 1) << "refilled by one on the frame the dash ended";
}

TEST(PlayerControl, DashEndsWithNoDirectionOnTheGround) {
  // Upgrade row 1 at level 2 gives 60 energy, so the dash ends here only because no direction is
  // held.
  Standing t({.character = 1}, 0, 2);
  t.s.frame({kButtonRight});
  t.s.frame();
  t.s.frame({kButtonRight});
  ASSERT_EQ(g_dash_active, 1);
  t.s.frame();
  EXPECT_EQ(g_dash_active, 0);
  EXPECT_FLOAT_EQ(t.s.player().xmov, 0);
  EXPECT_EQ(t.s.player().act, 0);
}

TEST(PlayerControl, BackStep) {
  Standing t({.character = 0, .start_options = {{10, 1}}});
  // Sixty idle frames come first; Down is then tapped twice with one free frame between, which
  // starts the back-step.
  t.s.frames(60);
  t.s.frame({kButtonDown});
  t.s.frame();
  t.s.frame({kButtonDown});
  GameObject& p = t.s.player();
  EXPECT_EQ(g_backstep_active, 1);
  EXPECT_EQ(p.img, 90);
  EXPECT_EQ(p.jump, 100);
  EXPECT_FLOAT_EQ(p.xmov, -16.0f) << "away from the facing (right)";
  int guard = 0;
  while (p.jump != 0 && guard++ < 60) t.s.frame();
  EXPECT_EQ(p.jump, 0);
  EXPECT_EQ(p.img, 0) << "landing ends the back-step picture";
  EXPECT_LT(p.cx, 300);
  // g_backstep_active clears one frame after the landing, not on the landing frame itself.
  t.s.frame();
  EXPECT_EQ(g_backstep_active, 0);
}

TEST(PlayerControl, JumpSpeedByOptionAndArea) {
  struct Case {
    int option, area;
    float ymov;
  };
  // The base jump is -6.5. Start option 11 at 1 gives -7.0, and area 3 scales the jump by 0.9.
  for (const Case c : {Case{0, 2, -6.5f}, Case{1, 2, -7.0f}, Case{0, 3, -6.5f * 0.9f}}) {
    Standing t({.area = c.area, .start_options = {{11, c.option}}});
    t.s.frame({kButtonB});
    EXPECT_EQ(t.s.player().act, 2);
    EXPECT_FLOAT_EQ(t.s.player().ymov, c.ymov);
  }
}

TEST(PlayerControl, JumpBufferedBeforeLanding) {
  // Find how many frames a fall takes, then replay it holding B from k frames before landing.
  auto landing_frame = [] {
    Standing t;
    t.s.frame({kButtonB});
    int n = 0;
    while (t.s.player().jump != 0) {
      t.s.frame();
      ++n;
    }
    return n;
  };
  const int land = landing_frame();
  // `held` is the jump button's counter on the landing frame: 4 means pressed 3 frames before.
  for (int early : {1, 4, 5}) {
    Standing t;
    t.s.frame({kButtonB});
    for (int i = 1; i <= land + 2; ++i) {
      // i runs two frames past land so that a buffered jump has time to start. Holding B from
      // frame land - early + 1 onward makes the counter on the landing frame equal early, and only
      // counts up to 4 start the jump again.
      if (i > land - early) t.s.frame({kButtonB});
      else t.s.frame();
    }
    const bool jumped_again = t.s.player().jump == 1;
    EXPECT_EQ(jumped_again, early <= 4) << early;
  }
}

TEST(PlayerControl, VariableJumpHeightCutsTheRiseWhenReleased) {
  Standing t;
  t.s.slot().settings.variable_jump = 1;
  t.s.frame({kButtonB});
  const float rise = t.s.player().ymov;
  t.s.frame();
  // The release frame adds 0.3, written here as its float value in double, and then multiplies by
  // 0.8. For example, a rise of -6.5 gives -6.2 x 0.8 = -4.96.
  EXPECT_FLOAT_EQ(t.s.player().ymov, static_cast<float>((rise + 0.300000011920929)) * 0.8f);
  t.s.slot().settings.variable_jump = 0;
}

TEST(PlayerControl, GlideCapsTheFallWhileEnergyLasts) {
  for (bool unassigned : {false, true}) {
    Standing t({.character = 0}, 0, 1);
    // With action button 1 set to -1, the glide still works from B.
    if (unassigned) t.s.slot().settings.action_buttons[1] = -1;
    t.s.player().cy -= 60;
    t.s.player().top -= 60;
    t.s.player().bottom -= 60;
    t.s.player().jump = 1;
    t.s.player().ymov = 1.2f;
    t.s.frame({kButtonB});
    // Starting from 1.2, one frame with B ends at 1.5 and costs one unit of energy, 30 to 29.
    EXPECT_FLOAT_EQ(t.s.player().ymov, 1.5f) << unassigned;
    EXPECT_EQ(g_air_stock, 29);
  }
}

TEST(PlayerControl, PushByDifficulty) {
  for (int difficulty : {0, 2}) {
    Standing t({.difficulty = difficulty});
    t.s.player().conveyor_push = -1.0f;
    t.s.frame();
    // A push of -1 moves the player at -1.5 on difficulty 0 and -2.5 on difficulty 2, and the push
    // is used up in the same frame.
    EXPECT_FLOAT_EQ(t.s.player().xmov, -(1.5f + 0.5f * difficulty));
    EXPECT_FLOAT_EQ(t.s.player().conveyor_push, 0);
  }
}

TEST(PlayerControl, LookOffsetMovesAndReturns) {
  Standing t;
  wy = 0;
  // Down must be held for 16 frames before the view shifts by 4.
  t.s.frames(15, {kButtonDown});
  EXPECT_FLOAT_EQ(wyof, 0);
  t.s.frame({kButtonDown});
  EXPECT_FLOAT_EQ(wyof, 4);
  EXPECT_EQ(g_look_hold_timer, 59) << "set to 60, then counted on the ground";
  t.s.frames(58);
  EXPECT_FLOAT_EQ(wyof, 4) << "held while the timer runs";
  t.s.frame();
  EXPECT_FLOAT_EQ(wyof, 0);
  // At the bottom limit the step is undone, and the timer is still set.
  g_camera_bottom_limit = 0;
  t.s.frames(17, {kButtonDown});
  EXPECT_FLOAT_EQ(wyof, 0);
  EXPECT_EQ(g_look_hold_timer, 59);
}

TEST(PlayerControl, MenusOpenOnlyWhenNoSequenceRuns) {
  struct Case {
    int button;
    int death, goal;
    int substate;
  };
  // Start opens substate 1 and X opens substate 3 when g_death_counter and g_goal_counter are both
  // 0. Either counter being nonzero leaves the substate at 0, and the player is frozen exactly
  // when a menu opened.
  for (const Case c : {Case{kButtonStart, 0, 0, 1}, Case{kButtonX, 0, 0, 3}, Case{kButtonStart, 1, 0, 0},
                       Case{kButtonX, 0, 5, 0}}) {
    Standing t;
    g_death_counter = c.death;
    g_goal_counter = c.goal;
    g_ring_item = 0;
    t.s.frame({c.button});
    EXPECT_EQ(g_stage_substate, c.substate) << c.button << " " << c.death << " " << c.goal;
    EXPECT_EQ(t.s.player().frozen, c.substate != 0 ? 1 : 0);
  }
}

TEST(PlayerControl, NoControlWhileKnockedBackOrInIce) {
  for (int which : {0, 1}) {
    Standing t;
    GameObject& p = t.s.player();
    if (which == 0) {  // thrown back: up and away until the landing
      p.mtyp = 1;
      p.jump = 1;
      p.ymov = -4;
      p.xmov = -1;
    } else {
      p.ice_count = 1;
    }
    // Six held frames are past the four-frame turn-only tap, so any control of xmov would show
    // here.
    t.s.frames(6, {kButtonRight});
    EXPECT_FLOAT_EQ(p.xmov, which == 0 ? -1.0f : 0.0f) << which;
  }
}

}  // namespace
