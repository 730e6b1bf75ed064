/*
 * Runs each frame table's stage function for every language against zeroed global staging rows,
 * keeps each staged frame with a positive width, then puts the saved rows and g_language back
 * before formatting the rows as comma-separated lines.
 */
#include "tools/frame_dump.h"

#include <cstring>
#include <memory>

#include "resources/sprite_tables.h"

std::vector<FrameDumpRow> collect_frame_rows() {
  auto saved = std::make_unique<SpriteRectDef[]>(kSheetCount * kFrameCount);
  std::memcpy(saved.get(), g_sheet_rects, sizeof g_sheet_rects);
  const int saved_language = g_language;
  // Zeroed rows leave w at 0 wherever no stage writes, so those frames are skipped below.
  std::memset(g_sheet_rects, 0, sizeof g_sheet_rects);

  std::vector<FrameDumpRow> rows;
  const std::vector<FrameTableEntry> tables = all_frame_tables();
  for (int language = 0; language < kLanguageCount; ++language) {
    g_language = language;
    for (const FrameTableEntry& entry : tables) {
      // Entries whose sheet is out of range or that have no stage function are skipped.
      if (entry.sheet < 0 || entry.sheet >= kSheetCount || !entry.stage) continue;
      entry.stage(entry.variant);
      for (int f = 0; f < kFrameCount; ++f) {
        const SpriteRectDef& r = g_sheet_rects[entry.sheet][f];
        // Written as a negation so a NaN width is skipped too.
        if (!(r.w > 0.0f)) continue;
        rows.push_back({language, entry.sheet, entry.variant, f, r.wait, r.offset_x, r.offset_y, r.next, r.x,
                        r.y, r.w, r.h});
      }
    }
  }

  std::memcpy(g_sheet_rects, saved.get(), sizeof g_sheet_rects);
  g_language = saved_language;
  return rows;
}

std::string format_frame_row(const FrameDumpRow& r) {
  // snprintf cuts any longer line to 255 characters.
  char line[256];
  std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,%d,%g,%g,%g,%g", r.language, r.sheet, r.variant, r.frame,
                r.wait, r.offset_x, r.offset_y, r.next, static_cast<double>(r.x), static_cast<double>(r.y),
                static_cast<double>(r.w), static_cast<double>(r.h));
  return line;
}

void write_frame_dump(std::FILE* out) {
  for (const FrameDumpRow& row : collect_frame_rows()) std::fprintf(out, "%s\n", format_frame_row(row).c_str());
}
