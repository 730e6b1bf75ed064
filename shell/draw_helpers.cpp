// Sprite drawing in virtual pixels: the size rule of pixel-art and picture sheets, mirroring,
// the play-field clip, cropped and stretched draws, windows and arrows, colours and digits.
#include <cmath>
#include <cstdint>

#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

// The language the last resolved handle came from, which may be language 0 after a fallback;
// draw_part_at reads the frame record in this language so the crop matches the picture drawn.
int g_draw_language;
// Screen pixels per picture pixel for the current draw: 3 for pixel-art sheets, 1 for picture
// sheets and unscaled draws.
int g_draw_scale;
// Size of the handle last passed to measure; 0 x 0 when its size was not written.
int g_graph_w;
int g_graph_h;
uint32_t g_color_white, g_color_black, g_color_red, g_color_green, g_color_blue, g_color_yellow,
    g_color_cyan, g_color_sky;

namespace {

constexpr double kPi = 3.1415927410125732;
constexpr double kFullTurn = 6.2831854820251465;
constexpr int kWindowSheet = 31;
constexpr int kGaugeSheet = 27;
constexpr int kGaugeFrame = 12;
constexpr int kArrowSheet = 42;

// Checked before any table lookup, so an out-of-range sheet, variant or frame draws nothing
// instead of indexing past the tables.
bool frame_in_tables(int sheet, int variant, int frame) {
  return sheet >= 0 && sheet < kSheetCount && variant >= 0 && variant < kVariantCount && frame >= 0 &&
         frame < kFrameCount;
}

// The handle to draw, with the language fallback: a picture missing in the current language (-1)
// is drawn from language 0. Returns 0 when there is nothing to draw (never cut, missing in language
// 0 as well, or an index outside the tables).
int drawable_handle(int sheet, int variant, int frame) {
  // Reset on every call, so a fallback from an earlier draw does not carry over when the frame is
  // rejected or resolves in the current language.
  g_draw_language = g_language;
  if (!frame_in_tables(sheet, variant, frame)) return 0;
  const int handle = resolve_sprite_handle(g_language, variant, sheet, frame, &g_draw_language);
  return handle > 0 ? handle : 0;
}

// Virtual to screen: add the view origin, then multiply by 3. With offset 0, x = 10 becomes 30.
int screen_x(int x) { return (g_draw_offset_x + x) * 3; }
int screen_y(int y) { return (g_draw_offset_y + y) * 3; }

void clip_to_play_field() {
  // The 400 x 240 virtual play field in screen pixels (1200 x 720), starting at the view origin.
  SetClipRect(g_draw_offset_x * 3, g_draw_offset_y * 3, g_draw_offset_x * 3 + 1200,
              g_draw_offset_y * 3 + 720);
}

void measure(int handle) {
  // Zeroed first so a handle whose size is not written reports 0 x 0 rather than the previous
  // picture's size.
  g_graph_w = 0;
  g_graph_h = 0;
  GetGraphSize(handle, &g_graph_w, &g_graph_h);
}

// Truncation toward zero; a value no int holds (a fraction from a division by zero) becomes 0.
int truncate(float value) {
  // NaN and infinities fail both comparisons and give 0, and so do values at or beyond 2^31.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<int>(value);
}

// Crop of the frame, its top-left at screen (x1, y1), sized by the fractions of the picture.
void draw_part_at(int sheet, int variant, int frame, int x1, int y1, int handle, float fx0, float fy0,
                  float fx1, float fy1) {
  measure(handle);
  const SpriteFrame& record = get_sprite_frame(g_draw_language, variant, sheet, frame);
  const float W = static_cast<float>(record.w);
  const float H = static_cast<float>(record.h);
  // The destination size uses the handle's measured size times the scale, while the source
  // rectangle uses the frame record's size. For example, fx0 = 0, fx1 = 0.5, a 40-wide picture and
  // scale 3 give x2 = x1 + 60 and a source width of 0.5 * W.
  const int x2 = truncate(x1 + (fx1 - fx0) * g_graph_w * g_draw_scale);
  const int y2 = truncate(y1 + (fy1 - fy0) * g_graph_h * g_draw_scale);
  DrawImageRectStretched(x1, y1, x2, y2, truncate(fx0 * W), truncate(fy0 * H), truncate((fx1 - fx0) * W),
                         truncate((fy1 - fy0) * H), handle);
}

void draw_stretched_screen(int handle, int x1, int y1, int x2, int y2) {
  DrawImageStretched(screen_x(x1), screen_y(y1), screen_x(x2), screen_y(y2), handle);
}

void draw_window_piece_stretched(int frame, int x1, int y1, int x2, int y2) {
  const int handle = drawable_handle(kWindowSheet, 0, frame);
  if (handle == 0) return;
  clip_to_play_field();
  draw_stretched_screen(handle, x1, y1, x2, y2);
  ResetClipRect();
}

void draw_arrow_frame(int frame, int x, int y, int mirror) {
  const int handle = drawable_handle(kArrowSheet, 0, frame);
  if (handle == 0) return;
  g_draw_scale = 1;
  clip_to_play_field();
  DrawImageRotated(screen_x(x), screen_y(y), 1.0, kFullTurn, handle, 1, mirror);
  ResetClipRect();
}

double power_of_ten(int p) {
  double r = 1.0;
  for (int i = 0; i < p; ++i) r *= 10.0;
  return r;
}

}  // namespace

