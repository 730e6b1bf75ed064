// The picture table: loading, sub-pictures, release and sizes.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/internal.h"
#include "platform/service_state.h"

namespace {
SERVICE_STATE int g_last_handle = 0;
SERVICE_STATE std::unordered_map<int, plat::Picture> g_pictures;
SERVICE_STATE bool g_key_on = false;
SERVICE_STATE uint32_t g_key_rgb = 0;

struct ContentKeyHash {
  size_t operator()(const plat::ContentKey& k) const { return static_cast<size_t>(k.lo ^ (k.hi >> 1)); }
};
// Stores by the content they were decoded from; an entry lives no longer than its pictures.
SERVICE_STATE std::unordered_map<plat::ContentKey, std::weak_ptr<const plat::PixelStore>, ContentKeyHash> g_shared_stores;
SERVICE_STATE size_t g_shared_sweep_at = 64;

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full,
                   kPrime3 = 0x165667B19E3779F9ull, kPrime4 = 0x85EBCA77C2B2AE63ull;

uint64_t rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
uint64_t mix_lane(uint64_t acc, uint64_t word) { return rotl(acc + word * kPrime2, 31) * kPrime1; }
uint64_t avalanche(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}
uint64_t read_word(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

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

void release_all_pictures() {
  EndPictureBatch();
  g_pictures.clear();
  g_shared_stores.clear();
}

// Four independent lanes keep the multiplier busy; the two halves fold the lanes differently.
ContentKey content_key(const uint8_t* data, size_t size, bool key_on, uint32_t key_rgb) {
  uint64_t a = kPrime1 + kPrime2, b = kPrime2, c = 0, d = 0 - kPrime1;
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    a = mix_lane(a, read_word(data + i));
    b = mix_lane(b, read_word(data + i + 8));
    c = mix_lane(c, read_word(data + i + 16));
    d = mix_lane(d, read_word(data + i + 24));
  }
  uint64_t tail = 0;
  for (; i + 8 <= size; i += 8) tail = mix_lane(tail ^ kPrime3, read_word(data + i));
  for (; i < size; ++i) tail = rotl(tail ^ (data[i] * kPrime4), 11) * kPrime1;
  ContentKey key;
  key.lo = avalanche(rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18) + tail + size);
  key.hi = avalanche((a ^ rotl(c, 29)) * kPrime3 + (b ^ rotl(d, 37)) * kPrime4 + (tail ^ (size * kPrime2)));
  key.size = size;
  key.key_on = key_on;
  key.key_rgb = key_on ? key_rgb : 0;
  return key;
}

std::shared_ptr<const PixelStore> find_shared_store(const ContentKey& key) {
  const auto it = g_shared_stores.find(key);
  return it == g_shared_stores.end() ? nullptr : it->second.lock();
}

void remember_store(const ContentKey& key, const std::shared_ptr<const PixelStore>& store) {
  if (!store) return;
  g_shared_stores[key] = store;
  if (g_shared_stores.size() >= g_shared_sweep_at) {
    std::erase_if(g_shared_stores, [](const auto& entry) { return entry.second.expired(); });
    g_shared_sweep_at = std::max<size_t>(64, 2 * g_shared_stores.size());
  }
}

// Also run on the decoding workers, where a throw would end the program: memory running short
// fails this one picture, which the loader logs as it does a damaged one.
std::shared_ptr<const PixelStore> decode_store(const uint8_t* data, size_t size, bool key_on, uint32_t key_rgb,
                                               const char** why) {
  try {
    auto store = std::make_shared<PixelStore>();
    if (!decode_picture(data, size, &store->width, &store->height, &store->pixels, why)) return nullptr;
    store->prepare(key_on, key_rgb);
    return store;
  } catch (const std::bad_alloc&) {
    if (why) *why = "not enough memory";
    return nullptr;
  }
}

void current_colour_key(bool* on, uint32_t* rgb) {
  *on = g_key_on;
  *rgb = g_key_rgb;
}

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
  std::shared_ptr<const plat::PixelStore> store;
  const char* why = nullptr;
  if (!plat::take_decoded_ahead(path, g_key_on, g_key_rgb, &store, &why)) {
    std::vector<uint8_t> bytes;
    if (!plat::read_whole_file(path, &bytes)) return -1;
    const plat::ContentKey key = plat::content_key(bytes.data(), bytes.size(), g_key_on, g_key_rgb);
    store = plat::find_shared_store(key);
    if (!store) {
      store = plat::decode_store(bytes.data(), bytes.size(), g_key_on, g_key_rgb, &why);
      plat::remember_store(key, store);
    }
  }
  if (!store) {
    plat::log_undecodable(path, why);
    return -1;
  }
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
