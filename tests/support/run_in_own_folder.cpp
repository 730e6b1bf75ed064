// run_in_own_folder PROGRAM [ARG...]: runs a test that is a script or a tool in a fresh folder of its
// own, as the test programs' tests run, and ends with its status once the folder is removed.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "support/own_folder.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: run_in_own_folder PROGRAM [ARG...]\n");
    return 2;
  }
  int status = 0;
  {
    std::optional<OwnFolder> folder;
    try {
      folder.emplace("quillmoor-" + std::filesystem::path(argv[1]).filename().string());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "run_in_own_folder: %s\n", e.what());
      return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
      std::fprintf(stderr, "run_in_own_folder: cannot fork: %s\n", std::strerror(errno));
      return 1;
    }
    if (child == 0) {
      execvp(argv[1], argv + 1);
      std::fprintf(stderr, "run_in_own_folder: cannot run %s: %s\n", argv[1], std::strerror(errno));
      _exit(127);
    }
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return 1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  std::fprintf(stderr, "run_in_own_folder: %s ended by signal %d\n", argv[1], WTERMSIG(status));
  return 128 + WTERMSIG(status);
}
