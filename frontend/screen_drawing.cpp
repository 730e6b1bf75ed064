/*
 * Thin wrappers over the platform drawing calls and the sprite tables. Boxes and pictures are
 * placed in screen pixels, while the sprite calls work in virtual units, which the code here
 * treats as three screen pixels each. Every helper that switches blend mode, clip rectangle or
 * filter switches it back (to no blending, no clip, or nearest filtering) before returning, so the
 * helpers can be mixed in any order.
 */
#include "frontend/screen_drawing.h"

#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

namespace {

constexpr int kWindowSheet = 31;
constexpr int kGuideStripFrame = 26;
constexpr int kExpTextSheet = 38;


void clip_to_play_field() {
  // The clip covers 1200x720 screen pixels from the draw offset times three; for example, an
  // offset of (10, 0) clips x 30 to 1230.
  SetClipRect(g_draw_offset_x * 3, g_draw_offset_y * 3, g_draw_offset_x * 3 + 1200, g_draw_offset_y * 3 + 720);
}

}  // namespace

void draw_screen_box(int x1, int y1, int x2, int y2, uint32_t colour, int alpha) {
  // Blending is switched on only below 255, so an opaque box leaves the blend state alone.
  if (alpha < 255) SetBlendMode(kBlendAlpha, alpha);
  DrawBox(x1, y1, x2, y2, colour, 1);
  if (alpha < 255) SetBlendMode(kBlendNone, 0);
}

void draw_screen_veil(uint32_t colour, int alpha) { draw_screen_box(0, 0, kScreenWidth, kScreenHeight, colour, alpha); }

void draw_picture_at_screen(int sheet, int variant, int frame, int sx, int sy, int scale, bool clip) {
  int used = 0;
  const int handle = resolve_sprite_handle(g_language, variant, sheet, frame, &used);
  // A handle of zero or less means the frame has no picture in the current language, so nothing is
  // drawn and no clip is set.
  if (handle <= 0) return;
  int w = 0, h = 0;
  GetGraphSize(handle, &w, &h);
  if (clip) clip_to_play_field();
  // For example, scale 3 turns a 40x20 picture into 120x60 screen pixels.
  DrawImageStretched(sx, sy, sx + w * scale, sy + h * scale, handle);
  if (clip) ResetClipRect();
}

int frame_record_width(int sheet, int variant, int frame) {
  return get_sprite_frame(g_language, variant, sheet, frame).w;
}

void draw_text_centred(int sheet, int variant, int frame, int centre_x, int y) {
  // The record width is in screen pixels, so dividing it by 6 gives half of it in virtual units;
  // width 120 centred on 200 starts at 180.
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

void draw_stretched_smooth(int sheet, int variant, int frame, int x1, int y1, int x2, int y2) {
  SetDrawFilter(kFilterBilinear);
  draw_sprite_stretched(sheet, variant, frame, x1, y1, x2, y2);
  SetDrawFilter(kFilterNearest);
}
