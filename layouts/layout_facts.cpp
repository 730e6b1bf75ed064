/*
 * Compiles a JSON file of layout facts into checks, then runs them, with a fixed set of
 * invariants, against copies of the block, collision and placement tables. parse_layout_facts
 * reads the text with read_json, and compile_fact turns each fact object, chosen by its "form",
 * into a Check closure and a readable description. Any malformed fact throws BadFact, which fails
 * the whole parse and names the fact's index. Selectors filter the rows of one table by conditions
 * on its fields, and value_of views every row as a list of doubles, so each form works on any
 * table in the same way. The off_grid and grid forms also leave exemptions and a step in
 * LayoutFacts for check_layout_invariants, and check_layout runs those invariants before the
 * compiled checks, collecting one line per failure.
 */
#include "archive/archive.h"
#include "layouts/layout_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "layouts/json_reader.h"
#include "layouts/layouts.h"
#include "resources/loaders.h"

namespace {

// ---- the tables as rows of numbers --------------------------------------------------------------

struct TableShape {
  // Table name as written in a fact's "table" key and used at the start of messages.
  const char* name;
  // Field names in the order value_of returns them, so a field's index here is the index passed to
  // value_of.
  std::vector<const char*> fields;
  // Indices into fields, not coordinates: for placements the position is fields 1 and 2 because
  // kind comes first.
  int pos_x, pos_y;  // the position fields
};

// Indexed by the LayoutTable value cast to int in shape_of, table_named and
// check_layout_invariants, so the row order here must follow the enumerators: blocks, coll,
// placements.
const TableShape kTables[] = {
    {"blocks", {"x", "y", "kind", "layer"}, 0, 1},
    {"coll", {"left", "top", "right", "bottom", "type", "class", "shape"}, 0, 1},
    {"placements", {"kind", "x", "y"}, 1, 2},
};

// No bounds check: the argument must be one of the three enumerators.
const TableShape& shape_of(LayoutTable t) { return kTables[static_cast<int>(t)]; }

// Rows actually present in the copied tables, which can differ from the capacity the invariants
// compare against.
int row_count(const LayoutTables& t, LayoutTable table) {
  switch (table) {
    case LayoutTable::kBlocks: return static_cast<int>(t.blocks.size());
    case LayoutTable::kColl: return static_cast<int>(t.colls.size());
    case LayoutTable::kPlacements: return static_cast<int>(t.placements.size());
  }
  // Reached only for a value outside the enumerators.
  return 0;
}

// Builds the whole row as doubles and picks one entry, so field must be a valid index into that
// table's field list and row must be below row_count. For coll, "class" and "shape" are derived
// from type by integer division and remainder: type 1004 gives class 1 and shape 4.
double value_of(const LayoutTables& t, LayoutTable table, int row, int field) {
  switch (table) {
    case LayoutTable::kBlocks: {
      const BlockPosition& b = t.blocks[row];
      const double v[] = {b.x, b.y, static_cast<double>(b.kind), static_cast<double>(b.layer)};
      return v[field];
    }
    case LayoutTable::kColl: {
      const BlockColl& c = t.colls[row];
      const double v[] = {c.left, c.top, c.right, c.bottom, static_cast<double>(c.type),
                          static_cast<double>(c.type / 1000), static_cast<double>(c.type % 1000)};
      return v[field];
    }
    case LayoutTable::kPlacements: {
      const PlacementRow& p = t.placements[row];
      const double v[] = {static_cast<double>(p.kind), p.x, p.y};
      return v[field];
    }
  }
  // Reached only for a value outside the enumerators.
  return 0.0;
}

// Whole values below 1e15 print without a decimal point, e.g. 32.0 gives "32". Anything else goes
// through a default ostream, e.g. 2.5 gives "2.5", with the stream's default six significant
// digits.
std::string number_text(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::ostringstream out;
  out << v;
  return out.str();
}

// No separator before the first part, so one part gives itself and none gives an empty string.
std::string join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// At most `limit` items of a list in a message, then how many more.
std::string listed(const std::vector<std::string>& items, size_t limit = 8) {
  // Copies only the first min(limit, size) items, so a shorter list is shown whole. With 10 items
  // and the default limit of 8, the result is the first 8 joined by commas plus " and 2 more".
  std::vector<std::string> shown(items.begin(), items.begin() + static_cast<long>(std::min(limit, items.size())));
  std::string out = join(shown, ", ");
  if (items.size() > limit) out += " and " + std::to_string(items.size() - limit) + " more";
  return out;
}

// ---- reading facts ----------------------------------------------------------------------------

struct BadFact {
  // Message without the fact index; parse_layout_facts adds the index when it catches this.
  std::string why;
};

// The single way a malformed fact is reported. Every compile step runs inside the try in
// parse_layout_facts, which turns the throw into a false return.
[[noreturn]] void bad(const std::string& why) { throw BadFact{why}; }

// The returned reference points into fact, so fact must outlive its use.
const Json& need(const Json& fact, const char* key) {
  const Json* v = fact.find(key);
  if (!v) bad(std::string("missing \"") + key + "\"");
  return *v;
}

double need_number(const Json& v, const char* what) {
  if (v.kind != Json::kNumber) bad(std::string(what) + " must be a number");
  return v.number;
}

// The 1e9 bound keeps the cast to int in range, and fractional values such as 3.5 are rejected
// rather than truncated.
int need_int(const Json& v, const char* what) {
  const double d = need_number(v, what);
  if (d != std::floor(d) || std::fabs(d) > 1e9) bad(std::string(what) + " must be a whole number");
  return static_cast<int>(d);
}

const std::vector<Json>& need_array(const Json& v, const char* what) {
  if (v.kind != Json::kArray) bad(std::string(what) + " must be a list");
  return v.items;
}

// Tries the three names of kTables in order; a string matching none of them, or a value that is
// not a string, falls through to bad, which never returns.
LayoutTable table_named(const Json& v) {
  if (v.kind == Json::kString)
    for (int t = 0; t < 3; ++t)
      if (v.text == kTables[t].name) return static_cast<LayoutTable>(t);
  bad("\"table\" must be blocks, coll or placements");
}

// Returns the index of the name within the table's field list, e.g. "layer" in blocks gives 3.
int field_named(LayoutTable table, const Json& v) {
  if (v.kind == Json::kString) {
    const auto& fields = shape_of(table).fields;
    for (size_t f = 0; f < fields.size(); ++f)
      if (v.text == fields[f]) return static_cast<int>(f);
    bad("no field \"" + v.text + "\" in " + shape_of(table).name);
  }
  bad("a field name must be text");
}

// Keeps the order and any repeats from the list, so ["y", "x"] gives {1, 0}.
std::vector<int> fields_named(LayoutTable table, const Json& v) {
  std::vector<int> out;
  for (const Json& f : need_array(v, "\"fields\"")) out.push_back(field_named(table, f));
  if (out.empty()) bad("\"fields\" is empty");
  return out;
}

// Members of a list: single numbers and inclusive ranges [lo, hi].
struct Members {
  // Each member is an inclusive [lo, hi]; a single number is stored as [v, v].
  std::vector<std::pair<double, double>> spans;

