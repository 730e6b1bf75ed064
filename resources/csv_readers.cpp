// The CSV tables of the boss rooms, the rematch room, the final room and the talk pages, read byte
// by byte through the file layer. Commas and line feeds both end a field, so rows are simply the
// next three (or two) fields.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "archive/archive.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "resources/loaders.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

TalkPage g_talk_pages[kTalkPageRows];

const ShapeSize block_shape_sizes[kBlockShapeCount] = {
    {96, 96}, {192, 96}, {64, 64}, {32, 32}, {32, 128}, {768, 96},
    {256, 32}, {96, 384}, {128, 32}, {32, 128}, {256, 64},
};

namespace {

constexpr int kFieldChars = 64;
constexpr int kBlockKinds = 512;  // frames of the tile sheet

// Handed each field as it completes: the row and the field's place in it. Returns false to refuse
// the row: its fields are dropped and the next row takes its place.
using FieldSink = bool (*)(int row, int field, long value);

// Reads the open file to its end (or to a 0xFF byte) in rows of `fields` fields, writing at most
// `max_rows` rows. Returns the number of complete, accepted rows. A file that ends inside a row
// (cut short) is named in the log; the rows before it stand.
int read_csv_rows(const char* path, int file, int fields, int max_rows, FieldSink sink) {
  constexpr const char* kCutShort = "it ends inside a row (cut short?)";
  char text[kFieldChars + 1];
  int length = 0;
  int row = 0;
  int field = 0;
  bool row_refused = false;
  while (row < max_rows) {
    const int c = FileRead_getc(file);
    if (c == -1) {
      if (field != 0 || length != 0) log_unreadable_data(path, kCutShort);
      break;
    }
    if (c == '/') {
      // A comment drops what the field had read so far; its line feed ends no field.
      int skipped;
      do {
        skipped = FileRead_getc(file);
      } while (skipped != -1 && skipped != '\n');
      if (skipped == -1) {
        if (field != 0) log_unreadable_data(path, kCutShort);  // the comment sat inside a row
        break;
      }
      length = 0;
      continue;
    }
    const bool separator = c == ',' || c == '\n';
    if (!separator) text[length++] = static_cast<char>(c);
    if (!separator && length < kFieldChars) continue;

    text[length] = '\0';
    length = 0;
    // Every field is a 32-bit int: a number beyond that range stops at its end, as a 32-bit
    // conversion would, instead of wrapping into some unrelated value.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    if (!sink(row, field, value)) row_refused = true;
    if (++field == fields) {
      if (!row_refused) ++row;
      field = 0;
      row_refused = false;
    }
  }
  return row;
}

int open_or_log(const char* path, const char* message) {
  const int file = OpenReadFile(path, 0);
  if (file == 0) PrintScreenLog(message);
  return file;
}

// Reads a boss-room table named for the current area; a file that cannot be opened gives no rows.
int read_area_table(const char* pattern, const char* message, int capacity, FieldSink sink) {
  char path[64];
  std::snprintf(path, sizeof path, pattern, Area);
  const int file = open_or_log(path, message);
  if (file == 0) return 0;
  const int rows = read_csv_rows(path, file, 3, capacity, sink);
  CloseReadFile(file);
  return rows;
}

// Positions are held to +-2^24, where a float still holds every integer: a block far outside any
// area stays far outside it, and turning it (less the camera) back into an int stays in range.
// The int range itself would not do: its largest value becomes 2^31 as a float, past the int range.
constexpr long kCoordinateLimit = 1L << 24;
float coordinate(long value) { return static_cast<float>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)); }

bool block_field(int row, int field, long value) {
  BlockPosition& b = g_block_positions[row];
  switch (field) {
    case 0: b.x = coordinate(value); return true;
    case 1: b.y = coordinate(value); return true;
    default:
      if (value < 0 || value >= kBlockKinds) return false;
      b.kind = static_cast<int>(value);
      return true;
  }
}

bool collision_field(int row, int field, long value) {
  BlockColl& r = g_block_colls[row];
  switch (field) {
    case 0: r.left = coordinate(value); break;
    case 1: r.top = coordinate(value); break;
    default: r.type = static_cast<int>(value); break;
  }
  return true;
}

bool talk_field(int row, int field, long value) {
  TalkPage& page = g_talk_pages[row];
  if (field == 0) {
    page.page_kind = static_cast<int>(value);
  } else {
    int64_t total = value;
    if (row > 0) total += g_talk_pages[row - 1].end_line;
    page.end_line = static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  }
  return true;
}

}  // namespace

// A file that cannot be opened leaves no rows: the cleared old rows would otherwise still count.
// The draw layer and animation timer go with the old rows too, so a room never draws its blocks in
// the layers the stage part's blocks were given.
void LoadBlockPosition() {
  for (int r = 0; r < g_block_position_count && r < kBlockPositionRows; ++r) {
    BlockPosition& b = g_block_positions[r];
    b.x = 0.0f;
    b.y = 0.0f;
    b.kind = 0;
    b.frame_timer = 0;
    b.layer = 0;
  }
  g_block_position_count =
      read_area_table("script/BlockPosition%02d_00.csv", "LoadBlockPosition error\n", kBlockPositionRows, block_field);
}

void LoadCollision() {
  for (int r = 0; r < g_block_coll_count && r < kBlockCollRows; ++r) {
    g_block_colls[r].left = 0.0f;
    g_block_colls[r].top = 0.0f;
    g_block_colls[r].type = 0;
  }
  g_block_coll_count =
      read_area_table("script/BlockColl%02d_00.csv", "LoadCollision error\n", kBlockCollRows, collision_field);
  derive_block_coll_edges(g_block_coll_count);
}

// At most 31 pages, so the -1 row after the last one always fits. A language without the table
// reads language 0's, whose strips its talk pictures fall back to; with neither, every row stays
// zero, with no end mark.
void LoadTalkTextCSV(int n) {
  for (TalkPage& page : g_talk_pages) page = TalkPage{0, 0};
  char path[64];
  std::snprintf(path, sizeof path, "%02d/csv/text%02d.csv", g_language, n);
  int file = OpenReadFile(path, 0);
  if (file == 0 && g_language != 0) {
    std::snprintf(path, sizeof path, "00/csv/text%02d.csv", n);
    file = OpenReadFile(path, 0);
  }
  if (file == 0) {
    PrintScreenLog("LoadTalkTextCSV error\n");
    return;
  }
  const int pages = read_csv_rows(path, file, 2, kTalkPageRows - 1, talk_field);
  g_talk_pages[pages].page_kind = -1;
  CloseReadFile(file);
}
