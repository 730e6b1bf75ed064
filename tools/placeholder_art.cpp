#include "tools/placeholder_art.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "resources/sprite_tables.h"
#include "stage/stage.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_paint.h"
#include "tools/placeholder_words.h"

namespace placeholder_paint {

// ---- colours -------------------------------------------------------------------------------

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Each channel times num/den, at most 255; green 255 with red and blue 0 would be transparent.
uint32_t shade(uint32_t c, int num, int den) {
  auto ch = [&](int shift) { return std::min<uint32_t>(255, ((c >> shift) & 255) * num / den); };
  uint32_t out = rgb(ch(16), ch(8), ch(0));
  if ((out & 0xFFFFFFu) == (kGround & 0xFFFFFFu)) out -= 0x100u;
  return out;
}

uint32_t mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

uint32_t spot_hash(int sheet, int variant, int n) {
  return mix32(static_cast<uint32_t>(sheet) * 0x9E3779B1u ^ static_cast<uint32_t>(variant) * 0x85EBCA77u ^
               static_cast<uint32_t>(n) * 0xC2B2AE3Du);
}

// Straight alpha on a colour; 0 leaves the pixel to the ground.
uint32_t with_alpha(uint32_t c, int alpha) {
  return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | (c & 0xFFFFFFu);
}

// ---- shapes --------------------------------------------------------------------------------

Box inset(const Box& b, int d) { return {b.x + d, b.y + d, std::max(0, b.w - 2 * d), std::max(0, b.h - 2 * d)}; }

// A dark rim around everything painted inside the box, so figures read on any backdrop.
void outline(Canvas* canvas, const Box& b, uint32_t colour) {
  std::vector<uint8_t> rim(static_cast<size_t>(b.w) * b.h, 0);
  auto painted = [&](int x, int y) {
    return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h && canvas->at(x, y) != kGround;
  };
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (!painted(x, y) && (painted(x - 1, y) || painted(x + 1, y) || painted(x, y - 1) || painted(x, y + 1)))
        rim[static_cast<size_t>(y - b.y) * b.w + (x - b.x)] = 1;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (rim[static_cast<size_t>(y - b.y) * b.w + (x - b.x)]) canvas->put(x, y, colour);
}

// A triangle pointing left (dir -1), right (1), up (-2) or down (2), filling the box.
void triangle(Canvas* canvas, const Box& b, int dir, uint32_t colour) {
  const bool across = dir == -1 || dir == 1;
  const int length = across ? b.w : b.h, breadth = across ? b.h : b.w;
  for (int i = 0; i < length; ++i) {
    const int from_tip = dir < 0 ? i : length - 1 - i;
    const int half = (breadth * from_tip) / (2 * std::max(1, length - 1));
    const int mid = breadth / 2;
    if (across)
      canvas->fill_rect(b.x + i, b.y + mid - half, 1, 2 * half + (breadth & 1), colour);
    else
      canvas->fill_rect(b.x + mid - half, b.y + i, 2 * half + (breadth & 1), 1, colour);
  }
}

void ball(Canvas* canvas, const Box& b, uint32_t outer, uint32_t inner) {
  canvas->fill_ellipse(b.x, b.y, b.w, b.h, outer);
  const Box core = inset(b, std::max(1, std::min(b.w, b.h) / 4));
  canvas->fill_ellipse(core.x, core.y, core.w, core.h, inner);
}

// A harmful shot: bright and small, a white-hot core in a hot rim (no cool colour: those are the
// player's own).
void paint_shot(Canvas* canvas, const Box& b, uint32_t h) {
  constexpr uint32_t kHot[] = {0xFFFF30D0u, 0xFFFF6020u, 0xFFFFE020u, 0xFFFF3838u};
  const int d = std::min(b.w, b.h);
  const Box round{b.x + (b.w - d) / 2, b.y + (b.h - d) / 2, d, d};
  ball(canvas, round, pick(kHot, h), 0xFFFFFFF0u);
}

// A pair of eyes looking left, the way the art faces.
void eyes(Canvas* canvas, int x, int y, int size, int gap, uint32_t white, uint32_t pupil) {
  for (int k = 0; k < 2; ++k) {
    const int ex = x + k * gap, es = k == 0 ? size : std::max(2, size * 3 / 4);
    canvas->fill_ellipse(ex, y, es, es, white);
    const int ps = std::max(1, es / 2);
    canvas->fill_rect(ex, y + (es - ps) / 2, ps, ps, pupil);
  }
}

// ---- roles ---------------------------------------------------------------------------------

uint32_t character_colour(int character) { return character == 0 ? 0xFF3C7CE8u : 0xFF24B070u; }

// A playable character: a head with hair at the back and an eye at the front, a body in the
// character's colour with an arm reaching forward (left), and two legs.
void paint_character(Canvas* canvas, const Box& frame, int character) {
  const uint32_t body = character_colour(character);
  if (frame.w < 10 || frame.h < 10) {
    ball(canvas, inset(frame, 1), shade(body, 5, 4), 0xFFFFFFFFu);
    return;
  }
  const Box b = inset(frame, 1);
  const int fh = b.h, fw = std::min(b.w, std::max(6, fh * 3 / 5));
  const int cx = b.x + b.w / 2;
  const int head = std::max(4, std::min(fw, fh * 3 / 10));
  const int top = b.y;
  canvas->fill_ellipse(cx - head / 2, top, head, head, shade(body, 1, 2));
  const int face = std::max(3, head * 3 / 4);
  canvas->fill_ellipse(cx - head / 2, top + head - face, face, face, kSkin);
  const int eye = std::max(1, head / 6);
  canvas->fill_rect(cx - head / 2 + face / 4, top + head - face / 2 - eye / 2, eye, eye + (head >= 12), kEdge);
  const int bw = std::max(3, head * 9 / 10);
  const int body_top = top + head, body_bottom = top + fh * 4 / 5;
  canvas->fill_rect(cx - bw / 2, body_top, bw, body_bottom - body_top, body);
  canvas->fill_rect(cx - bw / 2, body_top, std::max(1, bw / 3), body_bottom - body_top, shade(body, 3, 2));
  const int arm = std::max(1, head / 4);
  canvas->fill_rect(cx - bw / 2 - head / 2, body_top + (body_bottom - body_top) / 4, head / 2 + 1, arm, kSkin);
  const int leg = std::max(1, bw / 3);
  canvas->fill_rect(cx - bw / 2, body_bottom, leg, b.y + fh - body_bottom, 0xFF303848u);
  canvas->fill_rect(cx + bw / 2 - leg, body_bottom, leg, b.y + fh - body_bottom, 0xFF303848u);
  // A wide frame is a swing: a pale arc in front.
  if (b.w > fh && b.w >= 16) {
    const int arc = std::min(b.w / 2 - bw / 2, fh);
    canvas->fill_ellipse(b.x, b.y + fh / 4, arc, fh / 2, 0xFFE8F4FFu);
    canvas->fill_ellipse(b.x + arc / 3, b.y + fh / 4 + 1, arc, fh / 2 - 2, kGround);
  }
  outline(canvas, frame, kEdge);
}

// A stage object: a warm round body with eyes on its front.
void paint_stage_object(Canvas* canvas, const Box& frame, uint32_t h) {
  if (std::max(frame.w, frame.h) <= 12) return paint_shot(canvas, frame, h);
  constexpr uint32_t kWarm[] = {0xFFE87830u, 0xFFD84040u, 0xFFE8B830u, 0xFFC86428u, 0xFFE05880u};
  const uint32_t body = pick(kWarm, h);
  const Box b = inset(frame, 1);
  canvas->fill_ellipse(b.x, b.y, b.w, b.h, body);
  const int size = std::max(2, std::min(b.w, b.h) / 4);
  eyes(canvas, b.x + b.w / 6, b.y + b.h / 4, size, size + size / 2, 0xFFFFFFFFu, kEdge);
  outline(canvas, frame, kEdge);
}

// A boss: a dark, heavy body with horns, glowing eyes in front and a thick rim.
void paint_boss(Canvas* canvas, const Box& frame, uint32_t h) {
  if (std::max(frame.w, frame.h) <= 16) return paint_shot(canvas, frame, h);
  constexpr uint32_t kDeep[] = {0xFF8838C8u, 0xFFB02850u, 0xFF5848C8u, 0xFF983070u};
  const uint32_t body = pick(kDeep, h);
  const Box b = inset(frame, 2);
  const int horn = std::max(2, b.h / 5);
  canvas->fill_ellipse(b.x, b.y + horn / 2, b.w, b.h - horn / 2, body);
  triangle(canvas, {b.x + b.w / 5, b.y, std::max(2, b.w / 8), horn}, -2, kGold);
  triangle(canvas, {b.x + b.w * 3 / 5, b.y, std::max(2, b.w / 8), horn}, -2, kGold);
  const int size = std::max(2, std::min(b.w, b.h) / 5);
  eyes(canvas, b.x + b.w / 6, b.y + b.h / 3, size, size + size / 2, 0xFFFFF060u, 0xFFE01010u);
  canvas->fill_rect(b.x + b.w / 5, b.y + b.h * 2 / 3, std::max(2, b.w / 4), std::max(1, b.h / 16), kEdge);
  outline(canvas, frame, kEdge);
  outline(canvas, frame, 0xFF000000u);
}

constexpr uint32_t kStone[] = {0xFF8C6A48u, 0xFF6E7C8Au, 0xFF5E8A4Au, 0xFF9A7A5Au,
                               0xFF7A5A8Au, 0xFF4A6A8Au, 0xFF8A4A3Au, 0xFF707070u};

uint32_t stone_of(int variant, uint32_t h) { return shade(kStone[((variant % 8) + 8) % 8], 28 + static_cast<int>(h % 5), 30); }

// One pixel of a brick wall whose courses run on across neighbouring tiles.
uint32_t brick_at(int x, int y, uint32_t base) {
  const int course = y / 8, in_course = y % 8, along = (x + (course % 2) * 8) % 16;
  return in_course == 7 || along == 15 ? shade(base, 1, 2) : in_course == 0 || along == 0 ? shade(base, 5, 4) : base;
}

// Scenery behind the play field: dark, faint squares that keep clear of the bricks in front.
uint32_t back_at(int x, int y, uint32_t base) {
  const uint32_t dark = shade(rgb(36, 40, 56) + (base & 0x0F0F0Fu), 1, 1);
  return x % 16 == 15 || y % 16 == 15 ? shade(dark, 5, 6) : dark;
}

// A block tile drawn by how the layouts use each of its pixels: ground, walls and platforms bright
// bricks with a light top and a dark rim, so they join into one mass; the rest dark and faint.
void paint_block_tile(Canvas* canvas, const Box& b, int variant, uint32_t h) {
  const uint32_t base = stone_of(variant, h);
  const uint32_t top = rgb(232, 236, 220), rim = shade(base, 1, 3);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const int px = b.x + x, py = b.y + y;
      switch (placeholder_tile_use(2, variant, px, py)) {
        case TileUse::kTop:
          canvas->put(px, py, top);
          break;
        case TileUse::kRim:
          canvas->put(px, py, rim);
          break;
        case TileUse::kSolid:
          canvas->put(px, py, brick_at(x, y, base));
          break;
        case TileUse::kSwitchedOff:
          // An empty dashed outline: the block is not there.
          if ((x == 0 || y == 0 || x == b.w - 1 || y == b.h - 1) && (x + y) / 4 % 2 == 0)
            canvas->put(px, py, shade(base, 5, 4));
          break;
        case TileUse::kBack:
        case TileUse::kUnused:
          canvas->put(px, py, back_at(x, y, base));
          break;
        case TileUse::kClear:
          break;
      }
    }
}