  // Linear scan over the spans; overlapping spans are fine, since only one has to contain the
  // value.
  bool has(double v) const {
    for (const auto& [lo, hi] : spans)
      if (v >= lo && v <= hi) return true;
    return false;
  }
  // Every whole value the list names.
  std::set<double> whole_values() const {
    std::set<double> out;
    for (const auto& [lo, hi] : spans)
      for (double v = lo; v <= hi; v += 1.0) out.insert(v);
    return out;
  }
  // Prints single members plainly and ranges with a hyphen: [29, [40, 42]] reads "29, 40-42".
  std::string text() const {
    std::vector<std::string> parts;
    for (const auto& [lo, hi] : spans)
      parts.push_back(lo == hi ? number_text(lo) : number_text(lo) + "-" + number_text(hi));
    return join(parts, ", ");
  }
};

// Items keep the order of the JSON list, so the text of the result follows the file.
Members members_of(const Json& v, const char* what) {
  Members m;
  for (const Json& item : need_array(v, what)) {
    if (item.kind == Json::kNumber) {
      m.spans.push_back({item.number, item.number});
    } else if (item.kind == Json::kArray && item.items.size() == 2) {
      const double lo = need_number(item.items[0], what), hi = need_number(item.items[1], what);
      // Refuses reversed ranges and ranges wider than 100000, since whole_values would otherwise
      // walk them one value at a time.
      if (hi < lo || hi - lo > 100000) bad(std::string(what) + ": a range must run upward, and not too far");
      m.spans.push_back({lo, hi});
    } else {
      bad(std::string(what) + ": a member is a number or a range [lo, hi]");
    }
  }
  return m;
}

struct Condition {
  // Index into the selector table's field list, as field_named returns it.
  int field = 0;
  std::optional<Members> in, not_in;
  std::optional<double> lt, le, gt, ge;

  // Every bound that is set must hold; a condition with none set accepts every value.
  bool holds(double v) const {
    if (in && !in->has(v)) return false;
    if (not_in && not_in->has(v)) return false;
    if (lt && !(v < *lt)) return false;
    if (le && !(v <= *le)) return false;
    if (gt && !(v > *gt)) return false;
    if (ge && !(v >= *ge)) return false;
    return true;
  }
};

// Picks the rows of one table whose fields meet every condition; with no conditions it selects
// every row.
struct Selector {
  LayoutTable table = LayoutTable::kBlocks;
  std::vector<Condition> conditions;
  // Built once at compile time and reused as the start of every message the fact's check produces.
  std::string text;  // "blocks with kind 29"

  // Returns row indices in ascending table order, which compile_rows_at and compile_alternate rely
  // on when they count or compare neighbours.
  std::vector<int> rows(const LayoutTables& t) const {
    std::vector<int> out;
    const int n = row_count(t, table);
    for (int r = 0; r < n; ++r) {
      bool ok = true;
      // Once ok turns false the && short-circuits, so later conditions for that row are not
      // evaluated.
      for (const Condition& c : conditions) ok = ok && c.holds(value_of(t, table, r, c.field));
      if (ok) out.push_back(r);
    }
    return out;
  }
};

// A null of means the whole table. Each key of the object names a field and maps either to a
// member list (the "in" case) or to an object of bounds: "not", "lt", "le", "gt" and "ge". For
// example {"kind": [29], "x": {"ge": 64}} gives "blocks with kind 29, x >= 64".
Selector selector_of(LayoutTable table, const Json* of) {
  Selector s;
  s.table = table;
  s.text = shape_of(table).name;
  if (!of) return s;
  if (of->kind != Json::kObject) bad("\"of\" must be an object of field conditions");
  std::vector<std::string> words;
  for (const auto& [name, cond] : of->members) {
    // Wraps the member name in a string Json so field_named can check it like any other field
    // name.
    Json key;
    key.kind = Json::kString;
    key.text = name;
    Condition c;
    c.field = field_named(table, key);
    if (cond.kind == Json::kArray) {
      c.in = members_of(cond, "a member list");
      words.push_back(name + " " + c.in->text());
    } else if (cond.kind == Json::kObject) {
      for (const auto& [op, bound] : cond.members) {
        if (op == "not") {
          c.not_in = members_of(bound, "\"not\"");
          words.push_back(name + " not " + c.not_in->text());
          continue;
        }
        const double b = need_number(bound, "a bound");
        // Each comma expression sets the bound and adds its words in one statement, so the if-else
        // chain stays one branch per operator.
        if (op == "lt") c.lt = b, words.push_back(name + " < " + number_text(b));
        else if (op == "le") c.le = b, words.push_back(name + " <= " + number_text(b));
        else if (op == "gt") c.gt = b, words.push_back(name + " > " + number_text(b));
        else if (op == "ge") c.ge = b, words.push_back(name + " >= " + number_text(b));
        else bad("unknown bound \"" + op + "\"");
      }
    } else {
      bad("a condition is a member list or an object of bounds");
    }
    // One condition per key of "of"; Selector::rows requires all of them to hold.
    s.conditions.push_back(std::move(c));
  }
  if (!words.empty()) s.text += " with " + join(words, ", ");
  return s;
}

// "table" is required and "of" is optional; with no "of" the selector covers every row.
Selector selector_in(const Json& fact) { return selector_of(table_named(need(fact, "table")), fact.find("of")); }

std::string field_text(LayoutTable table, int field) { return shape_of(table).fields[field]; }

// Formats the chosen fields of one row, e.g. fields {0, 1} of a block at 64, 96 give "(64, 96)".
std::string row_text(const LayoutTables& t, LayoutTable table, int row, const std::vector<int>& fields) {
  std::vector<std::string> parts;
  for (int f : fields) parts.push_back(number_text(value_of(t, table, row, f)));
  return "(" + join(parts, ", ") + ")";
}

using Tuple = std::vector<double>;

// Each row must be a list of exactly width numbers, matching the fields a form names, so later
// comparisons between Tuples see equal lengths.
std::vector<Tuple> tuples_of(const Json& rows, size_t width) {
  std::vector<Tuple> out;
  for (const Json& row : need_array(rows, "\"rows\"")) {
    const auto& items = need_array(row, "a row");
    if (items.size() != width) bad("a row must give one value per field");
    Tuple t;
    for (const Json& v : items) t.push_back(need_number(v, "a row value"));
    out.push_back(std::move(t));
  }
  return out;
}

// [lo, hi]
Tuple pair_of(const Json& v, const char* what) {
  const auto& items = need_array(v, what);
  if (items.size() != 2) bad(std::string(what) + " must be [lo, hi]");
  return {need_number(items[0], what), need_number(items[1], what)};
}

std::string tuple_text(const Tuple& t) {
  std::vector<std::string> parts;
  for (double v : t) parts.push_back(number_text(v));
  return "(" + join(parts, ", ") + ")";
}

// Makes a row comparable as a Tuple. An empty field list gives an empty Tuple, so rows compare
// equal on no fields.
Tuple project(const LayoutTables& t, LayoutTable table, int row, const std::vector<int>& fields) {
  Tuple out;
  for (int f : fields) out.push_back(value_of(t, table, row, f));
  return out;
}

// Formats field names, e.g. fields {0, 1} of coll give "(left, top)".
std::string fields_text(LayoutTable table, const std::vector<int>& fields) {
  std::vector<std::string> names;
  for (int f : fields) names.push_back(field_text(table, f));
  return "(" + join(names, ", ") + ")";
}

// Multiset difference both ways: what `want` has that `got` lacks, and the reverse.
void compare_multisets(std::vector<Tuple> got, std::vector<Tuple> want, std::vector<std::string>* missing,
                       std::vector<std::string>* extra) {
  // Both vectors are copies taken by value, so sorting them leaves the callers' data alone, and
  // set_difference requires sorted input.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  std::vector<Tuple> a, b;
  // set_difference respects multiplicity: if want holds (1, 2) twice and got once, a single (1, 2)
  // lands in missing.
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(a));
  std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(b));
  for (const Tuple& t : a) missing->push_back(tuple_text(t));
  for (const Tuple& t : b) extra->push_back(tuple_text(t));
}

