// The designed stage parts: every fact of their facts files holds, and a runner who only runs right
// and jumps when blocked gets from the start to the exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/layout_facts.h"
#include "support/stage_run.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string fact_violations(int stage) {
  LayoutFacts facts;
  std::string error;
  if (!load_layout_facts(layout_facts_path(stage), &facts, &error)) return error;
  return joined(check_layout(filled_stage_tables(stage), facts));
}

// Runs right and, when the player has not moved on for a few frames, holds jump (X) for 40 frames.
// When jumping does not get it past (the wall behind the exit), it backs off left in a jump for 40
// frames, which carries it up through the exit beacon, and tries again. Stage objects are kept from
// spawning (no placement rows) so the walk tests the ground alone. Returns the greatest x reached;
// `reached_exit` tells whether play left the area.
float run_to_exit(int area, bool* reached_exit, int frame_limit) {
  StageRun run;
  StageRun::write_room_tables(area + 1);
  run.start(area);
  g_placement_count = 0;
  float best = run.player().cx;
  float last_x = best;
  int stuck = 0;
  int jump_hold = 0;
  int back_off = 0;
  for (int f = 0; f < frame_limit && Area == area; ++f) {
    if (run.player().life <= 0) break;
    const float x = run.player().cx;
    stuck = x > last_x + 0.5f ? 0 : stuck + 1;
    last_x = x;
    if (x > best) best = x;
    if (back_off == 0 && stuck > 120 && run.player().jump == 0) back_off = 40;
    if (back_off > 0) {
      --back_off;
      stuck = 0;
      run.step(1, {scan::kLeft, scan::kX});
      continue;
    }
    if (jump_hold == 0 && stuck > 6 && run.player().jump == 0) jump_hold = 40;
    if (jump_hold > 0) {
      --jump_hold;
      run.step(1, {scan::kRight, scan::kX});
    } else {
      run.step(1, {scan::kRight});
    }
  }
  *reached_exit = Area == area + 1;
  return best;
}

// Stages whose design is done: every fact holds and the runner gets through.
struct DesignedStage {
  int stage;
  int frame_limit;
};

class StageLayouts : public ::testing::TestWithParam<DesignedStage> {};

TEST_P(StageLayouts, FactsHold) { EXPECT_EQ(fact_violations(GetParam().stage), ""); }

TEST_P(StageLayouts, RunnerReachesTheExit) {
  bool reached = false;
  const float best = run_to_exit(GetParam().stage * 2, &reached, GetParam().frame_limit);
  EXPECT_TRUE(reached) << "got as far as x " << best << ", area " << Area;
}

INSTANTIATE_TEST_SUITE_P(Designed, StageLayouts,
                         ::testing::Values(DesignedStage{0, 14000}, DesignedStage{1, 14000}, DesignedStage{2, 14000},
                                           DesignedStage{3, 14000}, DesignedStage{4, 14000}, DesignedStage{5, 14000},
                                           DesignedStage{6, 18000}),
                         [](const ::testing::TestParamInfo<DesignedStage>& info) {
                           return "Stage" + std::to_string(info.param.stage);
                         });

}  // namespace