// A piece the stage draws over the objects, seen through: a faint wash of its own cool colour inside
// a thin light rim, with a sparse hatch so it reads as glass standing in front, never as bricks. The
// figures behind it show almost unchanged.
uint32_t see_through_at(int x, int y, int w, int h, uint32_t colour) {
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return with_alpha(shade(colour, 6, 5), 200);
  if ((x + y) % 12 == 0) return with_alpha(colour, 96);
  return with_alpha(colour, 36);
}

void paint_see_through_piece(Canvas* canvas, const Box& b, uint32_t colour) {
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) canvas->put(b.x + x, b.y + y, see_through_at(x, y, b.w, b.h, colour));
}

// A picture laid over blocks, in front of the objects: snow along the surfaces (the caps), and where
// a decoration hangs in the open a see-through piece; clear over the solids, so it never hides the
// ground.
void paint_block_overlay(Canvas* canvas, const Box& b, int frame) {
  constexpr int kFirstCap = 7;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const int px = b.x + x, py = b.y + y;
      const TileUse use = placeholder_tile_use(37, 0, px, py);
      if (use == TileUse::kTop)
        canvas->put(px, py, 0xFFF8FCFFu);
      else if (frame < kFirstCap && (use == TileUse::kBack || use == TileUse::kUnused))
        canvas->put(px, py, see_through_at(x, y, b.w, b.h, 0xFF70E0A0u));
    }
}

