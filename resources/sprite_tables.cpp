// The sprite tables, the generic cut and the lifetime of source pictures.
#include "resources/sprite_tables.h"

#include <cmath>
#include <cstring>

#include "platform/platform.h"

int g_language = 0;
SourceImage g_source_images[kSheetCount];
SpriteRectDef g_sheet_rects[kSheetCount][kFrameCount];

int (*g_create_sub_image)(int x, int y, int w, int h, int src) = CreateSubImage;
int (*g_load_image_file)(const char* path, int flags) = LoadImageFile;
int (*g_delete_image)(int handle) = DeleteImage;

namespace {

// One page per (language, variant, sheet). They are plain tables among the globals, like the rest of
// the game's state, rather than blocks on the heap: a page never written takes no memory, and a copy
// of the globals holds the pages with everything else.
constexpr int kPageCount = kLanguageCount * kVariantCount * kSheetCount;

struct HandlePage {
  int handle[kFrameCount];
};
struct FramePage {
  SpriteFrame frame[kFrameCount];
};

HandlePage g_handle_pages[kPageCount];
FramePage g_frame_pages[kPageCount];
bool g_page_written[kPageCount];  // the pages a reset clears; clearing all would touch every page
const SpriteFrame kNoFrame = {};

bool in_range(int language, int variant, int sheet, int frame) {
  return language >= 0 && language < kLanguageCount && variant >= 0 && variant < kVariantCount &&
         sheet >= 0 && sheet < kSheetCount && frame >= 0 && frame < kFrameCount;
}

int page_index(int language, int variant, int sheet) {
  return (language * kVariantCount + variant) * kSheetCount + sheet;
}

int truncate_float(float value) {
  // Truncation toward zero; values no int can hold (never met in the tables) become 0.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<int>(value);
}

}  // namespace

int get_sprite_handle(int language, int variant, int sheet, int frame) {
  if (!in_range(language, variant, sheet, frame)) return 0;
  return g_handle_pages[page_index(language, variant, sheet)].handle[frame];
}

void set_sprite_handle(int language, int variant, int sheet, int frame, int handle) {
  if (!in_range(language, variant, sheet, frame)) return;
  const int page = page_index(language, variant, sheet);
  if (!g_page_written[page] && handle == 0) return;
  g_page_written[page] = true;
  g_handle_pages[page].handle[frame] = handle;
}

const SpriteFrame& get_sprite_frame(int language, int variant, int sheet, int frame) {
  if (!in_range(language, variant, sheet, frame)) return kNoFrame;
  return g_frame_pages[page_index(language, variant, sheet)].frame[frame];
}

SpriteFrame* sprite_frame_slot(int language, int variant, int sheet, int frame) {
  if (!in_range(language, variant, sheet, frame)) return nullptr;
  const int page = page_index(language, variant, sheet);
  g_page_written[page] = true;
  return &g_frame_pages[page].frame[frame];
}

int resolve_sprite_handle(int language, int variant, int sheet, int frame, int* used_language) {
  if (used_language) *used_language = language;
  int handle = get_sprite_handle(language, variant, sheet, frame);
  if (handle == -1) {
    handle = get_sprite_handle(0, variant, sheet, frame);
    if (used_language) *used_language = 0;
  }
  return handle;
}

void reset_sprite_tables() {
  for (int page = 0; page < kPageCount; ++page) {
    if (!g_page_written[page]) continue;
    g_handle_pages[page] = {};
    g_frame_pages[page] = {};
    g_page_written[page] = false;
  }
  std::memset(g_sheet_rects, 0, sizeof g_sheet_rects);
  std::memset(g_source_images, 0, sizeof g_source_images);
}

void clear_sheet_rects(int sheet) {
  if (sheet < 0 || sheet >= kSheetCount) return;
  for (SpriteRectDef& row : g_sheet_rects[sheet]) {
    row.x = 0.0f;
    row.y = 0.0f;
    row.w = 0.0f;
    row.h = 0.0f;
  }
}

void cut_sheet(int sheet, int variant) { cut_sheet_with_form(sheet, variant, sheet_info(sheet).record); }

void cut_sheet_with_form(int sheet, int variant, RecordForm form) {
  if (sheet < 0 || sheet >= kSheetCount || variant < 0 || variant >= kVariantCount) return;
  const int language = g_language;
  if (language < 0 || language >= kLanguageCount) return;
  const SheetInfo& info = sheet_info(sheet);
  const float factor = sheet_scale_factor(sheet);
  const int source = g_source_images[sheet].handle;
  for (int f = 0; f <= info.last_frame && f < kFrameCount; ++f) {
    SpriteRectDef& row = g_sheet_rects[sheet][f];
    if (!(row.w > 0.0f)) continue;
    if (info.scale != SheetScale::kUnscaled) {
      row.x = row.x * factor;
      row.y = row.y * factor;
      row.w = row.w * factor;
      row.h = row.h * factor;
    }
    const int w = truncate_float(row.w);
    const int h = truncate_float(row.h);
    set_sprite_handle(language, variant, sheet, f,
                      g_create_sub_image(truncate_float(row.x), truncate_float(row.y), w, h, source));
    if (form == RecordForm::kNone) continue;
    SpriteFrame* record = sprite_frame_slot(language, variant, sheet, f);
    if (form == RecordForm::kFull) {
      record->wait = row.wait;
      record->offset_x = row.offset_x;
      record->offset_y = row.offset_y;
      record->next = row.next;
    }
    record->w = w;
    record->h = h;
  }
}

int load_sheet_source(int sheet, const char* path) {
  if (sheet < 0 || sheet >= kSheetCount) return -1;
  release_sheet_source(sheet);
  g_source_images[sheet].handle = g_load_image_file(path, 0);
  return g_source_images[sheet].handle;
}

void release_sheet_source(int sheet) {
  if (sheet < 0 || sheet >= kSheetCount) return;
  int& handle = g_source_images[sheet].handle;
  if (handle != 0 && handle != -1) g_delete_image(handle);
  handle = 0;
}

void finish_sheet_source(int sheet, int variant) {
  switch (sheet_info(sheet).source) {
    case SourceLife::kKept:
      return;
    case SourceLife::kKeptOddVariants:
      if (variant % 2 == 1) return;
      break;
    case SourceLife::kReleased:
      break;
  }
  release_sheet_source(sheet);
}

void release_sheet_sources(int first, int last) {
  for (int sheet = first; sheet <= last; ++sheet) release_sheet_source(sheet);
}

std::vector<FrameTableEntry> all_frame_tables() {
  std::vector<FrameTableEntry> all = frame_table_group_a();
  const auto& b = frame_table_group_b();
  all.insert(all.end(), b.begin(), b.end());
  return all;
}
