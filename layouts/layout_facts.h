// Facts of a stage part's layout (counts, ranges, kinds, pinned rows, relations between the tables),
// read from a facts file, and the check of filled area tables against them and against the
// invariants every built-in table keeps. The file format is told in tools/layouts/facts/README.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/area_tables.h"

// The counted rows of an area's three tables.
struct LayoutTables {
  std::vector<BlockPosition> blocks;
  std::vector<BlockColl> colls;
  std::vector<PlacementRow> placements;
};

// Rows 0 to count - 1 of the area tables as they stand.
LayoutTables copy_area_tables();
// The tables stage 0-7 fills (scenery, placements, collision, as a stage start does), copied; the
// area tables are put back as they were.
LayoutTables filled_stage_tables(int stage);

enum class LayoutTable { kBlocks, kColl, kPlacements };

// A row whose position field is exempt from the grid.
struct OffGridRow {
  LayoutTable table;
  int row;
  int field;  // index into the table's fields: blocks x y kind layer; coll left top right bottom
              // type class shape; placements kind x y
};

struct LayoutFacts {
  struct Fact {
    std::string form;
    std::string what;  // the fact in words, for messages
    std::function<void(const LayoutTables&, std::vector<std::string>*)> check;
  };
  int stage = -1;
  int area = -1;
  std::vector<Fact> facts;
  std::vector<OffGridRow> off_grid;
  int grid_step = 32;
  int context_entries = 0;  // numbers kept for reference only, never checked
};

// Reads a facts file's text; false with a message naming the fact when it is malformed.
bool parse_layout_facts(std::string_view text, LayoutFacts* out, std::string* error);
bool load_layout_facts(const std::string& path, LayoutFacts* out, std::string* error);
// Where the facts files of the stage parts live: tools/layouts/facts/stageN.json in the source tree.
std::string layout_facts_path(int stage);

// The invariants alone: capacities, x order, collision shapes and derived edges, a block under every
// breakable rectangle, placement kinds and their left limit, the grid but for `off_grid`.
std::vector<std::string> check_layout_invariants(const LayoutTables& tables, const std::vector<OffGridRow>& off_grid,
                                                 int grid_step = 32);
// The invariants and every fact; one line of text per violation, none when the tables hold.
std::vector<std::string> check_layout(const LayoutTables& tables, const LayoutFacts& facts);
