// A working folder whose full path is as long as asked, past what the system takes as one path
// (PATH_MAX, 4096 bytes with its end) if need be: made and entered one element at a time, and left
// and removed the same way, since no single call could name it whole.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class DeepFolder {
 public:
  // Enters folders below the working one until the working folder's path is length bytes long
  // (when it is shorter to begin with). made() tells whether it got there.
  explicit DeepFolder(size_t length) {
    size_t now = std::filesystem::current_path().string().size();
    while (now < length) {
      // Each element is a slash and at most 200 bytes; none may be left to take the slash alone.
      size_t size = std::min<size_t>(200, length - now - 1);
      if (length - now - 1 - size == 1) --size;
      if (size == 0) break;
      const std::string name(size, 'd');
      if (::mkdir(name.c_str(), 0755) != 0 || ::chdir(name.c_str()) != 0) break;
      names_.push_back(name);
      now += 1 + size;
    }
    made_ = now == length;
  }
  ~DeepFolder() {
    for (auto name = names_.rbegin(); name != names_.rend(); ++name) {
      if (::chdir("..") != 0) return;
      std::error_code ec;
      std::filesystem::remove_all(*name, ec);
    }
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  bool made() const { return made_; }

 private:
  std::vector<std::string> names_;
  bool made_ = false;
};