using Check = std::function<void(const LayoutTables&, std::vector<std::string>*)>;

// "form" and "note" are accepted on every fact, since compile_fact reads them; any other key
// outside keys throws, so a misspelled key fails instead of being ignored.
void allow_keys(const Json& fact, std::initializer_list<const char*> keys) {
  for (const auto& [name, value] : fact.members) {
    bool known = name == "form" || name == "note";
    for (const char* k : keys) known = known || name == k;
    if (!known) bad("unknown key \"" + name + "\"");
  }
}

// ---- the forms --------------------------------------------------------------------------------

Check compile_count(const Json& fact, std::string* what) {
  // A count fact needs "rows", the exact number of selected rows expected.
  allow_keys(fact, {"table", "of", "rows"});
  const Selector s = selector_in(fact);
  const int want = need_int(need(fact, "rows"), "\"rows\"");
  *what = s.text + ": " + std::to_string(want) + " rows";
  // The closure holds its own copy of the selector and the text, so it keeps working after the
  // Json is gone.
  return [s, want, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const int got = static_cast<int>(s.rows(t).size());
    if (got != want) out->push_back(w + ", found " + std::to_string(got));
  };
}

// A range fact compares the least and greatest selected value with min and max, each within an
// optional tolerance in "about", and requires every row to lie within ge and le.
Check compile_range(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "of", "field", "min", "max", "ge", "le", "about"});
  const Selector s = selector_in(fact);
  const int field = field_named(s.table, need(fact, "field"));
  // Captures fact by reference, which holds because the lambda is only called while this function
  // runs.
  auto optional_number = [&](const char* key) -> std::optional<double> {
    const Json* v = fact.find(key);
    if (!v) return std::nullopt;
    return need_number(*v, key);
  };
  const auto min = optional_number("min"), max = optional_number("max");
  const auto ge = optional_number("ge"), le = optional_number("le");
  double about_min = 0.0, about_max = 0.0;
  if (const Json* about = fact.find("about")) {
    if (about->kind != Json::kObject) bad("\"about\" must be an object with min and/or max");
    // Only "min" and "max" are valid here, and only when that end is given. With no "about", the
    // tolerances stay 0 and the least and greatest must match exactly.
    for (const auto& [end, tol] : about->members) {
      if (end == "min" && min) about_min = need_number(tol, "about.min");
      else if (end == "max" && max) about_max = need_number(tol, "about.max");
      else bad("\"about\" names an end the range does not give");
    }
  }
  // At least one bound is required so that a range fact always checks something.
  if (!min && !max && !ge && !le) bad("a range needs min, max, ge or le");
  const std::string name = field_text(s.table, field);
  std::vector<std::string> words;
  if (min) words.push_back("least " + name + " " + (about_min > 0 ? "about " : "") + number_text(*min));
  if (max) words.push_back("greatest " + name + " " + (about_max > 0 ? "about " : "") + number_text(*max));
  if (ge) words.push_back(name + " >= " + number_text(*ge));
  if (le) words.push_back(name + " <= " + number_text(*le));
  *what = s.text + ": " + join(words, ", ");
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const std::vector<int> rows = s.rows(t);
    if (rows.empty()) {
      // No rows fail only when an exact least or greatest value is expected; ge and le alone are
      // met by an empty set.
      if (min || max) out->push_back(w + ", but no such rows");
      return;
    }
    double lo = value_of(t, s.table, rows[0], field), hi = lo;
    for (int r : rows) {
      const double v = value_of(t, s.table, r, field);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      // Stops at the first row outside ge or le and skips the least and greatest test, giving one
      // message for that row. The row number is the table index, not the position among the
      // selected rows.
      if ((ge && v < *ge) || (le && v > *le)) {
        out->push_back(w + ", row " + std::to_string(r) + " has " + number_text(v));
        return;
      }
    }
    // With min 100 and about.min 4, a least value of 103 passes because 3 is not above 4, and 95
    // fails.
    if (min && std::fabs(lo - *min) > about_min) out->push_back(w + ", found least " + number_text(lo));
    if (max && std::fabs(hi - *max) > about_max) out->push_back(w + ", found greatest " + number_text(hi));
  };
}

// A std::map keys values in ascending order, so the loops over it report values from smallest to
// largest.
std::map<double, int> counts_of(const LayoutTables& t, const Selector& s, int field) {
  std::map<double, int> counts;
  for (int r : s.rows(t)) ++counts[value_of(t, s.table, r, field)];
  return counts;
}

// A values fact tests the set of distinct values a field takes on the selected rows. "all" means
// exactly these values, "within" means no others, "includes" means at least these, "excludes"
// means none of these, and "distinct" gives how many different values there are.
Check compile_values(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "of", "field", "all", "within", "includes", "excludes", "distinct"});
  const Selector s = selector_in(fact);
  const int field = field_named(s.table, need(fact, "field"));
  std::optional<Members> all, within, includes, excludes;
  if (const Json* v = fact.find("all")) all = members_of(*v, "\"all\"");
  if (const Json* v = fact.find("within")) within = members_of(*v, "\"within\"");
  if (const Json* v = fact.find("includes")) includes = members_of(*v, "\"includes\"");
  if (const Json* v = fact.find("excludes")) excludes = members_of(*v, "\"excludes\"");
  std::optional<int> distinct;
  if (const Json* v = fact.find("distinct")) distinct = need_int(*v, "\"distinct\"");
  if (!all && !within && !includes && !excludes && !distinct)
    bad("values needs all, within, includes, excludes or distinct");
  const std::string name = field_text(s.table, field);
  std::vector<std::string> words;
  if (all) words.push_back(name + " exactly " + all->text());
  if (within) words.push_back(name + " only among " + within->text());
  if (includes) words.push_back(name + " including " + includes->text());
  if (excludes) words.push_back("no " + name + " " + excludes->text());
  if (distinct) words.push_back(std::to_string(*distinct) + " different " + name + " values");
  *what = s.text + ": " + join(words, "; ");
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    std::set<double> met;
    // Only the distinct values matter here; the counts from counts_of are dropped.
    for (const auto& [v, n] : counts_of(t, s, field)) met.insert(v);
    std::vector<std::string> missing, extra;
    if (all) {
      // Ranges are expanded by whole_values, so "all": [[1, 3]] needs each of 1, 2 and 3 present,
      // while a value of 2.5 in the data is accepted, because has tests the span and not the
      // expanded list.
      for (double v : all->whole_values())
        if (!met.count(v)) missing.push_back(number_text(v));
      for (double v : met)
        if (!all->has(v)) extra.push_back(number_text(v));
    }
    if (within)
      for (double v : met)
        if (!within->has(v)) extra.push_back(number_text(v));
    if (includes)
      for (double v : includes->whole_values())
        if (!met.count(v)) missing.push_back(number_text(v));
    if (excludes)
      for (double v : met)
        if (excludes->has(v)) extra.push_back(number_text(v));
    // Missing and extra values from all four tests are pooled into at most two lines, and each
    // line lists at most eight values.
    if (!missing.empty()) out->push_back(w + ", missing " + listed(missing));
    if (!extra.empty()) out->push_back(w + ", but also " + listed(extra));
    if (distinct && static_cast<int>(met.size()) != *distinct)
      out->push_back(w + ", found " + std::to_string(met.size()) + " different");
  };
}

