#include <gtest/gtest.h>

#include <vector>

#include "support/game_harness.h"
#include "platform/platform.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(game.start(), 0); }
  // g_buttons after each of n passes: what the handlers of the following passes read.
  std::vector<int> button_after_passes(int button, int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
      game.step();
      seen.push_back(g_buttons[button]);
    }
    return seen;
  }
  GameHarness game;
};

TEST_F(InputTest, KeyboardButtonsCountHeldFrames) {
  game.hold(1, 3, {scan::kZ});
  EXPECT_EQ(button_after_passes(kButtonA, 4), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(g_pad_id, -1);
}

TEST_F(InputTest, EveryKeyDrivesItsButton) {
  struct Case {
    int key;
    int button;
  };
  const Case cases[] = {{scan::kUp, kButtonUp},       {scan::kDown, kButtonDown}, {scan::kLeft, kButtonLeft},
                        {scan::kRight, kButtonRight}, {scan::kZ, kButtonA},       {scan::kX, kButtonB},
                        {scan::kC, kButtonY},         {scan::kV, kButtonX},       {scan::kA, kButtonL},
                        {scan::kS, kButtonR},         {scan::kSpace, kButtonStart}};
  for (const Case& c : cases) {
    game.hold_next(1, {c.key});
    game.step();
    for (int b = 0; b < 32; ++b) EXPECT_EQ(g_buttons[b], b == c.button ? 1 : 0) << c.key << " " << b;
  }
}

TEST_F(InputTest, EveryPadBitDrivesItsButtonAndTenElevenStayZero) {
  struct Case {
    int bit;
    int button;
  };
  const Case cases[] = {{3, kButtonUp}, {0, kButtonDown}, {1, kButtonLeft}, {2, kButtonRight},
                        {5, kButtonA},  {6, kButtonB},    {7, kButtonY},    {4, kButtonX},
                        {10, kButtonL}, {11, kButtonR},   {12, kButtonStart}};
  for (const Case& c : cases) {
    game.set_pad(1, 1 << c.bit);
    game.step();
    for (int b = 0; b < 32; ++b) EXPECT_EQ(g_buttons[b], b == c.button ? 1 : 0) << c.bit << " " << b;
    game.set_pad(1, 0);
    game.step();
  }
  game.set_pad(1, 0x3fff);
  game.hold_next(3, {scan::kUp, scan::kDown, scan::kLeft, scan::kRight, scan::kZ, scan::kX, scan::kC,
                     scan::kV, scan::kA, scan::kS, scan::kSpace, scan::kE, scan::kO, scan::kD});
  game.step(3);
  EXPECT_EQ(g_buttons[kButtonA], 3);
  EXPECT_EQ(g_buttons[10], 0);
  EXPECT_EQ(g_buttons[11], 0);
}

TEST_F(InputTest, TheHighestPadWithInputIsChosenAndKept) {
  game.set_pad(1, 1 << 5);
  game.set_pad(3, 1 << 6);
  game.step();
  EXPECT_EQ(g_pad_id, 3);
  EXPECT_EQ(g_buttons[kButtonB], 1);
  EXPECT_EQ(g_buttons[kButtonA], 0);
  game.set_pad(3, 0);
  game.set_pad(2, 1 << 5);
  game.step();
  EXPECT_EQ(g_pad_id, 3);
}

// Pad 2 is in use and only pad 1 reports input: the pad path runs with pad 2's idle counters, so
// every button reads 0 and the keyboard is ignored while pad 1 is held.
TEST_F(InputTest, AnotherPadsInputSilencesTheChosenPadAndTheKeyboard) {
  game.set_pad(2, 1 << 5);
  game.step();
  ASSERT_EQ(g_pad_id, 2);
  game.set_pad(2, 0);
  game.set_pad(1, 1 << 5);
  game.hold_next(3, {scan::kZ});
  EXPECT_EQ(button_after_passes(kButtonA, 3), (std::vector<int>{0, 0, 0}));
  game.set_pad(1, 0);
  game.hold_next(1, {scan::kZ});
  game.step();
  EXPECT_EQ(g_buttons[kButtonA], 4);  // the keyboard serves again with the key's own count
}

TEST_F(InputTest, KeyboardOnlyIgnoresThePads) {
  g_common_data.keyboard_only = 1;
  game.set_pad(1, 1 << 5);
  game.step(2);
  EXPECT_EQ(g_pad_id, 1);  // a pad is still chosen
  EXPECT_EQ(g_buttons[kButtonA], 0);
  game.hold_next(2, {scan::kZ});
  game.step(2);
  EXPECT_EQ(g_buttons[kButtonA], 2);
}

TEST_F(InputTest, SwitchingSourceCarriesEachSourcesOwnCounters) {
  game.hold_next(5, {scan::kX});
  game.step(2);
  EXPECT_EQ(g_buttons[kButtonB], 2);
  game.set_pad(1, 1 << 6);
  game.step();
  EXPECT_EQ(g_buttons[kButtonB], 1);  // the pad's counter, in the same pass
  game.set_pad(1, 0);
  game.step();
  EXPECT_EQ(g_buttons[kButtonB], 4);
}

// A lock of 3 blanks the button in three mappings; the fourth gives the full hold count, so holding
// through a lock makes no new press.
TEST_F(InputTest, ALockBlanksTheButtonForItsFrames) {
  game.hold_next(7, {scan::kX});
  game.step(2);
  g_button_locks[kButtonB] = 3;
  EXPECT_EQ(button_after_passes(kButtonB, 4), (std::vector<int>{0, 0, 0, 6}));
  EXPECT_EQ(g_button_locks[kButtonB], 0);
  g_button_locks[kButtonA] = -4;
  game.step();
  EXPECT_EQ(g_button_locks[kButtonA], 0);
}

}  // namespace