bool is_front_piece(int sheet, int frame) {
  static const std::vector<FrontPiece> pieces = front_pieces();
  return std::any_of(pieces.begin(), pieces.end(),
                     [&](const FrontPiece& p) { return p.sheet == sheet && p.frame == frame; });
}

// The pieces the stage draws over the objects: never the ground's bricks.
void paint_front_piece(Canvas* canvas, const FrameSpot& s, const Box& b) {
  constexpr int kIntroGate = 183;
  if (s.sheet == 37)
    paint_block_overlay(canvas, b, s.frame);
  else if (s.frame == kIntroGate)
    paint_light_gate(canvas, b);
  else
    paint_see_through_piece(canvas, b, 0xFFA8B8FFu);
}

// Half way between two colours.
uint32_t midway(uint32_t a, uint32_t b) {
  auto ch = [&](int shift) { return (((a >> shift) & 255) + ((b >> shift) & 255)) / 2; };
  return rgb(ch(16), ch(8), ch(0));
}

void paint_heart(Canvas* canvas, const Box& frame, uint32_t colour) {
  const Box b = inset(frame, 1);
  const int half = b.w / 2;
  canvas->fill_ellipse(b.x, b.y, half + 1, b.h / 2 + 1, colour);
  canvas->fill_ellipse(b.x + b.w - half - 1, b.y, half + 1, b.h / 2 + 1, colour);
  triangle(canvas, {b.x, b.y + b.h / 4, b.w, b.h - b.h / 4}, 2, colour);
  outline(canvas, frame, kEdge);
}

// Treasure: a gold coin with a shine.
void paint_coin(Canvas* canvas, const Box& frame) {
  const Box b = inset(frame, 1);
  canvas->fill_ellipse(b.x, b.y, b.w, b.h, 0xFFC89010u);
  const Box face = inset(b, std::max(1, b.w / 6));
  canvas->fill_ellipse(face.x, face.y, face.w, face.h, kGold);
  canvas->fill_rect(face.x + face.w / 4, face.y + face.h / 4, std::max(1, face.w / 4), std::max(1, face.h / 4),
                    0xFFFFF8C0u);
  outline(canvas, frame, kEdge);
}

// The coin before the treasure count (the HUD, the upgrade shop): drawn centred on a spot just left of
// the first digit, so it keeps to the left two thirds of its cell and clear of that digit.
void paint_treasure_mark(Canvas* canvas, const Box& frame) {
  const int d = std::min(frame.w * 2 / 3, frame.h);
  paint_coin(canvas, {frame.x, frame.y + (frame.h - d) / 2, d, d});
}

// An item: a cut gem in its own colour.
void paint_gem(Canvas* canvas, const Box& frame, uint32_t colour) {
  const Box b = inset(frame, std::max(1, std::min(frame.w, frame.h) / 8));
  triangle(canvas, {b.x, b.y, b.w, b.h / 3 + 1}, -2, shade(colour, 5, 4));
  triangle(canvas, {b.x, b.y + b.h / 3, b.w, b.h - b.h / 3}, 2, colour);
  canvas->fill_rect(b.x + b.w / 3, b.y + b.h / 4, std::max(1, b.w / 6), std::max(1, b.h / 6), 0xFFFFFFFFu);
  outline(canvas, frame, kEdge);
}

