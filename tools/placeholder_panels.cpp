// The free set's panels: window pieces, pointers, highlighted and plain frames, portraits, meter
// cells and gauges.
#include "tools/placeholder_paint.h"

#include <algorithm>

#include "resources/sprite_tables.h"
#include "tools/placeholder_ending_words.h"
#include "tools/placeholder_words.h"

namespace placeholder_paint {

// A window piece: piece 0-3 a corner (NW, NE, SW, SE), 4-7 an edge (W, E, N, S). The edges are cut across the corners' seams and stretched along the window, so
// the rim lies at the same depth from the outer sides in every piece and the pieces join: a dark line,
// a thin rim and a soft step into a plain panel, nothing else however far a piece is stretched. The
// corners stay square: the background is stretched under the whole window and would show in a cut.
void paint_window_piece(Canvas* canvas, const Box& b, int piece, uint32_t rim) {
  const bool left = piece == 0 || piece == 2 || piece == 4, right = piece == 1 || piece == 3 || piece == 5;
  const bool top = piece == 0 || piece == 1 || piece == 6, bottom = piece == 2 || piece == 3 || piece == 7;
  const int u = std::max(1, std::max(b.w, b.h) / 16);  // picture pixels to one pixel of the window
  const uint32_t soft = midway(rim, kPanel);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const int across = left ? x : b.w - 1 - x, down = top ? y : b.h - 1 - y;
      int d = 1 << 20;
      if (left || right) d = std::min(d, across);
      if (top || bottom) d = std::min(d, down);
      canvas->put(b.x + x, b.y + y, d < u ? kEdge : d < 2 * u ? rim : d < 3 * u ? soft : kPanel);
    }
}

// Style 1 heads the character select and the start options from 8 above the screen, so only the
// lower half of its top pieces shows there; its other windows stand at the top with their words at
// least 10 down. A second rule across the top pieces, 8 down (a dark line over a rim), closes the
// cut box's top at the screen's edge and stays a clear row above those words.
static void paint_inner_top_rule(Canvas* canvas, const Box& b, int piece, uint32_t rim) {
  const int u = std::max(1, std::max(b.w, b.h) / 16);
  const int from = piece == 0 ? u : 0, to = piece == 1 ? b.w - u : b.w;
  canvas->fill_rect(b.x + from, b.y + 7 * u, to - from, u, kEdge);
  canvas->fill_rect(b.x + from, b.y + 8 * u, to - from, u, rim);
}

// The in-play and dialogue windows (sheet 31): pieces 10 k + 0-7 of style k, backgrounds 100-108.
void paint_game_window_piece(Canvas* canvas, const Box& b, int frame) {
  if (frame >= 100 || frame % 10 > 7) {
    canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
    return;
  }
  paint_window_piece(canvas, b, frame % 10, kWindowRims[(frame / 10) % 8]);
}

// The front end's windows (TitleCommon): eight pieces from each style's first frame, and the
// backgrounds stretched inside them; false for the sheet's other frames.
bool paint_menu_window_piece(Canvas* canvas, const Box& b, int frame) {
  constexpr int kFirstPiece[] = {3, 67, 75, 108, 117};
  constexpr int kBackgrounds[] = {43, 44, 45, 116};
  for (int style = 0; style < 5; ++style)
    if (frame >= kFirstPiece[style] && frame < kFirstPiece[style] + 8) {
      const int piece = frame - kFirstPiece[style];
      paint_window_piece(canvas, b, piece, kWindowRims[style]);
      if (style == 1 && (piece == 0 || piece == 1 || piece == 6)) paint_inner_top_rule(canvas, b, piece, kWindowRims[style]);
      return true;
    }
  for (int background : kBackgrounds)
    if (frame == background) {
      canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
      return true;
    }
  return false;
}

// A scroll arrow: a flat triangle pointing up (-2) or down (2), as wide as the frame allows.
void paint_scroll_arrow(Canvas* canvas, const Box& frame, int dir) {
  const Box b = inset(frame, std::max(1, std::min(frame.w, frame.h) / 8));
  const int h = std::min(b.h, std::max(2, b.w * 3 / 5));
  triangle(canvas, {b.x, b.y + (b.h - h) / 2, b.w, h}, dir, 0xFFFFE040u);
  outline(canvas, frame, kEdge);
}

