// Waking stage objects from the placement table as the view comes near them. A killed object's row
// waits a while before it may wake again; some kinds never come back within one visit.
#include "objects/objects.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kPlacementMtypBase = 3000;
constexpr int kFallingSpinner = 2;
constexpr int kBird = 40;
constexpr int kEmerger = 50;

constexpr int kWaitAfterFree = 360;
constexpr int kEmergerWait = 10;

// Kinds that take the low object rows.
bool starts_at_row_1(int kind) {
  switch (kind) {
    case 6: case 9: case 12: case 20: case 26: case 33: case 39:
    case 41: case 42: case 45: case 49: case 51: case 53: case 54:
      return true;
    default:
      return false;
  }
}

bool wakes(const PlacementRow& row) {
  const float top = wy + wyof;
  const bool right_band = row.x > wx + 450 && row.x < wx + 500;
  const bool left_band = row.x > wx - 200 && row.x < wx - 150;
  const bool in_view_x = row.x > wx && row.x < wx + 400;
  switch (row.kind) {
    case kFallingSpinner:
      return row.freed_frames >= kWaitAfterFree && in_view_x && row.y < top;
    case kEmerger:
      return row.freed_frames >= kEmergerWait && in_view_x && row.y > top && row.y < top + 220;
    case kBird:
      return row.freed_frames >= kWaitAfterFree && right_band;
    default:
      return row.freed_frames >= kWaitAfterFree && (right_band || left_band);
  }
}

}  // namespace

void spawn_stage_objects() {
  if (g_placement_count <= 0) return;
  for (int i = 0; i < g_placement_count && i < kPlacementRows; ++i) {
    PlacementRow& row = g_placement_table[i];
    if (row.spawned == 0 && wakes(row)) {
      spawn_object(starts_at_row_1(row.kind) ? 1 : 15, kStageObjectClass, kPlacementMtypBase + i, row.x, row.y,
                   row.kind, 0, 0);
      row.spawned = 1;
    }
    if (row.freed_frames < 0x7fffffff) row.freed_frames += 1;
  }
}
