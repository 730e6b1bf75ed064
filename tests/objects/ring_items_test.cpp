/*
 * Exercises the player's attack, the ring items paid for with treasure, the charge of character 1
 * and the ring item change. The Fighter fixture places the player at x 300 and clears the global
 * button counters. rows_of finds the live type-36 effects of a kind, and attack runs one attack
 * step with Y at a given counter. The tests read spawned effects, treasure, player acts and the
 * skill-state globals to check what each step did.
 */
#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

struct Fighter {
  explicit Fighter(const ScenarioSetup& setup = {}) : s(setup) {
    s.place_player(300);
    s.settle();
    // g_buttons is global, so counters left by an earlier test would otherwise press buttons here.
    std::fill(std::begin(g_buttons), std::end(g_buttons), 0);
  }
  // Effects of a kind alive now, in row order.
  std::vector<int> rows_of(int kind) const {
    std::vector<int> rows;
    // Row 0 is not scanned, so indexes come out ascending from 1.
    for (int i = 1; i < kObjectRows; ++i)
      if (g_objects[i].life > 0 && g_objects[i].type == 36 && g_objects[i].kind == kind) rows.push_back(i);
    return rows;
  }
  // One attack step with the attack button (Y) at counter `a`.
  void attack(int a = 1) {
    g_buttons[kButtonY] = a;
    count_live_objects();
    run_player_attack();
    count_live_objects();
  }
  ObjectsScenario s;
};

// With Y held for 40 frames, character 0 repeats on frames 1, 16 and 31, which is every 15 frames,
// while character 1 fires only on the first press.
TEST(PlayerAttack, HoldRepeatsForCharacter0OnlyEvery15Frames) {
  for (int character : {0, 1}) {
    Fighter f({.character = character});
    std::vector<int> fired;
    for (int frame = 1; frame <= 40; ++frame) {
      const int before = g_attack_count;
      f.s.frame({kButtonY});
      if (g_attack_count != before) fired.push_back(frame);
    }
    EXPECT_EQ(fired, character == 0 ? (std::vector<int>{1, 16, 31}) : (std::vector<int>{1}));
  }
}

// Weapon row 2 at level 2 fires three kind-0 shots with mtyp 0 to 2. Row 3 at level 1 fires two
// shots with mtyp 10 and 11. All shots start at x 315, which is 15 past the player.
TEST(PlayerAttack, Character0ShotsByWeaponAndLevel) {
  for (bool row3 : {false, true}) {
    Fighter f;
    g_upgrade_rows[2].level = row3 ? -1 : 2;
    g_upgrade_rows[3].level = row3 ? 1 : -1;
    g_upgrade_rows[4].level = 1;
    f.attack();
    const std::vector<int> shots = f.rows_of(0);
    ASSERT_EQ(shots.size(), row3 ? 2u : 3u);
    for (size_t k = 0; k < shots.size(); ++k) {
      const GameObject& o = g_objects[shots[k]];
      EXPECT_EQ(o.mtyp, static_cast<int>(k) + (row3 ? 10 : 0));
      EXPECT_EQ(o.mty2, row3 ? 11 : 1);
      EXPECT_FLOAT_EQ(o.cx, 315);
    }
    EXPECT_EQ(f.s.player().act, 7);
  }
}

// Character 1's default weapon spawns one kind-120 shot, and with no charge it spawns no kind-124.
// The row-3 weapon spawns a kind-121 shot and a kind-129 effect. The wait before the next row-3
// attack is counted in calls to run_ring_item_change: 19 calls are too few, and one more lets a
// second kind-121 appear.
TEST(PlayerAttack, Character1WeaponsAndCooldown) {
  Fighter f({.character = 1});
  f.attack();
  ASSERT_EQ(f.rows_of(120).size(), 1u);
  EXPECT_EQ(g_objects[f.rows_of(120)[0]].mty2, 0);
  EXPECT_TRUE(f.rows_of(124).empty());

  g_upgrade_rows[2].level = -1;
  g_upgrade_rows[3].level = 0;
  f.attack();
  EXPECT_EQ(f.rows_of(121).size(), 1u);
  EXPECT_EQ(f.rows_of(129).size(), 1u);
  EXPECT_EQ(g_attack_cooldown, 0);
  for (int i = 0; i < 19; ++i) run_ring_item_change();
  f.attack();
  EXPECT_EQ(f.rows_of(121).size(), 1u) << "19 frames after a row-3 attack: not yet";
  run_ring_item_change();
  f.attack();
  EXPECT_EQ(f.rows_of(121).size(), 2u);
}