// A hollow frame: a rim with the transparent ground inside.
void paint_hollow(Canvas* canvas, const Box& b, uint32_t rim) {
  const int t = std::max(1, std::min(b.w, b.h) / 10);
  canvas->frame_rect(b.x, b.y, b.w, b.h, t + 1, kEdge);
  canvas->frame_rect(b.x + 1, b.y + 1, b.w - 2, b.h - 2, t, rim);
}

// A cursor or arrow: a yellow triangle with a dark rim. `glow` puts a faint halo round a small side
// arrow, on the ground only, still clear of the values. The side arrows and the pulse drawn over them
// both have it, so the pulse only brightens the same shape.
void paint_pointer(Canvas* canvas, const Box& frame, int dir, uint32_t colour, bool glow) {
  Box b = inset(frame, std::max(1, std::min(frame.w, frame.h) / 8));
  // The side arrows (the large pointers across) are drawn centred a little way either side of the
  // value they flank, which lies next to them in a row of values: a small arrow against the frame's
  // middle, on its tip's side, keeps clear of the chosen value and of its neighbour.
  const bool side = (dir == -1 || dir == 1) && frame.w > 64;
  if (side) {
    const int mid = frame.x + frame.w / 2;
    b = {dir == 1 ? mid : mid - b.w / 5, b.y + b.h / 4, b.w / 5, b.h / 2};
  }
  triangle(canvas, b, dir, colour);
  outline(canvas, frame, kEdge);
  if (!(glow && side)) return;
  const Box halo{b.x, frame.y + frame.h / 8, b.w, frame.h * 3 / 4};
  const int64_t rx2 = int64_t{halo.w} * halo.w, ry2 = int64_t{halo.h} * halo.h;
  for (int y = 0; y < halo.h; ++y)
    for (int x = 0; x < halo.w; ++x) {
      const int64_t dx = 2 * x + 1 - halo.w, dy = 2 * y + 1 - halo.h;
      if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2 && canvas->at(halo.x + x, halo.y + y) == kGround)
        canvas->put(halo.x + x, halo.y + y, with_alpha(colour, 96));
    }
}

// The warning of a danger above or below the view, drawn from 24 above the play field's top edge
// and from 60 above its bottom edge: a sign, an outlined triangle holding "!", within the rows both
// show (24-59 of the 64), small enough not to read as the spikes or ground it is drawn over.
void paint_warning_sign(Canvas* canvas, const Box& frame) {
  constexpr uint32_t kSign = 0xFFFFD030u;
  const int h = frame.h * 15 / 32, w = h * 8 / 7, t = std::max(2, h / 8);
  const Box b{frame.x + (frame.w - w) / 2, frame.y + frame.h * 3 / 8 + (frame.h * 9 / 16 - h) / 2, w, h};
  triangle(canvas, b, -2, kSign);
  // The inside is a dark see-through panel, so the "!" reads over bright ground as over the sky.
  const int inner_h = h - 3 * t, inner_w = w * inner_h / h;
  const Box inner{b.x + (w - inner_w) / 2, b.y + 2 * t, inner_w, inner_h};
  triangle(canvas, inner, -2, with_alpha(0xFF181820u, 200));
  const int bar = t, x = b.x + (w - bar) / 2, bottom = inner.y + inner_h - 1;
  const int dot_y = bottom - bar, bar_y = inner.y + inner_h / 4;
  canvas->fill_rect(x, bar_y, bar, dot_y - 1 - bar_y, kSign);
  canvas->fill_rect(x, dot_y, bar, bar, kSign);
  outline(canvas, frame, kEdge);
}

// ---- highlighted and plain frames -------------------------------------------------------------

