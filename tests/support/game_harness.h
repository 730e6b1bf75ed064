// Running the real game headless in tests: a temporary working folder, the real start-up and the
// real main-loop passes driven by a keyboard script, and save-file fixtures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

#include "shell/key_script.h"
#include "shell/shell.h"

// A fresh folder under the temporary folder (in a test, its process's own folder), made the working
// folder for its lifetime.
class TempWorkDir {
 public:
  TempWorkDir();
  ~TempWorkDir();
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

class GameHarness {
 public:
  // Creates and enters the working folder; the game is not started yet, so fixtures can be
  // written first.
  GameHarness();
  ~GameHarness();

  // Headless mode, seeded random numbers, then the real start-up. Returns its result (0 = loop runs).
  int start(uint32_t seed = 1);
  // Keys held from pass `from` through pass `to` (passes count from 1 since start).
  void hold(int from, int to, std::initializer_list<int> codes);
  // Keys held for the next `passes` passes.
  void hold_next(int passes, std::initializer_list<int> codes);
  void hold_next(int passes, const std::vector<int>& codes);
  // A whole key script (a stored movie), its passes counted from start like the others'.
  void hold_script(const KeyScript& script);
  void set_pad(int pad, int bits);
  // Runs n iterations of the real loop (pump, clear, pass, present). False once the loop would end.
  bool step(int n = 1);
  // Plays on until `pass` passes are done with pixels skipped, then draws the last one.
  void play_to_drawn(int pass);
  int passes() const { return passes_; }
  const std::string& dir() const { return dir_.path(); }

 private:
  TempWorkDir dir_;
  KeyScript script_;
  int passes_ = 0;
  bool started_ = false;
};

// ---- save-file fixtures ----------------------------------------------------------------------------

CommonData default_common_data();       // zeroes plus the defaults of a first start
SaveSlot cleared_save_slot();           // zeroes plus the default settings
std::string slot_file_path(int slot);   // "SaveData/SaveDataNN.dat"
extern const char* const kCommonDataFile;
extern const char* const kTrophyFile;

void write_bytes(const std::string& path, const void* data, size_t size);
template <typename Record>
void write_record(const std::string& path, const Record& record) {
  write_bytes(path, &record, sizeof record);
}
void write_save_slot_file(int slot, const SaveSlot& record);
void write_common_data_file(const CommonData& record);

std::vector<uint8_t> read_bytes(const std::string& path);  // empty when missing
// A program of the build, which sits one folder above the test programs.
std::string built_program(const std::string& name);
// Int n (little-endian, at byte 4 n) of a save file; fails the test when the file is too short.
int32_t read_save_int(const std::string& path, int n);

// ---- running as a player who is not root ------------------------------------------------------------

struct ChildResult {
  bool finished = false;    // the child ran to its end
  std::string skip_reason;  // not empty when the child could not run the body as intended
  std::string output;
};

// Runs `body` in a forked child that, when we are root, first drops to user and group nobody, and
// returns what the body wrote. Root may read and write any file, so permissions need someone else.
// A body that finds it cannot do its work returns "!" and the reason.
ChildResult run_unprivileged(const std::function<std::string()>& body);
