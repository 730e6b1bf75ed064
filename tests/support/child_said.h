// Runs work in a forked child of the test and returns what it said: the text work returned, passed
// back through a pipe. What the child sets for itself (a limit, a signal's handling) stays there.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

template <typename Work>
std::string said_in_child(Work work) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return "no child";
  }
  if (child == 0) {
    ::close(ends[0]);
    const std::string said = work();
    const bool sent = ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(ends[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return said;
}

// What work returns, run in a child as user nobody (65534), so that a test run as root meets what an
// ordinary user does: refused permissions. "cannot become nobody" when root cannot drop its rights.
template <typename Work>
std::string said_as_nobody(Work work) {
  return said_in_child([&work] {
    const uid_t nobody = 65534;
    const bool dropped =
        ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0);
    return dropped ? work() : std::string("cannot become nobody");
  });
}