// A cursor's row and a chosen value are drawn with their own frames, often right over the plain
// ones: those get gold ink on a gold band with a bar at the left and a line below, and the plain
// value digits beside them are dimmed, so the choice reads at a glance.
Look look_of(const FrameSpot& s) {
  switch (s.sheet) {
    case 11:  // menu labels
    case 45:  // trophy names
    case 66:  // music titles
      // A words row of two frames is a plain label and its highlighted twin.
      for (int i = 0; i < kFrameWordsCount; ++i) {
        const FrameWords& row = kFrameWords[i];
        if (row.sheet == s.sheet && (row.variant == -1 || row.variant == s.variant) && s.frame >= row.first_frame &&
            s.frame <= row.last_frame)
          return row.last_frame == row.first_frame + 1 && s.frame == row.last_frame ? Look::kLit : Look::kOrdinary;
      }
      return Look::kOrdinary;
    case 28:  // value digits: 16 + k the chosen one, 48 + k the others
      // The chosen 0 is also the HUD's lives count once none are left, beside the plain white
      // counts: it keeps the gold of a choice but no band, so it reads there as a count, not a cursor.
      if (s.frame == 16) return Look::kLitBare;
      if (s.frame >= 17 && s.frame <= 25) return Look::kLit;
      if (s.frame >= 48 && s.frame <= 57) return Look::kPlain;
      return Look::kOrdinary;
    case 40:  // the staff roll's section headings stand out in gold from what they name
      return s.variant == 6 && is_roll_heading(s.frame) ? Look::kLitBare : Look::kOrdinary;
    default:
      return Look::kOrdinary;
  }
}

// The part of a frame its words and highlight keep to, where the game draws something else over the
// rest: the play-time's first digit starts 43 pixels into its label (centred at 52 and drawn at 0.7,
// its glyph left of its cell's middle); the button panel beside the Custom layout starts 125 pixels
// into it.
constexpr int kTrophyNameIndent = 2;  // pixels of the 400

