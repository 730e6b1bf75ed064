// The main of every test program: its tests run in a fresh folder of the process's own (one process
// per test under ctest), removed when the process ends, failed tests or not.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "support/own_folder.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Static, so a test that ends the process with exit() has it removed as well.
  static std::optional<OwnFolder> folder;
  try {
    folder.emplace("quillmoor-" + std::filesystem::path(argv[0]).filename().string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return RUN_ALL_TESTS();
}
