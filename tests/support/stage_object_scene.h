// The object tests' small room (floor top at y 192 from x -64 to 1600, walls at x 0 and 1600, view
// at (0, 0)) with the player standing at a chosen x and the stage-object and effect sheets' frame
// records loaded, so the behaviours see the frame chains they start. Stage objects are spawned as
// the spawner spawns them: class 22, set-up pending (img -1), optionally tied to a placement row.
#pragma once

#include "support/objects_scenario.h"

class StageObjectScene : public ObjectsScenario {
 public:
  explicit StageObjectScene(const ScenarioSetup& setup = {}, float player_x = 100.0f);

  // A placement row of `kind` at (x, y), waiting (spawn state 0). Returns its index.
  int add_placement(int kind, float x, float y);
  // Kind `kind` spawned at (x, y) facing `facing`, from placement row `placement` when it is one.
  int spawn_kind(int kind, float x, float y, int facing = 0, int placement = kNoPlacement);

  // Live stage-object rows (class 21-23) of the kind, and the first such row (or -1).
  static int count_kind(int kind);
  static int find_kind(int kind);
};
