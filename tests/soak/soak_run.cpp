// An hour of play with random keys from a fresh start: the game must keep running under the
// sanitizers, and its memory must not keep growing. Prints the figures at the start and the end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "frontend/frontend.h"
#include "stage/stage.h"
#include "support/front_end_road.h"
#include "../tools/placeholder_fixture.h"

namespace {

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

int soak_frames() {
  const char* env = std::getenv("QM_SOAK_FRAMES");
  return env ? std::atoi(env) : 216000;
}

// Keys a player has at hand, the confirming key and the directions more often than the rest, as
// a player mostly moves on; Escape is left out, as a player who quits ends the session.
constexpr int kKeys[] = {key::A,    key::A,  key::A,    key::A,     key::A,    key::Right, key::Right,
                         key::Right, key::Left, key::Up, key::Down, key::Y,    key::Y,     key::B,
                         key::X,     key::ST, scan::kA, scan::kS,   scan::kD};

TEST(Soak, OneHourOfRandomPlay) {
  const int frames = soak_frames();
  std::mt19937 random(20261212);
  auto road = std::make_unique<FrontEndRoad>();
  auto power_on = [&] {
    placeholder_fixture::link_shared_set(road->harness().dir());
    road->power_on();
  };
  HeadlessSkipPixels(1);  // an hour of frames: the state is what is checked
  power_on();
  for (int i = 0; i < 600 && g_front_end_scene == kSceneLoading; ++i) road->step(1);
  const long start_kib = resident_kib();  // everything loaded
  long warm_kib = -1;
  int restarts = 0, stage_frames = 0, ending_frames = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int f = 0; f < frames;) {
    // Hold a random handful of keys for a random while, as button mashing does.
    const int hold = 1 + static_cast<int>(random() % 24);
    const int a = kKeys[random() % std::size(kKeys)];
    const int b = kKeys[random() % std::size(kKeys)];
    road->harness().hold_next(hold, {a, b});
    for (int i = 0; i < hold && f < frames; ++i, ++f) {
      if (!road->harness().step(1)) {
        // The game ended itself (a quit from a menu): switch it on again.
        road = std::make_unique<FrontEndRoad>();
        power_on();
        restarts += 1;
        break;
      }
      if (g_main_mode == 1) stage_frames += 1;
      if (g_main_mode == 4) ending_frames += 1;
    }
    if (warm_kib < 0 && f >= 3600) warm_kib = resident_kib();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const long end_kib = resident_kib();
  std::printf("soak: %d passes in %.0f s, %d in stage play, %d in the ending, %d restarts\n", frames, seconds,
              stage_frames, ending_frames, restarts);
  std::printf("soak: resident memory %ld KiB at start, %ld KiB after a minute, %ld KiB at the end\n", start_kib,
              warm_kib, end_kib);
  // Growth after the first minute stays small: nothing is loaded per frame and kept.
  if (warm_kib > 0) {
    EXPECT_LT(end_kib - warm_kib, 256 * 1024) << "resident memory kept growing";
  }
}

}  // namespace
