// Area overlays: the pulsing collision boxes of the intro look and the unlit zone, the final
// room's pictures from its tile sheet, and the lightning hazards of area 10.
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "stage/view_drawing.h"

namespace {

constexpr double kAngleUnit = 6.2831854820251465 / 256;

constexpr int kBlockSheet = 2;
constexpr int kFinalVariant = 7;
constexpr int kArea10Variant = 5;
constexpr int kFinalArea = 17;
constexpr int kFirstBossPictureImg = 96;
constexpr int kBossPictureShift = 26;
constexpr int kFinalBackdropEffect = 85;
constexpr int kLightningHazardKind = 49;
constexpr int kFirstEffectRow = 30;

// The tile frame shown for the backdrop effect's own frame; kept from one object to the next when
// an object shows none of these.
int g_backdrop_frame = 0;

int backdrop_frame_for(int img) {
  switch (img) {
    case 277: return 81;
    case 278: return 82;
    case 290: return 85;
    case 302: return 80;
    case 310: return 83;
    case 311: return 84;
    default: return -1;
  }
}

}  // namespace

void draw_block_highlight(int row) {
  if (row < 0 || row >= kBlockCollRows) return;
  const BlockColl& b = g_block_colls[row];
  clip_view(0, 0, 400, 220);
  // Pulses with the area's steps, so it stands still while they do.
  const int alpha = static_cast<int>((g_sin_table[wrap_angle(AreaCount)] + 1.0f) * 16 + 64);
  SetBlendMode(kBlendAlpha, alpha);
  draw_view_box(static_cast<int>(b.left - wx), static_cast<int>(b.top - wy - wyof), static_cast<int>(b.right - wx),
                static_cast<int>(b.bottom - wy - wyof), g_color_cyan, 1);
  SetBlendMode(kBlendNone, 0);
  ResetClipRect();
}

void draw_final_area_extras() {
  if (Area != kFinalArea || g_final_second_fight <= 0 || g_boss_phase < kPhaseFinalEvent) return;
  // These pictures ignore the look offset, as the fight never moves it.
  const int boss = live_boss_row();
  if (boss >= 0 && g_objects[boss].img >= kFirstBossPictureImg) {
    const GameObject& o = g_objects[boss];
    draw_sprite(kBlockSheet, kFinalVariant, o.img - kBossPictureShift, static_cast<int>(o.cx - wx - 64),
                static_cast<int>(o.cy - wy - 64), 0, 0);
  }
  for (int i = kFirstEffectRow; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.kind != kFinalBackdropEffect || o.type != kEffectClass) continue;
    const int frame = backdrop_frame_for(o.img);
    if (frame >= 0) g_backdrop_frame = frame;
    const int turn = o.facing != 0 ? 256 - static_cast<int>(o.angl) : static_cast<int>(o.angl);
    draw_view_centred(kBlockSheet, kFinalVariant, g_backdrop_frame, static_cast<int>(o.cx - wx),
                      static_cast<int>(o.cy - wy), 3.0 * o.ext, turn * kAngleUnit, o.facing != 0 ? 1 : 0);
  }
}

void draw_area10_overlay() {
  if (Area != 10) return;
  for (int i = 1; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.type != kStageObjectClass || o.kind != kLightningHazardKind) continue;
    draw_view_centred(kBlockSheet, kArea10Variant, o.img, static_cast<int>(o.cx - wx),
                      static_cast<int>(o.cy - wy - wyof - 6), 3.0, 0.0, 0);
  }
}
