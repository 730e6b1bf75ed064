// The two shops: the upgrade shop of a save slot, opened with Y from the map, and the unlock shop of
// the whole game, opened from the title menu. Purchases, refusals, the saves and the ways back.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/shops.h"
#include "frontend/stage_select.h"
#include "stage/stage.h"
#include "support/front_end_road.h"

namespace {

// Shop state a fresh process starts with, so the cases of one table do not see each other.
void reset_shop_state() {
  // All four upgrade-shop globals are zeroed in one chained assignment, because globals keep their
  // values from one case of a table to the next within the same process.
  g_upgrade_confirm_open = g_upgrade_confirm_answer = g_upgrade_money_countdown = g_upgrade_ticker_frame = 0;
  g_unlock_shop_frame = g_unlock_shop_scroll = 0;
  // Clears pending banner requests so a trophy request left by an earlier case cannot show up in a
  // later `g_trophy_requests` check.
  std::fill(std::begin(g_trophy_requests), std::end(g_trophy_requests), 0);
}

// ---- upgrade shop ------------------------------------------------------------------------------

constexpr int kMapPosition = 2;

// Slot 0 with stages 0-4 cleared and the map's help pop-ups seen; `edit` adjusts it. Saved to its
// file before start-up, so the file and memory agree until something saves.
template <typename Edit>
void open_upgrade_shop(FrontEndRoad& road, Edit edit) {
  reset_shop_state();
  SaveSlot slot = cleared_save_slot();
  slot.in_use = 1;
  slot.difficulty = 1;
  for (int i = 0; i < 5; ++i) slot.stage_cleared[i] = 1;
  slot.one_time_flags[1] = slot.one_time_flags[3] = 1;
  edit(slot);
  // The file write gives a known baseline; later `read_save_int` checks compare against these
  // values to tell whether the shop saved anything.
  write_save_slot_file(0, slot);
  road.start();
  // The scene and slot are set directly instead of being reached through the menus, so the map
  // starts in a known state.
  g_current_save_slot = 0;
  g_front_end_scene = kSceneStageSelect;
  g_menu_cursor = 0;
  // One frame lets the map run before input; with one-time flags 1 and 3 set, no help pop-up opens
  // to swallow the keys below.
  road.step(1);
  // Two Rights put the map cursor on position 2, which the leaving cases later expect to get back.
  road.press(key::Right, kMapPosition);
  road.press(key::Y);
  // In a void helper an ASSERT failure only returns from the helper, so the calling case still
  // runs its own checks after a failed open.
  ASSERT_EQ(g_front_end_scene, kSceneUpgradeShop);
  ASSERT_EQ(g_menu_cursor, 0);
}

// From item 0 to `item` of the grid.
void go_to_item(FrontEndRoad& road, int item) {
  // The grid has two rows of five, items 0-4 on top and 5-9 below. For example, item 8 is one Down
  // (0 to 5) and then 8 % 5 = 3 Rights (5 to 8).
  if (item >= 5) road.press(key::Down);
  road.press(key::Right, item % 5);
  ASSERT_EQ(g_menu_cursor, item);
}

// Reads the in-memory slot, as opposed to `read_save_int`, which reads the slot's file.
const SaveSlot& slot0() { return g_save_slots[0]; }

TEST(UpgradeShop, ConfirmedPurchaseTakesThePriceOfTheNextLevelWithoutSaving) {
  struct Case {
    int item, stored_level, treasure;
    int price, new_level;
  };
  // Traces: item 8 at level 0 costs 1500, so 1500 leaves 0. Item 2 at level 2 costs 2000, so 5000
  // leaves 3000 and level 3. Item 9 at level -4 is priced as level 0, so 300 leaves 0. Item 6 at
  // level 1 costs 2000, so 2001 leaves 1.
  const Case cases[] = {
      {8, 0, 1500, 1500, 1},  // exactly the price
      {2, 2, 5000, 2000, 3},  // a stage item of a cleared stage, to its last level
      {9, -4, 300, 300, 1},   // a broken level reads as 0
      {6, 1, 2001, 2000, 2},
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_upgrade_shop(road, [&](SaveSlot& s) {
      s.treasure = c.treasure;
      s.upgrade_levels[c.item] = c.stored_level;
    });
    go_to_item(road, c.item);
    // The first A only opens the yes/no question; nothing is spent until the second A.
    road.press(key::A);
    ASSERT_EQ(g_upgrade_confirm_open, 1) << "item " << c.item;
    EXPECT_EQ(g_upgrade_confirm_answer, 0) << "the question opens on yes";
    road.press(key::A);
    EXPECT_EQ(g_upgrade_confirm_open, 0);
    EXPECT_EQ(slot0().treasure, c.treasure - c.price) << "item " << c.item;
    EXPECT_EQ(slot0().upgrade_levels[c.item], c.new_level);
    // Int 0 of the slot file holds the treasure and int 160 + item holds the item's level. Both
    // must still hold the pre-purchase values.
    EXPECT_EQ(read_save_int(slot_file_path(0), 0), c.treasure) << "a purchase alone writes no file";
    EXPECT_EQ(read_save_int(slot_file_path(0), 160 + c.item), c.stored_level);
    EXPECT_EQ(g_front_end_scene, kSceneUpgradeShop);
  }
}

TEST(UpgradeShop, ShownTreasureCountsDownByHundredsThenTens) {
  FrontEndRoad road;
  open_upgrade_shop(road, [](SaveSlot& s) { s.treasure = 2400; });
  go_to_item(road, 8);
  road.press(key::A, 2);
  // 2400 minus item 8's price of 1500 leaves 900.
  ASSERT_EQ(slot0().treasure, 900);
  // The countdown holds the amount not yet taken off the shown figure, here the full 1500 price.
  EXPECT_EQ(g_upgrade_money_countdown, 1500) << "the display starts at the old treasure";
  std::vector<int> seen;
  // 97 frames is one more than the countdown needs. 1500 down to 900 takes 6 steps of 100, then
  // 900 down to 0 takes 90 steps of 10, which reach 0 at seen[95]. seen[96] checks that it stays
  // there.
  for (int i = 0; i < 97; ++i) {
    road.step(1);
    seen.push_back(g_upgrade_money_countdown);
  }
  EXPECT_EQ((std::vector<int>(seen.begin(), seen.begin() + 7)),
            (std::vector<int>{1400, 1300, 1200, 1100, 1000, 900, 890}));
  EXPECT_EQ(seen[94], 10);
  EXPECT_EQ(seen[95], 0) << "6 steps of 100 and 90 of 10";
  EXPECT_EQ(seen[96], 0);

  // Leaving drops what was still counting.
  road.press(key::Left);
  road.press(key::A, 2);  // item 7 at 800: the countdown runs again
  ASSERT_GT(g_upgrade_money_countdown, 0);
  // Y leaves for the map while the countdown is still above 0.
  road.press(key::Y);
  EXPECT_EQ(g_upgrade_money_countdown, 0);
}

TEST(UpgradeShop, RefusedItemsOpenNoQuestionAndChangeNothing) {
  struct Case {
    const char* why;
    int item, stored_level, treasure;
  };
  // Traces: only stages 0-4 are cleared, so item 5 is closed. Item 8's level-0 price is 1500. Item
  // 7's price at level 2 is 1600. Level 3 is the last level, and 7 lies beyond it. A treasure of
  // -50 is below item 9's price of 300.
  const Case cases[] = {
      {"stage 5 not cleared", 5, 0, 9999},
      {"one below the price", 8, 0, 1499},
      {"one below a later level's price", 7, 2, 1599},
      {"at the last level", 9, 3, 9999},
      {"a broken level past the last", 6, 7, 9999},
      {"a negative treasure", 9, 0, -50},
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_upgrade_shop(road, [&](SaveSlot& s) {
      s.treasure = c.treasure;
      s.upgrade_levels[c.item] = c.stored_level;
    });
    go_to_item(road, c.item);
    // The second A would answer yes if a question had opened; sending it shows that no purchase
    // slips through either way.
    road.press(key::A, 2);
    EXPECT_EQ(g_upgrade_confirm_open, 0) << c.why;
    EXPECT_EQ(slot0().treasure, c.treasure) << c.why;
    EXPECT_EQ(slot0().upgrade_levels[c.item], c.stored_level) << c.why;
    EXPECT_EQ(g_upgrade_money_countdown, 0) << c.why;
  }
}

// Clearing stage s offers item s; item s + 1 waits for the next stage.
TEST(UpgradeShop, EachStageClearedOffersItsOwnItemOnly) {
  for (int stage = 0; stage < 6; ++stage) {
    SCOPED_TRACE(stage);
    FrontEndRoad road;
    open_upgrade_shop(road, [&](SaveSlot& s) {
      s.treasure = 9999;
      // Stages 0 to `stage` are marked cleared and the rest are cleared out, overriding the
      // helper's default of stages 0-4.
      for (int i = 0; i < 7; ++i) s.stage_cleared[i] = i <= stage ? 1 : 0;
    });
    go_to_item(road, stage);
    road.press(key::A);
    EXPECT_EQ(g_upgrade_confirm_open, 1) << "item " << stage << " is offered";
    // B is sent only when a question is open, since B on the bare grid leaves the shop for the
    // map.
    if (g_upgrade_confirm_open == 1) road.press(key::B);  // B closes the question, not the shop
    // Stage 5 checks only its own item; the item after it is not stepped to.
    if (stage == 5) continue;
    // Right from item 4 wraps to item 0 in the same row, so item 5 is reached by going Down to
    // item 9 and then Right, which wraps to 5.
    if (stage == 4) road.press(key::Down);  // item 9, whose right is item 5
    road.press(key::Right);
    ASSERT_EQ(g_menu_cursor, stage + 1);
    road.press(key::A);
    EXPECT_EQ(g_upgrade_confirm_open, 0) << "item " << stage + 1 << " is not offered yet";
    EXPECT_EQ(slot0().treasure, 9999);
  }
}

TEST(UpgradeShop, QuestionBuysOnlyOnYes) {
  struct Case {
    std::initializer_list<int> keys;  // after A opened the question
    bool bought;
  };
  // Answer 0 is yes and 1 is no. Right moves to no, Left moves back to yes, and B cancels. Item 9
  // at level 0 costs 300, so a purchase takes 1000 to 700.
  const Case cases[] = {
      {{key::Right, key::A}, false},
      {{key::B}, false},
      {{key::Right, key::B}, false},
      {{key::Right, key::Left, key::A}, true},
      {{key::Left, key::A}, true},  // already on yes: LE changes nothing
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_upgrade_shop(road, [](SaveSlot& s) { s.treasure = 1000; });
    go_to_item(road, 9);
    road.press(key::A);
    for (int k : c.keys) road.press(k);
    EXPECT_EQ(g_upgrade_confirm_open, 0);
    EXPECT_EQ(slot0().upgrade_levels[9], c.bought ? 1 : 0);
    EXPECT_EQ(slot0().treasure, c.bought ? 700 : 1000);
    EXPECT_EQ(g_front_end_scene, kSceneUpgradeShop) << "B closes the question, not the shop";
  }
}

TEST(UpgradeShop, GridWrapsInItsRowAndBothVerticalKeysSwitchRows) {
  FrontEndRoad road;
  open_upgrade_shop(road, [](SaveSlot&) {});
  struct Step {
    int key, item;
  };
  // Trace: Left from 0 wraps to 4 and Right wraps back to 0. Down goes from 0 to 5, and Left wraps
  // to 9. Down from 7 goes up to 2, and Up from 7 also goes to 2, so each vertical key toggles
  // between the rows at the same column.
  const Step steps[] = {{key::Left, 4},  {key::Right, 0}, {key::Down, 5}, {key::Left, 9}, {key::Right, 5},
                        {key::Right, 6}, {key::Right, 7}, {key::Down, 2}, {key::Up, 7},   {key::Up, 2}};
  for (const Step& s : steps) {
    road.press(s.key);
    EXPECT_EQ(g_menu_cursor, s.item);
  }
}

TEST(UpgradeShop, LastItemToTheTopLevelGrantsTrophy12AndSavesOnce) {
  for (bool already_held : {false, true}) {
    FrontEndRoad road;
    open_upgrade_shop(road, [](SaveSlot& s) {
      s.treasure = 2000;
      // Stage 5 is cleared as well, so every item, item 5 included, can stand at level 3.
      for (int i = 0; i < 6; ++i) s.stage_cleared[i] = 1;
      std::fill(std::begin(s.upgrade_levels), std::end(s.upgrade_levels), 3);
      s.upgrade_levels[9] = 2;
    });
    // Set once the shop is open, so the purchase sees the chosen trophy state.
    g_trophy_flags[12] = already_held ? 1 : 0;
    go_to_item(road, 9);
    road.press(key::A, 2);
    EXPECT_EQ(slot0().upgrade_levels[9], 3);
    // Item 9's last level costs 1500: 2000 leaves 500.
    EXPECT_EQ(slot0().treasure, 500);
    EXPECT_EQ(g_trophy_flags[12], 1);
    if (already_held) {
      EXPECT_EQ(g_trophy_requests[12], 0) << "no second banner";
      // Int 169 is int 160 + item 9, and it still holds the old level 2.
      EXPECT_EQ(read_save_int(slot_file_path(0), 169), 2) << "nothing to grant, nothing saved";
    } else {
      // On a new grant, the slot file gets both the new level and the new treasure, and the trophy
      // file marks trophy 12.
      EXPECT_EQ(read_save_int(slot_file_path(0), 169), 3);
      EXPECT_EQ(read_save_int(slot_file_path(0), 0), 500);
      EXPECT_EQ(read_save_int(kTrophyFile, 12), 1);
    }
  }
}

TEST(UpgradeShop, NotAllItemsAtTheTopGrantsNothing) {
  FrontEndRoad road;
  open_upgrade_shop(road, [](SaveSlot& s) {
    s.treasure = 2000;
    std::fill(std::begin(s.upgrade_levels), std::end(s.upgrade_levels), 3);
    s.upgrade_levels[9] = 2;
    // Item 5 is left at level 1 (stage 5 is not cleared here), so item 9 reaching level 3 does not
    // put every item at the top.
    s.upgrade_levels[5] = 1;
  });
  go_to_item(road, 9);
  road.press(key::A, 2);
  EXPECT_EQ(slot0().upgrade_levels[9], 3);
  EXPECT_EQ(g_trophy_flags[12], 0);
}

TEST(UpgradeShop, BAndYReturnToTheMapPositionItWasOpenedFrom) {
  for (int leave_key : {key::B, key::Y}) {
    FrontEndRoad road;
    open_upgrade_shop(road, [](SaveSlot&) {});
    // Moves the shop cursor to item 6, to show that leaving restores the map's own position rather
    // than using the shop's.
    road.press(key::Down);
    road.press(key::Right);
    road.step(20);
    const int ticker = g_upgrade_ticker_frame;
    // The ticker is only checked to be above 20 after 20 stepped frames, so it also advanced
    // during the key presses.
    ASSERT_GT(ticker, 20);
    road.press(leave_key);
    EXPECT_EQ(g_front_end_scene, kSceneStageSelect);
    EXPECT_EQ(g_menu_cursor, kMapPosition);
    EXPECT_EQ(g_cursor_idle_frames, 0);
    if (leave_key == key::B) EXPECT_EQ(g_upgrade_ticker_frame, 0);
    else EXPECT_GT(g_upgrade_ticker_frame, ticker) << "only B resets the guides";
    // One more frame checks that the map does not act again on the key that left the shop.
    road.step(1);
    EXPECT_EQ(g_front_end_scene, kSceneStageSelect);
    EXPECT_EQ(g_menu_cursor, kMapPosition);
    road.press(key::Y);
    EXPECT_EQ(g_front_end_scene, kSceneUpgradeShop) << "the map listens again";
  }
}

// ---- unlock shop -------------------------------------------------------------------------------

constexpr int kShopInputFrom = 11;

// The title menu with trophy 0 held (its shop row shown), then down to the shop and in. The shared
// record is saved to its file before start-up.
template <typename Edit>
void open_unlock_shop(FrontEndRoad& road, Edit edit) {
  reset_shop_state();
  CommonData common = default_common_data();
  common.shop_help_seen = 1;
  edit(common);
  write_common_data_file(common);
  road.start();
  // Trophy 0 is set after start-up, and the title menu then shows its shop row, which four Downs
  // reach from row 0.
  g_trophy_flags[0] = 1;
  g_front_end_scene = kSceneTitleMenu;
  g_menu_cursor = 0;
  road.step(1);
  road.press(key::Down, 4);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneUnlockShop);
  ASSERT_EQ(g_menu_cursor, 0);
  // The list ignores input for its first frames, so 11 frames are stepped before any case presses
  // keys.
  road.step(kShopInputFrom);
}

