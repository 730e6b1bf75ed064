// The boss cut-in between a boss room's conversation and its fight: white wipes, cover bands, the
// title bar, and the two opponents' pictures sliding in and out, all timed on the phase timer.
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kPlayerCutInSheet = 34;
constexpr int kBossCutInSheet = 33;
constexpr int kBackground = 0;
constexpr int kPortrait = 1;
constexpr int kNameStrip = 2;
constexpr int kNameStrip2 = 3;
constexpr int kTitleBar = 4;
constexpr int kSwatch = 5;
// The field is measured in sprite pixels; white_box triples them, so it spans 1200 by 720 on
// screen.
constexpr int kFieldWidth = 400;
constexpr int kFieldHeight = 240;

struct CutInRoom {
  int variant;
  int portrait_x;
};

// The boss's cut-in picture and where its portrait stands, by room.
CutInRoom cut_in_room(int character) {
  // Odd areas 1 to 13 map through Area / 2 to rows 0 to 6; for example, area 7 gives row 3, {3,
  // 80}. Areas 15 and 17 use the final picks.
  static constexpr CutInRoom kStageBosses[7] = {{0, 60}, {1, 70}, {2, 60}, {3, 80}, {4, 20}, {5, 0}, {6, 130}};
  if (Area >= 1 && Area <= 13) return kStageBosses[Area / 2];
  if (g_final_second_fight > 0) return character == 0 ? CutInRoom{9, 20} : CutInRoom{10, 70};
  return character == 0 ? CutInRoom{7, 70} : CutInRoom{8, 70};
}

void white_box(int x1, int x2) {
  // Spans the full field height. It draws nothing when x2 <= x1.
  if (x2 <= x1) return;
  DrawBox((g_draw_offset_x + x1) * 3, g_draw_offset_y * 3, (g_draw_offset_x + x2) * 3,
          (g_draw_offset_y + kFieldHeight) * 3, g_color_white, 1);
}

// The swatch stretched over the field's width between y1 and y2.
void band(int ch, int y1, int y2) {
  if (y2 <= y1) return;
  draw_sprite_stretched(kPlayerCutInSheet, ch, kSwatch, 0, y1, kFieldWidth, y2);
}

void top_and_bottom_bands(int ch, int top_end, int bottom_start) {
  band(ch, 0, top_end);
  band(ch, bottom_start, kFieldHeight);
}

// Slides in at 17 px a frame for 20 frames, drifts by one pixel every `drift` frames, slides out.
int slide(int t, int in_start, int in_step, int hold, int drift_sign, int drift, int out_start) {
  // For the player portrait (1339, -17, hold 30, drift every 3, out 4754): t = 57 gives 370 and t
  // = 76 gives 47. At t = 281 it is 30 - 68 = -38, and t = 282 gives 4754 - 4794 = -40, so it
  // slides out with no jump.
  if (t <= 76) return in_start + in_step * t;
  if (t <= 281) return hold + drift_sign * ((t - 77) / drift);
  return out_start + in_step * t;
}

void draw_pictures(int t, int ch, const CutInRoom& room) {
  const int lang = g_language;
  draw_sprite(kPlayerCutInSheet, ch, kPortrait, slide(t, 1339, -17, 30, -1, 3, 4754), 0, 0, 0);
  const int X = room.portrait_x;
  draw_sprite(kBossCutInSheet, room.variant, kPortrait, slide(t, X - 1305, 17, X + 4, 1, 3, X - 4720), 120, 0, 0);

  const int name_x = slide(t, -1073 - 20 * ch, 17, 220 - 20 * ch, 1, 4, -4505 - 20 * ch);
  // Language 0 shows both name strips; other languages show only the second.
  if (lang == 0) draw_sprite(kPlayerCutInSheet, ch, kNameStrip, name_x, 46, 0, 0);
  draw_sprite(kPlayerCutInSheet, ch, kNameStrip2, name_x, 78, 0, 0);

  const int boss_x = slide(t, 1379, -17, 70, -1, 4, 4811);
  if (lang == 0) {
    draw_sprite(kBossCutInSheet, room.variant, kNameStrip, boss_x, 130, 0, 0);
    draw_sprite(kBossCutInSheet, room.variant, kNameStrip2, boss_x, 162, 0, 0);
  } else {
    // Other languages show a single boss strip, which is the second one for character 1 in area
    // 17.
    const int strip = ch == 1 && Area == 17 ? kNameStrip2 : kNameStrip;
    draw_sprite(kBossCutInSheet, room.variant, strip, boss_x, 130, 0, 0);
  }
}

