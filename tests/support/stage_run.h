// Stage play through the real start-up and main loop, without data files: a fresh save slot of the
// chosen character and difficulty, a run started in an area, passes stepped with keys held.
#pragma once

#include <initializer_list>
#include <vector>

#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/game_harness.h"

// The first live effect row of that kind (and mtyp, mty2 when given 0 or more), or -1.
int find_effect_row(int kind, int mtyp = -1, int mty2 = -1);
// How many live effect rows of that kind (and mtyp) there are.
int count_effect_rows(int kind, int mtyp = -1);
// The live effect rows of that kind (and mtyp), in row order.
std::vector<int> live_effect_rows(int kind, int mtyp = -1);
// Whether the row holds a live effect of that kind and mtyp.
bool holds_effect(int row, int kind, int mtyp);
// The live effect rows of that kind (and mtyp) that ran their first call in the frame just stepped.
std::vector<int> new_effect_rows(int kind, int mtyp = -1);

class StageRun {
 public:
  explicit StageRun(int character = 0, int difficulty = 1);

  SaveSlot& slot() { return g_save_slots[0]; }
  GameObject& player() { return g_objects[0]; }
  GameHarness& harness() { return harness_; }

  // A run started in `area` as the stage preview (or, for a room, its stage part's exit) starts it.
  void start(int area);
  // Passes of the main loop with these scan codes held (each pass acts on the keys of the one before).
  void step(int passes, std::initializer_list<int> keys = {});
  // Passes until `done` holds, at most `limit`; false when it never did.
  template <typename Done>
  bool step_until(Done done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step(1);
    }
    return done();
  }
  // The player dies now, as a fall out of the area would kill it.
  void kill_player();
  // A stage part's collision table replaced by one floor with its top at `top`, x 0 to 24576.
  static void lay_floor(float top);
  // The CSV tables of a room: a floor with its top at y 256 from x 0 to 1536.
  static void write_room_tables(int area);

 private:
  GameHarness harness_;
};
