// Least of the effect dispatcher until the behaviours are built: an effect of kind 0-138 sets its
// first frame and removes itself; a kind above 138 runs nothing. The area exit keeps its touch
// zone so areas can follow one another.
#include "effects/effects.h"
#include "objects/objects.h"

void update_effect(int kind, int row) {
  if (kind < 0 || kind > 138 || !object_row_valid(row)) return;
  constexpr int kGoalEffect = 12;
  if (kind == kGoalEffect) {
    area_exit(row);
    return;
  }
  GameObject& o = g_objects[row];
  if (o.img == -1) {
    o.img = 0;
    o.fram = 0;
  }
  clear_object(row);
}
