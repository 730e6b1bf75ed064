// The layout facts checker: stage 7's real tables hold every fact of its file, and a seeded fault of
// each kind of statement, or of the table invariants, is caught by that kind of check.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layouts/layout_facts.h"
#include "resources/loaders.h"

namespace {

// A load failure is recorded without stopping the test, and whatever facts holds is returned
// anyway.
LayoutFacts stage_facts(int stage) {
  LayoutFacts facts;
  std::string error;
  EXPECT_TRUE(load_layout_facts(layout_facts_path(stage), &facts, &error)) << error;
  return facts;
}

// On a parse failure, prints both the error and the text that was refused.
LayoutFacts facts_from(const std::string& text) {
  LayoutFacts facts;
  std::string error;
  EXPECT_TRUE(parse_layout_facts(text, &facts, &error)) << error << "\n" << text;
  return facts;
}

// The forms whose checks (or the invariants, "invariant") report something.
std::set<std::string> failing_forms(const LayoutTables& tables, const LayoutFacts& facts, std::vector<std::string>* lines) {
  std::set<std::string> forms;
  // The invariants get the off-grid exemptions and grid step from the facts, so an exempt row is
  // not reported as off the grid.
  const std::vector<std::string> invariants = check_layout_invariants(tables, facts.off_grid, facts.grid_step);
  if (!invariants.empty()) forms.insert("invariant");
  lines->insert(lines->end(), invariants.begin(), invariants.end());
  for (const LayoutFacts::Fact& fact : facts.facts) {
    // Counting the lines before and after each check tells which fact objected, because the checks
    // only append.
    const size_t before = lines->size();
    fact.check(tables, lines);
    if (lines->size() > before) forms.insert(fact.form);
  }
  return forms;
}

// Indents each objection by two spaces, one per line, for a readable failure message.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

// Stage 7 is area 14, and its filled tables must have 323 blocks, the same count its fill gives,
// before the facts are checked.
TEST(LayoutFacts, Stage7TablesHoldEveryFactOfTheirFile) {
  const LayoutFacts facts = stage_facts(7);
  EXPECT_EQ(facts.stage, 7);
  EXPECT_EQ(facts.area, 14);
  const LayoutTables tables = filled_stage_tables(7);
  ASSERT_EQ(tables.blocks.size(), 323u);
  const std::vector<std::string> violations = check_layout(tables, facts);
  EXPECT_TRUE(violations.empty()) << joined(violations);
}

// Every stage from 0 to 7 must have a facts file naming area 2 * stage, with at least one fact.
TEST(LayoutFacts, EveryStageFileReads) {
  for (int stage = 0; stage <= 7; ++stage) {
    LayoutFacts facts;
    std::string error;
    EXPECT_TRUE(load_layout_facts(layout_facts_path(stage), &facts, &error)) << error;
    EXPECT_EQ(facts.stage, stage);
    EXPECT_EQ(facts.area, 2 * stage);
    EXPECT_FALSE(facts.facts.empty()) << "stage " << stage;
  }
}

// The globals are set to small, odd values first. Filling stage 7's tables for the check must
// return its 15 placements and leave every global count and row exactly as set.
TEST(LayoutFacts, FillingForTheCheckLeavesTheAreaTablesAsTheyWere) {
  g_block_position_count = 3;
  g_block_positions[0] = {1.0f, 2.0f, 7, 0, 0, 0};
  g_block_coll_count = 0;
  g_placement_count = 2;
  g_placement_table[1] = {4, 1, 9, 100.0f, 200.0f};
  const LayoutTables filled = filled_stage_tables(7);
  EXPECT_EQ(filled.placements.size(), 15u);
  EXPECT_EQ(g_block_position_count, 3);
  EXPECT_EQ(g_block_positions[0].kind, 7);
  EXPECT_EQ(g_block_coll_count, 0);
  EXPECT_EQ(g_placement_count, 2);
  EXPECT_EQ(g_placement_table[1].x, 100.0f);
}

// ---- seeded faults ------------------------------------------------------------------------------

struct Mutation {
  // Shown through SCOPED_TRACE, so each failure names its mutation.
  const char* name;
  const char* form;         // the check that must object
  bool with_stage7_facts;   // the facts of stage7.json, plus `extra`
  const char* extra;        // more facts, a JSON list body
  // Optional. When set, it runs before the passing check, so the extra facts hold on the real
  // tables.
  std::function<void(LayoutTables&)> setup;  // makes the extra facts hold, when they need it
  // The change to the tables that must make the check of `form` object.
  std::function<void(LayoutTables&)> fault;
};

// Wraps `extra` into a full stage 7, area 14 document. An empty `extra` gives an empty facts list.
// When stage 7's own facts are wanted, the extra facts and off-grid exemptions are appended to
// them, and the file's stage, area and grid step are kept.
LayoutFacts mutation_facts(const Mutation& m) {
  std::string text = std::string("{\"stage\": 7, \"area\": 14, \"facts\": [") + m.extra + "]}";
  LayoutFacts facts = facts_from(text);
  if (m.with_stage7_facts) {
    LayoutFacts base = stage_facts(7);
    base.facts.insert(base.facts.end(), facts.facts.begin(), facts.facts.end());
    base.off_grid.insert(base.off_grid.end(), facts.off_grid.begin(), facts.off_grid.end());
    return base;
  }
  return facts;
}

// Builds a rectangle whose right and bottom come from its shape, so the invariant on edges still
// holds. For example, sized(64, 448, 1009) spans shape 9's width and height from (64, 448).
BlockColl sized(float left, float top, int type) {
  const ShapeSize size = block_shape_sizes[type % 1000];
  return {left, top, left + static_cast<float>(size.w), top + static_cast<float>(size.h), type};
}

// Each entry must pass every check before its fault and draw an objection from its own form after
// it. The last group checks the invariants alone, with no facts.
const Mutation kMutations[] = {
    {"a placement dropped", "count", true, "", nullptr, [](LayoutTables& t) { t.placements.pop_back(); }},
    {"a gap filled", "count", true, R"({"form": "count", "table": "blocks", "of": {"x": {"gt": 32, "lt": 128}}, "rows": 0})",
     nullptr, [](LayoutTables& t) { t.blocks[3].x = 96; }},
    {"the first walker moved right", "range", true, "", nullptr, [](LayoutTables& t) { t.placements[0].x = 800; }},
    {"the last block beyond an about-bound", "range", true,
     R"({"form": "range", "table": "blocks", "field": "x", "max": 4200, "about": {"max": 128}})", nullptr,
     [](LayoutTables& t) { t.blocks.back().x = 4352; }},
    {"a block below a lower bound", "range", true, R"({"form": "range", "table": "blocks", "field": "y", "ge": 0, "le": 640})",
     nullptr, [](LayoutTables& t) { t.blocks[7].y = 672; }},
    {"a kind not in use", "values", true, "", nullptr, [](LayoutTables& t) { t.blocks[3].kind = 32; }},
    {"one kind fewer", "values", true, R"({"form": "values", "table": "blocks", "field": "kind", "distinct": 16})", nullptr,
     [](LayoutTables& t) {
       // Every kind 39 row becomes 41, a kind already in use, so the number of distinct kinds
       // drops from the stated 16 to 15.
       for (BlockPosition& b : t.blocks)
         if (b.kind == 39) b.kind = 41;
     }},
    {"an excluded kind", "values", true, R"({"form": "values", "table": "blocks", "field": "kind", "excludes": [32, 40]})",
     nullptr, [](LayoutTables& t) { t.blocks[20].kind = 40; }},
    {"one kind's row given to another", "histogram", true, "", nullptr,
     [](LayoutTables& t) {
       // Moves exactly one row from kind 29 to kind 30, so two kinds' counts each change by one.
       for (BlockPosition& b : t.blocks)
         if (b.kind == 29) {
           // Stops after the first match, so only one row moves.
           b.kind = 30;
           break;
         }
     }},
    {"a kind outgrowing the listed most frequent", "most_frequent", true,
     R"({"form": "most_frequent", "table": "blocks", "field": "kind", "top": [[31, 89], [33, 40]]})", nullptr,
     [](LayoutTables& t) {
       // Moves 14 rows from kind 29 to kind 41, taking kind 41 from 27 to 41 rows. That is more
       // than the 40 listed for kind 33, so the listed order no longer holds.
       int moved = 0;
       for (BlockPosition& b : t.blocks)
         if (b.kind == 29 && moved < 14) b.kind = 41, ++moved;  // 41 goes from 27 to 41 rows
     }},
    {"a first row of another kind", "rows_at", true, "", nullptr, [](LayoutTables& t) { t.blocks[0].kind = 29; }},
    {"two first rows swapped where order is free", "rows_at", true,
     R"({"form": "rows_at", "table": "placements", "first": 5, "order": "any", "fields": ["kind", "x", "y"],
         "rows": [[3, 1280, 576], [3, 1280, 512]]})",
     nullptr, [](LayoutTables& t) { t.placements[6].kind = 5; }},
    {"a kind-36 block moved", "rows_are", true, "", nullptr,
     [](LayoutTables& t) {
       // The kind-36 rows at y 288 take another kind, so the exact set of kind-36 rows is no
       // longer met.
       for (BlockPosition& b : t.blocks)
         if (b.kind == 36 && b.y == 288) b.kind = 47;
     }},
    {"the starting wall narrowed", "rows_include", true, "", nullptr,
     [](LayoutTables& t) { t.colls[0] = sized(64, 448, 1009); }},
    {"an off-grid row put back on the grid", "off_grid", false,
     R"({"form": "grid", "step": 32}, {"form": "off_grid", "table": "blocks", "field": "x", "rows": [3], "below_by": 2})",
     [](LayoutTables& t) { t.blocks[3].x -= 2; }, [](LayoutTables& t) { t.blocks[3].x += 2; }},
    {"an off-grid row off by another amount", "off_grid", false,
     R"({"form": "off_grid", "table": "placements", "field": "y", "rows": [0], "below_by": 2})",
     [](LayoutTables& t) { t.placements[0].y -= 2; }, [](LayoutTables& t) { t.placements[0].y -= 1; }},
    {"two rows of one x out of y order", "order", true, "", nullptr,
     [](LayoutTables& t) { std::swap(t.blocks[0], t.blocks[1]); }},
    {"two walkers on one spot", "unique_positions", true, "", nullptr, [](LayoutTables& t) { t.placements[1].x = 768; }},
    {"a column broken", "runs", true,
     R"({"form": "runs", "table": "blocks", "of": {"kind": [36]}, "axis": "y", "step": 32, "same": ["kind", "x"]})",
     nullptr,
     [](LayoutTables& t) {
       // Moving the y 288 rows to 352 leaves a 64 step inside a column whose rows must run in
       // steps of 32.
       for (BlockPosition& b : t.blocks)
         if (b.kind == 36 && b.y == 288) b.y = 352;
     }},
    {"two flyers of one height in a row", "alternate", true,
     R"({"form": "alternate", "table": "placements", "of": {"kind": [3]}, "field": "y"})", nullptr,
     [](LayoutTables& t) { t.placements[6].y = 512; }},
    {"a hole in the upper band", "cover", true, "", nullptr, [](LayoutTables& t) { t.colls[3] = sized(928, 384, 1006); }},
    {"blocks no longer on their wall", "pairing", true,
     R"({"form": "pairing", "from": {"table": "coll", "of": {"type": [1007], "left": {"ge": 4224}}},
         "to": {"table": "blocks", "of": {"kind": [36]}}, "match": "inside", "both_ways": true})",
     nullptr, [](LayoutTables& t) { t.colls[27] = sized(4224, 320, 1007); }},
    {"a second partner at one point", "pairing", true,
     R"({"form": "pairing", "from": {"table": "blocks", "of": {"kind": [39]}}, "to": {"table": "blocks", "of": {"kind": [39]}},
         "match": "same_point", "one_to_one": true})",
     nullptr, [](LayoutTables& t) { t.blocks.push_back({4096, 192, 39, 0, 0, 0}); }},
    {"the right end pulled in", "span", true, R"({"form": "span", "x": [0, 4448], "y": [0, 640]})", nullptr,
     [](LayoutTables& t) { t.colls[26] = sized(3680, 320, 1006); }},
    // The invariants, which hold whatever the facts.
    {"more blocks than the table holds", "invariant", false, "", nullptr,
     [](LayoutTables& t) { t.blocks.resize(kBlockPositionRows + 1, t.blocks.back()); }},
    {"a placement left of the one before", "invariant", false, "", nullptr,
     [](LayoutTables& t) { std::swap(t.placements[3], t.placements[9]); }},
    {"a type without a shape", "invariant", false, "", nullptr, [](LayoutTables& t) { t.colls[5].type = 1011; }},
    {"a negative type", "invariant", false, "", nullptr, [](LayoutTables& t) { t.colls[5].type = -1005; }},
    {"a right edge not from the shape", "invariant", false, "", nullptr, [](LayoutTables& t) { t.colls[5].right += 32; }},
    {"a breakable block with no picture", "invariant", false, "", nullptr,
     [](LayoutTables& t) { t.colls[0] = sized(64, 448, 1004); }},
    {"a placement kind beyond 54", "invariant", false, "", nullptr, [](LayoutTables& t) { t.placements[2].kind = 55; }},
    {"a placement in a boss room's spawn band", "invariant", false, "", nullptr,
     [](LayoutTables& t) { t.placements[0].x = 736; }},
    {"a block off the grid", "invariant", false, "", nullptr, [](LayoutTables& t) { t.blocks[10].x += 1; }},
};

