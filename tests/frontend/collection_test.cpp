// The collection screens of the extras: the music room's rows, tracks and scrolling, the trophy
// list's rows, pictures and first-visit help, and the records' digits and pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "front_end_run.h"
#include "frontend/collection.h"
#include "frontend/frontend.h"
#include "resources/sprite_tables.h"
#include "support/front_end_road.h"

namespace {

// The scene entered directly, with `trophies` held; the trophy list's help counts as seen.
void open_scene(FrontEndRoad& road, int scene, std::initializer_list<int> trophies = {}) {
  road.start();
  for (int t : trophies) g_trophy_flags[t] = 1;
  // Marking the help as seen opens the trophy list straight onto its rows instead of the help
  // substate.
  g_common_data.trophy_help_seen = 1;
  // The scroll tops, chosen track and records page are zeroed so nothing from an earlier test
  // leaks in.
  g_music_room_top = g_music_room_track = g_trophy_list_top = g_records_page = 0;
  g_front_end_scene = scene;
  g_menu_cursor = 0;
  road.step(1);
  ASSERT_EQ(g_front_end_scene, scene);
}

// Reads the presented frame in real screen pixels, row-major with kScreenWidth per row.
uint32_t shown(int x, int y) { return HeadlessPresentedFrame()[y * kScreenWidth + x]; }

// ---- music room ----

TEST(MusicRoom, RowsFollowTheTrophiesAndEveryRowPlaysItsOwnTrack) {
  struct Case {
    int trophy0, trophy1, rows;
  };
  // There are 10 base rows; trophy 1 adds one and trophy 0 adds twelve, giving 10, 11, 22 and 23.
  const Case cases[] = {{0, 0, 10}, {0, 1, 11}, {1, 0, 22}, {1, 1, 23}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_scene(road, kSceneMusicRoom);
    g_trophy_flags[0] = c.trophy0;
    g_trophy_flags[1] = c.trophy1;
    // The flags change after the scene has opened, so this step checks that the row count is
    // recomputed on a later frame.
    road.step(1);
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(g_music_room_count, c.rows);
    // Up from the first row wraps to the last, whose last five rows are then in view.
    road.press(key::Up);
    EXPECT_EQ(g_menu_cursor, c.rows - 1);
    // The view is five rows tall: with 23 rows, cursor 22 puts the top at 22 - 4 = 18.
    EXPECT_EQ(g_music_room_top, c.rows - 5);
    road.press(key::A);
    // A plays the row's own index as the track.
    EXPECT_EQ(road.music(), (std::vector<int>{c.rows - 1}));
    EXPECT_EQ(g_music_room_track, c.rows - 1);
    road.press(key::Down);
    EXPECT_EQ(g_menu_cursor, 0);
    EXPECT_EQ(g_music_room_top, 0);
    // Down twice from row 0 reaches row 2, which plays track 2.
    road.press(key::Down, 2);
    road.press(key::A);
    EXPECT_EQ(road.music(), (std::vector<int>{c.rows - 1, 2}));
    EXPECT_EQ(g_front_end_scene, kSceneMusicRoom);
  }
}

TEST(MusicRoom, HeldRepeatStopsAtBothEndsAndTheViewFollowsTheCursor) {
  FrontEndRoad road;
  open_scene(road, kSceneMusicRoom, {0});
  // With trophy 0 alone there are 22 rows. Held Down stops on row 21 without wrapping, and the top
  // follows to 21 - 4 = 17.
  road.hold(key::Down, 200);
  EXPECT_EQ(g_menu_cursor, 21);
  EXPECT_EQ(g_music_room_top, 17);
  road.step(1);
  road.hold(key::Up, 200);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_music_room_top, 0);
  road.step(1);

  // Moves inside the view leave the top; a move past either edge pulls it along.
  struct Step {
    int key, cursor, top;
  };
  // The view covers rows top..top+4. Going from 4 to 5 pulls the top to 1, and going back up, the
  // top drops only when the cursor passes above it, at 0.
  const Step steps[] = {{key::Down, 1, 0}, {key::Down, 4, 0}, {key::Down, 5, 1},
                        {key::Up, 2, 1},   {key::Up, 1, 1},   {key::Up, 0, 0}};
  int at = 0;
  for (const Step& s : steps) {
    // Presses once for each row the cursor travels from the previous step.
    road.press(s.key, std::abs(s.cursor - at));
    at = s.cursor;
    EXPECT_EQ(g_menu_cursor, s.cursor);
    EXPECT_EQ(g_music_room_top, s.top) << "cursor " << s.cursor;
  }