// A histogram fact gives, for each value of a field, how many selected rows must have it. Any
// value present in the data but not listed must have a count of 0, so it gets reported.
Check compile_histogram(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "of", "field", "counts"});
  const Selector s = selector_in(fact);
  const int field = field_named(s.table, need(fact, "field"));
  const Json& counts = need(fact, "counts");
  if (counts.kind != Json::kObject || counts.members.empty()) bad("\"counts\" must be an object of value: rows");
  std::map<double, int> want;
  for (const auto& [key, n] : counts.members) {
    char* end = nullptr;
    // JSON object keys are text, so the value is parsed back with strtod. Requiring end to reach
    // the terminator rejects keys such as "12px" or an empty key, but accepts "1e2", which is 100.
    const double v = std::strtod(key.c_str(), &end);
    if (key.empty() || *end) bad("a counts key must be a number, not \"" + key + "\"");
    // Keys that parse to the same number, such as "1" and "1.0", share one map entry, and the
    // later count replaces the earlier one.
    want[v] = need_int(n, "a count");
  }
  const std::string name = field_text(s.table, field);
  *what = s.text + ": rows per " + name + " as listed (" + std::to_string(want.size()) + " values)";
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const std::map<double, int> got = counts_of(t, s, field);
    std::vector<std::string> wrong;
    for (const auto& [v, n] : want) {
      const auto it = got.find(v);
      const int have = it == got.end() ? 0 : it->second;
      if (have != n) wrong.push_back(name + " " + number_text(v) + ": " + std::to_string(have) + " not " + std::to_string(n));
    }
    // The second pass reports values that occur in the data but are absent from counts.
    for (const auto& [v, n] : got)
      if (!want.count(v)) wrong.push_back(name + " " + number_text(v) + ": " + std::to_string(n) + " not 0");
    if (!wrong.empty()) out->push_back(w + "; " + listed(wrong));
  };
}

// A most_frequent fact lists [value, count] pairs from the most frequent down; each listed count
// must match exactly, and no unlisted value may occur more often than the last listed count. "of"
// is not an allowed key, so the selector always covers the whole table.
Check compile_most_frequent(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "field", "top"});
  const Selector s = selector_in(fact);
  const int field = field_named(s.table, need(fact, "field"));
  // The width of 2 makes each entry of top a [value, count] Tuple.
  const std::vector<Tuple> top = tuples_of(need(fact, "top"), 2);
  if (top.empty()) bad("\"top\" is empty");
  // Equal counts are allowed next to each other, so a tie can be listed in either order.
  for (size_t i = 1; i < top.size(); ++i)
    if (top[i][1] > top[i - 1][1]) bad("\"top\" must run from the most frequent down");
  const std::string name = field_text(s.table, field);
  *what = s.text + ": the " + std::to_string(top.size()) + " most frequent " + name + " values as listed";
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const std::map<double, int> got = counts_of(t, s, field);
    std::vector<std::string> wrong;
    std::set<double> listed_values;
    for (const Tuple& entry : top) {
      listed_values.insert(entry[0]);
      const auto it = got.find(entry[0]);
      const int have = it == got.end() ? 0 : it->second;
      if (have != entry[1])
        wrong.push_back(name + " " + number_text(entry[0]) + ": " + std::to_string(have) + " not " + number_text(entry[1]));
    }
    // An unlisted value tying with the last listed count passes, because only counts strictly
    // above it are reported.
    const double floor_count = top.back()[1];
    for (const auto& [v, n] : got)
      if (!listed_values.count(v) && n > floor_count)
        wrong.push_back(name + " " + number_text(v) + " has " + std::to_string(n) + ", more than the last listed");
    if (!wrong.empty()) out->push_back(w + "; " + listed(wrong));
  };
}

// A rows_at fact pins down the rows at given positions. "first" is a 0-based start, or, when
// negative, counts back from the end. "rows" gives the expected field values from there on. With
// "of", positions count within the selected rows rather than the whole table. "order": "any"
// compares the block as a multiset.
Check compile_rows_at(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "of", "first", "fields", "rows", "order"});
  const Selector s = selector_in(fact);
  const LayoutTable table = s.table;
  const bool picked = fact.find("of") != nullptr;
  const int first = need_int(need(fact, "first"), "\"first\"");
  const std::vector<int> fields = fields_named(table, need(fact, "fields"));
  const std::vector<Tuple> rows = tuples_of(need(fact, "rows"), fields.size());
  if (rows.empty()) bad("\"rows\" is empty");
  bool any_order = false;
  if (const Json* order = fact.find("order")) {
    if (order->kind != Json::kString || (order->text != "any" && order->text != "table"))
      bad("\"order\" is \"table\" or \"any\"");
    any_order = order->text == "any";
  }
  const int k = static_cast<int>(rows.size());
  // For first 4 and three rows the text reads "4-6". For a negative first it reads "the last 3",
  // which names the final rows only when first is minus the row count.
  const std::string where = first >= 0 ? std::to_string(first) + (k > 1 ? "-" + std::to_string(first + k - 1) : "")
                                       : (k > 1 ? "the last " + std::to_string(k) : "the last");
  *what = (picked ? "of " + s.text + ", " : s.text + " ") + "row" + (k > 1 ? "s " : " ") + where + " " +
          fields_text(table, fields) + (any_order ? " in some order" : "");
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    std::vector<int> order;
    // With "of" the positions count within the selected rows; without it, every row in table
    // order, which gives the same list as s.rows for a selector with no conditions.
    if (picked) {
      order = s.rows(t);
    } else {
      order.resize(static_cast<size_t>(row_count(t, table)));
      for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    }
    const int n = static_cast<int>(order.size());
    // For 10 rows and first -3, start is 7 and rows 7, 8 and 9 are checked. With first -1 and two
    // expected rows, start is 9 and 9 + 2 exceeds 10, so the check fails with "only 10 rows".
    const int start = first >= 0 ? first : n + first;
    if (start < 0 || start + k > n) {
      out->push_back(w + ": only " + std::to_string(n) + " rows");
      return;
    }
    // Only rows that are expected but absent are reported; any extra found rows are shown as
    // context in the same line.
    if (any_order) {
      std::vector<Tuple> got;
      for (int i = 0; i < k; ++i) got.push_back(project(t, table, order[start + i], fields));
      std::vector<std::string> missing, extra;
      compare_multisets(got, rows, &missing, &extra);
      if (!missing.empty()) out->push_back(w + ": missing " + listed(missing) + ", found " + listed(extra));
      return;
    }
    // In table order, each expected row is compared in place, and each mismatch gets its own line
    // with the table row index.
    for (int i = 0; i < k; ++i) {
      const Tuple got = project(t, table, order[start + i], fields);
      if (got != rows[i])
        out->push_back(w + ": row " + std::to_string(order[start + i]) + " is " + tuple_text(got) + ", expected " +
                       tuple_text(rows[i]));
    }
  };
}

