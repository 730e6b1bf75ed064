// A player who only runs right and jumps when blocked, walking a stage part to its exit with the
// stage objects kept from spawning, so the walk tests the ground alone.
#pragma once

#include "support/stage_run.h"

struct StageWalk {
  bool reached_exit = false;  // play left the area through its exit
  float best_x = 0;           // the greatest x the player reached
  int frames = 0;
};

// Runs right and, when the player has not moved on for a few frames, holds jump for 40 frames. When
// jumping does not get it past (the wall behind the exit), it backs off left in a jump for 40
// frames, which carries it up through the exit beacon, and tries again.
StageWalk walk_to_exit(StageRun& run, int frame_limit);
