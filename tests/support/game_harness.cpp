/*
 * Sets up a headless run of the game in a fresh temporary working folder and drives its real loop.
 * GameHarness owns a TempWorkDir, so the folder exists before start(). step reads the key script
 * for each next pass, passes it to the headless keyboard, and counts the pass. The free functions
 * write and read save-file fixtures relative to that folder. run_unprivileged forks a child that
 * drops root and sends the body's text back through a pipe.
 */
#include "support/game_harness.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "support/own_folder.h"

// Relative paths, so they resolve inside the harness's working folder.
const char* const kCommonDataFile = "SaveData/CommonData.dat";
const char* const kTrophyFile = "SaveData/PlayingLevel.dat";

TempWorkDir::TempWorkDir() {
  // The previous folder is recorded before the switch so the destructor can return to it.
  previous_ = std::filesystem::current_path().string();
  path_ = make_temp_folder("quillmoor-test");
  std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing, and the folder is left before its tree
  // is removed.
  std::filesystem::current_path(previous_, ignored);
  remove_folder_tree(path_);
}

GameHarness::GameHarness() = default;

GameHarness::~GameHarness() {
  // started_ is set before start_up_game runs, so the library is ended even after a failed
  // start-up.
  if (started_) EndGameLibrary();
}

int GameHarness::start(uint32_t seed) {
  SetHeadlessMode(1);
  SetRandomSeed(seed);
  started_ = true;
  const int result = start_up_game();
  // Seeding again after start-up gives every test the same generator state whatever start-up
  // consumed.
  SetRandomSeed(seed);  // whatever the library's start did to the generator
  return result;
}

void GameHarness::hold(int from, int to, std::initializer_list<int> codes) {
  script_.push_back({from, to, std::vector<int>(codes)});
}

void GameHarness::hold_next(int passes, std::initializer_list<int> codes) {
  hold_next(passes, std::vector<int>(codes));
}

void GameHarness::hold_next(int passes, const std::vector<int>& codes) {
  // Passes are counted from 1, so the next pass is passes_ + 1: with passes_ 10 and passes 3, the
  // keys are held on passes 11 through 13. A count of zero or less adds nothing.
  if (passes > 0) script_.push_back({passes_ + 1, passes_ + passes, codes});
}

void GameHarness::hold_script(const KeyScript& script) { script_.insert(script_.end(), script.begin(), script.end()); }

void GameHarness::set_pad(int pad, int bits) { HeadlessSetPadButtons(pad, bits); }

bool GameHarness::step(int n) {
  for (int i = 0; i < n; ++i) {
    uint8_t keys[256];
    key_script_keys_for_pass(script_, passes_ + 1, keys);
    HeadlessSetKeyboard(keys);
    // The count rises before the pass runs, so passes() includes a pass that ends the loop. The
    // remaining iterations are then not run.
    passes_ += 1;
    if (!run_loop_frame()) return false;
  }
  return true;
}

void GameHarness::play_to_drawn(int pass) {
  HeadlessSkipPixels(1);
  // With passes_ 3 and pass 10, six silent passes bring the count to 9 before the one drawn pass.
  // If pass - 1 is already reached, only one drawn pass is run.
  if (passes_ < pass - 1) step(pass - 1 - passes_);
  HeadlessSkipPixels(0);
  step(1);
  HeadlessSkipPixels(1);
}

CommonData default_common_data() {
  // The caller's g_common_data is saved and restored, so only the returned copy holds the defaults
  // built from zeroes.
  const CommonData saved = g_common_data;
  std::memset(&g_common_data, 0, sizeof g_common_data);
  init_common_defaults();
  const CommonData defaults = g_common_data;
  g_common_data = saved;
  return defaults;
}

SaveSlot cleared_save_slot() {
  SaveSlot slot;
  std::memset(&slot, 0, sizeof slot);
  slot.settings = default_common_data().default_settings;
  return slot;
}

std::string slot_file_path(int slot) {
  char name[64];
  // Two zero-padded digits: slot 3 gives SaveData/SaveData03.dat.
  std::snprintf(name, sizeof name, "SaveData/SaveData%02d.dat", slot);
  return name;
}

void write_bytes(const std::string& path, const void* data, size_t size) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // ASSERT_TRUE fails the test and returns from this function when the write failed.
  ASSERT_TRUE(out.good()) << "cannot write fixture " << path;
}

void write_save_slot_file(int slot, const SaveSlot& record) { write_record(slot_file_path(slot), record); }
void write_common_data_file(const CommonData& record) { write_record(kCommonDataFile, record); }

std::string built_program(const std::string& name) {
  namespace fs = std::filesystem;
  // /proc/self/exe is the running test program; its folder's parent is the folder that holds the
  // other built programs.
  return (fs::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t read_save_int(const std::string& path, int n) {
  const std::vector<uint8_t> bytes = read_bytes(path);
  const size_t at = static_cast<size_t>(n) * 4;
  // Int n occupies bytes 4n to 4n+3: n 2 reads bytes 8 to 11, with byte 8 as the lowest byte.
  if (n < 0 || at + 4 > bytes.size()) {
    ADD_FAILURE() << path << " has no int " << n << " (" << bytes.size() << " bytes)";
    return 0;
  }
  return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                              uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
}

ChildResult run_unprivileged(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {true, "no pipe", ""};
  const pid_t pid = fork();
  if (pid < 0) return {true, "no fork", ""};
  if (pid == 0) {
    close(fds[0]);
    std::string out;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      out = "!cannot drop root to user nobody (65534)";
    } else if (geteuid() == 0) {
      out = "!still root after dropping privileges";
    } else {
      out = body();
    }
    // Loops over partial writes and stops at the first error.
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);  // no test-framework or sanitizer teardown in the child
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal or exiting non-zero gives finished false, along with whatever it
  // sent.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "", out};
  // A leading '!' marks a skip; the reason is the text after it.
  if (!out.empty() && out[0] == '!') return {true, out.substr(1), ""};
  return {true, "", out};
}

