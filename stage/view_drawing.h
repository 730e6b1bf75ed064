// Drawing in view positions for the stage frame: boxes, clips and centred pictures placed on the
// 400 x 240 view, three screen pixels per view pixel from the view origin.
#pragma once

#include <cstdint>

// Screen pixel of a view position.
int view_to_screen_x(int x);
int view_to_screen_y(int y);

// Clip to the view rectangle (x1, y1)-(x2, y2); ResetClipRect ends it.
void clip_view(int x1, int y1, int x2, int y2);

// A box between two view positions.
void draw_view_box(int x1, int y1, int x2, int y2, uint32_t colour, int filled);
// The same with alpha blending at `alpha`, blending off again after.
void draw_view_box_alpha(int x1, int y1, int x2, int y2, uint32_t colour, int alpha);

// The picture of (sheet, variant, frame) with the language fallback; 0 when there is none. The
// language whose picture was taken is stored in *used_language when given.
int view_picture(int sheet, int variant, int frame, int* used_language = nullptr);

// The picture centred on view (x, y) at `scale` screen pixels per picture pixel, turned by
// `radians`, mirrored when asked; clipped to the view unless `clipped` is false.
void draw_view_centred(int sheet, int variant, int frame, int x, int y, double scale, double radians,
                       int mirror, bool clipped = true);

// The picture stretched over the view rectangle, clipped to the view.
void draw_view_stretched(int sheet, int variant, int frame, int x1, int y1, int x2, int y2);

// The picture at its own size (three times for pixel-art sheets) with its top-left at view
// (x, y), without the play-field clip.
void draw_view_unclipped(int sheet, int variant, int frame, int x, int y);
