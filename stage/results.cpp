// The stage-clear results screen (main mode 2): title pictures zooming in, the banner, the item plate
// of a first clear, the text window, the clear and best times; A records the clear and returns to
// the stage select, Y keeps the run's trail as a ghost for later runs.
#include <algorithm>
#include <cstring>

#include "frontend/frontend.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

int g_results_started;
int g_results_frame;
int g_results_trail_kept;

namespace {

constexpr int kRayEffect = 10;

constexpr int kResultsMusic = 18;
constexpr int kFrontEndMusic = 2;
constexpr int kSoundAccept = 2;

constexpr int kClearSheet = 16;
constexpr int kUiSheet = 27;
constexpr int kNumberSheet = 28;
constexpr int kSkillNameSheet = 29;
constexpr int kTextSheet = 40;
constexpr int kIconSheet = 42;

// Frames of the clear sheet.
constexpr int kBackgroundTile = 5;
constexpr int kFirstClearBanner = 6;
constexpr int kRepeatClearBanner = 17;
constexpr int kCharacterPicture[2] = {7, 13};
constexpr int kClearTimeLabel = 8;
constexpr int kBestTimeLabel = 9;
constexpr int kClearTimeStrip = 10;
constexpr int kBestTimeStrip = 11;

// Frames of the number sheet.
constexpr int kMinuteSeparator = 12;
constexpr int kSecondSeparator = 15;
constexpr int kBlankDigit = 13;

// Frames of the interface sheet: the item plate's left end, middle and right end.
constexpr int kPlateLeft = 161;
constexpr int kPlateMiddle = 162;
constexpr int kPlateRight = 163;
constexpr int kFirstItemIcon = 2;

// Text strips: variant 1 the clear texts, variant 0 the trail hint and notice.
constexpr int kClearTextVariant = 1;
constexpr int kTrailTextVariant = 0;
constexpr int kTrailHintStrips[2] = {177, 178};
constexpr int kTrailNoticeStrips[2] = {179, 180};

constexpr int kKeysFromFrame = 240;
constexpr int kBannerFrom = 160;
constexpr int kBannerWholeFrom = 170;
constexpr int kLowerPartFrom = 220;
constexpr int kStageSixArea = 12;
constexpr int kShownTimeCap = 360000;

struct TitlePicture {
  int frame[2];  // by character
  int x;
  int y;
};
constexpr TitlePicture kTitlePictures[4] = {
    {{0, 15}, 60, 112}, {{1, 16}, 140, 128}, {{2, 2}, 218, 112}, {{3, 3}, 294, 128}};

// The first-clear text by stage-select position: heading strip and the line strips after it.
struct FirstClearText {
  int heading;
  int first_line;
  int last_line;
};
constexpr FirstClearText kFirstClearTexts[6] = {{0, 1, 3},    {4, 5, 8},    {9, 10, 13},
                                                {14, 15, 18}, {19, 20, 23}, {24, 25, 27}};

constexpr int kClearTimeX[8] = {97, 109, 119, 129, 141, 151, 161, 173};
constexpr int kBestTimeX[8] = {317, 329, 339, 349, 361, 371, 381, 393};

int screen_x(int x) { return (g_draw_offset_x + x) * 3; }
int screen_y(int y) { return (g_draw_offset_y + y) * 3; }

void clip_to_play_field() {
  SetClipRect(g_draw_offset_x * 3, g_draw_offset_y * 3, g_draw_offset_x * 3 + 1200, g_draw_offset_y * 3 + 720);
}

int trunc_to_int(float value) { return static_cast<int>(value); }

// Handle of a frame with the language fallback, 0 when there is nothing to draw; `language` gets
// the language whose picture it is.
int picture_handle(int sheet, int variant, int frame, int* language) {
  *language = g_language;
  const int handle = resolve_sprite_handle(g_language, variant, sheet, frame, language);
  return handle > 0 ? handle : 0;
}

// A picture at its own size, top-left at a view position, not clipped (the background and the
// character reach into the margins beside the play field).
void draw_picture_unclipped(int sheet, int variant, int frame, int x, int y) {
  int language = 0;
  const int handle = picture_handle(sheet, variant, frame, &language);
  if (handle == 0) return;
  DrawImage(screen_x(x), screen_y(y), handle, 1);
}

// The stage's cleared flag, Pure Syega flags and best time live at these slot ints.
int stage_cleared_int(int stage) { return 32 + stage; }
int best_time_int(int stage) { return 416 + stage; }

struct Stage {
  int k;  // Area / 2 as the screen shows it
  int s;  // the same held to 0..7, for every table index
};

Stage current_stage() {
  const int k = Area / 2;
  return {k, std::clamp(k, 0, 7)};
}

bool first_clear(const Stage& st) { return get_slot_int(stage_cleared_int(st.s)) == 0; }

void draw_background() {
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i <= 15; ++i) draw_picture_unclipped(kClearSheet, 0, kBackgroundTile, -13 + 28 * i, 28 * j);
}

