// The ending: the hand-over from the final room, both epilogues paging to their end, the staff roll
// in the ending and as the extras menu's viewer, the statistics, the clear recorded and the reward
// paid, and the way back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "objects/objects.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "stage/stage.h"
#include "support/front_end_road.h"
#include "support/ogg_fixture.h"
#include "support/stage_run.h"

namespace {

// Tests for the ending screens, run headlessly frame by frame. Each case puts the shared globals
// into a known state with a helper (`enter_ending`, `open_viewer`, or a full `StageRun` of room
// 17). It then steps passes and presses keys through `FrontEndRoad` or `StageRun`. Finally it
// checks the ending globals, the list of music tracks the harness has played, and the ints written
// to the save files. The music and sound constants are the track and sound-effect numbers those
// checks compare against.
constexpr int kTitleMusic = 1;
constexpr int kEpilogueMusic = 15;
constexpr int kRollMusic[2] = {16, 22};
constexpr int kPageTurnSound = 7;

// Zeroes every counter the ending screens keep between passes, including the trophy request and
// banner arrays and the reward popup flags, so a case does not inherit them from an earlier one.
void reset_ending_state() {
  g_ending_state = g_staff_roll_from_menu = 0;
  g_epilogue_frame = g_epilogue_page = g_epilogue_first_row = g_epilogue_reveal = g_epilogue_widest_row = 0;
  g_epilogue_dim_start = g_epilogue_close_start = 0;
  g_staff_roll_scroll = g_first_clear = g_staff_roll_help_frame = g_staff_roll_music = 0;
  g_statistics_frame = g_statistics_leave = 0;
  g_reward_step = g_reward_frame = g_reward_amount = g_reward_close = 0;
  std::fill(std::begin(g_trophy_requests), std::end(g_trophy_requests), 0);
  std::fill(std::begin(g_trophy_banner_active), std::end(g_trophy_banner_active), 0);
  g_trophy_banner_frame = g_syega_popup_visible = g_syega_popup_frame = g_syega_counting = 0;
}

// A talk table of pages with `rows` lines each, all of page kind `kind`.
void write_talk_table(int language, int table, const std::vector<int>& rows, int kind = 0) {
  // Each page becomes one CSV line "kind,rows". For example, rows {2,2,2} with kind 0 gives
  // "0,2\n0,2\n0,2\n", and language 0, table 9 gives the path "00/csv/text09.csv". Character c's
  // epilogue reads table 9 + 10 * c.
  std::string text;
  for (int r : rows) text += std::to_string(kind) + "," + std::to_string(r) + "\n";
  char path[64];
  std::snprintf(path, sizeof path, "%02d/csv/text%02d.csv", language, table);
  write_bytes(path, text.data(), text.size());
}

// The state the final room leaves behind: slot 0 in play with stages 0-6 cleared, main mode 4,
// language 0. A later `state` starts at that screen as the one before it hands over.
void enter_ending(FrontEndRoad& road, int character, int difficulty = 1, int state = kEndingEpilogue) {
  // The harness starts before the globals are reset and filled, so the values below are the ones
  // the first stepped pass sees.
  road.start();
  reset_ending_state();
  g_language = 0;
  g_current_save_slot = 0;
  SaveSlot& slot = g_save_slots[0];
  slot = cleared_save_slot();
  slot.in_use = 1;
  slot.character = character;
  slot.difficulty = difficulty;
  for (int s = 0; s < 7; ++s) slot.stage_cleared[s] = 1;
  Area = 17;
  g_scene_frame = 0;  // as the start of play leaves it
  g_ending_state = state;
  g_main_mode = 4;
}

// A press the epilogue reads on the pass whose frame count reaches `frame`.
void press_at_epilogue_frame(FrontEndRoad& road, int key, int frame) {
  // A press here takes two passes, so stopping two frames short makes the key land on the pass
  // that brings the count to `frame`. For example, with frame 91 the wait stops at 89 and the key
  // is read at 91.
  ASSERT_TRUE(road.step_until([&] { return g_epilogue_frame == frame - 2; }));
  road.press(key);
}

void expect_epilogue_reset() {
  EXPECT_EQ(g_epilogue_frame, 0);
  EXPECT_EQ(g_epilogue_page, 0);
  EXPECT_EQ(g_epilogue_reveal, 0);
  EXPECT_EQ(g_epilogue_first_row, 0);
}

// ---- the whole ending from the final room -----------------------------------------------------------

void press(StageRun& run, int key) {
  // One pass with the key held, then one with it released, matching the two passes a
  // `FrontEndRoad` press takes.
  run.step(1, {key});
  run.step(1);
}

TEST(Ending, FinalRoomHandsOverAndTheWholeEndingReturnsToTheTitle) {
  for (int character : {0, 1}) {
    SCOPED_TRACE(character);
    StageRun run(character, 1);
    reset_ending_state();
    g_common_data = default_common_data();
    // Every trophy already held, so no banners hold up the reward (they have their own test).
    std::fill(std::begin(g_trophy_flags), std::end(g_trophy_flags), 0);
    // The array is cleared first so that only the first 22 flags are held, whatever a previous
    // case left.
    std::fill(g_trophy_flags, g_trophy_flags + 22, 1);
    StageRun::write_room_tables(17);
    run.start(17);
    g_scene_frame = 0;  // as the stage select's start of play leaves it
    // The final room is put straight into its second fight with the boss fighting.
    g_final_second_fight = 1;
    g_boss_phase = kPhaseFight;
    g_stage_substate = 0;
    run.step(2);
    // Removing the boss object ends the fight, which leads the room to hand over to main mode 4
    // within 800 passes.
    clear_object(g_boss_row);
    ASSERT_TRUE(run.step_until([] { return g_main_mode == 4; }, 800));
    // The play time at hand-over is the time the reward must record as difficulty 1's best, since
    // the run was started with difficulty 1.
    const int play_time = run.slot().play_time;

    run.step(1);
    EXPECT_EQ(g_ending_state, kEndingEpilogue);
    EXPECT_EQ(g_epilogue_frame, 1);
    EXPECT_EQ(g_current_music, kEpilogueMusic);
    // Frame 95 is past frame 91, from which the epilogue reads keys, so the space press below
    // skips straight to the roll.
    run.step_until([] { return g_epilogue_frame == 95; });
    press(run, scan::kSpace);
    ASSERT_EQ(g_ending_state, kEndingStaffRoll);

    run.step(1);
    // The roll's first pass marks stage 7 cleared and flags a first clear, because this slot had
    // never cleared it.
    EXPECT_EQ(g_first_clear, 1);
    EXPECT_EQ(run.slot().stage_cleared[7], 1);
    EXPECT_EQ(g_current_music, kRollMusic[character]);
    press(run, scan::kSpace);
    ASSERT_EQ(g_ending_state, kEndingStatistics);

    // Statistics ignore keys until past frame 120, so 125 lets the Z press through.
    run.step_until([] { return g_statistics_frame == 125; });
    press(run, scan::kZ);
    ASSERT_TRUE(run.step_until([] { return g_ending_state == kEndingReward; }, 200));
    // Each reward message ignores A for its first 30 frames, so 35 steps clear that wait before
    // each press.
    run.step(35);
    press(run, scan::kZ);
    EXPECT_EQ((character == 0 ? g_common_data.best_clear_time_c0 : g_common_data.best_clear_time_c1)[1], play_time);
    EXPECT_EQ(character == 0 ? g_common_data.clear_count_c0 : g_common_data.clear_count_c1, 1);
    // All trophies are held, so the first press goes past the trophy message to the payment
    // message.
    ASSERT_EQ(g_reward_step, 2);
    run.step(35);
    press(run, scan::kZ);
    EXPECT_EQ(g_reward_close, 1);
    ASSERT_TRUE(run.step_until([] { return g_main_mode == 0; }, 1000));
    EXPECT_EQ(g_front_end_scene, kSceneTitle);
    EXPECT_EQ(Area, 0);
    EXPECT_EQ(g_ending_state, kEndingEpilogue);
    // A first clear at difficulty 1 without the one-hit option pays 150, the amount also checked
    // in the payment test below.
    EXPECT_EQ(g_common_data.syega_earned, 150);
    EXPECT_EQ(read_save_int(kCommonDataFile, 0), g_common_data.Syega);
    // The title track is checked a few passes after the mode change.
    run.step(3);
    EXPECT_EQ(g_current_music, kTitleMusic);
  }
}

// The fades draw one box for a stack of black boxes; it must darken as the stack would.
TEST(Ending, OneVeilDarkensAsTheStackOfBoxesItStandsFor) {
  GameHarness harness;
  ASSERT_EQ(harness.start(), 0);
  const uint32_t white = PackColor(255, 255, 255);
  const uint32_t black = PackColor(0, 0, 0);
  struct Case {
    int count;
    int alpha;
  };
  for (const Case& c : {Case{0, 64}, Case{1, 64}, Case{4, 64}, Case{15, 64}, Case{16, 32}, Case{60, 32}, Case{1, 255}}) {
    // The white box covers both halves. The stack goes on the left half and the single veil on the
    // right, and then the same row is sampled in each half.
    DrawColourBox(0, 0, 20, 4, white, 1);
    SetBlendMode(kBlendAlpha, c.alpha);
    for (int i = 0; i < c.count; ++i) DrawColourBox(0, 0, 10, 4, black, 1);
    SetBlendMode(kBlendNone, 0);
    draw_black_veil(10, 0, 20, 4, stacked_black_alpha(c.count, c.alpha));
    const uint32_t* back = HeadlessBackBuffer();
    // Pixel (5, 2) lies under the stack and (15, 2) under the veil. Only the low byte is compared,
    // which is enough for black over white.
    const int stacked = static_cast<int>(back[2 * kScreenWidth + 5] & 255);
    const int single = static_cast<int>(back[2 * kScreenWidth + 15] & 255);
    EXPECT_NEAR(single, stacked, 3) << c.count << " boxes of " << c.alpha;  // the stack rounds at each box
  }
}

// ---- epilogues ------------------------------------------------------------------------------------

TEST(EndingEpilogue, Character0PagesThroughDimmingAndClosingToTheStaffRoll) {
  FrontEndRoad road;
  // Pages 0-13 hold 2 rows each (rows 0-27), page 14 holds row 28, page 15 holds rows 29-32, and
  // page 16 would start at row 33.
  std::vector<int> rows(14, 2);
  rows.push_back(1);
  rows.push_back(4);  // rows 29-32: language 0's closing block
  write_talk_table(0, 9, rows);
  enter_ending(road, 0);
  road.step(1);
  EXPECT_EQ(road.music().back(), kEpilogueMusic);
  EXPECT_EQ(g_epilogue_dim_start, kEpilogueDimNotBegun);

  // The first accepted A turns to page 1, which starts at row 2.
  press_at_epilogue_frame(road, key::A, 91);
  EXPECT_EQ(g_epilogue_page, 1);
  EXPECT_EQ(g_epilogue_first_row, 2);
  EXPECT_EQ(g_epilogue_reveal, 0) << "the page turned to starts unrevealed";
  // Twelve more presses bring the page to 13, just before the dimming page.
  for (int page = 2; page <= 13; ++page) road.press(key::A);
  EXPECT_EQ(g_epilogue_dim_start, kEpilogueDimNotBegun);
  road.press(key::A);
  EXPECT_EQ(g_epilogue_page, 14);
  EXPECT_EQ(g_epilogue_dim_start, g_epilogue_frame) << "page 14 starts the dimming";
  road.press(key::A);
  EXPECT_EQ(g_epilogue_first_row, 29);
  EXPECT_EQ(g_epilogue_close_start, 0);
  // Page 16 starts at row 33, past language 0's last row 31, so turning to it starts the closing
  // on this pass.
  road.press(key::A);
  EXPECT_EQ(g_epilogue_page, 16);
  EXPECT_EQ(g_epilogue_first_row, 33);
  const int close_start = g_epilogue_close_start;
  EXPECT_EQ(close_start, g_epilogue_frame);

  road.press(key::A);
  road.press(key::ST);
  EXPECT_EQ(g_epilogue_page, 16) << "the closing ignores A and ST";
  // The closing lasts 120 frames. At close_start + 120 the epilogue still shows, and the next pass
  // hands over.
  ASSERT_TRUE(road.step_until([&] { return g_epilogue_frame == close_start + 120; }));
  EXPECT_EQ(g_ending_state, kEndingEpilogue);
  road.step(1);
  EXPECT_EQ(g_ending_state, kEndingStaffRoll);
  expect_epilogue_reset();
  EXPECT_EQ(g_epilogue_dim_start, kEpilogueDimNotBegun);
  road.step(1);
  // The roll scrolls one unit per pass from its first pass, so one pass in, the scroll is 1.
  EXPECT_EQ(g_staff_roll_scroll, 1);
}

TEST(EndingEpilogue, KeysAreReadFromFrame91) {
  struct Case {
    int character;
    int key;
    int frame;
    bool accepted;
  };
  // Each key and character is tried one frame before and exactly on frame 91. A turns a page,
  // while ST skips to the roll and resets the epilogue counters.
  const Case cases[] = {
      {0, key::A, 90, false}, {0, key::A, 91, true}, {0, key::ST, 90, false}, {0, key::ST, 91, true},
      {1, key::A, 90, false}, {1, key::A, 91, true}, {1, key::ST, 90, false}, {1, key::ST, 91, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "character " << c.character << ", key " << c.key << ", frame " << c.frame);
    FrontEndRoad road;
    write_talk_table(0, 9 + 10 * c.character, {2, 2, 2});
    enter_ending(road, c.character);
    press_at_epilogue_frame(road, c.key, c.frame);
    if (c.key == key::A) {
      EXPECT_EQ(g_epilogue_page, c.accepted ? 1 : 0);
      EXPECT_EQ(g_ending_state, kEndingEpilogue);
    } else if (c.accepted) {
      EXPECT_EQ(g_ending_state, kEndingStaffRoll);
      expect_epilogue_reset();
    } else {
      EXPECT_EQ(g_ending_state, kEndingEpilogue);
    }
  }
}

TEST(EndingEpilogue, ClosingBeginsOnTheLanguagesLastRow) {
  struct Case {
    int character;
    int language;
    int last_row;
  };
  // The last closing row depends on both character and language.
  const Case cases[] = {{0, 0, 31}, {0, 1, 30}, {0, 2, 29}, {1, 0, 37}, {1, 1, 38}, {1, 2, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "character " << c.character << ", language " << c.language);
    FrontEndRoad road;
    // Page 0 holds rows 0 to last_row - 2, page 1 holds the single row last_row - 1, and page 2
    // starts on last_row. For example, with last_row 31, page 1 starts at 30 without closing, and
    // page 2 starts at 31 and begins it.
    write_talk_table(c.language, 9 + 10 * c.character, {c.last_row - 1, 1, 1});
    enter_ending(road, c.character);
    g_language = c.language;
    press_at_epilogue_frame(road, key::A, 91);
    EXPECT_EQ(g_epilogue_first_row, c.last_row - 1);
    EXPECT_EQ(g_epilogue_close_start, 0);
    road.press(key::A);
    EXPECT_EQ(g_epilogue_page, 2);
    // Pages turn only from frame 91, so any closing they start begins after frame 90.
    EXPECT_GT(g_epilogue_close_start, 90);
    // The 120-frame closing ends within 130 passes.
    EXPECT_TRUE(road.step_until([] { return g_ending_state == kEndingStaffRoll; }, 130));
  }
}

TEST(EndingEpilogue, PagesPastTheTableEndTheEpilogue) {
  // Too short to reach the closing row: the page after the last one ends it.
  for (int character : {0, 1}) {
    SCOPED_TRACE(character);
    FrontEndRoad road;
    // Two pages cover rows 0-3. Page 2 would start at row 4, past the table, so turning to it
    // begins the closing.
    write_talk_table(0, 9 + 10 * character, {2, 2});
    enter_ending(road, character);
    press_at_epilogue_frame(road, key::A, 91);
    EXPECT_EQ(g_epilogue_close_start, 0);
    road.press(key::A);
    EXPECT_EQ(g_epilogue_page, 2);
    EXPECT_GT(g_epilogue_close_start, 0);
    road.press(key::A);
    // Once closing, further A presses leave the page where it is.
    EXPECT_EQ(g_epilogue_page, 2);
    EXPECT_TRUE(road.step_until([] { return g_ending_state == kEndingStaffRoll; }, 130));
  }
}

// Without its talk table every page is empty and none reaches the closing rows, however many are
// turned (past the 32 rows too); ST still leads on.
TEST(EndingEpilogue, MissingTableTurnsEmptyPagesUntilSt) {
  for (int character : {0, 1}) {
    SCOPED_TRACE(character);
    FrontEndRoad road;
    enter_ending(road, character);
    write_bytes("se_test/se7.ogg", "", 0);
    ASSERT_TRUE(fixture::write_ogg("se_test/se7.ogg", kMixRate, {{1.0, 0.5}}));
    // The page-turn sound is loaded so the ST press below can be seen to play it.
    g_se_handles[kPageTurnSound] = LoadSoundFile("se_test/se7.ogg", 3, -1);
    road.step(1);
    EXPECT_TRUE(std::all_of(std::begin(g_talk_pages), std::end(g_talk_pages),
                            [](const TalkPage& p) { return p.page_kind == 0 && p.end_line == 0; }));

    press_at_epilogue_frame(road, key::A, 91);
    // After the press read at frame 91, 49 more two-pass presses give 91 + 49 * 2 = 189. With no
    // table, the first row stays 0 and no page ever closes.
    for (int page = 2; page <= 50; ++page) road.press(key::A);
    EXPECT_EQ(g_epilogue_page, 50);
    EXPECT_EQ(g_epilogue_first_row, 0);
    EXPECT_EQ(g_epilogue_close_start, 0);
    EXPECT_EQ(g_ending_state, kEndingEpilogue);
    ASSERT_EQ(g_epilogue_frame, 189);  // so ST is read on the 191st frame

    // The sound is stopped first, so a playing sound afterwards shows that the ST press started
    // it.
    StopSound(g_se_handles[kPageTurnSound]);
    road.press(key::ST);
    EXPECT_EQ(IsSoundPlaying(g_se_handles[kPageTurnSound]), 1);
    EXPECT_EQ(g_ending_state, kEndingStaffRoll);
    expect_epilogue_reset();
  }
}

TEST(EndingEpilogue, EachCharacterReadsItsOwnTableAndItsPagesWaitForThePlayer) {
  struct Case {
    int character;
    int table_kind;
  };
  // A character outside 0..1 is played as character 0, and its ending is character 0's.
  for (const Case& c : {Case{0, 40}, Case{1, 41}, Case{5, 40}}) {
    SCOPED_TRACE(c.character);
    FrontEndRoad road;
    write_talk_table(0, 9, {2, 2}, 40);
    write_talk_table(0, 19, {2, 2}, 41);
    enter_ending(road, c.character);
    // Without a key the epilogue counts 400 frames on page 0 and never turns or closes by itself.
    road.step(400);
    EXPECT_EQ(g_talk_pages[0].page_kind, c.table_kind);
    EXPECT_EQ(g_ending_state, kEndingEpilogue);
    EXPECT_EQ(g_epilogue_page, 0);
    EXPECT_EQ(g_epilogue_frame, 400);
    EXPECT_EQ(g_epilogue_close_start, 0);
  }
}

// ---- staff roll -----------------------------------------------------------------------------------

TEST(StaffRoll, FirstFrameMarksAFirstClearAndSavesOnlyThen) {
  struct Case {
    int character;
    int cleared_before;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "character " << c.character << ", cleared " << c.cleared_before);
    FrontEndRoad road;
    // The ending starts on the roll itself, so its first-frame actions run on the first stepped
    // pass.
    enter_ending(road, c.character, 1, kEndingStaffRoll);
    g_save_slots[0].stage_cleared[7] = c.cleared_before;
    // Int 39 of slot 0's file is where a first clear shows up. It reads 0 before the roll and 1
    // only after a first-clear save.
    ASSERT_EQ(read_save_int(slot_file_path(0), 39), 0);
    road.step(1);
    EXPECT_EQ(g_first_clear, c.cleared_before == 0 ? 1 : 0);
    EXPECT_EQ(g_save_slots[0].stage_cleared[7], 1);
    EXPECT_EQ(read_save_int(slot_file_path(0), 39), c.cleared_before == 0 ? 1 : 0) << "saved on a first clear only";
    EXPECT_EQ(road.music().back(), kRollMusic[c.character]);
    road.step(10);
    EXPECT_EQ(g_first_clear, c.cleared_before == 0 ? 1 : 0) << "the first-frame actions do not repeat";
  }
}

