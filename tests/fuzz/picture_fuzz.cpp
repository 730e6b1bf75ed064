// libFuzzer target over run_picture_input (see picture_input.h).
#include "picture_input.h"

// Runs once per process, before the first input: the library starts in headless mode inside this
// target's scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_scratch_dir("picture");
  SetHeadlessMode(1);
  InitGameLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_picture_input(data, size);
  return 0;
}
