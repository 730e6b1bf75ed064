// Poker (scene 26): bet, deal, flag cards for change, draw once, get paid by the final hand.
#include "frontend/poker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/new_run.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

PokerCard g_poker_cards[kPokerCardRecords];
// 0 makes the next run_poker_scene set up the entry music and clear objects; leave_poker sets it
// back to 0.
int g_poker_active;
int g_poker_state;
// Frames since the current state began; run_poker_scene counts it up every frame and each state
// change sets it to 0.
int g_poker_frame;
// Starts at 1, the smallest bet bet_input accepts.
int g_poker_bet = 1;
int g_poker_marks[8];
int g_poker_pair_flags[16];
// Frames since each table card began turning; draw_turning reads them and a reset to 0 restarts
// the turn.
int g_poker_flip_timers[kPokerTableCards];
int g_poker_hand;
int g_poker_multiplier;
int g_poker_win_countup;
int g_poker_music;

namespace {

constexpr int kCardSheet = 5;
constexpr int kUi00Sheet = 27;
constexpr int kNumberSheet = 28;
constexpr int kWindowSheet = 31;
constexpr int kExpTextSheet = 38;
constexpr int kTextSheet = 40;

constexpr int kBackFrame = 60;
constexpr int kChangeLabelFrame = 70;
constexpr int kKeepLabelFrame = 71;
constexpr int kBackgroundFrame = 72;
constexpr int kWinWordFrame = 73;
constexpr int kNothingWordFrame = 74;
constexpr int kBannerFrame = 75;
constexpr int kPairWordFrame = 76;
constexpr int kNoticeTextFrame = 99;
constexpr int kSyegaLabelFrame = 120;
constexpr int kBetLabelFrame = 121;
constexpr int kMusicTitleFrame = 192;
constexpr int kCursorFrame = 83;
constexpr int kSparkleKind = 8;

constexpr int kMaxBet = 10;
constexpr int kEntryMusic = 21;
constexpr int kMusicTracks = 22;
constexpr int kLeaveMusic = 1;
// The g_menu_substate value while the out-of-Syega notice is up.
constexpr int kNoticeOpen = 1;
constexpr int kNoticeInputFrom = 11;
// The deal state hands over to hold once the frame counter passes this.
constexpr int kDealFrames = 40;
// Until frame 30 of the deal every flip timer is held at 0, so all five cards stay face down and
// then turn together.
constexpr int kFlipsHeldUntil = 30;
constexpr int kDrawFrames = 10;
constexpr int kSparkleFrom = 10;
constexpr int kSparkleEvery = 15;
constexpr int kResultSoundFrame = 15;
constexpr int kResultInputFrom = 21;
// The result state ends 11 frames after the payout: at frame kPokerResultTaken + 11.
constexpr int kResultEnds = kPokerResultTaken + 10;

constexpr int kSoundDeal = 48;
constexpr int kSoundFlip = 49;
constexpr int kSoundMusicPick = 27;

// Payout table rows: left column codes 9, 8, 3, 5, 7; right column 6, 2, 1, 0.
constexpr int kLeftRows[5] = {kPokerRoyalStraightFlush, kPokerStraightFlush, kPokerFourOfAKind, kPokerFullHouse,
                              kPokerFlush};
constexpr int kRightRows[4] = {kPokerStraight, kPokerThreeOfAKind, kPokerTwoPairs, kPokerOnePair};

// Card k is centred at 50 + 75k: 50, 125, 200, 275 and 350.
int card_x(int k) { return 50 + 75 * k; }

// Counters that run while the player waits stop short of overflowing.
void counted(int& n) {
  if (n < INT_MAX) n += 1;
}

void spend_or_gain(int amount) {
  // Both the purse and the earned total move by `amount`, so bets lower the earned total as wins
  // raise it.
  g_common_data.Syega += amount;
  g_common_data.syega_earned += amount;
}

// The multiplier a final hand pays; a hand with no payout row keeps the one before.
void set_multiplier(int hand) {
  switch (hand) {
    case kPokerNothing: g_poker_multiplier = 0; break;
    case kPokerOnePair: g_poker_multiplier = 1; break;
    case kPokerTwoPairs: g_poker_multiplier = 2; break;
    case kPokerThreeOfAKind: g_poker_multiplier = 3; break;
    case kPokerFourOfAKind: g_poker_multiplier = 20; break;
    case kPokerFullHouse: g_poker_multiplier = 15; break;
    case kPokerStraight: g_poker_multiplier = 6; break;
    case kPokerFlush: g_poker_multiplier = 8; break;
    case kPokerStraightFlush: g_poker_multiplier = 40; break;
    case kPokerRoyalStraightFlush: g_poker_multiplier = 500; break;
    default: break;
  }
}

// ---- drawing ----

// Up to five digits at (320 + 12j, y), leading zeros left out; the value is shown within 0..99999.
void draw_amount(int value, int y) {
  // For example 305 gives digits 0,0,3,0,5; drawing starts at j = 2, so 3, 0 and 5 land at x 344,
  // 356 and 368, and 0 alone still shows its last digit.
  const int shown = std::clamp(value, 0, 99999);
  int place = 10000;
  bool started = false;
  for (int j = 0; j < 5; ++j, place /= 10) {
    const int digit = shown / place % 10;
    started = started || digit != 0 || j == 4;
    if (started) draw_sprite(kNumberSheet, 0, 100 + digit, 320 + 12 * j, y, 0, 0);
  }
}

void draw_smooth_centred(int sheet, int frame, int x, int y, float scale) {
  // The filter is set back to nearest after each draw, so only this sprite is smoothed.
  SetDrawFilter(kFilterBilinear);
  draw_centred(sheet, 0, frame, x, y, scale);
  SetDrawFilter(kFilterNearest);
}

void draw_virtual_box(int x1, int y1, int x2, int y2, uint32_t colour, int alpha) {
  // Virtual x runs from -13, so it is shifted by 13 and every coordinate scaled by 3 to reach
  // screen pixels.
  draw_screen_box(3 * (x1 + 13), 3 * y1, 3 * (x2 + 13), 3 * y2, colour, alpha);
}

void draw_payout_table() {
  draw_menu_window(3, 10, 2, 310, 77);
  // The final hand's row is lit only between the result and its payout.
  if (g_poker_state == kPokerResult && g_poker_frame < kPokerResultTaken) {
    const uint32_t colour = PackColor(96, 96, 255);
    for (int i = 0; i < 5; ++i)
      if (kLeftRows[i] == g_poker_hand) draw_virtual_box(19, 8 + 12 * i, 167, 22 + 12 * i, colour, 255);
    for (int j = 0; j < 4; ++j)
      if (kRightRows[j] == g_poker_hand) draw_virtual_box(208, 20 + 12 * j, 298, 34 + 12 * j, colour, 192);
  }
  for (int i = 0; i < 5; ++i) draw_sprite(kTextSheet, 0, 109 + i, 19, 6 + 12 * i, 0, 0);
  for (int j = 0; j < 4; ++j) draw_sprite(kTextSheet, 0, 114 + j, 208, 18 + 12 * j, 0, 0);
}

void draw_money_panel() {
  draw_menu_window(3, 315, 2, 390, 77);
  draw_smooth_centred(kTextSheet, kSyegaLabelFrame, 425, 14, 0.8f);
  // The purse is shown less what is still counting up, so a fresh win climbs into view; the 64-bit
  // difference avoids int overflow before the clamp.
  draw_amount(static_cast<int>(std::clamp<int64_t>(int64_t{g_common_data.Syega} - g_poker_win_countup, 0, 99999)),
              20);
  draw_smooth_centred(kTextSheet, kBetLabelFrame, 425, 47, 0.8f);
  // The bet blinks while it can be changed, and shows at once after each change.
  if (g_poker_state != kPokerBet || (g_poker_flip_timers[0] / 30) % 2 == 0) draw_poker_bet();
}

int face_frame(const PokerCard& card) {
  // Any suit or rank outside the deck, such as the reset suit -1, draws the card back.
  if (card.suit < 0 || card.suit > 3 || card.rank < 0 || card.rank > 12) return kBackFrame;
  return 13 * card.suit + card.rank;
}

// A card turning over at table place k, t frames after it began: the `from` picture narrows over
// frames 0-3, the `to` picture widens over 4-7 and stands from 8 on.
void draw_turning(int k, int from, int to, int t) {
  const int x = card_x(k);
  t = std::max(t, 0);
  if (t <= 3) {
    // At t = 0 the picture spans x - 25 to x + 25; each frame takes 5 off each side, leaving x -
    // 10 to x + 10 at t = 3.
    draw_sprite_stretched(kCardSheet, 0, from, x - 25 + 5 * t, 83, x + 25 - 5 * t, 157);
  } else if (t <= 7) {
    // At t = 4 the new picture has no width and by t = 7 it spans x - 15 to x + 15.
    draw_sprite_stretched(kCardSheet, 0, to, x - 5 * (t - 4), 83, x + 5 * (t - 4), 157);
  } else {
    draw_centred(kCardSheet, 0, to, x, 120);
  }
}

void draw_dealing() {
  // A face-down card slides right 10 per frame from x 50; it reaches the last place, 350, at frame
  // 30, when the flip timers start running.
  const int p = 10 * g_poker_frame + 50;
  bool back_drawn = false;
  for (int k = 0; k < kPokerTableCards; ++k) {
    // Places the sliding card has not reached show no card; the moving back is drawn once, at the
    // first of them.
    if (p < card_x(k)) {
      if (!back_drawn) draw_centred(kCardSheet, 0, kBackFrame, p, 120);
      back_drawn = true;
      continue;
    }
    if (p == card_x(k)) play_menu_sound(k == kPokerTableCards - 1 ? kSoundFlip : kSoundDeal);
    draw_turning(k, kBackFrame, face_frame(g_poker_cards[k]), g_poker_flip_timers[k]);
  }
}

void draw_table_cards() {
  for (int k = 0; k < kPokerTableCards; ++k) {
    const int face = face_frame(g_poker_cards[k]);
    // A flagged card turns from its face to its back; an unflagged one, and every card after
    // replace_marked_cards clears the flags, turns back to face.
    if (g_poker_marks[k] > 0) {
      draw_turning(k, face, kBackFrame, g_poker_flip_timers[k]);
    } else {
      draw_turning(k, kBackFrame, face, g_poker_flip_timers[k]);
    }
    if (g_poker_state == kPokerHold)
      draw_centred(kCardSheet, 0, g_poker_marks[k] > 0 ? kChangeLabelFrame : kKeepLabelFrame, card_x(k), 170);
  }
  if (g_poker_state == kPokerHold)
    draw_centred(kUi00Sheet, 0, kCursorFrame, card_x(std::clamp(g_menu_cursor, 0, 4)), 190, 1.0f, 192);
}

void draw_result_banner() {
  const int f = g_poker_frame;
  draw_sprite_stretched(kCardSheet, 0, kBannerFrame, -30, 160, 430, 240);
  // Before payout the word slides in from 800, 30 per frame, to 230 at frame 19 and stops at 200;
  // after payout 3000200 - 30f is 200 - 30(f - 100000), so it slides left, and the min stops it
  // moving past kResultEnds + 1.
  const int x = f >= kPokerResultTaken ? 3000200 - 30 * std::min(f, kResultEnds + 1) : f <= 19 ? 800 - 30 * f : 200;
  const int word = g_poker_hand == kPokerNothing   ? kNothingWordFrame
                   : g_poker_hand == kPokerOnePair ? kPairWordFrame
                                                   : kWinWordFrame;
  draw_centred(kCardSheet, 0, word, x, 190);
}

void draw_guide() {
  draw_screen_box(0, 660, kScreenWidth, kScreenHeight, g_color_black);
  draw_sprite_stretched(kWindowSheet, 0, 26, -13, 220, 413, 231);
  draw_sprite(kExpTextSheet, 0, 23, 0, 226, 0, 0);
  draw_sprite(kExpTextSheet, 0, 13, g_language == 0 ? 170 : 130, 226, 0, 0);
}

void draw_notice() {
  const int f = g_poker_frame;
  float w = g_sheet_rects[kTextSheet][kNoticeTextFrame].w;
  // A width that is not finite or lies outside 0..4000 is treated as 0, so the window keeps a
  // 32-wide half at least.
  if (!std::isfinite(w) || w < 0 || w > 4000) w = 0;
  const float h = w * 0.5f + 32;
  // The window opens from the centre over frames 0-9 and the text appears from frame 10.
  const float opened = f < 10 ? h * static_cast<float>(std::max(f, 0)) / 10 : h;
  draw_menu_window(17, static_cast<int>(200 - opened), 120, static_cast<int>(200 + opened), 200);
  if (f >= 10) draw_sprite(kTextSheet, 0, kNoticeTextFrame, static_cast<int>(200 - w * 0.5f), 152, 0, 0);
}

void draw_poker_screen() {
  for (int x = -13; x <= 407; x += 60) draw_sprite(kCardSheet, 0, kBackgroundFrame, x, 0, 0, 0);
  draw_payout_table();
  draw_money_panel();
  if (g_poker_state == kPokerDeal) draw_dealing();
  // Cards show through hold, draw and result; in the deal draw_dealing draws them instead.
  if (g_poker_state >= kPokerHold && g_poker_state <= kPokerResult) draw_table_cards();
  if (g_poker_state == kPokerResult) draw_result_banner();
  draw_objects_in_layer(0);
  const int music = std::clamp(g_poker_music, 0, kMusicTracks - 1);
  draw_smooth_centred(kTextSheet, kMusicTitleFrame + music, 84, 214, 0.66f);
  draw_guide();
  if (g_menu_substate == kNoticeOpen) draw_notice();
}

// ---- logic ----

void spawn_sparkles() {
  // Pair hands (one pair through four of a kind) sparkle only on the cards in their pairs; other
  // hands sparkle on every card.
  const bool by_pairs = g_poker_hand >= kPokerOnePair && g_poker_hand <= kPokerFourOfAKind;
  for (int k = 0; k < kPokerTableCards; ++k) {
    if (by_pairs && g_poker_pair_flags[k] != 1) continue;
    // During hold, cards flagged for change get no sparkle.
    if (g_poker_state == kPokerHold && g_poker_marks[k] > 0) continue;
    const int x = GetRandomUpTo(50) + 75 * k + 25;
    const int y = GetRandomUpTo(74) + 83;
    spawn_object(30, kEffectClass, 1, static_cast<float>(x), static_cast<float>(y), kSparkleKind, 0, 0);
  }
}

// From frame 10, every 15th frame; the first is 15 since 10 is not a multiple. A hand of nothing
// never sparkles.
bool sparkle_frame(int f) { return f >= kSparkleFrom && f % kSparkleEvery == 0 && g_poker_hand != kPokerNothing; }

void zero_flip_timers() { std::fill(std::begin(g_poker_flip_timers), std::end(g_poker_flip_timers), 0); }

// Pays the final hand, counted into the shown Syega over the next frames.
void take_result() {
  // A bet of 3 on a full house pays 3 x 15 = 45, and the count-up starts at 45 so the shown purse
  // stays put and climbs.
  const int win = g_poker_bet * g_poker_multiplier;
  spend_or_gain(win);
  g_poker_win_countup = win;
  // Never more than is left to bet, and never below nothing.
  if (g_poker_bet > g_common_data.Syega) g_poker_bet = std::max(g_common_data.Syega, 0);
  g_poker_frame = kPokerResultTaken;
  // Removes the sparkles still on the table.
  clear_all_objects();
}

void step_state() {
  const int f = g_poker_frame;
  switch (g_poker_state) {
    case kPokerBet:
      // With nothing to bet, the notice opens and read_input then takes every key.
      if (g_common_data.Syega <= 0) g_menu_substate = kNoticeOpen;
      break;
    case kPokerDeal:
      if (f < kFlipsHeldUntil) zero_flip_timers();
      if (f > kDealFrames) {
        g_poker_state = kPokerHold;
        g_poker_frame = 0;
        // The dealt hand is evaluated here so pair flags and sparkles match the cards on show
        // while holding.
        g_poker_hand = evaluate_poker_hand();
      }
      break;
    case kPokerHold:
      if (sparkle_frame(f)) spawn_sparkles();
      break;
    case kPokerDraw:
      // The replaced cards finish turning before the final hand is judged and the multiplier set.
      if (f == kDrawFrames) {
        const int hand = evaluate_poker_hand();
        set_multiplier(hand);
        g_poker_state = kPokerResult;
        g_poker_hand = hand;
      }
      break;
    case kPokerResult:
      if (f == kResultSoundFrame)
        play_menu_sound(g_poker_hand == kPokerNothing   ? kSoundMenuRefused
                        : g_poker_hand == kPokerOnePair ? kSoundMenuSidePage
                                                        : kSoundMenuNotice);
      // Counting up to the taken mark (taking it jumps there and counts on past it) means the
      // player let the result stand: it is paid all the same.
      if (f == kPokerResultTaken) take_result();
      if (sparkle_frame(f) && f < kPokerResultTaken) spawn_sparkles();
      // Reads the frame again because take_result may have just moved it.
      if (g_poker_frame > kResultEnds) {
        g_poker_state = kPokerBet;
        g_poker_frame = 0;
        zero_flip_timers();
      }
      break;
    default:
      // An unknown state restarts at betting.
      g_poker_state = kPokerBet;
      g_poker_frame = 0;
      break;
  }
}

void leave_poker() {
  g_front_end_scene = kSceneUnlockShop;
  g_menu_values[0] = 0;
  g_menu_cursor = 0;
  g_menu_substate = 0;
  g_start_curtain = 0;
  g_poker_state = kPokerBet;
  g_poker_frame = 0;
  play_music(kLeaveMusic, 0);
  g_poker_active = 0;
  // The bet falls back to 1 and the entry music is chosen again the next time the scene opens.
  g_poker_bet = 1;
}

bool pressed_or_repeating(int button) { return menu_pressed(button) || menu_held_repeat(button); }

void bet_input() {
  const int before = g_poker_bet;
  if (pressed_or_repeating(kButtonUp)) {
    // The bet rises to at most 10 and never above the purse.
    if (g_poker_bet < kMaxBet && g_poker_bet < g_common_data.Syega) g_poker_bet += 1;
  } else if (pressed_or_repeating(kButtonDown)) {
    if (g_poker_bet > 1) g_poker_bet -= 1;
  }
  if (g_poker_bet != before) {
    play_menu_sound(kSoundMenuCursor);
    // Restarting this timer shows the bet at once, since the blink reads it.
    g_poker_flip_timers[0] = 0;
  }
  if (menu_pressed(kButtonA)) {
    // Only what is there can be bet: the Syega never goes below 0.
    if (g_poker_bet < 1 || g_poker_bet > g_common_data.Syega) {
      play_menu_sound(kSoundMenuRefused);
      return;
    }
    // The cards are dealt and the bet taken only after the check above passes.
    deal_cards();
    g_poker_state = kPokerDeal;
    g_poker_frame = 0;
    play_menu_sound(kSoundMenuConfirm);
    spend_or_gain(-g_poker_bet);
    zero_flip_timers();
  } else if (menu_pressed(kButtonB)) {
    play_menu_sound(kSoundMenuBack);
    leave_poker();
  }
}

void hold_input() {
  int& cursor = g_menu_cursor;
  // Clamped first so a cursor left by another screen stays on one of the five cards.
  cursor = std::clamp(cursor, 0, kPokerTableCards - 1);
  move_menu_cursor_horizontal(cursor, kPokerTableCards, true);
  // X draws, Y flags all, A flags one; X wins if several are pressed together.
  if (menu_pressed(kButtonX)) {
    play_menu_sound(kSoundFlip);
    g_poker_state = kPokerDraw;
    g_poker_frame = 0;
    replace_marked_cards();
    cursor = 0;
  } else if (menu_pressed(kButtonY)) {
    // If any card is kept, Y flags all five for change; if all are already flagged it keeps all
    // five.
    const bool any_kept = std::any_of(g_poker_marks, g_poker_marks + kPokerTableCards, [](int m) { return m <= 0; });
    std::fill(g_poker_marks, g_poker_marks + kPokerTableCards, any_kept ? 1 : 0);
    play_menu_sound(kSoundFlip);
    clear_all_objects();
  } else if (menu_pressed(kButtonA)) {
    g_poker_flip_timers[cursor] = 0;
    play_menu_sound(kSoundFlip);
    g_poker_marks[cursor] = g_poker_marks[cursor] == 0 ? 1 : 0;
  }
}

void read_input() {
  // The notice takes every key while it is open.
  if (g_menu_substate == kNoticeOpen) {
    // Keys are ignored for the first 11 frames of the notice, while the window opens; both A and B
    // then leave.
    if (g_poker_frame >= kNoticeInputFrom) {
      if (menu_pressed(kButtonA)) {
        play_menu_sound(kSoundMenuConfirm);
        leave_poker();
      } else if (menu_pressed(kButtonB)) {
        play_menu_sound(kSoundMenuBack);
        leave_poker();
      }
    }
    return;
  }
  switch (g_poker_state) {
    case kPokerBet: bet_input(); break;
    case kPokerHold: hold_input(); break;
    case kPokerResult:
      // A takes the win early only from frame 21, once the banner has settled, and only before the
      // payout.
      if (g_poker_frame >= kResultInputFrom && g_poker_frame < kPokerResultTaken && menu_pressed(kButtonA)) {
        take_result();
        play_menu_sound(kSoundMenuConfirm);
      }
      break;
    default: break;
  }
}

// Tracks 0, 16, 18, 19 and 20 are left out of the L/R choice.
bool offered_track(int m) { return m != 0 && m != 16 && m != 18 && m != 19 && m != 20; }

void music_keys() {
  int step = 0;
  if (menu_pressed(kButtonL)) {
    // Stepping by 21 is one back modulo 22: from 1 the loop passes skipped 0 and lands on 21.
    step = kMusicTracks - 1;
  } else if (menu_pressed(kButtonR)) {
    step = 1;
  } else {
    return;
  }
  int m = std::clamp(g_poker_music, 0, kMusicTracks - 1);
  // The do-while always moves at least one step, then keeps going past every left-out track.
  do {
    m = (m + step) % kMusicTracks;
  } while (!offered_track(m));
  g_poker_music = m;
  play_menu_sound(kSoundMusicPick);
  play_music(m, 0);
}

}  // namespace