TEST(StaffRoll, StSkipsAtAnyTimeWhileAAndBWaitForTheEnd) {
  FrontEndRoad road;
  enter_ending(road, 0, 1, kEndingStaffRoll);
  // Mode 5 lets ST go down on a pass that no mode reads, so the key is already held when the
  // roll's first pass runs under mode 4.
  g_main_mode = 5;  // no mode runs while the key goes down
  road.harness().hold_next(1, {key::ST});
  road.step(1);
  g_main_mode = 4;
  road.step(1);
  EXPECT_EQ(g_ending_state, kEndingStatistics) << "ST read on the roll's very first frame";
  EXPECT_EQ(g_staff_roll_scroll, 0);
  EXPECT_EQ(g_first_clear, 1) << "the first-frame actions still ran";
  EXPECT_EQ(g_save_slots[0].stage_cleared[7], 1);

  for (int key : {key::A, key::B}) {
    FrontEndRoad road2;
    enter_ending(road2, 1, 1, kEndingStaffRoll);
    road2.step(100);
    road2.press(key);
    EXPECT_EQ(g_ending_state, kEndingStaffRoll);
    // The 100 steps plus the two passes of the press give a scroll of 102, so A and B did not
    // leave the roll.
    EXPECT_EQ(g_staff_roll_scroll, 102);
    // B jumps near the end so the long scroll is run only once, for A.
    if (key == key::B) g_staff_roll_scroll = kStaffRollEnd - 100;  // the whole way is run once, for A
    ASSERT_TRUE(road2.step_until([] { return g_staff_roll_scroll == kStaffRollEnd; }, 6000));
    road2.step(30);
    EXPECT_EQ(g_staff_roll_scroll, kStaffRollEnd) << "the roll rests at its end";
    road2.press(key);
    EXPECT_EQ(g_ending_state, kEndingStatistics);
    EXPECT_EQ(g_staff_roll_scroll, 0);
  }
}

