// Trophies: granting them once, trophy 22 for holding all the others, the banner that announces
// each one over any screen and the pop-up that counts the 30 Syega it pays.
#include <cstdint>

#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

int g_trophy_requests[32];
int g_trophy_banner_active[32];
int g_trophy_banner_frame;
int g_trophy_banner_x;
int g_syega_popup_visible;
int g_syega_popup_frame;
int g_syega_counting;

namespace {

constexpr int kBannerTrophies = 32;  // rows of the request and active tables
constexpr int kAllTrophy = 22;
constexpr int kBannerFrames = 140;
constexpr int kBannerPay = 30;
constexpr int kTrophyTextSheet = 45;
constexpr int kInterfaceSheet = 42;
constexpr int kNumberSheet = 28;

int banner_band_height(int f) {
  if (f < 10) return 6 * f + 6;
  if (f < 130) return 66;
  return (141 - f) * 6;
}

void draw_banner_band(int f) {
  const int h = banner_band_height(f);
  const int left = g_draw_offset_x * 3;
  SetBlendMode(kBlendAlpha, 64);
  DrawBox(left, 0, left + 1200, h, g_color_black, 1);
  DrawBox(left, h, left + 1200, h + 6, g_color_white, 1);
  SetBlendMode(kBlendNone, 0);
}

}  // namespace

void award_trophy(int i) {
  if (i < 0 || i >= kBannerTrophies) return;
  if (g_trophy_flags[i] != 0) return;
  g_trophy_flags[i] = 1;
  g_trophy_requests[i] = 1;
  if (g_autosave == 1) save_all();
  check_all_trophies();
}

void check_all_trophies() {
  bool all_held = true;
  for (int i = 0; i < kAllTrophy; ++i) all_held = all_held && g_trophy_flags[i] != 0;
  if (all_held && g_trophy_flags[kAllTrophy] == 0) {
    g_trophy_flags[kAllTrophy] = 1;
    g_trophy_requests[kAllTrophy] = 1;
  }
  if (g_autosave == 1) save_all();
}

void show_trophy_banner(int j) {
  if (j < 0 || j >= kBannerTrophies) return;
  int f = g_trophy_banner_frame;
  if (f < 0 || f >= kBannerFrames) f = 0;  // a counter from nowhere restarts the banner
  if (f == 0) {
    g_trophy_banner_x = 405;
    play_sound_effect(13, -1.0f);
  }
  draw_banner_band(f);

  // Slides in over ten frames, creeps right over frames 115-124, slides out from 125.
  if (f >= 125) {
    g_trophy_banner_x -= 40;
  } else if (f >= 115) {
    g_trophy_banner_x += 1;
  }
  if (f < 10) g_trophy_banner_x -= 40;

  const int x = g_trophy_banner_x;
  // The staging rows hold screen pixels of the last language cut, hence / 3.
  const float name_w = g_sheet_rects[kTrophyTextSheet][2 * j].w;
  draw_sprite(kTrophyTextSheet, 0, 64, x, -4, 0, 0);
  draw_sprite(kTrophyTextSheet, 0, 2 * j + 1, x + 13, 0, 0, 0);
  draw_sprite(kTrophyTextSheet, 0, 65, static_cast<int>(x + 13 + name_w / 3), -4, 0, 0);
  draw_sprite(kTrophyTextSheet, 0, 66, static_cast<int>(x + 13 + name_w / 3 + 16), -5, 0, 0);

  f += 1;
  g_trophy_banner_frame = f;
  if (f >= kBannerFrames) {
    g_common_data.Syega += kBannerPay;
    g_common_data.syega_earned += kBannerPay;
    g_trophy_banner_frame = 0;
    g_trophy_requests[j] = 0;
    g_trophy_banner_active[j] = 0;
    g_syega_popup_visible = 1;
    g_syega_counting = kBannerPay;  // set, not added: the pop-up shows the last banner's pay
  }
}

void show_syega_counter() {
  int t = g_syega_popup_frame;
  const int d = t < 10 ? 4 * (10 - t) : t < 150 ? 0 : 4 * t - 600;
  if (t >= 160) {
    g_syega_popup_visible = 0;
    g_syega_popup_frame = 0;
    return;
  }
  if (t >= 30 && g_syega_counting > 0) {
    g_syega_counting -= g_syega_counting > 150 ? 5 : 1;
    if (GameCount % 2 == 0) play_sound_effect(3, -1.0f);
    t = 29;  // holds while the amount counts in
  }
  if (g_syega_popup_visible == 1) {
    const int x1 = g_draw_offset_x * 3 + 780;
    const int y1 = 3 * d + 612;
    const int x2 = g_draw_offset_x * 3 + 1200;
    const int y2 = 3 * d + 720;
    DrawBox(x1, y1, x2, y2, g_color_white, 1);
    DrawBox(x1 + 6, y1 + 6, x2 - 6, y2 - 6, g_color_black, 1);
    draw_sprite(kInterfaceSheet, 0, 13, 268, 206 + d, 0, 0);
    const float n = 4 * g_sin_table[(2u * static_cast<unsigned>(GameCount)) & 255u];
    for (int k = 0; k < n; ++k) draw_sprite(kInterfaceSheet, 0, 12, 268, 206 + d, 0, 0);
    int digits[5];
    split_syega_digits(digits);
    int count = 0;
    for (int digit : digits) count += digit != -1 ? 1 : 0;
    for (int k = 0; k < 5; ++k) {
      if (digits[k] == -1) continue;
      draw_sprite(kNumberSheet, 0, digits[k], 340 + 18 * k - 9 * count, 207 + d, 0, 0);
    }
  }
  if (g_syega_popup_visible > 0) t += 1;
  g_syega_popup_frame = t;
}
