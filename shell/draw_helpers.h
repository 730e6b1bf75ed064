// Sprite drawing in virtual pixels (400 x 240, drawn x3 from the view origin), colours and digits.
#pragma once

#include <cstdint>

extern int g_draw_language;
extern int g_draw_scale;
extern int g_graph_w;
extern int g_graph_h;
extern uint32_t g_color_white, g_color_black, g_color_red, g_color_green, g_color_blue, g_color_yellow,
    g_color_cyan, g_color_sky;

void init_basic_colors();
void draw_sprite(int sheet, int variant, int frame, int x, int y, int mirror, int unscaled);
void draw_sheet16_frame(int frame, int x, float zoom);
void draw_sprite_rotated(int sheet, int variant, int frame, int x, int y, float scale, int angle, int mirror);
void draw_sprite_stretched(int sheet, int variant, int frame, int x1, int y1, int x2, int y2);
void draw_gauge_part(float x, float fx0, float fy0, float fx1, float fy1);
void draw_sprite_part(int sheet, int variant, int frame, int x, int y, float fx0, float fy0, float fx1,
                      float fy1);
// colour: a packed colour, or -1 for black (wider than int so that packed white is not -1).
void draw_framed_box(int left, int top, int right, int bottom, int64_t colour);
void draw_window_frame(int style, int left, int top, int right, int bottom, int plain);
void draw_side_arrows(int width, int y, int centre_x);
int count_decimal_digits(int value);
int get_decimal_digit(int value, int position);
void split_syega_digits(int out[5]);
