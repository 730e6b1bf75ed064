// The HUD of stage play: lives, the slot's treasure, the ring item worn and its skill's name, this
// stage's Pure Syega slots, the stage clock (which advances here) and the one-time hint banner.
#include <cstdio>

#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Sheet numbers for draw_sprite_rotated, draw_sprite and draw_sprite_part; the number sheet is
// shared by the lives count and the treasure digits.
constexpr int kHudSheet = 27;
constexpr int kNumberSheet = 28;
constexpr int kSkillNameSheet = 29;
constexpr int kRingIconSheet = 42;
constexpr int kManualSheet = 46;

// Indexed by stage_character(), so characters 0 and 1 each get their own HUD strip frame.
constexpr int kHudFrame[2] = {159, 158};
constexpr int kNoLivesFrame = 16;
constexpr int kTreasureLabelFrame = 60;
constexpr int kReadyMarkFrame = 20;
constexpr int kEmptySyegaFrame = 74;
constexpr int kSyegaIconBase = 68;
constexpr int kHintBannerFrame = 0;

// For this many values of g_ring_icon_timer the ring icon and skill name grow by 0.12 a step (0,
// 0.12 … 0.48), and from 5 on they rest at 0.6, the same as 0.12 × 5.
constexpr int kPopInFrames = 5;
constexpr int kClockCap = 360000;  // 100 minutes of frames
constexpr int kClockFontSize = 36;
constexpr int kClockX = 1080, kClockY = 669;
constexpr int kClockDraws = 5;

// Save-slot integers read with get_slot_int: the treasure count, two Syega flags for each pair of
// areas starting at 288, and the single flag used by areas 12 and 13.
constexpr int kSlotTreasure = 0;
constexpr int kSlotSyegaFlags = 288;
constexpr int kSlotFinalSyega = 300;
constexpr int kFinalSyega = 12;

// Items 1 and up map to frame item − 1. Item 0 or below picks 6 or 8 by character, plus 1 while
// upgrade row 2 has level −1; for example, character 1 with that level gives frame 9.
int skill_name_frame(int item) {
  if (item >= 1) return item - 1;
  const int frame = stage_character() == 0 ? 6 : 8;
  return frame + (g_upgrade_rows[2].level == -1 ? 1 : 0);
}

void draw_lives_and_treasure() {
  // Lives draw as the number frame equal to the count, so a count of zero needs its own frame
  // instead of frame 0.
  draw_sprite_rotated(kNumberSheet, 0, g_lives == 0 ? kNoLivesFrame : g_lives, 23, 213, 0.6f, 0, 0);
  draw_sprite_rotated(kHudSheet, 0, kTreasureLabelFrame, 284, 229, 0.5f, 0, 0);
  const int treasure = get_slot_int(kSlotTreasure);
  // Digits 4 down to 0, so the most significant comes first and leading zeros are drawn; a
  // treasure of 37 shows as 00037.
  for (int k = 0; k < 5; ++k)
    draw_sprite_rotated(kNumberSheet, 0, get_decimal_digit(treasure, 4 - k), 295 + 9 * k, 229, 0.5f, 0, 0);
}

void draw_ring_item() {
  const bool popping = g_ring_icon_timer < kPopInFrames;
  const float pop_scale = 0.12f * static_cast<float>(g_ring_icon_timer);
  // The icon table covers items 0 to 6, but the skill name below is drawn whatever the item is.
  if (g_ring_item >= 0 && g_ring_item < 7)
    draw_sprite_rotated(kRingIconSheet, 0, g_ring_icons[g_ring_item], 286, 213, popping ? pop_scale : 0.6f, 0, 0);
  draw_sprite_rotated(kSkillNameSheet, 0, skill_name_frame(g_ring_item), 343, 216, popping ? pop_scale : 0.6f,
                      popping ? 1 : 0, 0);
  // The ready mark is drawn only for items 3 and 6, only while no slide is running, and only while
  // the player's jump value is positive.
  if (g_ring_icon_slide == 0 && g_ring_item > 0 && g_ring_item % 3 == 0 && g_objects[0].jump > 0)
    draw_sprite_rotated(kRingIconSheet, 0, kReadyMarkFrame, 286, 213, 1.0f, 0, 0);
}