void go_to_row(FrontEndRoad& road, int row) {
  road.press(key::Down, row);
  ASSERT_EQ(g_menu_cursor, row);
}

// Leaving puts the title cursor back on the shop row (4) and zeroes the shop's frame counter and
// scroll, so the next visit starts fresh.
void expect_back_on_title_menu() {
  EXPECT_EQ(g_front_end_scene, kSceneTitleMenu);
  EXPECT_EQ(g_menu_cursor, 4);
  EXPECT_EQ(g_unlock_shop_frame, 0);
  EXPECT_EQ(g_unlock_shop_scroll, 0);
}

TEST(UnlockShop, PurchaseSpendsSyegaOnlyAndLeavingSavesIt) {
  struct Case {
    int row, syega, price;
  };
  // Prices traced: row 0 costs 10, row 9 costs 5000, row 18 costs 50 and row 6 costs 1500. Each
  // case can afford its row, some exactly.
  const Case cases[] = {{0, 10, 10}, {9, 5003, 5000}, {18, 99999, 50}, {6, 1500, 1500}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_unlock_shop(road, [&](CommonData& d) {
      d.Syega = c.syega;
      d.syega_earned = 777;
    });
    go_to_row(road, c.row);
    road.press(key::A);
    ASSERT_EQ(g_menu_substate, 1) << "row " << c.row;
    // Substate 1 is the yes/no question. Value 1 means no, unlike the upgrade shop, whose question
    // opens on yes.
    EXPECT_EQ(g_menu_values[0], 1) << "the question opens on no";
    road.press(key::A);  // no
    EXPECT_EQ(g_menu_substate, 0);
    EXPECT_EQ(g_common_data.unlock_bought[c.row], 0);
    // A reopens the question, Left moves to yes, and A buys.
    road.press(key::A);
    road.press(key::Left);
    road.press(key::A);
    EXPECT_EQ(g_menu_substate, 0);
    EXPECT_EQ(g_common_data.unlock_bought[c.row], 1);
    EXPECT_EQ(g_common_data.Syega, c.syega - c.price);
    EXPECT_EQ(g_common_data.syega_earned, 777);
    EXPECT_EQ(read_save_int(kCommonDataFile, 0), c.syega) << "a purchase alone writes no file";

    // A on a row already bought opens neither the question (1) nor the notice (2).
    road.press(key::A);  // bought: refused
    EXPECT_EQ(g_menu_substate, 0);
    EXPECT_EQ(g_common_data.Syega, c.syega - c.price);

    road.press(key::B);
    expect_back_on_title_menu();
    EXPECT_EQ(read_save_int(kCommonDataFile, 0), c.syega - c.price);
    // Int 0 of the shared file is Syega and int 1 + row is that row's bought flag. Both are
    // written only when the shop is left.
    EXPECT_EQ(read_save_int(kCommonDataFile, 1 + c.row), 1);
  }
}