// Used for two forms. rows_are, with exact set, needs the selected rows to equal "rows" as a
// multiset. rows_include only needs every listed row present, so extra selected rows pass.
Check compile_rows_are(const Json& fact, std::string* what, bool exact) {
  allow_keys(fact, {"table", "of", "fields", "rows"});
  // rows_are demands a selector, so the exact multiset is always that of a filtered subset.
  if (exact && !fact.find("of")) bad("rows_are needs \"of\"");
  const Selector s = selector_in(fact);
  const std::vector<int> fields = fields_named(s.table, need(fact, "fields"));
  const std::vector<Tuple> rows = tuples_of(need(fact, "rows"), fields.size());
  if (rows.empty()) bad("\"rows\" is empty");
  *what = s.text + ": " + (exact ? "exactly " : "including ") + std::to_string(rows.size()) + " rows " +
          fields_text(s.table, fields);
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    std::vector<Tuple> got;
    for (int r : s.rows(t)) got.push_back(project(t, s.table, r, fields));
    std::vector<std::string> missing, extra;
    compare_multisets(got, rows, &missing, &extra);
    if (!missing.empty()) out->push_back(w + ", missing " + listed(missing));
    if (exact && !extra.empty()) out->push_back(w + ", but also " + listed(extra));
  };
}

// Marks given rows as off the grid in one position field. Compiling records each row in off_grid,
// so check_layout_invariants skips them in its grid test, and this applies whether or not this
// fact's own check passes.
Check compile_off_grid(const Json& fact, std::string* what, std::vector<OffGridRow>* off_grid) {
  allow_keys(fact, {"table", "field", "rows", "below_by"});
  const LayoutTable table = table_named(need(fact, "table"));
  const int field = field_named(table, need(fact, "field"));
  const TableShape& shape = shape_of(table);
  // Only the two position fields are tested against the grid, so exempting any other field would
  // have no effect.
  if (field != shape.pos_x && field != shape.pos_y) bad("only a position field can be off the grid");
  std::vector<int> rows;
  std::vector<std::string> names;
  for (const Json& r : need_array(need(fact, "rows"), "\"rows\"")) {
    rows.push_back(need_int(r, "a row"));
    names.push_back(std::to_string(rows.back()));
    // Rows are recorded by index; this fact's check later reports an index outside the table.
    off_grid->push_back({table, rows.back(), field});
  }
  std::optional<int> below_by;
  if (const Json* v = fact.find("below_by")) below_by = need_int(*v, "\"below_by\"");
  *what = std::string(shape.name) + " rows " + join(names, ", ") + ": " + field_text(table, field) + " off the grid" +
          (below_by ? ", " + std::to_string(*below_by) + " px short of a grid line" : "");
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const int n = row_count(t, table);
    for (int r : rows) {
      if (r < 0 || r >= n) {
        out->push_back(w + ": no row " + std::to_string(r));
        continue;
      }
      const double v = value_of(t, table, r, field);
      // This check tests against multiples of 32, whatever grid step the invariants use.
      const double rest = std::fmod(v, 32.0);
      const bool on_grid = rest == 0.0;
      // With below_by, the value plus that distance must land on a multiple of 32. For below_by 8,
      // a value of 88 passes because 96 is a multiple, and 90 fails.
      const bool short_by = below_by && std::fmod(v + *below_by, 32.0) == 0.0;
      // A row on the grid always fails; with below_by, a row also fails when it is off the grid by
      // a different distance.
      if (on_grid || (below_by && !short_by))
        out->push_back(w + ": row " + std::to_string(r) + " has " + number_text(v));
    }
  };
}

// The step goes into LayoutFacts through step, and check_layout_invariants applies it to every
// position. If the file has more than one grid fact, the last one sets the step.
Check compile_grid(const Json& fact, std::string* what, int* step) {
  allow_keys(fact, {"step"});
  *step = need_int(need(fact, "step"), "\"step\"");
  if (*step <= 0) bad("\"step\" must be above 0");
  *what = "every position on the " + std::to_string(*step) + "-px grid";
  return [](const LayoutTables&, std::vector<std::string>*) {};  // the invariants check the grid
}

// Rows must be in non-decreasing order of the named fields, compared lexicographically: "by":
// ["x", "y"] orders by x and breaks ties by y.
Check compile_order(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "by"});
  const LayoutTable table = table_named(need(fact, "table"));
  const std::vector<int> by = fields_named(table, need(fact, "by"));
  *what = std::string(shape_of(table).name) + " in non-decreasing " + fields_text(table, by);
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const int n = row_count(t, table);
    for (int r = 1; r < n; ++r) {
      // std::vector's < compares element by element, which gives the lexicographic order. Checking
      // stops at the first row that breaks it.
      if (project(t, table, r, by) < project(t, table, r - 1, by)) {
        out->push_back(w + ": row " + std::to_string(r) + " " + row_text(t, table, r, by) + " follows " +
                       row_text(t, table, r - 1, by));
        return;
      }
    }
  };
}

// No two rows of the table may share both position fields; the whole table is checked, because no
// "of" is read.
Check compile_unique(const Json& fact, std::string* what) {
  allow_keys(fact, {"table"});
  const LayoutTable table = table_named(need(fact, "table"));
  const std::vector<int> pos = {shape_of(table).pos_x, shape_of(table).pos_y};
  *what = std::string(shape_of(table).name) + ": no two rows at one position";
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    std::map<Tuple, int> seen;
    std::vector<std::string> twice;
    for (int r = 0; r < row_count(t, table); ++r) {
      // The map remembers the first row at each position, so three rows at one point give two
      // lines, each pairing the first row with a later one.
      const auto [it, fresh] = seen.emplace(project(t, table, r, pos), r);
      if (!fresh) twice.push_back("rows " + std::to_string(it->second) + " and " + std::to_string(r) + " at " + tuple_text(it->first));
    }
    if (!twice.empty()) out->push_back(w + "; " + listed(twice));
  };
}

// Every selected row needs another selected row exactly step px away along the axis, and with the
// same values in the "same" fields, if those are given. For step 32, rows at x 0, 32 and 96 leave
// 96 alone.
Check compile_runs(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "of", "axis", "step", "same"});
  const Selector s = selector_in(fact);
  const TableShape& shape = shape_of(s.table);
  const Json& axis_name = need(fact, "axis");
  if (axis_name.kind != Json::kString || (axis_name.text != "x" && axis_name.text != "y")) bad("\"axis\" is x or y");
  // axis is a field index into the table, chosen from the shape's position fields, not the letter
  // itself.
  const int axis = axis_name.text == "x" ? shape.pos_x : shape.pos_y;
  const double step = need_number(need(fact, "step"), "\"step\"");
  std::vector<int> same;
  if (const Json* v = fact.find("same")) same = fields_named(s.table, *v);
  *what = s.text + ": every row " + number_text(step) + " px from another along " + axis_name.text +
          (same.empty() ? "" : " with the same " + fields_text(s.table, same));
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const std::vector<int> rows = s.rows(t);
    std::vector<std::string> alone;
    for (int r : rows) {
      bool partner = false;
      for (int o : rows) {
        // With "same" empty, both projections are empty Tuples and compare equal, so any other
        // selected row can be the partner.
        if (o == r || project(t, s.table, o, same) != project(t, s.table, r, same)) continue;
        // Distances are compared with exact floating equality, so a gap of 31.5 does not count for
        // a step of 32.
        partner = partner || std::fabs(value_of(t, s.table, o, axis) - value_of(t, s.table, r, axis)) == step;
      }
      if (!partner) alone.push_back("row " + std::to_string(r) + " " + row_text(t, s.table, r, {shape.pos_x, shape.pos_y}));
    }
    if (!alone.empty()) out->push_back(w + "; alone: " + listed(alone));
  };
}

