// Treasure, chests and their items, the key, the life-up and the red/blue switch: what the player
// collects or operates rather than fights.
#include <algorithm>
#include <cmath>

#include "effects/effect_helpers.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kParticle00Kind = 7;
constexpr int kParticle01Kind = 8;

constexpr int kSlotTreasureCap = 99999;
constexpr int kSlotTreasureTotalCap = 999999;
constexpr int kPureSyegaCount = 13;

// Treasure a piece is worth: double on the easiest difficulty.
int piece_credit() { return get_slot_int(7) == 0 ? 2 : 1; }

bool touches_player(int row) { return check_objects_overlap(0, row) != 0; }

void credit_treasure(int n) {
  g_common_data.total_treasure += n;
  GameObject& p = g_objects[0];
  p.tres += n;
  SaveSlot& slot = g_save_slots[checked_current_slot()];
  slot.treasure += n;
  slot.treasure_total += n;
  if (p.tres > g_tres_cap) p.tres = g_tres_cap;
  slot.treasure = std::min(slot.treasure, kSlotTreasureCap);
  slot.treasure_total = std::min(slot.treasure_total, kSlotTreasureTotalCap);
}

int item_category(int item) { return item >= 0 && item < kPureSyegaCount ? g_item_category_map[item] : 0; }

// Stopping a track that never loaded does nothing.
void stop_current_music() {
  if (g_current_music < 0 || g_current_music >= 64) return;
  const int handle = g_music_handles[g_current_music];
  if (handle > 0) StopSound(handle);
}

// Life-up: the life start options give up to 4 more.
int life_max_bonus() {
  if (get_slot_int(678) > 0) return 4;
  if (get_slot_int(677) > 0) return 2;
  if (get_slot_int(676) > 0) return 1;
  return 0;
}

}  // namespace

// A treasure piece: an ordinary drop flies out and homes into the player, a rising one never homes,
// a bonus piece starts at rest and homes.
void effect::tres(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& t) {
    t.img = 284;
    if (t.mtyp == 2) return;
    float speed;
    if (t.mtyp == 1) {
      t.gravity = -0.2f;
      speed = static_cast<float>(1.0 + 0.1 * GetRandomUpTo(30));
    } else {
      speed = static_cast<float>(11 - 6 * t.mtyp - GetRandomUpTo(4));
    }
    set_velocity_from_angle(GetRandomUpTo(255), speed, row);
      }))
    return;

  if (o.mtyp % 2 == 0 && g_objects[0].life > 0) {
    if (o.afra > 5 && o.afra < 20) scale_object_velocity(row, 0.9f);
    if (o.afra >= 20) {
      const int a = wrap_angle(static_cast<int>(get_angle_between_objects(row, 0)));
      o.xmov = std::clamp(o.xmov - g_cos_table[a], -7.0f, 7.0f);
      o.ymov = std::clamp(o.ymov - g_sin_table[a], -7.0f, 7.0f);
    }
    if (o.afra >= 60) o.ymov *= 0.9f;
  }

  const bool takeable = o.afra > 5 && (o.mtyp <= 0 || o.afra >= 30);
  if (!takeable || !touches_player(row)) return;
  spawn_effect(kParticle00Kind, 3, o.cx, o.cy);
  clear_object(row);
  play_sound_effect(9, -1.0f);
  credit_treasure(piece_credit());
}