  // A cursor and top left out of range come back into the list before anything reads them.
  g_menu_cursor = 57;
  g_music_room_top = -9;
  // The cursor 57 is clamped to the last row, 21, and the top is recomputed to 17, so the A below
  // plays track 21.
  road.step(1);
  EXPECT_EQ(g_menu_cursor, 21);
  EXPECT_EQ(g_music_room_top, 17);
  road.press(key::A);
  EXPECT_EQ(road.music().back(), 21);
}

TEST(MusicRoom, LeavingStartsTheMenuMusicUnlessItWasChosenHere) {
  struct Case {
    int track;  // -1 none chosen
    std::vector<int> music;
  };
  // Case -1 shows that B starts track 1. Choosing 3 gives 3 then 1, while choosing 1 itself gives
  // only one start.
  const Case cases[] = {{-1, {1}}, {3, {3, 1}}, {1, {1}}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_scene(road, kSceneMusicRoom);
    if (c.track >= 0) {
      road.press(key::Down, c.track);
      road.press(key::A);
    }
    road.press(key::B);
    EXPECT_EQ(road.music(), c.music) << "track " << c.track;
    EXPECT_EQ(g_front_end_scene, kSceneExtrasMenu);
    // B lands on extras item 4 and resets the top and track for the next visit.
    EXPECT_EQ(g_menu_cursor, 4);
    EXPECT_EQ(g_music_room_top, 0);
    EXPECT_EQ(g_music_room_track, 0);
  }
}

// ---- trophy list ----

TEST(TrophyList, HidesFourTrophiesUntilTrophy0IsHeld) {
  for (int trophy0 : {0, 1}) {
    FrontEndRoad road;
    open_scene(road, kSceneTrophyList);
    g_trophy_flags[0] = trophy0;
    road.step(1);
    std::vector<int> want;
    for (int t = 0; t < kTrophyCount; ++t)
      if (trophy0 == 1 || (t != 1 && t != 3 && t != 21 && t != 22)) want.push_back(t);
    EXPECT_EQ(std::vector<int>(g_trophy_list, g_trophy_list + g_trophy_list_count), want);
  }
}

TEST(TrophyList, AShowsAnEarnedTrophysPictureAndRefusesOthers) {
  constexpr uint32_t kRed = 0xFFFF0000u;
  FrontEndRoad road;
  open_scene(road, kSceneTrophyList, {4, 5});
  // A red picture goes on trophy 4 and a blue one on trophy 2, so a screen pixel tells which
  // picture is open.
  set_sprite_handle(g_language, 0, 47, 4, solid_picture("omake04.tga", 8, 8, kRed));
  set_sprite_handle(g_language, 0, 47, 2, solid_picture("omake02.tga", 8, 8, 0xFF0000FFu));

  road.press(key::Down);  // row 1: trophy 2, not earned
  road.press(key::A);
  road.step(1);
  EXPECT_EQ(g_menu_substate, 0);
  // Trophy 2 is not earned, so A leaves substate 0 and no red is drawn.
  EXPECT_NE(shown(640, 360), kRed);

  road.press(key::Down);  // row 2: trophy 4
  road.press(key::A);
  ASSERT_EQ(g_menu_substate, 1);
  road.step(1);  // a frame shows the state before its input
  EXPECT_EQ(shown(0, 0), kRed) << "over the whole screen";
  EXPECT_EQ(shown(1279, 719), kRed);
  road.press(key::Down);  // the picture ignores the list's keys
  road.press(key::A);
  EXPECT_EQ(g_menu_cursor, 2);
  EXPECT_EQ(g_menu_substate, 1);
  road.press(key::B);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(g_front_end_scene, kSceneTrophyList) << "B closes the picture only";
  road.step(1);
  EXPECT_NE(shown(640, 360), kRed);
}

