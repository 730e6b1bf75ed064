// libFuzzer target over run_save_input (see save_input.h).
#include "save_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_scratch_dir("save");
  fuzz::start_game();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_save_input(data, size);
  return 0;
}
