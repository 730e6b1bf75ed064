// Program entry, start-up, the main loop pass, frame pacing and the player trail.
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "archive/archive.h"
#include "archive/archive_cipher.h"
#include "effects/effects.h"
#include "frontend/frontend.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/draw_helpers.h"
#include "shell/shell.h"
#include "stage/stage.h"

int g_main_mode;
int GameCount;
int g_key_hold[256];
int g_draw_offset_x;
int g_draw_offset_y;
int g_debug_text_x;
int g_debug_text_y;
int g_music_enabled;
int g_autosave;
int g_item_category_map[13];
float g_sin_table[256];
float g_cos_table[256];

// Index 0..59 within a 60-pass block; g_pace_block_start is when that block's pass 0 ended, and
// g_pace_last_time stays zero until the first pacing.
int g_pace_index;
int64_t g_pace_block_start;
int64_t g_pace_last_time;

int g_player_trail[4][kTrailColumns];
int g_trail_recording;

void (*g_loop_frame_hook)(int passes_done);

namespace {

constexpr int kDeleteKey = 0xD3;
constexpr int64_t kLongestSleepMs = 1000;

double window_scale_for(int size) { return 0.5 + 0.25 * size; }


void reset_window_on_delete() {
  // Acts on every pass the key is held, and resets the saved position and size along with the
  // window.
  if (g_key_hold[kDeleteKey] == 0) return;
  g_common_data.window_x = 0;
  g_common_data.window_y = 0;
  SetWindowTopLeft(0, 0);
  g_common_data.window_size = 0;
  SetWindowScale(window_scale_for(0), -1.0);
}

void run_mode_handler() {
  switch (g_main_mode) {
    case 0: run_front_end(); break;
    case 1: run_stage_mode(); break;
    case 2: run_results_mode(); break;
    case 3: run_game_over_mode(); break;
    case 4: run_ending_mode(); break;
    default: break;
  }
}

void apply_caps() {
  // A value loaded from a changed file may already lie above the cap: it is brought down too.
  int& play = g_common_data.total_play_time;
  // For example, 21599998 becomes 21599999, which then stays.
  play = play < kPlayTimeCap ? play + 1 : kPlayTimeCap;
  if (g_common_data.Syega > kSyegaCap) g_common_data.Syega = kSyegaCap;
}

// Banners show one at a time: the lowest waiting request becomes active only while no other is.
void choose_trophy_banner() {
  // Once a request is made active, any later waiting request finds it active and the goto ends the
  // scan, so at most one banner is activated per pass; requests are not cleared here.
  for (int j = 0; j <= 22; ++j) {
    if (g_trophy_requests[j] != 1) continue;
    for (int k = 0; k <= 21; ++k) {
      if (k != j && g_trophy_banner_active[k] == 1) goto scan_done;
    }
    g_trophy_banner_active[j] = 1;
  }
scan_done:
  for (int j = 0; j <= 22; ++j) {
    if (g_trophy_banner_active[j] == 1) {
      show_trophy_banner(j);
      break;
    }
  }
  show_syega_counter();
}

void sample_keyboard() {
  uint8_t keys[256];
  std::memset(keys, 0, sizeof keys);
  GetKeyboardSnapshot(keys);
  for (int k = 0; k < 256; ++k) {
    // The count is the run of consecutive passes a key is down: 1 on the first pass, 0 once it is
    // released, and it stops at INT_MAX instead of overflowing.
    if (keys[k] == 0) {
      g_key_hold[k] = 0;
    } else if (g_key_hold[k] < 0x7fffffff) {
      g_key_hold[k] += 1;
    }
  }
}

}  // namespace