TEST(TrophyList, HelpOpensOnceAndTakesKeysOnlyBetweenItsWipes) {
  FrontEndRoad road;
  road.start();
  // Entering without open_scene leaves the help unseen, so the first frame opens it (substate 2)
  // and marks it seen.
  g_front_end_scene = kSceneTrophyList;
  g_menu_cursor = 0;
  road.step(1);
  ASSERT_EQ(g_menu_substate, 2);
  EXPECT_EQ(g_banner_counter, 2);
  EXPECT_EQ(g_common_data.trophy_help_seen, 1);

  road.press(key::A);  // still wiping in
  EXPECT_LT(g_banner_counter, 100000);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0) << "the list waits under the help";
  road.step(20);
  road.press(key::B);
  // B between the wipes starts the closing wipe, which counts from 100000; the ignored B's two
  // frames move it by exactly 2.
  const int closing = g_banner_counter;
  ASSERT_GE(closing, 100000);
  road.press(key::B);  // wiping out: ignored, the wipe runs on
  EXPECT_EQ(g_banner_counter, closing + 2);
  EXPECT_EQ(g_menu_substate, 2);
  // The frame that closes the help also takes the list's keys.
  ASSERT_TRUE(road.step_until([] { return g_banner_counter == 100019; }, 30));
  road.press(key::Down);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(g_banner_counter, 0);
  EXPECT_EQ(g_menu_cursor, 1);
  EXPECT_EQ(g_front_end_scene, kSceneTrophyList);

  road.press(key::B);
  ASSERT_EQ(g_front_end_scene, kSceneTitleMenu);
  // Coming back shows no help, because the seen flag in g_common_data stays set.
  g_front_end_scene = kSceneTrophyList;
  g_menu_cursor = 0;
  road.step(5);
  EXPECT_EQ(g_menu_substate, 0) << "the help shows once";
  EXPECT_EQ(g_banner_counter, 0);
}

TEST(TrophyList, ScrollsWithinTheListAndBReturnsToTheTitleMenu) {
  FrontEndRoad road;
  open_scene(road, kSceneTrophyList);
  // Without trophy 0 there are 19 rows. Held Down stops on row 18, and the top follows to 14.
  road.hold(key::Down, 200);
  EXPECT_EQ(g_menu_cursor, 18);
  EXPECT_EQ(g_trophy_list_top, 14);
  road.step(1);
  // One press past the last row wraps to 0, unlike the held repeat.
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_trophy_list_top, 0);
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 18);
  EXPECT_EQ(g_trophy_list_top, 14);

  // Earning trophy 0 grows the list; a cursor or sub-state left out of range is put back.
  g_trophy_flags[0] = 1;
  g_menu_cursor = 40;
  g_menu_substate = 9;
  road.step(1);
  EXPECT_EQ(g_trophy_list_count, 23);
  EXPECT_EQ(g_menu_cursor, 22);
  EXPECT_EQ(g_menu_substate, 0);
  // With trophy 0 every trophy is listed in order, so row 22 holds trophy 22.
  EXPECT_EQ(trophy_at_row(g_menu_cursor), 22);

  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneTitleMenu);
  // B goes back to item 3 of the title menu, not to the extras menu.
  EXPECT_EQ(g_menu_cursor, 3);
  EXPECT_EQ(g_trophy_list_top, 0);
}

TEST(TrophyList, OpeningGrantsTheLastTrophyWhenAllOthersAreHeld) {
  FrontEndRoad road;
  road.start();
  // With trophies 0..21 held, opening the list earns trophy 22, flags its request and writes it to
  // index 22 of the trophy file.
  for (int t = 0; t <= 21; ++t) g_trophy_flags[t] = 1;
  g_common_data.trophy_help_seen = 1;
  g_front_end_scene = kSceneTrophyList;
  road.step(1);
  EXPECT_EQ(g_trophy_flags[22], 1);
  EXPECT_EQ(g_trophy_requests[22], 1);
  EXPECT_EQ(read_save_int(kTrophyFile, 22), 1);
}

// ---- records ----

std::vector<int> time_digits(int character, int row) {
  int b[6];
  // Six slots are filled; a first slot of 100 marks no time.
  split_time_digits(character, row, b);
  return std::vector<int>(b, b + 6);
}

// The buffer starts full of 42s, so places the splitter leaves alone show as 42.
std::vector<int> count_digits(int index) {
  int b[6] = {42, 42, 42, 42, 42, 42};
  // Digits come most significant first, with -1 in unused places and negatives shown as 0. Past
  // 999999 only slot 0 is set, to -1.
  split_count_digits(index, b);
  return std::vector<int>(b, b + 6);
}

// Times are counted in frames at 60 per second.
constexpr int kHour = 216000, kMinute = 3600, kSecond = 60;

