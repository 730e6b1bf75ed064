#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/csv_input.h"
#include "fuzz/regressions.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/game_harness.h"

namespace {

void write_text(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  write_bytes(path, text.data(), text.size());
}

struct Block {
  float x;
  float y;
  int kind;
  bool operator==(const Block&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Block& b) {
  return os << "(" << b.x << ", " << b.y << ", " << b.kind << ")";
}

std::vector<Block> loaded_blocks() {
  std::vector<Block> rows;
  for (int r = 0; r < g_block_position_count; ++r) {
    rows.push_back({g_block_positions[r].x, g_block_positions[r].y, g_block_positions[r].kind});
  }
  return rows;
}

std::string read_text(const std::string& path) {
  const std::vector<uint8_t> bytes = read_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool screen_log_has(const std::string& line) {
  for (size_t i = 0; i < ScreenLogLineCount(); ++i) {
    if (line == ScreenLogLine(i)) return true;
  }
  return false;
}

// A table that ends inside a row is named in Log.txt as cut short; one that ends between rows is not.
TEST(BlockPositionCsv, FieldRules) {
  TempWorkDir dir;
  struct Case {
    const char* name;
    std::string text;
    std::vector<Block> rows;
    bool cut = false;
  };
  const std::string long_field = std::string(62, '0') + "12";  // 64 characters, no separator after
  const Case cases[] = {
      {"lines", "10,20,5\n30,40,6\n", {{10, 20, 5}, {30, 40, 6}}},
      {"rows ignore line breaks", "10,20\n5,30\n40,6\n", {{10, 20, 5}, {30, 40, 6}}},
      {"CR LF", "10,20,5\r\n30,40,6\r\n", {{10, 20, 5}, {30, 40, 6}}},
      {"comment line", "// boss room\n10,20,5\n", {{10, 20, 5}}},
      {"comment restarts the field, leaving the last row short", "10,20,5 // x\n30,40,6\n", {{10, 20, 30}}, true},
      {"no final line feed", "10,20,5\n30,40,6", {{10, 20, 5}}, true},
      {"cut inside a row's first field", "10,20,5\n30", {{10, 20, 5}}, true},
      {"comment at the end", "10,20,5\n30,40,6/", {{10, 20, 5}}, true},
      {"comment closing the last row", "10,20,5\n// end", {{10, 20, 5}}},
      {"0xFF ends the data", "10,20,5\n\xff" "30,40,6\n", {{10, 20, 5}}},
      {"empty line is a zero", "10,20,5\n\n7,8\n", {{10, 20, 5}, {0, 7, 8}}},
      {"spaces, signs and trailing text", " -16,+20px,3 tiles\n", {{-16, 20, 3}}},
      {"64-character field ends by itself", long_field + "34,5\n", {{12, 34, 5}}},
      {"kind outside the tile sheet is refused", "10,20,512\n30,40,6\n50,60,-1\n70,80,511\n",
       {{30, 40, 6}, {70, 80, 511}}},
      // Where floats stop holding every integer, so the block's int conversions stay in range.
      {"positions stop at 2^24, even beyond 32 bits", "3000000000,-20000000,5\n16777217,16777215,6\n",
       {{16777216.0f, -16777216.0f, 5}, {16777216.0f, 16777215.0f, 6}}},
      {"empty file", "", {}},
  };
  Area = 20;  // an area of its own for each case, since a damaged file is named only once
  for (const Case& c : cases) {
    const std::string path = "script/BlockPosition" + std::to_string(Area) + "_00.csv";
    write_text(path, c.text);
    LoadBlockPosition();
    EXPECT_EQ(loaded_blocks(), c.rows) << c.name;
    const std::string log = read_text("Log.txt");
    const std::string line = "cannot read " + path + ": it ends inside a row";
    EXPECT_EQ(log.find(line) != std::string::npos, c.cut) << c.name << ": Log.txt holds\n" << log;
    ++Area;
  }
}

TEST(BlockPositionCsv, StopsAtTheTableCapacity) {
  TempWorkDir dir;
  Area = 15;
  std::string text;
  for (int r = 0; r < kBlockPositionRows + 10; ++r) text += std::to_string(r) + ",1,2\n";
  write_text("script/BlockPosition15_00.csv", text);
  LoadBlockPosition();
  EXPECT_EQ(g_block_position_count, kBlockPositionRows);
  EXPECT_EQ(g_block_positions[kBlockPositionRows - 1].x, kBlockPositionRows - 1.0f);
}

TEST(BlockPositionCsv, MissingFileLeavesNoRowsAndLogs) {
  TempWorkDir dir;
  Area = 7;
  write_text("script/BlockPosition07_00.csv", "10,20,5\n30,40,6\n");
  LoadBlockPosition();
  ASSERT_EQ(g_block_position_count, 2);
  g_block_positions[0].hidden = -1;
  Area = 9;
  LoadBlockPosition();
  EXPECT_EQ(g_block_position_count, 0);
  EXPECT_EQ(loaded_blocks(), std::vector<Block>{});
  EXPECT_EQ(g_block_positions[1].kind, 0);  // old rows are cleared
  EXPECT_EQ(g_block_positions[0].hidden, -1);  // set by the next entry, not by the reader
  EXPECT_TRUE(screen_log_has("LoadBlockPosition error\n"));
}

TEST(CollisionCsv, RectanglesFromTheirShapes) {
  TempWorkDir dir;
  Area = 5;
  g_block_colls[2] = {0, 0, 11, 22, 0};
  g_block_colls[3] = {0, 0, 33, 44, 0};
  g_block_colls[4] = {0, 0, 55, 66, 0};
  write_text("script/BlockColl05_00.csv", "0,576,5\n64,0,1004\n100,100,2011\n8,8,-3\n9,9,4294967300\n");
  LoadCollision();
  ASSERT_EQ(g_block_coll_count, 5);
  struct Expect {
    float left, top, right, bottom;
    int type;
  };
  const Expect expected[] = {{0, 576, 768, 672, 5},
                             {64, 0, 96, 128, 1004},
                             {100, 100, 11, 22, 2011},  // shape 11 keeps its old extent
                             {8, 8, 33, 44, -3},
                             // Not shape 4 by wrapping: the largest int, whose shape 647 has no size.
                             {9, 9, 55, 66, 2147483647}};
  for (int r = 0; r < 5; ++r) {
    const BlockColl& c = g_block_colls[r];
    const Expect& e = expected[r];
    EXPECT_EQ(c.left, e.left) << r;
    EXPECT_EQ(c.top, e.top) << r;
    EXPECT_EQ(c.right, e.right) << r;
    EXPECT_EQ(c.bottom, e.bottom) << r;
    EXPECT_EQ(c.type, e.type) << r;
  }
}

TEST(CollisionCsv, MissingFileLeavesNoRectangleBehind) {
  TempWorkDir dir;
  Area = 5;
  write_text("script/BlockColl05_00.csv", "0,576,5\n");
  LoadCollision();
  ASSERT_EQ(g_block_coll_count, 1);
  Area = 6;
  LoadCollision();
  // Row 0 now reads (0, 0)-(768, 672): counted, it would be one large solid block.
  EXPECT_EQ(g_block_coll_count, 0);
  EXPECT_EQ(g_block_colls[0].top, 0.0f);
  EXPECT_TRUE(screen_log_has("LoadCollision error\n"));
}

TEST(CollisionCsv, StopsAtTheTableCapacity) {
  TempWorkDir dir;
  Area = 16;
  std::string text;
  for (int r = 0; r < kBlockCollRows + 5; ++r) text += std::to_string(r) + ",0,3\n";
  write_text("script/BlockColl16_00.csv", text);
  LoadCollision();
  EXPECT_EQ(g_block_coll_count, kBlockCollRows);
  EXPECT_EQ(g_block_colls[kBlockCollRows - 1].right, kBlockCollRows - 1 + 32.0f);
}

std::vector<int> page_kinds(int rows) {
  std::vector<int> v;
  for (int i = 0; i < rows; ++i) v.push_back(g_talk_pages[i].page_kind);
  return v;
}
std::vector<int> end_lines(int rows) {
  std::vector<int> v;
  for (int i = 0; i < rows; ++i) v.push_back(g_talk_pages[i].end_line);
  return v;
}

TEST(TalkTextCsv, PagesAndRunningLineTotals) {
  TempWorkDir dir;
  g_language = 2;
  write_text("02/csv/text07.csv", "0,3\n1,2\n0,4\n");
  LoadTalkTextCSV(7);
  EXPECT_EQ(page_kinds(4), (std::vector<int>{0, 1, 0, -1}));
  EXPECT_EQ(end_lines(3), (std::vector<int>{3, 5, 9}));

  // A row cut short is overwritten by the end mark.
  write_text("02/csv/text08.csv", "1,3\n2,2\n5");
  LoadTalkTextCSV(8);
  EXPECT_EQ(page_kinds(3), (std::vector<int>{1, 2, -1}));
  EXPECT_EQ(end_lines(3), (std::vector<int>{3, 5, 0}));

  // Line totals beyond the int range stop at its end.
  write_text("02/csv/text09.csv", "0,2147483647\n1,5\n0,-9999999999\n");
  LoadTalkTextCSV(9);
  EXPECT_EQ(end_lines(3), (std::vector<int>{2147483647, 2147483647, -1}));
  EXPECT_EQ(page_kinds(4), (std::vector<int>{0, 1, 0, -1}));
}

TEST(TalkTextCsv, AtMostThirtyOnePagesSoTheEndMarkFits) {
  TempWorkDir dir;
  g_language = 0;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "1,1\n";
  write_text("00/csv/text19.csv", text);
  LoadTalkTextCSV(19);
  EXPECT_EQ(g_talk_pages[30].end_line, 31);
  EXPECT_EQ(g_talk_pages[31].page_kind, -1);
}

TEST(TalkTextCsv, MissingFileLeavesEveryRowZeroAndLogs) {
  TempWorkDir dir;
  g_language = 1;
  write_text("01/csv/text02.csv", "0,3\n1,2\n");
  LoadTalkTextCSV(2);
  ASSERT_EQ(g_talk_pages[2].page_kind, -1);
  LoadTalkTextCSV(3);
  for (const TalkPage& page : g_talk_pages) {
    EXPECT_EQ(page.page_kind, 0);
    EXPECT_EQ(page.end_line, 0);
  }
  EXPECT_TRUE(screen_log_has("LoadTalkTextCSV error\n"));
}

// A language whose folder lacks the table reads language 0's, as its talk pictures do; its own table
// wins when it has one, and with neither (or in language 0 itself) the table stays zero and the
// error shows.
TEST(TalkTextCsv, ALanguageWithoutTheTableReadsLanguageZeros) {
  struct Case {
    int language;
    bool own, zero;
    std::vector<int> kinds;  // the first three rows' page kinds
    bool error;
  };
  const Case cases[] = {
      {1, true, true, {0, -1, 0}, false},   {2, false, true, {1, 0, -1}, false},
      {1, false, false, {0, 0, 0}, true},   {0, false, false, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << (c.own ? ", own table" : "")
                                    << (c.zero ? ", language 0's" : ""));
    TempWorkDir dir;
    std::vector<std::string> log;
    SwapScreenLog(log);
    g_language = c.language;
    if (c.zero) write_text("00/csv/text04.csv", "1,2\n0,1\n");
    if (c.own) write_text("0" + std::to_string(c.language) + "/csv/text04.csv", "0,3\n");
    LoadTalkTextCSV(4);
    EXPECT_EQ(page_kinds(3), c.kinds);
    EXPECT_EQ(screen_log_has("LoadTalkTextCSV error\n"), c.error);
  }
  g_language = 0;
}

}  // namespace

// Tables that once crashed a room run (found by fuzzing; the names say what was wrong), read and
// played as the fuzz target does.
TEST(CsvTables, DamagedTablesFoundByFuzzingPlayOn) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  const auto inputs = fuzz::regression_inputs("csv");
  ASSERT_FALSE(inputs.empty());
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    fuzz::run_csv_input(bytes.data(), bytes.size());
  }
}
