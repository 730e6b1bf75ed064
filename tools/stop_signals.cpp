#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "tools/placeholder_folder.h"

namespace {

sigset_t g_held;  // the stop signals hold_stop_signals blocked

}  // namespace

void hold_stop_signals() {
  sigemptyset(&g_held);
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    // One the program was started ignoring (a background job's SIGINT) stays ignored.
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) sigaddset(&g_held, signal);
  }
  ::sigprocmask(SIG_BLOCK, &g_held, nullptr);
}

int stop_signal_held() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return 0;
  for (const int signal : {SIGHUP, SIGINT, SIGTERM})
    if (sigismember(&g_held, signal) == 1 && sigismember(&pending, signal) == 1) return signal;
  return 0;
}

const char* stop_signal_name(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
  }
  return "a signal";
}

void end_if_stop_signal_held() {
  const timespec now{};
  const int signal = ::sigtimedwait(&g_held, nullptr, &now);
  if (signal > 0) {
    // Taken off the pending set, so it is raised again with its default action, which ends the
    // program with the status a shell reads as that signal.
    ::signal(signal, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
  }
  ::sigprocmask(SIG_UNBLOCK, &g_held, nullptr);
}
