// The stage-clear results screen (main mode 2) and the game-over screen with its continue (mode 3).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "layouts/layouts.h"
#include "platform/encoders.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "support/stage_run.h"

namespace {

constexpr int kA = scan::kZ;
constexpr int kY = scan::kC;
constexpr int kUp = scan::kUp;
constexpr int kDown = scan::kDown;

// A solid picture of w x h loaded through the real loader, as a fixture for pixel checks.
int make_picture(int w, int h, uint32_t argb) {
  static int count = 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, argb);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(encode_png(pixels.data(), w, h, &bytes));
  const std::string path = "fixture_" + std::to_string(count++) + ".png";
  write_bytes(path, bytes.data(), bytes.size());
  const int handle = LoadImageFile(path.c_str(), 0);
  EXPECT_GT(handle, 0);
  return handle;
}

uint32_t presented_pixel(int x, int y) { return HeadlessPresentedFrame()[y * kScreenWidth + x]; }
int red_of(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int green_of(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }

// A screen of a main mode stepped by calls of its handler, keys newly pressed for a chosen call.
class ScreenCalls {
 public:
  explicit ScreenCalls(StageRun& run) : run_(run) {}
  // Runs calls up to and including `call` (1 = the first call of the visit); `keys` read as newly
  // pressed by that call (held on the pass before it only).
  void press_at(int call, std::initializer_list<int> keys) { hold(call, call, keys); }
  // Runs calls up to and including `last`, `keys` pressed for call `first` and held on through `last`.
  void hold(int first, int last, std::initializer_list<int> keys) {
    ASSERT_GE(first - 2, done_);
    run_.step(first - 2 - done_);
    run_.step(last - first + 1, keys);
    run_.step(1);
    done_ = last;
  }
  void run_to(int call) {
    run_.step(call - done_);
    done_ = call;
  }
  // A new visit of the screen starts counting calls afresh.
  void restart() { done_ = 0; }

 private:
  StageRun& run_;
  int done_ = 0;
};

// ---- results -------------------------------------------------------------------------------------

// A run that has just beaten the boss of `area`: the goal sequence has set mode 2.
void enter_results(int area, int clock) {
  Area = area;
  g_stage_clock = clock;
  g_main_mode = 2;
}

TEST(Results, KeysAreReadFromTheScreens240thFrameOnNewPressesOnly) {
  StageRun run;
  ScreenCalls screen(run);
  g_trail_recording = 1;
  enter_results(5, 1000);

  // Pressed for frame 238 and held on into the frames that read keys: no new press.
  screen.hold(239, 250, {kA});
  EXPECT_EQ(g_main_mode, 2);
  EXPECT_EQ(g_results_frame, 250);
  screen.press_at(252, {kA});
  EXPECT_EQ(g_main_mode, 0);
  EXPECT_EQ(g_results_started, 0);

  // The next screen sets up again and takes A on its 240th frame exactly.
  screen.restart();
  enter_results(5, 1000);
  screen.run_to(1);
  EXPECT_EQ(g_results_started, 1);
  EXPECT_EQ(g_results_frame, 1);
  screen.press_at(240, {kA});
  EXPECT_EQ(g_main_mode, 0);
}

TEST(Results, SetUpClearsThePlayFieldAndBurstsLandWithEachTitlePicture) {
  StageRun run;
  run.start(2);
  run.step(5);
  ScreenCalls screen(run);
  wx = 900;
  wy = 300;
  enter_results(3, 1000);
  screen.run_to(1);
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(wy, 0);
  EXPECT_EQ(g_objects[0].life, 0);
  EXPECT_EQ(g_current_music, 18);

  struct Burst {
    int call;  // the call of frame f = 10 n
    float x, y;
  };
  auto burst_at = [](float x, float y) {
    for (int row = 30; row < kObjectRows; ++row) {
      const GameObject& o = g_objects[row];
      if (o.life > 0 && o.type == kEffectClass && o.kind == 10 && o.mtyp == 0 && o.cx == x && o.cy == y &&
          o.parent == 1)
        return true;
    }
    return false;
  };
  for (const Burst& b : {Burst{11, 60, 112}, Burst{21, 140, 128}, Burst{31, 218, 112}, Burst{41, 294, 128}}) {
    screen.run_to(b.call - 1);
    EXPECT_FALSE(burst_at(b.x, b.y)) << b.call;
    screen.run_to(b.call);
    EXPECT_TRUE(burst_at(b.x, b.y)) << b.call;
  }
}

TEST(Results, LeavingRecordsTheClearSavesAndPointsTheStageSelect) {
  struct Case {
    int area;
    std::vector<int> cleared_before;
    int stored_best;
    int clock;
    int cursor_before;
    int best_after;
    int cursor_after;
  };
  const Case cases[] = {
      {5, {0, 1}, 0, 5000, 2, 5000, 2},               // first clear: the time becomes the best
      {5, {0, 1, 2}, 4000, 5000, 1, 4000, 1},         // slower repeat: best kept, cursor untouched
      {5, {0, 1, 2}, 6000, 5000, 1, 5000, 1},         // faster repeat: replaced
      {11, {0, 1, 2, 3, 4}, 0, 7000, 5, 7000, 3},     // sixth clear: the stage it opens
      {13, {0, 1, 2, 3, 4, 5}, 0, 9000, 3, 9000, 4},  // stage 6: the final stage it opens
      {1, {3}, 0, 3000, 0, 3000, 0},                  // fewer than five cleared: the stage itself
  };
  StageRun run;
  ScreenCalls screen(run);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    const int k = c.area / 2;
    for (int s = 0; s < 8; ++s) run.slot().stage_cleared[s] = 0;
    for (int s : c.cleared_before) run.slot().stage_cleared[s] = 1;
    run.slot().best_stage_time[k] = c.stored_best;
    g_menu_cursor = c.cursor_before;
    g_front_end_scene = 22;
    g_stage_substate = 1;
    g_banner_counter = 40;
    g_final_second_fight = 1;
    screen.restart();
    enter_results(c.area, c.clock);
    screen.press_at(240, {kA});

    EXPECT_EQ(g_main_mode, 0);
    EXPECT_EQ(g_front_end_scene, 22);
    EXPECT_EQ(g_current_music, 2);
    EXPECT_EQ(g_stage_substate, 0);
    EXPECT_EQ(g_banner_counter, 0);
    EXPECT_EQ(g_final_second_fight, 0);
    EXPECT_EQ(g_menu_cursor, c.cursor_after);
    EXPECT_EQ(run.slot().stage_cleared[k], 1);
    EXPECT_EQ(run.slot().best_stage_time[k], c.best_after);
    EXPECT_EQ(read_save_int(slot_file_path(0), 32 + k), 1);
    EXPECT_EQ(read_save_int(slot_file_path(0), 416 + k), c.best_after);
  }
}

