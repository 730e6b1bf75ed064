// What the headless runner writes besides the game's own files: the screenshot and the state dump are
// refused before the run when they cannot be written there, and made afresh at its end in the folder
// held from its start; a state dump that fails says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "shell/pipe_guard.h"
#include "support/game_harness.h"
#include "support/swap_midway.h"

namespace {

namespace fs = std::filesystem;

std::string runner() {
  return (fs::canonical("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless").string();
}

struct RunnerRun {
  int status;
  std::string err;
};

// A run stuck on its output is cut off after a while, and then fails.
RunnerRun run_in_data(const std::string& args) {
  const int raw = std::system(("timeout 60 " + runner() + " --dir data --frames 3 " + args + " 2>err.txt >/dev/null").c_str());
  std::stringstream said;
  said << std::ifstream("err.txt").rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, said.str()};
}

void make_data() {
  fs::create_directories("data/00/csv");
  std::ofstream("data/00/csv/text00.csv") << "0,1\n";
}

// Told by looking alone, before the run: nothing is written into the data folder, and what was
// there is left as it was.
TEST(HeadlessOutputs, AScreenshotThatCannotBeWrittenIsRefusedBeforeTheRun) {
  TempWorkDir dir;
  make_data();
  ASSERT_EQ(::mkfifo("pipe.png", 0600), 0);
  fs::create_directories("folder.png");
  fs::create_symlink("gone/x.png", "dangling.png");
  const std::string here = fs::current_path().string() + "/";
  const struct {
    const char* path;
    std::string why;
  } cases[] = {
      {"pipe.png", "it is a named pipe, not a file"},
      {"folder.png", "it is a folder, not a file"},
      {"dangling.png", "it is a dangling link"},
      {"no/such/folder/s.png", here + "no/such/folder: No such file or directory"},
  };
  for (const auto& c : cases) {
    const RunnerRun r = run_in_data(std::string("--screenshot ") + c.path);
    EXPECT_EQ(r.status, 1) << c.path << ": " << r.err;
    EXPECT_EQ(r.err, "quillmoor-headless: cannot write the screenshot " + here + c.path + ": " + c.why + "\n");
    EXPECT_FALSE(fs::exists("data/SaveData")) << c.path;
    EXPECT_FALSE(fs::exists("data/Log.txt")) << c.path;
  }
  EXPECT_TRUE(fs::is_fifo("pipe.png"));
  EXPECT_TRUE(fs::is_empty("folder.png"));
  EXPECT_FALSE(fs::exists("gone"));

  // A plain file, or nothing in a folder that may be written to, is written.
  std::ofstream("old.png") << "old";
  for (const char* path : {"old.png", "new.png"}) {
    const RunnerRun r = run_in_data(std::string("--screenshot ") + path);
    EXPECT_EQ(r.status, 0) << path << ": " << r.err;
    EXPECT_GT(fs::file_size(path), 1000u) << path;
  }
}

// The screenshot is made afresh when the run ends, whatever came to stand by its name while it
// played: a link is replaced and the file it led to kept, a pipe is replaced and never waited on, an
// old picture is replaced; only a folder is left, and named.
TEST(HeadlessOutputs, TheScreenshotIsMadeAfreshWhateverCameToStandByItsName) {
  TempWorkDir dir;
  std::ofstream("outside.txt") << "kept";
  const struct {
    const char* what;
    void (*make)();
    const char* why;
  } cases[] = {
      {"a link to a file", [] { fs::create_symlink("outside.txt", "s.png"); }, ""},
      {"a named pipe", [] { ASSERT_EQ(::mkfifo("s.png", 0600), 0); }, ""},
      {"an old picture", [] { std::ofstream("s.png") << "old"; }, ""},
      {"a folder", [] { fs::create_directories("s.png/in"); }, "it is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("s.png");
    c.make();
    std::string why = "not run";
    EXPECT_TRUE(ends_without_waiting({"s.png"}, [&] { HeadlessSaveScreenshot("s.png", &why); }));
    EXPECT_EQ(why, c.why);
    if (*c.why == '\0') {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("s.png")));
      EXPECT_GT(fs::file_size("s.png"), 1000u);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status("s.png.tmp")));
    std::stringstream kept;
    kept << std::ifstream("outside.txt").rdbuf();
    EXPECT_EQ(kept.str(), "kept");
  }
  // And by the runner, a link given as the screenshot's path.
  make_data();
  fs::remove_all("s.png");
  fs::create_symlink("outside.txt", "s.png");
  const RunnerRun r = run_in_data("--screenshot s.png");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("s.png")));
  std::stringstream kept;
  kept << std::ifstream("outside.txt").rdbuf();
  EXPECT_EQ(kept.str(), "kept");
}

