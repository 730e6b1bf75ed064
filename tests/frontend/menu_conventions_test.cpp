// The front end's frame and the conventions its menus share: the rising particle, scene numbers
// outside the table, cursor moves with wrap and held repeat, yes/no questions.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "support/objects_scenario.h"
#include "support/stage_run.h"

namespace {

// Puts the front end on the title menu at frame 0 with the cursor on row 0. It zeroes every button
// counter both here and in the destructor, so a counter set by one case never leaks into the next
// case or test.
struct FrontEnd : ObjectsScenario {
  FrontEnd() {
    g_main_mode = 0;
    g_front_end_scene = kSceneTitleMenu;
    g_scene_frame = 0;
    g_menu_cursor = 0;
    std::fill(std::begin(g_buttons), std::end(g_buttons), 0);
  }
  ~FrontEnd() { std::fill(std::begin(g_buttons), std::end(g_buttons), 0); }
};

// The particle (kind 57) comes on frames that are multiples of 90, negative ones too: -90 gives
// one, while -1 and 45 give none. The enemy book, the opening and scene 28 give none at frame 0.
TEST(FrontEndFrame, RisingParticleEveryNinetyFramesOnMostScenes) {
  struct Case {
    int scene, frame;
    int particles;
  };
  const Case cases[] = {{kSceneTitleMenu, 0, 1},  {kSceneTitleMenu, -1, 0}, {kSceneTitleMenu, 90, 1},
                        {kSceneTitleMenu, 45, 0}, {kSceneEnemyBook, 0, 0},  {kSceneOpening, 0, 0},
                        {kSceneDifficultySelect, -90, 1}, {28, 0, 0}};
  for (const Case& c : cases) {
    FrontEnd f;
    g_front_end_scene = c.scene;
    g_scene_frame = c.frame;
    run_front_end();
    EXPECT_EQ(count_effect_rows(57), c.particles) << c.scene << " at " << c.frame;
    // The scene frame counts up by one on every case, even for scene 28.
    EXPECT_EQ(g_scene_frame, c.frame + 1);
    if (c.particles > 0) {
      // The particle must sit in row 30 or above, at the height wy + 245.
      const int row = find_effect_row(57);
      EXPECT_GE(row, 30);
      EXPECT_FLOAT_EQ(g_objects[row].cy, wy + 245);
    }
  }
}

// Every row from 1 to kObjectRows - 1 is filled with far-off kind-200 objects, so there is no free
// row; the particle is expected to take row 255.
TEST(FrontEndFrame, ParticleTakesTheLastRowWhenTheTableIsFull) {
  FrontEnd f;
  g_front_end_scene = kSceneTrophyList;  // a list that spawns nothing of its own
  for (int i = 1; i < kObjectRows; ++i) spawn_object(i, 36, 0, 9000, 9000, 200, 0, 0);
  run_front_end();
  EXPECT_EQ(g_objects[255].kind, 57);
}

// A counter of 1 is a press, and a press wraps at both ends. With held repeat, counters 2 and 15
// move nothing and 18 moves one row, but a repeat never wraps: 24 at row 4 and 30 at row 0 stay
// put.
TEST(MenuConventions, CursorWrapsOnPressesAndHeldRepeatStopsAtTheEnds) {
  struct Case {
    int button, counter, start, rows;
    bool held_repeat;
    int after;
  };
  const Case cases[] = {
      {kButtonUp, 1, 0, 5, false, 4},   {kButtonDown, 1, 4, 5, false, 0},  // presses wrap
      {kButtonDown, 2, 1, 5, true, 1},  {kButtonDown, 15, 1, 5, true, 1},  // held: nothing yet
      {kButtonDown, 18, 1, 5, true, 2}, {kButtonDown, 24, 4, 5, true, 4},  // the repeat stops at the end
      {kButtonUp, 30, 0, 5, true, 0},   {kButtonDown, 18, 1, 5, false, 1},  // short lists do not repeat
  };
  for (const Case& c : cases) {
    FrontEnd f;
    g_buttons[c.button] = c.counter;
    // Seeded to a non-zero value so the last check shows whether a move reset it.
    g_cursor_idle_frames = 9;
    int cursor = c.start;
    const bool moved = move_menu_cursor_vertical(cursor, c.rows, c.held_repeat);
    EXPECT_EQ(cursor, c.after) << c.button << " held " << c.counter << " from " << c.start;
    EXPECT_EQ(moved, c.after != c.start);
    EXPECT_EQ(g_cursor_idle_frames, moved ? 0 : 9);
    g_buttons[c.button] = 0;
  }
}

// run_yes_no reads the button counters set here; g_menu_values[0] holds the choice, 0 for yes and
// 1 for no. A answers with the current choice and B backs out whatever the choice.
TEST(MenuConventions, YesNoQuestion) {
  FrontEnd f;
  open_yes_no();
  EXPECT_EQ(g_menu_values[0], 1) << "opens on no";
  g_buttons[kButtonLeft] = 1;
  EXPECT_EQ(run_yes_no(), YesNoAnswer::kPending);
  EXPECT_EQ(g_menu_values[0], 0);
  EXPECT_EQ(run_yes_no(), YesNoAnswer::kPending);
  EXPECT_EQ(g_menu_values[0], 0) << "no wrapping";
  g_buttons[kButtonLeft] = 0;
  g_buttons[kButtonA] = 1;
  EXPECT_EQ(run_yes_no(), YesNoAnswer::kYes);
  g_buttons[kButtonA] = 0;
  g_buttons[kButtonRight] = 1;
  // Right moves the choice back to no before A is pressed.
  run_yes_no();
  g_buttons[kButtonRight] = 0;
  g_buttons[kButtonA] = 1;
  EXPECT_EQ(run_yes_no(), YesNoAnswer::kNo);
  g_buttons[kButtonA] = 2;  // held from before: not a press
  EXPECT_EQ(run_yes_no(), YesNoAnswer::kPending);
  g_buttons[kButtonA] = 0;
  g_buttons[kButtonB] = 1;
  EXPECT_EQ(run_yes_no(), YesNoAnswer::kBack);
}

}  // namespace
