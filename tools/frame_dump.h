// The staged rows of every frame table, for every language, as the frame rows tests compare them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct FrameDumpRow {
  int language, sheet, variant, frame;
  int wait, offset_x, offset_y, next;
  float x, y, w, h;
};

// Runs every registered stage function for languages 0-2 from zeroed staging rows and returns each
// staged frame with w > 0, before any scaling. The staging rows and g_language are left as found.
std::vector<FrameDumpRow> collect_frame_rows();

// "language,sheet,variant,frame,wait,ox,oy,next,x,y,w,h", floats as %g.
std::string format_frame_row(const FrameDumpRow& row);

// Writes every row of collect_frame_rows(), one line each.
void write_frame_dump(std::FILE* out);
