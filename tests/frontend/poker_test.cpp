// Poker: the hand evaluator, the deal, a round from bet to payout, the bet limits, playing with no
// Syega, a result left standing until the round times out, and the music keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "front_end_run.h"
#include "frontend/frontend.h"
#include "frontend/poker.h"
#include "support/front_end_road.h"

namespace {

// L and R are the scan codes of the two music keys.
constexpr int L = scan::kA, R = scan::kS;

// Ranks: 0 ace, 1-8 two to nine, 9 ten, 10 jack, 11 queen, 12 king.
constexpr int A = 0, T = 9, J = 10, Q = 11, K = 12;

// Arguments are rank then suit, while the brace order of PokerCard puts suit first.
PokerCard card(int rank, int suit) { return PokerCard{suit, rank, 0, 1}; }

void set_table(const std::array<PokerCard, 5>& cards) {
  // Only records 0 to 4, the cards on the table, are written; records 5 to 9 hold the
  // replacements.
  for (int k = 0; k < 5; ++k) g_poker_cards[k] = cards[k];
}

// Five cards of one suit each, or all of suit 2 with `suited`.
std::array<PokerCard, 5> hand(std::array<int, 5> ranks, bool suited) {
  std::array<PokerCard, 5> out{};
  // Unsuited hands use suits 0, 1, 2, 3, 0, so no unsuited hand is a flush.
  for (int k = 0; k < 5; ++k) out[k] = card(ranks[k], suited ? 2 : k % 4);
  return out;
}

void reset_poker() {
  // These globals outlast a test, so each open starts from a fresh round with a bet of 1.
  g_poker_active = g_poker_state = g_poker_frame = g_poker_win_countup = g_poker_multiplier = 0;
  g_poker_bet = 1;
  std::fill(std::begin(g_poker_marks), std::end(g_poker_marks), 0);
  std::fill(std::begin(g_poker_flip_timers), std::end(g_poker_flip_timers), 0);
}

// The poker scene entered as the unlock shop enters it, with `syega` to play for.
void open_poker(FrontEndRoad& road, int syega, int earned = 1000) {
  reset_poker();
  road.start();
  g_trophy_flags[0] = 1;
  g_common_data.Syega = syega;
  g_common_data.syega_earned = earned;
  g_front_end_scene = kScenePoker;
  g_menu_cursor = 0;
  // One pass lets the scene start; g_poker_active is set by then.
  road.step(1);
  ASSERT_EQ(g_poker_active, 1);
}

void deal_and_wait_for_hold(FrontEndRoad& road) {
  road.press(key::A);
  ASSERT_EQ(g_poker_state, kPokerDeal);
  // The deal runs for some passes before hold; more than 60 fails the test.
  ASSERT_TRUE(road.step_until([] { return g_poker_state == kPokerHold; }, 60));
}

// From the hold state: the table set to `cards`, drawn with no change, and the result reached.
void draw_into_result(FrontEndRoad& road, const std::array<PokerCard, 5>& cards) {
  // The table is set after the deal, so the test picks the hand; X with no marks draws nothing
  // new.
  set_table(cards);
  road.press(key::X);
  ASSERT_EQ(g_poker_state, kPokerDraw);
  // Results are not taken before frame 21, so waiting for it lets the next A take the result.
  ASSERT_TRUE(road.step_until([] { return g_poker_state == kPokerResult && g_poker_frame >= 21; }, 40));
}

TEST(PokerHand, EvaluatesEveryRankAndMarksThePairedCards) {
  struct Case {
    std::array<PokerCard, 5> cards;
    int expected;
    std::array<int, 5> pair_flags;
    const char* what;
  };
  const Case cases[] = {
      {hand({A, 2, 4, 6, T}, false), kPokerNothing, {0, 0, 0, 0, 0}, "high card"},
      {hand({1, K, 5, 1, 8}, false), kPokerOnePair, {1, 0, 0, 1, 0}, "one pair"},
      {hand({5, K, 1, 5, 1}, false), kPokerTwoPairs, {1, 0, 1, 1, 1}, "two pairs"},
      {hand({6, 1, 6, K, 6}, false), kPokerThreeOfAKind, {1, 0, 1, 0, 1}, "three of a kind"},
      {hand({6, K, 6, K, 6}, false), kPokerFullHouse, {1, 1, 1, 1, 1}, "full house"},
      {{card(8, 0), card(8, 1), card(2, 1), card(8, 2), card(8, 3)}, kPokerFourOfAKind, {1, 1, 0, 1, 1}, "four"},
      {hand({3, 3, 3, 3, 3}, true), kPokerFiveOfAKind, {1, 1, 1, 1, 1}, "five alike"},
      {hand({6, 4, 8, 5, 7}, false), kPokerStraight, {}, "five to nine"},
      {hand({3, A, 2, 4, 1}, false), kPokerStraight, {}, "ace to five"},
      {hand({J, A, T, K, Q}, false), kPokerStraight, {}, "ten to ace"},
      {hand({8, 9, J, Q, K}, false), kPokerStraight, {}, "nine to king"},
      {hand({Q, K, A, 1, 2}, false), kPokerNothing, {}, "queen to three runs through the ace"},
      {hand({J, Q, K, A, 1}, false), kPokerNothing, {}, "jack to two runs through the ace"},
      {hand({1, 2, 3, 4, 6}, false), kPokerNothing, {}, "a gap"},
      {hand({1, 4, 6, 8, J}, true), kPokerFlush, {}, "flush"},
      {hand({6, 4, 8, 5, 7}, true), kPokerStraightFlush, {}, "straight flush"},
      {hand({4, 1, A, 3, 2}, true), kPokerStraightFlush, {}, "ace to five of one suit"},
      {hand({K, 8, 9, J, Q}, true), kPokerStraightFlush, {}, "nine to king of one suit"},
      {hand({A, K, Q, J, T}, true), kPokerRoyalStraightFlush, {}, "royal"},
      {{card(T, 1), card(J, 2), card(Q, 2), card(K, 2), card(A, 2)}, kPokerStraight, {}, "first card off suit"},
      {{card(1, 1), card(4, 2), card(6, 2), card(8, 2), card(J, 2)}, kPokerNothing, {}, "not a flush"},
  };
  for (const Case& c : cases) {
    // Seven is filled in first, so a flag left uncleared shows as a fault in either range checked.
    std::fill(std::begin(g_poker_pair_flags), std::end(g_poker_pair_flags), 7);
    set_table(c.cards);
    EXPECT_EQ(evaluate_poker_hand(), c.expected) << c.what;
    EXPECT_EQ((std::array<int, 5>{g_poker_pair_flags[0], g_poker_pair_flags[1], g_poker_pair_flags[2],
                                  g_poker_pair_flags[3], g_poker_pair_flags[4]}),
              c.pair_flags)
        << c.what;
    // Flags 5 to 15 must be zeroed too, though only five cards are looked at.
    EXPECT_TRUE(std::all_of(g_poker_pair_flags + 5, g_poker_pair_flags + 16, [](int f) { return f == 0; }))
        << c.what << ": every flag is cleared first";
  }
}

// Two separate runs must deal the same ten cards, all different.
TEST(PokerDeal, AFixedSeedDealsTenDistinctCardsTheSameEachTime) {
  std::vector<std::pair<int, int>> first;
  for (int run = 0; run < 2; ++run) {
    FrontEndRoad road;
    open_poker(road, 100);
    road.press(key::A);
    ASSERT_EQ(g_poker_state, kPokerDeal);
    std::vector<std::pair<int, int>> dealt;
    std::set<std::pair<int, int>> distinct;
    for (int n = 0; n < 10; ++n) {
      const PokerCard& c = g_poker_cards[n];
      EXPECT_TRUE(c.suit >= 0 && c.suit <= 3 && c.rank >= 0 && c.rank <= 12) << n;
      EXPECT_EQ(c.dealt, 1) << n;
      dealt.emplace_back(c.suit, c.rank);
      distinct.insert({c.suit, c.rank});
    }
    EXPECT_EQ(distinct.size(), 10u);
    // Records past the ten dealt stay empty, with suit -1.
    for (int n = 10; n < kPokerCardRecords; ++n) EXPECT_EQ(g_poker_cards[n].suit, -1) << n;
    if (run == 0) first = dealt;
    else EXPECT_EQ(dealt, first);
  }
}

TEST(PokerRound, BetDealDrawAndPayoutMoveSyegaAndWriteNoFile) {
  FrontEndRoad road;
  open_poker(road, 50, 400);
  const std::vector<uint8_t> common_file = read_bytes(kCommonDataFile);
  // Up twice takes the bet from 1 to 3.
  road.press(key::Up, 2);
  ASSERT_EQ(g_poker_bet, 3);
  deal_and_wait_for_hold(road);
  // The deal takes the bet from both the Syega and the earned count: 50 - 3 = 47 and 400 - 3 =
  // 397.
  EXPECT_EQ(g_common_data.Syega, 47);
  EXPECT_EQ(g_common_data.syega_earned, 397);

  // A pair of kings kept, three cards changed for the queens of a full house.
  set_table({card(K, 0), card(K, 1), card(3, 0), card(Q, 3), card(6, 2)});
  // The replacements for cards 2, 3 and 4 are records 7, 8 and 9, so the kept kings meet K, Q, Q:
  // kings and queens, a full house.
  g_poker_cards[7] = card(Q, 0);
  g_poker_cards[8] = card(K, 2);
  g_poker_cards[9] = card(Q, 1);
  // From card 0, Right twice reaches card 2; A marks it, and the next two marks are cards 3 and 4.
  road.press(key::Right, 2);
  road.press(key::A);
  road.press(key::Right);
  road.press(key::A);
  road.press(key::Right);
  road.press(key::A);
  EXPECT_EQ((std::vector<int>(g_poker_marks, g_poker_marks + 5)), (std::vector<int>{0, 0, 1, 1, 1}));
  road.press(key::X);
  ASSERT_EQ(g_poker_state, kPokerDraw);
  EXPECT_EQ(g_poker_cards[2].rank, Q);
  // The swap goes both ways: card 2 takes the queen from record 7, and record 7 takes the 3 that
  // was changed.
  EXPECT_EQ(g_poker_cards[7].rank, 3) << "the changed card goes to the replacement's record";
  EXPECT_EQ((std::vector<int>(g_poker_marks, g_poker_marks + 5)), (std::vector<int>(5, 0)));

  ASSERT_TRUE(road.step_until([] { return g_poker_state == kPokerResult; }, 20));
  // The draw ends in the result state on poker frame 10.
  EXPECT_EQ(g_poker_frame, 10);
  EXPECT_EQ(g_poker_hand, kPokerFullHouse);
  EXPECT_EQ(g_poker_multiplier, 15);
  road.press(key::A);  // too early: the result is not taken before frame 21
  EXPECT_EQ(g_common_data.Syega, 47);
  ASSERT_TRUE(road.step_until([] { return g_poker_frame >= 21; }, 20));
  road.press(key::A);
  // 3 times the full house's 15 pays 45, into both the Syega and the earned count.
  EXPECT_EQ(g_common_data.Syega, 47 + 45);
  EXPECT_EQ(g_common_data.syega_earned, 397 + 45);
  EXPECT_GE(g_poker_frame, kPokerResultTaken);
  EXPECT_GT(g_poker_win_countup, 0);
  // Once taken, the frame is at or past kPokerResultTaken, so a second A pays nothing.
  road.press(key::A);  // taken once only
  EXPECT_EQ(g_common_data.Syega, 92);

  ASSERT_TRUE(road.step_until([] { return g_poker_state == kPokerBet; }, 20));
  // The next round starts on the same bet of 3.
  EXPECT_EQ(g_poker_bet, 3);
  ASSERT_TRUE(road.step_until([] { return g_poker_win_countup == 0; }, 60));
  EXPECT_EQ(g_common_data.Syega, 92);

  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
  EXPECT_EQ(g_menu_cursor, 0);
  // Leaving resets the bet to 1 and clears the active flag.
  EXPECT_EQ(g_poker_bet, 1);
  EXPECT_EQ(g_poker_active, 0);
  // The common file is compared byte for byte with its copy taken on entry.
  EXPECT_EQ(read_bytes(kCommonDataFile), common_file) << "the unlock shop saves, not the poker";
}

TEST(PokerRound, EachHandPaysTheBetTimesItsMultiplier) {
  struct Case {
    std::array<PokerCard, 5> cards;
    int multiplier;
  };
  const Case cases[] = {
      {hand({A, 2, 4, 6, T}, false), 0},       {hand({4, J, 4, 1, 7}, false), 1},
      {hand({4, J, 4, J, 7}, false), 2},       {hand({4, 4, 4, J, 7}, false), 3},
      {{card(4, 0), card(4, 1), card(4, 2), card(4, 3), card(7, 0)}, 20},
      {hand({4, J, 4, J, J}, false), 15},      {hand({4, 5, 6, 7, 8}, false), 6},
      {hand({A, 5, 6, 9, 8}, true), 8},        {hand({4, 5, 6, 7, 8}, true), 40},
      {hand({T, J, Q, K, A}, true), 500},
  };
  FrontEndRoad road;
  open_poker(road, 20000);
  // From 20000 Syega, Up three times gives a bet of 4, kept for every round.
  road.press(key::Up, 3);
  ASSERT_EQ(g_poker_bet, 4);
  for (const Case& c : cases) {
    const int before = g_common_data.Syega;
    const int earned = g_common_data.syega_earned;
    deal_and_wait_for_hold(road);
    EXPECT_EQ(g_common_data.Syega, before - 4);
    draw_into_result(road, c.cards);
    EXPECT_EQ(g_poker_multiplier, c.multiplier);
    road.press(key::A);
    EXPECT_EQ(g_common_data.Syega, before - 4 + 4 * c.multiplier) << "multiplier " << c.multiplier;
    EXPECT_EQ(g_common_data.syega_earned, earned - 4 + 4 * c.multiplier);
    // The round must return to betting before the next case deals.
    ASSERT_TRUE(road.step_until([] { return g_poker_state == kPokerBet; }, 30));
  }
}

TEST(PokerBet, StaysWithinOneToTenAndTheSyegaHeld) {
  struct Case {
    int syega;
    int ups;
    int downs;
    int bet;
  };
  // A bet is capped at 10 and at the Syega held, and floored at 1: with 5 Syega, 9 ups give 5 and
  // 7 downs then give 1.
  const Case cases[] = {{100, 12, 0, 10}, {5, 9, 0, 5}, {5, 9, 7, 1}, {1, 3, 0, 1}, {100, 4, 2, 3}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_poker(road, c.syega);
    road.press(key::Up, c.ups);
    road.press(key::Down, c.downs);
    EXPECT_EQ(g_poker_bet, c.bet) << c.syega << " Syega, " << c.ups << " up, " << c.downs << " down";
  }
  // A held key moves on its press, then at held counters 18, 24, 30 and 36: four repeats either way.
  struct Held {
    int key;
    int ups_first;
    int bet;
  };
  // Five moves in 40 held passes: Up from 1 gives 6, and Down from 10 (nine ups first) gives 5.
  const Held held[] = {{key::Up, 0, 6}, {key::Down, 9, 5}};
  for (const Held& h : held) {
    FrontEndRoad road;
    open_poker(road, 100);
    road.press(key::Up, h.ups_first);
    road.hold(h.key, 40);
    EXPECT_EQ(g_poker_bet, h.bet) << (h.key == key::Up ? "Up" : "Down") << " held";
  }
}

TEST(PokerBet, ALossBelowTheBetLowersItAndEmptySyegaOpensTheNoticeOnly) {
  FrontEndRoad road;
  open_poker(road, 5, 30);
  // With 5 Syega, nine ups stop at a bet of 5, so the deal leaves 0.
  road.press(key::Up, 9);
  deal_and_wait_for_hold(road);
  EXPECT_EQ(g_common_data.Syega, 0);
  draw_into_result(road, hand({A, 2, 4, 6, T}, false));
  road.press(key::A);
  // A losing hand pays 0, and the bet falls to the 0 Syega left rather than to the floor of 1.
  EXPECT_EQ(g_poker_bet, 0) << "the bet falls to what is left";
  // The notice (substate 1) opens once the round is back in the bet state.
  ASSERT_TRUE(road.step_until([] { return g_menu_substate == 1; }, 30));
  EXPECT_EQ(g_poker_state, kPokerBet);

  // The notice takes no bet, deal or music key, and no key at all before its 11th frame.
  road.press(key::Up);
  road.press(key::A);
  road.press(R);
  EXPECT_EQ(g_front_end_scene, kScenePoker);
  EXPECT_EQ(g_poker_state, kPokerBet);
  EXPECT_EQ(g_poker_bet, 0);
  // Track 21 is the one the scene starts on; R did not change it.
  EXPECT_EQ(g_poker_music, 21);
  // Six more passes take the notice past its 10th frame, so A is now read and returns to the
  // unlock shop.
  road.step(6);
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
  EXPECT_EQ(g_common_data.Syega, 0);
  // The earned count lost only the bet: 30 - 5 = 25.
  EXPECT_EQ(g_common_data.syega_earned, 25);
  EXPECT_EQ(g_poker_bet, 1);
  EXPECT_EQ(g_menu_substate, 0);
}

TEST(PokerBet, NoSyegaOnEntryDealsNothing) {
  // Both no Syega and a negative amount open the notice; neither is changed by leaving.
  for (int syega : {0, -3}) {
    FrontEndRoad road;
    open_poker(road, syega, 70);
    EXPECT_EQ(g_menu_substate, 1) << "the notice opens on the first frame";
    // Neither A deals while the notice is open; card 0 is never marked dealt.
    road.press(key::A);
    road.press(key::A);
    EXPECT_EQ(g_poker_state, kPokerBet);
    EXPECT_EQ(g_poker_cards[0].dealt, 0);
    // Ten passes take the notice past its first ten frames, so B is then read.
    road.step(10);
    road.press(key::B);
    EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
    EXPECT_EQ(g_common_data.Syega, syega);
    EXPECT_EQ(g_common_data.syega_earned, 70);
  }
}

TEST(PokerHold, CursorFlagsAndYFlagOrClearAll) {
  FrontEndRoad road;
  open_poker(road, 100);
  deal_and_wait_for_hold(road);
  // From card 0 a single press of Left wraps to card 4.
  road.press(key::Left);
  EXPECT_EQ(g_menu_cursor, 4) << "wraps on a press";
  road.press(key::A);
  EXPECT_EQ(g_poker_marks[4], 1);
  // With some cards unmarked, Y marks all five; with all five marked, Y clears them.
  road.press(key::Y);
  EXPECT_EQ((std::vector<int>(g_poker_marks, g_poker_marks + 5)), (std::vector<int>(5, 1)));
  road.press(key::A);
  EXPECT_EQ(g_poker_marks[4], 0);
  road.press(key::Y);
  EXPECT_EQ((std::vector<int>(g_poker_marks, g_poker_marks + 5)), (std::vector<int>(5, 1)));
  road.press(key::Y);
  EXPECT_EQ((std::vector<int>(g_poker_marks, g_poker_marks + 5)), (std::vector<int>(5, 0)));
  // A held key does not wrap: from card 4 the repeats stop at card 0.
  road.hold(key::Left, 60);
  EXPECT_EQ(g_menu_cursor, 0) << "holding stops at the first card";
}

TEST(PokerResult, SparklesMarkOnlyThePairedCards) {
  FrontEndRoad road;
  open_poker(road, 100);
  deal_and_wait_for_hold(road);
  // The pair of fours is at cards 0 and 3.
  draw_into_result(road, hand({4, J, 1, 4, 7}, false));
  ASSERT_TRUE(road.step_until([] { return g_poker_frame == 31; }, 20));  // spawned on frame 30
  int sparkles = 0;
  for (const GameObject& o : g_objects) {
    if (o.life <= 0 || o.type != kEffectClass || o.kind != 8) continue;
    sparkles += 1;
    // The x ranges cover cards 0 and 3; each sparkle must be over one of them.
    const bool over_card_0 = o.cx >= 10 && o.cx <= 90;
    const bool over_card_3 = o.cx >= 235 && o.cx <= 315;
    EXPECT_TRUE(over_card_0 || over_card_3) << o.cx;
  }
  EXPECT_EQ(sparkles, 2);
  road.press(key::A);
  EXPECT_EQ(FrontEndRun::live_effects(8), 0) << "taking the result clears them";
}

TEST(PokerResult, AResultLeftStandingIsPaidWhenTheRoundTimesOut) {
  for (bool taken : {false, true}) {
    FrontEndRoad road;
    // With 50 Syega and a bet of 3, two pairs pay 3 times 2 = 6: 47 + 6 = 53, and the earned count
    // does the same from 50.
    open_poker(road, 50, 50);
    road.press(key::Up, 2);
    deal_and_wait_for_hold(road);
    draw_into_result(road, hand({4, J, 4, J, 7}, false));
    if (taken) road.press(key::A);
    else g_poker_frame = kPokerResultTaken - 5;  // the player waits
    ASSERT_TRUE(road.step_until([] { return g_poker_state == kPokerBet; }, 40));
    EXPECT_EQ(g_common_data.Syega, 47 + 6) << (taken ? "taken" : "timed out");
    EXPECT_EQ(g_common_data.syega_earned, 47 + 6);
    // Thirty more passes must not pay the result again.
    road.step(30);
    EXPECT_EQ(g_common_data.Syega, 53) << "paid once";
  }
}

TEST(PokerMusic, LAndRStepOverTheTracksNotOfferedAndLeavingPlaysTrackOne) {
  struct Case {
    int from;
    int key;
    int to;
  };
  // The tracks go 1, 15, 17, 21 in that order, and wrap at both ends: L from 1 gives 21, and R
  // from 21 gives 1.
  const Case cases[] = {{1, L, 21}, {15, R, 17}, {17, R, 21}, {21, R, 1}, {17, L, 15}};
  for (const Case& c : cases) {
    reset_poker();
    FrontEndRun run;
    // Only these four tracks get music files.
    for (int track : {1, 15, 17, 21}) FrontEndRun::write_music(track);
    run.start_in(kScenePoker);
    g_common_data.Syega = 100;
    run.step();
    // The scene starts on track 21 before the test sets the track to start from.
    ASSERT_EQ(g_poker_music, 21);
    g_poker_music = c.from;
    run.press({c.key});
    EXPECT_EQ(g_poker_music, c.to) << c.from;
    EXPECT_TRUE(FrontEndRun::music_playing(c.to)) << c.from;
    run.press({key::B});
    EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
    // Leaving plays track 1 and records it in g_current_music, whatever track was chosen.
    EXPECT_TRUE(FrontEndRun::music_playing(1));
    EXPECT_EQ(g_current_music, 1);
  }
}

}  // namespace
