// Extras menu: each item opens its screen once bought, the staff roll always, B back to the title
// menu. Manual: page turning by press and by holding, the way back, and where its page numbers show.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "objects/objects.h"
#include "resources/sprite_tables.h"
#include "front_end_run.h"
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

// The page numbers stand right of the play field, whose edge is screen x 1239: the page shown large
// from 384 (screen 1191), the others small from 392 (screen 1215). Like the page, they are not cut at
// that edge: each shows whole up to the screen's, at its own size.
TEST(Manual, PageNumbersShowWholePastThePlayFieldsEdge) {
  FrontEndRun run;
  run.start_in(kSceneManual);
  constexpr int kNumberSheet = 28;
  constexpr uint32_t kLarge = 0xFF20C040u, kSmall = 0xFFC02040u;
  for (int k = 0; k < 8; ++k) {
    set_sprite_handle(0, 0, kNumberSheet, 1 + k, solid_picture("large" + std::to_string(k) + ".tga", 96, 96, kLarge));
    set_sprite_handle(0, 0, kNumberSheet, 101 + k, solid_picture("small" + std::to_string(k) + ".tga", 48, 48, kSmall));
  }
  g_menu_cursor = 2;
  run.step();
  auto at = [](int x, int y) { return HeadlessPresentedFrame()[size_t(y) * kScreenWidth + x] | 0xFF000000u; };
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    if (k == 2) {
      const int top = 3 * (26 * k - 2);
      EXPECT_EQ(at(1191, top + 48), kLarge);
      EXPECT_EQ(at(1279, top + 48), kLarge);
      EXPECT_NE(at(1191, top + 100), kLarge) << "drawn larger than its size";
      continue;
    }
    const int top = 3 * (26 * k + 6);
    EXPECT_EQ(at(1215, top + 24), kSmall);
    EXPECT_EQ(at(1262, top + 24), kSmall) << "cut short of the cell's right edge";
    EXPECT_NE(at(1263, top + 24), kSmall) << "drawn wider than its size";
  }
}

}  // namespace
