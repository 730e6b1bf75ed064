/*
 * Adds to ObjectsScenario the frame records that stage objects and effects play, plus helpers that
 * spawn stage objects and find live ones by kind.
 */
#include "support/stage_object_scene.h"

#include "stage/area_tables.h"
#include "stage/stage.h"

StageObjectScene::StageObjectScene(const ScenarioSetup& setup, float player_x) : ObjectsScenario(setup) {
  load_effect_frame_records();
  load_sheet_frame_records(23, 0);
  // Sheets 22 and 21 load in variant Area / 2, so area 2 uses variant 1; sheet 23 always uses
  // variant 0.
  load_sheet_frame_records(22, Area / 2);
  load_sheet_frame_records(21, Area / 2);
  g_flash_timer = 990;
  place_player(player_x);
}

int StageObjectScene::add_placement(int kind, float x, float y) {
  const int i = g_placement_count++;
  g_placement_table[i] = {kind, 0, 0, x, y};
  return i;
}

int StageObjectScene::spawn_kind(int kind, float x, float y, int facing, int placement) {
  // Ties the object to its placement row through mtyp: placement 4 gives 3004, and no placement
  // gives 0.
  const int mtyp = placement >= 0 ? 3000 + placement : 0;
  const int row = spawn_object_row(15, kStageObjectClass, mtyp, x, y, kind, 0, 0);
  g_objects[row].facing = facing;
  if (placement >= 0) g_placement_table[placement].spawned = 1;
  count_live_objects();
  return row;
}

int StageObjectScene::count_kind(int kind) {
  int n = 0;
  // Row 0 is the player's row and is never counted.
  for (int i = 1; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type >= 21 && o.type <= 23 && o.kind == kind) ++n;
  }
  return n;
}

int StageObjectScene::find_kind(int kind) {
  for (int i = 1; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type >= 21 && o.type <= 23 && o.kind == kind) return i;
  }
  return -1;
}
