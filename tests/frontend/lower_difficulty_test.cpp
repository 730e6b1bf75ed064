// Lower difficulty: the two questions, the lowering and its save, the floor at the lowest
// difficulty and the way back to the map position.
#include <gtest/gtest.h>

#include <initializer_list>

#include "frontend/frontend.h"
#include "frontend/stage_select.h"
#include "support/front_end_road.h"

namespace {

// The map of slot 0 at `difficulty`, cursor on position 2, then ST opens the lower difficulty.
void open_lower_difficulty(FrontEndRoad& road, int difficulty) {
  road.start();
  g_current_save_slot = 0;
  SaveSlot& slot = g_save_slots[0];
  slot = cleared_save_slot();
  slot.in_use = 1;
  slot.difficulty = difficulty;
  for (int i = 0; i < 5; ++i) slot.stage_cleared[i] = 1;
  slot.one_time_flags[1] = slot.one_time_flags[3] = 1;  // help pop-ups already seen
  g_front_end_scene = kSceneStageSelect;
  g_menu_cursor = 0;
  road.step(1);
  road.press(key::Right, 2);
  road.press(key::ST);
  ASSERT_EQ(g_front_end_scene, kSceneLowerDifficulty);
  ASSERT_EQ(g_menu_cursor, 1);
  ASSERT_EQ(g_saved_stage_cursor, 2);
}

void expect_back_on_map() {
  EXPECT_EQ(g_front_end_scene, kSceneStageSelect);
  EXPECT_EQ(g_menu_cursor, 2);
  EXPECT_EQ(g_menu_substate, 0);
}

TEST(LowerDifficulty, EveryWayOutWithoutAChangeLandsOnTheSavedMapPosition) {
  struct Case {
    int difficulty;
    std::initializer_list<int> keys;
  };
  const Case cases[] = {
      {2, {key::A}},                                   // the first question opens on no
      {2, {key::B}},
      {2, {key::ST}},
      {1, {key::Left, key::Right, key::A}},
      {1, {key::Left, key::A, key::B, key::B}},        // B closes the second question first
      {1, {key::Left, key::A, key::A, key::A}},        // second question's no, then first's no
      {0, {key::Left, key::A}},                        // nothing lower than the lowest
      {0, {key::B}},
      {0, {key::ST}},
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_lower_difficulty(road, c.difficulty);
    for (int k : c.keys) road.press(k);
    expect_back_on_map();
    EXPECT_EQ(g_save_slots[0].difficulty, c.difficulty);
  }
}

TEST(LowerDifficulty, SecondQuestionsNoReturnsToTheFirstOnNo) {
  FrontEndRoad road;
  open_lower_difficulty(road, 2);
  road.press(key::Left);
  EXPECT_EQ(g_menu_cursor, 0);
  road.press(key::A);
  ASSERT_EQ(g_menu_substate, 1);
  EXPECT_EQ(g_menu_cursor, 1) << "the second question opens on no too";
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneLowerDifficulty);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(g_menu_cursor, 1);
}

TEST(LowerDifficulty, TwoYesesLowerByOneStepAndSaveAtOnce) {
  for (int close_key : {key::A, key::B}) {
    FrontEndRoad road;
    open_lower_difficulty(road, 2);
    road.press(key::Left);
    road.press(key::A);
    road.press(key::Left);
    road.press(key::A);
    ASSERT_EQ(g_menu_substate, 2);
    EXPECT_EQ(g_save_slots[0].difficulty, 2) << "the change waits for the notice to close";
    road.press(key::Right);  // the notice ignores the choice keys
    EXPECT_EQ(g_menu_substate, 2);
    road.press(close_key);
    expect_back_on_map();
    EXPECT_EQ(g_save_slots[0].difficulty, 1);
    EXPECT_EQ(read_save_int(slot_file_path(0), 7), 1);
  }
}

TEST(LowerDifficulty, LowestTakesTwoVisitsAndABrokenDifficultyIsNotLowered) {
  FrontEndRoad road;
  open_lower_difficulty(road, 2);
  for (int visit = 0; visit < 2; ++visit) {
    road.press(key::Left);
    road.press(key::A);
    road.press(key::Left);
    road.press(key::A);
    road.press(key::A);
    expect_back_on_map();
    road.press(key::ST);
    ASSERT_EQ(g_front_end_scene, kSceneLowerDifficulty);
  }
  EXPECT_EQ(g_save_slots[0].difficulty, 0);
  road.press(key::Left);  // no choice to move at the lowest
  road.press(key::A);
  expect_back_on_map();
  EXPECT_EQ(g_save_slots[0].difficulty, 0);

  for (int broken : {-1, 7}) {
    FrontEndRoad road2;
    open_lower_difficulty(road2, broken);
    road2.press(key::Left);
    road2.press(key::A);
    expect_back_on_map();
    EXPECT_EQ(g_save_slots[0].difficulty, broken) << "read as the lowest: only leaving";
  }
}

}  // namespace