void draw_title_bar(int t, int ch) {
  // From 42 to 46 the bar shrinks from scale 11 to 3. From 47 to 50 it jitters between (204, 118)
  // and (196, 122), and then it holds still until 299.
  if (t < 42 || t > 299) return;
  if (t <= 46) {
    draw_sprite_rotated(kPlayerCutInSheet, ch, kTitleBar, 200, 120, static_cast<float>(95 - 2 * t), 0, 0);
  } else if (t <= 50) {
    const int b = (t - 47) % 2;
    draw_sprite_rotated(kPlayerCutInSheet, ch, kTitleBar, 204 - 8 * b, 118 + 4 * b, 1.0f, 0, 0);
  } else {
    draw_sprite_rotated(kPlayerCutInSheet, ch, kTitleBar, 200, 120, 1.0f, 0, 0);
  }
}

}  // namespace

void draw_boss_cut_in() {
  const int t = g_boss_phase_timer;
  const int ch = stage_character();
  const CutInRoom room = cut_in_room(ch);

  // Frames 0 to 9 close the white from both sides by 20 pixels a frame; t = 9 covers 0 to 180 and
  // 220 to 400. From 10 to 321 the field is fully white.
  if (t >= 0 && t <= 9) {
    white_box(0, 20 * t);
    white_box(kFieldWidth - 20 * t, kFieldWidth);
  } else if (t >= 10 && t <= 321) {
    white_box(0, kFieldWidth);
  }
  // The bands close 20 pixels a frame; at t = 25 they cover 0 to 100 and 140 to 240.
  if (t >= 20 && t <= 25) top_and_bottom_bands(ch, 20 * (t - 20), kFieldHeight - 20 * (t - 20));
  // The player's background fills the top half and the boss's the bottom half, from y 120.
  if (t >= 26 && t <= 299) {
    draw_sprite(kPlayerCutInSheet, ch, kBackground, 0, 0, 0, 0);
    draw_sprite(kBossCutInSheet, room.variant, kBackground, 0, 120, 0, 0);
  }
  if (t >= 57 && t <= 299) draw_pictures(t, ch, room);
  if (t >= 26 && t <= 46) top_and_bottom_bands(ch, 120 + 20 * (t - 26), 120 - 20 * (t - 26));
  // A two-pixel band separates the halves while the pictures show.
  if (t >= 47 && t <= 299) band(ch, 119, 121);
  // The opening bands end at the bottom of the field, which is 240 high.
  if (t >= 47 && t <= 56) top_and_bottom_bands(ch, 120 - 12 * (t - 47), 120 + 12 * (t - 47));
  // The particle pairs move outward 40 world pixels a frame from the view centre, reaching 360 at
  // t = 56.
  if (t >= 47 && t <= 56) {
    const float dx = static_cast<float>(40 * (t - 47));
    spawn_object(0, kEffectClass, 0, wx + 200 - dx, wy + 120, kParticle01Effect, 0, 0);
    spawn_object(0, kEffectClass, 0, wx + 200 + dx, wy + 120, kParticle01Effect, 0, 0);
  }
  draw_title_bar(t, ch);
  if (t >= 290 && t <= 295) top_and_bottom_bands(ch, 20 * (t - 290), kFieldHeight - 20 * (t - 290));
  if (t >= 296 && t <= 299) {
    white_box(0, kFieldWidth);
    top_and_bottom_bands(ch, 120 + 20 * (t - 296), 120 - 20 * (t - 296));
  }
  // Uses the same formula counted from 296, so the bands keep going; t = 300 gives 0 to 200 and 40
  // to 240.
  if (t >= 300 && t <= 305) top_and_bottom_bands(ch, 120 + 20 * (t - 296), 120 - 20 * (t - 296));
  if (t >= 306 && t <= 311) {
    // The two bands shrink toward the middle; at t = 311 they cover 100 to 120 and 120 to 140.
    band(ch, 20 * (t - 306), 120);
    band(ch, 120, kFieldHeight - 20 * (t - 306));
  }
  if (t >= 322) {
    // The white opens from the centre by 20 pixels a side each frame; at t = 327 it covers 0 to
    // 100 and 300 to 400.
    white_box(0, 200 - 20 * (t - 322));
    white_box(200 + 20 * (t - 322), kFieldWidth);
  }
}
