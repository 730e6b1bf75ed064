#include "tools/placeholder_art.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "resources/sprite_tables.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_words.h"

namespace {

constexpr uint32_t kGround = kPlaceholderGround;
constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kEdge = 0xFF101018u;
constexpr uint32_t kPanel = 0xFF141C34u;
constexpr uint32_t kGold = 0xFFFFC830u;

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

template <size_t N>
uint32_t pick(const uint32_t (&palette)[N], uint32_t h) {
  return palette[h % N];
}

// ---- the font ------------------------------------------------------------------------------

// 5 x 7 capitals, digits and signs, one row per entry, bit 4 the left column.
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {',', {0, 0, 0, 0, 12, 4, 8}},       {':', {0, 12, 12, 0, 12, 12, 0}},
    {';', {0, 12, 12, 0, 12, 4, 8}},     {'!', {4, 4, 4, 4, 4, 0, 4}},        {'?', {14, 17, 1, 2, 4, 0, 4}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'+', {0, 4, 4, 31, 4, 4, 0}},       {'/', {1, 1, 2, 4, 8, 16, 16}},
    {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'"', {10, 10, 0, 0, 0, 0, 0}},      {'(', {2, 4, 8, 8, 8, 4, 2}},
    {')', {8, 4, 2, 2, 2, 4, 8}},        {'%', {24, 25, 2, 4, 8, 19, 3}},     {'&', {12, 18, 20, 8, 21, 18, 13}},
    {'*', {0, 4, 21, 14, 21, 4, 0}},     {'#', {10, 10, 31, 10, 31, 10, 10}}, {'=', {0, 0, 31, 0, 31, 0, 0}},
    {'<', {2, 4, 8, 16, 8, 4, 2}},       {'>', {8, 4, 2, 1, 2, 4, 8}},        {'_', {0, 0, 0, 0, 0, 0, 31}},
    {'^', {4, 10, 17, 0, 0, 0, 0}},      {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// 3 x 5 capitals and digits for labels in frames too small for the large font.
struct SmallGlyph {
  char c;
  uint8_t rows[5];
};
constexpr SmallGlyph kSmallFont[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'.', {0, 0, 0, 0, 2}}, {'_', {0, 0, 0, 0, 7}}, {'/', {1, 1, 2, 4, 4}}, {' ', {0, 0, 0, 0, 0}},
    {'-', {0, 0, 7, 0, 0}}, {':', {0, 2, 0, 2, 0}}, {'?', {6, 1, 2, 0, 2}}, {'^', {2, 5, 0, 0, 0}},
    {'*', {5, 2, 7, 2, 5}},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The rows of a character's glyph in the chosen font (rows, height, width); unknown characters read '?'.
const uint8_t* glyph_rows(char c, bool small) {
  c = upper(c);
  if (small) {
    for (const SmallGlyph& g : kSmallFont)
      if (g.c == c) return g.rows;
    return glyph_rows('?', true);
  }
  for (const Glyph& g : kFont)
    if (g.c == c) return g.rows;
  return glyph_rows('?', false);
}

struct FontShape {
  int columns, rows;
};
FontShape font_shape(bool small) { return small ? FontShape{3, 5} : FontShape{5, 7}; }

int line_width(const std::string& s, int scale, bool small) {
  return s.empty() ? 0 : static_cast<int>(s.size()) * (font_shape(small).columns + 1) * scale - scale;
}

int edge_of(int scale) { return std::max(1, (scale + 1) / 3); }

// The room kept free around words: their dark edge, and in a large panel (a pop-up, a manual page)
// a border of a sixteenth of its shorter side, so the words do not run into its rim.
int margin_of(int scale, int w, int h) {
  const int e = edge_of(scale);
  return std::min(w, h) >= 200 ? std::max(e, std::min(w, h) / 16) : e;
}

std::vector<std::string> split_lines(const char* words) {
  std::vector<std::string> lines(1);
  for (const char* p = words; *p; ++p) {
    if (*p == '\n')
      lines.emplace_back();
    else
      lines.back() += *p;
  }
  return lines;
}

// Lines broken at spaces so each fits `width` (a word longer than the width keeps its own line).
std::vector<std::string> wrap_lines(const std::vector<std::string>& lines, int width, int scale, bool small) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string current;
    size_t start = 0;
    while (start <= line.size()) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      const std::string word = line.substr(start, end - start);
      const std::string joined = current.empty() ? word : current + " " + word;
      if (!current.empty() && line_width(joined, scale, small) > width) {
        out.push_back(current);
        current = word;
      } else {
        current = joined;
      }
      start = end + 1;
    }
    out.push_back(current);
  }
  return out;
}

struct TextLayout {
  std::vector<std::string> lines;
  int scale;
  bool small;
};

bool layout_fits(const TextLayout& t, int w, int h) {
  const int e = margin_of(t.scale, w, h);
  int widest = 0;
  for (const std::string& line : t.lines) widest = std::max(widest, line_width(line, t.scale, t.small));
  const int pitch = (font_shape(t.small).rows + 2) * t.scale;
  const int tall = static_cast<int>(t.lines.size()) * pitch - 2 * t.scale;
  return widest + 2 * e <= w && tall + 2 * e <= h;
}

// The largest layout that fits: the large font at the largest scale whose lines fit as they are or,
// for words given as one line, broken at spaces (a help line in a tall frame reads better on two
// lines than as a thin one); then the small font the same way. Lines broken by the words themselves
// are kept. When nothing fits, the small font wrapped, clipped by the frame.
TextLayout fit_words(const char* words, int w, int h, int largest_scale) {
  const std::vector<std::string> lines = split_lines(words);
  const bool one_line = lines.size() == 1;
  for (bool small : {false, true}) {
    for (int scale = largest_scale; scale >= 1; --scale) {
      TextLayout t{lines, scale, small};
      if (layout_fits(t, w, h)) return t;
      if (!one_line && scale > 1) continue;
      TextLayout wrapped{wrap_lines(lines, w - 2 * margin_of(scale, w, h), scale, small), scale, small};
      if (layout_fits(wrapped, w, h)) return wrapped;
    }
  }
  return {wrap_lines(lines, w - 2, 1, true), 1, true};
}

void stamp_text(Canvas* canvas, const TextLayout& t, int x, int y, int w, int h, bool left_aligned, uint32_t ink,
                bool edge_pass) {
  const FontShape shape = font_shape(t.small);
  const int e = edge_of(t.scale), m = margin_of(t.scale, w, h), s = t.scale;
  const int pitch = (shape.rows + 2) * s;
  const int tall = static_cast<int>(t.lines.size()) * pitch - 2 * s;
  int ty = y + std::max(m, (h - tall) / 2);
  for (const std::string& line : t.lines) {
    int tx = left_aligned ? x + m + 1 : x + std::max(m, (w - line_width(line, s, t.small)) / 2);
    for (char c : line) {
      const uint8_t* rows = glyph_rows(c, t.small);
      for (int row = 0; row < shape.rows; ++row)
        for (int col = 0; col < shape.columns; ++col)
          if (rows[row] & (1 << (shape.columns - 1 - col))) {
            const int px = tx + col * s, py = ty + row * s;
            if (edge_pass)
              canvas->fill_rect(px - e, py - e, s + 2 * e, s + 2 * e, kEdge);
            else
              canvas->fill_rect(px, py, s, s, ink);
          }
      tx += (shape.columns + 1) * s;
    }
    ty += pitch;
  }
}

