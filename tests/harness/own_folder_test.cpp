// Each test process starts in a fresh, empty folder of its own, which is its temporary folder too,
// and which is gone when the process ends, failed or not, whatever is left in it; so do the tests
// that are scripts, started through run_in_own_folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Run with QM_OWN_FOLDER_LEAVE naming a file outside, it also leaves a file in folders closed to
// everyone and a link and a hard link to that file, then fails.
TEST(OwnFolder, EachTestStartsInAnEmptyFolderOfItsOwn) {
  const fs::path here = fs::current_path();
  EXPECT_TRUE(fs::is_empty(here)) << here;
  EXPECT_EQ(fs::temp_directory_path(), here) << "the folders a test makes for itself go inside";
  {
    TempWorkDir inner;
    EXPECT_EQ(fs::path(inner.path()).parent_path(), here);
  }
  EXPECT_TRUE(fs::is_empty(here));
  if (const char* outside = std::getenv("QM_OWN_FOLDER_LEAVE")) {
    fs::create_directories("closed/in");
    std::ofstream("closed/in/file") << "x";
    fs::permissions("closed/in", fs::perms::none);
    fs::permissions("closed", fs::perms::none);
    fs::create_symlink(outside, "link");
    fs::create_hard_link(outside, "hard");
    ADD_FAILURE() << "failed as asked";
  }
}

// The folder a run of a test program or of a script makes goes when it ends, and nothing outside it
// changes: a file it links to keeps its mode.
TEST(OwnFolder, IsRemovedWithWhatAFailedRunLeftInIt) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const struct {
    const char* what;
    std::string command;
    int status;
  } cases[] = {
      {"a test program", exe.string() + " --gtest_filter=OwnFolder.EachTestStartsInAnEmptyFolderOfItsOwn", 1},
      {"a script",
       (exe.parent_path() / "support" / "run_in_own_folder").string() +
           R"sh( sh -c 'test -z "$(ls -A)" && test "$TMPDIR" = "$(pwd)" || exit 9
                      mkdir -p closed/in && echo x > closed/in/file && chmod 0 closed/in closed &&
                      ln -s "$QM_OWN_FOLDER_LEAVE" link && ln "$QM_OWN_FOLDER_LEAVE" hard && exit 3')sh",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkDir dir;
    const std::string outside = dir.path() + "/outside.txt";
    std::ofstream(outside) << "kept\n";
    fs::permissions(outside, fs::perms::owner_read, fs::perm_options::replace);
    const int raw = std::system(("TMPDIR='" + dir.path() + "' QM_OWN_FOLDER_LEAVE='" + outside + "' " + c.command +
                                 " >/dev/null 2>&1")
                                    .c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == c.status) << raw;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"outside.txt"});
    EXPECT_EQ(static_cast<int>(fs::status(outside).permissions()), 0400);
    EXPECT_EQ(fs::hard_link_count(outside), 1u);
  }
}

}  // namespace
