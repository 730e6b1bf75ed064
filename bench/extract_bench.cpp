// qvk extract of 10,000 empty files (20 folders of 500) beside `tar x` of the same tree: the cost of
// making many small files, where syncing each on its own would dwarf writing it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "archive/archive_cipher.h"
#include "tools/archive_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 20;
// 20 x 500 = 10,000 files, the count that SetItemsProcessed multiplies by.
constexpr int kFilesPerFolder = 500;

std::string g_root;
// Set only when tar built its archive; without it, the tar benchmark skips.
bool g_have_tar = false;

void cleanup() {
  if (!g_root.empty()) fs::remove_all(g_root);
}

void set_up() {
  static std::once_flag once;
  std::call_once(once, [] {
    char pattern[] = "/tmp/qm_extract_bench_XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    g_root = pattern;
    std::atexit(cleanup);
    for (int d = 0; d < kFolders; ++d) {
      const std::string folder = g_root + "/tree/d" + std::to_string(d);
      fs::create_directories(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        // Each file is opened and closed at once, so it stays empty.
        FILE* f = std::fopen((folder + "/f" + std::to_string(i)).c_str(), "wb");
        if (!f) std::abort();
        std::fclose(f);
      }
    }
    qvk::PackOptions options;
    options.key_string = archive_cipher::kGameKeyString;
    std::string error;
    if (!qvk::pack_folder(g_root + "/tree", g_root + "/tree.qvk", options, &error)) std::abort();
    // -C packs from inside the tree, so the entries are relative and extract straight into any
    // target. Errors are silenced because a missing tar only turns off its own benchmark.
    g_have_tar = std::system(("tar cf " + g_root + "/tree.tar -C " + g_root + "/tree . 2>/dev/null").c_str()) == 0;
  });
}

// Each round extracts into a target of its own, removed again outside the timing.
template <typename Extract>
void extract_rounds(benchmark::State& state, Extract extract) {
  // Each round gets a new folder, out0, out1 and so on, so no round writes over another's files.
  int round = 0;
  for (auto _ : state) {
    const std::string target = g_root + "/out" + std::to_string(round++);
    if (!extract(target)) {
      state.SkipWithError("extract failed");
      return;
    }
    // Removal is paused out of the timing, so only the extraction is measured.
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

void BM_QvkExtractEmptyFiles(benchmark::State& state) {
  set_up();
  extract_rounds(state, [](const std::string& target) {
    std::string error;
    return qvk::extract_archive(g_root + "/tree.qvk", target, archive_cipher::kGameKeyString, &error);
  });
}

void BM_TarExtractEmptyFiles(benchmark::State& state) {
  set_up();
  if (!g_have_tar) {
    state.SkipWithError("no tar on this system");
    return;
  }
  extract_rounds(state, [](const std::string& target) {
    // tar -C needs a folder that exists, so it is made first, inside the timed part.
    fs::create_directories(target);
    return std::system(("tar xf " + g_root + "/tree.tar -C " + target).c_str()) == 0;
  });
}

// Real time is used because tar does its work in a child process, outside this thread's CPU time.
BENCHMARK(BM_QvkExtractEmptyFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TarExtractEmptyFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
