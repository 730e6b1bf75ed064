/*
 * Turns 0xAARRGGBB pixel buffers into PNG, JPEG or TGA bytes and synthesises a sine tone into Ogg
 * Vorbis. Each public encoder checks its arguments, converts the pixels into the layout its
 * library wants, has the library write into a private buffer, and appends to out only once
 * everything succeeded. libpng and libjpeg report errors by longjmp, so the library calls sit in
 * small helpers that hold the setjmp and own no destructible objects. Out-of-memory in a callback
 * is recorded as a flag and rethrown as std::bad_alloc after the library state has been destroyed.
 */
#include "platform/encoders.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool valid_size(int width, int height) {
  // Keeps width * height * 4 well inside size_t and the formats' own limits (TGA: 16-bit sizes).
  return width > 0 && height > 0 && width <= 32768 && height <= 32768;
}

// ---- PNG ----------------------------------------------------------------------------------------

// The libraries call back through C frames, which no exception may cross: memory running short
// in them is carried out as a flag and thrown again once they have let go.
struct PngSink {
  // Every chunk libpng writes is collected here; out is only touched after the whole file exists.
  std::vector<uint8_t> bytes;
  // Set by png_append so encode_png can throw instead of returning false.
  bool out_of_memory = false;
};

// The catch block is left before png_error is called, so no C++ exception is in flight when libpng
// longjmps back into png_write_rows.
void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + length);
    return;
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
  }
  png_error(png, "out of memory");
}

void png_no_flush(png_structp) {}

