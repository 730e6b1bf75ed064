// One frame of stage play in the final stage part, and the stage update with every object row live.
// Goals: a frame under 3 ms (a fifth of 16.7 ms), update_stage under 100 microseconds.
// With QM_BENCH_DATA set to a data folder the frame draws real pictures; otherwise it draws nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "bench/inert_rows.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

namespace {

void start_game_headless() {
  static bool started = false;
  if (started) return;
  started = true;
  if (const char* data = std::getenv("QM_BENCH_DATA")) {
    if (chdir(data) != 0) std::abort();
  }
  SetHeadlessMode(1);
  SetRandomSeed(1);
  start_up_game();
  if (std::getenv("QM_BENCH_DATA")) {
    for (int frame = 30; frame <= 42; ++frame) run_loading_schedule(frame);
  }
  g_current_save_slot = 0;
  clear_save_slot(0);
  g_save_slots[0].in_use = 1;
}

// Area 14 with every placement awake: the player at the walkers, the camera on them.
void start_final_stage_part() {
  start_stage_run(14);
  g_player_drop_timer = 0;
  for (int i = 0; i < g_placement_count; ++i) {
    const PlacementRow& p = g_placement_table[i];
    spawn_object(15, 22, 3000 + i, p.x, p.y, p.kind, 0, 0);
    g_placement_table[i].spawned = 1;
  }
  count_live_objects();
}

void BM_StageFrameArea14(benchmark::State& state) {
  start_game_headless();
  start_final_stage_part();
  int frame = 0;
  for (auto _ : state) {
    ClearTargetScreen();
    run_stage_mode();
    GameCount += 1;
    if (++frame % 600 == 0) {
      state.PauseTiming();
      start_final_stage_part();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StageFrameArea14)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UpdateStage256Rows(benchmark::State& state) {
  start_game_headless();
  start_final_stage_part();
  fill_inert_rows(wx, wy + 60);
  int frame = 0;
  for (auto _ : state) {
    update_stage();
    if (++frame % 240 == 0) {
      state.PauseTiming();
      start_final_stage_part();
      fill_inert_rows(wx, wy + 60);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_UpdateStage256Rows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