// ---- shapes --------------------------------------------------------------------------------

struct Box {
  int x, y, w, h;
};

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
constexpr uint32_t kSkin = 0xFFF4C8A0u;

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

void paint_tile(Canvas* canvas, const Box& b, int variant, uint32_t h) {
  const uint32_t base = stone_of(variant, h);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) canvas->put(b.x + x, b.y + y, brick_at(x, y, base));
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
      }
    }
}

// A picture laid over blocks: snow along the surfaces (the caps) or dark scenery where it hangs in
// the open; clear over the solids, so it never hides the ground.
void paint_block_overlay(Canvas* canvas, const Box& b, int frame) {
  constexpr int kFirstCap = 7;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const int px = b.x + x, py = b.y + y;
      const TileUse use = placeholder_tile_use(37, 0, px, py);
      if (use == TileUse::kTop)
        canvas->put(px, py, 0xFFF8FCFFu);
      else if (frame < kFirstCap && (use == TileUse::kBack || use == TileUse::kUnused))
        canvas->put(px, py, back_at(x, y, rgb(20, 40, 24)));
    }
}

// Half way between two colours.
uint32_t midway(uint32_t a, uint32_t b) {
  auto ch = [&](int shift) { return (((a >> shift) & 255) + ((b >> shift) & 255)) / 2; };
  return rgb(ch(16), ch(8), ch(0));
}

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

// The rim colours of the window styles.
constexpr uint32_t kWindowRims[] = {0xFFF0E6C8u, 0xFF90C8F0u, 0xFFF0C850u, 0xFFF0A0C0u,
                                    0xFFA0E0A0u, 0xFFF8F8F8u, 0xFFF0A050u, 0xFFC0A0F0u};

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
      paint_window_piece(canvas, b, frame - kFirstPiece[style], kWindowRims[style]);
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

// Straight alpha on a colour; 0 leaves the pixel to the ground.
uint32_t with_alpha(uint32_t c, int alpha) {
  return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | (c & 0xFFFFFFu);
}

// A cursor or arrow: a yellow triangle with a dark rim. `glow` puts a faint halo round a small side
// arrow, on the ground only: the pulse drawn over the plain arrow then lights its whole stretch of the
// row, still clear of the values.
void paint_pointer(Canvas* canvas, const Box& frame, int dir, uint32_t colour, bool glow = false) {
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


int isqrt(int64_t v) {
  int64_t r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return static_cast<int>(r);
}

// The direction of (dx, dy) in 256ths of a turn, near enough for patterns.
int rough_angle(int64_t dx, int64_t dy) {
  const int64_t ax = std::abs(dx), ay = std::abs(dy);
  if (ax == 0 && ay == 0) return 0;
  const int in_quarter = static_cast<int>(ax >= ay ? 32 * ay / ax : 64 - 32 * ax / ay);
  if (dx >= 0 && dy >= 0) return in_quarter;
  if (dx < 0 && dy >= 0) return 128 - in_quarter;
  if (dx < 0) return 128 + in_quarter;
  return (256 - in_quarter) & 255;
}

// The effect frames the game draws enlarged, with the most screen pixels it gives one of their pixels
// (three times the largest scale they are drawn at): the entrance flash and the rings of rays (2, 3),
// the boss's last burst (15), the clouds (16), the exit rings (145, 146), the guard ring (sheet 35,
// 95), and the screen flashes, white (186) and red (181, 191). Every other effect is drawn at most
// three times enlarged.
struct Enlarged {
  int sheet, frame, zoom;
};
constexpr Enlarged kEnlarged[] = {{36, 2, 7},       {36, 3, 6},       {36, 15, 6},       {36, 16, 14},
                                  {36, 145, 5},     {36, 146, 5},     {35, 95, 17},      {36, 186, 180},
                                  {36, 181, 360},   {36, 191, 360}};

int largest_zoom(int sheet, int frame) {
  for (const Enlarged& e : kEnlarged)
    if (e.sheet == sheet && e.frame == frame) return e.zoom;
  return 3;
}

// An effect: a faint glow with a small hot core and four thin rays; larger ones add one thin dashed
// ring (bursts, sparks, slashes). The game enlarges effects and draws some several times over one
// spot, so only the strokes and the core are strong and the stage stays visible through the rest.
// Enlarged past their size on the sheet, strokes and core grow with the picture; there they stay
// faint, and a line one pixel wide is only strong while that pixel covers at most four on screen.
void paint_burst(Canvas* canvas, const Box& frame, uint32_t h, int frame_number, int zoom) {
  if (std::max(frame.w, frame.h) <= 16) return paint_shot(canvas, frame, h);
  constexpr uint32_t kBright[] = {0xFFFFA830u, 0xFF60E0FFu, 0xFFFFF0A0u, 0xFFFF70C0u};
  const uint32_t c = pick(kBright, h);
  const uint32_t hot = 0xFFFFFFF0u;
  const int line_cap = zoom <= 4 ? 255 : 90 * 4 / zoom, core_cap = zoom <= 3 ? 255 : std::min(90, line_cap);
  // Shapes are laid out in a d x d square stretched over the frame; distances in 1/16 px of it.
  const int d = std::min(frame.w, frame.h);
  const int outer = d * 8 * 15 / 16;  // the glow's reach
  const int ray_end = d * 8 * 5 / 8;
  const bool ringed = d > 32;
  const int ring = d * 16 * (24 + 5 * (frame_number % 4)) / 100;  // neighbouring frames grow the ring
  const int stroke = 16 * std::max(1, d / 64);
  const int core = std::max(20, d * 16 / 10);
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x) {
      const int64_t dx = static_cast<int64_t>(2 * x + 1 - frame.w) * 8 * d / frame.w;
      const int64_t dy = static_cast<int64_t>(2 * y + 1 - frame.h) * 8 * d / frame.h;
      const int r = isqrt(dx * dx + dy * dy);
      int alpha = 0;
      uint32_t colour = c;
      if (r < outer) alpha = 24 * (outer - r) * (outer - r) / (outer * outer);
      if (ringed && rough_angle(dx, dy) / 8 % 3 != 2) {
        const int off_ring = std::abs(r - ring);
        if (off_ring * 2 < stroke)
          alpha = std::min(200, line_cap);
        else if (off_ring * 2 < stroke + 24 && zoom <= 3)
          alpha = std::max(alpha, 30);  // a soft edge either side of the stroke
      }
      if ((x == frame.w / 2 || y == frame.h / 2) && r > core / 2 && r < ray_end)
        alpha = std::max(alpha, std::min(line_cap, 40 + 170 * (ray_end - r) / ray_end));  // rays fade towards their tips
      if (r < core) {
        const int k = core - r;
        const int a = std::min(core_cap, 235 * k * k / (core * core));
        if (a > alpha) alpha = a, colour = hot;
      }
      if (alpha > 0) canvas->put(frame.x + x, frame.y + y, with_alpha(colour, alpha));
    }
}

