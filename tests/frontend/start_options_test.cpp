// Start options: tier rows stepping over the tiers owned, on/off rows, the refusals for options not
// bought, the start of the run and backing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/new_run.h"
#include "frontend/start_options.h"
#include "support/front_end_road.h"

namespace {

// A new game on slot 0 (normal, character 0) handed over to the start options, owning `items`.
void open_start_options(FrontEndRoad& road, std::initializer_list<int> items, int trophy0 = 0) {
  road.start();
  g_trophy_flags[0] = trophy0;
  for (int item : items) g_common_data.unlock_bought[item] = 1;
  road.press(key::A);  // new game
  road.press(key::A);  // slot 0
  road.press(key::A);  // normal
  road.press(key::A);  // character 0
  road.press(key::A);  // purchase mode 0
  ASSERT_EQ(g_front_end_scene, kSceneStartOptions);
  ASSERT_EQ(g_menu_cursor, 0);
}

// Copies `count` entries of slot 0's start options beginning at index `first`; options(3, 3)
// returns entries 3, 4 and 5, the tiers of row 1.
std::vector<int> options(int first, int count) {
  const int* o = g_save_slots[0].start_options;
  return std::vector<int>(o + first, o + first + count);
}

TEST(StartOptions, TierRowsStepOverTiersNotOwnedAndAlwaysStopAtOff) {
  struct Case {
    int row;
    std::initializer_list<int> owned;
    int key;
    std::vector<std::vector<int>> after_each_press;  // the row's slot options after each press
  };
  const Case cases[] = {
      // Only the middle tier: one press either way reaches it, the next returns to off.
      {0, {5}, key::Right, {{0, 1, 0}, {0, 0, 0}}},
      {0, {5}, key::Left, {{0, 1, 0}, {0, 0, 0}}},
      {0, {4, 5, 6}, key::Right, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
      {0, {4, 5, 6}, key::Left, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}}},
      {1, {7, 9}, key::Right, {{1, 0, 0}, {0, 0, 1}, {0, 0, 0}}},
      {2, {11}, key::Left, {{0, 1}, {0, 0}}},
      {2, {10, 11}, key::Right, {{1, 0}, {0, 1}, {0, 0}}},
  };
  // Index of each row's first option: row 0 covers options 0-2 (bought items 4-6), row 1 options
  // 3-5 (items 7-9), row 2 options 6-7 (items 10-11), as the owned lists and expected vectors of
  // the cases pair them.
  constexpr int kFirstOption[3] = {0, 3, 6};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_start_options(road, c.owned);
    // press(key, n) repeats the key n times, so from row 0 the cursor ends on row c.row.
    road.press(key::Down, c.row);
    for (size_t i = 0; i < c.after_each_press.size(); ++i) {
      road.press(c.key);
      const std::vector<int>& want = c.after_each_press[i];
      EXPECT_EQ(options(kFirstOption[c.row], static_cast<int>(want.size())), want)
          << "row " << c.row << ", press " << i + 1;
    }
    // After the last press the row is back at off, so no option anywhere in the slot holds 1.
    EXPECT_EQ(std::count(std::begin(g_save_slots[0].start_options), std::end(g_save_slots[0].start_options), 1), 0);
  }
}

// Item 12 owns only row 3, which is option 8; rows 0 and 4 own nothing, so Left and Right on them
// leave every option at 0.
TEST(StartOptions, RowsNotOwnedRefuseEveryChange) {
  FrontEndRoad road;
  open_start_options(road, {12});  // one-hit mode only
  road.press(key::Left);           // row 0: no tier owned
  road.press(key::Right);
  road.press(key::Down, 3);
  road.press(key::Left);
  EXPECT_EQ(g_save_slots[0].start_options[8], 1) << "row 3 on";
  road.press(key::Left);
  EXPECT_EQ(g_save_slots[0].start_options[8], 1) << "Left on an option already on keeps it";
  road.press(key::Down);
  road.press(key::Left);  // row 4 not owned
  road.press(key::Right);
  road.press(key::Up);
  // Back on row 3, Right switches option 8 off, which is what leaves all 32 entries at 0 below.
  road.press(key::Right);
  EXPECT_EQ(options(0, 32), [] {
    std::vector<int> v(32, 0);
    return v;
  }()) << "only the owned row changed, and Right turned it off again";
}

