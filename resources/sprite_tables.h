// Sprite sheets cut into frames: staging rows, picture handles and frame records.
#pragma once

#include <cstdint>

constexpr int kLanguageCount = 3;
constexpr int kVariantCount = 32;
constexpr int kSheetCount = 128;
constexpr int kFrameCount = 512;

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

// The language folder (0-2) that loaders and drawers use now.
extern int g_language;

extern SourceImage g_source_images[kSheetCount];
extern SpriteRectDef g_sheet_rects[kSheetCount][kFrameCount];

// A stage function writes the staging rows of one (sheet, variant) for the current g_language.
// It never loads, scales or cuts: the loaders do that after it. The checker tool runs every entry
// for every language and compares the staged rows with the text of the tables.
struct FrameTableEntry {
  int sheet;
  int variant;
  void (*stage)(int variant);
  const char* name;
};

// g_sprite_handles and g_sprite_frames, [language][variant][sheet][frame], stored sparsely: a page of
// 512 frames exists only once something was written to it. Reads out of range or of a page never
// written give 0 / a zero record; writes out of range are ignored.
int get_sprite_handle(int language, int variant, int sheet, int frame);
void set_sprite_handle(int language, int variant, int sheet, int frame, int handle);
const SpriteFrame& get_sprite_frame(int language, int variant, int sheet, int frame);
SpriteFrame* sprite_frame_slot(int language, int variant, int sheet, int frame);  // nullptr out of range

// Stage functions of every sheet, in two groups (scenes, player, tiles, enemies / bosses, effects,
// interface, title); all_frame_tables() joins them.
#include <vector>
const std::vector<FrameTableEntry>& frame_table_group_a();
const std::vector<FrameTableEntry>& frame_table_group_b();
std::vector<FrameTableEntry> all_frame_tables();
