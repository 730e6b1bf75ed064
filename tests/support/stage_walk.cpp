/*
 * Steps the run one pass at a time, choosing keys from how far the player has moved right, until
 * play leaves the area, the player dies or the frame limit is reached.
 */
#include "support/stage_walk.h"

StageWalk walk_to_exit(StageRun& run, int frame_limit) {
  const int area = Area;
  g_placement_count = 0;
  StageWalk walk;
  walk.best_x = run.player().cx;
  float last_x = walk.best_x;
  int stuck = 0;
  int jump_hold = 0;
  int back_off = 0;
  for (; walk.frames < frame_limit && Area == area; ++walk.frames) {
    if (run.player().life <= 0) break;
    const float x = run.player().cx;
    // A pass counts as stuck unless x gained more than half a pixel; 100.0 then 100.4 adds one.
    stuck = x > last_x + 0.5f ? 0 : stuck + 1;
    last_x = x;
    if (x > walk.best_x) walk.best_x = x;
    // After 120 stuck passes on the ground, backing off comes before any jump and clears stuck
    // each pass.
    if (back_off == 0 && stuck > 120 && run.player().jump == 0) back_off = 40;
    if (back_off > 0) {
      --back_off;
      stuck = 0;
      run.step(1, {scan::kLeft, scan::kX});
      continue;
    }
    if (jump_hold == 0 && stuck > 6 && run.player().jump == 0) jump_hold = 40;
    if (jump_hold > 0) {
      --jump_hold;
      run.step(1, {scan::kRight, scan::kX});
    } else {
      run.step(1, {scan::kRight});
    }
  }
  // Only a move to the next area counts as reaching the exit.
  walk.reached_exit = Area == area + 1;
  return walk;
}
