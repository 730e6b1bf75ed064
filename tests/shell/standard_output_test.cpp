// Every program checks its standard output before it ends: output that could not be written is said
// on stderr and is never a success, and a program that failed already keeps its own status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "archive/archive.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status;
  std::string err;
};

// stdout goes where `to` sends it ("/dev/full", "&-" to close it).
ProgramRun run(const std::string& name, const std::string& args, const std::string& to) {
  const int raw = std::system(("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + built_program(name) + " " + args +
                               " >" + to + " 2>err.txt </dev/null")
                                  .c_str());
  std::stringstream said;
  said << std::ifstream("err.txt").rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, said.str()};
}

// The body run by run_main with stdout on /dev/full, put back afterwards.
struct BodyRun {
  int status;
  std::string err;
};
BodyRun run_on_full_disk(int (*body)(int, char**)) {
  std::fflush(stdout);
  const int saved = ::dup(1), full = ::open("/dev/full", O_WRONLY);
  ::dup2(full, 1);
  ::close(full);
  char name[] = "/bin/quillmoor-data";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  const int status = run_main(body, 1, argv);
  const std::string err = testing::internal::GetCapturedStderr();
  ::dup2(saved, 1);
  ::close(saved);
  std::clearerr(stdout);
  return {status, err};
}

TEST(StandardOutput, AFailedWriteIsSaidAndNeverASuccess) {
  const std::string full = "quillmoor-data: cannot write to standard output: No space left on device\n";
  const struct {
    const char* what;
    int (*body)(int, char**);
    int status;
    std::string err;
  } cases[] = {
      // Written without a newline: held until the end, on a terminal as well.
      {"written, then success",
       [](int, char**) {
         std::fputs("rows", stdout);
         return 0;
       },
       1, full},
      {"written, then its own failure",
       [](int, char**) {
         std::fputs("rows", stdout);
         return 2;
       },
       2, full},
      {"nothing written", [](int, char**) { return 0; }, 0, ""},
      {"out of memory after writing",
       [](int, char**) -> int {
         std::fputs("rows", stdout);
         throw std::bad_alloc();
       },
       1, "quillmoor-data: not enough memory\n" + full},
      // Its own flush failed and let the bytes go: the failure is still said, without a reason left.
      {"flushed away by the body",
       [](int, char**) {
         std::fputs("rows", stdout);
         std::fflush(stdout);
         return 0;
       },
       1, "quillmoor-data: cannot write to standard output\n"},
  };
  for (const auto& c : cases) {
    const BodyRun r = run_on_full_disk(c.body);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

// Each program's output to a full disk or a closed stdout: status 1 and one line, whichever command
// wrote it; to /dev/null the same commands succeed silently.
TEST(StandardOutput, EveryProgramSaysItsOutputWentNowhere) {
  TempWorkDir dir;
  fs::create_directories("src/img");
  std::ofstream("src/img/a.png") << "x";
  ASSERT_EQ(run("qvk", "pack src A.qvk", "/dev/null").status, 0);
  const struct {
    const char* name;
    const char* args;
  } cases[] = {
      {"qvk", "list A.qvk"},
      {"qvk", "--help"},
      {"quillmoor", "--help"},
      {"quillmoor-headless", "--help"},
      {"quillmoor-data", "--help"},
      {"quillmoor-data", "dump-frames"},
      {"quillmoor-data", "dump-layouts"},
      {"quillmoor-data", "check-layouts 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args);
    const ProgramRun fine = run(c.name, c.args, "/dev/null");
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.err, "");
    const ProgramRun full = run(c.name, c.args, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, std::string(c.name) + ": cannot write to standard output: No space left on device\n");
  }
  const ProgramRun closed = run("qvk", "--help", "&-");
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err, "qvk: cannot write to standard output: Bad file descriptor\n");
  // A facts file that cannot be read fails the check with status 2, kept, and its message was lost
  // with the rest of the output: the loss is said.
  const ProgramRun failed = run("quillmoor-data", "check-layouts 0 --facts nowhere", "/dev/full");
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.err, "quillmoor-data: cannot write to standard output: No space left on device\n");
}

}  // namespace