// Each mutation works on its own copy of the real tables. The test stops at the first mutation
// whose tables already fail, since that mutation's fault would prove nothing. A fault may draw
// objections from other forms too; only its own form is required.
TEST(LayoutFactsMutations, EachSeededFaultIsCaughtByItsCheck) {
  const LayoutTables real = filled_stage_tables(7);
  std::set<std::string> forms_tried;
  for (const Mutation& m : kMutations) {
    SCOPED_TRACE(m.name);
    const LayoutFacts facts = mutation_facts(m);
    LayoutTables tables = real;
    if (m.setup) m.setup(tables);
    std::vector<std::string> lines;
    // ASSERT stops the whole test here, not just this mutation.
    ASSERT_TRUE(failing_forms(tables, facts, &lines).empty()) << "before the fault:\n" << joined(lines);
    m.fault(tables);
    lines.clear();
    const std::set<std::string> forms = failing_forms(tables, facts, &lines);
    EXPECT_TRUE(forms.count(m.form)) << "objections:\n" << joined(lines);
    forms_tried.insert(m.form);
  }
  // Every form that checks something has a fault of its own above.
  for (const char* form : {"count", "range", "values", "histogram", "most_frequent", "rows_at", "rows_are", "rows_include",
                           "off_grid", "order", "unique_positions", "runs", "alternate", "cover", "pairing", "span"})
    EXPECT_TRUE(forms_tried.count(form)) << form;
}