// Consecutive selected rows, in table order, must differ in the field. Only neighbours are
// compared, so values 1, 2, 1, 3 pass.
Check compile_alternate(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "of", "field"});
  const Selector s = selector_in(fact);
  const int field = field_named(s.table, need(fact, "field"));
  *what = s.text + ": " + field_text(s.table, field) + " alternating from row to row";
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const std::vector<int> rows = s.rows(t);
    for (size_t i = 1; i < rows.size(); ++i) {
      if (value_of(t, s.table, rows[i], field) == value_of(t, s.table, rows[i - 1], field)) {
        out->push_back(w + ": rows " + std::to_string(rows[i - 1]) + " and " + std::to_string(rows[i]) + " both have " +
                       number_text(value_of(t, s.table, rows[i], field)));
        return;
      }
    }
    // Fewer than two selected rows fails, since alternation cannot be shown.
    if (rows.size() < 2) out->push_back(w + ", but fewer than two such rows");
  };
}

// The union of the selected rectangles' [left, right] intervals must cover x from a to b with no
// gap, and must start exactly at a and end exactly at b.
Check compile_cover(const Json& fact, std::string* what) {
  allow_keys(fact, {"table", "of", "x"});
  const Selector s = selector_in(fact);
  if (s.table != LayoutTable::kColl) bad("cover is about collision rectangles");
  const Tuple span = pair_of(need(fact, "x"), "\"x\"");
  const double a = span[0], b = span[1];
  *what = s.text + ": together spanning x " + number_text(a) + "-" + number_text(b) + " without a hole";
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    std::vector<std::pair<double, double>> spans;
    for (int r : s.rows(t)) spans.push_back({t.colls[r].left, t.colls[r].right});
    if (spans.empty()) {
      out->push_back(w + ", but no such rows");
      return;
    }
    // Sorting by left lets one forward pass merge the intervals. end holds how far the covered run
    // reaches so far.
    std::sort(spans.begin(), spans.end());
    double end = spans[0].second;
    for (const auto& [l, r] : spans) {
      // Touching intervals, where l equals end, count as joined. With [0, 32], [32, 64] and [96,
      // 128], a hole is reported at x 64-96.
      if (l > end) {
        out->push_back(w + ": a hole at x " + number_text(end) + "-" + number_text(l));
        return;
      }
      end = std::max(end, r);
    }
    // Both ends must match exactly; there is no tolerance.
    if (spans[0].first != a || end != b)
      out->push_back(w + ": they span " + number_text(spans[0].first) + "-" + number_text(end));
  };
}

// Each row selected by "from" must have at least one partner among the rows selected by "to". For
// same_point, a partner has the same position; for inside, the to row's position lies in the from
// rectangle. both_ways also checks the to side. one_to_one requires exactly one partner on both
// sides.
Check compile_pairing(const Json& fact, std::string* what) {
  allow_keys(fact, {"from", "to", "match", "both_ways", "one_to_one"});
  // Each side is its own {"table", "of"} object and builds its own selector.
  auto side = [](const Json& v) {
    if (v.kind != Json::kObject) bad("\"from\" and \"to\" are {\"table\", \"of\"}");
    for (const auto& [name, value] : v.members)
      if (name != "table" && name != "of") bad("unknown key \"" + name + "\" in a pairing side");
    return selector_in(v);
  };
  const Selector from = side(need(fact, "from")), to = side(need(fact, "to"));
  const Json& match = need(fact, "match");
  if (match.kind != Json::kString || (match.text != "same_point" && match.text != "inside"))
    bad("\"match\" is same_point or inside");
  const bool inside = match.text == "inside";
  if (inside && from.table != LayoutTable::kColl) bad("an inside pairing goes from collision rectangles");
  // An absent flag is false; a flag that is present must be a JSON boolean.
  auto flag = [&](const char* key) {
    const Json* v = fact.find(key);
    if (v && v->kind != Json::kBool) bad(std::string("\"") + key + "\" must be true or false");
    return v && v->boolean;
  };
  const bool both_ways = flag("both_ways"), one_to_one = flag("one_to_one");
  *what = "each of " + from.text + (inside ? " has one of " : " has at its point one of ") + to.text +
          (both_ways ? ", and back" : "") + (one_to_one ? ", one to one" : "");
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    const std::vector<int> a = from.rows(t), b = to.rows(t);
    const TableShape &fa = shape_of(from.table), &fb = shape_of(to.table);
    auto matches = [&](int i, int j) {
      const double bx = value_of(t, to.table, j, fb.pos_x), by = value_of(t, to.table, j, fb.pos_y);
      // same_point compares both position fields with exact equality.
      if (!inside) return value_of(t, from.table, i, fa.pos_x) == bx && value_of(t, from.table, i, fa.pos_y) == by;
      const BlockColl& c = t.colls[i];
      // Inside is half-open: a point on the left or top edge is inside, and one on the right or
      // bottom edge is not, so rectangles sharing an edge never both claim a point.
      return bx >= c.left && bx < c.right && by >= c.top && by < c.bottom;
    };
    std::vector<int> partners_a(a.size()), partners_b(b.size());
    // Every pair is tested, so the cost grows with the product of the two row counts.
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = 0; j < b.size(); ++j)
        if (matches(a[i], b[j])) ++partners_a[i], ++partners_b[j];
    std::vector<std::string> wrong;
    for (size_t i = 0; i < a.size(); ++i)
      if (partners_a[i] == 0 || (one_to_one && partners_a[i] > 1))
        wrong.push_back(std::string(fa.name) + " row " + std::to_string(a[i]) + " has " + std::to_string(partners_a[i]));
    if (both_ways || one_to_one)
      for (size_t j = 0; j < b.size(); ++j)
        if (partners_b[j] == 0 || (one_to_one && partners_b[j] > 1))
          wrong.push_back(std::string(fb.name) + " row " + std::to_string(b[j]) + " has " + std::to_string(partners_b[j]));
    // An empty from side would pass the per-row loop unnoticed, so it is reported on its own.
    if (a.empty()) wrong.push_back("no " + from.text);
    if (!wrong.empty()) out->push_back(w + "; " + listed(wrong));
  };
}

