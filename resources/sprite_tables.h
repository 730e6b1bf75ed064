// Sprite sheets cut into frames: staging rows, picture handles and frame records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr int kLanguageCount = 3;
constexpr int kVariantCount = 32;
constexpr int kSheetCount = 128;
constexpr int kFrameCount = 512;
constexpr int kSpritePagePool = 768;  // sheets with a page at once (one per language, variant and sheet)

struct SourceImage {
  int handle;  // picture of the sheet while it is cut, -1 when its load failed
};

// Staging row of one frame, in its table's units (virtual pixels, picture pixels or screen pixels).
struct SpriteRectDef {
  int wait;
  int offset_x;
  int offset_y;
  int next;  // -1: the following index
  float x;
  float y;
  float w;  // the frame exists when w > 0
  float h;
};

// Record kept for a cut frame.
struct SpriteFrame {
  int wait;
  int offset_x;
  int offset_y;
  int next;
  int w;
  int h;
};

static_assert(sizeof(SourceImage) == 4);
static_assert(sizeof(SpriteRectDef) == 32);
static_assert(sizeof(SpriteFrame) == 24);

// The language folder (0-2) that loaders and drawers use now.
extern int g_language;

extern SourceImage g_source_images[kSheetCount];
extern SpriteRectDef g_sheet_rects[kSheetCount][kFrameCount];

// g_sprite_handles and g_sprite_frames, [language][variant][sheet][frame], stored sparsely: a page of
// 512 frames exists only once something was written to it. Reads out of range or of a page never
// written give 0 / a zero record; writes out of range are ignored.
int get_sprite_handle(int language, int variant, int sheet, int frame);
void set_sprite_handle(int language, int variant, int sheet, int frame, int handle);
const SpriteFrame& get_sprite_frame(int language, int variant, int sheet, int frame);
SpriteFrame* sprite_frame_slot(int language, int variant, int sheet, int frame);  // nullptr out of range or past the pool
// The block that holds the sheets' pages, reserved on the first call (std::bad_alloc when it cannot
// be): the game's state beside its globals.
std::pair<void*, size_t> sprite_page_block();

// Handle to draw (language, variant, sheet, frame) with: an entry of -1 (picture missing in that
// language) falls back to language 0, which is then reported as the language used; 0 does not fall
// back. Out-of-range indices give 0.
int resolve_sprite_handle(int language, int variant, int sheet, int frame, int* used_language);

// Drops every handle, frame record, staging row and source (a fresh start, for tests and tools).
void reset_sprite_tables();

// ---- the sheet catalogue ----------------------------------------------------------------------

enum class SheetScale { kUnscaled, kTimes3, kTimes2 };
enum class RecordForm { kNone, kSize, kFull };
enum class SourceLife {
  kReleased,         // released right after its cut
  kKept,             // held until the same sheet loads again
  kKeptOddVariants,  // the player sheet: released after variants 0 and 2, kept after 1 and 3
};

struct SheetInfo {
  bool picture_sheet;  // hi-res picture drawn one screen pixel per picture pixel (else pixel art x3)
  SheetScale scale;    // how the staging rows are scaled before the cut
  RecordForm record;   // what the cut writes into the frame records
  SourceLife source;
  int last_frame;      // highest frame the cut visits
};

// Facts of a sheet; an index outside 0..127 gives an empty unscaled sheet.
const SheetInfo& sheet_info(int sheet);
bool is_picture_sheet(int sheet);
float sheet_scale_factor(int sheet);  // 3.0, 2.0 or 1.0

// ---- the cut ----------------------------------------------------------------------------------

// The platform's picture operations as the cut and the source helpers call them; tests point them
// elsewhere to see the rectangles asked for and the pictures loaded and released.
extern int (*g_create_sub_image)(int x, int y, int w, int h, int src);
extern int (*g_load_image_file)(const char* path, int flags);
extern int (*g_delete_image)(int handle);

// Cuts (sheet, variant) in g_language from g_source_images[sheet] with the staging rows as they are
// now: scales them in place, stores a handle per frame with w > 0 and writes the sheet's record
// form. Out-of-range sheets or variants do nothing.
void cut_sheet(int sheet, int variant);
// As cut_sheet, with the record form given instead of the sheet's own (some loaders write records
// of their own).
void cut_sheet_with_form(int sheet, int variant, RecordForm form);

// Loads path into the sheet's source slot, releasing the picture held there first. Returns the handle.
int load_sheet_source(int sheet, const char* path);
// Releases the sheet's held source picture, if any, and empties the slot.
void release_sheet_source(int sheet);
// After a cut: releases the source unless the catalogue keeps it for this variant.
void finish_sheet_source(int sheet, int variant);
// Releases the held sources of sheets first..last (the start of a sprite-sheet pass of language > 0).
void release_sheet_sources(int first, int last);

// ---- frame tables -------------------------------------------------------------------------------

// A stage function writes the staging rows of one (sheet, variant) for the current g_language.
// It never loads, scales or cuts: the loaders do that after it. The frame dump runs every entry
// for every language, and the frame rows tests compare what it stages with their expected rows.
struct FrameTableEntry {
  int sheet;
  int variant;
  void (*stage)(int variant);
  const char* name;
};

// Clears the rectangle (x, y, w, h) of each of a sheet's 512 staging rows; wait, offsets and
// next are kept.
void clear_sheet_rects(int sheet);

// Stage functions of every sheet, in two groups (scenes, player, tiles, enemies / bosses, effects,
// interface, title); all_frame_tables() joins them.
const std::vector<FrameTableEntry>& frame_table_group_a();
const std::vector<FrameTableEntry>& frame_table_group_b();
std::vector<FrameTableEntry> all_frame_tables();
