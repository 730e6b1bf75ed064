#include "frontend/screen_drawing.h"

#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

namespace {

constexpr int kTitleCommonSheet = 8;
constexpr int kWindowSheet = 31;
constexpr int kGuideStripFrame = 26;
constexpr int kExpTextSheet = 38;
constexpr int kFallbackBackground = 116;

struct MenuWindowStyle {
  int base;
  int background;  // -1: none of its own
};
constexpr MenuWindowStyle kMenuWindowStyles[5] = {{3, 43}, {67, 44}, {75, 45}, {108, 116}, {117, -1}};

void clip_to_play_field() {
  SetClipRect(g_draw_offset_x * 3, g_draw_offset_y * 3, g_draw_offset_x * 3 + 1200, g_draw_offset_y * 3 + 720);
}

}  // namespace

void draw_screen_box(int x1, int y1, int x2, int y2, uint32_t colour, int alpha) {
  if (alpha < 255) SetBlendMode(kBlendAlpha, alpha);
  DrawBox(x1, y1, x2, y2, colour, 1);
  if (alpha < 255) SetBlendMode(kBlendNone, 0);
}

void draw_screen_veil(uint32_t colour, int alpha) { draw_screen_box(0, 0, kScreenWidth, kScreenHeight, colour, alpha); }

void draw_picture_at_screen(int sheet, int variant, int frame, int sx, int sy, int scale, bool clip) {
  int used = 0;
  const int handle = resolve_sprite_handle(g_language, variant, sheet, frame, &used);
  if (handle <= 0) return;
  int w = 0, h = 0;
  GetGraphSize(handle, &w, &h);
  if (clip) clip_to_play_field();
  DrawImageStretched(sx, sy, sx + w * scale, sy + h * scale, handle);
  if (clip) ResetClipRect();
}

int frame_record_width(int sheet, int variant, int frame) {
  return get_sprite_frame(g_language, variant, sheet, frame).w;
}

void draw_text_centred(int sheet, int variant, int frame, int centre_x, int y) {
  draw_sprite(sheet, variant, frame, centre_x - frame_record_width(sheet, variant, frame) / 6, y, 0, 0);
}

void draw_centred(int sheet, int variant, int frame, int x, int y, float scale, int angle) {
  draw_sprite_rotated(sheet, variant, frame, x, y, scale, angle, 0);
}

void draw_guide_bar_back() {
  draw_screen_box(0, 660, kScreenWidth, kScreenHeight, g_color_black);
  draw_sprite_stretched(kWindowSheet, 0, kGuideStripFrame, -13, 220, 414, 231);
}

void draw_guide_bar(int guide_frame) {
  draw_guide_bar_back();
  draw_sprite(kExpTextSheet, 0, guide_frame, 16, 226, 0, 0);
}

void draw_menu_window(int style, int x1, int y1, int x2, int y2) {
  if (style < 0) return;
  const bool own_background = style < 16;
  const MenuWindowStyle* s = nullptr;
  if (style % 16 < 5) s = &kMenuWindowStyles[style % 16];
  if (!s) return;
  clip_to_play_field();
  if (own_background && s->background >= 0) {
    draw_sprite_stretched(kTitleCommonSheet, 0, s->background, x1, y1, x2, y2);
  } else if (x2 - x1 > 12) {
    draw_sprite_stretched(kTitleCommonSheet, 0, kFallbackBackground, x1, y1, x2, y2);
  }
  ResetClipRect();
  const int b = s->base;
  draw_sprite(kTitleCommonSheet, 0, b, x1, y1, 0, 0);
  draw_sprite(kTitleCommonSheet, 0, b + 2, x1, y2 - 16, 0, 0);
  draw_sprite(kTitleCommonSheet, 0, b + 1, x2 - 16, y1, 0, 0);
  draw_sprite(kTitleCommonSheet, 0, b + 3, x2 - 16, y2 - 16, 0, 0);
  // Stretched pieces are clipped to the play field like the corners.
  clip_to_play_field();
  draw_sprite_stretched(kTitleCommonSheet, 0, b + 4, x1, y1 + 16, x1 + 16, y2 - 16);
  draw_sprite_stretched(kTitleCommonSheet, 0, b + 5, x2 - 16, y1 + 16, x2, y2 - 16);
  draw_sprite_stretched(kTitleCommonSheet, 0, b + 6, x1 + 16, y1, x2 - 16, y1 + 16);
  draw_sprite_stretched(kTitleCommonSheet, 0, b + 7, x1 + 16, y2 - 16, x2 - 16, y2);
  ResetClipRect();
}

void draw_stretched_smooth(int sheet, int variant, int frame, int x1, int y1, int x2, int y2) {
  SetDrawFilter(kFilterBilinear);
  draw_sprite_stretched(sheet, variant, frame, x1, y1, x2, y2);
  SetDrawFilter(kFilterNearest);
}