// The state dump is a named output as the screenshot is: what cannot take it is refused before the
// run, a device included, and a write that fails at the end (files limited to no bytes, as on a
// full disk) says why and leaves nothing.
TEST(HeadlessOutputs, AStateDumpThatFailsSaysWhy) {
  TempWorkDir dir;
  make_data();
  const std::string here = fs::current_path().string() + "/";
  const struct {
    std::string args;
    std::string said;
  } cases[] = {
      {"--dump /dev/full", "/dev/full: it is a device, not a file"},
      {"--dump /dev/null", "/dev/null: it is a device, not a file"},
      {"--dump data", here + "data: it is a folder, not a file"},
      {"--dump no/such/s.json", here + "no/such/s.json: " + here + "no/such: No such file or directory"},
  };
  for (const auto& c : cases) {
    const RunnerRun r = run_in_data(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, "quillmoor-headless: cannot write the state to " + c.said + "\n");
    EXPECT_FALSE(fs::exists("data/Log.txt")) << c.args << ": refused only after the run";
  }
  // The message goes through a pipe, as a file of no bytes could not take it either.
  const int raw = std::system(("(trap '' XFSZ; ulimit -f 0; exec " + runner() +
                               " --dir data --frames 3 --dump s.json) 2>&1 >/dev/null | cat >err.txt")
                                  .c_str());
  EXPECT_TRUE(WIFEXITED(raw));
  std::stringstream said;
  said << std::ifstream("err.txt").rdbuf();
  EXPECT_NE(said.str().find("quillmoor-headless: cannot write the state to " + here + "s.json: File too large\n"),
            std::string::npos)
      << said.str();
  EXPECT_FALSE(fs::exists(fs::symlink_status("s.json")));
  EXPECT_FALSE(fs::exists(fs::symlink_status("s.json.tmp")));
}

// The screenshot's and the dump's folders are held from the start of the run: swapped for a link to
// elsewhere while the run plays, each file still goes into the folder named at the start.
TEST(HeadlessOutputs, OutputsGoIntoTheFolderHeldFromTheStart) {
  TempWorkDir dir;
  make_data();
  const struct {
    const char* flag;
    const char* file;
    size_t at_least;
  } cases[] = {
      {"--screenshot", "s.png", 1000},
      {"--dump", "s.json", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    for (const char* old : {"out", "moved", "elsewhere", "data/Log.txt", "data/SaveData"}) fs::remove_all(old);
    fs::create_directories("out");
    fs::create_directories("elsewhere");
    const std::string output = std::string("out/") + c.file;
    // The data folder is opened only after the outputs are held, and long before the run ends.
    const MidwayRun r = run_swapping_midway({runner(), "--dir", "data", "--frames", "150", c.flag, output}, "data",
                                            "out", "moved", "elsewhere", output, "err.txt");
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    EXPECT_TRUE(r.swapped) << "the run ended before the folder was swapped";
    EXPECT_EQ(r.status, 0) << said.str();
    EXPECT_TRUE(fs::is_empty("elsewhere"));
    const std::string held = std::string("moved/") + c.file;
    EXPECT_TRUE(fs::exists(held));
    if (fs::exists(held)) {
      EXPECT_GT(fs::file_size(held), c.at_least);
    }
  }
}

}  // namespace
