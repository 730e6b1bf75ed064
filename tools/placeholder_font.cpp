// The free set's bitmap font and how words are laid out in a frame.
#include "tools/placeholder_paint.h"

#include <algorithm>

namespace placeholder_paint {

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
    {'*', {5, 2, 7, 2, 5}}, {'+', {0, 2, 7, 2, 0}},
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
TextLayout fit_words(const char* words, int w, int h, int largest_scale, bool large_font) {
  const std::vector<std::string> lines = split_lines(words);
  const bool one_line = lines.size() == 1;
  for (bool small : {false, true}) {
    if (!small && !large_font) continue;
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

// The largest layout at which the words fit with their lines as given, none broken.
TextLayout fit_unbroken(const char* words, int w, int h, int largest_scale) {
  const std::vector<std::string> lines = split_lines(words);
  for (bool small : {false, true})
    for (int scale = largest_scale; scale >= 1; --scale)
      if (layout_fits({lines, scale, small}, w, h)) return {lines, scale, small};
  return {lines, 1, true};
}

bool smaller_than(const TextLayout& a, const TextLayout& b) {
  return a.small != b.small ? a.small : a.scale < b.scale;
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

}  // namespace placeholder_paint