TEST(StartOptions, CursorWrapsOnPressesScrollsAndHeldRepeatStopsAtTheEnds) {
  FrontEndRoad road;
  open_start_options(road, {4});
  // Holding Down walks the cursor to row 10, the start row, and the repeat stops there instead of
  // wrapping; the first row shown becomes 5.
  road.hold(key::Down, 80);
  EXPECT_EQ(g_menu_cursor, 10) << "held, the list stops at the start row";
  EXPECT_EQ(g_start_option_top, 5);
  // One frame between the hold and the press, after which a single Down wraps from row 10 to row 0
  // and scrolls the top back to 0.
  road.step(1);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_start_option_top, 0);
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 10);
  EXPECT_EQ(g_start_option_top, 5);
  road.press(key::Up, 5);
  EXPECT_EQ(g_menu_cursor, 5);
  EXPECT_EQ(g_start_option_top, 5);
  // Cursor 4 would sit above top 5, so the list scrolls up one row to keep it shown.
  road.press(key::Up);
  EXPECT_EQ(g_start_option_top, 4);
}

TEST(StartOptions, StartingPutsTheTreasureIntoTheSlotSavesAndOpensTheStageSelect) {
  FrontEndRoad road;
  // Item 8 is row 1's second tier (option 4) and item 13 owns row 4 (option 9), as the checks
  // after the run show.
  open_start_options(road, {8, 13});
  road.press(key::Down);
  road.press(key::Right);  // tier 1 not owned: straight to 2000
  road.press(key::Down, 3);
  road.press(key::Left);  // row 4 on
  road.press(key::A);
  EXPECT_EQ(g_start_curtain, 0) << "A starts only on the start row";
  // Unlike A, ST begins the curtain even from row 4.
  road.press(key::ST);
  ASSERT_EQ(g_start_curtain, 1);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 4) << "keys are ignored while the transition runs";
  // The slot is marked in use only once the transition completes.
  EXPECT_EQ(g_save_slots[0].in_use, 0);

  ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneStageSelect; }, 70));
  const SaveSlot& slot = g_save_slots[0];
  EXPECT_EQ(slot.in_use, 1);
  EXPECT_EQ(slot.treasure, 2000);
  EXPECT_EQ(slot.start_options[4], 1);
  EXPECT_EQ(slot.start_options[9], 1);
  EXPECT_EQ(g_common_data.last_slot, 0);
  // The slot file holds in_use at position 8 and treasure at 0; positions 680 and 685 lie five
  // apart, as options 4 and 9 do.
  EXPECT_EQ(read_save_int(slot_file_path(0), 8), 1);
  EXPECT_EQ(read_save_int(slot_file_path(0), 0), 2000);
  EXPECT_EQ(read_save_int(slot_file_path(0), 680), 1);
  EXPECT_EQ(read_save_int(slot_file_path(0), 685), 1);
  EXPECT_EQ(read_save_int(kCommonDataFile, 207), 0);
  // The last track requested on reaching the stage select is 2.
  EXPECT_EQ(road.music().back(), 2);
  EXPECT_EQ(g_start_curtain, 0);
  EXPECT_EQ(g_curtain_timer, 0);
}

TEST(StartOptions, StartingWithoutStartingTreasureKeepsTheSlotsTreasure) {
  FrontEndRoad road;
  // Item 4 is row 0's first tier, option 0, which grants no starting treasure, so the slot's 37
  // survives the start.
  open_start_options(road, {4});
  g_save_slots[0].treasure = 37;
  road.press(key::Right);
  // Up from row 0 wraps to the start row, where A starts the run.
  road.press(key::Up);
  road.press(key::A);
  ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneStageSelect; }, 70));
  EXPECT_EQ(g_save_slots[0].treasure, 37);
  EXPECT_EQ(g_save_slots[0].start_options[0], 1);
}

TEST(StartOptions, BackingOutClearsEveryOptionAndReturnsToTheLastChoice) {
  for (int trophy0 : {0, 1}) {
    FrontEndRoad road;
    // Left on row 0 with only item 6 owned lands on its third tier; row 3 (item 12) is then
    // switched on as well.
    open_start_options(road, {6, 12, 18}, trophy0);
    road.press(key::Left);
    road.press(key::Down, 3);
    road.press(key::Left);
    g_save_slots[0].start_options[31] = 1;  // a stray value from an older save
    road.press(key::B);
    const SaveSlot& slot = g_save_slots[0];
    EXPECT_TRUE(std::all_of(std::begin(slot.start_options), std::end(slot.start_options), [](int v) { return v == 0; }));
    // With trophy 0 held, B returns to the character select; without it, to the difficulty select,
    // each with the cursor on the choice made earlier.
    if (trophy0 == 1) {
      EXPECT_EQ(g_front_end_scene, kSceneCharacterSelect);
      EXPECT_EQ(g_menu_cursor, 0) << "on the stored character";
    } else {
      EXPECT_EQ(g_front_end_scene, kSceneDifficultySelect);
      EXPECT_EQ(g_menu_cursor, 1) << "on the stored difficulty";
    }
    EXPECT_EQ(g_start_option_top, 0);
    EXPECT_EQ(slot.in_use, 0);
  }
}

}  // namespace
