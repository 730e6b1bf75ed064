// The placeholder data set: a complete data tree built from the game's own tables, so the game
// starts and plays without original art. Sheet frames show their words, digits or roles on pure green,
// whole pictures dark backdrops and plain panels, sounds are short tones, and the boss rooms and
// talk tables small CSV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlaceholderOptions {
  std::vector<int> languages{0, 1, 2};  // language folders to write (folder 00 is always needed)
  bool loose = false;                   // keep the folders instead of packing them into archives
  bool short_sounds = false;            // every sound a 0.05 s tone (quick builds for tests)
  void (*notice)(const std::string& line) = nullptr;  // told at once of what was done beside the set
};

struct PlaceholderSummary {
  int files = 0;
  uint64_t bytes = 0;  // of the files written before packing
  std::vector<std::string> kept;  // the old parts left in the set for holding what no build wrote
};

// Writes the set into dir (created when missing). dir must be empty or hold an earlier placeholder
// set, whose entries are replaced. Returns false with a message on failure. A build that fails or
// throws (memory running short) leaves nothing it made; an earlier set stays whole.
bool build_placeholder_data(const std::string& dir, const PlaceholderOptions& options,
                            PlaceholderSummary* summary, std::string* error);

// ---- what the set holds ---------------------------------------------------------------------

// One picture file. sheet is -1 for a whole picture (a backdrop or panel); for a sheet picture the
// frames of (sheet, variant) are drawn. The colour cells of color.tga have sheet 10.
struct PlaceholderPicture {
  std::string path;  // relative to the data folder, "00/img/Boss03.tga"
  int language;
  int sheet;
  int variant;
  int width;
  int height;
};
std::vector<PlaceholderPicture> placeholder_pictures(const PlaceholderOptions& options);

// The pixels of one picture as the set writes it (0xAARRGGBB, rows top to bottom, before encoding).
std::vector<uint32_t> placeholder_picture_pixels(const PlaceholderPicture& picture);

// Every file of the set (pictures, sounds, CSV tables), relative to the data folder, before packing.
std::vector<std::string> placeholder_file_paths(const PlaceholderOptions& options);

// The top folders packed into archives "NAME.qvk".
std::vector<std::string> placeholder_top_folders(const PlaceholderOptions& options);

constexpr uint32_t kPlaceholderGround = 0xFF00FF00u;  // pure green, made transparent by the game

// Colour cell i (0-63) of color.tga.
uint32_t placeholder_colour_cell(int index);

// The size of a frame as the set cuts it in a language's picture, in picture pixels; false when that
// cut has no such frame.
bool placeholder_frame_size(int language, int sheet, int variant, int frame, int* w, int* h);

// Boss rooms: the areas whose scenery and collision come from CSV files, and the tile frame their
// floor's walked-on row is built of (a holding frame of the room's tile sheet variant; the rest of the
// floor and the walls take one no built-in layout lays, where the variant has one).
const std::vector<int>& placeholder_boss_room_areas();
int placeholder_boss_room_tile(int area);

// A boss room's scenery as the set writes it: its blocks (x, y, tile frame) and its solid rectangles.
struct PlaceholderRoomBlock {
  int x, y, kind;
};
struct PlaceholderRoomSolid {
  int left, top, right, bottom;
};
std::vector<PlaceholderRoomBlock> placeholder_boss_room_blocks(int area);
std::vector<PlaceholderRoomSolid> placeholder_boss_room_solids();

// How the stage layouts use a pixel of a tile picture (the block sheets, sheet 2, and the pictures
// laid over blocks, sheet 37), over every place the built-in layouts and the boss rooms lay its frames.
enum class TileUse : uint8_t {
  kUnused,       // no laid frame covers it
  kBack,         // mostly outside the collision rectangles: scenery behind the play field
  kSolid,        // mostly inside one
  kTop,          // inside, just under open space: the surface walked on
  kRim,          // inside, next to open space at a side or below
  kSwitchedOff,  // a switch block's look while its rectangle is ignored
  kClear,        // mostly outside, but over the ground where some lays put it: clear, hiding no ground
};
TileUse placeholder_tile_use(int sheet, int variant, int x, int y);

// Talk tables 0-19: (page kind, lines) per page, before the reader makes the lines cumulative.
struct TalkPageRow {
  int kind;
  int lines;
};
std::vector<TalkPageRow> placeholder_talk_pages(int language, int table);