// A key: silver ring, shaft and teeth, nothing like the gold treasure.
void paint_key(Canvas* canvas, const Box& frame) {
  constexpr uint32_t kSilver = 0xFFB8ECF8u;
  const Box b = inset(frame, std::max(1, frame.w / 8));
  const int ring = std::max(3, b.h / 2);
  canvas->fill_ellipse(b.x, b.y + (b.h - ring) / 2, ring, ring, kSilver);
  const int hole = std::max(1, ring / 3);
  canvas->fill_rect(b.x + (ring - hole) / 2, b.y + (b.h - hole) / 2, hole, hole, kGround);
  const int shaft = std::max(1, b.h / 6);
  canvas->fill_rect(b.x + ring - 1, b.y + (b.h - shaft) / 2, b.w - ring + 1, shaft, kSilver);
  canvas->fill_rect(b.x + b.w - std::max(1, b.w / 6), b.y + b.h / 2, std::max(1, b.w / 6), std::max(1, b.h / 5), kSilver);
  canvas->fill_rect(b.x + b.w - 2 * std::max(1, b.w / 6) - 1, b.y + b.h / 2, std::max(1, b.w / 8), std::max(1, b.h / 6), kSilver);
  outline(canvas, frame, kEdge);
}

// A chest: a brown box with gold bands and a lock.
void paint_chest(Canvas* canvas, const Box& frame) {
  const Box b = inset(frame, std::max(1, frame.w / 8));
  canvas->fill_rect(b.x, b.y + b.h / 4, b.w, b.h * 3 / 4, 0xFF8A5A2Au);
  canvas->fill_rect(b.x, b.y + b.h / 4, b.w, std::max(1, b.h / 8), kGold);
  canvas->fill_rect(b.x, b.y + b.h / 2, b.w, std::max(1, b.h / 10), kGold);
  canvas->fill_rect(b.x + b.w / 2 - b.w / 12, b.y + b.h / 2 - b.h / 12, std::max(2, b.w / 6), std::max(2, b.h / 6), 0xFFFFF0A0u);
  outline(canvas, frame, kEdge);
}

// The pictures whose frames have a role of their own; false for the others.
// In the final room's second fight the boss is drawn from the final stage's block sheet (variant 7),
// frames 70-75, not from a boss sheet: a figure, though no layout lays it.
bool is_final_boss_picture(int variant, int frame) { return variant == 7 && frame >= 70 && frame <= 75; }