// Only the final room's goal sequence leads to the ending: a results screen shown in a later area
// still goes back to the front end, recording under the last stage.
TEST(Results, LeavingFromAnyAreaGoesBackToTheFrontEnd) {
  StageRun run;
  ScreenCalls screen(run);
  enter_results(15, 2000);
  screen.press_at(240, {kA});
  EXPECT_EQ(g_main_mode, 0);
  EXPECT_EQ(run.slot().stage_cleared[7], 1);
  EXPECT_EQ(run.slot().best_stage_time[7], 2000);
}

// A trail whose every sample tells its array and index.
void fill_trail() {
  for (int a = 0; a < 4; ++a)
    for (int i = 0; i < kTrailColumns; ++i) g_player_trail[a][i] = a * 100000 + i + 1;
}

TEST(Results, YKeepsTheTrailOfTheCharacterAndStage) {
  struct Case {
    int character;
    int area;
    int recording;
    std::initializer_list<int> keys;
    bool kept;
  };
  const Case cases[] = {
      {0, 3, 1, {kY}, true},
      {1, 9, 1, {kY}, true},
      {0, 3, 0, {kY}, false},      // the trail was stopped (a death, or too long a stage part)
      {0, 3, 1, {kA, kY}, false},  // A wins: the screen leaves and keeps nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.character << " " << c.area << " " << c.recording);
    StageRun run(c.character);
    ScreenCalls screen(run);
    const int record = c.character * 8 + c.area / 2;
    for (auto& array : g_saved_trails[record])
      for (int& v : array) v = -7;
    fill_trail();
    g_trail_recording = c.recording;
    enter_results(c.area, 1000);
    screen.press_at(240, c.keys);
    EXPECT_EQ(g_results_trail_kept, c.kept ? 1 : 0);
    for (int a = 0; a < 4; ++a) {
      EXPECT_EQ(g_saved_trails[record][a][0], c.kept ? a * 100000 + 1 : -7);
      EXPECT_EQ(g_saved_trails[record][a][7199], c.kept ? a * 100000 + 7200 : -7);
      EXPECT_EQ(g_saved_trails[record][a][7200], -7);
    }
    // The other character's record of the stage is untouched.
    EXPECT_EQ(g_saved_trails[(1 - c.character) * 8 + c.area / 2][0][0], 0);
    if (!c.kept) continue;

    // A second Y keeps nothing more; A still leaves and ends the notice.
    g_player_trail[0][0] = 555;
    screen.press_at(243, {kY});
    EXPECT_EQ(g_saved_trails[record][0][0], 1);
    EXPECT_EQ(g_main_mode, 2);
    screen.press_at(246, {kA});
    EXPECT_EQ(g_main_mode, 0);
    EXPECT_EQ(g_results_trail_kept, 0);

    // A trail kept on a later clear replaces the earlier one.
    g_main_mode = 2;
    screen.restart();
    screen.press_at(240, {kY});
    EXPECT_EQ(g_saved_trails[record][0][0], 555);
    screen.press_at(242, {kA});
  }
}

