// The staged frame tables against the expected rows in frame_rows_*.csv (frames we lay out
// ourselves are listed in frame_rows_ours*.txt), plus the rules every table keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "resources/sprite_tables.h"
#include "tools/frame_dump.h"

namespace {

namespace fs = std::filesystem;

using Key = std::tuple<int, int, int, int>;  // language, sheet, variant, frame

// One expected row: the eight values in kFieldNames order, each empty when the file leaves it
// blank, plus the file it came from for messages.
struct Expected {
  std::array<std::optional<double>, 8> fields;  // wait, ox, oy, next, x, y, w, h; empty = not given
  std::string file;
};

// QM_SOURCE_DIR comes from the build, so the files are read from the source tree, not the working
// folder.
fs::path resource_dir() { return fs::path(QM_SOURCE_DIR) / "tests" / "resources"; }

// std::getline drops a final empty field, which the check below adds back: "1,2," gives {"1", "2",
// ""}, "1,,2" gives {"1", "", "2"}, and an empty line gives nothing.
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(line);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  if (!line.empty() && line.back() == sep) out.emplace_back();
  return out;
}

// Reads every frame_rows_*.csv in the folder into one map keyed by language, sheet, variant and
// frame; a row needs exactly 12 fields, the four key values then eight values, and a key met twice
// fails and keeps its first row. The names are sorted because directory order is unspecified.
std::map<Key, Expected> load_expected(std::vector<std::string>* files) {
  std::map<Key, Expected> rows;
  for (const auto& entry : fs::directory_iterator(resource_dir())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("frame_rows_", 0) != 0 || entry.path().extension() != ".csv") continue;
    files->push_back(name);
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      // Comments and a column-name line carry no row.
      if (line.empty() || line[0] == '#' || line.rfind("language,", 0) == 0) continue;
      const auto f = split(line, ',');
      EXPECT_EQ(f.size(), 12u) << name << ": " << line;
      // A row with the wrong field count is reported above and skipped, so its columns are never
      // misread.
      if (f.size() != 12) continue;
      const Key key{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3])};
      Expected e;
      e.file = name;
      // A blank field stays unset and counts as not given.
      for (int i = 0; i < 8; ++i)
        if (!f[4 + i].empty()) e.fields[i] = std::stod(f[4 + i]);
      EXPECT_TRUE(rows.emplace(key, e).second) << "row given twice: " << line;
    }
  }
  std::sort(files->begin(), files->end());
  return rows;
}

// (sheet, variant) -> frames we lay out ourselves; an empty set stands for every frame.
std::map<std::pair<int, int>, std::set<int>> load_ours() {
  // Each line is sheet, variant and a space-separated list of single frames or inclusive ranges:
  // "10-12 15" gives {10, 11, 12, 15}. The map entry is made even when nothing is listed, so a
  // list holding only "*" leaves an empty set, read as every frame.
  std::map<std::pair<int, int>, std::set<int>> ours;
  for (const auto& entry : fs::directory_iterator(resource_dir())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("frame_rows_ours", 0) != 0 || entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const auto f = split(line, ',');
      if (f.size() != 3) {
        ADD_FAILURE() << name << ": " << line;
        continue;
      }
      auto& frames = ours[{std::stoi(f[0]), std::stoi(f[1])}];
      std::string item;
      std::istringstream list(f[2]);
      while (list >> item) {
        if (item == "*") continue;
        const auto dash = item.find('-');
        const int a = std::stoi(item.substr(0, dash));
        const int b = dash == std::string::npos ? a : std::stoi(item.substr(dash + 1));
        for (int v = a; v <= b; ++v) frames.insert(v);
      }
    }
  }
  return ours;
}

// True for a listed frame, or for any frame of a pair whose set is empty.
bool is_ours(const std::map<std::pair<int, int>, std::set<int>>& ours, int sheet, int variant, int frame) {
  const auto it = ours.find({sheet, variant});
  return it != ours.end() && (it->second.empty() || it->second.count(frame) > 0);
}

// Same order as Expected::fields, so index i compares like with like.
std::array<double, 8> fields_of(const FrameDumpRow& r) {
  return {static_cast<double>(r.wait), static_cast<double>(r.offset_x), static_cast<double>(r.offset_y),
          static_cast<double>(r.next), r.x, r.y, r.w, r.h};
}

class FrameRows : public ::testing::Test {
 protected:
  void SetUp() override {
    expected_ = load_expected(&files_);
    ours_ = load_ours();
    // Staged rows are keyed like the expected rows; a repeated key keeps the later row.
    for (const FrameDumpRow& r : collect_frame_rows()) dumped_[{r.language, r.sheet, r.variant, r.frame}] = r;
  }
  std::vector<std::string> files_;
  std::map<Key, Expected> expected_;
  std::map<std::pair<int, int>, std::set<int>> ours_;
  std::map<Key, FrameDumpRow> dumped_;
};

constexpr const char* kFieldNames[8] = {"wait", "ox", "oy", "next", "x", "y", "w", "h"};