bool paint_role(Canvas* canvas, const FrameSpot& s, const Box& b) {
  if (paint_screen_picture(canvas, s, b)) return true;
  // Neighbouring frames (one object's animation) share a colour; alike frames also pack smaller.
  const uint32_t h = spot_hash(s.sheet, s.variant, s.frame / 32);
  const int f = s.frame;
  if (is_front_piece(s.sheet, f)) {
    paint_front_piece(canvas, s, b);
    return true;
  }
  switch (s.sheet) {
    case 2:  // block tiles
      if (is_final_boss_picture(s.variant, f))
        paint_boss(canvas, b, h);
      else
        paint_block_tile(canvas, b, s.variant, h);
      return true;
    case 37:  // a picture laid over blocks that no stage draws stays clear
      return true;
    case 20:  // the characters; 149-175 their ring-item icons
      if (f >= 149 && f <= 175)
        paint_gem(canvas, b, 0xFF40D0F0u);
      else
        paint_character(canvas, b, s.variant % 2);
      return true;
    case 21:
    case 22:
    case 23:
      paint_stage_object(canvas, b, h);
      return true;
    case 24:
    case 25:
      paint_boss(canvas, b, h);
      return true;
    case 35:
    case 36:
      if (AttackLook look; attack_look(s.sheet, f, &look))
        paint_attack(canvas, b, look);
      else if (s.sheet == 36 && f == 5)
        paint_chest(canvas, b);
      else if (s.sheet == 36 && f >= 60 && f <= 63)
        paint_gem(canvas, b, pick({0xFF40E070u, 0xFF40A0FFu, 0xFFE060F0u, 0xFFF0F0F0u}, static_cast<uint32_t>(f)));
      else if (s.sheet == 36 && f >= 66 && f <= 72)
        paint_key(canvas, b);
      else if (s.sheet == 36 && f >= 284 && f <= 289)
        paint_coin(canvas, b);
      else if (s.sheet == 36 && f == 283)
        paint_heart(canvas, b, 0xFFFF4070u);
      else if (s.sheet == 36 && f >= 216 && f <= 227)
        paint_gem(canvas, b, f < 222 ? 0xFFFF3030u : 0xFF3060FFu);
      else if (s.sheet == 36 && (f == 186 || f == 181 || f == 191))
        paint_screen_flash(canvas, b, f != 186);
      else if (s.sheet == 36 && f == 21)
        paint_warning_sign(canvas, b);
      else if (s.sheet == 36 && (f == 206 || f == 207))
        paint_pointer(canvas, b, -2, f == 206 ? 0xFFFFE040u : 0xFFFFFFFFu);
      else
        paint_burst(canvas, b, h, f, largest_zoom(s.sheet, f));
      return true;
    case 31:
      paint_game_window_piece(canvas, b, f);
      return true;
    case 8:  // TitleCommon: the front end's window pieces and the data select's scroll arrow
      if (f == 101) {
        paint_scroll_arrow(canvas, b, 2);
        return true;
      }
      return paint_menu_window_piece(canvas, b, f);
    case 40:  // the scroll arrows of the unlock shop (variant 0) and the books (variant 5)
      if ((s.variant == 0 && (f == 132 || f == 133)) || (s.variant == 5 && (f == 217 || f == 218))) {
        paint_scroll_arrow(canvas, b, f == 132 || f == 217 ? -2 : 2);
        return true;
      }
      return false;
    case 13:  // the stage select's pointer under the chosen stage, and the light of the unlit stretch
      if (f == 93) {
        paint_light_circle(canvas, b);
        return true;
      }
      if (f == 77) {
        // Drawn 6 left of a 32-wide icon: the tip keeps to the icon's middle, 22 into the frame.
        const int k = b.w / 48;
        paint_scroll_arrow(canvas, {b.x, b.y, b.w - 4 * k, b.h}, -2);
        return true;
      }
      return false;
    case 42:  // ring-item icons, the menu cursor, the side arrows, hearts
      if (f == 14)
        paint_pointer(canvas, b, 1, 0xFFFFE040u);
      else if (f == 16 || f == 17)  // the side arrows and their pulse: one shape, the pulse paler
        paint_pointer(canvas, b, -1, f == 16 ? 0xFFFFD030u : 0xFFFFFFC0u, true);
      else if (f == 21 || f == 22)
        paint_heart(canvas, b, f == 21 ? 0xFFFF3060u : 0xFF403848u);
      else if (f == 9)
        paint_hollow(canvas, b, kGold);
      else if (f <= 11)
        paint_gem(canvas, b, f == 8 ? 0xFF707070u : rgb(80 + (h & 0x7F), 80 + ((h >> 8) & 0x7F), 200));
      else
        return false;
      return true;
    case 7:  // the data select's panels
      if (f >= 203 && f <= 208) {
        paint_slot_panel(canvas, b, f);
        return true;
      }
      return false;
    case 27:  // the HUD pictures
      if (f >= 10 && f <= 13)
        paint_meter_cell(canvas, b, f);
      else if (f >= 100 && f <= 119)
        paint_meter_name(canvas, b, f);
      else if (f == 16 || f == 85 || (f >= 17 && f <= 19))
        paint_air_gauge(canvas, b, f);
      else if (f == 158 || f == 159)
        paint_hud_portrait(canvas, b, f == 159 ? 0 : 1);
      else if (f == 83)
        paint_pointer(canvas, b, 1, 0xFFFFE040u);
      else if (f == 60)
        paint_treasure_mark(canvas, b);
      else if (f >= 68 && f <= 73)
        paint_gem(canvas, hud_slot(b), rgb(120 + (h & 0x7F), 200, 80 + ((h >> 8) & 0x7F)));
      else
        return false;
      return true;
    case 19:  // the boss gauge: a frame and its three fills
      if (f == 0)
        paint_hollow(canvas, b, 0xFFF0E6C8u);
      else
        canvas->fill_rect(b.x, b.y, b.w, b.h, pick({0xFFFF3030u, 0xFFFF9020u, 0xFFFFE040u}, static_cast<uint32_t>(f)));
      return true;
    case 30:  // talk portraits: 0 and 8 the characters, 1 + k the boss of stage k
      paint_portrait(canvas, b, f == 0 ? 0 : f == 8 ? 1 : 2 + f);
      return true;
    case 33:  // the boss side of the cut-in
    case 34:  // the character side
      if (f == 1) {
        paint_portrait(canvas, b, s.sheet == 34 ? s.variant % 2 : 2 + s.variant);
        return true;
      }
      if (f == 0) {
        canvas->fill_rect(b.x, b.y, b.w, b.h, s.sheet == 34 ? 0xFF182848u : 0xFF381828u);
        return true;
      }
      return false;
    case 16:  // results: the two character pictures, and the tile the whole screen is laid with
    case 43:  // the character pictures of the menus
      if (s.sheet == 16 && (f == 5 || f == 14)) {
        paint_results_tile(canvas, b);
        return true;
      }
      if ((s.sheet == 16 && (f == 7 || f == 13)) || (s.sheet == 43 && f <= 1)) {
        paint_character(canvas, b, s.sheet == 16 ? (f == 7 ? 0 : 1) : f);
        return true;
      }
      return false;
    case 70:  // the character select: 0 and 3 the first character, 1 and 4 the second, 2 and 5 it locked
      paint_select_figure(canvas, b, f % 3 == 0 ? 0 : 1, f % 3 == 2, f >= 3);
      return true;
    default:
      return false;
  }
}

}  // namespace placeholder_paint

using namespace placeholder_paint;

Canvas::Canvas(int w, int h, uint32_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill), clip_x1(w), clip_y1(h) {}

void Canvas::set_clip(int x, int y, int w, int h) {
  clip_x0 = std::max(x, 0);
  clip_y0 = std::max(y, 0);
  clip_x1 = std::min(x + w, width);
  clip_y1 = std::min(y + h, height);
}

