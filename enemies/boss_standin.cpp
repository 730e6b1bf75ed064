// Least of the boss dispatcher until the bosses are built: a boss sets its first frame on its first
// update and stands still.
#include "enemies/enemies.h"
#include "objects/objects.h"

int g_boss_attack_counter;

void update_boss(int row, int kind) {
  if (kind < 0 || kind > 8 || !object_row_valid(row)) return;
  GameObject& o = g_objects[row];
  if (o.img == -1) {
    o.img = 0;
    o.fram = 0;
  }
}