TEST(UnlockShop, TooLittleSyegaOnlyShowsTheNotice) {
  for (int close_key : {key::A, key::B}) {
    FrontEndRoad road;
    // 4999 is one below row 9's price of 5000.
    open_unlock_shop(road, [](CommonData& d) { d.Syega = 4999; });
    go_to_row(road, 9);
    road.press(key::A);
    // Substate 2 is the notice; it offers no yes/no choice.
    ASSERT_EQ(g_menu_substate, 2);
    road.press(key::Left);  // no choice to make
    road.press(key::Down);
    EXPECT_EQ(g_menu_cursor, 9) << "the list waits under the notice";
    // Either A or B closes the notice and leaves the shop open.
    road.press(close_key);
    EXPECT_EQ(g_menu_substate, 0);
    EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
    EXPECT_EQ(g_common_data.Syega, 4999);
    EXPECT_EQ(g_common_data.unlock_bought[9], 0);
  }
  FrontEndRoad road;
  // Row 0 costs 10, so -20 cannot pay for it.
  open_unlock_shop(road, [](CommonData& d) { d.Syega = -20; });
  road.press(key::A);
  EXPECT_EQ(g_menu_substate, 2) << "a negative Syega buys nothing";
  EXPECT_EQ(g_common_data.Syega, -20);
}

