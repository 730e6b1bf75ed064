// Fuzz input: picture files through the platform loader. The first byte chooses the file's
// name (the loader goes by content, so a PNG named .tga must load all the same), the colour key
// and whether the picture comes through a decoding-ahead batch; with the key on, the next three
// bytes are its colour. The rest is the file. A loaded picture is measured, cut and drawn.
// The same input is replayed by the regression tests.
#pragma once

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace fuzz {

inline void run_picture_input(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t flags = in.byte();
  static const char* const kNames[4] = {"pic.tga", "pic.png", "pic.jpg", "pic"};
  const std::string path = kNames[flags & 3];
  if (flags & 4) {
    const int r = in.byte(), g = in.byte(), b = in.byte();
    SetColorKey(r, g, b);
  } else {
    SetColorKey(-1, -1, -1);
  }
  write_file(path, in.data, in.size);

  int w = 0, h = 0;
  plat::peek_picture_size(in.data, in.size, &w, &h);

  const bool batch = (flags & 8) != 0;
  if (batch) {
    const char* paths[1] = {path.c_str()};
    BeginPictureBatch(paths, 1);
  }
  const int handle = LoadImageFile(path.c_str(), 0);
  if (batch) EndPictureBatch();
  if (handle <= 0) return;

  GetGraphSize(handle, &w, &h);
  const int cut = CreateSubImage(w / 4, h / 4, w / 2 + 1, h / 2 + 1, handle);
  SetBlendMode((flags >> 4) & 3, 128);
  DrawImage(-w / 2, -h / 2, handle, 1);
  DrawImageStretched(10, 10, 60, 40, handle, 1);
  DrawImageRotated(640, 360, 0.5, 0.7, cut, 1, 1);
  DeleteImage(handle);
  // The cut keeps the pixels alive after its source is gone.
  DrawImage(0, 0, cut, 1);
  DeleteImage(cut);
  return;
}

}  // namespace fuzz
