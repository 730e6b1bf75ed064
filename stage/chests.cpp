// Treasure chests: walking onto an unopened chest releases its item, and taking the item pauses
// play for 60 updates, after which its Pure Syega is recorded and the upgrade maxima grow.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kItemEffect = 11;
constexpr int kItemGetEffect = 29;
constexpr int kShieldCategory = 5;
constexpr int kShieldTrophy = 11;
constexpr int kPureSyegaCount = 13;
constexpr int kStreakAt = 10;
constexpr int kPauseEnds = 60;

void open_chest(int k) {
  GameObject& p = g_objects[0];
  g_chest_opened[k] = 1;
  spawn_object(20, kEffectClass, 0, p.cx, p.top - 24, kItemEffect, Area + k, 0);
  for (int i = 20; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.type == kEffectClass && o.kind == kItemHitEffect && o.mtyp == k) {
      clear_object(i);
      break;
    }
  }
  play_sound_effect(13, -1.0f);
}

// The item taken last becomes the slot's, with what its category opens.
void record_item() {
  const int n = g_chest_item_index;
  if (n < 0 || n >= kPureSyegaCount) return;
  g_save_slots[checked_current_slot()].pure_syega[n] = 1;
  const int category = g_item_category_map[n];
  if (category == kShieldCategory) {
    g_upgrade_rows[5] = {1, 0, 150};
    award_trophy(kShieldTrophy);
  }
  recompute_upgrade_max();
  g_chest_banner_frame = 1;
  g_chest_banner_icon = category + (stage_character() == 1 && category >= 1 && category <= 4 ? 5 : 0);
  if (Area != 14) play_music(g_current_music, 1);
}

}  // namespace

void update_treasure_chests() {
  const GameObject& p = g_objects[0];
  for (int k = 0; k < 2; ++k) {
    const float x = static_cast<float>(g_chest_positions[2 * k]);
    const float y = static_cast<float>(g_chest_positions[2 * k + 1]);
    const bool inside = p.left <= x && x <= p.right && p.top <= y && y <= p.bottom;
    if (inside && get_slot_int(288 + Area + k) == 0 && g_chest_opened[k] == 0) open_chest(k);
  }

  if (g_chest_item_counter <= 0) return;
  g_chest_item_counter += 1;
  if (g_chest_item_counter == kStreakAt) spawn_object(30, kEffectClass, 0, p.cx, p.cy, kItemGetEffect, 0, 0);
  if (g_chest_item_counter == kPauseEnds) {
    g_chest_item_counter = 0;
    set_objects_frozen(0);
    record_item();
  }
}