TEST(UnlockShop, ListScrollsWithTheCursorAndWrapsOnlyOnPresses) {
  FrontEndRoad road;
  open_unlock_shop(road, [](CommonData&) {});
  road.press(key::Down, 5);
  EXPECT_EQ(g_menu_cursor, 5);
  // The scroll keeps the cursor inside five visible rows: cursor 5 gives scroll 1, and cursor 20
  // gives scroll 16 (20 - 4).
  EXPECT_EQ(g_unlock_shop_scroll, 1);
  road.press(key::Up, 2);
  EXPECT_EQ(g_menu_cursor, 3);
  EXPECT_EQ(g_unlock_shop_scroll, 1);
  road.press(key::Up, 3);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_unlock_shop_scroll, 0);

  road.hold(key::Down, 200);
  // Rows run from 0 to 20. Holding repeats Down but never wraps past row 20.
  EXPECT_EQ(g_menu_cursor, 20) << "holding stops on the last row";
  EXPECT_EQ(g_unlock_shop_scroll, 16);
  // A frame with no key down ends the hold, so the next Down counts as a fresh press, which does
  // wrap.
  road.step(1);  // let go
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_unlock_shop_scroll, 0);
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 20);
  EXPECT_EQ(g_unlock_shop_scroll, 16);
  road.hold(key::Up, 200);
  EXPECT_EQ(g_menu_cursor, 0) << "holding stops on the first row";
}

