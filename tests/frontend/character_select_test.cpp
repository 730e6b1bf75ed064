// Difficulty and character select: the locks before trophy 0, backing out, the hand-over to the
// start options and the start transition's length.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/frontend.h"
#include "frontend/new_run.h"
#include "support/front_end_road.h"

namespace {

// A new game on slot 0 at the difficulty select, as the data select leaves it.
void open_difficulty_select(FrontEndRoad& road, int trophy0 = 0) {
  // Two A presses take the road from where road.start() leaves it to the difficulty select. A
  // failed ASSERT_EQ here returns only from this helper, so the calling test goes on.
  road.start();
  g_trophy_flags[0] = trophy0;
  road.press(key::A);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneDifficultySelect);
}

TEST(CharacterSelect, HardestDifficultyAndSecondCharacterNeedTrophyZero) {
  for (int trophy0 : {0, 1}) {
    FrontEndRoad road;
    open_difficulty_select(road, trophy0);
    // With trophy 0, the row reached by Down stores difficulty 2. Without it, A is refused and
    // nothing is stored, and Up goes back to the row that stores 1.
    road.press(key::Down);
    road.press(key::A);
    if (trophy0 == 0) {
      EXPECT_EQ(g_front_end_scene, kSceneDifficultySelect);
      EXPECT_EQ(g_save_slots[0].difficulty, 0) << "nothing stored";
      road.press(key::Up);
      road.press(key::A);
    }
    ASSERT_EQ(g_front_end_scene, kSceneCharacterSelect);
    EXPECT_EQ(g_save_slots[0].difficulty, trophy0 == 1 ? 2 : 1);
    // The second character opens the purchase modes (substate 1) only when trophy 0 is held;
    // otherwise the substate stays 0.
    road.press(key::Right);
    EXPECT_EQ(g_menu_cursor, 1);
    road.press(key::A);
    EXPECT_EQ(g_menu_substate, trophy0) << "the purchase modes open only for an unlocked character";
  }
}

TEST(CharacterSelect, BackingOutLandsOnTheStoredDifficultyAndThenStoresNormal) {
  FrontEndRoad road;
  open_difficulty_select(road);
  road.press(key::Up);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneCharacterSelect);
  // A on the character opens the purchase modes, so two B presses are needed to leave the scene.
  road.press(key::A);
  road.press(key::B);
  EXPECT_EQ(g_menu_substate, 0) << "B closes the purchase modes first";
  road.press(key::B);
  ASSERT_EQ(g_front_end_scene, kSceneDifficultySelect);
  EXPECT_EQ(g_menu_cursor, 0);
  // B from the difficulty select goes back to slot 0 in the data select, with difficulty 1 left in
  // the slot.
  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneDataSelect);
  EXPECT_EQ(g_save_slots[0].difficulty, 1);
  EXPECT_EQ(g_menu_cursor, 0);
}

TEST(CharacterSelect, OwnedStartOptionHandsOverWithThePurchaseModeStored) {
  FrontEndRoad road;
  open_difficulty_select(road);
  // With unlock 7 bought, Up from mode 0 wraps to mode 2, and the slot stores that as its purchase
  // mode.
  g_common_data.unlock_bought[7] = 1;
  road.press(key::A);
  g_save_slots[0].start_options[3] = 1;  // left from an earlier run
  road.press(key::A);
  road.press(key::Up);  // wraps to mode 2
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneStartOptions);
  const SaveSlot& slot = g_save_slots[0];
  EXPECT_EQ(slot.power_up_mode, 2);
  EXPECT_EQ(slot.character, 0);
  // Handing over must clear the stale start option set above; the slot is not yet in use and no
  // curtain runs.
  EXPECT_TRUE(std::all_of(std::begin(slot.start_options), std::end(slot.start_options), [](int v) { return v == 0; }));
  EXPECT_EQ(g_start_curtain, 0);
  EXPECT_EQ(slot.in_use, 0);
  EXPECT_EQ(g_menu_cursor, 0);
}

TEST(CharacterSelect, TransitionShowsSixtyOneFramesAndIgnoresKeys) {
  FrontEndRoad road;
  open_difficulty_select(road);
  // The three A presses pick the difficulty, the character and the purchase mode, which starts the
  // curtain.
  road.press(key::A);
  road.press(key::A);
  road.press(key::A);
  ASSERT_EQ(g_start_curtain, 1);
  EXPECT_EQ(g_curtain_timer, 0) << "the first frame of the transition is drawn at 0";
  // Each press takes two frames, so 10 + 2×2 + 46 = 60 frames bring the timer to 60 on the
  // character select. The 61st frame hands over to the stage select.
  road.step(10);
  road.press(key::B);
  road.press(key::Left);
  road.step(46);
  EXPECT_EQ(g_front_end_scene, kSceneCharacterSelect);
  EXPECT_EQ(g_curtain_timer, 60);
  road.step(1);
  EXPECT_EQ(g_front_end_scene, kSceneStageSelect);
  EXPECT_EQ(g_curtain_timer, 0);
  EXPECT_EQ(g_start_curtain, 0);
  EXPECT_EQ(g_save_slots[0].in_use, 1);
}

}  // namespace
