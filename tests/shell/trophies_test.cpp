/*
 * Tests for trophy granting and its on-screen payout. award_trophy sets a flag in g_trophy_flags,
 * raises a banner request in g_trophy_requests and, with autosave on, writes the flag to
 * kTrophyFile. Completing trophies 0 to 21 also grants trophy 22. Each game pass shows one
 * requested banner at a time through show_trophy_banner. A finished banner pays 30 Syega and opens
 * the counter pop-up run by show_syega_counter. The fixture starts a fresh GameHarness before each
 * test, and the frame-by-frame tests drive the banner and pop-up functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "shell/shell.h"
#include "support/game_harness.h"
#include "support/objects_scenario.h"

namespace {

class TrophyTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp stops the test before its body when the game fails to start.
  void SetUp() override { ASSERT_EQ(game.start(), 0); }
  GameHarness game;
};

bool trophy_file_written() { return std::filesystem::exists(kTrophyFile); }

TEST_F(TrophyTest, GrantedOnceAndSavedOnce) {
  std::filesystem::remove(kTrophyFile);
  award_trophy(10);
  ASSERT_TRUE(trophy_file_written());
  EXPECT_EQ(read_save_int(kTrophyFile, 10), 1);
  EXPECT_EQ(g_trophy_requests[10], 1);

  // Trophy 10's flag is still set from the first award, so the second award must neither write the
  // file nor raise a banner request.
  std::filesystem::remove(kTrophyFile);
  g_trophy_requests[10] = 0;
  award_trophy(10);
  EXPECT_FALSE(trophy_file_written());
  EXPECT_EQ(g_trophy_requests[10], 0);
}

TEST_F(TrophyTest, NoSaveWithoutAutosave) {
  // With autosave off the flag is still granted, but nothing is written.
  g_autosave = 0;
  std::filesystem::remove(kTrophyFile);
  award_trophy(3);
  EXPECT_EQ(g_trophy_flags[3], 1);
  EXPECT_FALSE(trophy_file_written());
}

TEST_F(TrophyTest, OutOfRangeNumbersGrantNothing) {
  award_trophy(-1);
  award_trophy(32);
  award_trophy(1000);
  // Checks every index up to kTrophyFlagCount, so a stray write anywhere in the table is caught,
  // not only at the bad numbers.
  for (int i = 0; i < kTrophyFlagCount; ++i) EXPECT_EQ(g_trophy_flags[i], 0) << i;
}

TEST_F(TrophyTest, LastOfTheTwentyTwoGrantsTrophy22AndBannersShowInOrder) {
  // Flags 0 to 21 are all set except 17, so awarding 17 completes the set and must grant 22 in the
  // same call.
  for (int i = 0; i <= 21; ++i) g_trophy_flags[i] = i == 17 ? 0 : 1;
  const int syega = g_common_data.Syega;
  award_trophy(17);
  EXPECT_EQ(g_trophy_flags[22], 1);
  EXPECT_EQ(g_trophy_requests[17], 1);
  EXPECT_EQ(g_trophy_requests[22], 1);
  EXPECT_EQ(read_save_int(kTrophyFile, 22), 1);

  // One banner takes 140 passes (1 + 139). Trophy 22's banner waits until 17's has cleared, and
  // each banner pays 30, for 60 earned in all.
  game.step(1);
  EXPECT_EQ(g_trophy_banner_active[17], 1);
  EXPECT_EQ(g_trophy_banner_active[22], 0);
  game.step(139);
  EXPECT_EQ(g_trophy_requests[17], 0);
  EXPECT_EQ(g_trophy_banner_active[17], 0);
  EXPECT_EQ(g_common_data.Syega, syega + 30);
  game.step(1);
  EXPECT_EQ(g_trophy_banner_active[22], 1);
  game.step(139);
  EXPECT_EQ(g_trophy_requests[22], 0);
  EXPECT_EQ(g_common_data.Syega, syega + 60);
  EXPECT_EQ(g_common_data.syega_earned, 60);
}

// Trophy 21 is the last one a bound that stops one short would overlook.
TEST_F(TrophyTest, TheLastTrophyWaitsForTrophy21) {
  // Awarding 0 to 20 through award_trophy leaves 22 ungranted, unsaved and unrequested.
  for (int i = 0; i <= 20; ++i) award_trophy(i);
  EXPECT_EQ(g_trophy_flags[22], 0);
  EXPECT_EQ(g_trophy_requests[22], 0);
  EXPECT_EQ(read_save_int(kTrophyFile, 22), 0);

  award_trophy(21);
  EXPECT_EQ(g_trophy_flags[22], 1);
  EXPECT_EQ(g_trophy_requests[22], 1);
  EXPECT_EQ(read_save_int(kTrophyFile, 22), 1);
}

TEST_F(TrophyTest, CheckAfterTrophy22SavesWithoutANewBanner) {
  for (int i = 0; i <= 22; ++i) g_trophy_flags[i] = 1;
  std::filesystem::remove(kTrophyFile);
  // With all 23 flags already set, the check still saves the file, but it requests no banner for
  // 22.
  check_all_trophies();
  EXPECT_TRUE(trophy_file_written());
  EXPECT_EQ(g_trophy_requests[22], 0);
}

TEST_F(TrophyTest, BannerPaysAndTheLoopCapsSyega) {
  g_common_data.Syega = 99990;
  award_trophy(4);
  game.step(140);
  EXPECT_EQ(g_common_data.Syega, 100020);  // paid after this pass's cap
  // On the next pass the loop caps 100020 down to 99999.
  game.step(1);
  EXPECT_EQ(g_common_data.Syega, 99999);
}

// One guard made with `before` guards already counted: trophy 10 comes with the 50th and any after.
TEST(GuardTrophy, ComesWithTheFiftiethGuard) {
  struct Case {
    int before;
    bool granted;
  };
  // With 48 guards before, the new guard makes 49 and grants nothing; with 49 or 50 before, the
  // total reaches 50 or more and trophy 10 is granted.
  for (const Case c : {Case{48, false}, Case{49, true}, Case{50, true}}) {
    ObjectsScenario s;
    s.place_player(300);
    s.settle();
    // Clears every button, so only the left button set below is held during the contact update.
    std::fill(std::begin(g_buttons), std::end(g_buttons), 0);
    g_autosave = 0;
    g_trophy_flags[10] = 0;
    g_common_data.guard_count = c.before;
    g_objects[s.place_object(36, 200, 300, 176)].contact = 1;
    // Holding left while in contact with the object makes it count as a guard, as the ASSERT below
    // confirms.
    g_buttons[kButtonLeft] = 1;
    update_player_contacts(1);
    ASSERT_EQ(g_common_data.guard_count, c.before + 1) << "the shot was guarded";
    EXPECT_EQ(g_trophy_flags[10], c.granted ? 1 : 0) << c.before << " guards before";
  }
}

// ---- banner and pop-up, frame by frame ---------------------------------------------------------

TEST(TrophyBanner, SlidesInCreepsAndSlidesOut) {
  // Sets the request and the active mark by hand, so the banner runs without going through
  // award_trophy.
  g_trophy_requests[5] = 1;
  g_trophy_banner_active[5] = 1;
  struct Step {
    int frames_shown;
    int x;
  };
  // x after the banner's n-th frame.
  const Step steps[] = {{1, 365}, {10, 5}, {115, 5}, {116, 6}, {125, 15}, {126, -25}, {139, -545}};
  int shown = 0;
  for (const Step& s : steps) {
    while (shown < s.frames_shown) {
      show_trophy_banner(5);
      ++shown;
    }
    EXPECT_EQ(g_trophy_banner_x, s.x) << "after frame " << s.frames_shown;
    EXPECT_EQ(g_trophy_banner_frame, s.frames_shown);
  }
  // The 140th call ends the banner. It resets the frame to 0, clears the request and active mark,
  // and opens the pop-up with 30 to count.
  show_trophy_banner(5);
  EXPECT_EQ(g_trophy_banner_frame, 0);
  EXPECT_EQ(g_trophy_requests[5], 0);
  EXPECT_EQ(g_trophy_banner_active[5], 0);
  EXPECT_EQ(g_syega_popup_visible, 1);
  EXPECT_EQ(g_syega_counting, 30);
}

TEST(TrophyBanner, SecondPaySetsTheCountBackTo30) {
  g_syega_popup_visible = 1;
  g_syega_counting = 12;
  // At frame 139 the next call ends the banner, so it pays even though a pop-up is already
  // counting 12.
  g_trophy_banner_frame = 139;
  show_trophy_banner(6);
  EXPECT_EQ(g_syega_counting, 30);
}

TEST(SyegaPopup, CountsFiveAtATimeDownTo150ThenOne) {
  g_syega_popup_visible = 1;
  g_syega_popup_frame = 30;
  g_syega_counting = 300;
  // Counting 5 per call takes 300 down to 150 in 30 calls; below 150 it counts 1 per call, so 149
  // more calls reach 0.
  for (int i = 0; i < 30; ++i) show_syega_counter();
  EXPECT_EQ(g_syega_counting, 150);
  EXPECT_EQ(g_syega_popup_frame, 30);  // held while counting
  show_syega_counter();
  EXPECT_EQ(g_syega_counting, 149);
  for (int i = 0; i < 149; ++i) show_syega_counter();
  EXPECT_EQ(g_syega_counting, 0);
  EXPECT_EQ(g_syega_popup_frame, 30);
}

TEST(SyegaPopup, RunsItsFramesAndCloses) {
  g_syega_popup_visible = 1;
  g_syega_counting = 0;
  // With nothing left to count, the frame advances once per call. At 160 the pop-up is still
  // shown, and the 161st call closes it and resets the frame.
  for (int i = 0; i < 160; ++i) show_syega_counter();
  EXPECT_EQ(g_syega_popup_frame, 160);
  EXPECT_EQ(g_syega_popup_visible, 1);
  show_syega_counter();
  EXPECT_EQ(g_syega_popup_visible, 0);
  EXPECT_EQ(g_syega_popup_frame, 0);
  show_syega_counter();
  EXPECT_EQ(g_syega_popup_frame, 0);  // stays closed
}

}  // namespace
