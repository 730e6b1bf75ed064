/*
 * Tests attack power and resolve_player_attack. An Arena fixture places the player at x 100,
 * settles, and then drops targets and attack objects at y 176 as rows of g_objects. Each test
 * spawns an attack row of type 36, calls resolve_player_attack on it directly, and reads the
 * results: target life and muteki, the attack's own life, effects counted by kind, and global
 * tables such as the defeat counters, the placement table, the chest flags and the switch state.
 * Tests that spawn their target by hand with spawn_object_row call count_live_objects before
 * resolving.
 */
#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

struct Arena {
  explicit Arena(const ScenarioSetup& setup = {}) : s(setup) {
    s.place_player(100);
    s.settle();
  }
  // Overrides whatever place_object set: the row becomes hittable 1 with the requested life.
  int target(int type, int kind, int life, float x = 300) {
    const int row = s.place_object(type, kind, x, 176);
    g_objects[row].hittable = 1;
    g_objects[row].life = life;
    return row;
  }
  // Places an attack row of type 36 facing 1. A life of 0 or less is replaced by 1, so the attack
  // is live when resolved.
  int attack(int kind, int life = 0, float x = 300) {
    const int row = s.place_object(36, kind, x, 176, 4, 4);
    g_objects[row].life = life > 0 ? life : 1;
    g_objects[row].facing = 1;
    return row;
  }
  // Counts live rows of the given type and kind from row 1 up, skipping row 0. Most checks use the
  // default type 36 to count spawned effects.
  int count(int kind, int type = 36) const {
    int n = 0;
    for (int i = 1; i < kObjectRows; ++i)
      if (g_objects[i].life > 0 && g_objects[i].type == type && g_objects[i].kind == kind) ++n;
    return n;
  }
  ObjectsScenario s;
};

TEST(AttackPower, ByRingItemCharacterAndDifficulty) {
  struct Case {
    int character, difficulty, ring_item, shop_level, row4, level;
    int power;
  };
  const Case cases[] = {
      {0, 1, 0, 2, 1, 0, 6},   // shop item 6 + L4 + 3
      {0, 0, 0, 2, 1, 0, 18},  // tripled on difficulty 0
      {1, 1, 0, 0, 0, 2, 9},   // 3 x level + 3
      {1, 2, 0, 0, 0, 0, 3},
      {0, 1, 3, 2, 0, 0, 10},  // 2 x shop item (r - 1) + 6
      {1, 0, 6, 3, 0, 5, 36},
  };
  for (const Case& c : cases) {
    ObjectsScenario s({.character = c.character, .difficulty = c.difficulty});
    // With no ring item the shop slot read is 6, otherwise it is ring_item - 1. The last row is
    // consistent with 2 x 3 + 6 = 12, tripled to 36 on difficulty 0, so the level argument of 5
    // does not enter there.
    const int item = c.ring_item > 0 ? c.ring_item - 1 : 6;
    s.slot().upgrade_levels[item] = c.shop_level;
    g_upgrade_rows[4].level = c.row4;
    g_ring_item = c.ring_item;
    EXPECT_EQ(get_player_attack_power(c.level), c.power) << c.character << "/" << c.ring_item;
  }
}

TEST(ResolveAttack, DamageFeedbackAndTheAttackEnds) {
  Arena a;
  const int enemy = a.target(22, 4, 20);
  const int shot = a.attack(0);
  resolve_player_attack(shot);
  // The default setup deals 3 points per hit. The hit also spawns one kind-98 effect and ends the
  // attack by zeroing its life.
  EXPECT_EQ(g_objects[enemy].life, 20 - 3);
  EXPECT_EQ(g_objects[shot].life, 0);
  EXPECT_EQ(a.count(98), 1);
  // An invincible target takes nothing and shows nothing, but still ends the attack.
  g_objects[enemy].muteki = 3;
  const int shot2 = a.attack(0);
  resolve_player_attack(shot2);
  EXPECT_EQ(g_objects[enemy].life, 17);
  EXPECT_EQ(g_objects[shot2].life, 0);
  // Still only one kind-98 effect, so the hit on the muteki target added none.
  EXPECT_EQ(a.count(98), 1);
  // The tornado goes through.
  g_objects[enemy].muteki = 0;
  const int tornado = a.attack(106);
  resolve_player_attack(tornado);
  // Kind 106 still has its life of 1 after the hit.
  EXPECT_EQ(g_objects[tornado].life, 1);
}

