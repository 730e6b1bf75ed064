// Fuzz input: the save files as the game meets them at start. The first byte chooses the
// file (CommonData, a SaveDataNN or PlayingLevel), the second the slot, the third where the front
// end starts (title menu or new game / continue) and the area of the run that follows; the next
// 48 bytes are the keys of each pass; the rest, of any length, is the file. The other files are
// made fresh as at a first start. The front end then runs on the keys, through whatever menus they
// reach (save slots, options, records, trophies, shops, stage select), and a run starts from the
// chosen slot for a few passes.
// The same input is replayed by the regression tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "frontend/frontend.h"
#include "frontend/new_run.h"
#include "frontend/stage_select.h"
#include "fuzz_support.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "tests/support/front_end_reset.h"

namespace fuzz {

constexpr size_t kKeyBytes = 48;

// What a fresh process starts the front end with.
inline void reset_front_end_state() {
  reset_front_end_scene_state();
  g_current_save_slot = 0;
  clear_all_objects();
}

inline void run_save_input(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const int file = in.byte() % 3;
  const int slot = in.byte() % kSavedSlots;
  const uint8_t route = in.byte();
  const size_t key_bytes = std::min(in.size, kKeyBytes);
  Reader keys{in.data, key_bytes};
  const uint8_t* bytes = in.data + key_bytes;
  const size_t byte_count = in.size - key_bytes;

  std::error_code ignored;
  std::filesystem::remove_all("SaveData", ignored);
  char path[64];
  if (file == 0) {
    std::snprintf(path, sizeof path, "SaveData/CommonData.dat");
  } else if (file == 1) {
    std::snprintf(path, sizeof path, "SaveData/SaveData%02d.dat", slot);
  } else {
    std::snprintf(path, sizeof path, "SaveData/PlayingLevel.dat");
  }
  write_file(path, bytes, byte_count);

  // The start-up's reading of the files, over zeroed records.
  std::memset(&g_common_data, 0, sizeof g_common_data);
  std::memset(g_save_slots, 0, sizeof g_save_slots);
  std::memset(g_trophy_flags, 0, sizeof g_trophy_flags);
  init_common_defaults();
  load_common_data();
  load_trophies();
  for (int n = 0; n < kSavedSlots; ++n) load_save_slot(n);
  SetWindowTopLeft(g_common_data.window_x, g_common_data.window_y);
  init_button_assignment();

  reset_front_end_state();
  g_front_end_scene = (route & 1) ? kSceneTitleMenu : kSceneNewOrContinue;
  g_menu_cursor = 0;
  run_passes(keys, 30);

  // A run from the chosen slot, as the stage select starts one.
  reset_front_end_state();
  g_current_save_slot = slot;
  start_stage_run((route >> 1) % 18);
  run_passes(keys, 10);
  return;
}

}  // namespace fuzz
