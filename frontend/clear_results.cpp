// The last screens of the ending: the run's statistics, then the clear recorded (best time, count,
// trophies), the reward paid on a slot's first clear, and back to the title.
#include <algorithm>
#include <cstdint>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/menu_window.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

// g_reward_step selects the message: 0 is the clear, 1 the trophies and 2 the reward.
// g_reward_close counts up from 1 once the reward is paid.
int g_statistics_frame;
int g_statistics_leave;
int g_reward_step;
int g_reward_frame;
int g_reward_amount;
int g_reward_close;

namespace {

constexpr int kEndingSheet = 14;
constexpr int kNumberSheet = 28;
constexpr int kUiSheet = 42;
constexpr int kColonFrame = 12;
constexpr int kNoneTakenFrame = 5;
constexpr int kDigitStep = 18;

// At 60 frames a second: 60 * 3600 = 216000 frames an hour.
constexpr int kFramesPerHour = 216000;
constexpr int kFramesPerMinute = 3600;
constexpr int kFramesPerSecond = 60;
constexpr int kFastClearFrames = 162000;  // 45 minutes
constexpr int kFewHits = 5;

// Indexed by difficulty 0..2. The one-hit option multiplies the base by 5, so 800 becomes 4000.
constexpr int kRewardBase[3] = {50, 150, 800};
constexpr int kOneHitRewardFactor = 5;
constexpr int kOneHitOptionInt = 684;
constexpr int kWindowOpenFrames = 10;
constexpr int kAcceptAfter = 30;

void draw_ending_picture(int frame, int x, int y) { draw_sprite(kEndingSheet, 0, frame, x, y, 0, 0); }
void draw_digit(int digit, int x, int y) { draw_sprite(kNumberSheet, 0, digit, x, y, 0, 0); }

// ---- statistics ----

void draw_two_digits(int value, int x, int y) {
  // Only the last two digits are drawn: 123 shows as 23.
  draw_digit(value / 10 % 10, x, y);
  draw_digit(value % 10, x + kDigitStep, y);
}

void draw_play_time(int y) {
  // A negative play time shows as zero. Example: 227045 frames gives 227045 / 216000 = 1 hour,
  // 3784 s % 60 = 4 seconds and 63 minutes % 60 = 3, so the clock reads 01:03:04.
  const int t = std::max(get_slot_int(1), 0);
  draw_two_digits(t / kFramesPerHour % 60, 180, y);
  draw_digit(kColonFrame, 216, y);
  draw_two_digits(t / kFramesPerMinute % 60, 234, y);
  draw_digit(kColonFrame, 270, y);
  draw_two_digits(t / kFramesPerSecond % 60, 288, y);
}

void draw_count(int value, int y) {
  int digits[10];
  const int n = split_decimal_digits(value, digits);
  for (int i = 0; i < n; ++i) draw_digit(digits[i], 180 + kDigitStep * i, y);
}

void draw_statistics() {
  const int hits = get_slot_int(2);
  const int deaths = get_slot_int(3);
  draw_ending_picture(ending_character() == 0 ? 6 : 11, 190, 0);
  draw_ending_picture(0, 10, 4);
  draw_ending_picture(7 + checked_slot_difficulty(), 16, 82);
  draw_ending_picture(3, 16, 119);
  draw_ending_picture(4, 16, 149);
  draw_ending_picture(2, 16, 179);
  draw_ending_picture(1, 16, 209);
  draw_play_time(116);
  draw_count(hits, 146);
  draw_count(deaths, 176);
  draw_count(get_slot_int(6), 206);
  if (hits == 0) draw_ending_picture(kNoneTakenFrame, 220, 150);
  if (deaths == 0) draw_ending_picture(kNoneTakenFrame, 220, 180);

  const int leave = g_statistics_leave;
  // Before A, veils fall from 16 at frame 0 to 0 at frame 64. When leaving, leave / 2 veils are
  // drawn, then a single veil with 255 in place of 32.
  if (leave == 0) {
    draw_ending_veils(16 - g_statistics_frame / 4, 32);
  } else if (leave <= 30) {
    draw_ending_veils(leave / 2, 32);
  } else {
    draw_ending_veils(1, 255);
  }
}

// ---- reward ----

struct RewardMessage {
  int y1, y2;
  int width_frame;
  int first_text, texts;
  int text_y;
};

// Each step gives the window's rows, the picture that sets its width, and the run of text pictures
// placed 16 px apart. Step 0 depends on the ending character, and steps 0 and 2 also on the
// language.
RewardMessage reward_message() {
  switch (g_reward_step) {
    case 1: return {80, 160, 21, 21, 3, 96};
    case 2: return {135, 215, g_language == 1 ? 24 : 25, 24, 3, 151};
    default:
      if (ending_character() == 0) return {96, 144, 20, 20, 1, 112};
      return {88, 152, g_language == 2 ? 28 : 27, 27, 2, 104};
  }
}

void draw_message_window() {
  const RewardMessage m = reward_message();
  // The window opens from x 200 over ten frames with half-width (W/2 + 16) * t / 10, ending at its
  // full 200 ± (W/2 + 16). Example: W = 120 at t = 5 gives 38.
  const int W = frame_record_width(kEndingSheet, 0, m.width_frame) / 3;
  const int t = g_reward_frame;
  if (t < kWindowOpenFrames) {
    const int a = ((W / 2 + 16) * t) / 10;
    draw_menu_window(4, 200 - a, m.y1, 200 + a, m.y2);
    return;
  }
  draw_menu_window(4, 184 - W / 2, m.y1, 216 + W / 2, m.y2);
  for (int k = 0; k < m.texts; ++k) draw_ending_picture(m.first_text + k, 200 - W / 2, m.text_y + 16 * k);
}

void draw_reward_amount() {
  int digits[10];
  const int n = split_decimal_digits(g_reward_amount, digits);
  // x0 depends on the digit count, with four digits at most. The last digit is drawn as frame 0,
  // and every amount here (50, 150, 800, or five times one) ends in 0.
  const int x0 = n <= 2 ? 210 : n == 3 ? 194 : 178;
  const int step = 20;
  for (int i = 0; i < n && i < 4; ++i) draw_digit(i == n - 1 ? 0 : digits[i], x0 + step * i, 80);
}

void draw_reward_extras() {
  draw_centred(kEndingSheet, 0, 18, 200, 40);
  draw_sprite(kUiSheet, 0, 13, 139, 78, 0, 0);
  draw_reward_amount();
  if (get_slot_int(kOneHitOptionInt) != 0) draw_ending_picture(12, 128, 112);
}

// Boxes over the play field only.
void draw_play_field_veils(int count) { draw_black_veil(39, 0, 1239, 720, stacked_black_alpha(count, 64)); }

bool banner_requested() {
  // Any pending trophy request routes the clear message through step 1.
  return std::any_of(std::begin(g_trophy_requests), std::end(g_trophy_requests), [](int r) { return r != 0; });
}

// Marks stage 7 cleared on the slot and zeroes the reward state, so a later ending starts at step
// 0. It saves only with autosave on.
void finish_ending() {
  g_save_slots[checked_current_slot()].stage_cleared[7] = 1;
  g_main_mode = 0;
  g_ending_state = kEndingEpilogue;
  g_reward_frame = 0;
  g_reward_step = 0;
  g_reward_close = 0;
  g_front_end_scene = kSceneTitle;
  if (g_autosave == 1) save_all();
  Area = 0;
}

// Adds the amount to both totals and starts the close timer, which makes show_clear_reward ignore
// A from then on.
void pay_reward() {
  play_menu_sound(kSoundMenuStored);
  g_common_data.Syega += g_reward_amount;
  g_common_data.syega_earned += g_reward_amount;
  g_syega_popup_visible = 1;
  g_syega_counting = g_reward_amount;
  g_reward_close = 1;
}

// A on the clear message or the trophy message: the reward on a first clear, else the title.
void after_message() {
  if (g_first_clear == 1) {
    g_reward_step = 2;
  } else {
    finish_ending();
  }
}

}  // namespace