void Canvas::fill_rect(int x, int y, int w, int h, uint32_t colour) {
  const int x0 = std::max(x, clip_x0), y0 = std::max(y, clip_y0);
  const int x1 = std::min(x + w, clip_x1), y1 = std::min(y + h, clip_y1);
  if (x0 >= x1) return;  // wholly left or right of the clip
  for (int py = y0; py < y1; ++py)
    std::fill(pixels.begin() + static_cast<ptrdiff_t>(py) * width + x0,
              pixels.begin() + static_cast<ptrdiff_t>(py) * width + x1, colour);
}

void Canvas::frame_rect(int x, int y, int w, int h, int thickness, uint32_t colour) {
  fill_rect(x, y, w, thickness, colour);
  fill_rect(x, y + h - thickness, w, thickness, colour);
  fill_rect(x, y, thickness, h, colour);
  fill_rect(x + w - thickness, y, thickness, h, colour);
}

// Integer ellipse inscribed in the box: a pixel is inside when its centre is.
void Canvas::fill_ellipse(int x, int y, int w, int h, uint32_t colour) {
  if (w <= 0 || h <= 0) return;
  const int64_t rx2 = static_cast<int64_t>(w) * w, ry2 = static_cast<int64_t>(h) * h;
  for (int py = 0; py < h; ++py) {
    const int64_t dy = 2 * py + 1 - h;
    for (int px = 0; px < w; ++px) {
      const int64_t dx = 2 * px + 1 - w;
      if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) put(x + px, y + py, colour);
    }
  }
}

void Canvas::put(int x, int y, uint32_t colour) {
  if (x >= clip_x0 && y >= clip_y0 && x < clip_x1 && y < clip_y1)
    pixels[static_cast<size_t>(y) * width + x] = colour;
}

uint32_t Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return kGround;
  return pixels[static_cast<size_t>(y) * width + x];
}

WordsLayout layout_words(const char* words, int w, int h, int largest_scale) {
  WordsLayout out;
  if (!words || w < 3 || h < 3) return out;
  const TextLayout t = fit_words(words, w, h, largest_scale);
  out.lines = t.lines;
  out.scale = t.scale;
  out.small = t.small;
  const int e = edge_of(t.scale);
  for (const std::string& line : t.lines) out.width = std::max(out.width, line_width(line, t.scale, t.small) + 2 * e);
  out.height = static_cast<int>(t.lines.size()) * (font_shape(t.small).rows + 2) * t.scale - 2 * t.scale + 2 * e;
  return out;
}

bool paint_words(Canvas* canvas, int x, int y, int w, int h, const char* words, uint32_t ink, bool left_aligned,
                 int largest_scale, bool edged) {
  if (!words || w < 3 || h < 3) return false;
  const TextLayout t = fit_words(words, w, h, largest_scale);
  if (edged) stamp_text(canvas, t, x, y, w, h, left_aligned, ink, true);
  stamp_text(canvas, t, x, y, w, h, left_aligned, ink, false);
  return true;
}

namespace {

// The system page draws the window sizes as the digits 1 to 5 (the number cells every screen counts
// with) at 60 + 40k, under the row's name at 46. The name's frame reaches over them and writes each
// size in its bottom rows, centred over its digit: in two staggered lines, every other size in the
// upper one, so each has the room of two digits and is written as large as the name, in its ink.
constexpr int kWindowSizeScale = 3;
constexpr int kWindowSizeLine = 7 * kWindowSizeScale + 2;
constexpr int kWindowSizesRows = 2 * kWindowSizeLine;
bool is_window_size_name(const FrameSpot& spot) { return spot.sheet == 11 && (spot.frame == 30 || spot.frame == 31); }

void paint_window_sizes(Canvas* canvas, const FrameSpot& spot, uint32_t ink) {
  static constexpr const char* kSizes[] = {"640x360", "960x540", "1280x720", "1600x900", "1920x1080"};
  const int k = 3;  // picture pixels to a pixel of the 400 on both sheets
  for (int n = 0; n < 5; ++n) {
    // Where the digit's ink stands in its cell, as the set paints it.
    int cell_w = 0, cell_h = 0, left = -1, right = -1;
    if (!placeholder_frame_size(spot.language, 28, 0, 1 + n, &cell_w, &cell_h)) continue;
    Canvas cell(cell_w, cell_h, kGround);
    paint_frame(&cell, {28, 0, 1 + n, 0, 0, cell_w, cell_h, spot.language}, false);
    for (int x = 0; x < cell_w; ++x)
      for (int y = 0; y < cell_h; ++y)
        if (cell.at(x, y) != kGround) {
          if (left < 0) left = x;
          right = x;
          break;
        }
    if (left < 0) continue;
    const TextLayout t{{kSizes[n]}, kWindowSizeScale, false};
    const int w = line_width(kSizes[n], t.scale, t.small) + 2 * edge_of(t.scale);
    const int centre = spot.x + k * (60 + 40 * n - 46) + (left + right + 1) / 2;
    const Box band{centre - w / 2, spot.y + spot.h - (n % 2 == 0 ? 1 : 2) * kWindowSizeLine, w, kWindowSizeLine};
    for (const bool edge : {true, false}) stamp_text(canvas, t, band.x, band.y, band.w, band.h, false, ink, edge);
  }
}

// The part of a frame its words keep to. The clear texts' strips are drawn as lines 12 apart though
// each is 16 high: their words keep to the top 12 so the lines do not run into each other.
Box words_space(const FrameSpot& spot) {
  const Box b{spot.x, spot.y, spot.w, spot.h};
  if (is_window_size_name(spot)) return {b.x, b.y, std::min(b.w, 160 * 3), b.h - kWindowSizesRows};
  const Box room = words_room(spot, b);
  const int words_h = spot.sheet == 40 && spot.variant == 1 ? b.h * 3 / 4 : b.h;
  return {room.x, room.y, room.w, std::min(words_h, room.h)};
}

// Where a chosen frame's marks go. The chosen sound level's cell is drawn from 8 down, just under
// the options window's top rule: its marks start two rows lower, so a clear row stays between.
Box lit_space(const FrameSpot& spot) {
  Box r = words_space(spot);
  if (spot.sheet == 45) return {spot.x, r.y, r.w + (r.x - spot.x), r.h};  // the band runs under the indent
  if (spot.sheet != 28) return r;
  const int k = static_cast<int>(sheet_scale_factor(spot.sheet));
  return {r.x, r.y + 2 * k, r.w, r.h - 2 * k};
}

// The layout of a frame's words. The lines of one box share a letter size: the largest at which every
// line fits its own strip unbroken, so a short line is not written larger than the long one under it.
TextLayout frame_layout(const FrameSpot& spot, const char* words, const Box& room, int largest) {
  const std::vector<int> frames = frames_in_one_size(spot.sheet, spot.variant, spot.frame);
  if (frames.size() < 2) return fit_words(words, room.w, room.h, largest);
  TextLayout size{{}, largest, false};
  for (int f : frames) {
    const char* line = frame_words_in(spot.language, spot.sheet, spot.variant, f);
    FrameSpot other{spot.sheet, spot.variant, f, 0, 0, 0, 0, spot.language};
    if (!line || !placeholder_frame_size(spot.language, spot.sheet, spot.variant, f, &other.w, &other.h)) continue;
    const Box r = words_space(other);
    const TextLayout own = fit_unbroken(line, r.w, r.h, largest);
    if (smaller_than(own, size)) size = own;
  }
  return fit_words(words, room.w, room.h, size.scale, !size.small);
}

}  // namespace

