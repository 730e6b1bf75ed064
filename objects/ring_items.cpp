// The player's attacks: each character's weapons, the six ring items, the charge and the
// change of ring item with L and R.
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

int g_ring_item;
int g_ring2_skill_state;
int g_ring5_skill_state;
int g_attack_count;
int g_attack_cooldown;
int g_charge_counter;
int g_power_timer;

namespace {

// Hold counter of the attack button; -1 when the slot assigns none.
int attack_button() {
  const int b = checked_action_button(0);
  return b < 0 ? -1 : g_buttons[b];
}

// With release set, Stand and Charged enter the release pose. Without it, Charged keeps its pose.
void strike_pose(bool release) {
  switch (g_objects[0].act) {
    case kActRise: set_player_action(kActAttackRising); break;
    case kActFall: set_player_action(kActAttackFalling); break;
    case kActStand: set_player_action(release ? kActChargeRelease : kActAttackStanding); break;
    case kActCharged: if (release) set_player_action(kActChargeRelease); break;
    case kActLongIdle: set_player_action(kActAttackStanding); break;
    case kActRun: set_player_action(kActAttackRunning); break;
    case kActDash: set_player_action(kActAttackDashing); break;
    default: break;
  }
}

void fire_weapon_effects(const GameObject& p, int mty2, bool row2) {
  const float s = get_facing_sign(0);
  // Row 2 places both effects ahead of the player, led by xmov.
  if (row2) {
    spawn_object(0, 36, 0, p.cx + s * 28 + p.xmov, p.cy, 120, mty2, 0);
    spawn_object(0, 36, 0, p.cx + s * 16 + p.xmov, p.cy - 7, 124, 0, 0);
  } else {
    // The upper half of the sword rain carries the charge too.
    spawn_object(0, 36, 0, p.cx, p.cy, 121, mty2, 0);
    spawn_object(0, 36, 0, p.cx, p.cy, 129, mty2, 0);
    // The other branch resets g_attack_cooldown, which gates run_player_attack for character 1.
    g_attack_cooldown = 0;
  }
}

void use_ring_item(GameObject& p, int character) {
  const float s = get_facing_sign(0);
  switch (g_ring_item) {
    case 0:
      if (character != 1) {
        const bool row2 = g_upgrade_rows[2].level >= 0;
        const int level = row2 ? g_upgrade_rows[2].level : g_upgrade_rows[3].level;
        const int L4 = g_upgrade_rows[4].level;
        // Character 0 fires level + 1 objects, capped at 16. Their mtyp is k for row 2 and k + 10
        // otherwise.
        for (int k = 0; k <= level && k < 16; ++k)
          spawn_object(0, 36, row2 ? k : k + 10, p.cx + s * 15, p.cy, 0, row2 ? L4 : L4 + 10, 0);
      } else if (g_upgrade_rows[2].level >= 0) {
        if (g_power_timer > 0) {
          fire_weapon_effects(p, g_charge_counter, true);
        } else {
          spawn_object(0, 36, 0, p.cx + s * 28 + p.xmov, p.cy, 120, 0, 0);
        }
      } else {
        g_attack_cooldown = 0;
        const int charge = g_power_timer > 0 ? g_charge_counter : 0;
        spawn_object(0, 36, 0, p.cx, p.cy, 121, charge, 0);
        spawn_object(0, 36, 0, p.cx, p.cy, 129, charge, 0);
      }
      break;
    case 1:
      // Without a valid target above row 0, 4 treasure is refunded, offsetting the 4
      // run_player_attack charged.
      if (object_row_valid(g_nearest_enemy_slot) && g_nearest_enemy_slot > 0) {
        const GameObject& t = g_objects[g_nearest_enemy_slot];
        spawn_object(0, 36, 0, t.cx, t.cy, 23, 0, 0);
      } else {
        p.tres += 4;
      }
      break;
    case 2:
      // The first press spawns and sets state 1, and the next press sets state 2. A hit by kind 49
      // resets it to 0.
      if (g_ring2_skill_state == 0) {
        spawn_object(0, 36, 0, p.cx + s * 15, p.cy, 49, 0, 0);
        g_ring2_skill_state = 1;
      } else if (g_ring2_skill_state == 1) {
        g_ring2_skill_state = 2;
      }
      break;
    case 3:
      if (p.jump == 0) spawn_object(0, 36, 0, p.cx, p.cy, 50, 0, 0);
      break;
    case 4:
      spawn_object(0, 36, g_buttons[kButtonDown] > 0 ? 1 : 3, p.cx, p.cy, 51, 0, 0);
      break;
    case 5:
      if (g_ring5_skill_state == 0) {
        spawn_object(0, 36, 0, p.cx, p.cy, 105, 0, 0);
        g_ring5_skill_state = 1;
      } else {
        // The second press launches every idle kind 105 object from row 20 on at speed level(5) +
        // 3.
        for (int i = 20; i < ObjectMax && i < kObjectRows; ++i) {
          GameObject& o = g_objects[i];
          if (o.type == 36 && o.kind == 105 && o.act == 0) {
            o.act = 1;
            o.xmov = s * (get_upgrade_level(5) + 3);
          }
        }
        g_ring5_skill_state = 0;
      }
      break;
    case 6:
      if (p.jump == 0) {
        const int n = shop_level(5);
        if (n <= 1) {
          spawn_object(0, 36, 0, p.cx, p.bottom - 32, 106, 0, 0);
        } else {
          // Shop level 2 stacks two objects 64 apart upward.
          for (int k = 0; k < n; ++k) spawn_object(0, 36, k, p.cx, p.bottom - 32 - 64 * k, 106, 0, 0);
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

void run_player_attack() {
  GameObject& p = g_objects[0];
  const int character = player_character();
  const bool row2 = g_upgrade_rows[2].level >= 0;
  // Character 1 without row 2 must wait 20 counts of g_attack_cooldown.
  if (character == 1 && !row2 && g_attack_cooldown < 20) return;
  const int A = attack_button();
  // Fires at hold counts 1, 16, 31 and so on. -1 % 15 is -1, so an unassigned button never fires.
  // Character 1 fires only at count 1.
  if (A % 15 != 1) return;
  if (character == 1 && A != 1) return;
  // Odd areas with a ring item raise g_damage_count to at least 1000.
  if (Area % 2 != 0 && g_ring_item != 0 && g_damage_count < 1000) g_damage_count = 1000;
  strike_pose(false);
  // Costs 4 treasure, except while a two-press skill waits for its second press, or for rings 3
  // and 6 in the air, where they spawn nothing.
  if (g_ring_item != 0 && g_ring2_skill_state == 0 && g_ring5_skill_state == 0 &&
      !((g_ring_item == 3 || g_ring_item == 6) && p.jump > 0))
    p.tres -= 4;
  g_attack_count += 1;
  play_sound_effect(0, -1.0f);
  if (g_attack_count % 2 != 0) play_action_voice(GetRandomUpTo(1) + 4 * checked_slot_character(), -1.0f);
  if (g_ring_item != 2) g_ring2_skill_state = 0;
  if (g_ring_item != 5) g_ring5_skill_state = 0;
  use_ring_item(p, character);
  // The ring is kept at zero treasure only while ring 2 or 5 awaits its second press.
  const bool droppable = g_ring_item != 0 && !(g_ring_item == 2 && g_ring2_skill_state == 1) &&
                         !(g_ring_item == 5 && g_ring5_skill_state == 1);
  if (droppable && p.tres <= 0) {
    g_ring_item = 0;
    g_ring_loss_flash = 30;
    p.tres = 0;
    g_charge_counter = g_power_timer > 0 ? 10000 : 0;
  }
}

void run_player_charge() {
  GameObject& p = g_objects[0];
  // The Charged pose is left whenever the counter is 0, for every character.
  if (p.act == kActCharged && g_charge_counter == 0) set_player_action(kActStand);
  if (player_character() != 1 || g_ring_item != 0 || g_power_timer > 0) return;
  const bool row2 = g_upgrade_rows[2].level >= 0;
  const int A = attack_button();
  if (A == 0) {
    // Releasing after 30 or more counts fires. Any release resets the counter.
    if ((row2 || g_upgrade_rows[3].level >= 0) && g_charge_counter >= 30) {
      strike_pose(true);
      play_sound_effect(23, -1.0f);
      fire_weapon_effects(p, g_charge_counter, row2);
    }
    g_charge_counter = 0;
  } else if (A > 0 || A == -1) {
    // The charge effect spawns once, at exactly 30.
    if (g_charge_counter == 30) {
      if (row2) {
        spawn_object(0, 36, 0, p.cx, p.cy, 123, 0, 0);
      } else {
        spawn_object(0, 36, 0, p.cx, p.cy, 126, 0, 0);
        spawn_object(0, 36, 0, p.cx, p.cy, 126, 2, 0);
      }
    }
    if (g_charge_counter >= 30 && g_charge_counter % 6 == 0) play_sound_effect(44, -1.0f);
    g_charge_counter += 1;
    if (g_charge_counter >= 30 && p.jump == 0 && p.xmov == 0 && p.act != kActCharged) {
      set_player_action(kActCharged);
    }
  }
}

void run_ring_item_change() {
  GameObject& p = g_objects[0];
  // The cooldown ticks here each frame, before the early return.
  g_attack_cooldown += 1;
  bool owned = false;
  for (int a = 1; a <= 6; ++a) owned = owned || get_slot_int(31 + a) == 1;
  int step = 0;
  if (g_buttons[kButtonR] == 1) step = 1;
  else if (g_buttons[kButtonL] == 1) step = 6;
  if (step == 0) return;
  // A change needs treasure and at least one owned item 1..6.
  if (p.tres > 0 && owned) {
    const int start = g_ring_item < 0 || g_ring_item > 6 ? 0 : g_ring_item;
    int item = start;
    // Unowned items are skipped, and 0 always stops the search. With only 2 and 5 owned, L from 2
    // gives 0.
    do {
      item = (item + step) % 7;
    } while (item != 0 && get_slot_int(31 + item) != 1);
    g_ring_item = item;
    play_sound_effect(27, -1.0f);
    g_ring_icon_timer = 0;
    g_ring_icon_slide = step == 1 ? -8 : 8;
    g_charge_counter = g_power_timer > 0 ? 10000 : 0;
    remove_objects_of_kind(36, 126);
    remove_objects_of_kind(36, 123);
  } else {
    play_sound_effect(12, -1.0f);
  }
}