TEST(Results, TimesShowMinutesSecondsAndHundredths) {
  StageRun run;
  ScreenCalls screen(run);
  // Digit frames as 10 x 10 pictures whose red channel names the frame.
  for (int frame = 0; frame < 16; ++frame)
    set_sprite_handle(g_language, 0, 28, frame, make_picture(10, 10, 0xFF000040u | (20u + 15u * frame) << 16));
  const int clear_x[8] = {97, 109, 119, 129, 141, 151, 161, 173};
  const int best_x[8] = {317, 329, 339, 349, 361, 371, 381, 393};
  auto shown = [](const int (&xs)[8]) {
    std::vector<int> frames;
    for (int x : xs) {
      const int red = red_of(presented_pixel((13 + x) * 3, 231 * 3));
      frames.push_back(static_cast<int>(std::lround((red - 20) / 15.0)));
    }
    return frames;
  };
  struct Case {
    int clock;
    int best;
    std::vector<int> clear_digits;
    std::vector<int> best_digits;
  };
  const Case cases[] = {
      // 12:34 and 59 frames (98 hundredths); no best time yet shows blanks.
      {12 * 3600 + 34 * 60 + 59, 0, {1, 2, 12, 3, 4, 15, 9, 8}, {13, 13, 12, 13, 13, 15, 13, 13}},
      // The clock's cap reads 99:59.99; a best of 61 frames is 00:01.01.
      {360000, 61, {9, 9, 12, 5, 9, 15, 9, 9}, {0, 0, 12, 0, 1, 15, 0, 1}},
  };
  for (const Case& c : cases) {
    run.slot().best_stage_time[2] = c.best;
    screen.restart();
    enter_results(5, c.clock);
    screen.run_to(1);
    EXPECT_EQ(shown(clear_x), c.clear_digits) << c.clock;
    EXPECT_EQ(shown(best_x), c.best_digits) << c.best;
    screen.press_at(240, {kA});
  }
}

TEST(Results, KeptTrailNoticeVeilsTheScreenInRed) {
  StageRun run;
  ScreenCalls screen(run);
  g_trail_recording = 1;
  enter_results(7, 1000);
  screen.run_to(240);
  const uint32_t before = presented_pixel(5, 5);
  screen.press_at(242, {kY});
  screen.run_to(243);  // a call draws before it reads the keys
  const uint32_t veiled = presented_pixel(5, 5);
  EXPECT_GT(red_of(veiled), red_of(before) + 60);
  EXPECT_LT(green_of(veiled), 40);
  // The notice box: a white frame around a black box, drawn over the veil.
  EXPECT_EQ(presented_pixel((13 + 71) * 3, 100 * 3) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(presented_pixel((13 + 100) * 3, 100 * 3) & 0xFFFFFFu, 0u);
  EXPECT_EQ(HeadlessSaveScreenshot("results.png"), 0);
}

// ---- game over -----------------------------------------------------------------------------------

// Talk tables whose first page ends at line 100 + their number, to tell which one is loaded.
void write_talk_tables() {
  char path[64];
  std::snprintf(path, sizeof path, "%02d/csv", g_language);
  std::filesystem::create_directories(path);
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
    std::snprintf(path, sizeof path, "%02d/csv/text%02d.csv", g_language, n);
    std::ofstream(path) << "0," << 100 + n << "\n";
  }
}

