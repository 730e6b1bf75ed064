// A save killed at any instant leaves every save file whole: the old bytes or the new, never a
// mix, and a temporary file left by the kill is never read as a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

// Every int of every record is the generation, but for the window position save_all fills in.
void fill_generation(int32_t generation) {
  std::fill_n(reinterpret_cast<int32_t*>(&g_common_data), sizeof g_common_data / 4, generation);
  std::fill_n(reinterpret_cast<int32_t*>(g_save_slots), sizeof g_save_slots / 4, generation);
  std::fill_n(g_trophy_flags, kTrophyFlagCount, generation);
}

struct SaveFile {
  std::string path;
  size_t size;
  bool common;
};

std::vector<SaveFile> save_files() {
  std::vector<SaveFile> files = {{kCommonDataFile, sizeof(CommonData), true},
                                 {kTrophyFile, sizeof g_trophy_flags, false}};
  for (int slot = 0; slot < kSavedSlots; ++slot) files.push_back({slot_file_path(slot), sizeof(SaveSlot), false});
  return files;
}

// The whole image save_all writes for a generation.
std::vector<uint8_t> image_of(const SaveFile& file, int32_t generation) {
  std::vector<int32_t> ints(file.size / 4, generation);
  if (file.common) {
    int x = 0, y = 0;
    GetWindowTopLeft(&x, &y);
    ints[offsetof(CommonData, window_x) / 4] = x;
    ints[offsetof(CommonData, window_y) / 4] = y;
  }
  std::vector<uint8_t> bytes(file.size);
  std::memcpy(bytes.data(), ints.data(), bytes.size());
  return bytes;
}

// The generation the file holds whole, or -1 when it is not a whole image of one. It reads into
// one buffer kept for all calls: the check runs after each of a thousand kills, and fresh buffers
// would pile up in the sanitizer's quarantine and make every later fork copy them.
int32_t whole_generation(const SaveFile& file) {
  static std::vector<uint8_t> bytes(sizeof(SaveSlot) + 1);
  FILE* f = std::fopen(file.path.c_str(), "rb");
  if (!f) return -1;
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (got != file.size) return -1;
  int window[2] = {0, 0};
  GetWindowTopLeft(&window[0], &window[1]);
  int32_t generation;
  std::memcpy(&generation, bytes.data(), 4);
  for (size_t i = 0; i < file.size / 4; ++i) {
    int32_t expected = generation;
    if (file.common && i == offsetof(CommonData, window_x) / 4) expected = window[0];
    if (file.common && i == offsetof(CommonData, window_y) / 4) expected = window[1];
    int32_t value;
    std::memcpy(&value, bytes.data() + 4 * i, 4);
    if (value != expected) return -1;
  }
  return generation;
}

// The entries of SaveData that are not save files.
std::vector<std::string> other_entries(const std::vector<SaveFile>& files) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator("SaveData")) {
    const std::string path = "SaveData/" + entry.path().filename().string();
    if (std::none_of(files.begin(), files.end(), [&path](const SaveFile& f) { return f.path == path; }))
      others.push_back(entry.path().filename().string());
  }
  std::sort(others.begin(), others.end());
  return others;
}

double seconds_of_one_save_all() {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) save_all();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 3;
}

// A working folder in memory when there is one: a kill stops the process, not the machine, so
// what counts is what the kernel holds, and a memory folder keeps a thousand saves quick.
class MemoryWorkDir {
 public:
  MemoryWorkDir() {
    previous_ = fs::current_path();
    const fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "quillmoor-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::current_path(path_);
  }
  ~MemoryWorkDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }

 private:
  fs::path previous_, path_;
};

TEST(SaveInterruption, AThousandKillsLeaveEveryFileOldOrNew) {
  MemoryWorkDir dir;
  ASSERT_EQ(mkdir("SaveData", 0777), 0);
  const std::vector<SaveFile> files = save_files();
  fill_generation(1);
  const double save_seconds = seconds_of_one_save_all();
  std::vector<int32_t> last(files.size(), 1);
  int32_t next = 2;

  std::mt19937 random(20261212);
  // Kill instants spread over one and a half save_all calls from the child's start.
  std::uniform_int_distribution<int> delay_us(0, std::max(200, static_cast<int>(save_seconds * 1.5e6)));
  int kills_between_files = 0;
  for (int kill = 0; kill < 1000; ++kill) {
    // The child says when it starts saving, so the kill instants fall within the saves and not
    // within the fork. It first saves what the files already hold: that makes its copies of the
    // parent's pages, and its saves then run as fast as the parent's.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      fill_generation(next - 1);
      save_all();
      const char go = 1;
      if (write(ready[1], &go, 1) != 1) _exit(1);
      for (int32_t generation = next;; ++generation) {
        fill_generation(generation);
        save_all();
      }
    }
    close(ready[1]);
    char go = 0;
    const bool started = read(ready[0], &go, 1) == 1;
    close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

    for (size_t i = 0; i < files.size(); ++i) {
      const int32_t generation = whole_generation(files[i]);
      ASSERT_NE(generation, -1) << files[i].path << " is not whole after kill " << kill;
      ASSERT_GE(generation, last[i]) << files[i].path << " went back to older bytes after kill " << kill;
      last[i] = generation;
      next = std::max(next, generation + 1);
    }
    kills_between_files += std::adjacent_find(last.begin(), last.end(), std::not_equal_to<>()) != last.end() ? 1 : 0;
    // A kill in the instant between a new file taking its unique name and its rename leaves it
    // there, hidden; nothing else is ever left.
    for (const std::string& other : other_entries(files)) ASSERT_EQ(other[0], '.') << other << " after kill " << kill;
  }
  // The kills must have landed inside the saves, not only between them.
  EXPECT_GT(kills_between_files, 0);
  EXPECT_GT(next, 100) << "the children saved too little to be killed during their saves";
}

// Files beside the saves (a user's NAME.tmp, or one a writer killed mid-save left by its unique
// name) are never read as saves, and no save removes them: a writer removes nothing it did not make.
TEST(SaveInterruption, FilesBesideTheSavesAreNeverReadNorRemoved) {
  GameHarness game;
  fs::create_directories("SaveData");
  const std::vector<SaveFile> files = save_files();
  std::vector<std::string> beside;
  for (const SaveFile& file : files) {
    const std::vector<uint8_t> whole = image_of(file, 5);
    write_bytes(file.path, whole.data(), whole.size());
    // A newer save cut off halfway, by both kinds of name.
    const std::vector<uint8_t> newer = image_of(file, 9);
    const std::string name = file.path.substr(std::strlen("SaveData/"));
    for (const std::string& other : {name + ".tmp", "." + name + ".4242-1-0badf00d.tmp"}) {
      write_bytes("SaveData/" + other, newer.data(), newer.size() / 2);
      beside.push_back(other);
    }
  }
  std::sort(beside.begin(), beside.end());

  ASSERT_EQ(game.start(), 0);
  EXPECT_EQ(g_common_data.Syega, 5);
  EXPECT_EQ(g_trophy_flags[kTrophyFlagCount - 1], 5);
  for (int slot = 0; slot < kSavedSlots; ++slot) EXPECT_EQ(g_save_slots[slot].reserved_832[3295], 5) << slot;

  fill_generation(6);
  save_all();
  for (const SaveFile& file : files) EXPECT_EQ(whole_generation(file), 6) << file.path;
  EXPECT_EQ(other_entries(files), beside);
  for (const SaveFile& file : files)
    EXPECT_EQ(fs::file_size(file.path + ".tmp"), file.size / 2) << file.path;
}

}  // namespace