// A flash the game grows over the whole screen (white, or red for the final area's event, drawn up to
// eight times over): one soft round glow, a tint rather than a picture.
void paint_screen_flash(Canvas* canvas, const Box& frame, bool red) {
  const int peak = red ? 12 : 40;
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x) {
      const int64_t dx = (2 * x + 1 - frame.w) * 256 / frame.w, dy = (2 * y + 1 - frame.h) * 256 / frame.h;
      const int r = isqrt(dx * dx + dy * dy);
      if (r < 256) canvas->put(frame.x + x, frame.y + y, with_alpha(red ? 0xFFFF3030u : 0xFFFFFFFFu, std::min(peak, peak * (256 - r) / 96)));
    }
}

// ---- the player's attacks ------------------------------------------------------------------------

// The player's shots and strikes are what a player must see at once: solid and bright, filling their
// frames, in the character's own cool colours round a white-hot core (enemy shots are hot balls). The
// art faces left, the way the game draws it before mirroring.
enum class Attack { kBolt, kStar, kFlame, kSword, kSlash, kFlash };

struct AttackLook {
  Attack shape;
  int character;
  int step;  // the frame's place in its animation, for shapes that change
};

// The frames of the two characters' attacks: the first character's spread shots (128-130, 10, 11)
// and wave shots (256, 131-134); the second's fire blast (135, 136, 12, 17, 40-43), falling swords in
// flight (137, 138, 24, 31, 7) and stuck in the ground (141, 142, 46-47, 44-45, 22-23), its rising
// slash (13) and, on the second effect sheet, the muzzle flash (91-94).
bool attack_look(int sheet, int frame, AttackLook* look) {
  auto any_of = [frame](std::initializer_list<int> frames) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  };
  if (sheet == 35) {
    if (frame < 91 || frame > 94) return false;
    *look = {Attack::kFlash, 1, frame - 91};
    return true;
  }
  if (sheet != 36) return false;
  if (any_of({128, 129, 130, 10, 11}))
    *look = {Attack::kBolt, 0, 0};
  else if (any_of({256, 131, 132, 133, 134}))
    *look = {Attack::kStar, 0, 0};
  else if (any_of({135, 136, 12, 17}) || (frame >= 40 && frame <= 43))
    *look = {Attack::kFlame, 1, frame & 3};
  else if (any_of({137, 138, 24, 31, 7, 141, 142, 22, 23}) || (frame >= 44 && frame <= 47))
    *look = {Attack::kSword, 1, 0};
  else if (frame == 13)
    *look = {Attack::kSlash, 1, 0};
  else
    return false;
  return true;
}

// Where a point lies in an attack's shape, in 256ths: 256 and less inside, below kCore in the white
// core, up to kGlow in the soft glow around it. (dx, dy) run from -256 to 256 across the frame.
constexpr int kCore = 128, kGlow = 330;
int attack_depth(const AttackLook& look, int dx, int dy) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  switch (look.shape) {
    case Attack::kBolt: {
      // A comet lying along the frame: a round head at the tip (left), a tail thinning to the right.
      const int t = std::clamp((dx + 240) * 256 / 480, 0, 256);
      const int thick = 112;
      const int half = t < 80 ? thick * isqrt(80 * 80 - (80 - t) * (80 - t)) / 80 : thick * (256 - (t - 80) * 200 / 176) / 256;
      if (dx < -240 || dx > 240) return 1 << 12;
      return ay * 256 / std::max(1, half);
    }
    case Attack::kStar:
    case Attack::kFlash: {
      // Four long rays round a small round middle; the flash shrinks a little as it fades out.
      const int reach = look.shape == Attack::kFlash ? 250 - 16 * look.step : 250;
      const int s = isqrt(static_cast<int64_t>(ax) * 256) + isqrt(static_cast<int64_t>(ay) * 256);
      const int star = s * s / std::max(1, reach);
      const int round = isqrt(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy) * 256 / (reach * 2 / 5);
      return std::min(star * 3 / 4, round);
    }
    case Attack::kFlame: {
      // A ball with tongues of flame that turn from frame to frame.
      const int r = isqrt(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy);
      const int wave = std::abs(((rough_angle(dx, dy) * 5 + 16 * look.step) & 63) - 32);  // 0..32
      return r * 256 / (180 + 2 * wave);
    }
    case Attack::kSlash: {
      // An arc over the frame, the edge of a blade swung up: thickest at its top, thinning to points.
      const int64_t oy = dy - 110;
      const int r = isqrt(static_cast<int64_t>(dx) * dx + oy * oy);
      if (oy >= 0 || r == 0) return 1 << 12;
      const int half = 8 + static_cast<int>(72 * -oy / r);
      return std::abs(r - 240) * 256 / half;
    }
    case Attack::kSword:
      break;
  }
  return 1 << 12;
}

void paint_attack(Canvas* canvas, const Box& frame, const AttackLook& look) {
  const uint32_t glow = look.character == 0 ? 0xFF2890FFu : 0xFF20C860u;
  const uint32_t body = look.character == 0 ? 0xFF80D8FFu : 0xFF70F0A0u;
  constexpr uint32_t kWhite = 0xFFF4FFFFu;
  canvas->fill_rect(frame.x, frame.y, frame.w, frame.h, kGround);
  if (look.shape == Attack::kSword) {
    // A sword falling point first: a long white blade in a glow, a guard and a grip in the
    // character's colour.
    const int w = frame.w, h = frame.h, cx = frame.x + w / 2;
    const int blade = std::max(2, w / 8), top = frame.y + h * 3 / 10, point = std::max(2, h / 6);
    canvas->fill_rect(cx - blade, top, 2 * blade, frame.y + h - point - top, kWhite);
    triangle(canvas, {cx - blade, frame.y + h - point, 2 * blade, point}, 2, kWhite);
    canvas->fill_rect(cx - std::max(1, blade / 3), top, std::max(1, 2 * (blade / 3)), h - point - h * 3 / 10, body);
    canvas->fill_rect(cx - w * 3 / 10, top - std::max(2, h / 14), w * 3 / 5, std::max(2, h / 14), glow);
    canvas->fill_rect(cx - std::max(1, blade * 2 / 3), frame.y + h / 20, std::max(2, blade * 4 / 3),
                      top - std::max(2, h / 14) - frame.y - h / 20, shade(glow, 2, 3));
    // A glow hugging the sword, a pixel deep in the small frames and two in the large.
    outline(canvas, frame, with_alpha(glow, 200));
    if (w > 32) outline(canvas, frame, with_alpha(glow, 110));
    return;
  }
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x) {
      const int dx = (2 * x + 1 - frame.w) * 256 / frame.w, dy = (2 * y + 1 - frame.h) * 256 / frame.h;
      const int depth = attack_depth(look, dx, dy);
      if (depth >= kGlow) continue;
      const uint32_t c = depth < kCore  ? kWhite
                         : depth <= 256 ? body
                                        : with_alpha(glow, 200 - 120 * (depth - 256) / (kGlow - 256));
      canvas->put(frame.x + x, frame.y + y, c);
    }
}