TEST(UnlockShop, ListTakesNoInputBeforeItsEleventhFrame) {
  reset_shop_state();
  FrontEndRoad road;
  write_common_data_file([] {
    CommonData d = default_common_data();
    d.shop_help_seen = 1;
    return d;
  }());
  road.start();
  g_trophy_flags[0] = 1;
  g_front_end_scene = kSceneTitleMenu;
  // The cursor is put straight on the shop row, so the shop opens without the Downs that
  // `open_unlock_shop` spends frames on.
  g_menu_cursor = 4;
  road.step(1);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneUnlockShop);
  // These presses fall within the list's first frames, so neither the Downs nor the B below has
  // any effect.
  road.press(key::Down, 4);
  EXPECT_EQ(g_menu_cursor, 0);
  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
  road.step(2);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 1);
}

TEST(UnlockShop, PokerRowNeedsTrophy0AndDoesNotSave) {
  for (bool trophy0 : {true, false}) {
    FrontEndRoad road;
    open_unlock_shop(road, [](CommonData& d) { d.Syega = 100; });
    road.press(key::A);
    road.press(key::Left);
    // Row 0 is bought for 10 so that memory differs from the file (100), showing that the poker
    // row does not save.
    road.press(key::A);  // records bought for 10
    ASSERT_EQ(g_common_data.Syega, 90);
    // The trophy is changed after entering, so row 19 checks trophy 0 at the moment A is pressed.
    g_trophy_flags[0] = trophy0 ? 1 : 0;
    go_to_row(road, 19);
    road.press(key::A);
    if (trophy0) {
      EXPECT_EQ(g_front_end_scene, kScenePoker);
      EXPECT_EQ(g_menu_cursor, 0);
      EXPECT_EQ(g_unlock_shop_frame, 0);
      EXPECT_EQ(g_unlock_shop_scroll, 0);
      EXPECT_EQ(g_current_music, 21);
      EXPECT_EQ(road.music().back(), 21);
    } else {
      EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
      EXPECT_EQ(g_menu_cursor, 19);
      EXPECT_NE(g_current_music, 21);
    }
    EXPECT_EQ(read_save_int(kCommonDataFile, 0), 100) << "the poker row never saves";
  }
}

