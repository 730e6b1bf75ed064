// Least of the stage update's power-up duties until stage play is built: the upgrade rows as an
// area entry sets them and the power meter the stage update points every frame.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

void reset_upgrade_rows() {
  static const int kCosts[5] = {25, 50, 75, 100, 125};
  for (int i = 0; i < 5; ++i) {
    g_upgrade_rows[i].cost = kCosts[i];
    g_upgrade_rows[i].max_level = 3;  // stand-in maxima until the area entry computes them
  }
  const bool shield = get_slot_int(288 + 12) == 1;
  g_upgrade_rows[5] = {shield ? 1 : 0, 0, shield ? 150 : 100050};
  g_upgrade_rows[6] = {0, 0, 100050};
  g_upgrade_rows[0].level = 0;
  g_upgrade_rows[1].level = 0;
  g_upgrade_rows[4].level = 0;
  const bool row3_first = get_slot_int(10) == 1;
  g_upgrade_rows[2].level = row3_first ? -1 : 0;
  g_upgrade_rows[3].level = row3_first ? 0 : -1;
}

void update_power_meter() {
  GameObject& p = g_objects[0];
  g_power_meter_row = -1;
  if (p.tres > 0) {
    for (int i = 0; i < kUpgradeRows; ++i)
      if (g_upgrade_rows[i].cost <= p.tres) g_power_meter_row = i;
  }
  if (p.tres <= 0) {
    if (g_ring_item != 0) g_ring_loss_flash = 30;
    g_ring_item = 0;
    g_ring_item2_state = 0;
    g_ring_item5_state = 0;
    p.tres = 0;
    g_power_meter_row = -1;
  }
  int cap = 0;
  for (int i = 0; i < kUpgradeRows && g_upgrade_rows[i].cost <= 1000; ++i) cap = g_upgrade_rows[i].cost;
  if (p.tres > cap) p.tres = cap;
}