// The extras menu's viewer over the extras menu, as its staff-roll item opens it.
void open_viewer(FrontEndRoad& road, int trophy1) {
  // With the extras menu showing and the from-menu flag set, the first mode-4 pass opens the roll
  // directly. `trophy1` sets the flag that unlocks the music choice.
  road.start();
  reset_ending_state();
  g_trophy_flags[1] = trophy1;
  g_front_end_scene = kSceneExtrasMenu;
  g_menu_cursor = 0;
  g_staff_roll_from_menu = 1;
  g_main_mode = 4;
  road.step(1);
  ASSERT_EQ(g_ending_state, kEndingStaffRoll);
  ASSERT_EQ(road.music().back(), kRollMusic[0]);
}

TEST(StaffRoll, ViewerScrollsByHandAndBReturnsToTheExtrasMenu) {
  FrontEndRoad road;
  open_viewer(road, 0);
  const size_t tracks = road.music().size();
  // The viewer starts at scroll 1, and holding Up keeps it there instead of going below.
  road.hold(key::Up, 20);
  road.step(1);  // the last pass of the hold is read here
  EXPECT_EQ(g_staff_roll_scroll, 1) << "held UP stops at the top";
  // The viewer still scrolls one unit per pass on its own: 1 + 9 = 10.
  road.step(9);
  EXPECT_EQ(g_staff_roll_scroll, 10);
  // Eleven passes of held Down: 10 + 11 base units + 4 on each of the 10 passes after the first =
  // 61.
  road.hold(key::Down, 11);  // counters 1..10 on the passes after the first
  EXPECT_EQ(g_staff_roll_scroll, 10 + 11 + 4 * 10);
  // A long hold stops at the roll's end and does not pass it.
  road.hold(key::Down, 1300);
  EXPECT_EQ(g_staff_roll_scroll, kStaffRollEnd);
  // L, R, Left and Right are pressed in turn to show that none of them changes the track before
  // trophy 1 is held.
  for (int key : {key::Left, key::Right}) {
    road.press(scan::kA);  // L
    road.press(scan::kS);  // R
    road.press(key);
  }
  EXPECT_EQ(g_staff_roll_music, 0) << "no music choice before trophy 1";
  EXPECT_EQ(road.music().size(), tracks);
  EXPECT_EQ(g_first_clear, 0) << "the viewer records nothing";

  // B sends the viewer back to the extras menu at cursor 0, clears its own state and puts the
  // title track back on.
  road.press(key::B);
  EXPECT_EQ(g_main_mode, 0);
  EXPECT_EQ(g_front_end_scene, kSceneExtrasMenu);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_staff_roll_from_menu, 0);
  EXPECT_EQ(g_staff_roll_scroll, 0);
  EXPECT_EQ(g_ending_state, kEndingEpilogue);
  EXPECT_EQ(g_staff_roll_help_frame, 0);
  EXPECT_EQ(road.music().back(), kTitleMusic);
}

