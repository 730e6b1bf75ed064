// Stand-in for the read-file handles until the file layer is built: plain files through stdio.
#include <cstdio>

#include "archive/archive.h"

namespace {
// Handles are slot index plus one, so 0 is never a valid handle and serves as the failure value of
// OpenReadFile.
constexpr int kHandles = 64;
std::FILE* g_files[kHandles];

std::FILE* file_of(int handle) {
  return handle >= 1 && handle <= kHandles ? g_files[handle - 1] : nullptr;
}
}  // namespace

// Takes the first empty slot; if fopen fails, the slot is left null and stays free, and 0 is
// returned.
int OpenReadFile(const char* path, int) {
  if (path == nullptr) return 0;
  for (int i = 0; i < kHandles; ++i) {
    if (g_files[i] != nullptr) continue;
    g_files[i] = std::fopen(path, "rb");
    return g_files[i] != nullptr ? i + 1 : 0;
  }
  return 0;
}

int FileRead_getc(int handle) {
  std::FILE* f = file_of(handle);
  if (f == nullptr) return 0;
  const int c = std::fgetc(f);
  return c == EOF ? -1 : static_cast<int>(static_cast<signed char>(c));
}

int CloseReadFile(int handle) {
  std::FILE* f = file_of(handle);
  if (f == nullptr) return -1;
  std::fclose(f);
  // Emptying the slot lets a later open reuse this handle number.
  g_files[handle - 1] = nullptr;
  return 0;
}
