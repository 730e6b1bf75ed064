// A player attack effect hitting objects: damage, weak points, feedback, deaths and drops.
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

namespace {

// Each listed attack kind hurts one boss kind extra, except kind 23, which covers two. Every other
// pairing, including boss kind -1, is false.
bool is_weak_point(int attack_kind, int boss_kind) {
  switch (attack_kind) {
    case 49: return boss_kind == 0;
    case 106: return boss_kind == 1;
    case 105: return boss_kind == 2;
    case 23: return boss_kind == 3 || boss_kind == 6;
    case 51: return boss_kind == 4;
    case 50: return boss_kind == 5;
    default: return false;
  }
}

// Returns -1 when live_boss_row reports no boss.
int current_boss_kind() {
  const int boss = live_boss_row();
  return boss >= 0 ? g_objects[boss].kind : -1;
}

void drop_treasure(int count, float x, float y, int start_row) {
  // mtyp is 1 whenever a ring item is selected. A count of 0 spawns nothing.
  const int mtyp = g_ring_item == 0 ? 0 : 1;
  for (int k = 0; k < count; ++k) spawn_object(start_row, 36, mtyp, x, y, 1, 0, 0);
}

// Only the first matching branch runs. For kind 3, difficulty 1 sets afra to 188 + 72 = 260.
void boss_weak_point_reaction(GameObject& t, int attack_kind) {
  const int difficulty = player_difficulty();
  if (attack_kind == 49 && t.kind == 0) {
    // Upgrade level 1 at 2 gives ice_count 45.
    t.ice_count = 15 * (get_upgrade_level(1) + 1);
    t.afra = 0;
    t.act = 0;
    t.img = 12;
    t.fram = 0;
    t.muteki = 0;
    t.hittable = 2;
    play_sound_effect(33, -1.0f);
  } else if (attack_kind == 23 && t.kind == 3) {
    t.afra = 188 + 72 * difficulty;
    t.act = 2;
    t.img = 18;
    t.fram = 0;
  } else if (attack_kind == 50 && t.kind == 5 && t.act == 2) {
    t.afra = 269;
    t.act = 2;
    t.img = 38;
    t.fram = 0;
  } else if (attack_kind == 105 && t.kind == 2) {
    t.mty2 = 0;
    t.visibility = 255;
    if (t.act == 1) {
      t.xmov = 0;
      t.act = 0;
      t.afra = 0;
      t.img = 0;
      t.fram = 0;
    }
  }
}

// Types 21..23 count per kind 0..54. Bosses of type 24 index by kind plus g_final_second_fight, so
// kind 6 with that value at 1 lands in entry 7. Character 1 never counts kinds 7 and 8.
void count_defeat(const GameObject& t) {
  if (t.type >= 21 && t.type <= 23) {
    if (t.kind >= 0 && t.kind <= 54) g_common_data.stage_object_defeats[t.kind] += 1;
  } else if (t.type == 24) {
    if (t.kind < 0 || t.kind > 8) return;
    if (get_slot_int(11) == 1 && t.kind > 6) return;
    const int entry = t.kind + g_final_second_fight;
    if (entry >= 0 && entry <= 8) g_common_data.boss_defeats[entry] += 1;
  }
}

// Returns true when the target's row stays (the revived heap).
bool defeat(int i) {
  GameObject& t = g_objects[i];
  // The position is copied first because clear_object wipes the row while the drops below still
  // need it.
  const float cx = t.cx, cy = t.cy;
  const bool stage_object = t.type >= 21 && t.type <= 23;
  if (placement_row_valid(t.placement_row)) {
    // Marks the placement row as not spawned so it can spawn again.
    g_placement_table[t.placement_row].spawned = 0;
    g_placement_table[t.placement_row].freed_frames = 0;
  }
  spawn_object(i + 1, 36, 0, cx, cy, 9, 0, 0);
  if (t.type == 36 && t.kind == 13) {
    spawn_object(0, 36, 0, cx, cy, 14, 0, 0);
  } else if (t.type == 36 && t.kind == 133) {
    // This branch returns early. It skips the treasure drop, the per-kind cases and count_defeat,
    // and clears the row before respawning at i + 1.
    if (t.mtyp >= 0 && t.mtyp < kChests) g_chest_opened[t.mtyp] = 1;
    const int mty2 = t.mtyp + Area;
    clear_object(i);
    spawn_object(i + 1, 36, 0, cx, cy, 11, mty2, 0);
    play_sound_effect(13, -1.0f);
    return false;
  } else if (t.tres == 1) {
    drop_treasure(1, cx, cy, 0);
  } else {
    // The shop level (0..3) is added to tres. For example, level 3 with tres 2 gives 5 pieces.
    int pieces = shop_level(9) + t.tres;
    if (pieces > 256) pieces = 256;  // more would only recycle the last row
    drop_treasure(pieces, cx, cy, 0);
    // The extra drop happens only on difficulty 0, and only when GetRandomUpTo(30) returns 1.
    if (player_difficulty() == 0 && GetRandomUpTo(30) == 1) spawn_object(0, 36, 0, cx, cy, 137, 0, 0);
  }
  bool stays = false;
  if (stage_object) {
    switch (t.kind) {
      case 13: {
        const int n = player_difficulty() + 2;
        for (int k = 0; k < n; ++k) spawn_object(0, 36, k, cx, cy, 26, 0, 0);
        break;
      }
      case 31:
        for (int k = 0; k < 5; ++k)
          if (player_difficulty() != 0 || k % 2 == 0) spawn_object(0, 36, k, cx, cy, 40, 0, 0);
        break;
      case 33:  // the skeleton collapses and lies out of reach until it re-forms
        t.contact = 0;
        t.hittable = 0;
        t.fram = 0;
        t.afra = 0;
        t.img = 58;
        t.life = 1;
        t.xmov = 0;
        play_sound_effect(45, -1.0f);
        // stays keeps clear_object from running. hittable 0 makes resolve_player_attack skip the
        // row.
        stays = true;
        break;
      case 43:
        for (int k = 0; k < 4; ++k) spawn_object(i + 1, 22, k, cx, cy - 8, 44, 0, 0);
        break;
      case 0: case 1: case 3: case 5: case 7: case 40:
        if (placement_row_valid(t.placement_row)) g_placement_table[t.placement_row].spawned = 2;
        break;
      default:
        break;
    }
  } else if (t.type == 24) {
    // Freezes every object, then unfreezes only type 36 kind 138 from row 10 onward.
    set_objects_frozen(1);
    for (int k = 10; k < ObjectMax && k < kObjectRows; ++k)
      if (g_objects[k].type == 36 && g_objects[k].kind == 138) g_objects[k].frozen = 0;
    spawn_object(0, 36, 0, cx, cy, 92, 0, 0);
  }
  // Counts the defeat using t's final fields, before the row is cleared.
  count_defeat(t);
  if (!stays) clear_object(i);
  return stays;
}

void toggle_switch(const GameObject& t) {
  // Further hits are ignored until g_switch_timer exceeds 6. State flips between 0 and 1, and
  // block kinds outside the swapped pairs stay unchanged.
  if (g_switch_timer <= 6) return;
  g_switch_state = (g_switch_state + 1) % 2;
  g_switch_timer = 0;
  play_sound_effect(18, -1.0f);
  for (int k = 0; k < 7; ++k) spawn_object(0, 28, g_switch_state + 1, t.cx, t.cy, 7, 0, 0);
  // Clamped so a count larger than the table cannot index past it.
  const int count = g_block_position_count < kBlockPositionRows ? g_block_position_count : kBlockPositionRows;
  for (int i = 0; i < count; ++i) {
    int& k = g_block_positions[i].kind;
    if (Area == 12) {
      if (g_switch_state == 0) k = k == 100 ? 101 : k == 201 ? 200 : k;
      else k = k == 101 ? 100 : k == 200 ? 201 : k;
    } else {
      if (g_switch_state == 0) k = k == 68 ? 69 : k == 75 ? 74 : k;
      else k = k == 69 ? 68 : k == 74 ? 75 : k;
    }
  }
}

// Damage applies only while muteki is 0. A weak-point hit on a boss adds three times the level-0
// power, so base power 5 deals 20 in total.
void hit_damageable(int i, int a) {
  GameObject& t = g_objects[i];
  GameObject& atk = g_objects[a];
  const int attack_kind = atk.kind;
  if (t.muteki == 0) {
    t.life -= get_player_attack_power(atk.life);
    if (t.type == 24 && is_weak_point(attack_kind, current_boss_kind())) t.life -= 3 * get_player_attack_power(0);
    // Hitting with kind 105 while the ring 5 skill is active and no treasure is left drops the
    // ring item.
    if (attack_kind == 105 && g_ring5_skill_state > 0 && g_objects[0].tres <= 0) {
      g_objects[0].tres = 0;
      g_ring_item = 0;
      g_ring_loss_flash = 30;
      g_ring5_skill_state = 0;
    }
    if (Area == 10 && t.type == 23 && t.kind == 47 && t.life > 0) {
      t.img = 305;
      t.fram = 0;
      t.afra = 0;
      for (int k = 0; k < 8; ++k) spawn_object(i, 36, 0, t.cx + get_facing_sign(i) * 6, t.cy, 68, 0, i);
    }
    if (t.type == 24) {
      // Invulnerability lasts 50 while life is above a quarter of g_boss_max_life, and 90 at or
      // below it. Every damaging boss hit also drops treasure.
      t.muteki = t.life > g_boss_max_life / 4 ? 50 : 90;
      drop_treasure(shop_level(9) + 3, t.cx, t.cy, 0);
    }
    if (t.kind == 33) {
      play_sound_effect(10, -1.0f);
    } else if (t.life <= 0) {
      play_sound_effect(18, -1.0f);
    } else if (t.type == 24) {
      play_sound_effect(10, -1.0f);
      spawn_object(0, 36, 0, t.cx, atk.cy, 98, atk.facing, 0);
    } else if (t.type == 36 && t.kind == 133) {
      play_sound_effect(22, -1.0f);
      spawn_object(0, 36, 0, atk.cx, atk.cy, 134, atk.facing, 0);
    } else {
      play_sound_effect(10, -1.0f);
      spawn_object(0, 36, 0, atk.cx, atk.cy, 98, atk.facing, 0);
    }
    // The reaction runs after the damage, so it applies even on a killing hit, before defeat
    // clears the row.
    if (t.type == 24) boss_weak_point_reaction(t, attack_kind);
    if (t.life <= 0) {
      defeat(i);
      return;
    }
  }
  // Runs whether or not damage was dealt, so kind 120 also loses its life against an invulnerable
  // target.
  if (t.life > 0 && attack_kind == 120) atk.life = 0;
}

}  // namespace

