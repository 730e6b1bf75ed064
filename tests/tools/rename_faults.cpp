/*
 * Replaces renameat2 and renameat for the program. Each call first goes through faulted, and a
 * nonzero errno from it fails the call with -1; otherwise the call passes on to the next
 * definition found by dlsym with RTLD_NEXT.
 */
#include "rename_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

bool g_refuse_exchange = false;
RenameFault g_rename_fault;

namespace {

int faulted(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  // Checked before the hook, so g_rename_fault is never called for a refused exchange.
  if (g_refuse_exchange && (flags & RENAME_EXCHANGE) != 0) return EINVAL;
  return g_rename_fault ? g_rename_fault(from_dir, from, to_dir, to, flags) : 0;
}

}  // namespace

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
  // Looked up once, on the first call, and kept for later calls.
  static auto* const next =
      reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned)>(::dlsym(RTLD_NEXT, "renameat2"));
  if (const int error_no = faulted(from_dir, from, to_dir, to, flags); error_no != 0) {
    errno = error_no;
    return -1;
  }
  return next(from_dir, from, to_dir, to, flags);
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
  static auto* const next = reinterpret_cast<int (*)(int, const char*, int, const char*)>(::dlsym(RTLD_NEXT, "renameat"));
  // Flags are 0 here, so g_refuse_exchange never affects renameat.
  if (const int error_no = faulted(from_dir, from, to_dir, to, 0); error_no != 0) {
    errno = error_no;
    return -1;
  }
  return next(from_dir, from, to_dir, to);
}
