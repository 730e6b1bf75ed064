// Drawing pieces the new-game road and the stage select share: screen-pixel boxes and pictures,
// centred text strips, the guide bar and the title-style menu window.
#pragma once

#include <cstdint>

#include "frontend/menu_window.h"

// A filled box in screen pixels; alpha below 255 blends it.
void draw_screen_box(int x1, int y1, int x2, int y2, uint32_t colour, int alpha = 255);
// A box over the whole screen.
void draw_screen_veil(uint32_t colour, int alpha);
// A frame with its top-left at screen (sx, sy), at its picture size times `scale`.
void draw_picture_at_screen(int sheet, int variant, int frame, int sx, int sy, int scale, bool clip);
// Width in screen pixels kept in the frame's record (current language).
int frame_record_width(int sheet, int variant, int frame);
// A text strip centred on virtual x `centre_x`, top at y.
void draw_text_centred(int sheet, int variant, int frame, int centre_x, int y);
// A frame centred on (x, y), scaled and turned (angle in 256ths of a turn).
void draw_centred(int sheet, int variant, int frame, int x, int y, float scale = 1.0f, int angle = 0);
// The bar at the bottom of most front-end screens: black band, strip and one button guide.
void draw_guide_bar_back();
void draw_guide_bar(int guide_frame);
// Pictures that ask for smooth filtering.
void draw_stretched_smooth(int sheet, int variant, int frame, int x1, int y1, int x2, int y2);
