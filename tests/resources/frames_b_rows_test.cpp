// Staged frame rows of the boss, effect, interface and title sheets against the expected rows of
// frame_rows_b.csv (and our own frames in frame_rows_ours_b.txt), plus the invariants the tables keep.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "resources/frames/frames_b.h"
#include "resources/sprite_tables.h"

namespace {

using Key = std::tuple<int, int, int, int>;  // language, sheet, variant, frame

struct Row {
  int wait, ox, oy, next;
  double x, y, w, h;
};

std::string source_path(const char* rel) { return std::string(QM_SOURCE_DIR) + "/" + rel; }

std::map<Key, Row> load_expected() {
  std::map<Key, Row> rows;
  std::ifstream in(source_path("tests/resources/frame_rows_b.csv"));
  EXPECT_TRUE(in.good());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'l') continue;
    for (char& c : line) {
      if (c == ',') c = ' ';
    }
    std::istringstream s(line);
    int lang, sheet, variant, frame;
    Row r{};
    s >> lang >> sheet >> variant >> frame >> r.wait >> r.ox >> r.oy >> r.next >> r.x >> r.y >> r.w >> r.h;
    EXPECT_FALSE(s.fail()) << line;
    rows[{lang, sheet, variant, frame}] = r;
  }
  return rows;
}

// (sheet, variant, frame) whose rectangles we lay out ourselves; they have no expected row.
std::set<std::tuple<int, int, int>> load_ours() {
  std::set<std::tuple<int, int, int>> ours;
  std::ifstream in(source_path("tests/resources/frame_rows_ours_b.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    int sheet, variant, first, last;
    if (std::sscanf(line.c_str(), "%d,%d,%d-%d", &sheet, &variant, &first, &last) != 4) {
      ADD_FAILURE() << line;
      continue;
    }
    for (int f = first; f <= last; ++f) ours.insert({sheet, variant, f});
  }
  return ours;
}

// Runs every stage function of the group for every language and keeps each result.
using Staged = std::map<std::tuple<int, int, int>, std::vector<SpriteRectDef>>;  // language, sheet, variant
Staged stage_all() {
  Staged out;
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    g_language = lang;
    for (const FrameTableEntry& e : frame_table_group_b()) {
      e.stage(e.variant);
      out[{lang, e.sheet, e.variant}].assign(g_sheet_rects[e.sheet], g_sheet_rects[e.sheet] + kFrameCount);
    }
  }
  g_language = 0;
  return out;
}

// Sheets whose rows carry wait, offsets and next (full frame records).
bool animated(int sheet) { return sheet == 24 || sheet == 25 || sheet == 35 || sheet == 36; }

// The absolute frame a staged next leads to: sheet 36 counts next within its 128-frame page.
int successor(int sheet, int frame, int next) {
  if (next == -1) return frame + 1;
  if (sheet == 36) return next + (frame >= 256 ? 256 : frame >= 128 ? 128 : 0);
  return next;
}

TEST(FramesB, StagedRowsMatchTheExpectedRows) {
  const auto expected = load_expected();
  const auto ours = load_ours();
  ASSERT_FALSE(expected.empty());
  const Staged staged = stage_all();
  std::set<Key> seen;
  for (const auto& [where, rows] : staged) {
    const auto [lang, sheet, variant] = where;
    for (int f = 0; f < kFrameCount; ++f) {
      const SpriteRectDef& r = rows[f];
      if (!(r.w > 0)) continue;
      const Key key{lang, sheet, variant, f};
      const auto it = expected.find(key);
      if (it == expected.end()) {
        EXPECT_TRUE(ours.count({sheet, variant, f}))
            << "unexpected frame: language " << lang << " sheet " << sheet << " variant " << variant << " frame " << f;
        continue;
      }
      seen.insert(key);
      const Row& e = it->second;
      EXPECT_TRUE(r.wait == e.wait && r.offset_x == e.ox && r.offset_y == e.oy && r.next == e.next && r.x == e.x &&
                  r.y == e.y && r.w == e.w && r.h == e.h)
          << "language " << lang << " sheet " << sheet << " variant " << variant << " frame " << f << ": staged "
          << r.wait << "," << r.offset_x << "," << r.offset_y << "," << r.next << "," << r.x << "," << r.y << ","
          << r.w << "," << r.h << " expected " << e.wait << "," << e.ox << "," << e.oy << "," << e.next << "," << e.x
          << "," << e.y << "," << e.w << "," << e.h;
    }
  }
  for (const auto& [key, row] : expected) {
    EXPECT_TRUE(seen.count(key)) << "missing frame: language " << std::get<0>(key) << " sheet " << std::get<1>(key)
                                 << " variant " << std::get<2>(key) << " frame " << std::get<3>(key);
  }
}