Box words_room(const FrameSpot& s, const Box& b) {
  const int k = static_cast<int>(sheet_scale_factor(s.sheet));  // picture pixels to one screen pixel of the 400
  if (s.sheet == 8 && s.frame == 209) return {b.x, b.y, std::min(b.w, 38 * k), b.h};
  if (s.sheet == 11 && (s.frame == 73 || s.frame == 74)) return {b.x, b.y, std::min(b.w, 120 * k), b.h};
  // The system page lays its languages 80 apart and Off and On 60 apart, in frames 160 wide (the
  // third language's 256, which would run past the window's edge at 380). A language's name keeps to
  // one line, too low for two, so its number stands beside it and not under the band's bar.
  if (s.sheet == 11 && s.frame >= 77 && s.frame <= 83) return {b.x, b.y + b.h / 5, std::min(b.w, 78 * k), b.h * 3 / 5};
  if (s.sheet == 11 && s.frame >= 24 && s.frame <= 27) return {b.x, b.y, std::min(b.w, 58 * k), b.h};
  // The stage select: the stage names' column starts at 156 in the sheet, where one language's "Z:
  // play" frames reach 2 pixels into it. Each keeps its words out of that strip, so a name never shows
  // a sliver of the button prompt (nor the prompt one of a name).
  if (s.sheet == 13 && s.frame >= 120 && s.frame <= 129) return {b.x, b.y, std::min(b.w, 156 * k - b.x), b.h};
  if (s.sheet == 13 && s.frame >= 18 && s.frame <= 25) return {b.x + 2 * k, b.y, b.w - 4 * k, b.h};
  // The marks under a stage icon are drawn in pairs 13 apart from the icon's left edge (one alone 6
  // into it): each keeps 3 right of its cell's middle, so a pair stands under the icon's middle.
  if (s.sheet == 13 && s.frame >= 54 && s.frame <= 60) return {b.x + 3 * k, b.y, b.w - 3 * k, b.h};
  // The stage select's title stands at 9 in a window reaching to 109; its frame is 128 wide.
  if (s.sheet == 13 && s.frame == 70) return {b.x, b.y, std::min(b.w, (109 - 2 - 9) * k), b.h};
  // The pause menu's camera page: the row names at 70, the first value's side arrow reaching back to
  // 206. The names keep 6 short of it.
  if (s.sheet == 40 && s.variant == 4 && (s.frame == 37 || s.frame == 38)) return {b.x, b.y, std::min(b.w, 130 * k), b.h};
  // The volume page: the row names at 70, the first level's side arrow reaching back to 194.
  if (s.sheet == 40 && s.variant == 4 && s.frame >= 46 && s.frame <= 49) return {b.x, b.y, std::min(b.w, 118 * k), b.h};
  // The trophy list draws its names (and the earned sign beside them) 22 apart from 10, in frames 25
  // high, from three rows above the top to eight below, under the description window at 146. Their
  // words keep to rows 4-11: the row drawn at -12 is then wholly off the screen and the one at 142
  // wholly behind the window, so every name that shows is whole, and a clear row stays between two.
  // A name starts two pixels in, clear of the bar at the left of its highlight.
  if (s.sheet == 45 && s.frame <= 45) return {b.x + kTrophyNameIndent * k, b.y + 4 * k, b.w - kTrophyNameIndent * k, 8 * k};
  if (s.sheet == 8 && s.frame == 2) return {b.x, b.y + 4 * k, b.w, 8 * k};
  // Large digits and signs keep to the left half of their cell: the manual draws the current page's
  // number with its cell half past the right edge of the screen, and the page's rim reaches 3 pixels
  // into it. Numbers and clock faces are laid out cell by cell, so every large cell keeps the same
  // place and still lines up. A small cell's digit stands in its middle: the volume page puts its side
  // arrows evenly either side of the cell's middle.
  if (s.sheet == 28) return b.w > 16 * k ? Box{b.x + 3 * k, b.y, b.w / 2 - 3 * k, b.h} : Box{b.x + b.w / 4, b.y, b.w / 2, b.h};
  if (s.sheet == 34 && (s.frame == 2 || s.frame == 3)) {
    // The character's name slides right while the portrait above-left of it slides left: the
    // portrait's right edge lies 50 (20 more for the second character, whose name stands further
    // left) into the strip when they settle and leaves it later; the play field ends 129 (149) into
    // it when the strip has slid furthest. The title bar covers the strip's last 6 rows; the name
    // keeps to one line between.
    const int ch = s.variant == 1 ? 20 : 0;
    return {b.x + (51 + ch) * k, b.y + 3 * k, std::min(b.w, (128 + ch) * k) - (51 + ch) * k, std::min(b.h, 20 * k)};
  }
  if (s.sheet == 33 && (s.frame == 2 || s.frame == 3)) {
    // The boss's name slides left while the boss's picture below it slides right, so the picture's
    // left edge crosses the strip: from X - 66 into it to X + 53 (X where the room puts the picture).
    // The words keep right of that, or left of where it starts; where neither leaves room they use
    // the whole strip. All keep below the title bar over the strip's top.
    constexpr int kPictureX[] = {60, 70, 60, 80, 20, 0, 130, 70, 70, 20, 70};
    const int x = kPictureX[std::clamp(s.variant, 0, 10)], strip = b.w / k;
    int lo = x + 54, hi = strip - 1;
    if (hi - lo < 36) lo = 1, hi = std::min(strip - 1, x - 67);
    if (hi - lo < 36) lo = 0, hi = strip;
    return {b.x + lo * k, b.y + 7 * k, (hi - lo) * k, b.h - 7 * k};
  }
  // The extras menu's descriptions stand from 32 in the window, and the locked note is drawn half
  // size centred at 320 over their second line: the descriptions keep left of where the note
  // begins (256), with a gap.
  if (s.sheet == 40 && s.variant == 0 && ((s.frame >= 67 && s.frame <= 73) || s.frame == 134 || s.frame == 135))
    return {b.x, b.y, std::min(b.w, (256 - 6 - 32) * k), b.h};
  // The results screen's four title words (96 x 112, centred 76-80 apart at y 112 and 128) lie
  // under the first-clear plate (y 96-144) and the text window (from 150), below the banner (to 82):
  // their words keep to the rows 83-95 between, so no letter shows half behind the plate, and to
  // the middle 72 columns, clear of their neighbours.
  if (s.sheet == 16 && (s.frame <= 3 || s.frame == 15 || s.frame == 16)) {
    const int top = s.frame == 0 || s.frame == 2 || s.frame == 15 ? 112 - 56 : 128 - 56;
    return {b.x + 12 * k, b.y + (83 - top) * k, b.w - 24 * k, 12 * k};
  }
  // The results screen's trail hint is drawn from 10 left of the play field's edge, in the margin:
  // its words start 8 into the play field rather than at the screen's corner.
  if (s.sheet == 40 && s.variant == 0 && (s.frame == 177 || s.frame == 178)) return {b.x + 18 * k, b.y, b.w - 18 * k, b.h};
  // The results' time labels are drawn at 0.6 centred at 40 and 258 along the bottom, where the
  // Syega pop-up's box covers everything right of 260 while it counts trophy pay in: the labels keep
  // to their frame's left half, so "Best time" stays whole beside it.
  if (s.sheet == 16 && (s.frame == 8 || s.frame == 9)) return {b.x, b.y, b.w / 2, b.h};
  // The staff roll's first section stands in two columns, from 54 and from 158: the left one's
  // words stop 6 short of the right one, whose words end inside the play field's right edge at 400.
  if (s.sheet == 40 && s.variant == 6 && s.frame >= 16 && s.frame <= 24) return {b.x, b.y, std::min(b.w, (158 - 54 - 6) * k), b.h};
  if (s.sheet == 40 && s.variant == 6 && s.frame >= 42 && s.frame <= 47) return {b.x, b.y, std::min(b.w, (400 - 158) * k), b.h};
  return b;
}

