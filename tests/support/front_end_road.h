// The front end driven through the real main loop from the new-game screen (scene 4), with the
// keys a player presses, recording the music tracks that start on the way.
#pragma once

#include <vector>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace key {
constexpr int A = scan::kZ, B = scan::kX, Y = scan::kC, X = scan::kV, ST = scan::kSpace;
constexpr int Up = scan::kUp, Down = scan::kDown, Left = scan::kLeft, Right = scan::kRight;
}  // namespace key

class FrontEndRoad {
 public:
  // The working folder exists from here on, so save-file fixtures can be written before start().
  FrontEndRoad() = default;

  // The real start-up, then the front end on scene 4 with its cursor on new game.
  void start();
  // The real start-up left at power-on: the loading scene comes first.
  void power_on();
  // One press: the key is down for one pass, and the scene reads it on the pass after.
  void press(int scan_code, int times = 1);
  // The key held for `passes` passes (the scene sees counters 1 .. passes - 1 meanwhile).
  void hold(int scan_code, int passes);
  void step(int passes = 1);
  template <typename Done>
  bool step_until(Done done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step(1);
    }
    return done();
  }

  // Tracks in the order they started.
  const std::vector<int>& music() const { return music_; }
  GameHarness& harness() { return harness_; }

 private:
  GameHarness harness_;
  std::vector<int> music_;
  int last_music_ = -1;
};
