// update_objects with every row live against a stage-sized collision table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/inert_rows.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

namespace {

// A stage of 1024 rectangles: a floor strip of 32-pixel blocks with ledges and walls.
void build_stage() {
  g_block_coll_count = kBlockCollRows;
  for (int i = 0; i < kBlockCollRows; ++i) {
    const float left = 16.0f * i;
    const int kind = i % 8;
    const float top = kind == 3 ? 120.0f : kind == 5 ? 60.0f : 192.0f;
    g_block_colls[i] = {left, top, left + 32.0f, top + 32.0f, kind == 6 ? 2000 : 0};
  }
}

void build_objects() {
  clear_all_objects();
  g_objects[0].cx = 2000;
  g_objects[0].cy = 150;
  spawn_object(0, 20, 0, 2000, 150, 0, 0, 0);
  fill_inert_rows(1900, 60);
}

void BM_UpdateObjectsFullTable(benchmark::State& state) {
  build_angle_tables();
  g_current_save_slot = 0;
  init_common_defaults();
  clear_save_slot(0);
  g_main_mode = 1;
  Area = 2;
  wx = 1800;
  wy = 0;
  g_camera_min_x = 0;
  g_camera_max_x = 16000;
  g_camera_top_limit = -1000;
  g_camera_bottom_limit = 1000;
  set_upgrade_costs();
  reset_upgrade_levels();
  recompute_upgrade_max();
  build_stage();
  build_objects();
  int frame = 0;
  for (auto _ : state) {
    update_objects();
    if (++frame % 240 == 0) {
      state.PauseTiming();
      build_objects();  // keep every row live and near the view
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(g_objects);
}
BENCHMARK(BM_UpdateObjectsFullTable)->Unit(benchmark::kMicrosecond);

}  // namespace
