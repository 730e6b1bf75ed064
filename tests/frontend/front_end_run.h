// The front end through the real start-up and main loop: a working folder with the save files and
// short music tracks a case needs, scenes entered by number, and key presses as a player makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "frontend/frontend.h"
#include "frontend/title_scenes.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "support/game_harness.h"
#include "support/ogg_fixture.h"

class FrontEndRun {
 public:
  // Music track n as a short tone ("sound/bgmNN.ogg"); call before start().
  static void write_music(int track, double seconds = 2.0) {
    char path[64];
    std::snprintf(path, sizeof path, "sound/bgm%02d.ogg", track);
    write_sound(path, seconds);
  }
  static void write_sound(const std::string& path, double seconds = 0.5) {
    write_bytes(path, "", 0);  // makes the folder
    EXPECT_TRUE(fixture::write_ogg(path, kMixRate, {{seconds, 0.2}})) << path;
  }

  // The real start-up, with the loading scene's frames ahead. The front end's state is as at power-on
  // also for the second case of a table run in the same process.
  void start(uint32_t seed = 7) {
    clear_all_objects();
    g_main_mode = g_front_end_scene = g_scene_frame = g_menu_cursor = g_cursor_idle_frames = 0;
    g_title_menu_badges_shown = g_opening_frame = g_object_viewer_ready = g_object_viewer_timer = 0;
    ASSERT_EQ(game_.start(seed), 0);
  }

  // Start-up, everything the loading screen loads loaded at once, then the scene entered at the frame given.
  void start_in(int scene, int frame = 0, uint32_t seed = 7) {
    start(seed);
    for (int f = 30; f <= 42; ++f) run_loading_schedule(f);
    enter(scene, frame);
  }
  static void enter(int scene, int frame = 0) {
    g_main_mode = 0;
    g_front_end_scene = scene;
    g_scene_frame = frame;
  }

  void step(int passes = 1) { ASSERT_TRUE(game_.step(passes)); }
  // Keys held for one pass; the scene reads them on the pass after, which is also run.
  void press(std::initializer_list<int> keys) {
    game_.hold_next(1, keys);
    step(2);
  }
  // Keys held for `passes` passes (the scene sees them from the second on).
  void hold(int passes, std::initializer_list<int> keys) {
    game_.hold_next(passes, keys);
    step(passes);
  }
  // Passes until `done` holds, at most `limit`; false when it never did.
  template <typename Done>
  bool step_until(Done done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) step();
    return done();
  }

  static bool music_playing(int track) { return IsSoundPlaying(g_music_handles[track]) == 1; }
  static int live_effects(int kind) {
    int n = 0;
    for (const GameObject& o : g_objects) n += o.life > 0 && o.type == kEffectClass && o.kind == kind;
    return n;
  }
  static int live_rows() {
    int n = 0;
    for (const GameObject& o : g_objects) n += o.life > 0;
    return n;
  }

  GameHarness& game() { return game_; }

 private:
  GameHarness game_;
};

// A picture of one colour, w x h pixels, loaded through the platform as the game loads its sheets.
inline int solid_picture(const std::string& name, int w, int h, uint32_t argb) {
  std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(w), char(w >> 8), char(h), char(h >> 8), 32, 0x28};
  for (int i = 0; i < w * h; ++i) bytes += {char(argb), char(argb >> 8), char(argb >> 16), char(255)};
  write_bytes(name, bytes.data(), bytes.size());
  const int handle = LoadImageFile(name.c_str(), 0);
  EXPECT_GT(handle, 0) << name;
  return handle;
}

inline uint32_t back_pixel(int x, int y) { return HeadlessBackBuffer()[y * kScreenWidth + x]; }