// A character on the select screen: the figure standing on a lit panel; the small frames (the one
// not under the cursor) dimmer, a locked one a dark shape with a question mark.
void paint_select_figure(Canvas* canvas, const Box& b, int character, bool locked, bool small) {
  const uint32_t body = character_colour(character);
  canvas->fill_rect(b.x, b.y, b.w, b.h, small ? 0xFF182038u : 0xFF202C4Cu);
  const int rim = std::max(1, std::min(b.w, b.h) / 40);
  canvas->frame_rect(b.x, b.y, b.w, b.h, rim, locked ? 0xFF505868u : shade(body, small ? 3 : 5, 4));
  const int fh = b.h * 7 / 8, fw = std::max(6, fh * 3 / 5);
  const Box figure{b.x + (b.w - fw) / 2, b.y + b.h - fh - rim - 1, fw, fh};
  canvas->fill_ellipse(figure.x - fw / 4, b.y + b.h - rim - 1 - fh / 10, fw * 3 / 2, fh / 8, 0xFF101828u);
  if (locked) {
    // The figure's shape alone: drawn, then every painted pixel of it darkened.
    paint_character(canvas, figure, character);
    for (int y = figure.y; y < figure.y + figure.h; ++y)
      for (int x = figure.x; x < figure.x + figure.w; ++x)
        if (canvas->at(x, y) != (small ? 0xFF182038u : 0xFF202C4Cu) && canvas->at(x, y) != 0xFF101828u)
          canvas->put(x, y, 0xFF303848u);
    paint_words(canvas, b.x, b.y + b.h / 4, b.w, b.h / 2, "?", 0xFFB8BCC8u, false, 8, true);
    return;
  }
  paint_character(canvas, figure, character);
}

// ---- highlighted and plain frames -------------------------------------------------------------

// A cursor's row and a chosen value are drawn with their own frames, often right over the plain
// ones: those get gold ink on a gold band with a bar at the left and a line below, and the plain
// value digits beside them are dimmed, so the choice reads at a glance.
enum class Look { kOrdinary, kPlain, kLit };
constexpr uint32_t kLitInk = 0xFFFFD040u;
constexpr uint32_t kLitMark = 0xFFFFB020u;
constexpr uint32_t kPlainInk = 0xFF8890A8u;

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
      if (s.frame >= 16 && s.frame <= 25) return Look::kLit;
      if (s.frame >= 48 && s.frame <= 57) return Look::kPlain;
      return Look::kOrdinary;
    default:
      return Look::kOrdinary;
  }
}

// The part of a frame its words and highlight keep to, where the game draws something else over the
// rest: the play-time's first digit starts 43 pixels into its label (centred at 52 and drawn at 0.7,
// its glyph left of its cell's middle); the button panel beside the Custom layout starts 125 pixels
// into it.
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
  // The stage select's title stands at 9 in a window reaching to 109; its frame is 128 wide.
  if (s.sheet == 13 && s.frame == 70) return {b.x, b.y, std::min(b.w, (109 - 2 - 9) * k), b.h};
  // The guide bar under the front end's help lines ends 15 screen pixels below their top (it spans
  // 660-693, the lines start at 678 and are 48 tall): the letters keep to those rows, their dark
  // edge's last row lying on the black below.
  if (s.sheet == 38) return {b.x, b.y, b.w, std::min(b.h, 16)};
  // The pause menu's camera page: the row names at 70, the first value's side arrow reaching back to
  // 206. The names keep 6 short of it.
  if (s.sheet == 40 && s.variant == 4 && (s.frame == 37 || s.frame == 38)) return {b.x, b.y, std::min(b.w, 130 * k), b.h};
  // Digits and signs keep to the left half of their cell: the manual draws the page numbers, large
  // and small, with their cells half past the right edge of the screen, and the page's rim reaches 3
  // pixels into the large one. Numbers and clock faces are laid out cell by cell, so every large cell
  // keeps the same place and still lines up. (The pause menu's volume page puts its side arrows either
  // side of a small cell's middle, so they stand unevenly round its digit: the manual wins.)
  if (s.sheet == 28) return b.w > 16 * k ? Box{b.x + 3 * k, b.y, b.w / 2 - 3 * k, b.h} : Box{b.x, b.y, b.w / 2, b.h};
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
  return b;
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

void paint_lit_marks(Canvas* canvas, const Box& b) {
  tint_box(canvas, b, kLitMark, 72);
  const int t = std::max(1, std::min(b.w, b.h) / 16);
  canvas->fill_rect(b.x, b.y, t + 1, b.h, kLitMark);
  canvas->fill_rect(b.x, b.y + b.h - t, b.w, t, kLitMark);
}

