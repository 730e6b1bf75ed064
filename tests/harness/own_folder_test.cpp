// Each test process starts in a fresh, empty folder of its own, which is its temporary folder too,
// and which is gone when the process ends, failed or not, whatever is left in it; so do the tests
// that are scripts, started through run_in_own_folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::names_in;
using fixture::read_text;

// Run with QM_OWN_FOLDER_LEAVE naming a file outside and QM_OWN_FOLDER_LEAVE_FOLDER a folder
// outside, it also leaves a file in folders closed to everyone, a link and a hard link to that file
// and a link to that folder, then fails.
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
    if (const char* folder = std::getenv("QM_OWN_FOLDER_LEAVE_FOLDER")) fs::create_directory_symlink(folder, "folder-link");
    ADD_FAILURE() << "failed as asked";
  }
}

std::string run_in_own_folder_path() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "support" / "run_in_own_folder").string();
}

// The folder a run of a test program or of a script makes goes when it ends, a script killed by a
// signal too, which ends as a shell says so (128 and the signal: never 0, a pass), and nothing
// outside it changes: a file it links to keeps its mode, and so does a folder it links to.
TEST(OwnFolder, IsRemovedWithWhatAFailedRunLeftInIt) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const struct {
    const char* what;
    std::string command;
    int status;
  } cases[] = {
      {"a test program", exe.string() + " --gtest_filter=OwnFolder.EachTestStartsInAnEmptyFolderOfItsOwn", 1},
      {"a script",
       run_in_own_folder_path() +
           R"sh( sh -c 'test -z "$(ls -A)" && test "$TMPDIR" = "$(pwd)" || exit 9
                      mkdir -p closed/in && echo x > closed/in/file && chmod 0 closed/in closed &&
                      ln -s "$QM_OWN_FOLDER_LEAVE" link && ln "$QM_OWN_FOLDER_LEAVE" hard &&
                      ln -s "$QM_OWN_FOLDER_LEAVE_FOLDER" folder-link && exit 3')sh",
       3},
      {"a script killed by a signal",
       run_in_own_folder_path() + R"sh( sh -c 'echo x > mine && kill -SEGV $$; exit 4')sh", 128 + SIGSEGV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkDir dir;
    const std::string outside = dir.path() + "/outside.txt", outside_folder = dir.path() + "/outside";
    std::ofstream(outside) << "kept\n";
    fs::permissions(outside, fs::perms::owner_read, fs::perm_options::replace);
    fs::create_directory(outside_folder);
    fs::permissions(outside_folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const int raw = std::system(("TMPDIR='" + dir.path() + "' QM_OWN_FOLDER_LEAVE='" + outside +
                                 "' QM_OWN_FOLDER_LEAVE_FOLDER='" + outside_folder + "' " + c.command + " >/dev/null 2>&1")
                                    .c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == c.status) << raw;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"outside", "outside.txt"}));
    EXPECT_EQ(static_cast<int>(fs::status(outside).permissions()), 0400);
    EXPECT_EQ(static_cast<int>(fs::status(outside_folder).permissions()), 0500);
    EXPECT_EQ(fs::hard_link_count(outside), 1u);
  }
}

// A child forked from a test that ends by exit() runs the process's exit handlers too: the folder
// stays, its parent's to remove.
TEST(OwnFolder, AChildThatExitsLeavesItsParentsFolder) {
  std::ofstream("mine") << "x";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) std::exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(read_text("mine"), "x");
}

// A run whose temporary folder is missing cannot have a folder of its own: it fails saying so, a
// test program before running any test (which would pass, having run none).
TEST(OwnFolder, ARunGivenAMissingTemporaryFolderFailsSayingWhy) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path missing = fs::current_path() / "missing";
  const struct {
    const char* what;
    std::string command, said;
  } cases[] = {
      {"a test program", exe.string() + " --gtest_filter=OwnFolder.AChildThatExitsLeavesItsParentsFolder",
       "cannot make a folder in " + missing.string() + ": No such file or directory\n"},
      {"a script", run_in_own_folder_path() + " true",
       "run_in_own_folder: cannot make a folder in " + missing.string() + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int raw = std::system(("TMPDIR='" + missing.string() + "' " + c.command + " >out.txt 2>err.txt").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    EXPECT_EQ(read_text("err.txt"), c.said);
    EXPECT_EQ(read_text("out.txt"), "") << "ran tests";
    EXPECT_FALSE(fs::exists(missing));
  }
}

}  // namespace
