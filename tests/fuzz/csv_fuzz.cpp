// libFuzzer target over run_csv_input (see csv_input.h).
#include "csv_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_scratch_dir("csv");
  fuzz::start_game();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_csv_input(data, size);
  return 0;
}