// The extent of all blocks and collision rectangles together must match the given x and y ranges.
// The "about" object sets a tolerance for each end by name; ends without one must match exactly.
Check compile_span(const Json& fact, std::string* what) {
  allow_keys(fact, {"x", "y", "about"});
  auto optional_pair = [&](const char* key) {
    const Json* v = fact.find(key);
    return v ? std::optional<Tuple>(pair_of(*v, key)) : std::nullopt;
  };
  const auto x = optional_pair("x"), y = optional_pair("y");
  if (!x && !y) bad("a span needs x or y");
  // about: {"x_max": px} and the like.
  std::map<std::string, double> about;
  if (const Json* v = fact.find("about")) {
    if (v->kind != Json::kObject) bad("\"about\" must be an object");
    for (const auto& [end, tol] : v->members) {
      if (end != "x_min" && end != "x_max" && end != "y_min" && end != "y_max") bad("\"about\" ends are x_min, x_max, y_min, y_max");
      about[end] = need_number(tol, "an about tolerance");
    }
  }
  std::vector<std::string> words;
  if (x) words.push_back("x " + number_text((*x)[0]) + "-" + (about.count("x_max") ? "about " : "") + number_text((*x)[1]));
  if (y) words.push_back("y " + number_text((*y)[0]) + "-" + number_text((*y)[1]));
  *what = "blocks and collision together span " + join(words, ", ");
  return [=, w = *what](const LayoutTables& t, std::vector<std::string>* out) {
    if (t.blocks.empty() && t.colls.empty()) {
      out->push_back(w + ", but both tables are empty");
      return;
    }
    // The start values are far outside any layout, so the first row sets each bound; the empty
    // case returns earlier, so they never survive into a message.
    double x0 = 1e18, x1 = -1e18, y0 = 1e18, y1 = -1e18;
    // Blocks count by their position; collision rectangles count by left and right for x, and by
    // top for y.
    for (const BlockPosition& b : t.blocks)
      x0 = std::min<double>(x0, b.x), x1 = std::max<double>(x1, b.x), y0 = std::min<double>(y0, b.y), y1 = std::max<double>(y1, b.y);
    for (const BlockColl& c : t.colls)
      x0 = std::min<double>(x0, c.left), x1 = std::max<double>(x1, c.right), y0 = std::min<double>(y0, c.top),
      y1 = std::max<double>(y1, c.top);
    // An end without a tolerance defaults to 0, so x_min with no about entry must match exactly.
    auto tol = [&](const char* end) { return about.count(end) ? about.at(end) : 0.0; };
    if (x && (std::fabs(x0 - (*x)[0]) > tol("x_min") || std::fabs(x1 - (*x)[1]) > tol("x_max")))
      out->push_back(w + ": x runs " + number_text(x0) + "-" + number_text(x1));
    if (y && (std::fabs(y0 - (*y)[0]) > tol("y_min") || std::fabs(y1 - (*y)[1]) > tol("y_max")))
      out->push_back(w + ": y runs " + number_text(y0) + "-" + number_text(y1));
  };
}

// Dispatches on "form". Each compiler fills out.what and returns the check; "context" entries are
// only validated and counted, and add no check.
void compile_fact(const Json& fact, LayoutFacts* facts) {
  if (fact.kind != Json::kObject) bad("a fact must be an object");
  const Json& form = need(fact, "form");
  if (form.kind != Json::kString) bad("\"form\" must be text");
  // The note is checked here for every form, before dispatch, so the wrapper below can read
  // note->text without another check.
  if (const Json* note = fact.find("note"); note && note->kind != Json::kString) bad("\"note\" must be text");
  LayoutFacts::Fact out;
  out.form = form.text;
  const std::string& f = form.text;
  if (f == "count") out.check = compile_count(fact, &out.what);
  else if (f == "range") out.check = compile_range(fact, &out.what);
  else if (f == "values") out.check = compile_values(fact, &out.what);
  else if (f == "histogram") out.check = compile_histogram(fact, &out.what);
  else if (f == "most_frequent") out.check = compile_most_frequent(fact, &out.what);
  else if (f == "rows_at") out.check = compile_rows_at(fact, &out.what);
  else if (f == "rows_are") out.check = compile_rows_are(fact, &out.what, true);
  else if (f == "rows_include") out.check = compile_rows_are(fact, &out.what, false);
  else if (f == "off_grid") out.check = compile_off_grid(fact, &out.what, &facts->off_grid);
  else if (f == "grid") out.check = compile_grid(fact, &out.what, &facts->grid_step);
  else if (f == "order") out.check = compile_order(fact, &out.what);
  else if (f == "unique_positions") out.check = compile_unique(fact, &out.what);
  else if (f == "runs") out.check = compile_runs(fact, &out.what);
  else if (f == "alternate") out.check = compile_alternate(fact, &out.what);
  else if (f == "cover") out.check = compile_cover(fact, &out.what);
  else if (f == "pairing") out.check = compile_pairing(fact, &out.what);
  else if (f == "span") out.check = compile_span(fact, &out.what);
  else if (f == "context") {
    // A context fact needs a text "what" and a "value" of any kind; it adds nothing to
    // facts->facts.
    allow_keys(fact, {"what", "value"});
    if (need(fact, "what").kind != Json::kString) bad("\"what\" must be text");
    need(fact, "value");
    ++facts->context_entries;
    return;
  } else {
    bad("unknown form \"" + f + "\"");
  }
  // A note is added to the description and, through a wrapping closure, to every line the check
  // adds. Lines that were already in the output before the call are left alone.
  if (const Json* note = fact.find("note")) {
    const std::string suffix = " (" + note->text + ")";
    out.what += suffix;
    out.check = [inner = std::move(out.check), suffix](const LayoutTables& t, std::vector<std::string>* lines) {
      // Lines from earlier facts and invariants sit before this index and do not get the suffix.
      const size_t before = lines->size();
      inner(t, lines);
      for (size_t i = before; i < lines->size(); ++i) (*lines)[i] += suffix;
    };
  }
  // Facts keep file order, which is the order check_layout runs them in.
  facts->facts.push_back(std::move(out));
}

}  // namespace

// The row counts are clamped to between 0 and each table's capacity, so a negative or overlarge
// count cannot read past the global arrays.
LayoutTables copy_area_tables() {
  LayoutTables t;
  t.blocks.assign(g_block_positions, g_block_positions + std::clamp(g_block_position_count, 0, kBlockPositionRows));
  t.colls.assign(g_block_colls, g_block_colls + std::clamp(g_block_coll_count, 0, kBlockCollRows));
  t.placements.assign(g_placement_table, g_placement_table + std::clamp(g_placement_count, 0, kPlacementRows));
  return t;
}

// Fills the global tables for a stage, copies them out, then puts back the earlier contents and
// counts, so calling this leaves the globals as they were. It is not reentrant, since it
// overwrites the shared globals for the duration.
LayoutTables filled_stage_tables(int stage) {
  struct Saved {
    BlockPosition blocks[kBlockPositionRows];
    BlockColl colls[kBlockCollRows];
    PlacementRow placements[kPlacementRows];
  };
  // One heap copy of all three tables, so the saved arrays do not sit on the stack.
  auto saved = std::make_unique<Saved>();
  std::memcpy(saved->blocks, g_block_positions, sizeof g_block_positions);
  std::memcpy(saved->colls, g_block_colls, sizeof g_block_colls);
  std::memcpy(saved->placements, g_placement_table, sizeof g_placement_table);
  const int counts[] = {g_block_position_count, g_block_coll_count, g_placement_count};

  // Overwrites the globals and their counts; the copy must be taken before the restore below.
  fill_stage_layout(stage);
  LayoutTables t = copy_area_tables();

  std::memcpy(g_block_positions, saved->blocks, sizeof g_block_positions);
  std::memcpy(g_block_colls, saved->colls, sizeof g_block_colls);
  std::memcpy(g_placement_table, saved->placements, sizeof g_placement_table);
  g_block_position_count = counts[0];
  g_block_coll_count = counts[1];
  g_placement_count = counts[2];
  return t;
}