int start_up_game() {
  SetUseArchiveFlag(1);
  SetArchiveExtension(kArchiveExtension);
  SetArchiveKeyString(archive_cipher::kGameKeyString);

  ChangeWindowMode(1);
  SetWindowResizable(1, 1);
  SetRunWhenInactive(1);
  SetScreenMode(1280, 720, 32, 60);
  SetWindowScale(0.5, -1.0);
  SetWindowTitle("Quillmoor Ver1.00");

  InitGameLibrary();
  SetDrawTarget(kDrawTargetBack);

  if (!g_saves_left_alone) mkdir("SaveData", 0777);

  init_common_defaults();
  // Must come before the slots are loaded, because clear_save_slot copies
  // g_common_data.default_settings into each fresh slot.
  load_common_data();
  load_trophies();
  for (int n = 0; n < kSavedSlots; ++n) load_save_slot(n);

  // Applied only after CommonData is read; an out-of-range size falls back to 0.
  SetWindowScale(window_scale_for(checked_window_size()), -1.0);
  SetWindowTopLeft(g_common_data.window_x, g_common_data.window_y);

  SetColorKey(0, 255, 0);

  g_draw_offset_x = 13;
  g_draw_offset_y = 0;
  g_debug_text_x = 40;
  g_debug_text_y = 240;
  g_music_enabled = 1;
  g_autosave = 1;

  build_angle_tables();

  init_basic_colors();
  SetDefaultFontSize(10);
  init_shop_prices();
  init_effect_kind_names();

  static constexpr int kCategoryMap[13] = {0, 2, 1, 4, 3, 2, 0, 3, 1, 4, 2, 3, 5};
  std::memcpy(g_item_category_map, kCategoryMap, sizeof kCategoryMap);
  g_current_save_slot = 0;
  g_stage_substate = 0;
  Area = 0;

  const int language = g_language >= 0 && g_language < kLanguageCount ? g_language : 0;
  set_sprite_handle(language, 0, 64, 1, LoadImageFile("00/img/Logo2.png", 0));

  init_button_assignment();

  return PresentFrame();
}

void run_main_loop_pass() {
  reset_window_on_delete();
  // The mode handler acts on keys sampled at the end of the previous pass, and pacing comes last
  // so its wait covers the whole pass.
  run_mode_handler();
  apply_caps();
  GameCount += 1;
  choose_trophy_banner();
  sample_keyboard();
  update_input();
  pace_frame();
}

bool run_loop_frame() {
  // A failed pump or clear ends the loop before the pass; a nonzero PresentFrame ends it after the
  // pass.
  if (PumpWindowMessages() != 0 || ClearTargetScreen() != 0) return false;
  run_main_loop_pass();
  return PresentFrame() == 0;
}

int WinMain() {
  if (start_up_game() == 0) {
    for (int passes = 0;; ++passes) {
      if (g_loop_frame_hook) g_loop_frame_hook(passes);
      if (!run_loop_frame()) break;
    }
  }
  EndGameLibrary();
  return 0;
}

void build_angle_tables() {
  for (int i = 0; i < 256; ++i) {
    // Each index is a 256th of a turn in radians: index 64 gives a sine of 1 and a cosine near 0.
    const double a = i * 0.02454369328916073;
    g_sin_table[i] = static_cast<float>(std::sin(a));
    g_cos_table[i] = static_cast<float>(std::cos(a));
  }
}

void pace_frame() {
  int64_t now = GetMillisecondCount();
  int64_t wait = 0;
  if (g_pace_index > 0) {
    // Pass n of a block is held until 16n ms after the block began: with the block at 5000 ms,
    // index 3 waits until 5048.
    wait = g_pace_block_start + 16 * static_cast<int64_t>(g_pace_index) - now;
  } else if (g_pace_last_time != 0) {
    // Index 0 waits until a full second after the block began, so 60 passes take 1000 ms and the
    // last gap is 1000 - 944 = 56 ms; the very first call, with no earlier time, does not wait.
    wait = g_pace_block_start + 1000 - now;
  }
  // A clock that jumped back would make the wait huge, so it is held to one second.
  if (wait > kLongestSleepMs) wait = kLongestSleepMs;
  if (wait > 0) Sleep(wait);

  now = GetMillisecondCount();
  if (g_pace_index == 0) g_pace_block_start = now;
  g_pace_last_time = now;
  g_pace_index = (g_pace_index + 1) % 60;
}

void record_player_trail() {
  // Nothing is sampled while Area is odd; the column is AreaCount / 2, so 14400 and 14401 both
  // write column 7200 and 14402 turns recording off.
  if (g_trail_recording == 0 || Area % 2 != 0) return;
  const int s = AreaCount / 2;
  if (s > kTrailLastSample) {
    g_trail_recording = 0;
    return;
  }
  if (s < 0) return;  // AreaCount below -1 never happens in play; no column to write
  const GameObject& player = g_objects[0];
  g_player_trail[0][s] = static_cast<int>(player.cx);
  g_player_trail[1][s] = static_cast<int>(player.cy);
  g_player_trail[2][s] = player.img;
  g_player_trail[3][s] = player.facing;
}
