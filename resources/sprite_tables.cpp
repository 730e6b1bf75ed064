// The sprite tables, the generic cut and the lifetime of source pictures.
#include "resources/sprite_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "platform/platform.h"
#include "platform/service_state.h"

// The language whose handles and records cut_sheet_with_form writes; each cut reads it once, at
// its start.
int g_language = 0;
SourceImage g_source_images[kSheetCount];
SpriteRectDef g_sheet_rects[kSheetCount][kFrameCount];

// The cut and the source helpers call the platform only through these pointers, so pointing one
// elsewhere redirects every sub-image, load or release.
int (*g_create_sub_image)(int x, int y, int w, int h, int src) = CreateSubImage;
int (*g_load_image_file)(const char* path, int flags) = LoadImageFile;
int (*g_delete_image)(int handle) = DeleteImage;

namespace {

// One page per (language, variant, sheet), made on the sheet's first write; a whole game makes about
// 400. Pages come from a fixed pool in a block of its own, reserved once (not among the globals, so
// the program's image stays small) and never moved or freed. The pool is game state all the same: the
// machine player copies it with the globals.
constexpr int kPageCount = kLanguageCount * kVariantCount * kSheetCount;

// All of one sheet's handles and records for a single (language, variant); a zeroed page reads as
// no handle and empty records.
struct SpritePage {
  int handle[kFrameCount];
  SpriteFrame frame[kFrameCount];
};

SERVICE_STATE SpritePage* g_page_pool = nullptr;  // the block, whose bytes are the game's
// Stored values reach at most kSpritePagePool, 768, which int16_t holds.
int16_t g_page_slot[kPageCount];  // 1 + the pool slot of a sheet's page; 0: none made
// Pages are handed out in order, so pool[0] to pool[g_pages_made - 1] are the only ones ever
// written, and they are the ones reset_sprite_tables zeroes.
int g_pages_made = 0;
// Keeps the pool-full log line to one per reset.
bool g_pool_full_said = false;
const SpriteFrame kNoFrame = {};

bool in_range(int language, int variant, int sheet, int frame) {
  return language >= 0 && language < kLanguageCount && variant >= 0 && variant < kVariantCount &&
         sheet >= 0 && sheet < kSheetCount && frame >= 0 && frame < kFrameCount;
}

// Flattens the index row by row: language 1, variant 2, sheet 5 gives (1 * 32 + 2) * 128 + 5 =
// 4357.
int page_index(int language, int variant, int sheet) {
  return (language * kVariantCount + variant) * kSheetCount + sheet;
}

SpritePage* page_of(int language, int variant, int sheet) {
  const int slot = g_page_slot[page_index(language, variant, sheet)];
  // Only a page that has been made has a nonzero slot, so the pool pointer is never read before
  // sprite_page_block has set it.
  return slot ? &g_page_pool[slot - 1] : nullptr;
}

// The sheet's page, made if need be; null once the pool is used up (said once in the log).
SpritePage* page_made(int language, int variant, int sheet) {
  if (SpritePage* page = page_of(language, variant, sheet)) return page;
  if (g_pages_made == kSpritePagePool) {
    if (!g_pool_full_said) AppendLogFile("too many sprite sheets in use: the sheets past them show nothing\n");
    g_pool_full_said = true;
    return nullptr;
  }
  // The block is reserved on the first page made; a new page is either fresh anonymous memory or
  // one that was zeroed or never used, so it starts as all zero.
  SpritePage* pool = static_cast<SpritePage*>(sprite_page_block().first);
  // The pre-increment stores one past the slot: the first page stores 1 and uses pool[0].
  g_page_slot[page_index(language, variant, sheet)] = static_cast<int16_t>(++g_pages_made);
  return &pool[g_pages_made - 1];
}

int truncate_float(float value) {
  // Truncation toward zero; values no int can hold (never met in the tables) become 0.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<int>(value);
}

}  // namespace

std::pair<void*, size_t> sprite_page_block() {
  constexpr size_t kBytes = sizeof(SpritePage) * kSpritePagePool;
  if (!g_page_pool) {
    // Untouched pages take no memory; the pool only ever grows into them.
    void* block = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // The bad_alloc reaches whoever called page_made, through set_sprite_handle or
    // sprite_frame_slot.
    if (block == MAP_FAILED) throw std::bad_alloc();
    g_page_pool = static_cast<SpritePage*>(block);
  }
  return {g_page_pool, kBytes};
}

int get_sprite_handle(int language, int variant, int sheet, int frame) {
  if (!in_range(language, variant, sheet, frame)) return 0;
  const SpritePage* page = page_of(language, variant, sheet);
  return page ? page->handle[frame] : 0;
}

