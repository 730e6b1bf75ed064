// Software drawing into the 1280 x 720 back buffer. Both modes draw here, so a test sees exactly
// the pixels the window shows. Pictures are premultiplied ARGB; the back buffer is always opaque.
//
// Every draw is cut into destination rows. A row is first filled from the picture ("expanded")
// into a scratch row, split into runs of opaque and partly transparent pixels, and then laid onto
// the back buffer under the blend mode. Nearest-filtered rows that repeat a source row (any
// enlargement) reuse the expanded row, so a three-times sprite expands each source row once, and
// loaded pictures carry per-row spans of their visible pixels, so transparent parts cost nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/internal.h"
#include "platform/service_state.h"

namespace {

constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

// Sized on first use, at the latest when the platform starts: allocated before main, they would end
// a program short of memory with an abort rather than its one line.
SERVICE_STATE std::vector<uint32_t> g_back;
SERVICE_STATE std::vector<uint32_t> g_presented;

SERVICE_STATE int g_blend = kBlendNone;
SERVICE_STATE bool g_skip_pixels = false;
SERVICE_STATE uint32_t g_blend_value = 255;
SERVICE_STATE int g_filter = kFilterNearest;
struct Rect {
  int x0, y0, x1, y1;
};
SERVICE_STATE Rect g_clip = {0, 0, W, H};

// A picture as the renderer reads it: top-left pixel, row stride, size.
struct View {
  const uint32_t* pixels;
  int stride;
  int w, h;
  const plat::PixelStore* store = nullptr;  // with its spans, when the view is a loaded picture
  bool opaque = false;                      // every pixel fully opaque
  int store_x = 0, store_y = 0;            // the view's top-left in the store
  const uint32_t* row(int y) const { return pixels + size_t(y) * stride; }
};

struct Run {
  int start, len;
  bool opaque;
};

// Scratch kept between draws so drawing allocates nothing once warm; one row wide each.
SERVICE_STATE std::vector<uint32_t> g_row;
SERVICE_STATE std::vector<Run> g_runs;
SERVICE_STATE std::vector<int> g_cols, g_cols1, g_colf;
SERVICE_STATE std::vector<uint32_t> g_hrow[2];

// The back buffer last: while it is empty, a later call tries again.
void size_buffers() {
  if (!g_back.empty()) return;
  for (std::vector<uint32_t>* row : {&g_row, &g_hrow[0], &g_hrow[1]}) row->resize(W);
  for (std::vector<int>* cols : {&g_cols, &g_cols1, &g_colf}) cols->resize(W);
  g_presented.assign(size_t(W) * H, 0xFF000000u);
  g_back.assign(size_t(W) * H, 0xFF000000u);
}

// ---- pixel arithmetic (four 8-bit channels at once) ----

// p * k / 255 per channel, rounded; k in 0..255.
inline uint32_t scale_px(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// a + (b - a) * f / 256 per channel; f in 0..256.
inline uint32_t lerp_px(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

inline uint32_t over(uint32_t s, uint32_t d) { return (s + scale_px(d, 255 - (s >> 24))) | 0xFF000000u; }

inline uint32_t add_px(uint32_t s, uint32_t d) {
  const uint32_t r = std::min(255u, ((s >> 16) & 255) + ((d >> 16) & 255));
  const uint32_t g = std::min(255u, ((s >> 8) & 255) + ((d >> 8) & 255));
  const uint32_t b = std::min(255u, (s & 255) + (d & 255));
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// ---- rows ----

// Splits row[start, end) into runs; an opaque row is one run without looking at it.
void build_runs(const uint32_t* row, int start, int end, bool opaque) {
  g_runs.clear();
  if (opaque) {
    if (end > start) g_runs.push_back({start, end - start, true});
    return;
  }
  int i = start;
  while (i < end) {
    const uint32_t a = row[i] >> 24;
    if (a == 0) {
      ++i;
      continue;
    }
    const int first = i;
    if (a == 255) {
      while (i < end && (row[i] >> 24) == 255) ++i;
      g_runs.push_back({first, i - first, true});
    } else {
      while (i < end && (row[i] >> 24) != 255 && (row[i] >> 24) != 0) ++i;
      g_runs.push_back({first, i - first, false});
    }
  }
}

// Lays the expanded row (split into g_runs) onto dst under the blend mode.
void apply_row(uint32_t* dst, const uint32_t* row) {
  if (g_blend == kBlendNone || (g_blend == kBlendAlpha && g_blend_value >= 255)) {
    for (const Run& r : g_runs) {
      if (r.opaque) {
        std::memcpy(dst + r.start, row + r.start, size_t(r.len) * 4);
      } else {
        for (int i = r.start; i < r.start + r.len; ++i) dst[i] = over(row[i], dst[i]);
      }
    }
  } else if (g_blend == kBlendAlpha) {
    const uint32_t v = g_blend_value;
    if (v == 0) return;
    for (const Run& r : g_runs)
      for (int i = r.start; i < r.start + r.len; ++i) dst[i] = over(scale_px(row[i], v), dst[i]);
  } else {
    const uint32_t v = g_blend_value;
    if (v == 0) return;
    for (const Run& r : g_runs)
      for (int i = r.start; i < r.start + r.len; ++i) dst[i] = add_px(v == 255 ? row[i] : scale_px(row[i], v), dst[i]);
  }
}

struct Segment {
  int col, start, len;
};
SERVICE_STATE std::vector<Segment> g_segs;

// Fills the scratch row from one source row through g_segs and splits it into runs; transparent
// segments are skipped without being written.
void expand_segments(const uint32_t* src, uint32_t force, uint32_t* row) {
  g_runs.clear();
  // Locals, so the stores into row cannot be taken to change the segment table.
  const Segment* seg = g_segs.data();
  const size_t count = g_segs.size();
  int run_start = 0, run_end = -1;
  bool run_opaque = false;
  for (size_t k = 0; k < count; ++k) {
    const int col = seg[k].col, start = seg[k].start, len = seg[k].len;
    const uint32_t p = src[col] | force;
    const uint32_t a = p >> 24;
    if (a == 0) continue;
    uint32_t* out = row + start;
    if (len == 3) {
      out[0] = p;
      out[1] = p;
      out[2] = p;
    } else {
      for (int i = 0; i < len; ++i) out[i] = p;
    }
    const bool opaque = a == 255;
    if (run_end == start && opaque == run_opaque) {
      run_end = start + len;
      continue;
    }
    if (run_end > run_start) g_runs.push_back({run_start, run_end - run_start, run_opaque});
    run_start = start;
    run_end = start + len;
    run_opaque = opaque;
  }
  if (run_end > run_start) g_runs.push_back({run_start, run_end - run_start, run_opaque});
}

// For the span path: the destination columns of each source column of the draw. g_col_lo[c] and
// g_col_hi[c] bound the columns showing view column g_col_min + c; a skipped column (shrinking)
// gets an empty range at its place, so a span maps to [lo of its first, hi of its last).
SERVICE_STATE int g_col_min = 0, g_col_max = -1, g_col_count_dest = 0;
SERVICE_STATE std::vector<int> g_col_lo, g_col_hi;

void map_columns(int n, bool flip) {
  g_col_count_dest = n;
  g_col_min = std::min(g_cols[0], g_cols[n - 1]);
  g_col_max = std::max(g_cols[0], g_cols[n - 1]);
  const size_t count = size_t(g_col_max - g_col_min) + 1;
  g_col_lo.assign(count, 0);
  g_col_hi.assign(count, 0);
  // Walk the columns in source order; i counts destination columns in that order.
  int i = 0;
  for (size_t c = 0; c < count; ++c) {
    const int col = g_col_min + int(c);
    const int first = i;
    while (i < n && g_cols[flip ? n - 1 - i : i] == col) ++i;
    g_col_lo[c] = first;
    g_col_hi[c] = i;
  }
  if (flip) {  // back to destination order: source order ran right to left on screen
    for (size_t c = 0; c < count; ++c) {
      const int lo = n - g_col_hi[c], hi = n - g_col_lo[c];
      g_col_lo[c] = lo;
      g_col_hi[c] = hi;
    }
  }
}

// Fills the scratch row from the stored spans of view row v; transparent parts cost nothing.
void expand_spans(const View& view, int v, bool flip, uint32_t* row) {
  g_runs.clear();
  const plat::PixelStore& store = *view.store;
  const int y = view.store_y + v;
  const plat::PixelSpan* span = store.spans.data() + store.row_spans[y];
  const plat::PixelSpan* end = store.spans.data() + store.row_spans[y + 1];
  const uint32_t* src = view.row(v);
  const int* cols = g_cols.data();
  const int lo_col = view.store_x + g_col_min, hi_col = view.store_x + g_col_max;  // store columns
  for (; span != end; ++span) {
    const int a = std::max(span->start, lo_col), b = std::min(span->end - 1, hi_col);
    if (a > b) continue;
    const int ca = a - lo_col, cb = b - lo_col;
    const int d0 = flip ? g_col_lo[cb] : g_col_lo[ca];
    const int d1 = flip ? g_col_hi[ca] : g_col_hi[cb];
    if (d0 >= d1) continue;
    if (g_col_hi.size() * 2 <= size_t(g_col_count_dest)) {
      // Enlarged: each source pixel fills its few destination columns.
      const int* lo = g_col_lo.data();
      const int* hi = g_col_hi.data();
      const uint32_t* s = src + g_col_min;
      for (int c = ca; c <= cb; ++c) {
        const uint32_t p = s[c];
        uint32_t* out = row + lo[c];
        const int len = hi[c] - lo[c];
        if (len == 3) {
          out[0] = p;
          out[1] = p;
          out[2] = p;
        } else {
          for (int k = 0; k < len; ++k) out[k] = p;
        }
      }
    } else {
      for (int i = d0; i < d1; ++i) row[i] = src[cols[i]];
    }
    g_runs.push_back({d0, d1 - d0, span->opaque});
  }
  if (flip) std::reverse(g_runs.begin(), g_runs.end());
}

bool clip_span(int a0, int a1, int c0, int c1, int* o0, int* o1) {
  *o0 = std::max(a0, c0);
  *o1 = std::min(a1, c1);
  return *o0 < *o1;
}

// Source coordinate of destination pixel t of n, for a source span of s pixels, in 1/256 pixel,
// sampled at pixel centres: (t + 0.5) * s / n - 0.5.
inline int64_t centre_256(int64_t t, int64_t s, int64_t n) { return ((2 * t + 1) * s * 256) / (2 * n) - 128; }

inline int floor_div256(int64_t v) { return static_cast<int>(v >= 0 ? v >> 8 : -((-v + 255) >> 8)); }

// Draws the rectangle (sx, sy, sw, sh) of the view onto (x1, y1)-(x2, y2), mirrored where x2 < x1
// or y2 < y1. Source pixels outside the view repeat its edge.
void draw_region(const View& view, int sx, int sy, int sw, int sh, int x1, int y1, int x2, int y2, bool transparent) {
  if (plat::pixels_skipped()) return;
  size_buffers();
  if (sw <= 0 || sh <= 0 || view.w <= 0 || view.h <= 0 || x1 == x2 || y1 == y2) return;
  const bool flip_x = x2 < x1, flip_y = y2 < y1;
  const int dx0 = std::min(x1, x2), dx1 = std::max(x1, x2);
  const int dy0 = std::min(y1, y2), dy1 = std::max(y1, y2);
  int cx0, cx1, cy0, cy1;
  if (!clip_span(dx0, dx1, g_clip.x0, g_clip.x1, &cx0, &cx1) || !clip_span(dy0, dy1, g_clip.y0, g_clip.y1, &cy0, &cy1))
    return;
  const int64_t dw = int64_t(dx1) - dx0, dh = int64_t(dy1) - dy0;
  const int n = cx1 - cx0;
  const uint32_t force = transparent ? 0u : 0xFF000000u;
  uint32_t* row = g_row.data();

  if (g_filter != kFilterBilinear) {
    for (int i = 0; i < n; ++i) {
      const int64_t t = int64_t(cx0) + i - dx0;
      int u = static_cast<int>(((2 * t + 1) * sw) / (2 * dw));
      if (flip_x) u = sw - 1 - u;
      g_cols[i] = std::clamp(sx + u, 0, view.w - 1);
    }
    // Destination columns showing the same source column form one segment (three wide at x3),
    // so each source pixel is read and classified once per source row.
    g_segs.clear();
    for (int i = 0; i < n; ++i) {
      if (i == 0 || g_cols[i] != g_cols[i - 1])
        g_segs.push_back({g_cols[i], i, 1});
      else
        ++g_segs.back().len;
    }
    const bool use_spans = view.store && transparent;
    if (use_spans) map_columns(n, flip_x);
    int last = -1;
    for (int py = cy0; py < cy1; ++py) {
      const int64_t t = int64_t(py) - dy0;
      int v = static_cast<int>(((2 * t + 1) * sh) / (2 * dh));
      if (flip_y) v = sh - 1 - v;
      v = std::clamp(sy + v, 0, view.h - 1);
      if (v != last) {
        if (use_spans)
          expand_spans(view, v, flip_x, row);
        else
          expand_segments(view.row(v), force, row);
        last = v;
      }
      apply_row(g_back.data() + size_t(py) * W + cx0, row);
    }
    return;
  }

  // Bilinear: samples stay inside the source rectangle so neighbours on a sheet never bleed in.
  auto axis = [](int64_t t, int s, int64_t d, bool flip, int s0, int limit, int* i0, int* i1, int* f) {
    int64_t c = centre_256(t, s, d);
    if (flip) c = int64_t(s - 1) * 256 - c;
    int base = floor_div256(c);
    int frac = static_cast<int>(c - int64_t(base) * 256);
    int a = base, b = base + 1;
    if (a < 0) a = 0, frac = 0;
    if (b > s - 1) b = s - 1;
    if (a > s - 1) a = s - 1;
    *i0 = std::clamp(s0 + a, 0, limit - 1);
    *i1 = std::clamp(s0 + b, 0, limit - 1);
    *f = frac;
  };
  for (int i = 0; i < n; ++i) axis(int64_t(cx0) + i - dx0, sw, dw, flip_x, sx, view.w, &g_cols[i], &g_cols1[i], &g_colf[i]);
  // Rows blended across are kept for the two source rows in use: an enlarged picture needs each
  // source row for several destination rows.
  int keys[2] = {-1, -1};
  uint32_t* rows[2] = {g_hrow[0].data(), g_hrow[1].data()};
  auto across = [&](int v, int keep) -> const uint32_t* {
    if (keys[0] == v) return rows[0];
    if (keys[1] == v) return rows[1];
    const int slot = keys[0] == keep ? 1 : 0;
    const uint32_t* r = view.row(v);
    uint32_t* out = rows[slot];
    for (int i = 0; i < n; ++i) out[i] = lerp_px(r[g_cols[i]], r[g_cols1[i]], g_colf[i]);
    keys[slot] = v;
    return out;
  };
  const bool opaque = view.opaque || !transparent;
  for (int py = cy0; py < cy1; ++py) {
    int v0, v1, fy;
    axis(int64_t(py) - dy0, sh, dh, flip_y, sy, view.h, &v0, &v1, &fy);
    const uint32_t* top = across(v0, v1);
    if (fy == 0 || v0 == v1) {
      for (int i = 0; i < n; ++i) row[i] = top[i] | force;
    } else {
      const uint32_t* bottom = across(v1, v0);
      for (int i = 0; i < n; ++i) row[i] = lerp_px(top[i], bottom[i], fy) | force;
    }
    build_runs(row, 0, n, opaque);
    apply_row(g_back.data() + size_t(py) * W + cx0, row);
  }
}

void draw_rotated(const View& view, int cx, int cy, double scale, double angle, bool transparent, bool mirror) {
  if (plat::pixels_skipped()) return;
  size_buffers();
  if (view.w <= 0 || view.h <= 0 || !(std::fabs(scale) > 1e-9) || !std::isfinite(scale) || !std::isfinite(angle)) return;
  const double c = std::cos(angle), s = std::sin(angle);
  const double hw = view.w * std::fabs(scale) / 2, hh = view.h * std::fabs(scale) / 2;
  const double ex = std::fabs(hw * c) + std::fabs(hh * s), ey = std::fabs(hw * s) + std::fabs(hh * c);
  if (ex > 1e6 || ey > 1e6) return;
  int bx0 = static_cast<int>(std::floor(cx - ex)) - 1, bx1 = static_cast<int>(std::ceil(cx + ex)) + 1;
  int by0 = static_cast<int>(std::floor(cy - ey)) - 1, by1 = static_cast<int>(std::ceil(cy + ey)) + 1;
  int cx0, cx1, cy0, cy1;
  if (!clip_span(bx0, bx1, g_clip.x0, g_clip.x1, &cx0, &cx1) || !clip_span(by0, by1, g_clip.y0, g_clip.y1, &cy0, &cy1))
    return;
  // Screen offset (dx, dy) from the centre back to picture coordinates: turn back by -angle, unscale,
  // and undo the mirror (the picture is mirrored before it is turned).
  const double inv = 1.0 / scale;
  const double mx = mirror ? -1.0 : 1.0;
  const double du = mx * c * inv, dv = -s * inv;
  const uint32_t force = transparent ? 0u : 0xFF000000u;
  const bool bilinear = g_filter == kFilterBilinear;
  const int n = cx1 - cx0;
  const bool opaque = view.opaque || !transparent;
  uint32_t* row = g_row.data();
  auto inside = [&](double u, double v) { return u >= 0 && v >= 0 && u < view.w && v < view.h; };
  for (int py = cy0; py < cy1; ++py) {
    const double dx = cx0 + 0.5 - cx, dy = py + 0.5 - cy;
    const double u0 = mx * (dx * c + dy * s) * inv + view.w / 2.0;
    const double v0 = (-dx * s + dy * c) * inv + view.h / 2.0;
    // The columns of this row inside the picture form one stretch: bound it by solving each edge,
    // then settle its ends by the exact test.
    double lo = 0, hi = n;
    auto bound = [&](double p0, double dp, double limit) {
      if (std::fabs(dp) < 1e-12) {
        if (!(p0 >= 0 && p0 < limit)) hi = lo - 1;
        return;
      }
      const double a = (0 - p0) / dp, b = (limit - p0) / dp;
      lo = std::max(lo, std::min(a, b));
      hi = std::min(hi, std::max(a, b));
    };
    bound(u0, du, view.w);
    bound(v0, dv, view.h);
    if (!(hi > lo)) continue;
    int i0 = std::clamp(static_cast<int>(std::floor(lo)), 0, n), i1 = std::clamp(static_cast<int>(std::ceil(hi)), 0, n);
    while (i0 < i1 && !inside(u0 + i0 * du, v0 + i0 * dv)) ++i0;
    while (i1 > i0 && !inside(u0 + (i1 - 1) * du, v0 + (i1 - 1) * dv)) --i1;
    while (i0 > 0 && inside(u0 + (i0 - 1) * du, v0 + (i0 - 1) * dv)) --i0;
    while (i1 < n && inside(u0 + i1 * du, v0 + i1 * dv)) ++i1;
    if (i0 >= i1) continue;
    if (!bilinear) {
      // 32.32 fixed point from the stretch's first column; indices are held inside the picture.
      int64_t fu = static_cast<int64_t>(std::ldexp(u0 + i0 * du, 32)), fv = static_cast<int64_t>(std::ldexp(v0 + i0 * dv, 32));
      const int64_t su = static_cast<int64_t>(std::ldexp(du, 32)), sv = static_cast<int64_t>(std::ldexp(dv, 32));
      const int64_t wmax = view.w - 1, hmax = view.h - 1;
      for (int i = i0; i < i1; ++i, fu += su, fv += sv) {
        const int64_t iu = std::clamp<int64_t>(fu >> 32, 0, wmax), iv = std::clamp<int64_t>(fv >> 32, 0, hmax);
        row[i] = view.pixels[iv * view.stride + iu] | force;
      }
    } else {
      for (int i = i0; i < i1; ++i) {
        const double fu = u0 + i * du - 0.5, fv = v0 + i * dv - 0.5;
        const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
        const uint32_t wx = static_cast<uint32_t>((fu - iu) * 256), wy = static_cast<uint32_t>((fv - iv) * 256);
        const int u_a = std::clamp(iu, 0, view.w - 1), u_b = std::clamp(iu + 1, 0, view.w - 1);
        const int v_a = std::clamp(iv, 0, view.h - 1), v_b = std::clamp(iv + 1, 0, view.h - 1);
        const uint32_t top = lerp_px(view.row(v_a)[u_a], view.row(v_a)[u_b], wx);
        const uint32_t bottom = lerp_px(view.row(v_b)[u_a], view.row(v_b)[u_b], wx);
        row[i] = lerp_px(top, bottom, wy) | force;
      }
    }
    build_runs(row, i0, i1, opaque);
    apply_row(g_back.data() + size_t(py) * W + cx0, row);
  }
}

bool view_of(int handle, View* view) {
  const plat::Picture* pic = plat::find_picture(handle);
  if (!pic || pic->w <= 0 || pic->h <= 0) return false;
  view->stride = pic->store->width;
  view->pixels = pic->store->pixels.data() + size_t(pic->y) * view->stride + pic->x;
  view->w = pic->w;
  view->h = pic->h;
  view->store = pic->store.get();
  view->opaque = pic->store->opaque;
  view->store_x = pic->x;
  view->store_y = pic->y;
  return true;
}

void fill_rect(int x0, int y0, int x1, int y1, uint32_t colour) {
  if (plat::pixels_skipped()) return;
  size_buffers();
  int cx0, cx1, cy0, cy1;
  if (!clip_span(x0, x1, g_clip.x0, g_clip.x1, &cx0, &cx1) || !clip_span(y0, y1, g_clip.y0, g_clip.y1, &cy0, &cy1)) return;
  const uint32_t v = g_blend == kBlendNone ? 255 : g_blend_value;
  if (v == 0) return;
  const uint32_t src = v == 255 ? colour : scale_px(colour, v);
  for (int y = cy0; y < cy1; ++y) {
    uint32_t* d = g_back.data() + size_t(y) * W;
    if (g_blend == kBlendAdd) {
      for (int x = cx0; x < cx1; ++x) d[x] = add_px(src, d[x]);
    } else if (v == 255) {
      std::fill(d + cx0, d + cx1, colour);
    } else {
      for (int x = cx0; x < cx1; ++x) d[x] = over(src, d[x]);
    }
  }
}

}  // namespace

namespace plat {

std::vector<uint32_t>& back_buffer() {
  size_buffers();
  return g_back;
}
bool pixels_skipped() { return g_skip_pixels && headless(); }
std::vector<uint32_t>& presented_frame() {
  size_buffers();
  return g_presented;
}

void draw_pixels(const uint32_t* pixels, int w, int h, int x, int y) {
  const View view{pixels, w, w, h};
  const int saved = g_filter;
  g_filter = kFilterNearest;
  draw_region(view, 0, 0, w, h, x, y, x + w, y + h, true);
  g_filter = saved;
}

void blit_overlay(const uint32_t* pixels, int w, int h, int x, int y) {
  const int saved_blend = g_blend;
  const Rect saved_clip = g_clip;
  g_blend = kBlendNone;
  g_clip = {0, 0, W, H};
  draw_pixels(pixels, w, h, x, y);
  g_blend = saved_blend;
  g_clip = saved_clip;
}

}  // namespace plat

void HeadlessSkipPixels(int on) { g_skip_pixels = on != 0; }

int SetDrawTarget(int target) { return target == kDrawTargetBack ? 0 : -1; }

int DrawImage(int x, int y, int handle, int transparent) {
  View view;
  if (!view_of(handle, &view)) return -1;
  draw_region(view, 0, 0, view.w, view.h, x, y, x + view.w, y + view.h, transparent != 0);
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int handle, int transparent) {
  View view;
  if (!view_of(handle, &view)) return -1;
  draw_region(view, 0, 0, view.w, view.h, x1, y1, x2, y2, transparent != 0);
  return 0;
}

int DrawImageRectStretched(int x1, int y1, int x2, int y2, int src_x, int src_y, int src_w, int src_h, int handle,
                           int transparent) {
  View view;
  if (!view_of(handle, &view)) return -1;
  draw_region(view, src_x, src_y, src_w, src_h, x1, y1, x2, y2, transparent != 0);
  return 0;
}

int DrawImageRotated(int cx, int cy, double scale, double angle, int handle, int transparent, int mirror) {
  View view;
  if (!view_of(handle, &view)) return -1;
  draw_rotated(view, cx, cy, scale, angle, transparent != 0, mirror != 0);
  return 0;
}

int DrawBox(int x1, int y1, int x2, int y2, uint32_t colour, int filled) {
  const uint32_t c = colour | 0xFF000000u;  // colours are RGB; opacity comes from the blend mode
  const int x0 = std::min(x1, x2), x3 = std::max(x1, x2), y0 = std::min(y1, y2), y3 = std::max(y1, y2);
  if (filled) {
    fill_rect(x0, y0, x3, y3, c);
  } else if (x0 < x3 && y0 < y3) {
    fill_rect(x0, y0, x3, y0 + 1, c);
    if (y3 - 1 > y0) fill_rect(x0, y3 - 1, x3, y3, c);
    fill_rect(x0, y0 + 1, x0 + 1, y3 - 1, c);
    if (x3 - 1 > x0) fill_rect(x3 - 1, y0 + 1, x3, y3 - 1, c);
  }
  return 0;
}

int DrawColourBox(int x1, int y1, int x2, int y2, uint32_t colour, int filled) {
  return DrawBox(x1, y1, x2, y2, colour, filled);
}

int SetBlendMode(int mode, int value) {
  g_blend = (mode == kBlendAlpha || mode == kBlendAdd) ? mode : kBlendNone;
  g_blend_value = static_cast<uint32_t>(std::clamp(value, 0, 255));
  return 0;
}

int SetDrawFilter(int mode) {
  g_filter = mode == kFilterBilinear ? kFilterBilinear : kFilterNearest;
  return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  g_clip.x0 = std::clamp(std::min(x1, x2), 0, W);
  g_clip.x1 = std::clamp(std::max(x1, x2), 0, W);
  g_clip.y0 = std::clamp(std::min(y1, y2), 0, H);
  g_clip.y1 = std::clamp(std::max(y1, y2), 0, H);
  return 0;
}

int ResetClipRect() {
  g_clip = {0, 0, W, H};
  return 0;
}

uint32_t PackColor(int r, int g, int b) {
  return 0xFF000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}

const uint32_t* HeadlessBackBuffer() { return plat::back_buffer().data(); }
const uint32_t* HeadlessPresentedFrame() { return plat::presented_frame().data(); }
