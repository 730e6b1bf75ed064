// The loading scene's picture groups for all three languages, read from data archives: every sheet
// loaded, staged and cut. By default the pictures are those of the placeholder data set, made afresh
// in a temporary folder. QM_BENCH_DATA names another data folder to load instead; QM_BENCH_STAND_INS=1
// loads uncompressed TGA stand-ins, a different picture in every file, sized to cover every rectangle
// their tables cut and stored in the archives as the game's already compressed pictures would be.
// Reports wall time, the CPU time of every thread, and the peak resident memory of the process.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "tools/archive_writer.h"
#include "tools/placeholder_data.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictureFrames[] = {30, 31, 32, 33, 34, 35, 37, 38, 39, 40};

std::string g_root;
size_t g_archive_bytes = 0;

struct Extent {
  int w = 0;
  int h = 0;
};
std::map<std::string, Extent> g_extents;  // path -> picture size its cuts need
std::map<int, std::string> g_recorded_path;
int g_recorded_next = 1;

int record_load(const char* path, int) {
  g_extents.emplace(path, Extent{});
  g_recorded_path[g_recorded_next] = path;
  return g_recorded_next++;
}
int record_cut(int x, int y, int w, int h, int src) {
  Extent& e = g_extents[g_recorded_path[src]];
  e.w = std::max(e.w, x + w);
  e.h = std::max(e.h, y + h);
  return 1;
}
int record_delete(int) { return 0; }

// 32-bit TGA, top row first, in bands of a few colours so it compresses like drawn art.
std::vector<uint8_t> make_tga(int w, int h, uint32_t seed) {
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 32, 0x28};
  out.reserve(out.size() + size_t(w) * size_t(h) * 4);
  uint32_t x = seed * 2654435761u + 1;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      if ((col & 7) == 0) x = x * 1664525u + 1013904223u;
      const uint8_t v = static_cast<uint8_t>((x >> 24) & 0xE0);
      out.insert(out.end(), {v, static_cast<uint8_t>(v ^ 0x40), static_cast<uint8_t>(row), 255});
    }
  }
  return out;
}

void cleanup() {
  if (!g_root.empty()) fs::remove_all(g_root);
}

uint64_t peak_resident_kib() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  uint64_t kib = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtoull(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return kib;
}

// Starts the high-water mark again, so the peak is that of the loads and not of the set-up.
void reset_peak_resident() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return;
  std::fputs("5", f);
  std::fclose(f);
}

// QM_BENCH_DATA names a data folder (such as the placeholder set) to load instead of the stand-ins.
void start_library_in(const std::string& folder) {
  if (::chdir(folder.c_str()) != 0) std::abort();
  SetHeadlessMode(1);
  SetUseArchiveFlag(1);
  SetArchiveExtension("qvk");
  SetArchiveKeyString(archive_cipher::kGameKeyString);
  if (InitGameLibrary() != 0) std::abort();
  reset_peak_resident();
}

void make_temp_root() {
  char pattern[] = "/tmp/qm_picture_bench_XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  g_root = pattern;
  std::atexit(cleanup);
}

void set_up() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (const char* data = std::getenv("QM_BENCH_DATA")) {
      start_library_in(data);
      return;
    }
    const char* stand_ins = std::getenv("QM_BENCH_STAND_INS");
    if (!stand_ins || std::strcmp(stand_ins, "1") != 0) {
      make_temp_root();
      PlaceholderOptions options;
      options.short_sounds = true;
      PlaceholderSummary summary;
      std::string error;
      if (!build_placeholder_data(g_root, options, &summary, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
      }
      for (const auto& entry : fs::directory_iterator(g_root))
        if (entry.path().extension() == ".qvk") g_archive_bytes += fs::file_size(entry.path());
      start_library_in(g_root);
      return;
    }
    // Which pictures the loaders ask for, and how large each must be.
    g_load_image_file = record_load;
    g_create_sub_image = record_cut;
    g_delete_image = record_delete;
    for (int frame : kPictureFrames) run_loading_schedule(frame);
    reset_sprite_tables();
    g_load_image_file = LoadImageFile;
    g_create_sub_image = CreateSubImage;
    g_delete_image = DeleteImage;

    make_temp_root();

    std::map<std::string, qvk::PackNode> folders;  // "00" -> its img folder
    uint32_t seed = 1;
    for (const auto& [path, extent] : g_extents) {
      const std::string folder = path.substr(0, 2);
      const std::string name = path.substr(path.rfind('/') + 1);
      const int w = extent.w > 0 ? extent.w : 1280;
      const int h = extent.h > 0 ? extent.h : 720;
      qvk::PackNode& img = folders[folder];
      img.name = "img";
      img.folder = true;
      qvk::PackNode file;
      file.name = name;
      file.data = make_tga(std::min(w, 4096), std::min(h, 4096), seed++);
      img.children.push_back(std::move(file));
    }
    qvk::PackOptions options;
    options.key_string = archive_cipher::kGameKeyString;
    for (auto& [folder, img] : folders) {
      // Each archive is written and its pictures dropped before the next, to keep set-up small.
      qvk::PackNode root;
      root.folder = true;
      root.children.push_back(std::move(img));
      std::vector<uint8_t> bytes;
      std::string error;
      if (!qvk::build_archive(root, options, &bytes, &error)) std::abort();
      const std::string path = g_root + "/" + folder + ".qvk";
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) std::abort();
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      g_archive_bytes += bytes.size();
    }
    folders.clear();
    start_library_in(g_root);
  });
}

// Releases every picture the last load made, so each pass starts from an empty library.
void release_all_pictures() {
  for (int language = 0; language < kLanguageCount; ++language)
    for (int variant = 0; variant < kVariantCount; ++variant)
      for (int sheet = 0; sheet < kSheetCount; ++sheet)
        for (int frame = 0; frame < kFrameCount; ++frame) {
          const int handle = get_sprite_handle(language, variant, sheet, frame);
          if (handle > 0) DeleteImage(handle);
        }
  release_sheet_sources(0, kSheetCount - 1);
  reset_sprite_tables();
}

void BM_LoadEveryPictureOfThreeLanguages(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    state.PauseTiming();
    release_all_pictures();
    state.ResumeTiming();
    for (int frame : kPictureFrames) run_loading_schedule(frame);
  }
  if (get_sprite_handle(2, 3, 20, 0) <= 0) state.SkipWithError("the player sheet was not cut");
  int pictures = 0;
  for (int language = 0; language < kLanguageCount; ++language)
    for (int variant = 0; variant < kVariantCount; ++variant)
      for (int sheet = 0; sheet < kSheetCount; ++sheet)
        for (int frame = 0; frame < kFrameCount; ++frame) pictures += get_sprite_handle(language, variant, sheet, frame) > 0;
  state.counters["handles"] = pictures;
  state.counters["archive_MiB"] = static_cast<double>(g_archive_bytes) / (1024.0 * 1024.0);
  state.counters["peak_RSS_MiB"] = static_cast<double>(peak_resident_kib()) / 1024.0;
}

// Decoding runs on worker threads, so the CPU time counted is that of the whole process.
BENCHMARK(BM_LoadEveryPictureOfThreeLanguages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
