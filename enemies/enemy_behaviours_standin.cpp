// Least of the stage-object and boss dispatchers until their behaviours are built: a row sets its
// first frame on its first update; stage objects keep the area-17 treasure rule and the despawn of
// rows that drifted far from the view, with the re-arming of their placement.
#include "enemies/enemies.h"
#include "objects/objects.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

int g_boss_attack_counter;

void update_stage_object(int kind, int row) {
  if (kind < 0 || kind > 54 || !object_row_valid(row)) return;
  GameObject& o = g_objects[row];
  if (o.img == -1) {
    o.img = 0;
    o.fram = 0;
  }
  if (Area == 17) o.tres = 1;
  if (o.time > 120 && (o.cx < wx - 200 || o.cx > wx + 600 || o.cy < wy - 500 || o.cy > wy + 740)) {
    if (placement_row_valid(o.placement_row)) g_placement_table[o.placement_row].spawned = 0;
    clear_object(row);
  }
}

void update_boss(int row, int kind) {
  if (kind < 0 || kind > 8 || !object_row_valid(row)) return;
  GameObject& o = g_objects[row];
  if (o.img == -1) {
    o.img = 0;
    o.fram = 0;
  }
}