TEST(GameOver, TheLastDeathOpensTheScreenWhichSetsUpOnItsFirstFrame) {
  StageRun run;
  run.start(2);
  run.step(3);
  g_lives = 0;
  run.kill_player();
  ASSERT_TRUE(run.step_until([] { return g_main_mode == 3; }, 400));
  spawn_object(30, kEffectClass, 0, 100, 100, 9, 0, 0);
  run.step(1);
  EXPECT_EQ(g_game_over_started, 1);
  EXPECT_EQ(g_game_over_frame, 1);
  EXPECT_EQ(g_objects[0].life, 0);
  EXPECT_EQ(count_effect_rows(9), 0);
  EXPECT_EQ(g_current_music, 19);
  EXPECT_EQ(Area, 2);
}

TEST(GameOver, RevealUncoversThePictureByItsOwnSizeAndLeavesTheFrameRecord) {
  StageRun run;
  ScreenCalls screen(run);
  constexpr uint32_t kColour = 0xFF2040C0u;
  set_sprite_handle(g_language, 0, 15, 0, make_picture(90, 24, kColour));
  SpriteFrame* record = sprite_frame_slot(g_language, 0, 15, 0);
  ASSERT_NE(record, nullptr);
  *record = {0, 0, 0, 0, 780, 69};  // the size the loader records for the frame
  g_main_mode = 3;
  const int y = 192 + 12;
  screen.run_to(1);  // t = 0: nothing shows
  EXPECT_NE(presented_pixel(279, y), kColour);
  screen.run_to(51);  // t = 50: the left half
  EXPECT_EQ(presented_pixel(279, y), kColour);
  EXPECT_EQ(presented_pixel(279 + 44, y), kColour);
  EXPECT_NE(presented_pixel(279 + 46, y), kColour);
  EXPECT_NE(presented_pixel(279 + 20, 192 + 24), kColour);  // its own height, no more
  screen.run_to(101);  // t = 100: whole
  EXPECT_EQ(presented_pixel(279 + 89, y), kColour);
  EXPECT_NE(presented_pixel(279 + 90, y), kColour);
  EXPECT_EQ(record->w, 780);
  EXPECT_EQ(record->h, 69);
}

TEST(GameOver, MenuAnswersFromFrame180AndItsCursorStopsAtTheEnds) {
  StageRun run;
  ScreenCalls screen(run);
  run.slot().treasure = 4321;
  g_main_mode = 3;
  // The first visit after start-up begins with t = 0, so t = 180 is its 181st call.
  screen.press_at(180, {kA});
  EXPECT_EQ(g_main_mode, 3);
  struct Move {
    std::initializer_list<int> keys;
    int cursor;
  };
  const Move moves[] = {
      {{kUp}, 0}, {{kDown}, 1}, {{kDown}, 2}, {{kDown}, 2}, {{kUp, kDown}, 2}, {{kUp}, 1}, {{kUp, kDown}, 1},
  };
  int call = 182;
  for (const Move& m : moves) {
    screen.press_at(call, m.keys);
    EXPECT_EQ(g_game_over_cursor, m.cursor) << call;
    call += 2;
  }
  EXPECT_NE(read_save_int(slot_file_path(0), 0), 4321);
  screen.press_at(call, {kA});  // stage select
  EXPECT_EQ(g_main_mode, 0);
  EXPECT_EQ(g_game_over_cursor, 0);
  EXPECT_EQ(g_game_over_started, 0);
  EXPECT_EQ(g_game_over_frame, 1);
  EXPECT_EQ(read_save_int(slot_file_path(0), 0), 4321);

  // A later visit starts at t = 1: its 180th call answers.
  g_main_mode = 3;
  screen.restart();
  screen.run_to(178);
  EXPECT_EQ(g_game_over_frame, 179);  // the next call is the 179th with t = 179
  screen.press_at(180, {kA});
  EXPECT_EQ(g_main_mode, 1);
}

