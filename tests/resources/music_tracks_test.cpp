#include <gtest/gtest.h>

#include "resources/loaders.h"
#include "shell/shell.h"
#include "support/game_harness.h"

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

}  // namespace
