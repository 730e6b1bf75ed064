// For tests of code that must never wait on a named pipe: the work runs on a thread, and should it
// be stuck opening one of the pipes it is set free, so a fault fails the test instead of hanging it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

// Runs work and gives it a few seconds; true when it ended in them. Past that, each pipe's other
// end is opened until the work is free again: a writer that comes and goes for a stuck reader, and
// a reader that stays (so the write that follows is not cut off) for a stuck writer.
inline bool ends_without_waiting(const std::vector<std::string>& pipes, const std::function<void()>& work) {
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  std::thread worker([&] {
    work();
    finished.set_value();
  });
  const bool in_time = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  std::vector<int> readers;
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    for (const std::string& pipe : pipes) {
      if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
      if (const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK); fd >= 0) readers.push_back(fd);
    }
  }
  worker.join();
  for (const int fd : readers) ::close(fd);
  return in_time;
}
