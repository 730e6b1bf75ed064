// Buying the power meter's row with the player's treasure, on the button or automatically.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

int level(int row) { return g_upgrade_rows[row].level; }
int max_level(int row) { return g_upgrade_rows[row].max_level; }

bool purchase_requested() {
  // An automatic purchase wins. A manual one needs slot int 12 above 0 and the action 2 button at
  // press count 1.
  if (check_auto_power_up() == 1) return true;
  const int b = checked_action_button(2);
  return get_slot_int(12) > 0 && b >= 0 && g_buttons[b] == 1;
}

}  // namespace

int check_auto_power_up() {
  const int mode = get_slot_int(12);
  // A mode of 2 or more disables automatic buying.
  if (mode >= 2) return 0;
  const int P = g_power_meter_row;
  const int W = weapon_row_in_use();
  const int L0 = level(0), L1 = level(1), L4 = level(4), L5 = level(5), LW = level(W);
  const int M1 = max_level(1), M4 = max_level(4), MW = max_level(W);
  // Each line pairs a row with a condition. The result is 1 when any line for the meter's current
  // row holds, so line order does not change it. For example, character 0 with the meter on row 0
  // and L0 = 0 gives 1.
  struct Line {
    int row;
    bool holds;
  };
  if (get_slot_int(11) == 0) {
    const Line lines[] = {
        {0, L0 == 0},
        {1, L1 == 0},
        {W, LW == 0},
        {0, LW == 1 && L0 == 1},
        {W, LW == 1},
        {4, L4 == 0},
        {1, L4 == 1 && L1 == 1 && M1 > 1},
        {W, L4 == 1 && LW == 2 && MW > 2},
        {1, L4 == 1 && L1 == 2 && M1 > 2 && !(LW == 2 && MW > 2)},
        {W, L4 == 1 && LW == 3 && MW > 3},
        {4, L4 >= 1 && L4 <= 3 && M4 > L4},
        {5, L5 == 0},
    };
    for (const Line& l : lines)
      if (l.row == P && l.holds) return 1;
  } else {
    const Line lines[] = {
        {0, L0 == 0},
        {1, L1 == 0},
        {W, LW == 0},
        {0, LW == 1 && L0 == 1},
        {W, LW == 1},
        {1, LW == 2 && L1 == 1 && M1 > 1},
        {W, LW == 2 && MW > 2},
        {1, LW == 3 && L1 == 2 && M1 > 2},
        {W, LW == 3 && MW > 3},
        {4, L4 >= 0 && L4 <= 3 && M4 > L4},
        {5, L5 == 0},
    };
    for (const Line& l : lines)
      if (l.row == P && l.holds) return 1;
  }
  return 0;
}

void run_power_up_purchase() {
  if (!purchase_requested()) return;
  const int P = g_power_meter_row;
  // An out-of-range or maxed row plays sound 12 and buys nothing.
  if (P < 0 || P >= kUpgradeRows || level(P) == max_level(P)) {
    play_sound_effect(12, -1.0f);
    return;
  }
  GameObject& p = g_objects[0];
  UpgradeRow* rows = g_upgrade_rows;
  // Rows 2 and 3 swap. The new row takes the old level clamped to its own max, and the old row
  // becomes -1. Row 3 at 2 with row 2's max at 1 gives row 2 level 1.
  if (P == 2 && rows[3].level >= 0) {
    rows[2].level = rows[3].level < rows[2].max_level ? rows[3].level : rows[2].max_level;
    rows[3].level = -1;
    g_save_slots[checked_current_slot()].power_choice = 0;
  } else if (P == 3 && rows[2].level >= 0) {
    rows[3].level = rows[2].level < rows[3].max_level ? rows[2].level : rows[3].max_level;
    rows[2].level = -1;
    g_save_slots[checked_current_slot()].power_choice = 1;
  } else {
    rows[P].level += 1;
    // Buying row 1 refills air stock to its new cap.
    if (P == 1) g_air_stock = 30 * rows[1].level;
  }
  if (get_slot_int(11) == 1) {
    // Character 1's charge effects are replaced to match the new weapon row, only while charging.
    if (P == 2) {
      remove_objects_of_kind(36, 126);
      if (g_charge_counter > 0) spawn_object(0, 36, 0, p.cx, p.cy, 123, 0, 0);
    } else if (P == 3) {
      remove_objects_of_kind(36, 123);
      if (g_charge_counter > 0) {
        spawn_object(0, 36, 0, p.cx, p.cy, 126, 0, 0);
        spawn_object(0, 36, 0, p.cx, p.cy, 126, 1, 0);
      }
    } else if (P == 4) {
      // Row 4 sets 360 counts per level, so level 2 gives 720, and lifts the charge to at least
      // 10000.
      g_power_timer = rows[4].level * 360;
      if (g_charge_counter < 10000) g_charge_counter = 10000;
    }
  }
  if (P == 5) spawn_object(0, 36, 0, p.cx, p.cy, 108, 0, 0);
  // Takes the cost of row P after its level has changed.
  p.tres -= rows[P].cost;
  play_sound_effect(8, -1.0f);
  SaveSlot& slot = g_save_slots[checked_current_slot()];
  slot.power_ups_bought += 1;
  if (P > 0) slot.high_power_ups += 1;
  spawn_object(0, 36, 0, p.cx, p.cy, 10, 0, 0);
  // Icon 0 is 1 when row 2 is unused, plus 10 for character 1.
  g_ring_icons[0] = (rows[2].level == -1 ? 1 : 0) + (get_slot_int(11) == 1 ? 10 : 0);
}
