// The picture table: loading, sub-pictures, release and sizes.
#include <algorithm>
#include <unordered_map>

#include "platform/internal.h"

namespace {
int g_last_handle = 0;
std::unordered_map<int, plat::Picture> g_pictures;
bool g_key_on = false;
uint32_t g_key_rgb = 0;

uint32_t premultiply(uint32_t v) {
  const uint32_t a = v >> 24;
  if (a == 255) return v;
  if (a == 0) return 0;
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((v >> 16) & 255) << 16) | (mul((v >> 8) & 255) << 8) | mul(v & 255);
}
}  // namespace

namespace plat {

int next_handle() {
  // Wrapping past the int range would reuse handles; a run never gets near it.
  if (g_last_handle == 0x7FFFFFFF) return -1;
  return ++g_last_handle;
}

const Picture* find_picture(int handle) {
  if (handle <= 0) return nullptr;
  auto it = g_pictures.find(handle);
  return it == g_pictures.end() ? nullptr : &it->second;
}

void release_all_pictures() { g_pictures.clear(); }

// One pass over the decoded pixels: the colour key becomes transparency, colours are premultiplied,
// and the rows' spans of visible pixels are collected.
void PixelStore::prepare(bool key_on, uint32_t key_rgb) {
  spans.clear();
  row_spans.assign(size_t(height) + 1, 0);
  opaque = true;
  for (int y = 0; y < height; ++y) {
    row_spans[y] = static_cast<uint32_t>(spans.size());
    uint32_t* row = pixels.data() + size_t(y) * width;
    for (int x = 0; x < width; ++x) {
      uint32_t& v = row[x];
      if (key_on && (v & 0xFFFFFFu) == key_rgb)
        v = 0;
      else if ((v >> 24) != 255)
        v = premultiply(v);
    }
    int x = 0;
    while (x < width) {
      const uint32_t a = row[x] >> 24;
      if (a == 0) {
        opaque = false;
        ++x;
        continue;
      }
      const bool run_opaque = a == 255;
      const int start = x;
      while (x < width && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == run_opaque) ++x;
      if (!run_opaque) opaque = false;
      spans.push_back({start, x, run_opaque});
    }
  }
  row_spans[height] = static_cast<uint32_t>(spans.size());
}

}  // namespace plat

int SetColorKey(int r, int g, int b) {
  if (r < 0 || g < 0 || b < 0) {
    g_key_on = false;  // a negative component switches the key off
    return 0;
  }
  g_key_on = true;
  g_key_rgb = (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
  return 0;
}

int LoadImageFile(const char* path, int) {
  std::vector<uint8_t> bytes;
  if (!plat::read_whole_file(path, &bytes)) return -1;
  auto store = std::make_shared<plat::PixelStore>();
  if (!plat::decode_picture(bytes.data(), bytes.size(), &store->width, &store->height, &store->pixels)) return -1;
  store->prepare(g_key_on, g_key_rgb);
  const int handle = plat::next_handle();
  if (handle < 0) return -1;
  plat::Picture pic;
  pic.w = store->width;
  pic.h = store->height;
  pic.store = std::move(store);
  g_pictures.emplace(handle, std::move(pic));
  return handle;
}

int CreateSubImage(int x, int y, int w, int h, int src) {
  const plat::Picture* source = plat::find_picture(src);
  if (!source || w < 0 || h < 0) return -1;
  // The rectangle is cut to the source picture; an empty cut is a picture of size 0 that draws nothing.
  const int x0 = std::clamp(x, 0, source->w), y0 = std::clamp(y, 0, source->h);
  const int x1 = std::clamp(x + w, x0, source->w), y1 = std::clamp(y + h, y0, source->h);
  plat::Picture pic;
  pic.store = source->store;  // shared, so the cut outlives its source
  pic.x = source->x + x0;
  pic.y = source->y + y0;
  pic.w = x1 - x0;
  pic.h = y1 - y0;
  const int handle = plat::next_handle();
  if (handle < 0) return -1;
  g_pictures.emplace(handle, std::move(pic));
  return handle;
}

int DeleteImage(int handle) {
  if (handle <= 0) return -1;
  return g_pictures.erase(handle) ? 0 : -1;
}

int GetGraphSize(int handle, int* w, int* h) {
  const plat::Picture* pic = plat::find_picture(handle);
  if (w) *w = pic ? pic->w : 0;
  if (h) *h = pic ? pic->h : 0;
  return pic ? 0 : -1;
}