TEST(ResolveAttack, BossWeakPointInvincibilityAndDrops) {
  struct Case {
    int difficulty, boss_kind, attack_kind;
    int life_before, max_life;
    int life_lost, muteki;
  };
  // Ring item 3 with shop item 2 at level 1: p = 8.
  const Case cases[] = {
      {0, 5, 50, 500, 400, 12 * 8, 50},  // weak point, difficulty 0: 12 p
      {1, 5, 50, 500, 400, 4 * 8, 50},   // 4 p on the other difficulties
      {1, 4, 50, 500, 400, 8, 50},       // not its weakness
      {1, 5, 50, 108, 400, 32, 90},      // a quarter of the maximum or less after the hit: 90
      {1, 5, 50, 133, 400, 32, 50},
  };
  for (const Case& c : cases) {
    Arena a({.difficulty = c.difficulty, .shop_levels = {{2, 1}, {9, 2}}});
    g_ring_item = 3;
    a.s.player().tres = 50;
    // The boss row is type 24 with the case's kind; its left and right are set so that it overlaps
    // an attack placed at x 300.
    const int boss = spawn_object_row(0, 24, 0, 300, 176, c.boss_kind, 0, 0);
    g_objects[boss].left = 290;
    g_objects[boss].right = 310;
    g_objects[boss].life = c.life_before;
    g_boss_max_life = c.max_life;
    count_live_objects();
    resolve_player_attack(a.attack(c.attack_kind));
    // The last two rows show the quarter rule: 108 - 32 = 76 is at or below 400 / 4 = 100 and
    // gives muteki 90, while 133 - 32 = 101 is above it and gives 50.
    EXPECT_EQ(c.life_before - g_objects[boss].life, c.life_lost) << c.boss_kind << "/" << c.life_before;
    EXPECT_EQ(g_objects[boss].muteki, c.muteki) << c.life_before;
    EXPECT_EQ(a.count(1), 5) << "shop item 9 level + 3 pieces";
  }
}

TEST(ResolveAttack, StaleBossRowGivesNoWeakPoint) {
  for (int boss_row : {-1, 256, 100000}) {
    Arena a({.difficulty = 1});
    const int boss = spawn_object_row(0, 24, 0, 300, 176, 5, 0, 0);
    g_objects[boss].left = 290;
    g_objects[boss].right = 310;
    g_objects[boss].life = 100;
    g_boss_max_life = 100;
    // With g_boss_row at -1, 256 or 100000 instead of the boss's own row, the kind-5 boss hit by
    // attack kind 50 loses only the plain 3 points, 100 to 97, rather than the weak-point damage.
    g_boss_row = boss_row;
    count_live_objects();
    resolve_player_attack(a.attack(50));
    EXPECT_EQ(g_objects[boss].life, 97) << boss_row;
  }
}

TEST(ResolveAttack, StageObjectDropsByTreasure) {
  struct Case {
    int tres, shop9, pieces;
  };
  // With shop item 9 at 3, tres 0 or 1 drops one kind-1 piece and tres 2 drops five. With shop
  // item 9 at 0 and tres 0, none drop. Every defeat here also spawns exactly one kind-9 effect.
  for (const Case c : {Case{0, 1, 1}, Case{1, 3, 1}, Case{2, 3, 5}, Case{0, 0, 0}}) {
    Arena a({.difficulty = 1, .shop_levels = {{9, c.shop9}}});
    const int enemy = a.target(22, 4, 1);
    g_objects[enemy].tres = c.tres;
    resolve_player_attack(a.attack(0));
    EXPECT_EQ(g_objects[enemy].life, 0);
    EXPECT_EQ(a.count(1), c.pieces) << c.tres << "/" << c.shop9;
    EXPECT_EQ(a.count(9), 1);
  }
}