// Zero and negatives give the single digit 0. Ten places cover any int. Example: 4000 fills
// reversed with 0, 0, 0, 4, and out gets 4, 0, 0, 0 with 4 returned.
int split_decimal_digits(int value, int out[10]) {
  if (value <= 0) {
    out[0] = 0;
    return 1;
  }
  int reversed[10];
  int n = 0;
  for (uint32_t v = static_cast<uint32_t>(value); v > 0 && n < 10; v /= 10) reversed[n++] = static_cast<int>(v % 10);
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

void show_clear_statistics() {
  draw_statistics();
  draw_objects_in_layer(0);
  if (g_statistics_leave > 60) draw_ending_veils(g_statistics_leave - 60, 32);
  update_objects();
  if (g_statistics_frame == 0) stop_all_music();
  g_statistics_frame += 1;

  // A is taken once, after 120 frames. leave then counts from 2. Past 60, extra veils cover the
  // screen, and at 121 both counters are zeroed for the next ending and the reward screen begins.
  if (menu_pressed(kButtonA) && g_statistics_frame > 120 && g_statistics_leave == 0) {
    play_menu_sound(kSoundMenuStored);
    g_statistics_frame = 0;
    g_statistics_leave = 2;
  } else if (g_statistics_leave > 0) {
    g_statistics_leave += 1;
  }
  if (g_statistics_leave > 120) {
    g_statistics_frame = 0;
    g_statistics_leave = 0;
    g_ending_state = kEndingReward;
    play_menu_sound(kSoundMenuNotice);
  }
}

void record_clear_results() {
  const int t = get_slot_int(1);
  const int d = checked_slot_difficulty();
  const int character = get_slot_int(11);
  int* best = character == 0 ? g_common_data.best_clear_time_c0 : g_common_data.best_clear_time_c1;
  int& count = character == 0 ? g_common_data.clear_count_c0 : g_common_data.clear_count_c1;
  // A best time of 0 means none recorded, so any time replaces it. The character comes from slot
  // int 11.
  if (t < best[d] || best[d] == 0) best[d] = t;
  count += 1;

  if (character == 0) award_trophy(0);
  if (character == 0 && d == 2) award_trophy(2);
  if (character != 0) award_trophy(1);
  if (character != 0 && d == 2) award_trophy(3);
  if (t <= kFastClearFrames) award_trophy(4);
  bool pure_syega_taken = false;
  for (int n = 288; n <= 299; ++n) pure_syega_taken = pure_syega_taken || get_slot_int(n) == 1;
  if (!pure_syega_taken) award_trophy(5);
  bool upgraded = false;
  for (int n = 160; n <= 169; ++n) upgraded = upgraded || get_slot_int(n) > 0;
  if (!upgraded) award_trophy(6);
  if (get_slot_int(9) == 0) award_trophy(7);
  if (get_slot_int(2) <= kFewHits) award_trophy(8);
  if (get_slot_int(3) == 0) award_trophy(9);
}

void show_clear_reward() {
  // The amount is recomputed every frame from the difficulty and the one-hit option.
  const int base = kRewardBase[checked_slot_difficulty()];
  g_reward_amount = get_slot_int(kOneHitOptionInt) != 0 ? base * kOneHitRewardFactor : base;

  draw_message_window();
  if (g_reward_step == 2) draw_reward_extras();
  draw_objects_in_layer(0);
  // K stretches the closing with the amount: 800 gives 650 / 5 + 150 = 280, so veils grow from
  // close 461, are full past 490, and the ending finishes past 610. 50 gives 130.
  const int K = (g_reward_amount - 150) / 5 + 150;
  if (g_reward_close > K + 210) {
    draw_play_field_veils(15);
  } else if (g_reward_close > K + 180) {
    draw_play_field_veils((g_reward_close - K - 180) / 2);
  }
  g_reward_frame += 1;
  if (g_reward_close > 0) g_reward_close += 1;

  // Ignored for the first 30 frames of each message and after paying.
  if (menu_pressed(kButtonA) && g_reward_frame > kAcceptAfter && g_reward_close == 0) {
    switch (g_reward_step) {
      case 0:
        play_menu_sound(kSoundMenuStored);
        // Results are recorded once, on leaving the clear message.
        record_clear_results();
        g_reward_frame = 0;
        if (banner_requested()) {
          g_reward_step = 1;
        } else {
          after_message();
        }
        break;
      case 1:
        // The trophy message waits until the banner frame is back at 0.
        if (g_trophy_banner_frame == 0) {
          g_reward_frame = 0;
          play_menu_sound(kSoundMenuStored);
          after_message();
        }
        break;
      case 2: pay_reward(); break;
      default: break;
    }
  }
  if (g_reward_step == 2 && g_reward_close > K + 330) finish_ending();
}
