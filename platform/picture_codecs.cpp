// Picture decoders: PNG (libpng), JPEG (libjpeg) and TGA, told apart by content.
// Output is straight-alpha 0xAARRGGBB, top row first. Damaged or truncated data is refused.
#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <jerror.h>
#include <sys/mman.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/internal.h"
#include "platform/service_state.h"

namespace {

// Refuse pictures whose pixels would not fit sensibly in memory (a damaged header can claim anything).
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

bool size_ok(uint64_t w, uint64_t h) { return w > 0 && h > 0 && w <= 65535 && h <= 65535 && w * h <= kMaxPixels; }

// Calls madvise on the whole pages of [from, to) that are aligned to `align`.
void advise_pages(const void* from, const void* to, uintptr_t align, int advice) {
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + align - 1) & ~(align - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(align - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

// Sizes the output for count pixels. Most of a large picture's decoding time goes into the kernel
// handing out fresh pages one fault at a time, so a large buffer asks for 2 MiB pages and has its
// pages made in one call before it is first written. Both are only advice: without them the
// pages come as usual.
void size_pixels(std::vector<uint32_t>* out, size_t count) {
  if (plat::g_before_pixels_taken) plat::g_before_pixels_taken(count);
  out->clear();
  out->reserve(count);
  constexpr size_t kLarge = size_t(1) << 20;
  if (count * sizeof(uint32_t) >= kLarge) {
    const uint32_t* end = out->data() + count;
#ifdef MADV_HUGEPAGE
    advise_pages(out->data(), end, uintptr_t(2) << 20, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    advise_pages(out->data(), end, uintptr_t(4096), MADV_POPULATE_WRITE);
#endif
  }
  out->resize(count);
}

// ---- PNG ----

bool decode_png(const uint8_t* data, size_t size, int* w, int* h, std::vector<uint32_t>* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (!size_ok(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  try {
    size_pixels(out, size_t(image.width) * image.height);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    throw;
  }
  if (!png_image_finish_read(&image, nullptr, out->data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return true;
}

// ---- JPEG ----

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  bool truncated;
  bool out_of_memory;
};

void jpeg_fail(j_common_ptr info) {
  JpegError* err = reinterpret_cast<JpegError*>(info->err);
  err->out_of_memory = err->mgr.msg_code == JERR_OUT_OF_MEMORY;
  longjmp(err->jump, 1);
}

void jpeg_message(j_common_ptr info, int level) {
  JpegError* err = reinterpret_cast<JpegError*>(info->err);
  // libjpeg pads a cut-off stream with grey and only warns; we treat that as a damaged file.
  if (level < 0 && (err->mgr.msg_code == JWRN_JPEG_EOF || err->mgr.msg_code == JWRN_HIT_MARKER)) err->truncated = true;
}

void jpeg_quiet(j_common_ptr) {}

// Only plain C data lives in this frame, so the error jump skips no destructor.
bool decode_jpeg_into(const uint8_t* data, size_t size, int* w, int* h, std::vector<uint32_t>* out) {
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);  // so a create that fails leaves nothing for destroy to free
  JpegError err;
  std::memset(&err, 0, sizeof err);
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_message;
  err.mgr.output_message = jpeg_quiet;
  // Set before the create, which takes memory and so can fail too.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    if (err.out_of_memory) throw std::bad_alloc();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !size_ok(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const unsigned width = info.output_width;
  const unsigned height = info.output_height;
  if (!size_ok(width, height) || info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  try {
    size_pixels(out, size_t(width) * height);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&info);
    throw;
  }
  while (info.output_scanline < height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->data() + size_t(info.output_scanline) * width);
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    if (err.truncated) break;
  }
  const bool ok = info.output_scanline == height && !err.truncated;
  if (ok) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (!ok) return false;
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  return true;
}

// ---- TGA ----

uint32_t tga_pixel(const uint8_t* p, int bytes, bool has_alpha) {
  switch (bytes) {
    case 1:
      return 0xFF000000u | (uint32_t(p[0]) * 0x010101u);
    case 2: {
      const unsigned v = p[0] | (p[1] << 8);
      const uint32_t r = ((v >> 10) & 31) * 255 / 31, g = ((v >> 5) & 31) * 255 / 31, b = (v & 31) * 255 / 31;
      const uint32_t a = has_alpha ? ((v & 0x8000) ? 255 : 0) : 255;
      return (a << 24) | (r << 16) | (g << 8) | b;
    }
    case 3:
      return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    default:
      return (uint32_t(has_alpha ? p[3] : 255) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
  }
}

struct TgaHeader {
  int id_len, map_type, type, map_first, map_len, map_bits, width, height, bits, desc;
};

// The 18-byte header, when it is one of the kinds decode_tga reads: colour-mapped, true-colour or
// grey, plain or run-length packed, at a depth it knows.
bool read_tga_header(const uint8_t* data, size_t size, TgaHeader* header) {
  if (size < 18) return false;
  auto le16 = [data](size_t at) { return data[at] | (data[at + 1] << 8); };
  const TgaHeader t = {data[0], data[1], data[2], le16(3), le16(5), data[7], le16(12), le16(14), data[16], data[17]};
  const int base_type = t.type >= 9 ? t.type - 8 : t.type;
  if (base_type < 1 || base_type > 3 || (t.type > 3 && t.type < 9) || t.type > 11) return false;
  if (t.map_type > 1 || (base_type == 1 && t.map_type != 1)) return false;
  if (!size_ok(t.width, t.height)) return false;
  if (base_type == 1 && t.bits != 8) return false;
  if (base_type == 2 && t.bits != 15 && t.bits != 16 && t.bits != 24 && t.bits != 32) return false;
  if (base_type == 3 && t.bits != 8) return false;
  if (t.map_type == 1 && t.map_bits != 15 && t.map_bits != 16 && t.map_bits != 24 && t.map_bits != 32) return false;
  *header = t;
  return true;
}

bool decode_tga(const uint8_t* data, size_t size, int* w, int* h, std::vector<uint32_t>* out) {
  TgaHeader header;
  if (!read_tga_header(data, size, &header)) return false;
  const auto [id_len, map_type, type, map_first, map_len, map_bits, width, height, bits, desc] = header;
  const bool rle = type >= 9;
  const int base_type = rle ? type - 8 : type;
  const int alpha_bits = desc & 15;

  size_t pos = 18 + size_t(id_len);
  std::vector<uint32_t> palette;
  if (map_type == 1) {
    const int entry_bytes = (map_bits + 7) / 8;
    if (pos + size_t(map_len) * entry_bytes > size) return false;
    palette.resize(size_t(map_first) + map_len, 0xFF000000u);
    for (int i = 0; i < map_len; ++i)
      palette[size_t(map_first) + i] = tga_pixel(data + pos + size_t(i) * entry_bytes, entry_bytes, map_bits == 32 || (map_bits == 16 && alpha_bits > 0));
    pos += size_t(map_len) * entry_bytes;
  }
  const int bytes = (bits + 7) / 8;
  const bool has_alpha = (bits == 32) || (bits == 16 && alpha_bits > 0);
  const size_t count = size_t(width) * height;
  // A header can claim far more pixels than the file holds: refuse before allocating. A run packet
  // of 1 + bytes bytes gives at most 128 pixels.
  if (pos > size) return false;
  const size_t left = size - pos;
  if (!rle && count * bytes > left) return false;
  if (rle && count > left / (1 + size_t(bytes)) * 128) return false;
  // Decoded in place and turned round afterwards: one picture-sized buffer, not two.
  std::vector<uint32_t>& pixels = *out;
  size_pixels(&pixels, count);
  auto convert = [&](const uint8_t* p, uint32_t* dst) -> bool {
    if (base_type == 1) {
      if (p[0] >= palette.size()) return false;
      *dst = palette[p[0]];
    } else {
      *dst = tga_pixel(p, bytes, has_alpha);
    }
    return true;
  };
  if (!rle) {
    if (pos + count * bytes > size) return false;
    for (size_t i = 0; i < count; ++i)
      if (!convert(data + pos + i * bytes, &pixels[i])) return false;
  } else {
    size_t i = 0;
    while (i < count) {
      if (pos >= size) return false;
      const int header = data[pos++];
      const size_t run = size_t(header & 0x7F) + 1;
      if (i + run > count) return false;
      if (header & 0x80) {
        if (pos + bytes > size) return false;
        uint32_t v;
        if (!convert(data + pos, &v)) return false;
        pos += bytes;
        for (size_t k = 0; k < run; ++k) pixels[i++] = v;
      } else {
        if (pos + run * bytes > size) return false;
        for (size_t k = 0; k < run; ++k, pos += bytes)
          if (!convert(data + pos, &pixels[i++])) return false;
      }
    }
  }
  // Many writers leave the alpha of 32-bit pictures at zero; such a picture is meant opaque.
  if (bits == 32) {
    bool any_alpha = false;
    for (uint32_t v : pixels) any_alpha |= (v >> 24) != 0;
    if (!any_alpha)
      for (uint32_t& v : pixels) v |= 0xFF000000u;
  }
  const bool top_first = (desc & 0x20) != 0;
  const bool right_first = (desc & 0x10) != 0;
  if (!top_first)
    for (int y = 0; y < height / 2; ++y)
      std::swap_ranges(pixels.begin() + ptrdiff_t(y) * width, pixels.begin() + ptrdiff_t(y + 1) * width,
                       pixels.begin() + ptrdiff_t(height - 1 - y) * width);
  if (right_first)
    for (int y = 0; y < height; ++y)
      std::reverse(pixels.begin() + ptrdiff_t(y) * width, pixels.begin() + ptrdiff_t(y + 1) * width);
  *w = width;
  *h = height;
  return true;
}

bool is_png(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return size >= 8 && std::memcmp(data, kPng, 8) == 0;
}

bool is_jpeg(const uint8_t* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

}  // namespace

int PictureHeaderReadable(const uint8_t* data, size_t size) {
  TgaHeader tga;
  return data && (is_png(data, size) || is_jpeg(data, size) || read_tga_header(data, size, &tga)) ? 1 : 0;
}

namespace plat {

bool peek_picture_size(const uint8_t* data, size_t size, int* w, int* h) {
  auto be16 = [data](size_t at) { return (unsigned(data[at]) << 8) | data[at + 1]; };
  if (is_png(data, size)) {
    if (size < 24) return false;
    *w = static_cast<int>(be16(16) << 16 | be16(18));
    *h = static_cast<int>(be16(20) << 16 | be16(22));
  } else if (is_jpeg(data, size)) {
    // The first start-of-frame marker holds the size; other segments are stepped over by length.
    size_t at = 2;
    for (;;) {
      if (at + 4 > size || data[at] != 0xFF) return false;
      const unsigned marker = data[at + 1];
      if (marker == 0xFF) {
        ++at;
        continue;
      }
      const size_t length = be16(at + 2);
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        if (at + 9 > size) return false;
        *h = static_cast<int>(be16(at + 5));
        *w = static_cast<int>(be16(at + 7));
        break;
      }
      at += 2 + length;
    }
  } else {
    if (size < 18) return false;
    *w = data[12] | (data[13] << 8);
    *h = data[14] | (data[15] << 8);
  }
  return *w > 0 && *h > 0;
}

SERVICE_STATE void (*g_before_pixels_taken)(size_t count) = nullptr;

bool decode_picture(const uint8_t* data, size_t size, int* w, int* h, std::vector<uint32_t>* pixels,
                    const char** why) {
  bool ok;
  const char* problem;
  if (is_png(data, size)) {
    ok = decode_png(data, size, w, h, pixels);
    problem = "its PNG data is cut short or damaged";
  } else if (is_jpeg(data, size)) {
    ok = decode_jpeg_into(data, size, w, h, pixels);
    problem = "its JPEG data is cut short or damaged";
  } else {
    ok = decode_tga(data, size, w, h, pixels);  // TGA has no signature: its header is checked instead
    problem = size < 18 ? "it is too short to be a picture" : "it is not a PNG or JPEG, nor a TGA that reads whole";
  }
  if (!ok) pixels->clear();
  if (why) *why = ok ? nullptr : problem;
  return ok;
}

}  // namespace plat