// Words that stand in their frame's middle: Yes and No of the yes/no questions, which the game
// centres on a point by the frame's cut width with the side arrows either side of that point; the
// title's press-button prompt, under the name centred over the frame; and the stage select's stage
// numbers, over the marks and the pointer the game centres under each icon.
bool drawn_centred(const FrameSpot& s) {
  if (s.sheet == 8) return s.frame == 16;
  if (s.sheet == 13) return s.frame >= 30 && s.frame <= 48;
  if (s.sheet != 40) return false;
  // The extras menu's locked note (101, 102) is drawn half size centred on a point, beside the
  // descriptions.
  return s.variant == 4 ? s.frame == 0 || s.frame == 1
                        : s.variant == 0 && (s.frame == 22 || s.frame == 23 || s.frame == 101 || s.frame == 102);
}

// Every pixel of the box in a colour with the given alpha (0 leaves the ground).
void tint_box(Canvas* canvas, const Box& b, uint32_t colour, int alpha) {
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) canvas->put(x, y, with_alpha(colour, alpha));
}

// A band laid across a screen under words: a dark see-through panel between two gold lines.
void paint_gold_band(Canvas* canvas, const Box& b, int line) {
  tint_box(canvas, b, kPanel, 200);
  canvas->fill_rect(b.x, b.y, b.w, line, kGold);
  canvas->fill_rect(b.x, b.y + b.h - line, b.w, line, kGold);
}

void paint_lit_marks(Canvas* canvas, const Box& b, bool plate) {
  // A plate is dark and solid under the gold letters: the trophy banner shows a name alone over
  // whatever the screen holds, where gold letters on a see-through gold band read poorly.
  if (plate)
    canvas->fill_rect(b.x, b.y, b.w, b.h, 0xFF2A2010u);
  else
    tint_box(canvas, b, kLitMark, 72);
  const int t = std::max(1, std::min(b.w, b.h) / 16);
  canvas->fill_rect(b.x, b.y, t + 1, b.h, kLitMark);
  canvas->fill_rect(b.x, b.y + b.h - t, b.w, t, kLitMark);
}

