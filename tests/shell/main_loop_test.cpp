#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/frontend.h"
#include "objects/objects.h"
#include "support/game_harness.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "stage/stage.h"

namespace {
void set_trail_player(float cx, float cy, int img, int facing) {
  g_objects[0].cx = cx;
  g_objects[0].cy = cy;
  g_objects[0].img = img;
  g_objects[0].facing = facing;
}
}  // namespace

namespace {

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(game.start(), 0); }
  GameHarness game;
};

// ---- start-up ------------------------------------------------------------------------------------

TEST_F(MainLoopTest, StartUpSetsTheSharedGlobals) {
  EXPECT_EQ(g_draw_offset_x, 13);
  EXPECT_EQ(g_draw_offset_y, 0);
  EXPECT_EQ(g_debug_text_x, 40);
  EXPECT_EQ(g_debug_text_y, 240);
  EXPECT_EQ(g_music_enabled, 1);
  EXPECT_EQ(g_autosave, 1);
  const std::vector<int> map(g_item_category_map, g_item_category_map + 13);
  EXPECT_EQ(map, (std::vector<int>{0, 2, 1, 4, 3, 2, 0, 3, 1, 4, 2, 3, 5}));
  EXPECT_EQ(g_sin_table[0], 0.0f);
  EXPECT_EQ(g_sin_table[64], 1.0f);
  EXPECT_EQ(g_cos_table[128], -1.0f);
  EXPECT_EQ(g_sin_table[32], static_cast<float>(std::sin(32 * 0.02454369328916073)));
  EXPECT_LT(g_sin_table[192], -0.999f);
  // No data folder here: the logo load fails and leaves -1 for the loading scene.
  EXPECT_EQ(get_sprite_handle(0, 0, 64, 1), -1);
  EXPECT_EQ(g_key_state[4][0], scan::kZ);
}

TEST(MainLoopStartUp, AppliesTheSavedWindowPosition) {
  GameHarness game;
  CommonData common = default_common_data();
  common.window_x = 123;
  common.window_y = 45;
  write_common_data_file(common);
  ASSERT_EQ(game.start(), 0);
  int x = 0, y = 0;
  GetWindowTopLeft(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
}

TEST(MainLoopWinMain, RunsPassesUntilTheWindowCloses) {
  TempWorkDir dir;
  SetHeadlessMode(1);
  static int seen_passes;
  g_loop_frame_hook = [](int passes_done) {
    seen_passes = passes_done;
    if (passes_done == 3) HeadlessRequestClose();
  };
  EXPECT_EQ(WinMain(), 0);
  g_loop_frame_hook = nullptr;
  EXPECT_EQ(seen_passes, 3);
  EXPECT_EQ(GameCount, 3);
  EXPECT_EQ(g_common_data.total_play_time, 3);
}

TEST_F(MainLoopTest, StepEndsOnceTheWindowIsClosed) {
  EXPECT_TRUE(game.step(2));
  HeadlessRequestClose();
  EXPECT_FALSE(game.step());
  EXPECT_EQ(GameCount, 2);
}

// ---- caps -----------------------------------------------------------------------------------------

TEST_F(MainLoopTest, PlayTimeStopsAtItsCap) {
  g_common_data.total_play_time = kPlayTimeCap - 1;
  game.step();
  EXPECT_EQ(g_common_data.total_play_time, kPlayTimeCap);
  game.step(2);
  EXPECT_EQ(g_common_data.total_play_time, kPlayTimeCap);
  // A changed file may hold more than the cap; it is brought down, not counted on past it.
  g_common_data.total_play_time = 0x7fffffff;
  game.step();
  EXPECT_EQ(g_common_data.total_play_time, kPlayTimeCap);
}

TEST_F(MainLoopTest, SyegaIsCappedAtTheEndOfThePass) {
  struct Case {
    int before;
    int after;
  };
  for (const Case c : {Case{99999, 99999}, Case{100000, 99999}, Case{150000, 99999}, Case{42, 42}}) {
    g_common_data.Syega = c.before;
    game.step();
    EXPECT_EQ(g_common_data.Syega, c.after) << c.before;
  }
}

// ---- modes ----------------------------------------------------------------------------------------

class UnknownModeTest : public MainLoopTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnknownModeTest, RunsNoHandlerButKeepsTheShellDuties) {
  g_main_mode = GetParam();
  g_trophy_requests[1] = 1;
  game.hold_next(2, {scan::kZ});
  const int count = GameCount;
  game.step(2);
  EXPECT_EQ(GameCount, count + 2);
  EXPECT_EQ(g_trophy_banner_active[1], 1);
  EXPECT_EQ(g_trophy_banner_frame, 2);
  EXPECT_EQ(g_key_hold[scan::kZ], 2);
  EXPECT_EQ(g_buttons[kButtonA], 2);
  EXPECT_EQ(g_pace_index, 2);
  // Nothing is drawn but the banner's band across the top (18 rows on its second frame).
  const uint32_t* frame = HeadlessPresentedFrame();
  const int first_below_band = 18 * kScreenWidth;
  for (int i = first_below_band; i < kScreenWidth * kScreenHeight; ++i) {
    ASSERT_EQ(frame[i], frame[first_below_band]) << "pixel " << i;
  }
  EXPECT_NE(frame[12 * kScreenWidth + 40], frame[first_below_band]);  // its white edge
}