// The chest item: it pops up, lands and hovers until the player takes it, which starts the
// item-get pause the stage runs.
void effect::item(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != 0) return;
  if (!set_up_effect(row, [row](GameObject& i) {
    i.img = 60 + item_category(i.mty2);
    const float player_ymov = g_objects[0].ymov;
    i.ymov = player_ymov < 0 ? player_ymov - 2 : -2.0f;
    i.gravity = 0.2f;
    set_effect_box(row, 10, 30);
    i.block_mode = 1;
    i.jump = 1;
      }))
    return;

  const int bob = 2 * (o.afra % 128);
  if (o.jump == 0) {
    o.gravity = 0;
    o.block_mode = 0;
    o.ymov = stage_character() == 1 && o.mty2 == 9 ? -1.5f * g_sin_table[bob] : 0.5f * g_sin_table[bob];
  }
  if (touches_player(row)) {
    g_chest_item_index = o.mty2;
    clear_object(row);
    set_objects_frozen(1);
    play_sound_effect(14, -1.0f);
    g_chest_item_counter = 1;
    if (Area != 14) stop_current_music();
    return;
  }
  if (o.jump == 0 && (o.afra % 60 == 0 || o.afra % 60 == 5)) spawn_effect(kParticle01Kind, 0, o.cx, o.cy);
}

// A casket: it only bobs; the attack that breaks it releases a key.
void effect::takara(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& t) {
    t.img = 5;
    set_effect_box(row, 48, 48);
    t.hittable = 1;
    t.life = 15;
      }))
    return;
  o.ymov = 0.2f * g_cos_table[2 * (o.afra % 128)];
}

// A key: it jumps out, spins while it falls and opens one locked block once taken.
void effect::key(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& k) {
    k.img = 66;
    set_effect_box(row, 30, 30);
    k.gravity = 0.5f;
    k.ymov = -5.0f;
    k.jump += 1;
    k.block_mode = 1;
      }))
    return;
  if (o.jump != 0) {
    o.angl -= 16;
  } else {
    o.angl = 0;
    o.gravity = 0;
  }
  if (touches_player(row)) {
    clear_object(row);
    g_key_flag = 1;
    play_sound_effect(2, -1.0f);
  }
}

// The item-get streak: it swings toward the lower-left corner of the view, drawn by its particles.
void effect::item_get(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) set_velocity_from_angle(232 + GetRandomUpTo(16), 8.0f, row);
  if (o.afra > 5 && o.afra < 20) scale_object_velocity(row, 0.9f);
  if (o.afra >= 20) {
    const double r = std::atan2(static_cast<double>(wy + 206 - o.cy), static_cast<double>(wx - o.cx));
    const int a = wrap_angle(static_cast<int>(r * 128 / 3.141592653589793));
    o.xmov += static_cast<float>(0.6 - 0.1 * o.mtyp) * g_cos_table[a];
    o.ymov += 0.5f * g_sin_table[a];
  }
  if (o.afra % 2 == 0) spawn_effect(kParticle01Kind, 1, o.cx, o.cy);
}

// The red/blue switch shows the switch state; attacks flip it.
void effect::red_blue(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
    s.img = g_switch_state == 0 ? 216 : 222;
    set_effect_box(row, 30, 30);
    s.hittable = 3;
      }))
    return;
  if (g_switch_state == 0 && o.img >= 222) {
    o.img = 216;
    o.fram = 0;
  } else if (g_switch_state == 1 && o.img < 222) {
    o.img = 222;
    o.fram = 0;
  }
}

// The target over an unopened chest: attacks break it open.
void effect::item_hit(int row) {
  if (!set_up_effect(row, [row](GameObject& t) {
    t.img = 256;
    t.visibility = 0;
    set_effect_box(row, 10, 10);
    t.hittable = 1;
    t.life = (shop_level(6) * 5 + 15) * 2;
      }))
    return;
}

// A life-up: one point of life up to the maximum.
void effect::life_up(int row) {
  if (!set_up_effect(row, [row](GameObject& l) {
    l.img = 283;
    set_effect_box(row, 14, 14);
    l.gravity = 1.0f;
    l.ymov = -4.0f;
    l.block_mode = 1;
      }))
    return;
  if (!touches_player(row)) return;
  GameObject& p = g_objects[0];
  if (p.life < 4 + shop_level(8) + life_max_bonus()) p.life += 1;
  play_sound_effect(20, -1.0f);
  clear_object(row);
}