// A portrait: a large face, a playable character's or a boss's, in the head box given or else
// centred in the frame.
void paint_portrait(Canvas* canvas, const Box& b, int who, const Box* head_box) {
  canvas->fill_rect(b.x, b.y, b.w, b.h, 0xFF202840u);
  const int d = head_box ? std::min(head_box->w, head_box->h) : std::min(b.w, b.h) * 3 / 4;
  const Box head = head_box ? Box{head_box->x, head_box->y, d, d} : Box{b.x + (b.w - d) / 2, b.y + (b.h - d) / 2, d, d};
  if (who < 2) {
    const uint32_t hair = shade(character_colour(who), 3, 4);
    canvas->fill_ellipse(head.x, head.y, head.w, head.h, hair);
    canvas->fill_ellipse(head.x, head.y + d / 5, d * 4 / 5, d * 4 / 5, kSkin);
    eyes(canvas, head.x + d / 6, head.y + d / 2, std::max(2, d / 8), d / 4, kEdge, kEdge);
  } else {
    paint_boss(canvas, head, static_cast<uint32_t>(who));
  }
  canvas->frame_rect(b.x, b.y, b.w, b.h, std::max(1, b.w / 64), 0xFFF0E6C8u);
}

// A frame with no words or role of its own. A line of text (a strip at least four times as wide as
// high) is a row of dim word-shaped bars, so a screen still shows where its line stands; a large frame
// is a window's plain panel; a small one a plain muted tile. Nothing names the picture or the frame.
// Pictures without transparency keep their dark ground and get no border, which costs JPEG dearly.
void paint_quiet_frame(Canvas* canvas, const FrameSpot& s, const Box& b, bool opaque) {
  if (b.w >= 4 * b.h && b.h <= 80) {
    const int bar = std::max(1, b.h / 4), gap = std::max(2, b.h / 3);
    const int y = b.y + (b.h - bar) / 2, end = b.x + b.w * 3 / 4;
    uint32_t h = spot_hash(s.sheet, s.variant, s.frame);
    for (int x = b.x + gap; x < end; h = mix32(h)) {
      const int word = std::min(end - x, bar * (3 + static_cast<int>(h % 6)));
      canvas->fill_rect(x, y, word, bar, opaque ? 0xFF3A4258u : with_alpha(0xFF8088A0u, 96));
      x += word + gap;
    }
    return;
  }
  if (opaque) return;
  if (b.w >= 64 && b.h >= 40) {
    canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
    canvas->frame_rect(b.x, b.y, b.w, b.h, std::max(1, std::min(b.w, b.h) / 32), 0xFF8088A0u);
    return;
  }
  canvas->fill_rect(b.x, b.y, b.w, b.h, 0xFF343A4Cu);
  if (b.w >= 3 && b.h >= 3) canvas->frame_rect(b.x, b.y, b.w, b.h, 1, 0xFF20242Eu);
}

// The data select's panels: 206/207 a used slot of the first/second character, 208 an empty slot (the
// game also adds it beside the chosen slot, as a glow), 203/204 the top of a slot's details, 205 the
// panel under them. A thin rim, the character's figure beside the slot number.
void paint_slot_panel(Canvas* canvas, const Box& b, int frame) {
  const int character = frame == 203 || frame == 206 ? 0 : frame == 204 || frame == 207 ? 1 : -1;
  const int u = std::max(1, b.w / 377);  // picture pixels to one pixel of the screen's 400
  const uint32_t rim = character < 0 ? 0xFF8088A0u : shade(character_colour(character), 5, 4);
  canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
  canvas->frame_rect(b.x, b.y, b.w, b.h, u, kEdge);
  canvas->frame_rect(b.x + u, b.y + u, b.w - 2 * u, b.h - 2 * u, u, rim);
  // The slot number covers the first 60 pixels, the difficulty is centred at 165.
  if (character >= 0) paint_character(canvas, {b.x + 64 * u, b.y + 6 * u, 36 * u, b.h - 12 * u}, character);
  if (frame == 208)
    paint_words(canvas, b.x + b.w * 3 / 10, b.y + b.h / 4, b.w * 2 / 5, b.h / 2, "Empty slot", 0xFF8088A0u, false, 6,
                false);
}

