// One placeholder set shared by the test processes of a test program: the first process that needs
// it builds it (all languages, short sounds, packed into archives as the game reads them) beside the
// program; the others wait on a lock and reuse it. A newer test program builds it again. Each program
// has a set of its own, so two programs never rebuild a set the other is reading.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tools/placeholder_data.h"

namespace placeholder_fixture {

inline PlaceholderOptions shared_options() {
  PlaceholderOptions options;
  options.short_sounds = true;
  return options;
}

// Folder of the shared set; fails the test when it cannot be built.
inline std::string shared_set() {
  namespace fs = std::filesystem;
  // A set made elsewhere (say by the release build's data tool) saves rebuilding it while working.
  if (const char* given = std::getenv("QM_PLACEHOLDER_DIR")) return given;
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path dir = exe.parent_path() / ("placeholder-test-data-" + exe.filename().string());
  const std::string stamp = std::to_string(fs::last_write_time(exe).time_since_epoch().count());

  const std::string lock_path = dir.string() + ".lock";
  const int lock = ::open(lock_path.c_str(), O_CREAT | O_RDWR, 0644);
  EXPECT_GE(lock, 0);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  std::string have;
  std::ifstream(dir / ".stamp") >> have;
  if (have != stamp) {
    // Built afresh: a build keeps every part of a set an older build wrote that is not on its record.
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::string error;
    const bool built = build_placeholder_data(dir.string(), shared_options(), nullptr, &error);
    EXPECT_TRUE(built) << error;
    if (built) std::ofstream(dir / ".stamp") << stamp;
  }
  if (lock >= 0) ::close(lock);
  return dir.string();
}

// The shared set's files linked into a game's working folder before power-on; the saves stay the
// run's own. Links an earlier test of the process made are kept.
inline void link_shared_set(const std::string& work_dir) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& e : fs::directory_iterator(shared_set())) {
    const std::string name = e.path().filename().string();
    const fs::path link = fs::path(work_dir) / e.path().filename();
    if (name.front() == '.' || name == "SaveData" || fs::is_symlink(link)) continue;
    fs::create_symlink(e.path(), link);
  }
}

}  // namespace placeholder_fixture
