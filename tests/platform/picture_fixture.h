// Small pictures written into a temporary folder for the platform tests.
#pragma once

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fixture {

// Opaque colours in 0xAARRGGBB, compared directly with back-buffer pixels read through back().
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu,
                   kBlack = 0xFF000000u;

inline std::string temp_dir() {
  // The folder name carries the process id, so test processes running at once keep separate files;
  // create_directories does nothing if the folder already exists.
  auto dir = std::filesystem::temp_directory_path() / ("qm_platform_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The name is joined with '/' unchecked, so it should be a plain file name.
inline std::string temp_path(const std::string& name) { return temp_dir() + "/" + name; }

// The folder goes when the test process ends.
struct TempDirRemover {
  // Removes the same per-process folder; the error_code overload keeps a missing folder or a
  // failed removal from throwing out of a destructor.
  ~TempDirRemover() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("qm_platform_" + std::to_string(::getpid())), ignored);
  }
};
// An inline variable, so there is a single instance however many sources include this header, and
// its destructor runs once at exit.
inline TempDirRemover g_temp_dir_remover;

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream closes at the end of the statement; write errors are not reported.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from parsing as a function
  // declaration.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pixels are straight 0xAARRGGBB, top row first.
inline std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint32_t>& pixels) {
  // The libpng simplified API needs the struct zeroed before version and size are set.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  // On a little-endian host a uint32_t 0xAARRGGBB sits in memory as bytes B, G, R, A, which is
  // BGRA.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With a null buffer this call only stores the needed size; the second call writes into a buffer
  // of that size.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  // Trimmed to the byte count the second call actually wrote.
  out.resize(size);
  return out;
}

inline std::vector<uint8_t> jpeg_bytes(int w, int h, const std::vector<uint32_t>& pixels) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  jpeg_mem_dest(&info, &mem, &mem_size);
  info.image_width = w;
  info.image_height = h;
  // Three components only: alpha is dropped, so JPEG pictures are always opaque.
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality 100 keeps flat colours close, though JPEG stays lossy, so exact pixel matches are not
  // guaranteed.
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixels[size_t(y) * w + x];
      // R, G and B unpacked from 0xAARRGGBB.
      row[x * 3] = (p >> 16) & 255;
      row[x * 3 + 1] = (p >> 8) & 255;
      row[x * 3 + 2] = p & 255;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  // Copied out before libjpeg's buffer is freed, after jpeg_destroy_compress.
  std::vector<uint8_t> out(mem, mem + mem_size);
  jpeg_destroy_compress(&info);
  free(mem);
  return out;
}

// Uncompressed 32-bit TGA, rows stored bottom first as most writers do.
inline std::vector<uint8_t> tga_bytes(int w, int h, const std::vector<uint32_t>& pixels) {
  // An 18-byte header: type 2 is uncompressed true colour, width and height are little-endian
  // 16-bit (larger sizes are cut), 32 bits per pixel, and descriptor 8 gives 8 alpha bits with a
  // bottom-left origin.
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
                              32, 8};
  // Rows are written last row first to match the bottom-left origin.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixels[size_t(y) * w + x];
      // Each pixel is stored as bytes B, G, R, A.
      out.insert(out.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
    }
  return out;
}

inline int load_png(const std::string& name, int w, int h, const std::vector<uint32_t>& pixels) {
  const std::string path = temp_path(name);
  write_bytes(path, png_bytes(w, h, pixels));
  // Returns the loader's handle; the tests take a value above 0 as success and -1 as failure.
  return LoadImageFile(path.c_str(), 0);
}

// Row-major index into the back buffer, with no bounds check.
inline uint32_t back(int x, int y) { return HeadlessBackBuffer()[size_t(y) * kScreenWidth + x]; }

// A fresh headless library with a cleared back buffer and default drawing state.
inline void start_headless() {
  // Headless mode is set before InitGameLibrary; the calls that follow reset drawing state so that
  // nothing from an earlier test carries over.
  SetHeadlessMode(1);
  InitGameLibrary();
  ClearTargetScreen();
  SetBlendMode(kBlendNone, 0);
  SetDrawFilter(kFilterNearest);
  ResetClipRect();
}

}  // namespace fixture
