// libFuzzer target over run_sound_input (see sound_input.h).
#include "sound_input.h"

// Runs once per process, before any input: the mixer and library start headless inside this
// target's scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_scratch_dir("sound");
  SetHeadlessMode(1);
  InitGameLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_sound_input(data, size);
  return 0;
}
