// A program run whose output folder is changed under it while it runs: swapped for a link to
// elsewhere, or removed. The program is stopped at the first sign that it has started its work (a
// folder it reads only after holding its outputs' folders is opened, or something in it made), the
// change is made, and the program goes on. A program that holds its output's folder writes into the
// renamed one; one that looks the path up again at the end writes elsewhere.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct MidwayRun {
  int status = -1;       // the exit status, -1 when it did not exit
  bool swapped = false;  // the swap was made while the program ran, its output not yet written
};

// Runs args (args[0] the program) with stderr into err_file; once an entry of watched is opened or
// made, stops the program, calls change and lets it go on. output: the file that must not be there
// yet when the change is made.
inline MidwayRun run_changing_midway(const std::vector<std::string>& args, const std::string& watched,
                                     const std::string& output, const std::function<void()>& change,
                                     const std::string& err_file) {
  namespace fs = std::filesystem;
  MidwayRun run;
  const int notes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (notes < 0 || ::inotify_add_watch(notes, watched.c_str(), IN_OPEN | IN_CREATE | IN_ACCESS) < 0) return run;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  bool ended = false;
  // A minute for the first sign; a program that ends first was never swapped under.
  for (int waited = 0; waited < 60000 && !ended; waited += 20) {
    pollfd p{notes, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      ::kill(child, SIGSTOP);
      ::waitpid(child, &status, WUNTRACED);
      if (WIFSTOPPED(status)) {
        run.swapped = !fs::exists(fs::symlink_status(output));
        change();
        ::kill(child, SIGCONT);
      } else {
        ended = true;
      }
      break;
    }
    ended = ::waitpid(child, &status, WNOHANG) == child;
  }
  ::close(notes);
  if (!ended) ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The same, renaming folder to moved and linking folder to elsewhere.
inline MidwayRun run_swapping_midway(const std::vector<std::string>& args, const std::string& watched,
                                     const std::string& folder, const std::string& moved, const std::string& elsewhere,
                                     const std::string& output, const std::string& err_file) {
  return run_changing_midway(args, watched, output, [&] {
    std::error_code ec;
    std::filesystem::rename(folder, moved, ec);
    std::filesystem::create_directory_symlink(elsewhere, folder, ec);
  }, err_file);
}
