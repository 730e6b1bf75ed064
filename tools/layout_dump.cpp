/*
 * Dumps the built-in layout tables as CSV rows and checks stage layouts against facts files.
 * collect_layout_rows saves the global area tables, fills each stage's area and then the portal
 * hall in turn, and copies every counted row into the result. It then restores the saved tables.
 * write_layout_dump prints a header and those rows. write_layout_check fills each requested stage,
 * compares its tables with that stage's facts file and prints a summary per stage.
 */
#include "tools/layout_dump.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "archive/archive.h"
#include "layouts/layout_facts.h"
#include "layouts/layouts.h"
#include "stage/area_tables.h"

namespace {

constexpr int kStageParts = 8;  // areas 0, 2, ..., 14
constexpr int kPortalHall = 16;

template <typename Number>
std::string text_of(Number value) {
  char buffer[32];
  // With no format or precision given, std::to_chars writes the shortest text that reads back to
  // the same value.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <typename... Numbers>
std::string fields_of(Numbers... values) {
  std::string out;
  int written = 0;
  ((out += written++ ? "," : "", out += text_of(values)), ...);
  for (; written < 5; ++written) out += ",";
  return out;
}

void collect_area(int area, std::vector<LayoutDumpRow>* rows) {
  for (int r = 0; r < g_block_position_count; ++r) {
    const BlockPosition& b = g_block_positions[r];
    rows->push_back({area, "blocks", r, fields_of(b.x, b.y, b.kind)});
  }
  for (int r = 0; r < g_block_coll_count; ++r) {
    const BlockColl& c = g_block_colls[r];
    rows->push_back({area, "coll", r, fields_of(c.left, c.top, c.right, c.bottom, c.type)});
  }
  for (int r = 0; r < g_placement_count; ++r) {
    const PlacementRow& p = g_placement_table[r];
    rows->push_back({area, "placements", r, fields_of(p.kind, p.x, p.y)});
  }
}

// The area tables as they were, put back when the dump is done.
struct SavedAreaTables {
  BlockPosition blocks[kBlockPositionRows];
  BlockColl colls[kBlockCollRows];
  PlacementRow placements[kPlacementRows];
  int block_count, coll_count, placement_count;
};

}  // namespace

std::vector<LayoutDumpRow> collect_layout_rows() {
  auto saved = std::make_unique<SavedAreaTables>();
  // The fill calls below overwrite these globals, so their arrays and counts are copied first and
  // copied back at the end.
  std::memcpy(saved->blocks, g_block_positions, sizeof g_block_positions);
  std::memcpy(saved->colls, g_block_colls, sizeof g_block_colls);
  std::memcpy(saved->placements, g_placement_table, sizeof g_placement_table);
  saved->block_count = g_block_position_count;
  saved->coll_count = g_block_coll_count;
  saved->placement_count = g_placement_count;

  std::vector<LayoutDumpRow> rows;
  // Stage s fills area 2*s, so stages 0 to 7 give areas 0 to 14. The hall comes after them as area
  // 16.
  for (int stage = 0; stage < kStageParts; ++stage) {
    fill_stage_layout(stage);
    collect_area(2 * stage, &rows);
  }
  fill_portal_hall_layout();
  collect_area(kPortalHall, &rows);

  std::memcpy(g_block_positions, saved->blocks, sizeof g_block_positions);
  std::memcpy(g_block_colls, saved->colls, sizeof g_block_colls);
  std::memcpy(g_placement_table, saved->placements, sizeof g_placement_table);
  g_block_position_count = saved->block_count;
  g_block_coll_count = saved->coll_count;
  g_placement_count = saved->placement_count;
  return rows;
}

std::string format_layout_row(const LayoutDumpRow& row) {
  return std::to_string(row.area) + "," + row.table + "," + std::to_string(row.index) + "," + row.fields;
}

void write_layout_dump(std::FILE* out) {
  std::fprintf(out, "area,table,index,a,b,c,d,e\n");
  for (const LayoutDumpRow& row : collect_layout_rows()) std::fprintf(out, "%s\n", format_layout_row(row).c_str());
}

int write_layout_check(std::FILE* out, const std::vector<int>& stages, const std::string& facts_dir) {
  // Said of the folder itself: a device or a file there would otherwise show as each facts file
  // missing from it.
  if (const std::string why = entry_kind_problem(facts_dir.c_str(), EntryKind::kFolder); !why.empty()) {
    std::fprintf(out, "the facts folder %s: %s\n", printable_name(facts_dir).c_str(), why.c_str());
    return -1;
  }
  int total = 0;
  for (int stage : stages) {
    LayoutFacts facts;
    std::string error;
    // Stage 3 reads facts_dir/stage3.json. The first file that fails ends the check with -1, even
    // when lines for earlier stages are already printed.
    if (!load_layout_facts(facts_dir + "/stage" + std::to_string(stage) + ".json", &facts, &error)) {
      // The reason quotes the facts file's path and may quote its text: outside text either way.
      std::fprintf(out, "stage %d: %s\n", stage, printable_name(error).c_str());
      return -1;
    }
    const std::vector<std::string> violations = check_layout(filled_stage_tables(stage), facts);
    // The area printed is the one the facts file gives, not one worked out from the stage number.
    std::fprintf(out, "stage %d (area %d): %zu facts, %d for reference only; %s\n", stage, facts.area,
                 facts.facts.size(), facts.context_entries,
                 violations.empty() ? "all hold" : (std::to_string(violations.size()) + " violations").c_str());
    // A violation quotes the fact's note, the facts file's own text.
    for (const std::string& v : violations) std::fprintf(out, "  %s\n", printable_name(v).c_str());
    total += static_cast<int>(violations.size());
  }
  // This is the sum of violations over all stages, so 0 means every fact held.
  return total;
}