TEST(RingItems, CostsAndPlacement) {
  struct Case {
    int item;
    int jump;
    int kind, count;
    int cost;
  };
  // Columns are item, the player's jump flag, the kind expected, its count and the treasure taken.
  // Items 3 and 6 do nothing in the air and take nothing, item 3 on the ground costs 4, and item 4
  // works in the air.
  const Case cases[] = {
      {1, 0, 23, 0, 0},   // no target in range: nothing, cost returned
      {3, 0, 50, 1, 4},   {3, 1, 50, 0, 0},  {6, 1, 106, 0, 0},
      {4, 1, 51, 1, 4},
  };
  for (const Case& c : cases) {
    Fighter f({.shop_levels = {{5, 1}}});
    f.s.player().tres = 40;
    f.s.player().jump = c.jump;
    g_ring_item = c.item;
    f.attack();
    EXPECT_EQ(f.rows_of(c.kind).size(), static_cast<size_t>(c.count)) << "item " << c.item << " jump " << c.jump;
    EXPECT_EQ(f.s.player().tres, 40 - c.cost) << "item " << c.item << " jump " << c.jump;
  }
}

// Item 1 places its kind-23 effect at the x of the target found by find_nearest_target (380, not
// the player's 300) and costs 4.
TEST(RingItems, TargetOfItem1) {
  Fighter f;
  f.s.player().tres = 40;
  const int enemy = f.s.place_object(22, 4, 380, 150);
  g_objects[enemy].hittable = 1;
  find_nearest_target();
  ASSERT_EQ(g_nearest_enemy_slot, enemy);
  g_ring_item = 1;
  f.attack();
  ASSERT_EQ(f.rows_of(23).size(), 1u);
  EXPECT_FLOAT_EQ(g_objects[f.rows_of(23)[0]].cx, 380);
  EXPECT_EQ(f.s.player().tres, 36);
}

// The divide shot takes the last 4 treasure and sets state 1. The next attack splits it for free,
// sets state 2, drops the item to 0 and starts a loss flash of 30.
TEST(RingItems, DivideShotStates) {
  Fighter f;
  f.s.player().tres = 4;
  g_ring_item = 2;
  f.attack();
  EXPECT_EQ(f.rows_of(49).size(), 1u);
  EXPECT_EQ(g_ring2_skill_state, 1);
  EXPECT_EQ(f.s.player().tres, 0);
  EXPECT_EQ(g_ring_item, 2) << "not dropped while the shot is out";
  f.attack();
  EXPECT_EQ(g_ring2_skill_state, 2);
  EXPECT_EQ(f.s.player().tres, 0) << "the split costs nothing";
  EXPECT_EQ(g_ring_item, 0) << "dropped once the shot no longer waits";
  EXPECT_EQ(g_ring_loss_flash, 30);
}

// Item 5 takes two attacks: the first places a kind-105 circle, and the second launches it at -5
// for facing 0 and clears the state, costing 4 in all. Item 6 at shop level 3 stacks three
// tornadoes upward in steps of 64, so the third sits at bottom - 160.
TEST(RingItems, SkillCirclesLaunchAndTornadoColumn) {
  Fighter f({.shop_levels = {{5, 2}}});
  f.s.player().tres = 40;
  f.s.player().facing = 0;
  g_ring_item = 5;
  f.attack();
  ASSERT_EQ(f.rows_of(105).size(), 1u);
  EXPECT_EQ(g_ring5_skill_state, 1);
  f.attack();
  const GameObject& circle = g_objects[f.rows_of(105)[0]];
  EXPECT_EQ(circle.act, 1);
  EXPECT_FLOAT_EQ(circle.xmov, -5.0f);
  EXPECT_EQ(g_ring5_skill_state, 0);
  EXPECT_EQ(f.s.player().tres, 36);

  Fighter t({.shop_levels = {{5, 3}}});
  t.s.player().tres = 40;
  g_ring_item = 6;
  t.attack();
  const std::vector<int> rows = t.rows_of(106);
  ASSERT_EQ(rows.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(g_objects[rows[k]].mtyp, k);
    EXPECT_FLOAT_EQ(g_objects[rows[k]].cy, t.s.player().bottom - 32 - 64 * k);
  }
}

