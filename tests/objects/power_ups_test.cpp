/*
 * Drives the shop that raises upgrade rows with treasure: run_power_up_purchase buys the row at
 * g_power_meter_row, and check_auto_power_up reports whether the automatic build order would buy
 * it. Each test builds a Shop, sets row levels, the meter row, the A button and the player's
 * treasure in globals, then calls one of the two and checks treasure, levels, slot counters, ring
 * icons and the effects spawned. Row 3 is the alternative weapon to row 2: buying one sets the
 * other to -1.
 */
#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

struct Shop {
  explicit Shop(int character, int mode) : s({.character = character, .purchase_mode = mode}) {
    s.place_player(100);
    s.settle();
    // Only rows 0 to 4 get a cap of 3; row 5 keeps whatever cap the scenario gives it, so tests
    // that buy row 5 set it themselves.
    for (int r = 0; r < 5; ++r) g_upgrade_rows[r].max_level = 3;
  }
  void levels(int l0, int l1, int l2, int l3, int l4, int l5) {
    const int l[6] = {l0, l1, l2, l3, l4, l5};
    // Row 3 is given -1 in every test so that row 2 is the weapon in use.
    for (int r = 0; r < 6; ++r) g_upgrade_rows[r].level = l[r];
  }
  ObjectsScenario s;
};

TEST(PowerUps, PurchaseModes) {
  struct Case {
    int mode;
    bool press, auto_rule;
    bool buys;
  };
  // Mode 0 buys only when the automatic rule matches, mode 1 on either the rule or a press, and
  // mode 2 only on a press. Row 0 costs 25 whether it starts at level 0 or 1.
  const Case cases[] = {
      {0, true, false, false}, {0, false, true, true}, {1, true, false, true},
      {1, false, true, true},  {2, false, true, false}, {2, true, false, true},
  };
  for (const Case& c : cases) {
    Shop t(0, c.mode);
    // Row 0 at level 0 matches the first automatic line; at level 1 with the weapon at 2, none.
    t.levels(c.auto_rule ? 0 : 1, 1, 2, -1, 2, 1);
    g_power_meter_row = 0;
    t.s.player().tres = 60;
    g_buttons[kButtonA] = c.press ? 1 : 0;
    run_power_up_purchase();
    EXPECT_EQ(t.s.player().tres == 60 - 25, c.buys) << "mode " << c.mode << " press " << c.press;
  }
}

// A row at its cap and a meter row of -1 both leave the treasure alone. Row 1 costs 50 and is
// still bought from 40, leaving -10; it also refills the air stock from 3 to 30. Row 5 spawns one
// kind-108 and two kind-10 effects.
TEST(PowerUps, RefusalAndPayment) {
  Shop t(0, 2);
  t.levels(3, 0, 0, -1, 0, 0);
  g_buttons[kButtonA] = 1;
  g_power_meter_row = 0;
  t.s.player().tres = 40;
  run_power_up_purchase();
  EXPECT_EQ(t.s.player().tres, 40) << "row at its maximum";
  g_power_meter_row = -1;
  run_power_up_purchase();
  EXPECT_EQ(t.s.player().tres, 40);
  g_power_meter_row = 1;
  g_air_stock = 3;
  run_power_up_purchase();
  EXPECT_EQ(g_upgrade_rows[1].level, 1);
  EXPECT_EQ(g_air_stock, 30);
  EXPECT_EQ(t.s.player().tres, -10);
  EXPECT_EQ(t.s.slot().power_ups_bought, 1);
  EXPECT_EQ(t.s.slot().high_power_ups, 1);
  g_power_meter_row = 5;
  g_upgrade_rows[5].max_level = 1;
  run_power_up_purchase();
  EXPECT_EQ(g_upgrade_rows[5].level, 1);
  int shield_signs = 0, rays = 0;
  for (const GameObject& o : g_objects) {
    shield_signs += o.life > 0 && o.kind == 108 && o.type == 36;
    rays += o.life > 0 && o.kind == 10 && o.type == 36;
  }
  EXPECT_EQ(shield_signs, 1);
  EXPECT_EQ(rays, 2);
}

// Changing weapon carries the level across: row 3 becomes 2, row 2 becomes -1, and the change
// costs 100. Buying row 2 back takes the carried level 2 down to its cap of 1 and resets the
// choice and the icon.
TEST(PowerUps, WeaponChangeCarriesTheLevel) {
  Shop t(0, 2);
  t.levels(0, 0, 2, -1, 0, 0);
  g_upgrade_rows[3].max_level = 2;
  g_buttons[kButtonA] = 1;
  g_power_meter_row = 3;
  t.s.player().tres = 200;
  run_power_up_purchase();
  EXPECT_EQ(g_upgrade_rows[3].level, 2);
  EXPECT_EQ(g_upgrade_rows[2].level, -1);
  EXPECT_EQ(t.s.slot().power_choice, 1);
  EXPECT_EQ(t.s.player().tres, 200 - 100);
  EXPECT_EQ(g_ring_icons[0], 1);
  run_power_up_purchase();
  EXPECT_EQ(t.s.player().tres, 100) << "row 3 at its maximum: refused";
  // Back to row 2, clipped to its maximum.
  g_upgrade_rows[2].max_level = 1;
  g_power_meter_row = 2;
  run_power_up_purchase();
  EXPECT_EQ(g_upgrade_rows[2].level, 1);
  EXPECT_EQ(g_upgrade_rows[3].level, -1);
  EXPECT_EQ(t.s.slot().power_choice, 0);
  EXPECT_EQ(g_ring_icons[0], 0);
}