// ---- cards ----

void pick_unused_card(int n) {
  // Only records 0..15 exist; other indexes leave the cards unchanged.
  if (n < 0 || n >= kPokerCardRecords) return;
  PokerCard& card = g_poker_cards[n];
  for (;;) {
    card.suit = GetRandomUpTo(3);
    card.rank = GetRandomUpTo(12);
    // Only records before n are compared, so cards picked in order 0, 1, 2 ... are each distinct
    // from the earlier ones.
    const bool taken = std::any_of(g_poker_cards, g_poker_cards + n, [&](const PokerCard& c) {
      return c.suit == card.suit && c.rank == card.rank;
    });
    if (!taken) break;
  }
  card.dealt = 1;
}

void deal_cards() {
  for (PokerCard& c : g_poker_cards) c = PokerCard{-1, 0, 0, 0};
  // Ten distinct cards: the five on the table and the five replacements waiting in records 5-9.
  for (int n = 0; n < 2 * kPokerTableCards; ++n) pick_unused_card(n);
  std::fill(std::begin(g_poker_marks), std::end(g_poker_marks), 0);
  std::fill(g_poker_pair_flags, g_poker_pair_flags + 8, 0);
}

void replace_marked_cards() {
  for (int k = 0; k < kPokerTableCards; ++k) {
    if (g_poker_marks[k] <= 0) continue;
    // Swapping keeps every card in play distinct, since all ten came from one distinct draw.
    std::swap(g_poker_cards[k], g_poker_cards[kPokerTableCards + k]);
    g_poker_flip_timers[k] = 0;
    g_poker_marks[k] = 0;
  }
}