TEST(UnlockShop, ExitRowAndBLeaveForTheTitleMenuAndSave) {
  struct Case {
    std::initializer_list<int> keys;
  };
  // Up from row 0 wraps to the exit row 20. B leaves from any row.
  const Case cases[] = {{{key::Up, key::A}}, {{key::B}}, {{key::Down, key::Down, key::B}}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_unlock_shop(road, [](CommonData& d) { d.Syega = 300; });
    // The file holds 300, so reading 250 back proves that leaving saves memory.
    g_common_data.Syega = 250;  // as if changed since the last save
    for (int k : c.keys) road.press(k);
    expect_back_on_title_menu();
    EXPECT_EQ(read_save_int(kCommonDataFile, 0), 250);
  }
}

TEST(UnlockShop, FirstVisitShowsTheHelpOnceAndItClosesFromItsTwentiethFrame) {
  FrontEndRoad road;
  open_unlock_shop(road, [](CommonData& d) { d.shop_help_seen = 0; });
  // Substate 3 is the first-visit help. `shop_help_seen` is set in memory as soon as it opens.
  ASSERT_EQ(g_menu_substate, 3);
  EXPECT_EQ(g_common_data.shop_help_seen, 1);
  EXPECT_LT(g_banner_counter, 20);
  // The help ignores closing keys while the banner counter is below 20.
  road.press(key::A);  // too early
  EXPECT_EQ(g_menu_substate, 3);
  EXPECT_LT(g_banner_counter, 100000);
  road.step_until([] { return g_banner_counter >= 20; });
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0) << "the list waits under the help";
  road.press(key::ST);
  // A closing key sets the counter to 100000. The help then stays in substate 3 for 20 more frames
  // and clears on the 21st.
  EXPECT_EQ(g_banner_counter, 100000);
  road.step(20);
  EXPECT_EQ(g_menu_substate, 3) << "hidden over 20 frames";
  road.step(1);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(g_banner_counter, 0);
  road.press(key::B);
  expect_back_on_title_menu();
  // Int 227 of the shared file holds `shop_help_seen`, written when the shop is left.
  EXPECT_EQ(read_save_int(kCommonDataFile, 227), 1);

  // Back on the title menu the cursor is still on row 4, so A reopens the shop directly.
  road.press(key::A);  // in again: no help this time
  ASSERT_EQ(g_front_end_scene, kSceneUnlockShop);
  road.step(kShopInputFrom);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(g_banner_counter, 0);
}

}  // namespace
