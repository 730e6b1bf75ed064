// Poker (scene 26): five-card draw played for Syega, one change of cards per round.
#pragma once

struct PokerCard {
  int suit;    // 0-3, -1 while reset
  int rank;    // 0 ace, 1-12 two to king
  int unused;  // stays 0
  int dealt;   // 1 once dealt
};

enum PokerHand {
  kPokerNothing = -1,
  kPokerOnePair = 0,
  kPokerTwoPairs = 1,
  kPokerThreeOfAKind = 2,
  kPokerFourOfAKind = 3,
  kPokerFiveOfAKind = 4,  // cannot come from a deal of distinct cards
  kPokerFullHouse = 5,
  kPokerStraight = 6,
  kPokerFlush = 7,
  kPokerStraightFlush = 8,
  kPokerRoyalStraightFlush = 9,
};

enum PokerState { kPokerBet = 0, kPokerDeal = 1, kPokerHold = 2, kPokerDraw = 3, kPokerResult = 4 };

constexpr int kPokerCardRecords = 16;  // 0-4 the table, 5-9 their replacements, the rest only reset
constexpr int kPokerTableCards = 5;
constexpr int kPokerResultTaken = 100000;  // g_poker_frame once the result is taken

extern PokerCard g_poker_cards[kPokerCardRecords];
extern int g_poker_active;
extern int g_poker_state;
extern int g_poker_frame;
extern int g_poker_bet;
extern int g_poker_marks[8];         // 1: table card k is flagged for change
extern int g_poker_pair_flags[16];   // 1: table card k is part of the pairs found last
extern int g_poker_flip_timers[kPokerTableCards];
extern int g_poker_hand;
extern int g_poker_multiplier;
extern int g_poker_win_countup;      // of the last win, what the shown Syega has yet to count
extern int g_poker_music;

void deal_cards();
void pick_unused_card(int n);
void replace_marked_cards();
// The hand of the five table cards; also fills g_poker_pair_flags.
int evaluate_poker_hand();
int get_max_card_rank(int ace_high);
int get_min_card_rank(int ace_high);
void draw_poker_bet();