// draw_framed_box reads g_color_white and g_color_black, so these must be set before any box is
// drawn.
void init_basic_colors() {
  g_color_white = PackColor(255, 255, 255);
  g_color_black = PackColor(0, 0, 0);
  g_color_red = PackColor(255, 5, 5);
  g_color_green = PackColor(5, 255, 5);
  g_color_blue = PackColor(5, 5, 255);
  g_color_yellow = PackColor(255, 255, 5);
  g_color_cyan = PackColor(0, 255, 255);
  g_color_sky = PackColor(0, 128, 255);
}

void draw_sprite(int sheet, int variant, int frame, int x, int y, int mirror, int unscaled) {
  const int handle = drawable_handle(sheet, variant, frame);
  if (handle == 0) return;
  // Example: a 16-wide pixel-art frame at x = 10 with origin 0 spans screen x 30 to 78; a picture
  // sheet at the same place spans 30 to 46.
  g_draw_scale = (unscaled != 0 || is_picture_sheet(sheet)) ? 1 : 3;
  clip_to_play_field();
  measure(handle);
  const int x1 = screen_x(x);
  const int y1 = screen_y(y);
  const int x2 = x1 + g_graph_w * g_draw_scale;
  const int y2 = y1 + g_graph_h * g_draw_scale;
  // The art faces left: reversed corners mirror it for objects facing right.
  if (mirror != 0) {
    DrawImageStretched(x2, y1, x1, y2, handle);
  } else {
    DrawImageStretched(x1, y1, x2, y2, handle);
  }
  ResetClipRect();
}

void draw_sheet16_frame(int frame, int x, float zoom) {
  // Drawn without the play-field clip, at a fixed virtual row (690 / 3 = 230) below the view
  // origin.
  const int handle = drawable_handle(16, 0, frame);
  if (handle == 0) return;
  g_draw_scale = 1;
  DrawImageRotated(screen_x(x), g_draw_offset_y * 3 + 690, zoom, 0.0, handle, 1, 0);
}

void draw_sprite_rotated(int sheet, int variant, int frame, int x, int y, float scale, int angle,
                         int mirror) {
  const int handle = drawable_handle(sheet, variant, frame);
  if (handle == 0) return;
  g_draw_scale = is_picture_sheet(sheet) ? 1 : 3;
  clip_to_play_field();
  // The angle is in 256ths of a turn; a mirrored sprite turns the other way. For example, 64 is a
  // quarter turn (pi/2), and mirrored it becomes 192.
  const int turn = mirror != 0 ? 256 - angle : angle;
  const double radians = turn * (1.0 / 256) * 2 * kPi;
  DrawImageRotated(screen_x(x), screen_y(y), scale * g_draw_scale, radians, handle, 1, mirror != 0 ? 1 : 0);
  ResetClipRect();
}

void draw_sprite_stretched(int sheet, int variant, int frame, int x1, int y1, int x2, int y2) {
  const int handle = drawable_handle(sheet, variant, frame);
  if (handle == 0) return;
  // Unlike the other sprite draws, this one sets no clip and leaves g_draw_scale as the last draw
  // set it.
  draw_stretched_screen(handle, x1, y1, x2, y2);
}

void draw_gauge_part(float x, float fx0, float fy0, float fx1, float fy1) {
  const int handle = drawable_handle(kGaugeSheet, 0, kGaugeFrame);
  if (handle == 0) return;
  g_draw_scale = 1;
  // x is scaled before truncation, so a fractional virtual x keeps its screen pixel: 10.5 with
  // origin 0 gives 31.
  const int x1 = truncate((g_draw_offset_x + x) * 3);
  draw_part_at(kGaugeSheet, 0, kGaugeFrame, x1, screen_y(224), handle, fx0, fy0, fx1, fy1);
}