// An off_grid fact with no below_by exempts row 3's x from the grid by any amount. Row 3's y and
// row 4's x are then moved off the grid, and the check is expected to give a single line.
TEST(LayoutFactsMutations, AnOffGridRowIsExemptOnlyFromTheGrid) {
  LayoutTables tables = filled_stage_tables(7);
  tables.blocks[3].x -= 2;
  const LayoutFacts exempt =
      facts_from(R"({"stage": 7, "area": 14, "facts": [{"form": "off_grid", "table": "blocks", "field": "x", "rows": [3]}]})");
  EXPECT_TRUE(check_layout(tables, exempt).empty()) << joined(check_layout(tables, exempt));
  // The same row's y is still held to the grid, and so is every other row.
  tables.blocks[3].y += 2;
  tables.blocks[4].x -= 2;
  EXPECT_EQ(check_layout(tables, exempt).size(), 1u) << joined(check_layout(tables, exempt));
}

// ---- reading facts ------------------------------------------------------------------------------

TEST(LayoutFactsReading, MalformedFactsAreRefusedWithTheirNumber) {
  struct Case {
    const char* facts;
    const char* message;  // a part of the error
  };
  const Case cases[] = {
      {R"({"form": "count", "table": "blocks", "rows": 3}, {"form": "counted"})", "fact 1: unknown form"},
      {R"({"form": "count", "table": "blocks", "rows": 3, "row": 4})", "fact 0: unknown key \"row\""},
      {R"({"form": "count", "table": "tiles", "rows": 3})", "blocks, coll or placements"},
      {R"({"form": "range", "table": "coll", "field": "x", "min": 0})", "no field \"x\" in coll"},
      {R"({"form": "count", "table": "blocks"})", "missing \"rows\""},
      {R"({"form": "count", "table": "blocks", "rows": 2.5})", "whole number"},
      {R"({"form": "values", "table": "blocks", "field": "kind", "all": [[9, 3]]})", "run upward"},
      {R"({"form": "rows_at", "table": "blocks", "first": 0, "fields": ["x", "y"], "rows": [[1, 2, 3]]})", "one value per field"},
      {R"({"form": "most_frequent", "table": "blocks", "field": "kind", "top": [[1, 5], [2, 9]]})", "most frequent down"},
      {R"({"form": "range", "table": "blocks", "field": "x"})", "needs min, max"},
      {R"({"form": "off_grid", "table": "blocks", "field": "kind", "rows": [1]})", "position field"},
      {R"({"form": "count", "table": "blocks", "of": {"kind": {"below": 3}}, "rows": 1})", "unknown bound"},
      {R"({"form": "count", "table": "blocks", "rows": 1)", "offset"},
  };
  for (const Case& c : cases) {
    LayoutFacts facts;
    std::string error;
    // Each case is wrapped in a full document with stage 1, area 2, so only the fact itself is
    // malformed.
    EXPECT_FALSE(parse_layout_facts(std::string("{\"stage\": 1, \"area\": 2, \"facts\": [") + c.facts + "]}", &facts, &error))
        << c.facts;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.facts << "\n  error: " << error;
  }
}

// A context entry is counted but not kept as a fact, so it is never checked. A note is appended to
// the fact's description and shows in brackets in its objection.
TEST(LayoutFactsReading, ContextEntriesAreKeptButNeverChecked) {
  const LayoutFacts facts = facts_from(R"({"stage": 5, "area": 10, "facts": [
      {"form": "context", "what": "exit", "value": [18608, 336]},
      {"form": "count", "table": "blocks", "rows": 0, "note": "empty for now"}]})");
  EXPECT_EQ(facts.context_entries, 1);
  ASSERT_EQ(facts.facts.size(), 1u);
  EXPECT_NE(facts.facts[0].what.find("empty for now"), std::string::npos);
  // Empty tables meet a count of 0, so no line is given.
  EXPECT_TRUE(check_layout(LayoutTables{}, facts).empty());
  LayoutTables one;
  one.blocks.push_back({800, 64, 3, 0, 0, 0});
  // A single block makes the zero count fail, and the objection names the table, the expected and
  // found counts, and the note.
  const std::vector<std::string> violations = check_layout(one, facts);
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0], "blocks: 0 rows, found 1 (empty for now)");
}

}  // namespace
