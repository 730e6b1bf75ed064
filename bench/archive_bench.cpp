// Reading a ~50 MB data tree through the stream functions: loose files, a stored archive and a
// compressed archive; and the compressed-entry decoder alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_internal.h"
#include "tools/archive_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 20;
constexpr size_t kFileSize = 256 * 1024;  // 200 files: 50 MiB

std::string g_root;
std::vector<std::string> g_paths;  // relative to a working folder: data/dNN/fNNN.bin
uint64_t g_total_bytes = 0;
std::vector<uint8_t> g_block;  // one compressed entry for the decoder benchmark
// Size of the sample the block was made from; the decoder's output buffer is sized to exactly
// this.
size_t g_block_decoded = 0;

// Picture-like bytes: runs and repeated rows with some noise, so they compress about 3:1.
std::vector<uint8_t> make_file(uint32_t seed) {
  std::vector<uint8_t> out(kFileSize);
  // The seeds d*100+i are close together, and the odd multiplier spreads them apart before the
  // generator steps, so each file starts from a different state.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < out.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    // The first 1024 bytes have no row above, so they are always fresh noise. After that, (x >>
    // 30) != 0 holds three times in four: bit 20 then picks the byte 1024 or 1023 back. The fourth
    // case is fresh noise.
    if (i >= 1024 && (x >> 30) != 0) {
      out[i] = out[i - 1024 + ((x >> 20) & 1)];  // like the row above
    } else {
      out[i] = static_cast<uint8_t>(x >> 24);
    }
  }
  return out;
}

void write(const std::string& path, const std::vector<uint8_t>& data) {
  fs::create_directories(fs::path(path).parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  // Set-up cannot go on without its files, so any open failure ends the whole run.
  if (!f) std::abort();
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

void cleanup() {
  if (!g_root.empty()) fs::remove_all(g_root);
}

void set_up() {
  // call_once builds the tree and both archives once per process, however many benchmarks call
  // set_up.
  static std::once_flag once;
  std::call_once(once, [] {
    char pattern[] = "/tmp/qm_archive_bench_XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    g_root = pattern;
    std::atexit(cleanup);
    for (int d = 0; d < kFolders; ++d) {
      for (int i = 0; i < kFilesPerFolder; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "data/d%02d/f%03d.bin", d, i);
        g_paths.push_back(name);
        // Each file gets its own seed: d=3, i=7 gives seed 307, so no two of the 200 files match.
        write(g_root + "/loose/" + name, make_file(static_cast<uint32_t>(d * 100 + i)));
        g_total_bytes += kFileSize;
      }
    }
    qvk::PackOptions options;
    options.format = 5;
    options.key_string = archive_cipher::kGameKeyString;
    std::string error;
    fs::create_directories(g_root + "/stored");
    fs::create_directories(g_root + "/packed");
    if (!qvk::pack_folder(g_root + "/loose/data", g_root + "/stored/data.qvk", options, &error)) std::abort();
    // Same options with compression turned on, so the stored and packed archives differ only in
    // that.
    options.compress = true;
    if (!qvk::pack_folder(g_root + "/loose/data", g_root + "/packed/data.qvk", options, &error)) std::abort();
    const std::vector<uint8_t> sample = make_file(7);
    g_block = qvk::compress_block(sample.data(), sample.size());
    g_block_decoded = sample.size();
    // Set after packing, so the stream functions look for this extension and use the key the
    // archives were written with.
    SetArchiveExtension("qvk");
    SetArchiveKeyString(archive_cipher::kGameKeyString);
  });
}

// Every file opened, sized by a seek to the end, read whole and closed, as the sound loader does.
void read_tree(benchmark::State& state, const char* folder) {
  set_up();
  // The working folder picks the source: the same relative data/... paths resolve to loose files,
  // or to data.qvk under stored or packed.
  if (::chdir((g_root + "/" + folder).c_str()) != 0) std::abort();
  std::vector<uint8_t> buffer(kFileSize);
  for (auto _ : state) {
    for (const std::string& path : g_paths) {
      const StreamId id = g_stream_functions.open(path.c_str(), 0, 1, 0);
      if (!id) {
        state.SkipWithError("open failed");
        return;
      }
      // The size is what tell reports after seeking to the end; the seek back to 0 is needed
      // before the read.
      g_stream_functions.seek(id, 0, 2);
      const int64_t size = g_stream_functions.tell(id);
      g_stream_functions.seek(id, 0, 0);
      // The whole file is read as a single item, so anything short of the full size returns
      // something other than 1.
      if (g_stream_functions.read(buffer.data(), static_cast<size_t>(size), 1, id) != 1) {
        state.SkipWithError("short read");
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
      g_stream_functions.close(id);
    }
  }
  // Each iteration reads all 200 files, so the bytes counted are iterations times 50 MiB.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_total_bytes));
}

void BM_ReadLoose(benchmark::State& state) { read_tree(state, "loose"); }
void BM_ReadStoredArchive(benchmark::State& state) { read_tree(state, "stored"); }
void BM_ReadCompressedArchive(benchmark::State& state) { read_tree(state, "packed"); }

void BM_DecodeEntry(benchmark::State& state) {
  set_up();
  std::vector<uint8_t> out(g_block_decoded);
  for (auto _ : state) {
    // A negative result is a failed decode.
    if (decode_archive_lz(g_block.data(), g_block.size(), out.data(), out.size()) < 0) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_block_decoded));
}

// A whole-tree read takes milliseconds and one 256 KiB decode takes microseconds, hence the
// different units.
BENCHMARK(BM_ReadLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStoredArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompressedArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