void draw_character(int f) {
  const int x = f < 10 ? 50 * f - 230 : 270;
  draw_picture_unclipped(kClearSheet, 0, kCharacterPicture[checked_slot_character()], x, 0);
}

void draw_title_pictures(int f) {
  const int character = checked_slot_character();
  for (int n = 0; n < 4; ++n) {
    const TitlePicture& p = kTitlePictures[n];
    if (f < 10 * n) continue;
    const float zoom = f < 10 * n + 10 ? static_cast<float>(11 - (f - 10 * n)) : 1.0f;
    draw_sprite_rotated(kClearSheet, 0, p.frame[character], p.x, p.y, zoom, 0, 0);
  }
}

void spawn_title_burst(int f) {
  if (f != 10 && f != 20 && f != 30 && f != 40) return;
  const TitlePicture& p = kTitlePictures[f / 10 - 1];
  // Parent 1 keeps the burst where it is spawned.
  spawn_object(30, kEffectClass, 0, static_cast<float>(p.x), static_cast<float>(p.y), kRayEffect, 1, 1);
}

void draw_banner(int f, const Stage& st) {
  if (f < kBannerFrom) return;
  int frame = kRepeatClearBanner;
  int cx = 180;
  int sparkle_end = 209;
  int sparkle_step = 27;
  int sparkle_base = -4246;
  if (Area >= kStageSixArea) {
    cx = 200;
  } else if (first_clear(st)) {
    frame = kFirstClearBanner;
  } else {
    sparkle_end = 179;
    sparkle_step = 14;
    sparkle_base = -2186;
  }

  const SpriteRectDef& rect = g_sheet_rects[kClearSheet][frame];
  const float w_virtual = rect.w / 3;
  const float h_virtual = rect.h / 3;
  const int left = trunc_to_int(cx - w_virtual / 2);
  const int top = trunc_to_int(80 - h_virtual / 2 - 30);

  if (f >= kBannerWholeFrom) {
    draw_sprite(kClearSheet, 0, frame, left, top, 0, 0);
  } else {
    int language = 0;
    const int handle = picture_handle(kClearSheet, 0, frame, &language);
    if (handle != 0) {
      const SpriteFrame& record = get_sprite_frame(language, 0, kClearSheet, frame);
      const float t = static_cast<float>(f - kBannerFrom) * 0.1f;
      const int shown = trunc_to_int(t * static_cast<float>(record.w));
      clip_to_play_field();
      DrawImageRectStretched(screen_x(left), screen_y(top), screen_x(left) + shown, screen_y(top) + record.h, 0,
                             0, shown, record.h, handle);
      ResetClipRect();
    }
  }

  if (f <= sparkle_end) {
    const float x = static_cast<float>(sparkle_step * f + sparkle_base);
    spawn_object(30, kEffectClass, 0, x, 50, kParticle01Effect, 0, 0);
  }
}

