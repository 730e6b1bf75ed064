#include <gtest/gtest.h>

#include "support/objects_scenario.h"

// Values read from a save slot that play uses as divisors, loop counts or table keys are held to
// their valid range where play reads them; the stored value is left alone.
namespace {

int live_effects(int kind) {
  int n = 0;
  for (const GameObject& o : g_objects) n += o.life > 0 && o.type == 36 && o.kind == kind;
  return n;
}

// Effects spawned since the object pass: their behaviour has not set them up yet.
int new_effects(int kind) {
  int n = 0;
  for (const GameObject& o : g_objects) n += o.life > 0 && o.type == 36 && o.kind == kind && o.img == -1;
  return n;
}

TEST(SaveValueGuards, GlideSpacingOptionIsAFlag) {
  for (int option : {-2, -1, 0, 1, 1000}) {
    ObjectsScenario s({.character = 0, .start_options = {{12, option}}});
    s.place_player(300, 100);
    g_upgrade_rows[1].level = 1;
    g_air_stock = 30;
    s.player().jump = 1;
    int wings = 0;
    for (int i = 0; i < 12; ++i) {
      s.player().ymov = 2.0f;
      s.frame({kButtonB});
      wings += new_effects(60);  // a wing stays for several frames
    }
    const int spacing = option >= 1 ? 3 : 2;
    EXPECT_EQ(wings, 12 / spacing) << option;
    EXPECT_EQ(s.slot().start_options[12], option);
  }
}

TEST(SaveValueGuards, DifficultyOutOfRangeReadsAsZero) {
  for (int difficulty : {-1, 3, 1 << 30}) {
    ObjectsScenario s({.difficulty = difficulty});
    s.place_player(300);
    s.settle();
    s.player().life = 10;
    s.player().tres = 8;
    const int row = s.place_object(22, 200, 300, 176);
    g_objects[row].contact = 1;
    update_player_contacts(1);
    EXPECT_EQ(s.player().muteki, 300) << difficulty;
    EXPECT_EQ(s.player().tres, 6) << difficulty;
  }
}

TEST(SaveValueGuards, ShopLevelsBoundTheObjectsSpawned) {
  ObjectsScenario s({.shop_levels = {{5, 100000}, {9, 1 << 30}}});
  s.place_player(300);
  s.settle();
  s.player().tres = 40;
  g_ring_item = 6;
  g_buttons[kButtonY] = 1;
  count_live_objects();
  run_player_attack();
  EXPECT_EQ(live_effects(106), 3);

  g_ring_item = 0;
  const int enemy = s.place_object(22, 4, 380, 176);
  g_objects[enemy].hittable = 1;
  g_objects[enemy].tres = 2;
  const int shot = s.place_object(36, 0, 380, 176);
  resolve_player_attack(shot);
  EXPECT_EQ(live_effects(1), 5) << "shop item 9 counted at its top level, 3";
}

TEST(SaveValueGuards, CameraSettingsOutOfRangeUseTheDefaults) {
  ObjectsScenario s;
  s.slot().settings.camera_delay = 77;
  s.slot().settings.camera_lead = -5;
  s.place_player(300);
  wx = 100;
  g_follow_last_facing = 0;
  int first = 0;
  for (int call = 1; call <= 100 && first == 0; ++call) {
    follow_player_horizontally();
    if (wx != 100) first = call;
  }
  EXPECT_EQ(first, 61);
}

}  // namespace