// A portrait: a large face, a playable character's or a boss's, in the head box given or else
// centred in the frame.
void paint_portrait(Canvas* canvas, const Box& b, int who, const Box* head_box = nullptr) {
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

// ---- screens met in the first hour: pictures instead of sheet labels ---------------------------

// Clears a frame's box to the transparent ground: pictures cut from overlapping spots must not keep
// what a neighbour painted there.
void clear_box(Canvas* canvas, const Box& b) { canvas->fill_rect(b.x, b.y, b.w, b.h, kGround); }

// The notice that a power-up can be bought now stays over the top of the play field for seconds. The
// game draws it 24 view pixels above the top edge, so its first 72 rows are never seen; it is a slim
// translucent strip just under them and clear below, so the player and the enemies stay in sight.
void paint_notice_banner(Canvas* canvas, const char* words) {
  const int w = canvas->width, h = canvas->height;
  const int top = h * 3 / 16, band = h / 8;
  canvas->fill_rect(0, 0, w, h, kGround);
  tint_box(canvas, {0, top, w, band}, kPanel, 168);
  const int line = std::max(1, band / 16);
  canvas->fill_rect(0, top, w, line, with_alpha(kGold, 224));
  canvas->fill_rect(0, top + band - line, w, line, with_alpha(kGold, 224));
  paint_words(canvas, 0, top + line, w, band - 2 * line, words, kGold, false, 3, true);
}

// A gem's shape in the box: its crown and pavilion, as paint_gem cuts them.
bool in_gem(const Box& frame, int x, int y) {
  const Box b = inset(frame, std::max(1, std::min(frame.w, frame.h) / 8));
  const int crown = b.h / 3;
  if (x < b.x || x >= b.x + b.w || y < b.y || y >= b.y + b.h) return false;
  const int dx = std::abs(2 * (x - b.x) + 1 - b.w);  // 0 at the middle, b.w at the sides
  if (y - b.y < crown) return dx * crown <= b.w * (y - b.y + 1) + b.w * crown / 2;
  return dx * (b.h - crown) <= b.w * (b.y + b.h - y);
}

// The HUD's item pair: frames 68-74 (32 x 48) drawn half size centred at (6, 233) and (18, 233), over
// the portrait's lower corner (0-32 x 204-236) and the bottom of the screen. The gem keeps to columns
// 6-26 and rows 6-30 of its frame, which show at 1-11 (13-23) across and 224-236 down: inside the
// portrait, clear of the other slot and of the face above.
Box hud_slot(const Box& frame) {
  const int k = std::max(1, frame.w / 32);
  return {frame.x + 6 * k, frame.y + 6 * k, 20 * k, 24 * k};
}

// The HUD's portrait (0-32 x 204-236): the face in its upper left, clear of the item pair below it.
void paint_hud_portrait(Canvas* canvas, const Box& b, int who) {
  const int k = std::max(1, b.w / 32);
  const Box head{b.x + 2 * k, b.y + 1 * k, 18 * k, 18 * k};
  paint_portrait(canvas, b, who, &head);
}

// An empty slot of the HUD's item pair: only the outline of the gem it will hold and a faint shade
// inside.
void paint_empty_gem_slot(Canvas* canvas, const Box& frame) {
  clear_box(canvas, frame);
  const Box gem = hud_slot(frame);
  for (int y = gem.y; y < gem.y + gem.h; ++y)
    for (int x = gem.x; x < gem.x + gem.w; ++x) {
      if (!in_gem(gem, x, y)) continue;
      const bool rim = !in_gem(gem, x - 1, y) || !in_gem(gem, x + 1, y) || !in_gem(gem, x, y - 1) ||
                       !in_gem(gem, x, y + 1) || !in_gem(gem, x - 2, y) || !in_gem(gem, x + 2, y);
      canvas->put(x, y, rim ? with_alpha(0xFFC8D0E0u, 224) : with_alpha(0xFF101828u, 64));
    }
}

// The results screen's item plate: 161 its left end, 162 the middle stretched under the item's icon
// and name, 163 its right end. The three are cut from one spot, so each paints the plate alike and
// only its own end gets a rim, no deeper than the ends reach past the middle (a seventh of their
// width): the pieces join whichever is painted last.
void paint_item_plate(Canvas* canvas, const Box& b, int frame) {
  const int u = std::max(1, b.h / 24), reach = std::max(1, b.w / 7);
  const uint32_t soft = midway(kGold, kPanel);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const int d = std::min(y, b.h - 1 - y);
      const int end = frame == 161 ? x : frame == 163 ? b.w - 1 - x : reach;
      const uint32_t c = d < u ? kEdge : d < 2 * u ? kGold : d < 3 * u ? soft : kPanel;
      canvas->put(b.x + x, b.y + y, end < (reach + 1) / 2 ? kEdge : end < reach && d >= u ? kGold : c);
    }
}

// Syega, the currency trophies pay: a violet medal with an S (13) in the pop-up that counts it in,
// and its pulse (12), drawn up to four times over the medal, a faint ring round it.
void paint_syega(Canvas* canvas, const Box& cell, int f) {
  clear_box(canvas, cell);
  // A five-digit count starts its first digit 27 pixels into this cell: the mark and its glow keep to
  // the left seven eighths, so the digit stands clear of both.
  const Box frame{cell.x, cell.y + cell.h / 16, cell.w * 7 / 8, cell.h * 7 / 8};
  const Box b = inset(frame, std::max(1, frame.w / 8));
  if (f == 12) {
    const int64_t rx2 = int64_t{frame.w} * frame.w, ry2 = int64_t{frame.h} * frame.h;
    for (int y = 0; y < frame.h; ++y)
      for (int x = 0; x < frame.w; ++x) {
        const int64_t dx = 2 * x + 1 - frame.w, dy = 2 * y + 1 - frame.h;
        const int64_t r = dx * dx * ry2 + dy * dy * rx2, whole = rx2 * ry2;
        if (r <= whole && 2 * r >= whole) canvas->put(frame.x + x, frame.y + y, with_alpha(0xFFE0B0FFu, 40));
      }
    return;
  }
  canvas->fill_ellipse(b.x, b.y, b.w, b.h, 0xFF7040C0u);
  const Box face = inset(b, std::max(1, b.w / 8));
  canvas->fill_ellipse(face.x, face.y, face.w, face.h, 0xFFA070F0u);
  paint_words(canvas, face.x, face.y, face.w, face.h, "S", 0xFFFFFFFFu, false, 6, true);
  outline(canvas, frame, kEdge);
}

// The bar across the middle of the boss cut-in: the two opponents' names stand either side of it.
void paint_cut_in_bar(Canvas* canvas, const Box& b) {
  tint_box(canvas, b, kPanel, 208);
  const int line = std::max(1, b.h / 16);
  canvas->fill_rect(b.x, b.y, b.w, line, kGold);
  canvas->fill_rect(b.x, b.y + b.h - line, b.w, line, kGold);
  paint_words(canvas, b.x, b.y + line, b.w, b.h - 2 * line, "VS", kGold, false, 12, true);
}

// The stage select's info window: 78-81 its corners (NW, SW, NE, SE), 82-85 its edges (W, N, S, E),
// 86 the panel stretched inside; 75 the band under the stage icons, stretched across the screen.
bool paint_stage_select_window(Canvas* canvas, const Box& b, int f) {
  constexpr int kPieceOf[] = {0, 2, 1, 3, 4, 6, 7, 5};  // frames 78-85 as window pieces
  if (f >= 78 && f <= 85) {
    paint_window_piece(canvas, b, kPieceOf[f - 78], kWindowRims[1]);
    return true;
  }
  if (f == 86) {
    canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
    return true;
  }
  if (f == 75) {
    const int u = std::max(1, b.h / 80);
    canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
    canvas->fill_rect(b.x, b.y, b.w, u, kEdge);
    canvas->fill_rect(b.x, b.y + u, b.w, u, kWindowRims[1]);
    return true;
  }
  return false;
}

// A diamond filling the box.
void diamond(Canvas* canvas, const Box& b, uint32_t colour) {
  triangle(canvas, {b.x, b.y, b.w, b.h / 2 + 1}, -2, colour);
  triangle(canvas, {b.x, b.y + b.h / 2, b.w, b.h - b.h / 2}, 2, colour);
}

// The upgrade shop's level marks over each cell: 91 a level bought (a gold diamond), 92 one still to
// buy (a dark hollow one).
void paint_level_mark(Canvas* canvas, const Box& frame, bool bought) {
  clear_box(canvas, frame);
  const Box b = inset(frame, std::max(1, frame.w / 6));
  if (bought) {
    diamond(canvas, b, kGold);
    diamond(canvas, inset(b, std::max(1, b.w / 4)), 0xFFFFF0A0u);
  } else {
    diamond(canvas, b, 0xFF8088A0u);
    diamond(canvas, inset(b, std::max(1, b.w / 6)), 0xFF202838u);
  }
  outline(canvas, frame, kEdge);
}

