// The committed inputs that once crashed or hung a fuzz target, for the regression tests that
// replay them through the same input runner.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

// (name, bytes) of every file in tests/fuzz/regressions/TARGET, by name.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> regression_inputs(const std::string& target) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs;
  const std::filesystem::path dir = std::filesystem::path(QM_SOURCE_DIR) / "tests/fuzz/regressions" / target;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(entry.path().filename().string(),
                        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace fuzz