void draw_item_plate(int f, const Stage& st) {
  if (Area >= kStageSixArea || !first_clear(st) || f < kLowerPartFrom) return;
  draw_sprite(kUiSheet, 0, kPlateLeft, 90, 96, 0, 0);
  clip_to_play_field();
  draw_sprite_stretched(kUiSheet, 0, kPlateMiddle, 104, 96, 296, 144);
  ResetClipRect();
  draw_sprite(kUiSheet, 0, kPlateRight, 296, 96, 0, 0);
  draw_sprite_rotated(kIconSheet, 0, kFirstItemIcon + st.s, 120, 120, 1.0f, 0, 0);
  // The name is pixel art: zoom 1 of the helper is three screen pixels per picture pixel.
  draw_sprite_rotated(kSkillNameSheet, 0, st.s, 225, 125, 1.0f, 0, 0);
}

void draw_text_strip(int variant, int strip, int y) { draw_sprite(kTextSheet, variant, strip, 47, y, 0, 0); }

void draw_three_strips(int first) {
  draw_text_strip(kClearTextVariant, first, 158);
  draw_text_strip(kClearTextVariant, first + 1, 172);
  draw_text_strip(kClearTextVariant, first + 2, 184);
}

void draw_text_window(int f, const Stage& st) {
  if (f < kLowerPartFrom) return;
  draw_window_frame(2, 30, 150, 370, 220, 1);
  const bool first = first_clear(st);
  if (Area < kStageSixArea) {
    if (first) {
      // A cursor the front end left outside its six positions has no text.
      if (g_menu_cursor < 0 || g_menu_cursor > 5) return;
      const FirstClearText& text = kFirstClearTexts[g_menu_cursor];
      draw_text_strip(kClearTextVariant, text.heading, 158);
      for (int m = 0; text.first_line + m <= text.last_line; ++m)
        draw_text_strip(kClearTextVariant, text.first_line + m, 172 + 12 * m);
      return;
    }
    const bool both_found = get_slot_int(288 + 2 * st.s) != 0 && get_slot_int(289 + 2 * st.s) != 0;
    draw_three_strips(both_found ? 58 : 52);
    return;
  }
  if (first) {
    draw_three_strips(61);
  } else {
    draw_three_strips(get_slot_int(300) == 0 ? 55 : 58);
  }
}

// Minutes, seconds and hundredths of a frame count, as digit frames with the two separators.
void draw_time(int t, const int (&xs)[8], bool blank) {
  int digits[6];
  if (blank) {
    std::fill(std::begin(digits), std::end(digits), kBlankDigit);
  } else if (t >= kShownTimeCap) {
    const int capped[6] = {9, 9, 5, 9, 9, 9};
    std::copy(std::begin(capped), std::end(capped), digits);
  } else {
    const int values[3] = {t / 3600, (t / 60) % 60, static_cast<int>((t % 60) * 1.667)};
    for (int v = 0; v < 3; ++v) {
      digits[2 * v] = get_decimal_digit(values[v], 1);
      digits[2 * v + 1] = get_decimal_digit(values[v], 0);
    }
  }
  const int frames[8] = {digits[0], digits[1], kMinuteSeparator, digits[2],
                         digits[3], kSecondSeparator, digits[4], digits[5]};
  for (int i = 0; i < 8; ++i) draw_sprite_rotated(kNumberSheet, 0, frames[i], xs[i], 231, 0.6f, 0, 0);
}

void draw_times(const Stage& st) {
  draw_sprite_stretched(kClearSheet, 0, kClearTimeStrip, -40, 222, 400, 242);
  draw_sheet16_frame(kClearTimeLabel, 40, 0.6f);
  draw_time(g_stage_clock, kClearTimeX, false);

  draw_sprite_stretched(kClearSheet, 0, kBestTimeStrip, 190, 222, 500, 250);
  draw_sheet16_frame(kBestTimeLabel, 258, 0.6f);
  const int best = get_slot_int(best_time_int(st.s));
  draw_time(best, kBestTimeX, best == 0);
}