TEST(StaffRoll, ViewerMusicChoiceOpensWithTrophy1) {
  FrontEndRoad road;
  open_viewer(road, 1);
  // L at track 0 neither wraps nor replays, so only the opening track has been played.
  road.press(scan::kA);  // L with the first track already chosen
  EXPECT_EQ(g_staff_roll_music, 0);
  EXPECT_EQ(road.music(), (std::vector<int>{kRollMusic[0]}));
  road.press(scan::kS);
  EXPECT_EQ(g_staff_roll_music, 1);
  // R at track 1 stays put and plays nothing. L then plays track 0 again, which gives three tracks
  // in all.
  road.press(scan::kS);
  road.press(scan::kA);
  EXPECT_EQ(g_staff_roll_music, 0);
  EXPECT_EQ(road.music(), (std::vector<int>{kRollMusic[0], kRollMusic[1], kRollMusic[0]}));
  road.press(scan::kS);
  road.press(key::B);
  EXPECT_EQ(g_staff_roll_music, 0) << "the choice is forgotten on leaving";
}

// ---- statistics and the reward ---------------------------------------------------------------------

TEST(ClearResults, StatisticsWaitFor120FramesThenFadeOutToTheReward) {
  FrontEndRoad road;
  enter_ending(road, 0, 1, kEndingStatistics);
  // Stopping at 118 makes the first press read on frame 120, which is still too early.
  ASSERT_TRUE(road.step_until([] { return g_statistics_frame == 118; }));
  road.press(key::A);
  EXPECT_EQ(g_statistics_leave, 0) << "read on frame 120";
  // The next press, read on frame 122, starts the fade: the frame counter goes back to 0 and the
  // fade counter counts two passes.
  road.press(key::A);
  EXPECT_EQ(g_statistics_frame, 0);
  EXPECT_EQ(g_statistics_leave, 2);
  road.press(key::A);
  EXPECT_EQ(g_statistics_leave, 4) << "a press during the fade changes nothing";
  // The fade counter goes 4 + 116 = 120 while the statistics still show, and the next pass moves
  // to the reward and zeroes both counters.
  road.step(116);
  EXPECT_EQ(g_ending_state, kEndingStatistics);
  road.step(1);
  EXPECT_EQ(g_ending_state, kEndingReward);
  EXPECT_EQ(g_statistics_leave, 0);
  EXPECT_EQ(g_statistics_frame, 0);
}

