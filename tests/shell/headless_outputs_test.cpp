// What the headless runner writes besides the game's own files: the screenshot and the state dump are
// refused before the run when they cannot be written there, and made afresh at its end in the folder
// held from its start; a state dump that fails says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
  // A device, made here (only root may).
  const bool device = ::mknod("device.png", S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  const std::string here = fs::current_path().string() + "/";
  const struct {
    const char* path;
    std::string why;
  } cases[] = {
      {"pipe.png", "it is a named pipe, not a file"},
      {"folder.png", "it is a folder, not a file"},
      {"device.png", "it is a device, not a file"},
      {"no/such/folder/s.png", here + "no/such/folder: No such file or directory"},
  };
  for (const auto& c : cases) {
    if (std::string(c.path) == "device.png" && !device) continue;
    const RunnerRun r = run_in_data(std::string("--screenshot ") + c.path);
    EXPECT_EQ(r.status, 1) << c.path << ": " << r.err;
    EXPECT_EQ(r.err, "quillmoor-headless: cannot write the screenshot " + here + c.path + ": " + c.why + "\n");
    EXPECT_FALSE(fs::exists("data/SaveData")) << c.path;
    EXPECT_FALSE(fs::exists("data/Log.txt")) << c.path;
  }
  EXPECT_TRUE(fs::is_fifo("pipe.png"));
  EXPECT_TRUE(fs::is_empty("folder.png"));
  if (device) {
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("device.png")));
  }

  // A plain file, nothing in a folder that may be written to, or a link (replaced, not followed) is
  // written.
  std::ofstream("old.png") << "old";
  fs::create_symlink("gone/x.png", "dangling.png");
  for (const char* path : {"old.png", "new.png", "dangling.png"}) {
    const RunnerRun r = run_in_data(std::string("--screenshot ") + path);
    EXPECT_EQ(r.status, 0) << path << ": " << r.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
    EXPECT_GT(fs::file_size(path), 1000u) << path;
  }
  EXPECT_FALSE(fs::exists("gone"));
}

// The screenshot is made afresh when the run ends, whatever came to stand by its name while it
// played: a link is replaced and the file it led to kept, an old picture is replaced; a pipe or a
// folder is left, and named, and a pipe never waited on.
TEST(HeadlessOutputs, TheScreenshotIsMadeAfreshWhateverCameToStandByItsName) {
  TempWorkDir dir;
  std::ofstream("outside.txt") << "kept";
  const struct {
    const char* what;
    void (*make)();
    const char* why;
  } cases[] = {
      {"a link to a file", [] { fs::create_symlink("outside.txt", "s.png"); }, ""},
      {"a named pipe", [] { ASSERT_EQ(::mkfifo("s.png", 0600), 0); }, "it is a named pipe, not a file"},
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
    for (const auto& e : fs::directory_iterator(".")) EXPECT_EQ(e.path().filename().string().rfind(".s.png", 0), std::string::npos);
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
  // The message goes through a pipe, as a file of no bytes could not take it either; a control
  // character in the name reaches it escaped.
  const struct {
    std::string name, said;
  } limited[] = {{"s.json", "s.json"}, {"s\x1b[2J.json", "s\\x1b[2J.json"}};
  for (const auto& c : limited) {
    SCOPED_TRACE(c.said);
    const int raw = std::system(("(trap '' XFSZ; ulimit -f 0; exec " + runner() + " --dir data --frames 3 --dump '" +
                                 c.name + "') 2>&1 >/dev/null | cat >err.txt")
                                    .c_str());
    EXPECT_TRUE(WIFEXITED(raw));
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    EXPECT_NE(said.str().find("quillmoor-headless: cannot write the state to " + here + c.said + ": File too large\n"),
              std::string::npos)
        << said.str();
    EXPECT_EQ(said.str().find('\x1b'), std::string::npos) << said.str();
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.name)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.name + ".tmp")));
  }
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

// No write ends the runner: with files limited to no bytes (the limit's signal left at its default,
// as a shell leaves it), the lines Log.txt cannot take go to stderr, the saves fail and say so, the
// game plays on to its last frame, and the dump that cannot be written ends the run with status 1
// and the reason.
TEST(HeadlessOutputs, AFileSizeLimitEndsNoRun) {
  TempWorkDir dir;
  make_data();
  const std::string dump = fs::current_path().string() + "/d.json";
  // stderr goes to a pipe, which no file-size limit covers.
  FILE* said = ::popen(("(ulimit -f 0; exec timeout 60 " + runner() + " --dir data --frames 3 --dump d.json 2>&1 >/dev/null); echo \"status $?\"").c_str(), "r");
  ASSERT_NE(said, nullptr);
  RunnerRun r{-1, ""};
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, said)) > 0;) r.err.append(buffer, n);
  ::pclose(said);
  const size_t status_at = r.err.rfind("status ");
  ASSERT_NE(status_at, std::string::npos);
  r.status = std::atoi(r.err.c_str() + status_at + 7);
  r.err.resize(status_at);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("quillmoor-headless: cannot write the state to " + dump + ": File too large\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("cannot"), r.err.rfind("cannot")) << "no log line reached stderr: " << r.err;
  EXPECT_EQ(fs::file_size("data/Log.txt"), 0u);
}

}  // namespace
