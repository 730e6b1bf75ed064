// The power meter: the player's treasure points at the highest upgrade row it can pay for, is
// capped at the dearest row in reach, and running dry drops the ring item.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

void update_power_meter() {
  GameObject& p = g_objects[0];
  int previous = g_power_meter_row;
  if (p.tres <= 0) {
    if (g_ring_item != 0) g_ring_loss_flash = 30;
    g_ring_item = 0;
    g_ring2_skill_state = 0;
    g_ring5_skill_state = 0;
    p.tres = 0;
    g_power_meter_row = -1;
    previous = -1;
  }
  wy = static_cast<float>(static_cast<int>(wy));

  // A cost over 1000 can never be paid, so it ends the list; later rows are ignored.
  int cap = 0;
  for (int i = 0; i < kUpgradeRows && g_upgrade_rows[i].cost <= 1000; ++i) cap = g_upgrade_rows[i].cost;
  g_tres_cap = cap;
  if (p.tres > g_tres_cap) p.tres = g_tres_cap;

  for (int i = 0; i < kUpgradeRows; ++i) {
    if (g_upgrade_rows[i].cost > p.tres) {
      g_power_meter_row = i - 1;
      break;
    }
  }

  const int row = g_power_meter_row;
  if (AreaCount > 2 && row > previous && row >= 0 && g_upgrade_rows[row].level != g_upgrade_rows[row].max_level)
    play_sound_effect(25, -1.0f);
}
