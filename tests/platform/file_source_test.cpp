// The picture and sound loaders read only through the installed file source.
#include <gtest/gtest.h>

#include <map>

#include "picture_fixture.h"
#include "support/ogg_fixture.h"

using namespace fixture;

namespace {

// A source serving files from memory; `tell_works` false makes it unable to report sizes.
struct MemoryFiles {
  // Maps each path to its bytes; mem_open looks a path up by exact string, so any path not
  // inserted here fails to open.
  std::map<std::string, std::vector<uint8_t>> files;
  struct Open {
    // Points at a value in `files`; std::map keeps node addresses stable when other paths are
    // added, so the pointer stays valid while the test adds files.
    const std::vector<uint8_t>* data;
    size_t pos;
  };
  // Each open file keyed by its handle; mem_close erases the entry, so an empty map after a pass
  // means every opened file was closed.
  std::map<uintptr_t, Open> open_files;
  // Handles start at 1 because 0 is mem_open's failure value, and they only grow, so no handle is
  // reused.
  uintptr_t next_id = 1;
  // `opens` counts only successful opens, while `closes` counts every close call.
  int opens = 0, closes = 0;
  bool tell_works = true;
};
MemoryFiles g_mem;

uintptr_t mem_open(const char* path) {
  auto it = g_mem.files.find(path);
  if (it == g_mem.files.end()) return 0;
  ++g_mem.opens;
  g_mem.open_files[g_mem.next_id] = {&it->second, 0};
  return g_mem.next_id++;
}
int mem_close(uintptr_t id) {
  ++g_mem.closes;
  return g_mem.open_files.erase(id) ? 0 : -1;
}
// With `tell_works` false every handle reports -1, as mem_seek also fails, so the loaders must
// read without knowing the size.
int64_t mem_tell(uintptr_t id) { return g_mem.tell_works ? int64_t(g_mem.open_files[id].pos) : -1; }
int mem_seek(uintptr_t id, int64_t offset, int whence) {
  if (!g_mem.tell_works) return -1;
  auto& f = g_mem.open_files[id];
  // Picks the base by `whence`: for example SEEK_END with offset -4 on a 10-byte file gives
  // position 6.
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(f.pos) : int64_t(f.data->size());
  // Positions outside [0, size] are refused and leave `pos` unchanged.
  if (base + offset < 0 || base + offset > int64_t(f.data->size())) return -1;
  f.pos = size_t(base + offset);
  return 0;
}
size_t mem_read(void* buffer, size_t size, size_t count, uintptr_t id) {
  auto& f = g_mem.open_files[id];
  // Only whole items are read: with size 4 and 10 bytes left, n is 2, so 8 bytes are copied and 2
  // stay unread.
  const size_t n = std::min(count, (f.data->size() - f.pos) / size);
  std::memcpy(buffer, f.data->data() + f.pos, n * size);
  f.pos += n * size;
  return n;
}
// Aggregate initialisation fills PlatformFileSource's members in their declared order.
const PlatformFileSource kMemorySource = {mem_open, mem_close, mem_tell, mem_seek, mem_read};

TEST(FileSource, LoadersReadThroughTheInstalledSourceAndCloseWhatTheyOpen) {
  start_headless();
  g_mem.files["virtual/red.png"] = png_bytes(2, 2, {kRed, kRed, kRed, kRed});
  const auto ogg = ogg_bytes(kMixRate, {{0.2, 0.5}});
  g_mem.files["virtual/se00.ogg"] = std::vector<uint8_t>(ogg.begin(), ogg.end());
  // The counters are not reset between passes, so the equality checks below compare running totals
  // across both passes.
  for (bool tell_works : {true, false}) {
    SCOPED_TRACE(tell_works ? "with sizes" : "without sizes");
    g_mem.tell_works = tell_works;
    SetPlatformFileSource(&kMemorySource);
    const int pic = LoadImageFile("virtual/red.png", 0);
    ASSERT_GT(pic, 0);
    DrawImage(0, 0, pic, 1);
    EXPECT_EQ(back(1, 1), kRed);
    EXPECT_GT(LoadSoundFile("virtual/se00.ogg", 3, -1), 0);
    // A missing path makes mem_open return 0 without counting an open, so opens and closes stay
    // equal.
    EXPECT_EQ(LoadImageFile("virtual/missing.png", 0), -1);
    EXPECT_EQ(g_mem.opens, g_mem.closes);
    EXPECT_TRUE(g_mem.open_files.empty());
  }
  // back to plain files: the memory paths are gone, real files load
  SetPlatformFileSource(nullptr);
  // With the source removed, loaders read the real disk, where this path does not exist.
  EXPECT_EQ(LoadImageFile("virtual/red.png", 0), -1);
  // The same PNG bytes, now written to a real temporary file.
  write_bytes(temp_path("plain.png"), g_mem.files["virtual/red.png"]);
  EXPECT_GT(LoadImageFile(temp_path("plain.png").c_str(), 0), 0);
}

}  // namespace
