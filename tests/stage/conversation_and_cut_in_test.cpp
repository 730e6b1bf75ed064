// The boss room's conversation and talk window, the cut-in, and the ambient effects of the update.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/loaders.h"
#include "support/stage_run.h"

namespace {

// A talk table for stage 0 and character 0 in every language folder: rows "side,lines".
void write_talk_table(const std::string& rows) {
  for (const char* lang : {"00", "01", "02"}) {
    std::filesystem::create_directories(std::string(lang) + "/csv");
    std::ofstream(std::string(lang) + "/csv/text00.csv") << rows;
  }
}

// Boss room 1 with its conversation under way.
void start_conversation(StageRun& run) {
  StageRun::write_room_tables(1);
  run.start(1);
  ASSERT_TRUE(run.step_until([] { return g_boss_phase == kPhaseConversation; }, 200));
}

TEST(Conversation, APagesToTheEndMarkerAndBFastForwards) {
  StageRun run;
  write_talk_table("0,2\n1,1\n2,3\n0,1\n");
  start_conversation(run);
  EXPECT_EQ(g_talk_line, 0);
  run.step(2, {scan::kZ});  // the press acts on the pass after it
  EXPECT_EQ(g_talk_line, 1);
  // B held: the press and every third frame after it.
  std::vector<int> lines;
  for (int i = 0; i < 5; ++i) {
    run.step(1, {scan::kX});
    lines.push_back(g_talk_line);
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 2, 2, 3}));
  run.step(3);
  run.step(2, {scan::kZ});  // A on the last line ends the conversation
  EXPECT_EQ(g_boss_phase, kPhaseCutIn);
  EXPECT_EQ(g_talk_line, 0);
  EXPECT_LT(g_boss_phase_timer, 3);
}

TEST(Conversation, ATableWithoutAnEndMarkerEndsAtItsLastRow) {
  StageRun run;
  start_conversation(run);
  for (TalkPage& page : g_talk_pages) page = {0, 1};
  g_talk_line = kTalkPageRows - 1;
  run.step(2, {scan::kZ});
  EXPECT_EQ(g_boss_phase, kPhaseCutIn);
  EXPECT_EQ(g_talk_line, 0);
}

TEST(TalkWindow, EachSideRemembersItsLastPage) {
  StageRun run;
  write_talk_table("0,2\n1,1\n2,3\n0,1\n");
  start_conversation(run);
  struct Case {
    int line;
    int top, bottom;
  };
  for (const Case& c : {Case{0, 0, -1}, Case{1, 0, 1}, Case{2, 0, 2}, Case{3, 3, 2}, Case{4, 3, 2}}) {
    g_talk_line = c.line;
    draw_talk_window();
    EXPECT_EQ(g_talk_last_line[0], c.top) << c.line;
    EXPECT_EQ(g_talk_last_line[1], c.bottom) << c.line;
  }
}

TEST(Conversation, FinalRoomFiguresAtLines7And11) {
  StageRun run;
  StageRun::write_room_tables(17);
  run.start(17);
  g_boss_phase = kPhaseConversation;
  const int figure = spawn_object_row(0, 36, 0, wx + 300, 200, 91, 0, 0);
  g_objects[figure].img = 0;
  count_live_objects();
  g_talk_line = 7;
  spawn_final_talk_effects();
  const int second = find_effect_row(127);
  ASSERT_GE(second, 0);
  EXPECT_EQ(g_objects[second].cx, wx + 300 - 64);
  EXPECT_EQ(g_objects[second].mtyp, 1);
  g_objects[second].facing = 1;
  count_live_objects();
  g_talk_line = 11;
  spawn_final_talk_effects();
  EXPECT_EQ(g_objects[second].mty2, 1);
  EXPECT_EQ(g_objects[second].xmov, -12.0f);
  EXPECT_EQ(g_objects[second].gravity, 1.0f);

  // In another room line 7 is an ordinary line.
  Area = 1;
  clear_object(second);
  g_talk_line = 7;
  spawn_final_talk_effects();
  EXPECT_EQ(find_effect_row(127), -1);
}

TEST(CutIn, WipesTheFieldWhiteAndSpawnsTwentyParticles) {
  StageRun run;
  start_conversation(run);
  g_boss_phase = kPhaseCutIn;
  int spawned = 0;
  for (int t = 0; t <= 332; ++t) {
    g_boss_phase_timer = t;
    const int before = count_effect_rows(8);
    draw_boss_cut_in();
    spawned += count_effect_rows(8) - before;
    if (t == 0 || t == 10) {
      // The field's middle column: empty boxes at t 0, white from t 10.
      const uint32_t* pixels = HeadlessBackBuffer();
      const uint32_t middle = pixels[360 * 1280 + (13 + 200) * 3] & 0xffffff;
      EXPECT_EQ(middle == 0xffffff, t == 10) << t;
    }
  }
  EXPECT_EQ(spawned, 20);
}

TEST(Ambient, SnowStopsPastItsStretchAndNothingFallsWhilePaused) {
  StageRun run;
  run.start(2);
  g_intro_passed = 1;
  struct Case {
    float wx;
    int substate;
    int intro_passed;
    bool snows;
  };
  for (const Case& c : {Case{6048, 0, 1, true}, Case{6048.5f, 0, 1, false}, Case{3000, 1, 1, false},
                        Case{3000, 2, 1, false}, Case{3000, 0, 0, false}}) {
    int flakes = 0;
    for (int frame = 0; frame < 400; ++frame) {
      GameCount = frame;
      wx = c.wx;
      g_stage_substate = c.substate;
      g_intro_passed = c.intro_passed;
      const int before = count_effect_rows(58);
      spawn_snow();
      flakes += count_effect_rows(58) - before;
      clear_all_objects();
    }
    EXPECT_EQ(flakes > 0, c.snows) << c.wx << " " << c.substate;
    if (c.wx == 6048) {
      EXPECT_LT(flakes, 50);  // only draws 0-15 of 0-450 give a flake
    }
  }
}

TEST(Ambient, HintBannerStartsSixtyUpdatesAfterTheFirstPowerUpMoney) {
  StageRun run;
  run.start(0);
  g_main_mode = 1;
  g_stage_substate = 0;
  run.player().tres = 30;
  update_power_hint_banner();
  run.player().tres = 0;  // once started, the delay runs on
  int updates = 1;
  while (g_banner_counter == 0 && updates < 200) {
    update_power_hint_banner();
    ++updates;
  }
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(g_banner_counter, 2);
  EXPECT_EQ(run.slot().one_time_flags[0], 1);
  g_stage_substate = 1;  // paused: the banner holds
  update_power_hint_banner();
  EXPECT_EQ(g_banner_counter, 2);
  g_stage_substate = 0;
  for (int i = 0; i < 400; ++i) update_power_hint_banner();
  EXPECT_EQ(g_banner_counter, 0);  // shown once, never again for this slot
}

}  // namespace
