// The upgrade rows of the run: what each ability costs, how high it may go and where its level
// starts. The Pure Syega found in chests raise the maxima.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kOutOfReach = 100050;
constexpr int kShieldSyega = 12;  // the 13th Pure Syega opens the shield row

bool shield_found() { return get_slot_int(288 + kShieldSyega) == 1; }

}  // namespace

void set_upgrade_costs() {
  static constexpr int kCosts[5] = {25, 50, 75, 100, 125};
  for (int i = 0; i < 5; ++i) g_upgrade_rows[i].cost = kCosts[i];
  g_upgrade_rows[5].cost = shield_found() ? 150 : kOutOfReach;
  g_upgrade_rows[6].cost = kOutOfReach;
}

void reset_upgrade_levels() {
  g_upgrade_rows[0].level = 0;
  g_upgrade_rows[1].level = 0;
  g_upgrade_rows[4].level = 0;
  g_power_timer = 0;
  const bool first_weapon = get_slot_int(10) == 0;
  g_upgrade_rows[2].level = first_weapon ? 0 : -1;
  g_upgrade_rows[3].level = first_weapon ? -1 : 0;
  g_upgrade_rows[5].level = 0;
  if (shield_found()) {
    g_upgrade_rows[5].max_level = 1;
    g_upgrade_rows[5].cost = 150;
  }
}

void recompute_upgrade_max() {
  static constexpr int kBaseMax[5] = {2, 1, 2, 2, 2};
  for (int i = 0; i < 5; ++i) g_upgrade_rows[i].max_level = kBaseMax[i];
  // Only the first ten Pure Syega raise a maximum; the 13th acts through the shield row.
  for (int i = 0; i < 10; ++i) {
    if (get_slot_int(288 + i) != 1) continue;
    const int row = g_item_category_map[i];
    if (row >= 0 && row < 5) g_upgrade_rows[row].max_level += 1;
  }
}