TEST(ClearResults, DigitsStaySafeForAnyStoredCount) {
  struct Case {
    int value;
    std::vector<int> digits;
  };
  const Case cases[] = {
      {0, {0}}, {7, {7}}, {305, {3, 0, 5}}, {-42, {0}}, {2147483647, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
  };
  for (const Case& c : cases) {
    int out[10] = {};
    const int n = split_decimal_digits(c.value, out);
    EXPECT_EQ(std::vector<int>(out, out + n), c.digits) << c.value;
  }
  // The statistics screen with such counts and play time draws and leads on as ever.
  FrontEndRoad road;
  enter_ending(road, 1, 2, kEndingStatistics);
  SaveSlot& slot = g_save_slots[0];
  // A negative play time and deaths, an INT_MAX hit count and a large treasure total all go
  // through the digit split when drawn.
  slot.play_time = -5;
  slot.hits_taken = 2147483647;
  slot.deaths = -1;
  slot.treasure_total = 999999;
  // After 120 quiet passes, the press is read past frame 120 and starts the fade.
  road.step(120);
  road.press(key::A);
  EXPECT_EQ(g_statistics_leave, 2);
}

// One clear on the reward screen: the slot's run results, the stored records before it, and the
// records and trophies expected after it.
struct Clear {
  int character;
  int difficulty;
  int play_time;
  int hits;
  int deaths;
  int stored_best;   // of this character and difficulty before the clear
  int stored_count;  // of this character before the clear
  std::vector<std::pair<int, int>> slot_ints;  // {int of the slot, value}
  int best_index;    // difficulty whose best time is recorded
  int best_after;
  std::vector<int> trophies;  // 0-9 held after the clear
};

// Slot 0 prepared for a clear on the reward screen, then A on its first message.
void clear_with(FrontEndRoad& road, const Clear& c) {
  enter_ending(road, c.character, c.difficulty, kEndingReward);
  SaveSlot& slot = g_save_slots[0];
  slot.play_time = c.play_time;
  slot.hits_taken = c.hits;
  slot.deaths = c.deaths;
  // Each pair overwrites the n-th 32-bit int of the slot, treating the slot as an int array.
  for (auto [n, value] : c.slot_ints) reinterpret_cast<int32_t*>(&slot)[n] = value;
  const bool second = c.character != 0;
  (second ? g_common_data.best_clear_time_c1 : g_common_data.best_clear_time_c0)[c.best_index] = c.stored_best;
  (second ? g_common_data.clear_count_c1 : g_common_data.clear_count_c0) = c.stored_count;
  // 31 passes clear the 30-frame wait on the reward's first message, so the A press is read.
  road.step(31);
  road.press(key::A);
}

TEST(ClearResults, ClearRecordsBestTimeCountAndTheClearTrophies) {
  const Clear cases[] = {
      // A first clear of a difficulty stores its time; a clean run earns every run trophy.
      {0, 1, 100000, 0, 0, 0, 0, {}, 1, 100000, {0, 4, 5, 6, 7, 8, 9}},
      // A slower clear keeps the best time but counts; none of the run trophies.
      {0, 2, 200000, 6, 1, 150000, 1, {{299, 1}, {160, 1}, {9, 1}}, 2, 150000, {0, 2}},
      // Limits: 45 minutes and 5 hits still count; a Pure Syega flag past 299 and an upgrade
      // level below 0 do not spoil theirs.
      {1, 0, 162000, 5, 0, 0, 3, {{300, 1}, {169, -1}}, 0, 162000, {1, 4, 5, 6, 7, 8, 9}},
      {1, 2, 162001, 0, 2, 170000, 0, {{288, 1}}, 2, 162001, {1, 3, 6, 7, 8}},
      // A character past 1 counts as character 1; a difficulty outside 0..2 as difficulty 0.
      {7, 9, 300000, 9, 9, 0, 0, {{168, 2}}, 0, 300000, {1, 5, 7}},
  };
  for (const Clear& c : cases) {
    SCOPED_TRACE(testing::Message() << "character " << c.character << ", difficulty " << c.difficulty);
    FrontEndRoad road;
    clear_with(road, c);
    const bool second = c.character != 0;
    const int* best = second ? g_common_data.best_clear_time_c1 : g_common_data.best_clear_time_c0;
    EXPECT_EQ(best[c.best_index], c.best_after);
    EXPECT_EQ(second ? g_common_data.clear_count_c1 : g_common_data.clear_count_c0, c.stored_count + 1);
    // Only the clearing character's count changes. The other character's count stays 0.
    EXPECT_EQ((second ? g_common_data.clear_count_c0 : g_common_data.clear_count_c1), 0);
    std::vector<int> held;
    for (int t = 0; t < 10; ++t)
      if (g_trophy_flags[t] == 1) held.push_back(t);
    EXPECT_EQ(held, c.trophies);
    for (int t : c.trophies) EXPECT_EQ(read_save_int(kTrophyFile, t), 1) << "trophy " << t << " saved";
    // The best time is read from byte 0x304 + 32 per character + 4 per difficulty, as an int
    // index. For example, character 1, difficulty 2 gives (772 + 32 + 8) / 4 = 203.
    const int best_int = (0x304 + 32 * (second ? 1 : 0) + 4 * c.best_index) / 4;
    EXPECT_EQ(read_save_int(kCommonDataFile, best_int), c.best_after);
    EXPECT_EQ(g_reward_step, 1) << "new trophies are shown before anything else";
  }
}

TEST(ClearResults, FirstClearPaysByDifficultyAndOneHitThenReturnsToTheTitle) {
  struct Case {
    int difficulty;
    int one_hit;
    int amount;
    bool to_title;  // the closing lasts 330 + K frames: followed to the end for the extremes
  };
  const Case cases[] = {{0, 0, 50, true},    {1, 0, 150, false}, {2, 0, 800, false},
                        {0, 1, 250, false},  {1, 1, 750, false}, {2, 1, 4000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", one-hit " << c.one_hit);
    FrontEndRoad road;
    enter_ending(road, 0, c.difficulty, kEndingReward);
    // With all ten trophies already held, the first press goes straight to the payment message.
    for (int t = 0; t < 10; ++t) g_trophy_flags[t] = 1;  // nothing new to show
    g_first_clear = 1;
    // Index 8 of the slot's start options (684 - 676) holds the one-hit option this case sets.
    g_save_slots[0].start_options[684 - 676] = c.one_hit;
    g_common_data.Syega = 1000;
    g_common_data.syega_earned = 5000;
    road.step(31);
    road.press(key::A);
    ASSERT_EQ(g_reward_step, 2);
    EXPECT_EQ(g_common_data.clear_count_c0, 1);
    // 28 steps plus the press bring the read to frame 30, still inside the wait, so this press
    // pays nothing.
    road.step(28);
    road.press(key::A);
    EXPECT_EQ(g_common_data.Syega, 1000) << "A waits 30 frames on every message";
    // The next press, read at frame 32, pays the amount and opens the popup and the closing.
    road.press(key::A);
    EXPECT_EQ(g_reward_amount, c.amount);
    // The current Syega is capped, while the earned total is not.
    EXPECT_EQ(g_common_data.Syega, std::min(1000 + c.amount, kSyegaCap));
    EXPECT_EQ(g_common_data.syega_earned, 5000 + c.amount);
    EXPECT_EQ(g_syega_popup_visible, 1);
    EXPECT_EQ(g_reward_close, 1);
    if (!c.to_title) continue;

    // K grows with the amount. For example, 50 gives (50 - 150) / 5 + 150 = 130, a 460-frame
    // closing, and 4000 gives 770 + 150 = 920, a 1250-frame closing.
    const int K = (c.amount - 150) / 5 + 150;
    ASSERT_TRUE(road.step_until([&] { return g_reward_close == K + 330; }, 2000));
    // At K + 330 the reward still runs, and the next pass returns to the title.
    EXPECT_EQ(g_main_mode, 4);
    road.step(1);
    EXPECT_EQ(g_main_mode, 0);
    EXPECT_EQ(g_front_end_scene, kSceneTitle);
    EXPECT_EQ(Area, 0);
    EXPECT_EQ(g_ending_state, kEndingEpilogue);
    EXPECT_EQ(g_reward_step, 0);
    EXPECT_EQ(g_reward_close, 0);
    EXPECT_EQ(read_save_int(slot_file_path(0), 39), 1);
    EXPECT_EQ(read_save_int(kCommonDataFile, 0), 1000 + c.amount);
    // The earned total is saved at byte 0x320 of the common data file, which is int 200.
    EXPECT_EQ(read_save_int(kCommonDataFile, 0x320 / 4), 5000 + c.amount);
  }
}

TEST(ClearResults, TrophyMessageWaitsForTheBannerAndARepeatClearPaysNothing) {
  struct Case {
    int first_clear;
    bool banners;  // trophy 4 new, so one banner waits
    int reward_step_after_messages;  // -1: the title
  };
  for (const Case& c : {Case{0, false, -1}, Case{0, true, -1}, Case{1, true, 2}}) {
    SCOPED_TRACE(testing::Message() << "first clear " << c.first_clear << ", banners " << c.banners);
    FrontEndRoad road;
    enter_ending(road, 1, 1, kEndingReward);
    // Every flag is held except trophy 4 when `banners` is set, so the clear grants that one
    // trophy and its banner.
    for (int t = 0; t < 10; ++t) g_trophy_flags[t] = t != 4 || !c.banners;
    g_first_clear = c.first_clear;
    road.step(31);
    road.press(key::A);
    if (c.banners) {
      ASSERT_EQ(g_reward_step, 1);
      // A is tried 31 passes after the banner appears, so the message's own 30-frame wait is over
      // and only the banner holds it.
      ASSERT_TRUE(road.step_until([] { return g_trophy_banner_frame > 0; }));
      road.step(31);
      road.press(key::A);
      EXPECT_EQ(g_reward_step, 1) << "A waits while the banner shows";
      ASSERT_TRUE(road.step_until([] { return g_trophy_banner_frame == 0; }, 200));
      road.press(key::A);
    }
    if (c.reward_step_after_messages < 0) {
      EXPECT_EQ(g_main_mode, 0);
      EXPECT_EQ(g_front_end_scene, kSceneTitle);
      // A repeat clear goes from the messages straight to the title. The only Syega earned is the
      // 30 the trophy banner pays.
      EXPECT_EQ(g_common_data.syega_earned, c.banners ? 30 : 0) << "only the banner pays";
    } else {
      EXPECT_EQ(g_main_mode, 4);
      // A first clear goes on from the trophy message to the payment message, at step 2.
      EXPECT_EQ(g_reward_step, c.reward_step_after_messages);
    }
  }
}

}  // namespace