void draw_trail_texts(int f) {
  if (f >= kLowerPartFrom && g_trail_recording != 0) {
    draw_picture_unclipped(kTextSheet, kTrailTextVariant, kTrailHintStrips[0], -10, 2);
    draw_picture_unclipped(kTextSheet, kTrailTextVariant, kTrailHintStrips[1], -10, 14);
  }
  if (g_results_trail_kept != 1) return;
  SetBlendMode(kBlendAlpha, 94);
  DrawBox(0, 0, kScreenWidth, kScreenHeight, g_color_red, 1);
  SetBlendMode(kBlendNone, 0);
  draw_framed_box(70, 92, 330, 130, g_color_black);
  draw_sprite_rotated(kTextSheet, kTrailTextVariant, kTrailNoticeStrips[0], 200, 105, 1.0f, 0, 0);
  draw_sprite_rotated(kTextSheet, kTrailTextVariant, kTrailNoticeStrips[1], 200, 117, 1.0f, 0, 0);
}

void set_up_results() {
  g_results_started = 1;
  wx = 0;
  wy = 0;
  clear_all_objects();
  stop_all_music();
  play_music(kResultsMusic, 0);
  g_results_frame = 0;
}

// Records the clear and the best time, points the stage select at the stage just cleared or opened,
// and saves.
void leave_results(const Stage& st) {
  play_sound_effect(kSoundAccept, -1.0f);
  g_results_trail_kept = 0;
  g_results_started = 0;
  g_stage_substate = 0;
  g_banner_counter = 0;
  g_final_second_fight = 0;
  // Back to the front end's scene the run started from; the final room goes to the ending itself.
  g_main_mode = 0;
  play_music(kFrontEndMusic, 0);
  if (get_slot_int(stage_cleared_int(st.s)) != 1) {
    const int cleared = count_progress_flags();
    g_menu_cursor = cleared < 5 ? st.k : cleared == 5 ? 3 : 4;
  }
  SaveSlot& slot = g_save_slots[checked_current_slot()];
  slot.stage_cleared[st.s] = 1;
  int& best = slot.best_stage_time[st.s];
  if (g_stage_clock < best || best == 0) best = g_stage_clock;
  if (g_autosave == 1) save_all();
}

void keep_trail(const Stage& st) {
  play_sound_effect(kSoundAccept, -1.0f);
  g_results_trail_kept = 1;
  // A character outside 0..1 in the slot keeps the trail as character 0's.
  const int character = std::clamp(get_slot_int(11), 0, 1);
  auto& record = g_saved_trails[character * 8 + st.s];
  for (int a = 0; a < 4; ++a)
    std::memcpy(record[a], g_player_trail[a], sizeof(int) * kTrailLastSample);
}

}  // namespace

void run_results_mode() {
  if (g_results_started == 0) set_up_results();
  const Stage st = current_stage();
  const int f = g_results_frame;

  draw_background();
  draw_character(f);
  draw_title_pictures(f);
  spawn_title_burst(f);
  draw_banner(f, st);
  draw_item_plate(f, st);
  draw_objects_in_layer(0);
  draw_text_window(f, st);
  SetDrawFilter(kFilterBilinear);
  draw_times(st);
  draw_trail_texts(f);
  SetDrawFilter(kFilterNearest);

  g_results_frame += 1;
  update_objects();

  if (g_results_frame < kKeysFromFrame) return;
  if (g_buttons[kButtonA] == 1) {
    leave_results(st);
    return;
  }
  if (g_buttons[kButtonY] == 1 && g_results_trail_kept == 0 && g_trail_recording != 0) keep_trail(st);
}