// Frame counts of each sheet, and where their chains may go.
struct SheetFacts {
  int sheet, variant, frames;
  int highest_holds;  // the highest frame holds (1), loops elsewhere (0), or carries no next (-1)
};
constexpr SheetFacts kFacts[] = {
    {24, 0, 72, 1},  {24, 1, 86, 1},  {24, 2, 102, 1}, {24, 3, 78, 1}, {24, 4, 96, 1}, {24, 5, 92, 1},
    {24, 6, 42, 0},  {25, 6, 36, 1},  {24, 7, 117, 1}, {24, 8, 125, 1}, {36, 0, 288, -1}, {35, 0, 89, -1},
    {13, 0, 79, -1}, {8, 0, 191, -1},  {5, 0, 60, -1},   {11, 0, 93, -1},  {66, 0, 46, -1},  {45, 0, 49, -1},
    {27, 0, 58, -1}, {42, 0, 32, -1},  {19, 0, 4, -1},   {43, 0, 4, -1},   {65, 0, 18, -1},  {65, 1, 18, -1},
    {31, 0, 73, -1}, {29, 0, 47, -1},  {17, 0, 13, -1},  {7, 0, 6, -1},    {33, 0, 4, -1},   {33, 1, 4, -1},
    {33, 2, 4, -1},  {33, 3, 4, -1},   {33, 4, 4, -1},   {33, 5, 4, -1},   {33, 6, 4, -1},   {33, 7, 4, -1},
    {33, 8, 4, -1},  {33, 9, 4, -1},   {33, 10, 4, -1},
};

TEST(FramesB, CountsChainsAndPictureBounds) {
  const Staged staged = stage_all();
  std::set<std::pair<int, int>> checked;
  for (const SheetFacts& fact : kFacts) {
    checked.insert({fact.sheet, fact.variant});
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      const auto it = staged.find({lang, fact.sheet, fact.variant});
      ASSERT_NE(it, staged.end()) << fact.sheet << "/" << fact.variant;
      const auto& rows = it->second;
      int count = 0, highest = -1;
      for (int f = 0; f < kFrameCount; ++f) {
        if (!(rows[f].w > 0)) continue;
        ++count;
        highest = f;
        EXPECT_GE(rows[f].x, 0) << fact.sheet << "/" << fact.variant << " frame " << f;
        EXPECT_GE(rows[f].y, 0) << fact.sheet << "/" << fact.variant << " frame " << f;
        if (fact.sheet == 36) {
          EXPECT_LE(rows[f].x + rows[f].w, 1024) << f;
          EXPECT_LE(rows[f].y + rows[f].h, 512) << f;
        }
        if (animated(fact.sheet)) {
          const int to = successor(fact.sheet, f, rows[f].next);
          EXPECT_TRUE(to >= 0 && to < kFrameCount && rows[to].w > 0)
              << "sheet " << fact.sheet << "/" << fact.variant << " frame " << f << " leads to " << to;
        }
      }
      EXPECT_EQ(count, fact.frames) << fact.sheet << "/" << fact.variant;
      if (fact.highest_holds >= 0 && highest >= 0) {
        EXPECT_EQ(rows[highest].next == highest, fact.highest_holds == 1) << fact.sheet << "/" << fact.variant;
      }
    }
  }
  for (const FrameTableEntry& e : frame_table_group_b()) {
    EXPECT_TRUE(checked.count({e.sheet, e.variant})) << "no expected count for " << e.name;
  }
}

