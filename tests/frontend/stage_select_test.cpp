// The stage select map and its preview: the open stages, the cursor, the quit question and side
// pages, the help pop-ups, and the preview's build, hold and start of play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/stage_select.h"
#include "resources/loaders.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/front_end_road.h"

namespace {

// The map of save slot 0 with `cleared` stages cleared (ints 32 on), as a start transition opens it.
void open_map(FrontEndRoad& road, int cleared, int character = 0) {
  road.start();
  g_current_save_slot = 0;
  SaveSlot& slot = g_save_slots[0];
  slot = cleared_save_slot();
  slot.in_use = 1;
  slot.character = character;
  slot.difficulty = 1;
  // Marks stages 0 to cleared - 1. No frame has run yet, so the caller can still edit the slot
  // before the stage list is built.
  for (int i = 0; i < cleared; ++i) slot.stage_cleared[i] = 1;
  g_front_end_scene = kSceneStageSelect;
  g_menu_cursor = 0;
}

// Copies the first `g_stage_list_count` entries, so entries past the count do not affect
// comparisons.
std::vector<int> stage_list() { return std::vector<int>(g_stage_list, g_stage_list + g_stage_list_count); }

TEST(StageSelect, OpenStagesGrowWithTheStagesCleared) {
  struct Case {
    std::vector<int> cleared_ints;  // slot ints 32-39 set to 1
    int character;
    std::vector<int> list;
  };
  const Case cases[] = {
      {{}, 0, {0, 1, 2, 3, 4, 5}},
      {{32, 33, 34, 35, 36}, 0, {0, 1, 2, 3, 4, 5}},
      {{32, 33, 35, 36, 37, 39}, 0, {0, 1, 2, 6, 3, 4, 5}},  // the ending's flag counts too
      {{32, 33, 34, 35, 36, 37, 38}, 0, {0, 1, 2, 6, 7, 3, 4, 5}},
      {{32, 33, 34, 35, 36, 37, 38}, 1, {0, 1, 2, 6, 8, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_map(road, 0, c.character);
    // Slot int n is `stage_cleared[n - 32]`.
    for (int n : c.cleared_ints) g_save_slots[0].stage_cleared[n - 32] = 1;
    // One frame builds the stage list from the slot.
    road.step(1);
    EXPECT_EQ(stage_list(), c.list) << c.cleared_ints.size() << " cleared, character " << c.character;
  }
}

TEST(StageSelect, CursorIsHeldToTheOpenStagesAndWraps) {
  struct Case {
    int cursor_in, cursor_out;
  };
  // With 5 stages cleared the list has six entries (0-5). 7 and 6 are clamped to 5, and -2 is
  // clamped to 0.
  for (const Case& c : {Case{7, 5}, Case{6, 5}, Case{-2, 0}, Case{3, 3}}) {
    FrontEndRoad road;
    open_map(road, 5);
    g_menu_cursor = c.cursor_in;
    road.step(1);
    EXPECT_EQ(g_menu_cursor, c.cursor_out) << "from " << c.cursor_in;
  }
  FrontEndRoad road;
  open_map(road, 5);
  // A is pressed on the same frame that clamps the cursor, and the preview opens for position 5.
  g_menu_cursor = 7;  // a cursor from a longer list
  road.press(key::A);
  EXPECT_EQ(g_stage_preview_state, 1);
  EXPECT_EQ(Area, 10) << "the last open stage, 5";

  FrontEndRoad wrap;
  open_map(wrap, 0);
  wrap.press(key::Left);
  EXPECT_EQ(g_menu_cursor, 5);
  wrap.press(key::Right);
  EXPECT_EQ(g_menu_cursor, 0);
}

TEST(StageSelect, QuitQuestionAndSidePages) {
  FrontEndRoad road;
  open_map(road, 0);
  road.press(key::Right, 2);
  road.press(key::B);
  EXPECT_EQ(g_menu_substate, 1);
  EXPECT_EQ(g_menu_values[0], 1);
  // Value 1 is no, and Right from no stays on no.
  road.press(key::Right);  // stays on no
  road.press(key::A);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(g_front_end_scene, kSceneStageSelect);

  road.press(key::Y);
  EXPECT_EQ(g_front_end_scene, kSceneUpgradeShop);
  EXPECT_EQ(g_saved_stage_cursor, 2);
  EXPECT_EQ(g_menu_cursor, 0);
  // The scene and cursor are restored by hand from `g_saved_stage_cursor`, standing for the return
  // from the side page.
  g_front_end_scene = kSceneStageSelect;
  g_menu_cursor = g_saved_stage_cursor;
  road.press(key::ST);
  EXPECT_EQ(g_front_end_scene, kSceneLowerDifficulty);
  EXPECT_EQ(g_saved_stage_cursor, 2);
  EXPECT_EQ(g_menu_cursor, 1);
  g_front_end_scene = kSceneStageSelect;
  g_menu_cursor = g_saved_stage_cursor;

  road.press(key::B);
  // Left moves to yes, so A quits to the new-or-continue menu with its cursor on 1.
  road.press(key::Left);
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneNewOrContinue);
  EXPECT_EQ(g_menu_cursor, 1);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(road.music().back(), 1);
}

TEST(StageSelect, CountsPlayTimeUpToTheCap) {
  FrontEndRoad road;
  open_map(road, 0);
  // Two below the cap followed by five frames would overshoot without the cap. The count stops at
  // `kPlayTimeCap`.
  g_save_slots[0].play_time = kPlayTimeCap - 2;
  road.step(5);
  EXPECT_EQ(g_save_slots[0].play_time, kPlayTimeCap);
}

TEST(StageSelect, HelpPopUpWaitsTwentyFramesThenClosesOnA) {
  FrontEndRoad road;
  open_map(road, 0);
  // One-time flags are left unset, so the first help pop-up opens on the first frame.
  g_save_slots[0].treasure = 500;
  road.step(1);
  EXPECT_EQ(g_menu_substate, 2);
  EXPECT_EQ(g_banner_counter, 2);
  EXPECT_EQ(g_save_slots[0].one_time_flags[1], 1) << "slot int 545: shown once";
  road.press(key::A);
  EXPECT_LT(g_banner_counter, 100000) << "A is ignored while the picture opens";
  road.step(16);
  // After 16 more frames the counter has passed the point from which A closes the picture, and A
  // sets it to 100000.
  road.press(key::A);
  EXPECT_GE(g_banner_counter, 100000);
  road.press(key::Right);
  EXPECT_EQ(g_menu_cursor, 0) << "the map waits while the picture closes";
  ASSERT_TRUE(road.step_until([] { return g_menu_substate == 0; }, 25));
  EXPECT_EQ(g_banner_counter, 0);
  road.press(key::Right);
  EXPECT_EQ(g_menu_cursor, 1);
}

TEST(StageSelect, HelpPopUpOpenedDuringThePreviewLeavesTheMapListeningAfterPlay) {
  FrontEndRoad road;
  open_map(road, 0);
  SaveSlot& slot = g_save_slots[0];
  // The first help is marked seen, so only the play-time help can open.
  slot.one_time_flags[1] = 1;
  slot.play_time = 54000 - 50;  // the second help falls due while the preview plays
  road.press(key::A);
  ASSERT_TRUE(road.step_until([] { return g_menu_substate == 2; }, 100));
  EXPECT_EQ(g_stage_preview_state, 1);
  ASSERT_TRUE(road.step_until([] { return g_stage_preview_state == 2 && g_preview_frame == 35; }, 300));
  road.press(key::A);
  ASSERT_TRUE(road.step_until([] { return g_main_mode == 1; }, 40));
  road.step(30);
  // Back from the stage as the results screen leaves things: the map again, the banner counter 0.
  g_main_mode = 0;
  g_banner_counter = 0;
  road.step(1);
  EXPECT_EQ(g_menu_substate, 0);
  road.press(key::Right);
  EXPECT_EQ(g_menu_cursor, 1);
}

TEST(StageSelect, PreviewFillsOneTablePerFrameAndIgnoresAnEarlyA) {
  FrontEndRoad road;
  open_map(road, 7);
  g_menu_cursor = 4;  // the final stage: area 14
  // -7 marks the counts as not yet filled, showing which frame fills each table: positions first,
  // then placements, then collision.
  g_block_position_count = g_placement_count = g_block_coll_count = -7;
  road.hold(key::A, 1);
  road.step(1);  // the map reads A: the run is reset for the area and the preview begins
  EXPECT_EQ(g_stage_preview_state, 1);
  EXPECT_EQ(g_preview_frame, 0);
  EXPECT_EQ(Area, 14);
  EXPECT_EQ(road.music().back(), 20);
  road.step(1);
  EXPECT_EQ(g_block_position_count, 323);
  EXPECT_EQ(g_placement_count, -7);
  road.step(1);
  EXPECT_EQ(g_placement_count, 15);
  EXPECT_EQ(g_block_coll_count, -7);
  road.step(1);
  EXPECT_EQ(g_block_coll_count, 28);
  ASSERT_TRUE(road.step_until([] { return g_stage_preview_state == 2; }, 200));
  road.step(20);
  road.press(key::A);
  // Input is read only from preview frame 35 on, so this A neither starts the fade (state 3) nor
  // is remembered.
  EXPECT_EQ(g_stage_preview_state, 2) << "A before the 35th frame is ignored";
  ASSERT_TRUE(road.step_until([] { return g_preview_frame == 35; }, 20));
  road.hold(key::A, 1);
  road.step(1);
  ASSERT_EQ(g_stage_preview_state, 3);
  // State 3 is the fade, and play mode 1 is set on its 24th frame.
  road.step(23);
  EXPECT_EQ(g_main_mode, 0);
  road.step(1);
  EXPECT_EQ(g_main_mode, 1) << "play starts on the 24th frame of the fade";
}

void write_talk_table(int n, int kind) {
  // Writes `NN/csv/textTT.csv` for languages 0-2 with the single line `kind,4`, so the preview's
  // first talk page takes `kind` as its page kind whatever the language.
  for (int language = 0; language < 3; ++language) {
    char dir[16], name[32];
    std::snprintf(dir, sizeof dir, "%02d/csv", language);
    std::snprintf(name, sizeof name, "%s/text%02d.csv", dir, n);
    std::filesystem::create_directories(dir);
    std::ofstream(name) << kind << ",4\n";
  }
}

TEST(StageSelect, PreviewOfEachKindOfStage) {
  struct Case {
    int character, cleared, position;
    int area, talk_table, boss_sheet, boss_dy, hold_frame;
    int music_at_start;  // -1: none starts
  };
  // `music_at_start` -1 means that starting play picks no new track, so the last one heard is
  // still the preview's 20. Each case's talk kind is 40 + table, so a page read from the wrong
  // table shows up as a mismatch.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 24, 0, 71, 3},        {1, 0, 2, 4, 12, 24, -12, 101, 17},
      {0, 6, 3, 12, 6, 25, -8, 95, 3},      {0, 7, 4, 14, 7, 24, 0, 93, -1},
      {1, 7, 4, 14, 17, 24, -4, 89, -1},
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    write_talk_table(c.talk_table, 40 + c.talk_table);
    open_map(road, c.cleared, c.character);
    g_menu_cursor = c.position;
    road.press(key::A);
    EXPECT_EQ(Area, c.area);
    ASSERT_TRUE(road.step_until([] { return g_stage_preview_state == 2 && g_preview_frame == 35; }, 300));
    EXPECT_EQ(g_talk_pages[0].page_kind, 40 + c.talk_table) << "area " << c.area;
    EXPECT_EQ(g_preview_boss_sheet, c.boss_sheet);
    EXPECT_EQ(g_preview_boss_dy, c.boss_dy);
    EXPECT_EQ(g_preview_boss_frame, c.hold_frame);
    road.press(key::A);
    ASSERT_TRUE(road.step_until([] { return g_main_mode == 1; }, 40));
    EXPECT_EQ(road.music().back(), c.music_at_start == -1 ? 20 : c.music_at_start);
    EXPECT_EQ(Area, c.area);
  }
}

}  // namespace