// For character 1, row 4 starts a power timer of 360 with a charge counter of 10000. Changing
// weapon then replaces a kind-123 glow with two kind-126 glows and moves the icon from 10 to 11.
TEST(PowerUps, Character1PowerModeAndChargeGlows) {
  Shop t(1, 2);
  t.levels(0, 0, 0, -1, 0, 0);
  g_buttons[kButtonA] = 1;
  g_power_meter_row = 4;
  t.s.player().tres = 200;
  run_power_up_purchase();
  EXPECT_EQ(g_power_timer, 360);
  EXPECT_EQ(g_charge_counter, 10000);
  EXPECT_EQ(g_ring_icons[0], 10);
  // Changing to the row-3 weapon swaps the glow for two sword glows.
  count_live_objects();
  spawn_object(0, 36, 0, 0, 0, 123, 0, 0);
  count_live_objects();
  g_power_meter_row = 3;
  run_power_up_purchase();
  int glow123 = 0, glow126 = 0;
  for (const GameObject& o : g_objects) {
    glow123 += o.life > 0 && o.type == 36 && o.kind == 123;
    glow126 += o.life > 0 && o.type == 36 && o.kind == 126;
  }
  EXPECT_EQ(glow123, 0);
  EXPECT_EQ(glow126, 2);
  EXPECT_EQ(g_ring_icons[0], 11);
}

TEST(PowerUps, AutomaticBuildOrder) {
  struct Case {
    int character;
    int l0, l1, l2, l4, l5;
    int m1, m2, m4;
    int meter;
    int buys;
  };
  // Columns are character, the levels of rows 0, 1, 2, 4 and 5, the caps of rows 1, 2 and 4, the
  // meter row and the expected result. For example, in the fifth case the weapon is already at 2
  // and row 4 at 0, so meter row 2 is refused and meter row 4 buys.
  const Case cases[] = {
      // Character 0: rows 1 and the weapon go past level 1 / 2 only once row 4 is at 1.
      {0, 0, 0, 0, 0, 0, 3, 3, 3, 0, 1},
      {0, 1, 1, 1, 0, 0, 3, 3, 3, 1, 0},
      {0, 1, 1, 1, 0, 0, 3, 3, 3, 2, 1},
      {0, 1, 1, 2, 0, 0, 3, 3, 3, 2, 0},
      {0, 1, 1, 2, 0, 0, 3, 3, 3, 4, 1},
      {0, 1, 1, 2, 1, 0, 3, 3, 3, 1, 1},
      {0, 1, 1, 2, 1, 0, 3, 3, 3, 2, 1},
      {0, 1, 2, 2, 1, 0, 3, 3, 3, 1, 0},  // line 9 waits while the weapon line 8 holds
      {0, 1, 2, 3, 1, 0, 3, 3, 3, 1, 1},
      {0, 1, 1, 1, 1, 0, 3, 3, 3, 3, 0},  // the weapon not in use never buys automatically
      {0, 1, 1, 1, 3, 0, 3, 3, 3, 4, 0},
      {0, 1, 1, 1, 2, 0, 3, 3, 3, 4, 1},
      {0, 1, 1, 1, 1, 0, 3, 3, 3, 5, 1},
      {0, 1, 1, 1, 1, 1, 3, 3, 3, 5, 0},
      // Character 1.
      {1, 1, 1, 2, 0, 0, 3, 3, 3, 1, 1},
      {1, 1, 1, 2, 0, 0, 3, 3, 3, 2, 1},
      {1, 1, 2, 2, 0, 0, 3, 3, 3, 1, 0},
      {1, 1, 2, 3, 0, 0, 3, 3, 3, 1, 1},
      {1, 1, 1, 1, 0, 0, 3, 3, 3, 4, 1},
      {1, 1, 1, 1, 3, 0, 3, 3, 3, 4, 0},
      {1, 0, 0, 0, 0, 0, 3, 3, 3, 6, 0},
  };
  for (const Case& c : cases) {
    Shop t(c.character, 0);
    t.levels(c.l0, c.l1, c.l2, -1, c.l4, c.l5);
    g_upgrade_rows[1].max_level = c.m1;
    g_upgrade_rows[2].max_level = c.m2;
    g_upgrade_rows[4].max_level = c.m4;
    g_power_meter_row = c.meter;
    EXPECT_EQ(check_auto_power_up(), c.buys)
        << "character " << c.character << " meter " << c.meter << " L1 " << c.l1 << " LW " << c.l2;
  }
  // The same levels and meter row buy in the first case under mode 0, so the 0 here comes from the
  // mode alone.
  Shop t(0, 2);
  t.levels(0, 0, 0, -1, 0, 0);
  g_power_meter_row = 0;
  EXPECT_EQ(check_auto_power_up(), 0) << "mode 2 never buys by itself";
}

}  // namespace