void paint_frame(Canvas* canvas, const FrameSpot& spot, bool opaque) {
  const Box b{spot.x, spot.y, spot.w, spot.h};
  canvas->set_clip(b.x, b.y, b.w, b.h);
  if (opaque) canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
  const char* words = frame_words_in(spot.language, spot.sheet, spot.variant, spot.frame);
  // Hi-res pictures are drawn one screen pixel per picture pixel, so their words may be larger. Words
  // start at the left like a line of text, save those the game centres; a lone digit or sign fills its cell.
  const int largest = is_picture_sheet(spot.sheet) ? 6 : 2;
  const Look look = words && !opaque ? look_of(spot) : Look::kOrdinary;
  if (look == Look::kLit) paint_lit_marks(canvas, lit_space(spot), spot.sheet == 45);
  const bool lit = look == Look::kLit || look == Look::kLitBare;
  const uint32_t ink = lit ? kLitInk : look == Look::kPlain ? kPlainInk : kInk;
  const Box room = words_space(spot);
  if (words && room.w >= 3 && room.h >= 3) {
    const TextLayout t = frame_layout(spot, words, room, largest);
    const bool left_aligned = words[0] && words[1] && !drawn_centred(spot);
    if (!opaque) stamp_text(canvas, t, room.x, room.y, room.w, room.h, left_aligned, ink, true);
    stamp_text(canvas, t, room.x, room.y, room.w, room.h, left_aligned, ink, false);
    if (is_window_size_name(spot)) paint_window_sizes(canvas, spot, ink);
  } else if (!paint_role(canvas, spot, b) && !paint_scene_picture(canvas, spot, b)) {
    paint_quiet_frame(canvas, spot, b, opaque);
  }
  canvas->set_clip(0, 0, canvas->width, canvas->height);
}

bool frame_is_plain(const FrameSpot& spot) {
  if (frame_words(spot.sheet, spot.variant, spot.frame) && spot.w >= 3 && spot.h >= 3) return false;
  Canvas scratch(spot.x + spot.w, spot.y + spot.h, kGround);
  scratch.set_clip(spot.x, spot.y, spot.w, spot.h);
  const Box b{spot.x, spot.y, spot.w, spot.h};
  return !paint_role(&scratch, spot, b) && !paint_scene_picture(&scratch, spot, b);
}

// In the second fight of the final room the game draws no blocks, only this sky and, below it, the
// sky once more turned upside down round view y 188: the floor the player stands on (view y 200
// down to the HUD at 220) is what that copy shows, rows 51 up to 32 of the picture. They hold a
// glow fading from a bright edge, the floor's lit top there; upright, the same glow is a band of the
// aurora.
namespace {
void paint_sky_floor(Canvas* canvas) {
  constexpr int kTurnedAboutY = 188, kFloorTopY = 200, kFieldBottomY = 220;
  const int half = canvas->height / 2;
  const int edge_row = kTurnedAboutY + half - 1 - kFloorTopY;         // shows at the floor's top
  const int last_row = kTurnedAboutY + half - 1 - (kFieldBottomY - 1);  // shows just above the HUD
  for (int y = std::max(0, last_row); y <= edge_row && y < canvas->height; ++y) {
    const int from_edge = edge_row - y;  // 0 at the floor's top, growing into the floor
    const int fade = std::max(0, from_edge - 2) * 6;
    const uint32_t c = from_edge < 2 ? rgb(208, 244, 236) : rgb(110 - fade * 2 / 5, 200 - fade, 190 - fade * 3 / 4);
    canvas->fill_rect(0, y, canvas->width, 1, c);
  }
}
}  // namespace

