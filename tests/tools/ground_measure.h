// The walked-on ground of the built-in layouts and what the free set's blocks draw over it, shared
// by the ground tests.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "tools/frame_dump.h"
#include "tools/layout_dump.h"
#include "tools/placeholder_data.h"

namespace ground_measure {

inline constexpr int kBlockSheet = 2;

struct Rect {
  int left, top, right, bottom;
  bool meets(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

struct Block {
  int x, y, kind;
};

struct Scenery {
  std::vector<Block> blocks;
  std::vector<Rect> solids;
};

inline int tile_variant(int area) { return area / 2 - area / 16; }

inline const std::map<std::pair<int, int>, FrameDumpRow>& tile_frames() {
  static const std::map<std::pair<int, int>, FrameDumpRow> frames = [] {
    std::map<std::pair<int, int>, FrameDumpRow> out;
    for (const FrameDumpRow& r : collect_frame_rows())
      if (r.language == 0 && r.sheet == kBlockSheet) out[{r.variant, r.frame}] = r;
    return out;
  }();
  return frames;
}

// The built-in layouts, area by area; broken key blocks (9999) are not there.
inline const std::map<int, Scenery>& layout_scenery() {
  static const std::map<int, Scenery> areas = [] {
    std::map<int, Scenery> out;
    for (const LayoutDumpRow& row : collect_layout_rows()) {
      float a = 0, b = 0, c = 0, d = 0;
      int e = 0;
      if (std::strcmp(row.table, "blocks") == 0 && std::sscanf(row.fields.c_str(), "%f,%f,%d", &a, &b, &e) == 3)
        out[row.area].blocks.push_back({static_cast<int>(a), static_cast<int>(b), e});
      else if (std::strcmp(row.table, "coll") == 0 &&
               std::sscanf(row.fields.c_str(), "%f,%f,%f,%f,%d", &a, &b, &c, &d, &e) == 5 && e < 9999)
        out[row.area].solids.push_back(
            {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)});
    }
    return out;
  }();
  return areas;
}

inline Scenery boss_room_scenery(int area) {
  Scenery s;
  for (const PlaceholderRoomBlock& b : placeholder_boss_room_blocks(area)) s.blocks.push_back({b.x, b.y, b.kind});
  for (const PlaceholderRoomSolid& r : placeholder_boss_room_solids())
    s.solids.push_back({r.left, r.top, r.right, r.bottom});
  return s;
}

inline Rect drawn_rect(int variant, const Block& b) {
  const auto it = tile_frames().find({variant, b.kind});
  if (it == tile_frames().end()) return {b.x, b.y, b.x, b.y};
  const FrameDumpRow& f = it->second;
  const int x = b.x + f.offset_x, y = b.y + f.offset_y;
  return {x, y, x + static_cast<int>(f.w), y + static_cast<int>(f.h)};
}

struct Span {
  int from, to;
};

// What is measured of an area: its walked-on tops between x_from and x_to, less the spans left out.
struct Measure {
  int area;
  int x_from, x_to;
  std::vector<Span> left_out;
  int min_top;  // tops above this are left out
};

struct Cover {
  long surface = 0, covered = 0;
  double share() const { return surface == 0 ? 1.0 : static_cast<double>(covered) / static_cast<double>(surface); }
};

// The walked-on surface is the top edge of each solid where no solid lies just above it; a block
// covers the points of it inside its drawn rectangle.
inline Cover measure_cover(const Scenery& s, const Measure& m) {
  const int variant = tile_variant(m.area);
  std::vector<Rect> drawn;
  for (const Block& b : s.blocks) drawn.push_back(drawn_rect(variant, b));
  Cover c;
  for (const Rect& r : s.solids) {
    if (r.top < m.min_top) continue;
    std::vector<Rect> above, over;
    for (const Rect& o : s.solids)
      if (o.top <= r.top - 1 && r.top - 1 < o.bottom && o.left < r.right && r.left < o.right) above.push_back(o);
    for (const Rect& q : drawn)
      if (q.top <= r.top && r.top < q.bottom && q.left < r.right && r.left < q.right) over.push_back(q);
    for (int x = std::max(r.left, m.x_from); x < std::min(r.right, m.x_to); ++x) {
      const auto in = [x](const auto& o) { return o.left <= x && x < o.right; };
      if (std::any_of(m.left_out.begin(), m.left_out.end(), [x](const Span& sp) { return sp.from <= x && x < sp.to; }))
        continue;
      if (std::any_of(above.begin(), above.end(), in)) continue;
      c.surface += 1;
      if (std::any_of(over.begin(), over.end(), in)) c.covered += 1;
    }
  }
  return c;
}

inline constexpr int kDecorSheet = 37;

// Whether a world point lies inside one of the solid rectangles.
inline bool solid_at(const Scenery& s, int x, int y) {
  return std::any_of(s.solids.begin(), s.solids.end(),
                     [&](const Rect& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; });
}

// The decorations laid over blocks (snow caps and the like), by frame, language 0.
inline const std::map<int, FrameDumpRow>& decoration_frames() {
  static const std::map<int, FrameDumpRow> frames = [] {
    std::map<int, FrameDumpRow> out;
    for (const FrameDumpRow& r : collect_frame_rows())
      if (r.language == 0 && r.sheet == kDecorSheet && r.variant == 0) out[r.frame] = r;
    return out;
  }();
  return frames;
}

}  // namespace ground_measure