INSTANTIATE_TEST_SUITE_P(Modes, UnknownModeTest, ::testing::Values(5, -1));

// ---- Delete key -----------------------------------------------------------------------------------

TEST_F(MainLoopTest, HeldDeleteResetsTheWindowOnEveryPassFromTheNext) {
  const std::vector<uint8_t> saved = read_bytes(kCommonDataFile);
  auto move_window = [] {
    g_common_data.window_x = 100;
    g_common_data.window_y = 200;
    g_common_data.window_size = 3;
    SetWindowTopLeft(100, 200);
  };
  move_window();
  game.hold(1, 2, {scan::kDelete});
  game.step();  // Delete is only sampled at the end of this pass
  EXPECT_EQ(g_common_data.window_size, 3);

  for (int pass = 2; pass <= 3; ++pass) {
    game.step();
    int x = -1, y = -1;
    GetWindowTopLeft(&x, &y);
    EXPECT_EQ(g_common_data.window_size, 0) << pass;
    EXPECT_EQ(g_common_data.window_x, 0) << pass;
    EXPECT_EQ(g_common_data.window_y, 0) << pass;
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    move_window();
  }
  game.step();  // released at the end of pass 3
  EXPECT_EQ(g_common_data.window_size, 3);
  EXPECT_EQ(read_bytes(kCommonDataFile), saved);  // nothing is saved by the reset
}

// ---- trophy banner choice -------------------------------------------------------------------------

TEST_F(MainLoopTest, BannersShowOneAtATimeLowestFirst) {
  g_trophy_requests[3] = 1;
  g_trophy_requests[5] = 1;
  game.step();
  EXPECT_EQ(g_trophy_banner_active[3], 1);
  EXPECT_EQ(g_trophy_banner_active[5], 0);
  EXPECT_EQ(g_trophy_banner_frame, 1);

  game.step(139);  // banner 3 ends on its 140th frame and clears its flags
  EXPECT_EQ(g_trophy_banner_active[3], 0);
  EXPECT_EQ(g_trophy_requests[3], 0);
  EXPECT_EQ(g_trophy_banner_active[5], 0);

  game.step();
  EXPECT_EQ(g_trophy_banner_active[5], 1);
  EXPECT_EQ(g_trophy_banner_frame, 1);
}

TEST_F(MainLoopTest, ALowerRequestWaitsForTheShowingBanner) {
  g_trophy_requests[4] = 1;
  game.step(10);
  g_trophy_requests[2] = 1;
  game.step();
  EXPECT_EQ(g_trophy_banner_active[2], 0);
  EXPECT_EQ(g_trophy_banner_active[4], 1);
  EXPECT_EQ(g_trophy_banner_frame, 11);
  game.step(129);  // banner 4's 140th frame
  EXPECT_EQ(g_trophy_banner_active[4], 0);
  game.step();
  EXPECT_EQ(g_trophy_banner_active[2], 1);
}

// ---- frame pacing ---------------------------------------------------------------------------------

// Clock at the end of each of `frames` pacer calls; work[i] ms are spent before call i.
std::vector<int64_t> pace(int frames, const std::vector<std::pair<int, int64_t>>& work = {}) {
  std::vector<int64_t> ends;
  for (int i = 0; i < frames; ++i) {
    for (const auto& [at, ms] : work) {
      if (at == i) HeadlessAdvanceClock(ms);
    }
    pace_frame();
    ends.push_back(GetMillisecondCount());
  }
  return ends;
}

TEST_F(MainLoopTest, PacerHoldsSixtyFramesPerSecond) {
  const int64_t t0 = GetMillisecondCount();
  const std::vector<int64_t> ends = pace(62);
  EXPECT_EQ(ends[0], t0);  // the very first frame does not wait
  for (int i = 1; i < 60; ++i) EXPECT_EQ(ends[i], t0 + 16 * i) << i;
  EXPECT_EQ(ends[60], t0 + 1000);  // the 60th wait fills out the rest of the second
  EXPECT_EQ(ends[61], t0 + 1016);
}