void draw_syega_slots() {
  // Areas come in pairs: Area 5 gives k = 2, so it reads flags 292 and 293 and takes its icons
  // from category map entries 4 and 5.
  if (Area >= 0 && Area <= 11) {
    const int k = Area / 2;
    draw_sprite_rotated(kHudSheet, 0, kEmptySyegaFrame, 6, 233, 0.5f, 0, 0);
    draw_sprite_rotated(kHudSheet, 0, kEmptySyegaFrame, 18, 233, 0.5f, 0, 0);
    if (get_slot_int(kSlotSyegaFlags + 2 * k) == 1)
      draw_sprite_rotated(kHudSheet, 0, kSyegaIconBase + g_item_category_map[2 * k], 6, 233, 0.5f, 0, 0);
    if (get_slot_int(kSlotSyegaFlags + 2 * k + 1) == 1)
      draw_sprite_rotated(kHudSheet, 0, kSyegaIconBase + g_item_category_map[2 * k + 1], 18, 233, 0.5f, 0, 0);
  } else if (Area == 12 || Area == 13) {
    // Areas 12 and 13 show one empty frame and their single flag. Any other area draws no Syega
    // slots at all.
    draw_sprite_rotated(kHudSheet, 0, kEmptySyegaFrame, 6, 233, 0.5f, 0, 0);
    if (get_slot_int(kSlotFinalSyega) == 1)
      draw_sprite_rotated(kHudSheet, 0, kSyegaIconBase + g_item_category_map[kFinalSyega], 6, 233, 0.5f, 0, 0);
  }
}

// Counts drawn frames of play and of the ring item menu; the pause and events stop it.
void advance_stage_clock() {
  // Substates 0, 3, 6 … advance the clock and every other substate holds it. Once the count
  // reaches kClockCap it stays there.
  if (g_stage_substate % 3 != 0) return;
  g_stage_clock += 1;
  if (g_stage_clock >= kClockCap) g_stage_clock = kClockCap;
}

void draw_stage_clock() {
  const int f = g_stage_clock;
  int minutes = 99, seconds = 59, hundredths = 99;
  // At 60 counts a second, f = 7385 gives 2 minutes, (123 % 60) = 3 seconds and (5 × 1.667) = 8
  // hundredths, drawn as 02:03.08. At the cap the clock shows 99:59.99 instead.
  if (f < kClockCap) {
    minutes = f / 3600;
    seconds = (f / 60) % 60;
    hundredths = static_cast<int>(static_cast<float>(f % 60) * 1.667f);
  }
  SetDefaultFontSize(kClockFontSize);
  std::snprintf(g_path_buffer, sizeof g_path_buffer, "%d%d:%d%d.%d%d", get_decimal_digit(minutes, 1),
                get_decimal_digit(minutes, 0), get_decimal_digit(seconds, 1), get_decimal_digit(seconds, 0),
                get_decimal_digit(hundredths, 1), get_decimal_digit(hundredths, 0));
  for (int i = 0; i < kClockDraws; ++i) DrawTextLine(kClockX, kClockY, g_path_buffer, PackColor(255, 255, 255), 0);
}

void draw_hint_banner() {
  const int counter = g_banner_counter;
  if (counter <= 0) return;
  // Counts 20 to 279 draw the whole banner. The partial draw below covers only the counts before
  // and after that span.
  if (counter >= 20 && counter < 280) {
    draw_sprite(kManualSheet, 0, kHintBannerFrame, 72, -24, 0, 0);
    return;
  }
  // Unrolls from the left over its first counts and rolls back over its last twenty.
  const float f = counter < 20 ? static_cast<float>(counter) * 0.05f : 1 - static_cast<float>(counter - 280) * 0.05f;
  // The width fraction rises by 0.05 per count from counts 1 to 19, then falls from 1 at count
  // 280. For example, count 290 draws half the banner.
  draw_sprite_part(kManualSheet, 0, kHintBannerFrame, 72, -24, 0, 0, f, 1.0f);
}

}  // namespace

void draw_hud_and_debug() {
  // The HUD sprites are drawn with the bilinear filter; the filter switches to nearest before the
  // banner is drawn.
  SetDrawFilter(kFilterBilinear);
  draw_sprite(kHudSheet, 0, kHudFrame[stage_character()], 0, 204, 0, 0);
  draw_lives_and_treasure();
  draw_ring_item();
  draw_syega_slots();
  SetBlendMode(kBlendNone, 0);
  // The clock advances before it is drawn, so the time shown already counts this frame.
  advance_stage_clock();
  draw_stage_clock();
  SetDrawFilter(kFilterNearest);
  draw_hint_banner();
  // The timer is counted after drawing, so a timer reset to 0 draws the ring icon at scale 0 on
  // that frame.
  g_ring_icon_timer += 1;
}