// A sword pointing up: the blade, a gold guard and the grip.
void paint_sword(Canvas* canvas, const Box& b) {
  const int blade = std::max(2, b.w / 5), cx = b.x + b.w / 2;
  const int tip = std::max(2, b.h / 6), guard_y = b.y + b.h * 2 / 3;
  triangle(canvas, {cx - blade / 2, b.y, blade, tip}, -2, 0xFFE8F0FFu);
  canvas->fill_rect(cx - blade / 2, b.y + tip, blade, guard_y - b.y - tip, 0xFFD0D8E8u);
  canvas->fill_rect(b.x + b.w / 6, guard_y, b.w * 2 / 3, std::max(2, b.h / 12), kGold);
  canvas->fill_rect(cx - blade / 3, guard_y, std::max(1, blade * 2 / 3), b.y + b.h - guard_y, 0xFF8A5A2Au);
  outline(canvas, b, kEdge);
}

// A padlock: a grey body under a hoop.
void paint_padlock(Canvas* canvas, const Box& b) {
  const int bw = b.w * 3 / 4, bh = b.h / 2, bx = b.x + (b.w - bw) / 2, by = b.y + b.h - bh;
  const int t = std::max(2, b.w / 8);
  canvas->fill_ellipse(bx + bw / 8, b.y, bw * 3 / 4, bh + bh / 2, 0xFFA0A8B8u);
  canvas->fill_ellipse(bx + bw / 8 + t, b.y + t, bw * 3 / 4 - 2 * t, bh + bh / 2 - 2 * t, kGround);
  canvas->fill_rect(bx, by, bw, bh, 0xFF707888u);
  canvas->fill_rect(bx + bw / 2 - t / 2, by + bh / 3, t, bh / 3, kEdge);
  outline(canvas, b, kEdge);
}

// An upgrade shop cell: the upgrade's picture over its short name. `item` is the upgrade (0-5 the
// ring items, 6 attack, 7 extra lives, 8 maximum life, 9 boss treasure), -1 a locked one, -2 a
// blank cell; `character` picks the figure of the extra lives.
void paint_upgrade_cell(Canvas* canvas, const Box& b, int item, int character) {
  constexpr const char* kNames[] = {"Bolt", "Divide", "Wave", "Ball", "Orbs", "Tornado",
                                    "Attack", "Lives", "Life", "Boss+"};
  constexpr uint32_t kGems[] = {0xFF40D0F0u, 0xFFFF9040u, 0xFF60D060u, 0xFFFF60B0u, 0xFFB080FFu, 0xFFE0F0F0u};
  const int u = std::max(1, b.w / 24);
  canvas->fill_rect(b.x, b.y, b.w, b.h, kEdge);
  canvas->fill_rect(b.x + u, b.y + u, b.w - 2 * u, b.h - 2 * u, item == -1 ? 0xFF505868u : 0xFF8088A0u);
  canvas->fill_rect(b.x + 2 * u, b.y + 2 * u, b.w - 4 * u, b.h - 4 * u, kPanel);
  if (item == -2) return;
  const int name_h = b.h / 4;
  const Box picture = inset({b.x, b.y, b.w, b.h - name_h}, b.w / 10);
  if (item >= 0 && item <= 5)
    paint_gem(canvas, picture, kGems[item]);
  else if (item == 6)
    paint_sword(canvas, picture);
  else if (item == 7)
    paint_character(canvas, picture, character);
  else if (item == 8)
    paint_heart(canvas, picture, 0xFFFF3060u);
  else if (item == 9)
    paint_coin(canvas, picture);
  else
    paint_padlock(canvas, picture);
  paint_words(canvas, b.x + 2 * u, b.y + b.h - name_h - u, b.w - 4 * u, name_h, item >= 0 ? kNames[item] : "Locked",
              item == -1 ? 0xFFB8BCC8u : kInk, false, 2, true);
}

// The upgrade shop's cells (SkillName 18-33 and 50, 48 x 64), the shop picks 20 + item, 30 for a
// locked one, 33 and 50 for the second character's attack and extra lives. Frames 34-49 and 51 are
// cut from the tops of the same cells, so they paint the cell they lie in.
bool paint_upgrade_frame(Canvas* canvas, const Box& b, int f) {
  const bool top = (f >= 34 && f <= 49) || f == 51;
  if (!(f >= 18 && f <= 33) && f != 50 && !top) return false;
  const int cell = top ? (f == 51 ? 50 : f - 16) : f;
  const Box whole{b.x, b.y, b.w, top ? b.h * 4 / 3 : b.h};
  const int item = cell == 30 ? -1 : cell == 33 ? 6 : cell == 50 ? 7 : cell >= 20 && cell <= 29 ? cell - 20 : -2;
  paint_upgrade_cell(canvas, whole, item, cell == 33 || cell == 50 ? 1 : 0);
  return true;
}