// With a ring item 1..6, power is 2 × (that item's upgrade level) + 6, so level 2 gives 10.
// Otherwise character 0 adds upgrade 6, row 4 and 3, and character 1 uses 3 × level + 3. The
// result is tripled on difficulty 0.
int get_player_attack_power(int level) {
  int power;
  if (g_ring_item >= 1 && g_ring_item <= 6) power = 2 * get_upgrade_level(g_ring_item - 1) + 6;
  else if (get_slot_int(11) == 0) power = get_upgrade_level(6) + g_upgrade_rows[4].level + 3;
  else power = 3 * level + 3;
  if (player_difficulty() == 0) power *= 3;
  return power;
}

// Scans rows 1 onward, skipping the attack row. Each overlapped hittable target is dispatched on
// hittable. Then the attack row is cleared unless its kind is 106.
void resolve_player_attack(int a) {
  if (!object_row_valid(a)) return;
  for (int i = 1; i < ObjectMax && i < kObjectRows; ++i) {
    if (i == a) continue;
    GameObject& t = g_objects[i];
    if (t.hittable <= 0 || check_objects_overlap(i, a) == 0) continue;
    const int attack_kind = g_objects[a].kind;
    // Kind 49 passes through type 36 kind 21 without being spent.
    if (t.type == 36 && t.kind == 21 && attack_kind == 49) continue;
    // Resetting the state lets ring item 2 fire again, since use_ring_item spawns it only at state
    // 0.
    if (attack_kind == 49) g_ring2_skill_state = 0;
    switch (t.hittable) {
      case 1:
        hit_damageable(i, a);
        break;
      case 2:
        // Targets with hittable 2 take no damage; only type 36 kind 74 breaks, and only under kind
        // 51.
        if (attack_kind == 120 && g_objects[a].mty2 >= 3) g_objects[a].mty2 = 0;
        if (attack_kind == 51 && t.type == 36 && t.kind == 74) {
          spawn_object(0, 36, 0, t.cx, t.cy, 9, 0, 0);
          clear_object(i);
        } else {
          spawn_object(0, 36, 0, t.cx, t.cy, 87, 0, 0);
          play_sound_effect(21, -1.0f);
        }
        break;
      case 3:
        toggle_switch(t);
        break;
      default:
        break;
    }
    if (g_objects[a].kind != 106) clear_object(a);
  }
}