int get_max_card_rank(int ace_high) {
  int best = INT_MIN;
  for (int k = 0; k < kPokerTableCards; ++k) {
    // With ace_high above 0 an ace (rank 0) counts as 13, above the king's 12.
    const int r = ace_high > 0 && g_poker_cards[k].rank == 0 ? 13 : g_poker_cards[k].rank;
    best = std::max(best, r);
  }
  return best;
}

int get_min_card_rank(int ace_high) {
  int least = INT_MAX;
  for (int k = 0; k < kPokerTableCards; ++k) {
    const int r = ace_high > 0 && g_poker_cards[k].rank == 0 ? 13 : g_poker_cards[k].rank;
    least = std::min(least, r);
  }
  return least;
}

int evaluate_poker_hand() {
  std::fill(std::begin(g_poker_pair_flags), std::end(g_poker_pair_flags), 0);
  int pairs = 0;
  for (int i = 0; i < kPokerTableCards; ++i) {
    for (int j = i + 1; j < kPokerTableCards; ++j) {
      // Every matching pair of places counts: three alike make 3 pairs, three and two make 3 + 1 =
      // 4, four alike make 6.
      if (g_poker_cards[i].rank != g_poker_cards[j].rank) continue;
      g_poker_pair_flags[i] = g_poker_pair_flags[j] = 1;
      pairs += 1;
    }
  }
  switch (pairs) {
    case 0: break;
    case 1: return kPokerOnePair;
    case 2: return kPokerTwoPairs;
    case 3: return kPokerThreeOfAKind;
    case 4: return kPokerFullHouse;
    case 6: return kPokerFourOfAKind;
    default: return kPokerFiveOfAKind;  // 10: all five alike
  }

  // With five different ranks a spread of at most 4 is a run.
  const bool straight = get_max_card_rank(0) - get_min_card_rank(0) <= 4;
  // Tried only when the low-ace spread fails: 10, J, Q, K, A gives ranks 9-12 and 13, a spread of
  // 4.
  const bool ace_high_straight = !straight && get_max_card_rank(1) - get_min_card_rank(1) <= 4;
  bool flush = true;
  for (int k = 1; k < kPokerTableCards; ++k) flush = flush && g_poker_cards[k].suit == g_poker_cards[0].suit;

  // Only an ace-high straight flush counts as royal.
  if (ace_high_straight && flush) return kPokerRoyalStraightFlush;
  if (straight && flush) return kPokerStraightFlush;
  if (flush) return kPokerFlush;
  if (straight || ace_high_straight) return kPokerStraight;
  return kPokerNothing;
}

void draw_poker_bet() { draw_amount(g_poker_bet, 51); }

void run_poker_scene() {
  if (g_poker_active == 0) {
    g_poker_music = kEntryMusic;
    g_poker_active = 1;
    clear_all_objects();
  }
  draw_poker_screen();

  update_objects();
  // Timers and the frame counter advance before step_state and read_input, so those see this
  // frame's counts.
  for (int& t : g_poker_flip_timers) counted(t);
  counted(g_poker_frame);
  if (g_poker_win_countup > 0) {
    // The shown purse climbs 2 per frame while over 100 left, then 1, with a tick every other
    // frame.
    g_poker_win_countup -= g_poker_win_countup > 100 ? 2 : 1;
    if (g_poker_frame % 2 == 0) play_menu_sound(kSoundMenuCursor);
  }
  g_poker_win_countup = std::max(g_poker_win_countup, 0);
  step_state();
  read_input();
  // L/R stay off once the player has left or while the notice is up.
  if (g_front_end_scene == kScenePoker && g_menu_substate != kNoticeOpen) music_keys();
  wx = 0;
  wy = 0;
}