TEST(ResolveAttack, SpecialDeathsAndPlacements) {
  struct Case {
    int kind, difficulty;
    int spawned_after;
    int child_kind, child_type, children;
    bool row_stays;
  };
  const Case cases[] = {
      {13, 2, 0, 26, 36, 4, false}, {31, 0, 0, 40, 36, 3, false}, {31, 1, 0, 40, 36, 5, false},
      {43, 1, 0, 44, 22, 4, false}, {33, 1, 0, -1, 36, 0, true},  {0, 1, 2, -1, 36, 0, false},
      {40, 1, 2, -1, 36, 0, false}, {4, 1, 0, -1, 36, 0, false},
  };
  for (const Case& c : cases) {
    Arena a({.difficulty = c.difficulty});
    g_placement_count = 4;
    g_placement_table[3] = {c.kind, 1, 9, 300, 176};
    const int row = spawn_object_row(1, 22, 3003, 300, 176, c.kind, 0, 0);
    GameObject& t = g_objects[row];
    t.img = 0;
    t.left = 290;
    t.right = 310;
    t.hittable = 1;
    t.contact = 1;
    count_live_objects();
    resolve_player_attack(a.attack(0));
    // spawned ends at 0 for most kinds but at 2 for kinds 0 and 40; freed_frames is 0 in every
    // case.
    EXPECT_EQ(g_placement_table[3].spawned, c.spawned_after) << c.kind;
    EXPECT_EQ(g_placement_table[3].freed_frames, 0);
    // Kind 31 leaves 3 children of kind 40 on difficulty 0 and 5 on difficulty 1. Kind 43's
    // children are type 22, and the other kinds' children are type 36.
    if (c.children > 0) {
      EXPECT_EQ(a.count(c.child_kind, c.child_type), c.children) << c.kind;
    }
    EXPECT_EQ(t.life > 0, c.row_stays) << c.kind;
    // Only kind 33 keeps its row alive after the hit.
    if (c.row_stays) {
      EXPECT_EQ(t.img, 58);
      EXPECT_EQ(t.contact, 0);
      EXPECT_EQ(t.hittable, 0) << "the collapsed skeleton is out of reach";
    }
    EXPECT_EQ(g_common_data.stage_object_defeats[c.kind], 1);
  }
}

TEST(ResolveAttack, DefeatCountersStayInsideTheirTables) {
  struct Case {
    int type, kind, character, second_fight;
    int entry;  // -1: nothing counted
  };
  const Case cases[] = {{22, 54, 0, 0, 54}, {22, 60, 0, 0, -1}, {24, 7, 0, 1, 8},
                        {24, 7, 1, 0, -1},  {24, 3, 1, 0, 3},   {24, 12, 0, 0, -1}};
  for (const Case& c : cases) {
    Arena a({.character = c.character});
    g_final_second_fight = c.second_fight;
    const CommonData before = g_common_data;
    const int row = a.target(c.type, c.kind, 1);
    g_boss_max_life = 100;
    resolve_player_attack(a.attack(0));
    int changed = 0;
    // Every entry of both tables is compared with the copy taken before the hit, so a write to a
    // wrong entry also counts as a change. Exactly one change, or none, is expected.
    for (int k = 0; k < 100; ++k) changed += g_common_data.stage_object_defeats[k] != before.stage_object_defeats[k];
    for (int k = 0; k < 28; ++k) changed += g_common_data.boss_defeats[k] != before.boss_defeats[k];
    EXPECT_EQ(changed, c.entry >= 0 ? 1 : 0) << c.type << "/" << c.kind;
    // For bosses the changed entry is also checked. Boss kind 7 with g_final_second_fight set is
    // counted in entry 8, not 7.
    if (c.entry >= 0 && c.type == 24) {
      EXPECT_EQ(g_common_data.boss_defeats[c.entry], 1);
    }
    (void)row;
  }
}

