// Shared by the fuzz targets and by the regression tests that replay their inputs: a private
// scratch folder, file writing, the real start-up and passes of the main loop driven by bytes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "shell/shell.h"

namespace fuzz {

// Reads the input from the front: one byte, or 0 once it is used up.
struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

inline std::string& scratch_path() {
  static std::string path;
  return path;
}

// Creates (once) a folder of this process under /dev/shm (or /tmp), enters it and removes it at
// exit. Only for fuzz targets: the tests have their own working folders.
inline void enter_scratch_dir(const char* target) {
  std::string& path = scratch_path();
  if (!path.empty()) return;
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  path = std::string(base) + "/qm_fuzz_" + target + "_" + std::to_string(getpid());
  std::filesystem::create_directories(path);
  std::filesystem::current_path(path);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(scratch_path(), ignored);
  });
}

// Writes the bytes to path (relative to the working folder), making its parent folders.
inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ignored;
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// The real start-up, headless with a fixed seed.
inline int start_game() {
  SetHeadlessMode(1);
  SetRandomSeed(1);
  const int result = start_up_game();
  SetRandomSeed(1);
  return result;
}

// Runs passes of the real main loop (without clearing and presenting the screen, which read
// nothing of the input and would cost most of the time); each pass holds the keys whose bits are
// set in the next byte of the input: up, down, left, right, A, B, Y, start.
inline void run_passes(Reader& keys, int passes) {
  static const int kKeys[8] = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight,
                               scan::kZ,  scan::kX,    scan::kC,    scan::kSpace};
  for (int i = 0; i < passes; ++i) {
    const uint8_t bits = keys.byte();
    uint8_t state[256] = {};
    for (int k = 0; k < 8; ++k)
      if (bits & (1 << k)) state[kKeys[k]] = 1;
    HeadlessSetKeyboard(state);
    if (PumpWindowMessages() != 0) return;
    run_main_loop_pass();
  }
}

}  // namespace fuzz
