#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "support/game_harness.h"
#include "support/ogg_fixture.h"

namespace {

TEST(MusicTracks, MissingFilesLeaveMinusOneInTheirEntriesOnly) {
  TempWorkDir dir;  // no sound folder here
  g_music_handles[23] = 0;
  load_music();
  for (int t = 0; t <= 22; ++t) EXPECT_EQ(g_music_handles[t], -1) << t;
  for (int t = 23; t < 64; ++t) EXPECT_EQ(g_music_handles[t], 0) << t;
  EXPECT_STREQ(g_path_buffer, "sound/bgm22.ogg");
  // Missing tracks are silent, and a fade passes over them.
  g_music_enabled = 1;
  play_music(14, 0);
  set_music_volume(0.5f);
  EXPECT_EQ(g_current_music, 14);
}

double rms_of_next(double seconds) {
  std::vector<int16_t> out(static_cast<size_t>(std::lround(seconds * kMixRate)) * 2);
  HeadlessMixAudio(out.data(), out.size() / 2);
  double sum = 0;
  for (size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
  return std::sqrt(sum / double(out.size() / 2)) / 32768.0;
}

TEST(MusicTracks, LoopedTrackReturnsToItsLoopPointAndOnceTracksEnd) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  std::filesystem::create_directories("sound");
  // Track 7 loops back to 0.766 s: silence up to there, a tone after it.
  ASSERT_TRUE(fixture::write_ogg("sound/bgm07.ogg", kMixRate, {{0.766, 0.0}, {0.434, 0.5}}));
  ASSERT_TRUE(fixture::write_ogg("sound/bgm00.ogg", kMixRate, {{0.5, 0.5}}));
  load_music();
  ASSERT_GT(g_music_handles[7], 0);
  EXPECT_EQ(g_music_handles[8], -1);
  g_save_slots[checked_current_slot()].settings.music_level = 4;
  g_music_enabled = 1;

  play_music(7, 0);
  EXPECT_LT(rms_of_next(0.7), 0.01);
  rms_of_next(0.5);
  // Looped from the top it would be silent here; from 0.766 s it is the tone.
  EXPECT_GT(rms_of_next(0.35), 0.25);

  play_music(0, 0);
  rms_of_next(0.7);
  EXPECT_EQ(IsSoundPlaying(g_music_handles[0]), 0);
  EXPECT_LT(rms_of_next(0.3), 0.01);
}

}  // namespace