// Parses the text into a local LayoutFacts and moves it into out only on full success, so out is
// left untouched on any error.
bool parse_layout_facts(std::string_view text, LayoutFacts* out, std::string* error) {
  Json root;
  if (!read_json(text, &root, error)) return false;
  LayoutFacts facts;
  // Counts facts compiled so far, so an error names the 0-based index of the failing fact. An
  // error in the top-level keys also reports as fact 0.
  size_t index = 0;
  try {
    if (root.kind != Json::kObject) bad("the file must hold one object");
    for (const auto& [name, value] : root.members)
      if (name != "stage" && name != "area" && name != "facts") bad("unknown key \"" + name + "\" at the top");
    facts.stage = need_int(need(root, "stage"), "\"stage\"");
    facts.area = need_int(need(root, "area"), "\"area\"");
    for (const Json& fact : need_array(need(root, "facts"), "\"facts\"")) {
      compile_fact(fact, &facts);
      ++index;
    }
  } catch (const BadFact& e) {
    *error = "fact " + std::to_string(index) + ": " + e.why;
    return false;
  }
  *out = std::move(facts);
  return true;
}

// Reads the file with a size cap and prefixes any error with the path.
bool load_layout_facts(const std::string& path, LayoutFacts* out, std::string* error) {
  // Only a plain file: a pipe would hold the check, /dev/zero would be read forever.
  constexpr uint64_t kMaxFactsBytes = uint64_t{16} << 20;
  std::string text, why;
  if (!read_named_file(path.c_str(), kMaxFactsBytes, &text, &why)) {
    *error = "cannot read " + path + ": " + why;
    return false;
  }
  if (!parse_layout_facts(text, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// Builds the facts path under the source directory set at build time, e.g. stage 3 gives
// ".../tools/layouts/facts/stage3.json".
std::string layout_facts_path(int stage) {
  return std::string(QM_SOURCE_DIR) + "/tools/layouts/facts/stage" + std::to_string(stage) + ".json";
}

// Checks rules that hold whatever the facts file says. Each table must fit its capacity, keep x
// non-decreasing row to row, and keep both position fields on grid_step multiples unless off_grid
// exempts them. Collision rows also need a valid shape with derived edges, and placements need a
// kind in range and enough x.
std::vector<std::string> check_layout_invariants(const LayoutTables& t, const std::vector<OffGridRow>& off_grid,
                                                 int grid_step) {
  std::vector<std::string> out;
  // Same order as kTables, so index k names the same table in both.
  const int capacities[] = {kBlockPositionRows, kBlockCollRows, kPlacementRows};
  for (int k = 0; k < 3; ++k) {
    const LayoutTable table = static_cast<LayoutTable>(k);
    const TableShape& shape = kTables[k];
    const int n = row_count(t, table);
    if (n > capacities[k])
      out.push_back(std::string(shape.name) + ": " + std::to_string(n) + " rows, more than the " +
                    std::to_string(capacities[k]) + " the table holds");
    for (int r = 1; r < n; ++r) {
      if (value_of(t, table, r, shape.pos_x) < value_of(t, table, r - 1, shape.pos_x)) {
        out.push_back(std::string(shape.name) + ": row " + std::to_string(r) + " lies left of row " + std::to_string(r - 1) +
                      " (" + field_text(table, shape.pos_x) + " " + number_text(value_of(t, table, r, shape.pos_x)) +
                      " after " + number_text(value_of(t, table, r - 1, shape.pos_x)) + ")");
        // Only the first row out of order is reported per table.
        break;
      }
    }
    std::vector<std::string> off;
    for (int r = 0; r < n; ++r) {
      for (int field : {shape.pos_x, shape.pos_y}) {
        const double v = value_of(t, table, r, field);
        // A row and field listed in off_grid skip this test. Every other position must be an exact
        // multiple of grid_step: with a step of 32, 96 passes and 100 is reported.
        if (std::fmod(v, static_cast<double>(grid_step)) == 0.0) continue;
        const bool exempt = std::any_of(off_grid.begin(), off_grid.end(), [&](const OffGridRow& o) {
          return o.table == table && o.row == r && o.field == field;
        });
        if (!exempt) off.push_back("row " + std::to_string(r) + " " + field_text(table, field) + " " + number_text(v));
      }
    }
    if (!off.empty())
      out.push_back(std::string(shape.name) + ": off the " + std::to_string(grid_step) + "-px grid: " + listed(off));
  }

  std::vector<std::string> bad_shape, bad_edges, no_block;
  for (size_t r = 0; r < t.colls.size(); ++r) {
    const BlockColl& c = t.colls[r];
    // The remainder of type by 1000 is the same shape field that value_of derives, e.g. type 1004
    // gives shape 4.
    const int shape = c.type % 1000;
    // A row with no valid shape skips the edge and block tests below, since block_shape_sizes
    // cannot be indexed by its shape.
    if (c.type < 0 || shape >= kBlockShapeCount) {
      bad_shape.push_back("row " + std::to_string(r) + " type " + std::to_string(c.type));
      continue;
    }
    // right and bottom must equal left and top plus the shape's width and height exactly, compared
    // as float.
    if (c.right != c.left + static_cast<float>(block_shape_sizes[shape].w) ||
        c.bottom != c.top + static_cast<float>(block_shape_sizes[shape].h))
      bad_edges.push_back("row " + std::to_string(r));
    // Rows of type 1004 need a scenery block whose x and y equal the rectangle's left and top, as
    // the message below states.
    if (c.type == 1004 && std::none_of(t.blocks.begin(), t.blocks.end(), [&](const BlockPosition& b) {
          return b.x == c.left && b.y == c.top;
        }))
      no_block.push_back("row " + std::to_string(r) + " (" + number_text(c.left) + ", " + number_text(c.top) + ")");
  }
  // Each kind of collision problem gives at most one line, listing at most eight rows.
  if (!bad_shape.empty()) out.push_back("coll: types without a shape 0-10: " + listed(bad_shape));
  if (!bad_edges.empty()) out.push_back("coll: right or bottom not derived from the shape: " + listed(bad_edges));
  if (!no_block.empty()) out.push_back("coll: breakable rectangles with no scenery block at their point: " + listed(no_block));

  std::vector<std::string> bad_kind, too_far_left;
  for (size_t r = 0; r < t.placements.size(); ++r) {
    const PlacementRow& p = t.placements[r];
    // Kinds outside 0 to 54 and x below 768 are reported per row and gathered into two lines.
    if (p.kind < 0 || p.kind > 54) bad_kind.push_back("row " + std::to_string(r) + " kind " + std::to_string(p.kind));
    if (p.x < 768.0f) too_far_left.push_back("row " + std::to_string(r) + " x " + number_text(p.x));
  }
  if (!bad_kind.empty()) out.push_back("placements: kinds outside 0-54: " + listed(bad_kind));
  if (!too_far_left.empty())
    out.push_back("placements: left of x 768, where a boss room's camera would wake them: " + listed(too_far_left));
  return out;
}

// Invariants come first and then each fact in file order, all adding to one list; an empty result
// means every check passed.
std::vector<std::string> check_layout(const LayoutTables& tables, const LayoutFacts& facts) {
  std::vector<std::string> out = check_layout_invariants(tables, facts.off_grid, facts.grid_step);
  for (const LayoutFacts::Fact& fact : facts.facts) fact.check(tables, &out);
  return out;
}