std::string key_text(const Key& k) {
  return std::to_string(std::get<0>(k)) + "," + std::to_string(std::get<1>(k)) + "," +
         std::to_string(std::get<2>(k)) + "," + std::to_string(std::get<3>(k));
}

// A missing row and a wrong value each count as a fault; only the first 40 are printed, and the
// final check reports the total.
TEST_F(FrameRows, EveryExpectedRowIsStagedWithTheSameValues) {
  ASSERT_FALSE(files_.empty());
  ASSERT_FALSE(expected_.empty());
  int faults = 0;
  for (const auto& [key, e] : expected_) {
    const auto it = dumped_.find(key);
    if (it == dumped_.end()) {
      if (++faults <= 40) ADD_FAILURE() << e.file << ": row " << key_text(key) << " is not staged";
      continue;
    }
    const auto got = fields_of(it->second);
    for (int i = 0; i < 8; ++i) {
      // A blank field is allowed only for our own frames, and is then not compared.
      if (!e.fields[i]) {
        // Only frames we lay out ourselves may leave a field open.
        if (!is_ours(ours_, std::get<1>(key), std::get<2>(key), std::get<3>(key)) && ++faults <= 40)
          ADD_FAILURE() << e.file << ": row " << key_text(key) << " leaves " << kFieldNames[i]
                        << " open but is not in the list of our own frames";
        continue;
      }
      if (*e.fields[i] != got[i] && ++faults <= 40)
        ADD_FAILURE() << e.file << ": row " << key_text(key) << " " << kFieldNames[i] << " is " << got[i]
                      << ", expected " << *e.fields[i];
    }
  }
  EXPECT_EQ(faults, 0);
}

TEST_F(FrameRows, EveryStagedRowIsExpectedOrOurOwn) {
  int faults = 0;
  for (const auto& [key, row] : dumped_) {
    // The reverse direction: a staged row must appear in an expected file or be one of our own
    // frames.
    if (expected_.count(key) || is_ours(ours_, row.sheet, row.variant, row.frame)) continue;
    if (++faults <= 40) ADD_FAILURE() << "staged row " << format_frame_row(row) << " is in no expected rows file";
  }
  EXPECT_EQ(faults, 0);
}

// Frame counts of each sheet, the same in every language unless listed per language.
TEST_F(FrameRows, FrameCountsPerSheet) {
  // Variants first_variant through last_variant share one set of counts; frames holds a count per
  // language.
  struct Count {
    int sheet, first_variant, last_variant;
    int frames[kLanguageCount];
  };
  const Count counts[] = {
      {2, 0, 0, {93, 93, 93}},    {2, 1, 1, {140, 140, 140}}, {2, 2, 2, {71, 71, 71}},
      {2, 3, 3, {93, 93, 93}},    {2, 4, 4, {76, 76, 76}},    {2, 5, 5, {60, 60, 60}},
      {2, 6, 7, {68, 68, 68}},    {20, 0, 0, {125, 125, 125}}, {20, 2, 2, {125, 125, 125}},
      {20, 1, 1, {158, 158, 158}}, {20, 3, 3, {158, 158, 158}}, {23, 0, 0, {310, 310, 310}},
      {22, 0, 0, {25, 25, 25}},   {22, 1, 1, {30, 30, 30}},   {22, 2, 2, {24, 24, 24}},
      {22, 3, 3, {28, 28, 28}},   {22, 4, 4, {45, 45, 45}},   {22, 5, 5, {97, 97, 97}},
      {22, 6, 7, {128, 128, 128}}, {21, 0, 0, {38, 38, 38}},  {21, 2, 2, {24, 24, 24}},
      {21, 6, 6, {56, 56, 56}},   {28, 0, 0, {80, 80, 80}},   {12, 0, 8, {3, 3, 3}},
      {30, 0, 0, {10, 10, 10}},   {10, 0, 0, {64, 64, 64}},   {18, 0, 0, {64, 64, 64}},
      {39, 0, 0, {64, 64, 64}},   {44, 0, 0, {64, 64, 64}},   {40, 0, 0, {256, 256, 256}},
      {40, 1, 1, {64, 64, 64}},   {40, 2, 4, {128, 128, 128}}, {40, 5, 5, {142, 142, 142}},
      {40, 6, 6, {64, 64, 64}},   {48, 0, 0, {19, 17, 16}},   {68, 0, 0, {32, 32, 32}},
      {68, 1, 1, {64, 64, 64}},   {32, 0, 8, {64, 64, 64}},   {32, 10, 18, {64, 64, 64}},
      {32, 9, 9, {0, 0, 0}},      {69, 1, 1, {3, 3, 3}},      {38, 0, 0, {32, 32, 32}},
      {41, 0, 0, {64, 64, 64}},   {14, 0, 0, {22, 22, 22}},   {16, 0, 0, {18, 18, 18}},
      {34, 0, 1, {6, 6, 6}},      {37, 0, 0, {24, 24, 24}},   {70, 0, 0, {6, 6, 6}},
  };
  for (const Count& c : counts) {
    for (int v = c.first_variant; v <= c.last_variant; ++v) {
      for (int lang = 0; lang < kLanguageCount; ++lang) {
        int n = 0;
        // Counts by scanning every staged row for this language, sheet and variant.
        for (const auto& [key, row] : dumped_)
          n += (row.language == lang && row.sheet == c.sheet && row.variant == v) ? 1 : 0;
        EXPECT_EQ(n, c.frames[lang]) << "sheet " << c.sheet << " variant " << v << " language " << lang;
      }
    }
  }
}

