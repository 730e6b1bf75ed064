// Extras menu: each item opens its screen once bought, the staff roll always, B back to the title
// menu. Manual: page turning by press and by holding, and the way back.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "objects/objects.h"
#include "support/front_end_road.h"

namespace {

void open_scene(FrontEndRoad& road, int scene, int cursor) {
  road.start();
  g_trophy_flags[0] = 1;  // the title menu shows its shop and extras rows
  g_front_end_scene = scene;
  g_menu_cursor = cursor;
  road.step(1);
}

bool any_live_object() {
  for (const GameObject& o : g_objects)
    if (o.life > 0) return true;
  return false;
}

TEST(ExtrasMenu, BoughtItemsOpenTheirScreensAndTheRestAreRefused) {
  struct Case {
    int item;
    int scene;
    bool clears_objects;
  };
  const Case cases[] = {{1, kSceneRecords, false},
                        {2, kSceneEnemyBook, true},
                        {3, kSceneBossBook, true},
                        {4, kSceneMusicRoom, false}};
  for (const Case& c : cases) {
    for (bool bought : {false, true}) {
      g_staff_roll_from_menu = 0;
      FrontEndRoad road;
      open_scene(road, kSceneExtrasMenu, 0);
      g_common_data.unlock_bought[c.item - 1] = bought ? 1 : 0;
      // Every other unlock bought, so the item's own flag is what decides.
      for (int i = 0; i < 4; ++i)
        if (i != c.item - 1) g_common_data.unlock_bought[i] = 1;
      road.press(key::Down, c.item);
      ASSERT_EQ(g_menu_cursor, c.item);
      spawn_object(30, kEffectClass, 0, 100, 100, 57, 0, 0);
      road.press(key::A);
      if (!bought) {
        EXPECT_EQ(g_front_end_scene, kSceneExtrasMenu) << c.item;
        EXPECT_EQ(g_menu_cursor, c.item);
        continue;
      }
      EXPECT_EQ(g_front_end_scene, c.scene) << c.item;
      EXPECT_EQ(g_menu_cursor, 0);
      EXPECT_EQ(g_cursor_idle_frames, 0);
      EXPECT_EQ(g_main_mode, 0);
      if (c.clears_objects) {
        EXPECT_FALSE(any_live_object()) << c.item;
      }
    }
  }
}

TEST(ExtrasMenu, StaffRollIsAlwaysOpenAndKeepsTheMenuToReturnTo) {
  FrontEndRoad road;
  open_scene(road, kSceneExtrasMenu, 0);
  road.press(key::A);
  EXPECT_EQ(g_main_mode, 4);
  EXPECT_EQ(g_staff_roll_from_menu, 1);
  EXPECT_EQ(g_front_end_scene, kSceneExtrasMenu);
  EXPECT_EQ(g_menu_cursor, 0);
}

TEST(ExtrasMenu, CursorWrapsWithoutHeldRepeatAndBReturnsToTheExtrasRow) {
  FrontEndRoad road;
  open_scene(road, kSceneExtrasMenu, 0);
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 4);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0);
  road.hold(key::Down, 50);
  EXPECT_EQ(g_menu_cursor, 1) << "a held key moves once";

  g_scene_frame = 400;
  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneTitleMenu);
  EXPECT_EQ(g_scene_frame, 1) << "reset by the menu, then counted once";
  road.step(1);
  EXPECT_EQ(g_menu_cursor, 5);
  EXPECT_EQ(g_main_mode, 0);
}

TEST(Manual, PressesWrapAndHoldingStopsAtTheEnds) {
  FrontEndRoad road;
  open_scene(road, kSceneManual, 0);
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 7);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0);
  road.press(key::Down, 3);
  EXPECT_EQ(g_menu_cursor, 3);
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 2);
}

TEST(Manual, HoldingTurnsOnTheSeventeenthTwentyFirstAndEveryFourthFrame) {
  struct Case {
    int from;
    int key;
    int button;
    int step;
  };
  const Case cases[] = {{0, key::Down, kButtonDown, 1}, {7, key::Up, kButtonUp, -1}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_scene(road, kSceneManual, c.from);
    road.harness().hold_next(60, {c.key});
    std::vector<int> turned_on;
    for (int pass = 0; pass < 60; ++pass) {
      const int counter = g_buttons[c.button];  // what the scene reads on this pass
      const int page = g_menu_cursor;
      road.step(1);
      if (g_menu_cursor != page) {
        EXPECT_EQ(g_menu_cursor, page + c.step);
        turned_on.push_back(counter);
      }
    }
    EXPECT_EQ(turned_on, (std::vector<int>{1, 17, 21, 25, 29, 33, 37}));
    EXPECT_EQ(g_menu_cursor, 7 - c.from);
  }
}

TEST(Manual, BReturnsToTheManualRowOfTheTitleMenu) {
  FrontEndRoad road;
  open_scene(road, kSceneManual, 5);
  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneTitleMenu);
  road.step(1);
  EXPECT_EQ(g_menu_cursor, 2);
}

}  // namespace