TEST(GameOver, StageSelectAndTitleLeaveTheAreaTablesAndSave) {
  struct Case {
    int downs;
    int scene;
    int music;
    int menu_cursor;
  };
  const Case cases[] = {
      {1, 22, 2, 4},   // stage select: front-end music, the cursor where the run left it
      {2, 2, 19, 0},   // title: the music goes on, the stage-select cursor back to the top
  };
  for (const Case& c : cases) {
    StageRun run;
    ScreenCalls screen(run);
    run.start(6);
    const int placements = g_placement_count;
    const int blocks = g_block_position_count;
    g_menu_cursor = 4;
    g_banner_counter = 30;
    g_front_end_scene = 7;
    run.slot().treasure = 1000 + c.downs;
    g_main_mode = 3;
    int call = 181;
    for (int i = 0; i < c.downs; ++i, call += 2) screen.press_at(call, {kDown});
    screen.press_at(call, {kA});
    EXPECT_EQ(g_main_mode, 0);
    EXPECT_EQ(g_front_end_scene, c.scene);
    EXPECT_EQ(g_current_music, c.music);
    EXPECT_EQ(g_menu_cursor, c.menu_cursor);
    EXPECT_EQ(g_banner_counter, 0);
    EXPECT_EQ(Area, 6);
    EXPECT_EQ(g_placement_count, placements);
    EXPECT_EQ(g_block_position_count, blocks);
    EXPECT_EQ(read_save_int(slot_file_path(0), 0), 1000 + c.downs);
  }
}

TEST(GameOver, ContinueRestartsTheStagePartWhereTheRunFailed) {
  struct Case {
    int area;
    int character;
    int area_after;
    int music;  // 19: the game-over music was only stopped
    int talk_table;
  };
  const Case cases[] = {
      {11, 0, 10, 3, 5},   // a boss room returns to its stage part
      {3, 1, 2, 17, 11},
      {8, 0, 8, 3, 4},
      {15, 0, 14, 19, 7},  // rematch room, portal hall and final room: the final stage part
      {16, 1, 14, 19, 17},
      {17, 0, 14, 19, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    StageRun run(c.character);
    ScreenCalls screen(run);
    write_talk_tables();
    // The stage part's own tables, then others in their place.
    fill_stage_layout(c.area_after / 2);
    const int blocks = g_block_position_count;
    const int colls = g_block_coll_count;
    const int placements = g_placement_count;
    g_block_position_count = g_block_coll_count = g_placement_count = 7;
    Area = c.area;
    // What the failed run leaves behind, the final room's second conversation loaded.
    g_lives = 0;
    StartPoint = 2;
    g_stage_clock = 50000;
    g_boss_phase = kPhaseFight;
    for (int& flag : g_portal_flags) flag = 1;
    LoadTalkTextCSV(18);
    run.slot().treasure = 77;
    g_main_mode = 3;
    screen.press_at(181, {kA});

    EXPECT_EQ(g_main_mode, 1);
    EXPECT_EQ(Area, c.area_after);
    EXPECT_EQ(g_lives, 3);
    EXPECT_EQ(StartPoint, 0);
    EXPECT_EQ(g_stage_clock, 0);
    EXPECT_EQ(g_area_entry_kind, 0);
    EXPECT_EQ(g_boss_phase, kPhaseEntrance);
    for (int flag : g_portal_flags) EXPECT_EQ(flag, 0);
    EXPECT_EQ(g_current_music, c.music);
    EXPECT_EQ(g_block_position_count, blocks);
    EXPECT_EQ(g_block_coll_count, colls);
    EXPECT_EQ(g_placement_count, placements);
    EXPECT_EQ(g_talk_pages[0].end_line, 100 + c.talk_table);
    EXPECT_GT(run.player().life, 0);
    EXPECT_EQ(read_save_int(slot_file_path(0), 0), 77);
    // Play goes on in the stage part.
    run.step(5);
    EXPECT_EQ(g_main_mode, 1);
    EXPECT_EQ(Area, c.area_after);
  }
}

}  // namespace