TEST(ResolveAttack, BossDeathFreezesAllButSkillDisplays) {
  Arena a;
  const int boss = a.target(24, 2, 1);
  g_boss_row = boss;
  const int display = spawn_object_row(10, 36, 0, 0, 0, 138, 0, 0);
  const int other = a.s.place_object(23, 1, 50, 50);
  resolve_player_attack(a.attack(0));
  EXPECT_EQ(g_objects[boss].life, 0);
  // Only the type-36 kind-138 row stays unfrozen. Another object and the player are frozen, and
  // one kind-92 effect appears.
  EXPECT_EQ(g_objects[display].frozen, 0);
  EXPECT_EQ(g_objects[other].frozen, 1);
  EXPECT_EQ(a.s.player().frozen, 1);
  EXPECT_EQ(a.count(92), 1);
}

TEST(ResolveAttack, ImmuneTargetsChestsAndChestStars) {
  Arena a;
  const int immune = a.target(22, 4, 5);
  // hittable 2 keeps the target's life unchanged, and one kind-87 effect shows instead.
  g_objects[immune].hittable = 2;
  resolve_player_attack(a.attack(0));
  EXPECT_EQ(g_objects[immune].life, 5);
  EXPECT_EQ(a.count(87), 1);
  clear_object(immune);

  // A type-36 kind-13 target yields one kind-14 object and none of the kind-1 pieces that other
  // defeats drop.
  const int chest = a.target(36, 13, 1);
  resolve_player_attack(a.attack(0));
  EXPECT_EQ(g_objects[chest].life, 0);
  EXPECT_EQ(a.count(14), 1);
  EXPECT_EQ(a.count(1), 0);

  // Area is set to 6 before the chest star is hit. Its mtyp of 1 matches the g_chest_opened entry
  // that gets set, and the kind-11 item it spawns has mty2 7.
  Area = 6;
  const int star = a.target(36, 133, 1);
  g_objects[star].mtyp = 1;
  resolve_player_attack(a.attack(0));
  EXPECT_EQ(g_chest_opened[1], 1);
  EXPECT_EQ(a.count(11), 1);
  int item = -1;
  for (int i = 1; i < kObjectRows; ++i)
    if (g_objects[i].life > 0 && g_objects[i].kind == 11 && g_objects[i].type == 36) item = i;
  EXPECT_EQ(g_objects[item].mty2, 7);
  // A chest number outside the chests of an area opens nothing.
  const int stray = a.target(36, 133, 1);
  g_objects[stray].mtyp = 40;
  resolve_player_attack(a.attack(0));
  EXPECT_EQ(g_objects[stray].life, 0);
}

TEST(ResolveAttack, SwitchTogglesAtMostOncePerSevenFrames) {
  Arena a;
  g_block_position_count = 3;
  g_block_positions[0].kind = 68;
  g_block_positions[1].kind = 75;
  g_block_positions[2].kind = 10;
  const int sw = a.target(36, 200, 1);  // stands for the switch effect
  g_objects[sw].hittable = 3;
  // A timer of 7 lets the first hit through and the hit resets it to 0. The following checks show
  // that six more frames are not enough for another toggle but seven are.
  g_switch_timer = 7;
  resolve_player_attack(a.attack(0));
  EXPECT_EQ(g_switch_state, 1);
  EXPECT_EQ(g_switch_timer, 0);
  EXPECT_EQ(g_block_positions[0].kind, 68);  // state 1 turns 69 into 68: nothing to turn here
  // The toggle spawns seven kind-7 effects.
  EXPECT_EQ(a.count(7), 7);
  for (int i = 0; i < 6; ++i) a.s.frame();
  resolve_player_attack(a.attack(0));
  EXPECT_EQ(g_switch_state, 1) << "six frames later the hit is absorbed";
  a.s.frame();
  resolve_player_attack(a.attack(0));
  // Going back to state 0 turns 68 into 69 and 75 into 74, and leaves kind 10 alone.
  EXPECT_EQ(g_switch_state, 0);
  EXPECT_EQ(g_block_positions[0].kind, 69);
  EXPECT_EQ(g_block_positions[1].kind, 74);
  EXPECT_EQ(g_block_positions[2].kind, 10);
}

}  // namespace