// The power meter's cells in play: 10 empty, 12 filled (its left part also grows as the gauge), 13 the
// one the power-up button buys now, 11 laid over a cell whose power-up is at its top level.
void paint_meter_cell(Canvas* canvas, const Box& b, int frame) {
  const int u = std::max(1, b.h / 16);
  if (frame == 11) {
    paint_words(canvas, b.x + b.w / 2, b.y + b.h * 9 / 16, b.w / 2 - u, b.h * 7 / 16 - u, "Max", kGold, false, 6,
                true);
    return;
  }
  const uint32_t inside = frame == 10 ? with_alpha(0xFF0C1020u, 176) : frame == 12 ? 0xFFD09020u : 0xFFFFF4A0u;
  canvas->fill_rect(b.x, b.y, b.w, b.h, kEdge);
  canvas->fill_rect(b.x + u, b.y + u, b.w - 2 * u, b.h - 2 * u, frame == 13 ? 0xFFFFFFFFu : 0xFF8088A0u);
  canvas->fill_rect(b.x + 2 * u, b.y + 2 * u, b.w - 4 * u, b.h - 4 * u, inside);
}

// The power-up names laid over the meter's cells: 100 + slot (10 more for the cell the button buys),
// slots 1-4 of the second character from 106. The frame reaches 7 pixels left of its cell and 4 above
// it; the name keeps to the cell's top half, clear of the top-level mark below it. Cells stand 36
// apart though each is 41 wide, so the name stops short of the next cell's rim; the first cell's
// left end lies under the portrait (0-32), so its name starts right of it. One size for every name.
void paint_meter_name(Canvas* canvas, const Box& b, int frame) {
  constexpr const char* kFirst[] = {"Speed", "Glide", "Atk 1", "Atk 2", "Power", "Shield"};
  constexpr const char* kSecond[] = {"Speed", "Dash", "Atk 1", "Atk 2", "Power", "Shield"};
  const int n = (frame - 100) % 10;
  const char* name = n < 5 ? kFirst[n] : n == 5 ? kFirst[5] : kSecond[n - 5];
  const int u = std::max(1, b.h / 16);
  const bool buys = frame >= 110;
  const int left = n == 0 ? 16 : 9, right = 42;
  paint_words(canvas, b.x + left * u, b.y + 5 * u, (right - left) * u, 7 * u, name, buys ? 0xFF402000u : kInk, false,
              2, !buys);
}

// The gauge of the air stock (glide or dash): 16 and 85 its holder (drawn at 196), the stock's three
// thirds (17-19) drawn as a growing bar over it (at 204), brighter with each third. The hearts are
// drawn from 207 and the gauge over them, so the bar keeps to the three rows above them.
void paint_air_gauge(Canvas* canvas, const Box& b, int frame) {
  if (frame == 16 || frame == 85) {
    const int u = std::max(1, b.h / 15);  // picture pixels to one pixel of the 400
    const Box bar{b.x, b.y + 7 * u, b.w, 4 * u};
    canvas->fill_rect(bar.x, bar.y, bar.w, bar.h, kEdge);
    canvas->fill_rect(bar.x + u, bar.y + u, bar.w - 2 * u, 3 * u - 1, with_alpha(0xFF0C1020u, 176));
    paint_words(canvas, b.x + u, b.y, b.w / 2, 7 * u, frame == 16 ? "Glide" : "Dash", kInk, true, 6, true);
    return;
  }
  constexpr uint32_t kThirds[] = {0xFF3070D0u, 0xFF40B0F0u, 0xFFA0F0FFu};
  const int u = std::max(1, b.h / 7), d = std::max(1, u / 3);
  canvas->fill_rect(b.x + d, b.y + d, b.w - 2 * d, 3 * u - 2 * d, kThirds[(frame - 17) % 3]);
}

// A quiet tile for a screen-filling background: dark blue with a faint diamond, so the pictures and
// words laid over it stay the thing to read.
void paint_results_tile(Canvas* canvas, const Box& b) {
  canvas->fill_rect(b.x, b.y, b.w, b.h, 0xFF141C34u);
  const int cx = b.x + b.w / 2, cy = b.y + b.h / 2, r = std::max(1, std::min(b.w, b.h) / 3);
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (std::abs(x - cx) + std::abs(y - cy) == r) canvas->put(x, y, 0xFF1E2A4Au);
}

}  // namespace placeholder_paint
