#include "support/mkdir_midway.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <utility>

namespace {

std::string g_name;
std::function<void()> g_change;

}  // namespace

void after_next_mkdir(const std::string& name, std::function<void()> change) {
  g_name = name;
  g_change = std::move(change);
}

// Defined in the test program, it stands in for the C library's for every caller in it.
extern "C" int mkdirat(int dir, const char* name, mode_t mode) noexcept {
  using Mkdirat = int(int, const char*, mode_t);
  static auto* const next = reinterpret_cast<Mkdirat*>(::dlsym(RTLD_NEXT, "mkdirat"));
  const int made = next(dir, name, mode);
  if (made == 0 && g_change && g_name == name) {
    const auto change = std::exchange(g_change, nullptr);
    change();
  }
  return made;
}