// A small view of a stage: its sky, a far range of hills, and bricks of the stage's own stone with a
// lit top, a figure on them and an enemy ahead.
void paint_stage_view(Canvas* canvas, const Box& b, int variant, int character) {
  for (int y = 0; y < b.h; ++y)
    canvas->fill_rect(b.x, b.y + y, b.w, 1, rgb(14, 18, 40 + static_cast<uint32_t>(24 * y / std::max(1, b.h))));
  const int ground = b.y + b.h * 3 / 4;
  for (int x = 0; x < b.w; ++x) {
    const int period = std::max(8, b.w / 3), phase = x % period;
    const int rise = b.h / 5 * (period - std::abs(2 * phase - period)) / period;
    canvas->fill_rect(b.x + x, ground - rise, 1, rise, rgb(30, 36, 60));
  }
  const uint32_t stone = stone_of(variant, 0);
  for (int y = ground; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      canvas->put(x, y, y - ground < std::max(2, b.h / 40) ? rgb(232, 236, 220) : brick_at(x - b.x, y - ground, stone));
  const int fh = b.h / 3;
  paint_character(canvas, {b.x + b.w / 6, ground - fh, fh * 3 / 5, fh}, character);
  const int eh = b.h / 5;
  paint_stage_object(canvas, {b.x + b.w * 3 / 5, ground - eh, eh, eh}, static_cast<uint32_t>(variant));
}

// The card before a stage (StageDecide, one picture a stage): 0 a view of the stage sliding in at
// the left, 1 the band stretched across the screen, 2 the stage's title at the top right. The name
// plates and the boss are drawn over the band and beside the view, so those keep clear of them.
bool paint_stage_card(Canvas* canvas, const Box& b, int variant, int f) {
  clear_box(canvas, b);
  const bool final_stage = variant >= 7;
  if (f == 0) {
    const Box view{b.x + b.w / 8, b.y + b.h / 12, b.w / 2, b.h * 5 / 12};
    paint_stage_view(canvas, view, variant, 0);
    canvas->frame_rect(view.x - 3, view.y - 3, view.w + 6, view.h + 6, 3, kWindowRims[0]);
    return true;
  }
  if (f == 1) {
    paint_gold_band(canvas, b, std::max(1, b.h / 32));
    return true;
  }
  if (f == 2) {
    const std::string title = final_stage ? "Final stage" : "Stage " + std::to_string(variant + 1);
    paint_words(canvas, b.x, b.y, b.w, b.h / 2, title.c_str(), kGold, false, 12, true);
    paint_words(canvas, b.x, b.y + b.h / 2, b.w, b.h / 4, final_stage ? "Beat the last boss" : "Beat its boss",
                kInk, false, 4, true);
    return true;
  }
  return false;
}

// The opening's pictures (OpGraph). The game fades most of them in by drawing them again and again,
// so they are translucent and build up; 7 is a white veil stretched over the screen, 10 a light
// stretched over the strips four to eight times, so it stays faint. 8, 9 and 11 are drawn one
// picture pixel to a screen pixel.
bool paint_opening_picture(Canvas* canvas, const Box& b, int f) {
  if (f > 12) return false;
  clear_box(canvas, b);
  auto panel = [&](const Box& p, int alpha) {
    tint_box(canvas, p, kPanel, alpha);
    canvas->frame_rect(p.x, p.y, p.w, p.h, std::max(2, p.w / 64), with_alpha(kWindowRims[0], alpha + 40));
  };
  const Box in = inset(b, b.w / 6);
  switch (f) {
    case 0: {  // the emblem: a quill
      const Box vane{b.x + b.w / 4, b.y + b.h / 12, b.w / 2, b.h * 2 / 3};
      for (int y = vane.y; y < vane.y + vane.h; ++y)
        for (int x = vane.x; x < vane.x + vane.w; ++x) {
          const int64_t dx = 2 * (x - vane.x) + 1 - vane.w, dy = 2 * (y - vane.y) + 1 - vane.h;
          if (dx * dx * vane.h * vane.h + dy * dy * vane.w * vane.w <= int64_t{vane.w} * vane.w * vane.h * vane.h)
            canvas->put(x, y, with_alpha(std::abs(static_cast<int>(dx)) < 3 ? 0xFFFFF0C0u : kGold, 96));
        }
      canvas->fill_rect(b.x + b.w / 2 - 2, vane.y + vane.h, 4, b.h / 5, with_alpha(0xFFFFF0C0u, 96));
      triangle(canvas, {b.x + b.w / 2 - 4, vane.y + vane.h + b.h / 5, 8, b.h / 20}, 2, with_alpha(0xFF303848u, 96));
      return true;
    }
    case 1: {  // the two characters under the night sky
      paint_stage_view(canvas, b, 1, 0);
      const int fh = b.h / 3, ground = b.y + b.h * 3 / 4;
      paint_character(canvas, {b.x + b.w * 5 / 12, ground - fh, fh * 3 / 5, fh}, 1);
      paint_words(canvas, b.x, b.y + b.h / 16, b.w, b.h / 6, "QUILLMOOR", kGold, false, 8, true);
      canvas->frame_rect(b.x, b.y, b.w, b.h, std::max(2, b.w / 96), kWindowRims[0]);
      return true;
    }
    case 3:  // treasure
      panel(b, 100);
      paint_coin(canvas, {in.x, in.y, in.w / 2, in.h / 2});
      paint_coin(canvas, {in.x + in.w / 2, in.y + in.h / 4, in.w / 2, in.h / 2});
      paint_coin(canvas, {in.x + in.w / 4, in.y + in.h / 2, in.w / 2, in.h / 2});
      return true;
    case 4:  // an enemy
      panel(b, 100);
      paint_stage_object(canvas, in, 3);
      return true;
    case 5:  // the player
      panel(b, 100);
      paint_character(canvas, {in.x + in.w / 5, in.y, in.w * 3 / 5, in.h}, 0);
      return true;
    case 6:  // a boss
      panel(b, 100);
      paint_boss(canvas, in, 1);
      return true;
    case 7:
      canvas->fill_rect(b.x, b.y, b.w, b.h, with_alpha(0xFFFFFFFFu, 40));
      return true;
    case 8: {  // a stretch of a stage drifting by
      paint_stage_view(canvas, {b.x, b.y + b.h / 3, b.w, b.h * 2 / 3}, 0, 1);
      const int eh = b.h / 6;
      for (int k = 0; k < 3; ++k)
        paint_stage_object(canvas, {b.x + b.w * (2 * k + 1) / 7, b.y + b.h / 5 + (k % 2) * eh, eh, eh},
                           static_cast<uint32_t>(k + 1));
      return true;
    }
    case 9:  // a row of treasure and gems
      for (int x = b.x + b.h / 4, k = 0; x + b.h / 2 <= b.x + b.w; x += b.h, ++k) {
        const Box spot{x, b.y + b.h / 4, b.h / 2, b.h / 2};
        if (k % 3 == 2)
          paint_gem(canvas, spot, 0xFF40D0F0u);
        else
          paint_coin(canvas, spot);
      }
      return true;
    case 10:  // a faint light
      canvas->fill_rect(b.x, b.y, b.w, b.h, with_alpha(0xFFB0D0FFu, 6));
      return true;
    case 11:  // the first character, drifting in from the right
      paint_character(canvas, inset(b, b.w / 8), 0);
      return true;
    case 12: {  // the band across the top, under the row of treasure
      for (int y = 0; y < b.h; ++y) canvas->fill_rect(b.x, b.y + y, b.w, 1, rgb(10, 14, 30 + 20 * y / b.h));
      canvas->fill_rect(b.x, b.y + b.h - std::max(1, b.h / 24), b.w, std::max(1, b.h / 24), kGold);
      return true;
    }
    default:  // 2: not shown
      return true;
  }
}

// The frames above, by sheet; false for the others.
bool paint_screen_picture(Canvas* canvas, const FrameSpot& s, const Box& b) {
  const int f = s.frame;
  switch (s.sheet) {
    case 12:
      return paint_stage_card(canvas, b, s.variant, f);
    case 13:
      if (f == 91 || f == 92) {
        paint_level_mark(canvas, b, f == 91);
        return true;
      }
      return paint_stage_select_window(canvas, b, f);
    case 17:
      return paint_opening_picture(canvas, b, f);
    case 27:
      if (f == 74) {
        paint_empty_gem_slot(canvas, b);
        return true;
      }
      if (f >= 161 && f <= 163) {
        paint_item_plate(canvas, b, f);
        return true;
      }
      return false;
    case 29:
      return paint_upgrade_frame(canvas, b, f);
    case 34:
      if (f == 4) {
        paint_cut_in_bar(canvas, b);
        return true;
      }
      return false;
    case 42:
      if (f == 12 || f == 13) {
        paint_syega(canvas, b, f);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The pictures whose frames have a role of their own; false for the others.
bool paint_role(Canvas* canvas, const FrameSpot& s, const Box& b) {
  if (paint_screen_picture(canvas, s, b)) return true;
  // Neighbouring frames (one object's animation) share a colour; alike frames also pack smaller.
  const uint32_t h = spot_hash(s.sheet, s.variant, s.frame / 32);
  const int f = s.frame;
  switch (s.sheet) {
    case 2:  // block tiles
      paint_block_tile(canvas, b, s.variant, h);
      return true;
    case 37:  // pictures laid over blocks
      paint_block_overlay(canvas, b, f);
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
      else if (s.sheet == 36 && (f == 48 || f == 49 || f == 183 || f == 187))
        paint_tile(canvas, b, 7, h);
      else if (s.sheet == 36 && (f == 186 || f == 181 || f == 191))
        paint_screen_flash(canvas, b, f != 186);
      else if (s.sheet == 36 && f == 21)
        paint_pointer(canvas, b, 2, 0xFFFFE040u);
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
    case 13:  // the stage select's pointer under the chosen stage
      if (f == 77) {
        paint_scroll_arrow(canvas, b, -2);
        return true;
      }
      return false;
    case 42:  // ring-item icons, the menu cursor, the side arrows, hearts
      if (f == 14)
        paint_pointer(canvas, b, 1, 0xFFFFE040u);
      else if (f == 16 || f == 17)
        paint_pointer(canvas, b, -1, f == 16 ? 0xFFFFD030u : 0xFFFFFFC0u, f == 17);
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

// ---- the other screens' pictures: the card table, the clear times, the road into a run, the ending

// A card table's cloth, laid in columns across the screen: dark green with a faint diamond.
void paint_card_table(Canvas* canvas, const Box& b) {
  canvas->fill_rect(b.x, b.y, b.w, b.h, 0xFF0E3424u);
  const int r = std::max(2, b.w / 3), cx = b.x + b.w / 2;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (std::abs(x - cx) + std::abs((y - b.y) % (2 * r) - r) == r) canvas->put(x, y, 0xFF164632u);
}

// Pictures of screens outside play and the first hour; false for the other frames.
bool paint_scene_picture(Canvas* canvas, const FrameSpot& s, const Box& b) {
  const int f = s.frame;
  switch (s.sheet) {
    case 5:  // Card: 72 the table, 75 the band under the hand's result
      if (f == 72) {
        paint_card_table(canvas, b);
        return true;
      }
      if (f == 75) {
        clear_box(canvas, b);
        paint_gold_band(canvas, b, std::max(1, b.h / 16));
        return true;
      }
      return false;
    case 16:  // Clear: 10 and 11 the bands stretched under the clear time and the best time
      if (f == 10 || f == 11) {
        clear_box(canvas, b);
        paint_gold_band(canvas, b, std::max(1, b.h / 12));
        return true;
      }
      return false;
    case 14:  // Ending: 6 and 11 the first and second character beside the clear statistics
      if (f == 6 || f == 11) {
        clear_box(canvas, b);
        paint_character(canvas, inset(b, b.w / 6), f == 6 ? 0 : 1);
        return true;
      }
      return false;
    case 65: {  // Start%02d (variant = character): the road into a run
      const int character = s.variant % 2;
      if (f == 0) {  // the character sliding in
        clear_box(canvas, b);
        paint_character(canvas, inset(b, b.w / 8), character);
      } else if (f == 1) {  // the band below it
        clear_box(canvas, b);
        paint_gold_band(canvas, b, std::max(1, b.h / 24));
      } else if (f == 2) {  // the wash to white, stretched over the screen up to 14 times
        canvas->fill_rect(b.x, b.y, b.w, b.h, with_alpha(0xFFFFFFFFu, 40));
      } else if (f >= 10 && f <= 17) {  // the strips sliding in, in the character's colour
        canvas->fill_rect(b.x, b.y, b.w, b.h, shade(character_colour(character), 4 + (f % 2), 8));
      } else {
        return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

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

void paint_frame(Canvas* canvas, const FrameSpot& spot, bool opaque) {
  const Box b{spot.x, spot.y, spot.w, spot.h};
  canvas->set_clip(b.x, b.y, b.w, b.h);
  if (opaque) canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
  const char* words = frame_words(spot.sheet, spot.variant, spot.frame);
  // Hi-res pictures are drawn one screen pixel per picture pixel, so their words may be larger. Words
  // start at the left like a line of text; a lone digit or sign fills its cell.
  const int largest = is_picture_sheet(spot.sheet) ? 6 : 2;
  const Look look = words && !opaque ? look_of(spot) : Look::kOrdinary;
  if (look == Look::kLit) paint_lit_marks(canvas, words_room(spot, b));
  const uint32_t ink = look == Look::kLit ? kLitInk : look == Look::kPlain ? kPlainInk : kInk;
  // The clear texts' strips are drawn as lines 12 apart though each is 16 high: their words keep to
  // the top 12 so the lines do not run into each other.
  const int words_h = spot.sheet == 40 && spot.variant == 1 ? b.h * 3 / 4 : b.h;
  const Box room = words_room(spot, b);
  if (!(words && paint_words(canvas, room.x, room.y, room.w, std::min(words_h, room.h), words, ink, words[0] && words[1],
                             largest, !opaque)) &&
      !paint_role(canvas, spot, b) && !paint_scene_picture(canvas, spot, b))
    paint_quiet_frame(canvas, spot, b, opaque);
  canvas->set_clip(0, 0, canvas->width, canvas->height);
}

bool frame_is_plain(const FrameSpot& spot) {
  if (frame_words(spot.sheet, spot.variant, spot.frame) && spot.w >= 3 && spot.h >= 3) return false;
  Canvas scratch(spot.x + spot.w, spot.y + spot.h, kGround);
  scratch.set_clip(spot.x, spot.y, spot.w, spot.h);
  const Box b{spot.x, spot.y, spot.w, spot.h};
  return !paint_role(&scratch, spot, b) && !paint_scene_picture(&scratch, spot, b);
}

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
    canvas->fill_rect(0, 0, w, ht, rgb(40 + (h & 0x1F), 40 + ((h >> 8) & 0x1F), 56 + ((h >> 16) & 0x1F)));
    canvas->frame_rect(0, 0, w, ht, std::max(1, std::min(w, ht) / 96), 0xFFA0A8B8u);
  }
  // The title and the boot logo show the game's name; other pictures their words or nothing, never
  // their own name.
  if (stem.rfind("TitleLogo", 0) == 0)
    paint_words(canvas, w / 8, ht / 10, w * 3 / 4, ht / 4, "QUILLMOOR", kGold, false, 16, true);
  else if (stem == "Logo2")
    paint_words(canvas, w / 16, ht / 4, w * 7 / 8, ht / 2, "QUILLMOOR", kGold, false, 16, true);
  else if (words)
    paint_words(canvas, 0, 0, w, ht, words, kInk, false, 8, true);
}
