// The rows of the constant lists and the three kinds of fill that copy them into the area tables.
// Every named fill function of layouts.h is one of these over its own list.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

struct SceneryRow {
  float x;
  float y;
  int kind;  // first frame of the tile sheet
};

struct CollisionRow {
  float left;
  float top;
  int type;  // class * 1000 + shape; right and bottom follow from the shape
};

struct PlacementListRow {
  int kind;  // stage-object kind
  float x;
  float y;
};

void fill_block_positions(std::span<const SceneryRow> rows);
void fill_block_colls(std::span<const CollisionRow> rows);
void fill_placement_table(std::span<const PlacementListRow> rows);

// ---- scenery written as runs --------------------------------------------------------------------
// Scenery is written by kind, a run of blocks at a time, and laid out at compile time in the order
// the table scans need: by x, then by y.

struct BlockRun {
  int kind;
  int x, y;    // the first block
  int dx, dy;  // from one block to the next
  int count;
};

// One block.
constexpr BlockRun block_at(int kind, int x, int y) { return {kind, x, y, 0, 0, 1}; }
// Blocks along y = `y` from x = `x_from` to `x_to`, `step` apart.
constexpr BlockRun blocks_across(int kind, int y, int x_from, int x_to, int step) {
  if (step <= 0 || x_to <= x_from || (x_to - x_from) % step != 0) throw "a run must end on its step";
  return {kind, x_from, y, step, 0, (x_to - x_from) / step + 1};
}
// Blocks down x = `x` from y = `y_from` to `y_to`, `step` apart.
constexpr BlockRun blocks_down(int kind, int x, int y_from, int y_to, int step) {
  if (step <= 0 || y_to <= y_from || (y_to - y_from) % step != 0) throw "a run must end on its step";
  return {kind, x, y_from, 0, step, (y_to - y_from) / step + 1};
}

// The N blocks of `runs`, sorted by x and then y. A count other than N or two blocks on one place
// stop the build.
template <std::size_t N, std::size_t R>
consteval std::array<SceneryRow, N> lay_out_block_runs(const BlockRun (&runs)[R]) {
  std::array<SceneryRow, N> rows{};
  std::size_t n = 0;
  for (const BlockRun& run : runs) {
    for (int i = 0; i < run.count; ++i) {
      if (n == N) throw "more blocks than the list holds";
      rows[n++] = {static_cast<float>(run.x + i * run.dx), static_cast<float>(run.y + i * run.dy), run.kind};
    }
  }
  if (n != N) throw "fewer blocks than the list holds";
  std::sort(rows.begin(), rows.end(),
            [](const SceneryRow& a, const SceneryRow& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  for (std::size_t i = 1; i < N; ++i)
    if (rows[i].x == rows[i - 1].x && rows[i].y == rows[i - 1].y) throw "two blocks on one place";
  return rows;
}