void set_sprite_handle(int language, int variant, int sheet, int frame, int handle) {
  if (!in_range(language, variant, sheet, frame)) return;
  // Writing 0 to a sheet with no page changes nothing a read would see, so it spends no pool slot.
  if (handle == 0 && !page_of(language, variant, sheet)) return;
  if (SpritePage* page = page_made(language, variant, sheet)) page->handle[frame] = handle;
}

const SpriteFrame& get_sprite_frame(int language, int variant, int sheet, int frame) {
  if (!in_range(language, variant, sheet, frame)) return kNoFrame;
  const SpritePage* page = page_of(language, variant, sheet);
  return page ? page->frame[frame] : kNoFrame;
}

SpriteFrame* sprite_frame_slot(int language, int variant, int sheet, int frame) {
  if (!in_range(language, variant, sheet, frame)) return nullptr;
  SpritePage* page = page_made(language, variant, sheet);
  return page ? &page->frame[frame] : nullptr;
}

int resolve_sprite_handle(int language, int variant, int sheet, int frame, int* used_language) {
  if (used_language) *used_language = language;
  int handle = get_sprite_handle(language, variant, sheet, frame);
  // Only -1 falls back. If language 2 holds -1 and language 0 holds 7, the result is 7 and
  // *used_language becomes 0; if language 0 also holds -1, -1 is returned.
  if (handle == -1) {
    handle = get_sprite_handle(0, variant, sheet, frame);
    if (used_language) *used_language = 0;
  }
  return handle;
}

void reset_sprite_tables() {
  // The block stays reserved; only the pages handed out can hold data, so zeroing the first
  // g_pages_made of them is enough.
  if (g_page_pool) std::memset(static_cast<void*>(g_page_pool), 0, sizeof(SpritePage) * g_pages_made);
  std::fill_n(g_page_slot, kPageCount, 0);
  g_pages_made = 0;
  g_pool_full_said = false;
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
  // Visits frames 0 to last_frame, capped at 511. A row whose w is not above 0 (NaN included) is
  // skipped and keeps the handle and record it already had.
  for (int f = 0; f <= info.last_frame && f < kFrameCount; ++f) {
    SpriteRectDef& row = g_sheet_rects[sheet][f];
    if (!(row.w > 0.0f)) continue;
    // Scaling is done in place, so the rows hold the scaled values afterwards and a second cut of
    // the same rows scales them again. With factor 3, x 10.5, y 4, w 16, h 16 becomes 31.5, 12,
    // 48, 48, and the cut asks for (31, 12, 48, 48).
    if (info.scale != SheetScale::kUnscaled) {
      row.x = row.x * factor;
      row.y = row.y * factor;
      row.w = row.w * factor;
      row.h = row.h * factor;
    }
    const int w = truncate_float(row.w);
    const int h = truncate_float(row.h);
    // Whatever handle the sub-image call returns is stored; once the pool is full it is dropped
    // after the single log line.
    set_sprite_handle(language, variant, sheet, f,
                      g_create_sub_image(truncate_float(row.x), truncate_float(row.y), w, h, source));
    if (form == RecordForm::kNone) continue;
    SpriteFrame* record = sprite_frame_slot(language, variant, sheet, f);
    if (record == nullptr) continue;
    // kSize writes only the size; kFull also copies wait, offsets and next. Both write the
    // truncated sizes.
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
  // The held picture is deleted before its handle is overwritten, so it does not stay loaded with
  // nothing holding it.
  release_sheet_source(sheet);
  g_source_images[sheet].handle = g_load_image_file(path, 0);
  return g_source_images[sheet].handle;
}

void release_sheet_source(int sheet) {
  if (sheet < 0 || sheet >= kSheetCount) return;
  int& handle = g_source_images[sheet].handle;
  // 0 marks an empty slot and -1 a failed load; neither is passed to the delete call.
  if (handle != 0 && handle != -1) g_delete_image(handle);
  handle = 0;
}

void finish_sheet_source(int sheet, int variant) {
  switch (sheet_info(sheet).source) {
    case SourceLife::kKept:
      return;
    case SourceLife::kKeptOddVariants:
      // Variants 1 and 3 keep the picture; variants 0 and 2 release it.
      if (variant % 2 == 1) return;
      break;
    case SourceLife::kReleased:
      break;
  }
  release_sheet_source(sheet);
}

void release_sheet_sources(int first, int last) {
  // last is included; sheets outside 0..127 are skipped one at a time by release_sheet_source.
  for (int sheet = first; sheet <= last; ++sheet) release_sheet_source(sheet);
}

std::vector<FrameTableEntry> all_frame_tables() {
  // Group a's entries come first, then group b's, each group in its own order.
  std::vector<FrameTableEntry> all = frame_table_group_a();
  const auto& b = frame_table_group_b();
  all.insert(all.end(), b.begin(), b.end());
  return all;
}
