// Framed windows of the front-end menus: a stretched background, four corners at their own size and
// four edges stretched between them, every piece clipped to the play field.
#include "frontend/menu_window.h"

#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr int kTitleCommonSheet = 8;
constexpr int kPlainBackground = 116;
constexpr int kPiece = 16;          // corner and edge thickness
constexpr int kNarrowestPlain = 12; // the plain background needs a window wider than this
constexpr int kNoBackground = -1;

struct WindowStyle {
  int base;        // corners base..base+3, edges base+4..base+7
  int background;  // kNoBackground: the plain background
};
constexpr WindowStyle kStyles[] = {{3, 43}, {67, 44}, {75, 45}, {108, 116}, {117, kNoBackground}};
constexpr int kStyleCount = sizeof kStyles / sizeof kStyles[0];
constexpr int kStylesWithoutBackground = 16;

void draw_piece_stretched(int frame, int x1, int y1, int x2, int y2) {
  SetClipRect(g_draw_offset_x * 3, g_draw_offset_y * 3, g_draw_offset_x * 3 + 1200, g_draw_offset_y * 3 + 720);
  draw_sprite_stretched(kTitleCommonSheet, 0, frame, x1, y1, x2, y2);
  ResetClipRect();
}

void draw_corner(int frame, int x, int y) { draw_sprite(kTitleCommonSheet, 0, frame, x, y, 0, 1); }

}  // namespace

void draw_menu_window(int style, int x1, int y1, int x2, int y2) {
  if (style < 0) return;
  const bool own_background = style < kStylesWithoutBackground;
  const int pieces = style % kStylesWithoutBackground;
  if (pieces >= kStyleCount) return;  // no such window
  const WindowStyle& s = kStyles[pieces];

  if (own_background && s.background != kNoBackground) {
    draw_piece_stretched(s.background, x1, y1, x2, y2);
  } else if (x2 - x1 > kNarrowestPlain) {
    draw_piece_stretched(kPlainBackground, x1, y1, x2, y2);
  }

  const int b = s.base;
  draw_corner(b, x1, y1);
  draw_corner(b + 2, x1, y2 - kPiece);
  draw_corner(b + 1, x2 - kPiece, y1);
  draw_corner(b + 3, x2 - kPiece, y2 - kPiece);
  draw_piece_stretched(b + 4, x1, y1 + kPiece, x1 + kPiece, y2 - kPiece);
  draw_piece_stretched(b + 5, x2 - kPiece, y1 + kPiece, x2, y2 - kPiece);
  draw_piece_stretched(b + 6, x1 + kPiece, y1, x2 - kPiece, y1 + kPiece);
  draw_piece_stretched(b + 7, x1 + kPiece, y2 - kPiece, x2 - kPiece, y2);
}
