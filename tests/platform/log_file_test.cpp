// Log.txt: looked at before it is written. Only a plain file of one name, or nothing, gets the lines;
// whatever else stands there (a link, a hard link, a pipe, a device, a folder) is left alone and the
// lines go to stderr.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/archive.h"
#include "platform/platform.h"
#include "shell/pipe_guard.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

TEST(LogFile, OnlyAPlainFileOrNothingGetsTheLines) {
  struct Case {
    const char* what;
    void (*make)(const std::string& outside);
    bool to_file;  // the lines go to Log.txt, else to stderr
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"a plain file", [](const std::string&) { std::ofstream("Log.txt") << "earlier\n"; }, true},
      {"a named pipe", [](const std::string&) { ASSERT_EQ(::mkfifo("Log.txt", 0600), 0); }, false},
      {"a link to a device", [](const std::string&) { fs::create_symlink("/dev/null", "Log.txt"); }, false},
      {"a link to a file outside", [](const std::string& outside) { fs::create_symlink(outside, "Log.txt"); }, false},
      {"a link to nothing", [](const std::string&) { fs::create_symlink("gone.txt", "Log.txt"); }, false},
      {"a hard link to a file outside", [](const std::string& outside) { fs::create_hard_link(outside, "Log.txt"); },
       false},
      {"a folder", [](const std::string&) { fs::create_directory("Log.txt"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkDir dir;
    const std::string outside = dir.path() + "-outside.txt";
    std::ofstream(outside) << "kept\n";
    c.make(outside);
    const std::string before = fs::is_regular_file(fs::symlink_status("Log.txt")) ? slurp("Log.txt") : "";
    const fs::file_type kind = fs::symlink_status("Log.txt").type();
    testing::internal::CaptureStderr();
    int first = 0, second = 0;
    ASSERT_TRUE(ends_without_waiting({"Log.txt"}, [&] {
      first = AppendLogFile("cannot open 00/img/a.png\n");
      second = AppendLogFile("cannot open 00/img/b.png\n");
    })) << "the log waited on a pipe";
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string lines = "cannot open 00/img/a.png\ncannot open 00/img/b.png\n";
    EXPECT_EQ(first, c.to_file ? 0 : -1);
    EXPECT_EQ(second, first);
    if (c.to_file) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(slurp("Log.txt"), before + lines);
    } else {
      EXPECT_EQ(said, lines);
      EXPECT_EQ(fs::symlink_status("Log.txt").type(), kind);
    }
    EXPECT_EQ(slurp(outside), "kept\n");
    fs::remove(outside);
  }
}

// A line is written whole or not at all: one that only part of fits (the disk full, here a file-size
// limit a few bytes past the file's end) is cut back off and goes to stderr, so the next line that
// fits starts on a line of its own.
TEST(LogFile, ALineIsWrittenWholeOrNotAtAll) {
  TempWorkDir dir;
  std::ofstream("Log.txt") << "earlier\n";
  const pid_t child = ::fork();
  if (child == 0) {
    ignore_file_size_signal();
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int cut = AppendLogFile("cannot open 00/img/a.png\n");
    const int whole = AppendLogFile("short\n");
    ::_exit(cut == -1 && whole == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(slurp("Log.txt"), "earlier\nshort\n");
}

}  // namespace