// Replaces libpng's printing handler; the jump lands in png_write_rows' setjmp, which returns
// false.
void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet_warning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng reports errors by longjmp.
// A palette picture when palette is given (count entries, alphas the tRNS entries, may be 0).
bool png_write_rows(png_structp png, png_infop info, png_bytep* rows, int width, int height, const png_color* palette,
                    int count, const png_byte* alphas, int alpha_count) {
  // setjmp returns nonzero only when an error handler jumped back; the caller still destroys the
  // structs.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette, count);
  // alpha_count covers entries up to the last non-opaque colour; entries past it are taken as
  // opaque.
  if (palette && alpha_count > 0) png_set_tRNS(png, info, alphas, alpha_count, nullptr);
  // Flat pictures compress well without row filters; trying the filters costs most of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// The colours of a picture in order of first appearance, or false when there are more than 256.
bool collect_palette(const uint32_t* argb, size_t n, std::vector<uint32_t>* colours, std::vector<uint8_t>* index) {
  std::unordered_map<uint32_t, uint8_t> seen;
  index->resize(n);
  for (size_t i = 0; i < n; ++i) {
    auto it = seen.find(argb[i]);
    if (it == seen.end()) {
      if (colours->size() == 256) return false;
      it = seen.emplace(argb[i], static_cast<uint8_t>(colours->size())).first;
      colours->push_back(argb[i]);
    }
    (*index)[i] = it->second;
  }
  return true;
}

// ---- JPEG ---------------------------------------------------------------------------------------

struct JpegError {
  // base must stay first: libjpeg hands back a pointer to it, and jpeg_fail casts that to the
  // whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool out_of_memory;
};

void jpeg_fail(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  // Distinguishes a memory shortage, which encode_jpeg rethrows, from other failures, which make
  // it return false.
  error->out_of_memory = error->base.msg_code == JERR_OUT_OF_MEMORY;
  std::longjmp(error->jump, 1);
}

void jpeg_silent(j_common_ptr) {}

bool jpeg_write_rows(jpeg_compress_struct* c, JpegError* error, const uint8_t* rgb, int width, int height,
                     int quality, unsigned char** mem, unsigned long* mem_size) {
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(c);  // takes memory, so it is inside the jump too
  jpeg_mem_dest(c, mem, mem_size);
  c->image_width = static_cast<JDIMENSION>(width);
  c->image_height = static_cast<JDIMENSION>(height);
  c->input_components = 3;
  c->in_color_space = JCS_RGB;
  jpeg_set_defaults(c);
  jpeg_set_quality(c, quality, TRUE);
  jpeg_start_compress(c, TRUE);
  // Three bytes per pixel: a width of 100 gives 300 bytes per row.
  const size_t stride = static_cast<size_t>(width) * 3;
  while (c->next_scanline < c->image_height) {
    // next_scanline counts the rows already written, so this points at the next one; libjpeg only
    // reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + c->next_scanline * stride);
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

void append_ogg_page(const ogg_page& page, std::vector<uint8_t>* out) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

}  // namespace

bool encode_png(const uint32_t* argb, int width, int height, std::vector<uint8_t>* out) {
  if (!argb || !out || !valid_size(width, height)) return false;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Pictures of few colours are written as palette pictures: a quarter of the bytes to compress.
  std::vector<uint32_t> colours;
  std::vector<uint8_t> pixels;
  // When this fails, pixels is reused below as the RGBA buffer and every byte is rewritten.
  const bool indexed = collect_palette(argb, n, &colours, &pixels);
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  if (indexed) {
    for (uint32_t c : colours)
      palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    // alphas grows to just past the last non-opaque colour. Example: alphas 255,128,255,0 resize
    // it to 2, then 4; the next loop copies the real values in.
    for (size_t i = 0; i < colours.size(); ++i)
      if ((colours[i] >> 24) != 255) alphas.resize(i + 1, 255);
    for (size_t i = 0; i < alphas.size(); ++i) alphas[i] = static_cast<png_byte>(colours[i] >> 24);
  } else {
    pixels.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t p = argb[i];
      pixels[4 * i + 0] = static_cast<uint8_t>(p >> 16);
      pixels[4 * i + 1] = static_cast<uint8_t>(p >> 8);
      pixels[4 * i + 2] = static_cast<uint8_t>(p);
      pixels[4 * i + 3] = static_cast<uint8_t>(p >> 24);
    }
  }
  // One index byte or four RGBA bytes per pixel: a width of 10 gives a stride of 10 or 40.
  const size_t stride = static_cast<size_t>(width) * (indexed ? 1 : 4);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = pixels.data() + stride * static_cast<size_t>(y);

  // Both creates fail only for want of memory.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
  if (!png) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  PngSink sink;
  png_set_write_fn(png, &sink, png_append, png_no_flush);
  // A null palette is what selects the RGBA colour type in png_write_rows.
  const bool ok = png_write_rows(png, info, rows.data(), width, height, indexed ? palette.data() : nullptr,
                                 static_cast<int>(palette.size()), alphas.data(), static_cast<int>(alphas.size()));
  // Destroyed before any throw so libpng's memory is released on every path.
  png_destroy_write_struct(&png, &info);
  // Checked before ok, since a flagged shortage also makes ok false.
  if (sink.out_of_memory) throw std::bad_alloc();
  if (!ok) return false;
  out->insert(out->end(), sink.bytes.begin(), sink.bytes.end());
  return true;
}

bool encode_jpeg(const uint32_t* argb, int width, int height, int quality, std::vector<uint8_t>* out) {
  // Same range jpeg_set_quality is given below.
  if (!argb || !out || !valid_size(width, height) || quality < 1 || quality > 100) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
    rgb[3 * i + 0] = static_cast<uint8_t>(argb[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(argb[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(argb[i]);
  }
  // Zero-initialised so the fields are defined even if jpeg_create_compress never ran.
  jpeg_compress_struct c{};
  JpegError error{};
  // Standard handlers first, then the two overrides that jump instead of exiting and stay silent.
  c.err = jpeg_std_error(&error.base);
  error.base.error_exit = jpeg_fail;
  error.base.output_message = jpeg_silent;
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  const bool ok = jpeg_write_rows(&c, &error, rgb.data(), width, height, quality, &mem, &mem_size);
  jpeg_destroy_compress(&c);
  // The buffer jpeg_mem_dest allocated is freed on every exit, the throw included.
  const std::unique_ptr<unsigned char, void (*)(void*)> held(mem, std::free);
  if (error.out_of_memory) throw std::bad_alloc();
  if (!ok) return false;
  if (mem) out->insert(out->end(), mem, mem + mem_size);
  // An empty result counts as failure.
  return mem_size > 0;
}

bool encode_tga(const uint32_t* argb, int width, int height, std::vector<uint8_t>* out) {
  if (!argb || !out || !valid_size(width, height)) return false;
  // Zeros mean no image id, no colour map and a zero origin.
  uint8_t header[18] = {};
  header[2] = 2;  // uncompressed true colour
  // Little-endian 16-bit sizes: a width of 300 gives the bytes 0x2C, 0x01.
  header[12] = static_cast<uint8_t>(width & 0xFF);
  header[13] = static_cast<uint8_t>(width >> 8);
  header[14] = static_cast<uint8_t>(height & 0xFF);
  header[15] = static_cast<uint8_t>(height >> 8);
  header[16] = 32;
  header[17] = 8;  // eight alpha bits, bottom row first
  out->reserve(out->size() + sizeof header + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  out->insert(out->end(), header, header + sizeof header);
  for (int y = height - 1; y >= 0; --y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      // Blue, green, red, alpha: 0x80FF2010 is stored as 10 20 FF 80.
      const uint8_t bgra[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                               static_cast<uint8_t>(p >> 24)};
      out->insert(out->end(), bgra, bgra + 4);
    }
  }
  return true;
}

bool encode_ogg_tone(const ToneSpec& tone, std::vector<uint8_t>* out) {
  if (!out || !(tone.seconds > 0.0) || tone.seconds > 600.0 || tone.sample_rate < 8000 ||
      tone.sample_rate > 192000 || !(tone.frequency_hz > 0.0))
    return false;

  vorbis_info vi;
  vorbis_info_init(&vi);
  // Fails for a rate or quality the encoder cannot handle; at that point only vi needs clearing.
  if (vorbis_encode_init_vbr(&vi, 1, tone.sample_rate, tone.quality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, tone.serial);

  std::vector<uint8_t> bytes;
  ogg_packet header, header_comment, header_code;
  // The three header packets are flushed into pages ahead of any audio.
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comment, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comment);
  ogg_stream_packetin(&os, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) append_ogg_page(page, &bytes);

  // Sample count: 0.25 s at 22050 Hz is lround(5512.5) = 5513.
  const long total = std::lround(tone.seconds * tone.sample_rate);
  // At most a quarter of the tone and at most 10 ms, but at least 1 sample: the defaults give
  // min(1378, 220) = 220.
  const long fade = std::max(1L, std::min(total / 4, static_cast<long>(tone.sample_rate / 100)));
  // Radians per sample: 2π·440/22050 ≈ 0.125.
  const double step = 2.0 * kPi * tone.frequency_hz / tone.sample_rate;
  constexpr long kChunk = 1024;
  long written = 0;
  bool end_of_stream = false;
  while (!end_of_stream) {
    // Whole chunks of 1024 samples, then the remainder, then 0 once everything is written.
    const long n = std::min(kChunk, total - written);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i) {
        const long s = written + i;
        double envelope = 1.0;
        if (s < fade) envelope = static_cast<double>(s) / fade;
        // Ramps from 0 up over the first fade samples and back down to 0 at the last sample, s =
        // total - 1.
        if (total - 1 - s < fade) envelope = std::min(envelope, static_cast<double>(total - 1 - s) / fade);
        buffer[0][i] = static_cast<float>(tone.amplitude * envelope * std::sin(step * static_cast<double>(s)));
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      written += n;
    } else {
      // Writing 0 samples tells the encoder the input has ended; it then emits the page marked end
      // of stream that stops the loop.
      vorbis_analysis_wrote(&vd, 0);
    }
    // Each finished block is analysed, passed through bitrate management, and its packets are
    // paged into bytes.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          append_ogg_page(page, &bytes);
          if (ogg_page_eos(&page)) end_of_stream = true;
        }
      }
    }
  }

  // Cleared in reverse order of setup, once the end-of-stream page is out.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  out->insert(out->end(), bytes.begin(), bytes.end());
  return true;
}