void draw_sprite_part(int sheet, int variant, int frame, int x, int y, float fx0, float fy0, float fx1,
                      float fy1) {
  const int handle = drawable_handle(sheet, variant, frame);
  if (handle == 0) return;
  g_draw_scale = is_picture_sheet(sheet) ? 1 : 3;
  clip_to_play_field();
  draw_part_at(sheet, variant, frame, screen_x(x), screen_y(y), handle, fx0, fy0, fx1, fy1);
  ResetClipRect();
}

// The vertical coordinates take no view origin.
void draw_framed_box(int left, int top, int right, int bottom, int64_t colour) {
  const uint32_t inner = colour == -1 ? g_color_black : static_cast<uint32_t>(colour);
  // The inner box is inset 6 screen pixels on each side, which is 2 virtual pixels horizontally;
  // top and bottom are plain virtual rows times 3.
  DrawBox(screen_x(left), top * 3, screen_x(right), bottom * 3, g_color_white, 1);
  DrawBox(screen_x(left + 2), top * 3 + 6, screen_x(right - 2), bottom * 3 - 6, inner, 1);
}

void draw_window_frame(int style, int left, int top, int right, int bottom, int plain) {
  // Styles 0..7 each own the frames style * 10 + 0..7: four corners, then the left, right, top and
  // bottom edges. The centre is frame 100 + style, or 108 when plain.
  if (style < 0 || style > 7) return;
  const int s = style * 10;
  // The centre goes first, so the corners and edges are drawn over it.
  draw_window_piece_stretched(plain != 0 ? 108 : 100 + style, left, top, right, bottom);
  draw_sprite(kWindowSheet, 0, s, left, top, 0, 0);
  draw_sprite(kWindowSheet, 0, s + 1, right - 16, top, 0, 0);
  draw_sprite(kWindowSheet, 0, s + 2, left, bottom - 16, 0, 0);
  draw_sprite(kWindowSheet, 0, s + 3, right - 16, bottom - 16, 0, 0);
  // Edges are stretched between the corners, so the frame fits any size of box.
  draw_window_piece_stretched(s + 4, left, top + 16, left + 16, bottom - 16);
  draw_window_piece_stretched(s + 5, right - 16, top + 16, right, bottom - 16);
  draw_window_piece_stretched(s + 6, left + 16, top, right - 16, top + 16);
  draw_window_piece_stretched(s + 7, left + 16, bottom - 16, right - 16, bottom);
}

void draw_side_arrows(int width, int y, int centre_x) {
  const int half = width / 2;
  // The right arrow is the left one mirrored, so each side points outward.
  draw_arrow_frame(16, centre_x - half, y, 0);
  draw_arrow_frame(16, centre_x + half, y, 1);
  // The highlight pulses with the sine: once above 0, twice above 1.
  const float n = 2 * g_sin_table[(static_cast<unsigned>(GameCount) * 3u) & 255u];
  for (int pass = 0; pass < 2; ++pass) {
    if (n <= pass) break;
    draw_arrow_frame(17, centre_x - half, y, 0);
    draw_arrow_frame(17, centre_x + half, y, 1);
  }
}

// Returns the index of the highest nonzero decimal place, not the number of digits: 345 gives 2
// (345 / 100 truncates to 3), 0..9 give 0, and anything from 10^8 up gives 7.
int count_decimal_digits(int value) {
  for (int p = 7; p >= 1; --p) {
    if (std::trunc(value / power_of_ten(p)) != 0) return p;
  }
  return 0;
}

int get_decimal_digit(int value, int position) {
  if (position < 0 || position > 7) return 0;
  const int n = count_decimal_digits(value);
  int digits[8] = {};
  double v = value;
  for (int i = 7; i >= 0; --i) {
    // Places above the top one stay 0. For 345 at position 1, the loop peels 3 (v = 45), then 4 (v
    // = 5), then 5, and returns 4.
    if (i > n) continue;
    const double place = power_of_ten(i);
    digits[i] = static_cast<int>(v / place);
    v -= digits[i] * place;
  }
  return digits[position];
}

// The shown Syega: what is not still counting in on the pop-up. Shown as 0..99999 whatever the
// saved values hold, so the five places always suffice.
void split_syega_digits(int out[5]) {
  // The subtraction is done in 64 bits, so it cannot overflow before the clamp.
  int64_t a = static_cast<int64_t>(g_common_data.Syega) - g_syega_counting;
  if (a < 0) a = 0;
  if (a > 99999) a = 99999;
  const int shown = static_cast<int>(a);
  const int count = shown >= 10000 ? 5 : shown >= 1000 ? 4 : shown >= 100 ? 3 : shown >= 10 ? 2 : 1;
  // Most significant digit first, with unused places set to -1: 407 gives 4, 0, 7, -1, -1.
  for (int k = 0; k < 5; ++k) out[k] = k < count ? get_decimal_digit(shown, count - 1 - k) : -1;
}