TEST(Records, TimesSplitIntoDigitsWithCapsAndAMarkForNoTime) {
  struct Case {
    int character, row;
    int32_t* field;
    int value;
    std::vector<int> digits;
  };
  CommonData& c = g_common_data;
  // kHour + 2 min + 3 s + 59 frames gives 1:02:03, with the leftover frames dropped. Best times
  // cap at 9:59:59 and the total play time at 99:59:59, and zero or negative values give the mark
  // 100.
  const Case cases[] = {
      {0, 0, &c.best_clear_time_c0[0], 0, {100, 0, 0, 0, 0, 0}},
      {0, 1, &c.best_clear_time_c0[1], kHour + 2 * kMinute + 3 * kSecond + 59, {1, 0, 2, 0, 3, 0}},
      {0, 2, &c.best_clear_time_c0[2], 10 * kHour - 1, {9, 5, 9, 5, 9, 0}},
      {1, 0, &c.best_clear_time_c1[0], 10 * kHour, {9, 5, 9, 5, 9, 0}},
      {1, 2, &c.best_clear_time_c1[2], INT_MAX, {9, 5, 9, 5, 9, 0}},
      {1, 1, &c.best_clear_time_c1[1], -kHour, {100, 0, 0, 0, 0, 0}},
      {0, 4, &c.total_play_time, 0, {100, 0, 0, 0, 0, 0}},
      {0, 4, &c.total_play_time, 37 * kHour + 5 * kMinute + 7 * kSecond, {3, 7, 0, 5, 0, 7}},
      {0, 4, &c.total_play_time, 100 * kHour - 1, {9, 9, 5, 9, 5, 9}},
      {0, 4, &c.total_play_time, 100 * kHour, {9, 9, 5, 9, 5, 9}},
      {0, 4, &c.total_play_time, INT_MIN, {100, 0, 0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    // Each case starts from zeroed records, so only its own field can show.
    c = CommonData{};
    *k.field = k.value;
    EXPECT_EQ(time_digits(k.character, k.row), k.digits) << "character " << k.character << " row " << k.row
                                                         << " value " << k.value;
  }
  // Only one character's times are read, and indices outside the table read nothing.
  c = CommonData{};
  c.best_clear_time_c1[0] = kHour;
  // Only character 1's time is set, and character 0's row 0 is read, so the mark shows.
  EXPECT_EQ(time_digits(0, 0)[0], 100);
  for (auto [character, row] : {std::pair{2, 0}, {-1, 0}, {0, 3}, {0, -1}})
    EXPECT_EQ(time_digits(character, row)[0], 100) << character << " " << row;
}

TEST(Records, CountsSplitIntoDigitsWithAnOverflowMark) {
  struct Case {
    int value;
    std::vector<int> digits;
  };
  const Case cases[] = {
      {0, {0, -1, -1, -1, -1, -1}},          {7, {7, -1, -1, -1, -1, -1}},
      {10, {1, 0, -1, -1, -1, -1}},          {905, {9, 0, 5, -1, -1, -1}},
      {999999, {9, 9, 9, 9, 9, 9}},          {1000000, {-1, 42, 42, 42, 42, 42}},
      {INT_MAX, {-1, 42, 42, 42, 42, 42}},   {-3, {0, -1, -1, -1, -1, -1}},
  };
  for (const Case& k : cases) {
    g_common_data = CommonData{};
    g_common_data.total_treasure = k.value;
    EXPECT_EQ(count_digits(5), k.digits) << k.value;
  }
  // Defeats add up every stage-object and boss counter, without wrapping past what an int holds.
  g_common_data = CommonData{};
  g_common_data.stage_object_defeats[0] = 5;
  g_common_data.stage_object_defeats[99] = 100;
  g_common_data.boss_defeats[27] = 23;
  // 5 + 100 + 23 = 128: index 8 sums the stage-object and boss counters.
  EXPECT_EQ(count_digits(8), (std::vector<int>{1, 2, 8, -1, -1, -1}));
  std::fill(std::begin(g_common_data.stage_object_defeats), std::end(g_common_data.stage_object_defeats), INT_MAX);
  // With every counter at INT_MAX, the sum ends in the overflow mark.
  EXPECT_EQ(count_digits(8)[0], -1);
}

// The glyphs drawn on row y, left to right, as text: digits, '-' dash, ':' colon, '#' overflow.
std::string row_text(int y) {
  std::vector<RecordsGlyph> row;
  // Only glyphs whose y equals the row exactly are kept, and sorting by x makes the drawing order
  // irrelevant.
  for (const RecordsGlyph& g : records_page_glyphs())
    if (g.y == y) row.push_back(g);
  std::sort(row.begin(), row.end(), [](const RecordsGlyph& a, const RecordsGlyph& b) { return a.x < b.x; });
  std::string s;
  for (const RecordsGlyph& g : row) {
    if (g.strip == kRecordsDash) s += '-';
    else if (g.strip == kRecordsColon) s += ':';
    else if (g.strip == kRecordsOverflow) s += '#';
    else if (g.strip >= kRecordsDigit && g.strip <= kRecordsDigit + 9) s += char('0' + g.strip - kRecordsDigit);
    else s += '?';
  }
  return s;
}

std::vector<int> row_xs(int y) {
  std::vector<int> xs;
  for (const RecordsGlyph& g : records_page_glyphs())
    if (g.y == y) xs.push_back(g.x);
  return xs;
}

void fill_records() {
  CommonData& c = g_common_data;
  // Each value picks a case: 12 hours caps at 9:59:59, a treasure of 1000000 shows '#',
  // guard_count 0 shows a single 0, and the one boss counter gives 9.
  c.best_clear_time_c0[1] = kHour + 2 * kMinute + 3 * kSecond;
  c.best_clear_time_c0[2] = 12 * kHour;
  c.best_clear_time_c1[0] = kSecond;
  c.clear_count_c0 = 3;
  c.clear_count_c1 = 12;
  c.total_play_time = 4 * kMinute + 5 * kSecond;
  c.total_treasure = 1000000;
  c.guard_count = 0;
  c.syega_earned = 1234;
  c.boss_defeats[3] = 9;
}

TEST(Records, ThePageShowsTheStoredRecordsOfItsCharacter) {
  FrontEndRoad road;
  open_scene(road, kSceneRecords, {0});
  fill_records();
  road.step(1);
  struct Row {
    int y;
    std::string page0, page1;
  };
  // Rows 36..87 follow the page: character 0 or 1's three best times, with dashes where unset,
  // then its clear count.
  const Row rows[] = {
      {36, "-:--:--", "0:00:01"}, {53, "1:02:03", "-:--:--"}, {70, "9:59:59", "-:--:--"},
      {87, "3", "12"},
      // The totals do not change with the page.
      {143, "#", "#"}, {160, "0", "0"}, {177, "1234", "1234"}, {194, "9", "9"},
  };
  for (int page : {0, 1}) {
    ASSERT_EQ(g_records_page, page);
    for (const Row& r : rows) EXPECT_EQ(row_text(r.y), page == 0 ? r.page0 : r.page1) << "page " << page << " y " << r.y;
    EXPECT_EQ(row_text(126), "00:04:05");
    // With trophy 0 held, X turns pages 0 → 1 → 0.
    road.press(key::X);
  }
  EXPECT_EQ(g_records_page, 0) << "X turns back to character 0";

  // Glyphs stand 13 apart from x 265; the overflow sign alone sits at 267.
  EXPECT_EQ(row_xs(53), (std::vector<int>{265, 278, 291, 304, 317, 330, 343}));
  EXPECT_EQ(row_xs(126), (std::vector<int>{265, 278, 291, 304, 317, 330, 343, 356}));
  EXPECT_EQ(row_xs(143), (std::vector<int>{267}));
  EXPECT_EQ(row_xs(177), (std::vector<int>{265, 278, 291, 304}));
}

TEST(Records, OnlyTrophy0OpensCharacter1sPageWhichIsKeptBetweenVisits) {
  FrontEndRoad road;
  open_scene(road, kSceneRecords);
  fill_records();
  // Without trophy 0, X stays on page 0.
  road.press(key::X);
  EXPECT_EQ(g_records_page, 0);
  EXPECT_EQ(row_text(87), "3");
  // Screen pixel (70, 1) lies on the title box's white edge, which is absent here and present once
  // page 1 is open.
  EXPECT_NE(shown(3 * 23 + 1, 1), 0xFFFFFFFFu) << "no title box";

  g_trophy_flags[0] = 1;
  road.press(key::X);
  ASSERT_EQ(g_records_page, 1);
  EXPECT_EQ(row_text(87), "12");
  EXPECT_EQ(shown(3 * 23 + 1, 1), 0xFFFFFFFFu) << "the title box's white edge";

  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneExtrasMenu);
  // B lands on extras item 1. Re-entering keeps page 1, since only open_scene zeroes
  // g_records_page.
  EXPECT_EQ(g_menu_cursor, 1);
  g_front_end_scene = kSceneRecords;
  road.step(3);
  EXPECT_EQ(g_records_page, 1);
  EXPECT_EQ(row_text(87), "12");
}

}  // namespace
