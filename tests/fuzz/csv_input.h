// Fuzz input: the CSV tables. The first byte chooses the table (block positions, collision
// rectangles or talk pages) and whether a boss-room run is started on it; the second the room or
// language. The file is the rest up to a 0xFF 0xFE pair; what follows it is the keys of the run.
// Talk pages are drawn page by page as a conversation shows them.
// The same input is replayed by the regression tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fuzz_support.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

namespace fuzz {

inline void run_csv_input(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t choice = in.byte();
  const uint8_t where = in.byte();
  size_t file_size = in.size;
  for (size_t i = 0; i + 1 < in.size; ++i)
    if (in.data[i] == 0xFF && in.data[i + 1] == 0xFE) {
      file_size = i;
      break;
    }
  Reader keys{in.data + file_size, in.size - file_size};

  std::error_code ignored;
  std::filesystem::remove_all("script", ignored);
  for (const char* language : {"00", "01", "02"}) std::filesystem::remove_all(language, ignored);

  const int table = choice % 3;
  const bool play = (choice & 0x80) != 0;
  const int room = 1 + 2 * (where % 9);  // 1, 3, ... 17
  char path[64];
  if (table == 0) {
    std::snprintf(path, sizeof path, "script/BlockPosition%02d_00.csv", room);
  } else if (table == 1) {
    std::snprintf(path, sizeof path, "script/BlockColl%02d_00.csv", room);
  } else {
    g_language = where % 3;
    // The talk table a run in this room reads for the first character.
    const int stage = room / 2 < 7 ? room / 2 : 7;
    std::snprintf(path, sizeof path, "%02d/csv/text%02d.csv", g_language, stage);
  }
  write_file(path, in.data, file_size);

  if (!play) {
    Area = room;
    if (table == 0) {
      LoadBlockPosition();
    } else if (table == 1) {
      LoadCollision();
    } else {
      LoadTalkTextCSV(room / 2 < 7 ? room / 2 : 7);
      // Every page as the conversation reaches it, with all its lines shown.
      for (int page = 0; page < kTalkPageRows + 1; ++page) {
        g_talk_line = page;
        g_boss_phase_timer = 1000;
        draw_talk_window();
      }
    }
    return;
  }

  g_main_mode = 1;
  g_current_save_slot = 0;
  clear_save_slot(0);
  g_save_slots[0].in_use = 1;
  g_save_slots[0].difficulty = where % 3;
  start_stage_run(room);
  run_passes(keys, 10);
  return;
}

}  // namespace fuzz