// In area 5 a plain attack (item 0) leaves the damage count at 0, while item 4 sets it to 1000.
TEST(RingItems, BossRoomAttackMarksTheRoomAsDamaged) {
  for (int item : {0, 4}) {
    Fighter f({.area = 5});
    f.s.player().tres = 40;
    g_ring_item = item;
    f.attack();
    EXPECT_EQ(g_damage_count, item == 0 ? 0 : 1000) << item;
  }
}

// Holding Y for 29 frames and then releasing gives an ordinary shot, while 30 frames give a shot
// with mty2 of at least 30. Either way the counter returns to 0. A charged release sets act 14 and
// adds a kind-124 effect, or with the row-3 weapon a kind-129 effect carrying the same mty2.
TEST(Charge, ReleaseNeedsThirtyFrames) {
  struct Case {
    int held;
    bool row3;
    bool charged_shot;
  };
  for (const Case c : {Case{29, false, false}, Case{30, false, true}, Case{29, true, false}, Case{30, true, true}}) {
    Fighter f({.character = 1});
    g_upgrade_rows[2].level = c.row3 ? -1 : 0;
    g_upgrade_rows[3].level = c.row3 ? 0 : -1;
    f.s.frames(c.held, {kButtonY});
    f.s.frame();
    bool charged = false;
    for (int row : f.rows_of(c.row3 ? 121 : 120)) charged = charged || g_objects[row].mty2 >= 30;
    EXPECT_EQ(charged, c.charged_shot) << c.held << " row3 " << c.row3;
    EXPECT_EQ(g_charge_counter, 0);
    if (c.charged_shot) {
      EXPECT_EQ(f.s.player().act, 14);
      if (c.row3) {
        ASSERT_EQ(f.rows_of(129).size(), 1u);
        EXPECT_EQ(g_objects[f.rows_of(129)[0]].mty2, g_objects[f.rows_of(121)[0]].mty2);
      } else {
        EXPECT_EQ(f.rows_of(124).size(), 1u);
      }
    }
  }
}

// After 30 charge steps the counter is 30 and the player stands in act 13, but the kind-123 glow
// appears only on the 31st step.
TEST(Charge, GlowAtThirtyAndChargedStance) {
  Fighter f({.character = 1});
  g_buttons[kButtonY] = 5;
  for (int i = 0; i < 30; ++i) run_player_charge();
  count_live_objects();
  EXPECT_EQ(g_charge_counter, 30);
  EXPECT_TRUE(f.rows_of(123).empty());
  EXPECT_EQ(f.s.player().act, 13) << "standing still with a full charge";
  run_player_charge();
  count_live_objects();
  EXPECT_EQ(f.rows_of(123).size(), 1u);
  // With no attack button assigned the charge never ends.
  f.s.slot().settings.action_buttons[0] = -1;
  for (int i = 0; i < 100; ++i) run_player_charge();
  EXPECT_EQ(g_charge_counter, 131);
}

// R steps forward through the owned items and 0, wrapping from 0 back to 2, and slides the icon by
// -8. L steps backward and slides it by 8. A change is refused at 0 treasure.
TEST(RingItemChange, CyclesThroughOwnedItemsAndZero) {
  Fighter f;
  f.s.slot().stage_cleared[1] = 1;  // items 2 and 5 owned (slot ints 33 and 36)
  f.s.slot().stage_cleared[4] = 1;
  f.s.player().tres = 10;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    g_buttons[kButtonR] = 1;
    run_ring_item_change();
    seen.push_back(g_ring_item);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 5, 0, 2}));
  EXPECT_EQ(g_ring_icon_slide, -8);
  g_buttons[kButtonR] = 0;
  g_buttons[kButtonL] = 1;
  run_ring_item_change();
  EXPECT_EQ(g_ring_item, 0);
  EXPECT_EQ(g_ring_icon_slide, 8);
  run_ring_item_change();
  EXPECT_EQ(g_ring_item, 5);
  // With no treasure the change is refused.
  f.s.player().tres = 0;
  run_ring_item_change();
  EXPECT_EQ(g_ring_item, 5);
}

}  // namespace
