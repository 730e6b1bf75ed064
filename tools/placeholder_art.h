// The pictures of the free data set: words in a built-in bitmap font, figures for the characters,
// stage objects and bosses, tiles that join, window pieces, cursors and dark backdrops. Everything is
// drawn from integers, so the same build gives the same pixels on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Canvas {
  int width;
  int height;
  std::vector<uint32_t> pixels;
  // Drawing stays inside the clip (the frame being painted).
  int clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;

  Canvas(int w, int h, uint32_t fill);
  void set_clip(int x, int y, int w, int h);
  void fill_rect(int x, int y, int w, int h, uint32_t colour);
  void frame_rect(int x, int y, int w, int h, int thickness, uint32_t colour);
  void fill_ellipse(int x, int y, int w, int h, uint32_t colour);
  void put(int x, int y, uint32_t colour);
  uint32_t at(int x, int y) const;
};

// One cut frame of a sheet picture.
struct FrameSpot {
  int sheet, variant, frame;
  int x, y, w, h;  // in picture pixels
  int language = 0;  // whose cut of the sheet the frame is
};

// Paints one frame: its words when the words table gives some, else the picture of its role, else a
// quiet shape (a line of dim bars, a plain panel or tile); never a label of the picture or frame.
// `opaque` is set for pictures without transparency (JPEG), which get a dark ground instead of the
// transparent green.
void paint_frame(Canvas* canvas, const FrameSpot& spot, bool opaque);

// Whether paint_frame gives the frame only the quiet shape: no words and no picture of its own.
bool frame_is_plain(const FrameSpot& spot);

// A whole picture (backdrop or panel) named by its file name; words, when given, are its meaning.
void paint_whole_picture(Canvas* canvas, const std::string& file_name, const char* words);

// How paint_words lays out words in w x h: the lines after breaking, the scale and font, and the
// size of the block with its edge (0 x 0 for no words).
struct WordsLayout {
  std::vector<std::string> lines;
  int scale = 0;
  bool small = false;
  int width = 0, height = 0;
};
WordsLayout layout_words(const char* words, int w, int h, int largest_scale);

// Words laid out to fit w x h at the largest scale up to largest_scale, with a dark edge when edged;
// false when there are none.
bool paint_words(Canvas* canvas, int x, int y, int w, int h, const char* words, uint32_t ink, bool left_aligned,
                 int largest_scale, bool edged);