TEST_F(MainLoopTest, LateFramesAreNotCaughtUpBeyondTheirBlock) {
  const int64_t t0 = GetMillisecondCount();
  // Frame 3 takes 200 ms: it sleeps nothing, and the frames after it wait only once their
  // 16 ms slot has passed the late end.
  const std::vector<int64_t> ends = pace(61, {{3, 200}});
  EXPECT_EQ(ends[2], t0 + 32);
  EXPECT_EQ(ends[3], t0 + 232);
  EXPECT_EQ(ends[14], t0 + 232);
  EXPECT_EQ(ends[15], t0 + 240);
  EXPECT_EQ(ends[60], t0 + 1000);
}

TEST_F(MainLoopTest, ALateBlockStartReBasesTheBlock) {
  const int64_t t0 = GetMillisecondCount();
  // The first frame of the second block ends 1500 ms late; the new block counts from its end.
  const std::vector<int64_t> ends = pace(62, {{60, 1500}});
  EXPECT_EQ(ends[59], t0 + 944);
  EXPECT_EQ(ends[60], t0 + 944 + 1500);
  EXPECT_EQ(ends[61], t0 + 944 + 1500 + 16);
}

TEST_F(MainLoopTest, PacerNeverSleepsMoreThanOneSecond) {
  pace(2);
  // A block start far ahead of the clock (a clock that jumped back), beyond 32 bits.
  g_pace_block_start = GetMillisecondCount() + 5'000'000'000;
  int64_t before = GetMillisecondCount();
  pace_frame();
  EXPECT_EQ(GetMillisecondCount() - before, 1000);

  g_pace_index = 0;
  g_pace_block_start = GetMillisecondCount() + 5'000'000'000;
  before = GetMillisecondCount();
  pace_frame();
  EXPECT_EQ(GetMillisecondCount() - before, 1000);
}

TEST_F(MainLoopTest, EachPassIsPaced) {
  const int64_t t0 = GetMillisecondCount();
  game.step(3);
  EXPECT_EQ(GetMillisecondCount(), t0 + 32);
}

// ---- player trail ---------------------------------------------------------------------------------

TEST_F(MainLoopTest, TrailSamplesEverySecondUpdate) {
  Area = 0;
  reset_stage_run();
  ASSERT_EQ(g_trail_recording, 1);
  struct Sample {
    int area_count;
    float cx;
    int img;
    int column;
  };
  // AreaCount -1 and 0 share column 0, the later update winning; floats truncate toward zero.
  for (const Sample s : {Sample{-1, 5.9f, 1, 0}, Sample{0, -7.9f, 2, 0}, Sample{1, 9.5f, 3, 0},
                         Sample{2, 11.0f, 4, 1}, Sample{14401, 20.0f, 5, 7200}}) {
    AreaCount = s.area_count;
    set_trail_player(s.cx, s.cx + 100, s.img, s.img % 2);
    record_player_trail();
    EXPECT_EQ(g_player_trail[0][s.column], static_cast<int>(s.cx)) << s.area_count;
    EXPECT_EQ(g_player_trail[1][s.column], static_cast<int>(s.cx + 100)) << s.area_count;
    EXPECT_EQ(g_player_trail[2][s.column], s.img) << s.area_count;
    EXPECT_EQ(g_player_trail[3][s.column], s.img % 2) << s.area_count;
  }
  EXPECT_EQ(g_player_trail[0][0], 9);  // AreaCount 1 was the last to write column 0
  EXPECT_EQ(g_player_trail[2][0], 3);
}

TEST_F(MainLoopTest, TrailStopsWhenFullAndStaysOff) {
  Area = 2;
  reset_stage_run();
  set_trail_player(1.0f, 2.0f, 3, 1);
  AreaCount = 14402;
  record_player_trail();
  EXPECT_EQ(g_trail_recording, 0);
  EXPECT_EQ(g_player_trail[2][7201], 0);
  AreaCount = 10;
  record_player_trail();
  EXPECT_EQ(g_player_trail[2][5], 0);
}

TEST_F(MainLoopTest, TrailIsNotRecordedInOddAreasOrWhenOff) {
  set_trail_player(1.0f, 2.0f, 3, 1);
  AreaCount = 20;
  for (int area : {1, 15, 17}) {
    Area = area;
    g_trail_recording = 1;
    record_player_trail();
    EXPECT_EQ(g_player_trail[2][10], 0) << area;
  }
  Area = 0;
  g_trail_recording = 0;
  record_player_trail();
  EXPECT_EQ(g_player_trail[2][10], 0);
}

}  // namespace
