// Every row the built-in layouts fill, area by area: `quillmoor-data dump-layouts` prints them and
// tests/layouts/layout_rows.cmake compares areas 14 and 16 with their expected rows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct LayoutDumpRow {
  int area;
  const char* table;  // "blocks", "coll" or "placements"
  int index;
  std::string fields;  // a,b,c,d,e
};

// Fills the tables of areas 0, 2, ..., 16 in turn, as their callers do, and returns every counted
// row: blocks x,y,kind; coll left,top,right,bottom,type; placements kind,x,y. The area tables are
// left as found.
std::vector<LayoutDumpRow> collect_layout_rows();

// "area,table,index,a,b,c,d,e" with floats in their shortest exact form (352.0f is "352").
std::string format_layout_row(const LayoutDumpRow& row);

// The header line, then every row of collect_layout_rows().
void write_layout_dump(std::FILE* out);

// Fills each of `stages` (0-7) as a stage start does and checks its tables against the facts file
// in `facts_dir` (stageN.json), printing per stage the number of facts and every violation. Returns
// the number of violations, or -1 when facts_dir is not a folder or a facts file cannot be read
// (the message is printed).
int write_layout_check(std::FILE* out, const std::vector<int>& stages, const std::string& facts_dir);
