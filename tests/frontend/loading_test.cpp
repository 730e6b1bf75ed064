// Power-on through the loading screen: one group of resources per frame, the stored language on its
// last frame, then the opening and, when it has run its course, the title.
#include "front_end_run.h"
#include "frontend/title_scenes.h"
#include "resources/sprite_tables.h"

namespace {

TEST(Loading, StartUpLoadsOneGroupPerFrameThenPlaysTheOpeningInTheStoredLanguage) {
  FrontEndRun run;
  CommonData common = default_common_data();
  common.language = 2;
  write_common_data_file(common);
  FrontEndRun::write_music(0, 2.0);
  FrontEndRun::write_music(1);
  for (int n : {0, 1, 2, 3, 4, 6}) FrontEndRun::write_sound("sound/se0" + std::to_string(n) + ".ogg");
  run.start();
  EXPECT_EQ(g_front_end_scene, kSceneLoading);

  // Keys do nothing here: the loading cannot be skipped.
  run.hold(36, {scan::kZ, scan::kSpace});  // frames 0..35
  EXPECT_EQ(g_music_handles[0], 0) << "music loads on frame 36";
  run.step();
  EXPECT_GT(g_music_handles[0], 0);
  EXPECT_GT(g_music_handles[1], 0);
  EXPECT_EQ(g_music_handles[2], -1);
  EXPECT_EQ(g_se_handles[0], 0) << "sound effects load on frame 41";
  run.step(5);  // frames 37..41
  for (int n = 0; n < 5; ++n) EXPECT_GT(g_se_handles[n], 0) << n;
  EXPECT_EQ(g_se_handles[5], -1) << "the first missing file ends the group";
  EXPECT_EQ(g_se_handles[6], 0) << "and what follows it is not loaded";

  run.step(48);  // up to frame 89
  EXPECT_EQ(g_front_end_scene, kSceneLoading);
  EXPECT_EQ(g_scene_frame, 90);
  EXPECT_EQ(g_language, 0) << "the loading screen itself is drawn in language 0";
  run.step();  // frame 90
  EXPECT_EQ(g_front_end_scene, kSceneOpening);
  EXPECT_EQ(g_language, 2);
  EXPECT_EQ(g_cursor_idle_frames, 91);

  run.step();  // the opening's first frame starts its music
  EXPECT_EQ(g_current_music, 0);
  EXPECT_TRUE(FrontEndRun::music_playing(0));
  EXPECT_EQ(g_opening_frame, 1);

  ASSERT_TRUE(run.step_until([] { return g_front_end_scene != kSceneOpening; }, kOpeningFrames));
  EXPECT_EQ(g_front_end_scene, kSceneTitle);
  EXPECT_EQ(g_opening_frame, 0);
  EXPECT_EQ(g_scene_frame, 1);
  run.step();
  EXPECT_EQ(g_current_music, 1);
  EXPECT_TRUE(FrontEndRun::music_playing(1));
}

}  // namespace