// Animated sheets: a next link leads to a frame of the same picture (on sheet 36 counted within the
// frame's 128-frame page), and -1 is followed by a frame.
TEST_F(FrameRows, NextLinksLeadToDefinedFrames) {
  int faults = 0;
  for (const auto& [key, row] : dumped_) {
    // Only sheets with full records carry next links.
    if (sheet_info(row.sheet).record != RecordForm::kFull) continue;
    if (row.sheet == 40) continue;  // text strips: rectangles only
    // -1 means go on to the following frame, so frame 10 with next -1 needs frame 11 to exist.
    int target = row.next == -1 ? row.frame + 1 : row.next;
    // On sheet 36 a link counts within its 128-frame page: frame 200 with next 5 leads to frame
    // 133.
    if (row.sheet == 36 && row.next != -1) target += row.frame / 128 * 128;
    if (!dumped_.count({row.language, row.sheet, row.variant, target}) && ++faults <= 40)
      ADD_FAILURE() << "row " << format_frame_row(row) << " leads to frame " << target << ", which is not defined";
  }
  EXPECT_EQ(faults, 0);
}

TEST_F(FrameRows, LastFramesOfPlayerAndEnemyCommonHold) {
  // The player's last frames and EnemyCommon's last frame hold; tile frames hold outside the loops.
  const Key holds[] = {{0, 20, 0, 155}, {0, 20, 2, 155}, {0, 20, 1, 175}, {0, 20, 3, 175}, {0, 23, 0, 310}};
  // A frame that holds links to itself.
  for (const Key& k : holds) {
    ASSERT_TRUE(dumped_.count(k)) << key_text(k);
    EXPECT_EQ(dumped_[k].next, std::get<3>(k)) << key_text(k);
  }
  // Sheet 23 frame 47 and 311 up are never defined; the player sheet ends below 256.
  for (const auto& [key, row] : dumped_) {
    if (row.sheet == 23) {
      EXPECT_TRUE(row.frame != 47 && row.frame <= 310) << row.frame;
    }
    if (row.sheet == 20) {
      EXPECT_LT(row.frame, 256);
    }
  }
}

TEST_F(FrameRows, TileRectanglesLieWithinTheirPictures) {
  // Width and height of each of sheet 2's eight pictures, indexed by variant.
  const int size[8][2] = {{512, 1024}, {512, 1024}, {512, 960}, {512, 1024},
                          {512, 512},  {928, 512},  {1024, 512}, {896, 512}};
  for (const auto& [key, row] : dumped_) {
    if (row.sheet != 2) continue;
    if (row.variant == 7 && row.frame == 40) {
      EXPECT_LT(row.x, 0.0f);  // deliberately left of the picture: never a sub-image
      continue;
    }
    EXPECT_GE(row.x, 0.0f) << format_frame_row(row);
    EXPECT_GE(row.y, 0.0f) << format_frame_row(row);
    // Right and bottom edges may reach the picture's border but not pass it.
    EXPECT_LE(row.x + row.w, size[row.variant][0]) << format_frame_row(row);
    EXPECT_LE(row.y + row.h, size[row.variant][1]) << format_frame_row(row);
  }
}

TEST(FrameDump, LeavesStagingRowsAndLanguageAsFoundAndPrintsFractionsAsWritten) {
  // Language and one staging row are set first, to show that collect_frame_rows puts them back as
  // found.
  g_language = 2;
  g_sheet_rects[40][3] = {0, 0, 0, 0, 1.5f, 2.0f, 300.0f, 48.0f};
  const auto rows = collect_frame_rows();
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(g_language, 2);
  EXPECT_FLOAT_EQ(g_sheet_rects[40][3].x, 1.5f);
  EXPECT_FLOAT_EQ(g_sheet_rects[40][3].w, 300.0f);
  // Unscaled: the dump shows the table's own units even after a cut scaled the staging rows.
  const auto it = std::find_if(rows.begin(), rows.end(), [](const FrameDumpRow& r) {
    return r.language == 0 && r.sheet == 38 && r.frame == 3;
  });
  ASSERT_NE(it, rows.end());
  // Sheet 38 frame 3 shows y 48, w 256 and h 16, half the 96, 512 and 32 that ExpText frame 3 asks
  // the picture for when cut.
  EXPECT_EQ(format_frame_row(*it), "0,38,0,3,0,0,0,0,0,48,256,16");
  // Fractions print in their shortest form and whole values without a decimal point: 0.5, -256,
  // 1.25 and 16.
  EXPECT_EQ(format_frame_row({1, 2, 3, 4, 5, -6, 7, -1, 0.5f, -256.0f, 1.25f, 16.0f}),
            "1,2,3,4,5,-6,7,-1,0.5,-256,1.25,16");
}

}  // namespace