bool overlaps(const SpriteRectDef& a, const SpriteRectDef& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Rows a table writes with timing but an empty rectangle.
bool timing_without_rectangle(int sheet, int variant, int frame) {
  return (sheet == 35 && frame == 70) || (sheet == 24 && variant == 1 && (frame == 44 || frame == 45));
}

// Tables clear the rectangles of their sheet and leave wait, offsets and next alone, except where
// they write frames; the effect grid clears nothing; Boss08 lifts the offset of every low row.
TEST(FramesB, StagingClearsRectanglesAndKeepsOtherFields) {
  const SpriteRectDef stale{7, 7, 7, 7, 5, 5, 3, 3};
  for (const FrameTableEntry& e : frame_table_group_b()) {
    SCOPED_TRACE(e.name);
    for (SpriteRectDef& r : g_sheet_rects[e.sheet]) r = stale;
    g_language = 0;
    e.stage(e.variant);
    for (int f = 0; f < kFrameCount; ++f) {
      const SpriteRectDef& r = g_sheet_rects[e.sheet][f];
      const bool grid_left_alone = e.sheet == 36 && ((f >= 96 && f < 128) || f >= 320);
      if (grid_left_alone) {
        EXPECT_EQ(r.w, 3.0f) << f;
      } else if (!(r.w > 0)) {
        EXPECT_TRUE(r.x == 0 && r.y == 0 && r.w == 0 && r.h == 0) << f;
      }
      if (!animated(e.sheet)) {
        EXPECT_TRUE(r.wait == 7 && r.offset_x == 7 && r.offset_y == 7 && r.next == 7) << f;
      } else if (!(r.w > 0) && !timing_without_rectangle(e.sheet, e.variant, f)) {
        const int lifted = (e.sheet == 24 && e.variant == 8 && f < 256) ? 11 : 7;
        EXPECT_TRUE(r.wait == 7 && r.offset_x == 7 && r.offset_y == lifted && r.next == 7) << f;
      }
    }
    if (e.sheet == 36) {
      for (int f = 240; f < 256; ++f) EXPECT_EQ(g_sheet_rects[36][f].wait, 7) << "written by no table: " << f;
    }
    if (e.sheet == 35) {
      const SpriteRectDef& r = g_sheet_rects[35][70];
      EXPECT_TRUE(r.wait == 0 && r.offset_x == 0 && r.offset_y == 0 && r.next == 70 && r.w == 0);
    }
  }
}

// Text sheets hold vertical pairs of equal width: frame f and f + 1 directly below it.
TEST(FramesB, TextPairsAreStackedWithEqualWidths) {
  struct Pairs {
    int sheet, first, last;
  };
  constexpr Pairs kPairs[] = {{11, 0, 39}, {11, 41, 80}, {66, 0, 45}, {45, 0, 45}};
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    g_language = lang;
    for (const FrameTableEntry& e : frame_table_group_b()) {
      for (const Pairs& p : kPairs) {
        if (e.sheet != p.sheet) continue;
        e.stage(e.variant);
        for (int f = p.first; f < p.last; f += 2) {
          const SpriteRectDef& a = g_sheet_rects[p.sheet][f];
          const SpriteRectDef& b = g_sheet_rects[p.sheet][f + 1];
          EXPECT_TRUE(a.w > 0 && a.w == b.w && a.h == b.h && a.x == b.x && b.y == a.y + a.h)
              << "language " << lang << " sheet " << p.sheet << " pair " << f;
        }
      }
    }
  }
  g_language = 0;
}

// The single pictures we place on TitleCommon must not cover any frame the tables place.
TEST(FramesB, OwnTitleCommonCellsOverlapNoOtherFrame) {
  const auto ours = load_ours();
  define_title_common_rects();
  const auto& rows = g_sheet_rects[8];
  for (int a = 0; a < kFrameCount; ++a) {
    if (!ours.count({8, 0, a})) continue;
    ASSERT_GT(rows[a].w, 0) << a;
    for (int b = 0; b < kFrameCount; ++b) {
      if (b != a && rows[b].w > 0) {
        EXPECT_FALSE(overlaps(rows[a], rows[b])) << a << " and " << b;
      }
    }
  }
}

// The data select's boxes are TitleCommon's 203-208 moved up 512 in a picture of their own.
TEST(FramesB, DataSelectBoxesMatchTitleCommon) {
  define_title_common_rects();
  define_data_select_rects();
  for (int f = 203; f <= 208; ++f) {
    const SpriteRectDef& a = g_sheet_rects[8][f];
    const SpriteRectDef& b = g_sheet_rects[7][f];
    EXPECT_TRUE(b.w > 0 && a.x == b.x && a.y == b.y + 512 && a.w == b.w && a.h == b.h) << f;
  }
}

// Each boss's intro pose is a run of 36 frames of wait 4 that walks frame by frame into a held frame.
TEST(FramesB, BossIntroPosesRunIntoAHold) {
  struct Pose {
    int sheet, variant, first, last;
  };
  constexpr Pose kPoses[] = {{24, 0, 36, 71}, {24, 1, 52, 87}, {24, 2, 66, 101}, {24, 3, 42, 77},
                             {24, 4, 60, 95}, {24, 5, 56, 91}, {25, 6, 60, 95}, {24, 8, 54, 89},
                             {24, 7, 68, 93}};
  for (const Pose& p : kPoses) {
    stage_boss_sheet(p.variant, p.sheet == 25 ? 1 : 0);
    const auto& rows = g_sheet_rects[p.sheet];
    for (int f = p.first; f <= p.last; ++f) {
      EXPECT_TRUE(rows[f].w > 0 && rows[f].wait == 4) << p.variant << " frame " << f;
      EXPECT_EQ(rows[f].next, f == p.last ? f : -1) << p.variant << " frame " << f;
    }
  }
  // Boss07 waits on the loop 65-66 before the intro moves it to 68.
  define_boss07_rects();
  EXPECT_EQ(g_sheet_rects[24][66].next, 65);
}

}  // namespace