void paint_whole_picture(Canvas* canvas, const std::string& file_name, const char* words) {
  const std::string stem = file_name.substr(0, file_name.rfind('.'));
  if (stem == "GameManual00") return paint_notice_banner(canvas, words);
  uint32_t h = 2166136261u;
  for (char c : file_name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  h = mix32(h);
  const int w = canvas->width, ht = canvas->height;
  // The first character's ending lays its lines over EndingCG, so it is a quiet backdrop too.
  const bool backdrop = stem.rfind("bg", 0) == 0 || stem == "Aurora" || stem == "TitleBase" || stem == "DataBack" ||
                        stem == "StageBase" || stem.rfind("TitleLogo", 0) == 0 || stem == "EndingCG";
  Box panel{0, 0, w, ht};  // where the words go
  if (stem == "Aurora") {
    // The sky of the stages' opening parts, drawn once and once upside down below a black gap: a
    // faint aurora over a night that darkens to black at the bottom edge, so the gap reads as the
    // horizon and the translucent ground boxes drawn over it stand out.
    for (int y = 0; y < ht; ++y) {
      const int k = 32 * (ht - 1 - y) / std::max(1, ht - 1);  // 32 at the top, 0 at the bottom
      for (int x = 0; x < w; ++x) {
        const int period = std::max(8, w / 2);
        const int phase = (x + static_cast<int>(h & 255)) % period;
        const int centre = ht * 3 / 10 + (ht / 6) * std::abs(2 * phase - period) / period;
        const int off = std::abs(y - centre), reach = std::max(1, ht / 5);
        const int glow = off < reach ? 28 * (reach - off) / reach : 0;
        const uint32_t r = static_cast<uint32_t>(k / 4), g = static_cast<uint32_t>(k / 3 + glow * k / 32);
        const uint32_t bl = static_cast<uint32_t>(k + glow * k / 64);
        canvas->put(x, y, rgb(r, g, bl));
      }
    }
    paint_sky_floor(canvas);
  } else if (backdrop) {
    // Dark, low-contrast sky over two ranges of hills, so the play field stands out.
    const uint32_t tint_r = h & 15, tint_g = (h >> 4) & 15, tint_b = (h >> 8) & 15;
    for (int y = 0; y < ht; ++y) {
      const uint32_t k = static_cast<uint32_t>(y * 24 / std::max(1, ht));
      canvas->fill_rect(0, y, w, 1, rgb(8 + tint_r + k / 2, 10 + tint_g + k / 2, 24 + tint_b + k));
    }
    for (int range = 0; range < 2; ++range) {
      const int base = ht * (range == 0 ? 62 : 78) / 100, rise = ht / (range == 0 ? 6 : 9);
      const int period = std::max(8, w / (range == 0 ? 3 : 5));
      const uint32_t c = range == 0 ? rgb(30 + tint_r, 36 + tint_g, 52 + tint_b) : rgb(22 + tint_r, 28 + tint_g, 40 + tint_b);
      for (int x = 0; x < w; ++x) {
        const int phase = (x + static_cast<int>((h >> (12 + range * 4)) & 255)) % period;
        const int tri = std::abs(2 * phase - period);  // 0..period
        const int top = base - rise + rise * tri / period;
        canvas->fill_rect(x, top, 1, ht - top, c);
      }
    }
  } else {
    // The game-over banner is drawn from screen x 279 over the menu window centred on x 639: it keeps
    // to the part of its picture centred on the window, the rest black like the screen round it. The
    // stage select's stage picture settles at screen x 549, over the info window that ends at 639: it
    // leaves its first 96 columns clear.
    if (stem == "GameOver") panel.w = std::min(w, 2 * (639 - 279));
    if (stem.rfind("StageChara", 0) == 0) {
      panel = {96, 0, w - 96, ht};
      canvas->fill_rect(0, 0, panel.x, ht, kGround);
    }
    canvas->fill_rect(panel.x, 0, panel.w, ht, rgb(40 + (h & 0x1F), 40 + ((h >> 8) & 0x1F), 56 + ((h >> 16) & 0x1F)));
    canvas->frame_rect(panel.x, 0, panel.w, ht, std::max(1, std::min(panel.w, ht) / 96), 0xFFA0A8B8u);
  }
  // The title and the boot logo show the game's name; other pictures their words or nothing, never
  // their own name.
  if (stem.rfind("TitleLogo", 0) == 0) {
    // The press-button prompt's frame is drawn from x 116 of the 400 and is 64 wide, so its middle
    // stands at screen x 483 (the first picture is drawn from screen x 39, the second from 0): the
    // name is centred over it.
    const int axis = 483 - (stem == "TitleLogo" ? 39 : 0), half = std::min(axis, w - axis) * 15 / 16;
    paint_words(canvas, axis - half, ht / 10, 2 * half, ht / 4, "QUILLMOOR", kGold, false, 16, true);
  } else if (stem == "Logo2") {
    paint_words(canvas, w / 16, ht / 4, w * 7 / 8, ht / 2, "QUILLMOOR", kGold, false, 16, true);
  } else if (words) {
    paint_words(canvas, panel.x, panel.y, panel.w, panel.h, words, kInk, false, 8, true);
  }
}
