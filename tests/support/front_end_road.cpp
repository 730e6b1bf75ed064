/*
 * Drives the front end through a GameHarness with the player's keys and records music changes.
 * power_on resets the globals a scene reads, clears objects and runs the real start-up from the
 * loading scene; start does the same, then puts the front end on the new-or-continue scene. press
 * and hold queue keys for the next passes through hold_next and then call step, which runs one
 * pass at a time and appends g_current_music whenever it differs from the last value seen.
 */
#include "support/front_end_road.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frontend/new_run.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "stage/stage.h"
#include "support/front_end_reset.h"

namespace {

// What a fresh process starts with, so that the cases of one table do not see each other's run.
void reset_front_end_state() {
  // Slots, common data and trophy flags are cleared byte for byte, so each case in a table starts
  // as if no save had been loaded.
  std::memset(g_save_slots, 0, sizeof g_save_slots);
  std::memset(&g_common_data, 0, sizeof g_common_data);
  std::fill(std::begin(g_trophy_flags), std::end(g_trophy_flags), 0);
  g_current_music = 0;
  reset_front_end_scene_state();
}

}  // namespace

void FrontEndRoad::power_on() {
  reset_front_end_state();
  clear_all_objects();
  g_front_end_scene = kSceneLoading;
  g_menu_cursor = 0;
  // A non-zero start-up result fails the test here and returns from power_on before the music is
  // recorded.
  ASSERT_EQ(harness_.start(), 0);
  // The track the start-up set counts as already seen, so music() lists only tracks that start
  // after power-on.
  last_music_ = g_current_music;
}

void FrontEndRoad::start() {
  power_on();
  g_main_mode = 0;
  // These are set after power_on, so the loading scene the start-up chose is skipped.
  g_front_end_scene = kSceneNewOrContinue;
  g_menu_cursor = 0;
}

void FrontEndRoad::press(int scan_code, int times) {
  for (int i = 0; i < times; ++i) {
    harness_.hold_next(1, {scan_code});
    // Two passes: the pass that holds the key and the pass after it, with the key released, on
    // which the scene reads it.
    step(2);
  }
}

void FrontEndRoad::hold(int scan_code, int passes) {
  harness_.hold_next(passes, {scan_code});
  step(passes);
}

void FrontEndRoad::step(int passes) {
  for (int i = 0; i < passes; ++i) {
    harness_.step(1);
    // Music is checked after every single pass, so two changes within one step(n) are both
    // recorded.
    if (g_current_music != last_music_) {
      music_.push_back(g_current_music);
      last_music_ = g_current_music;
    }
  }
}
