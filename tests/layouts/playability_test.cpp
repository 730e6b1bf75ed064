// Every designed stage part can be walked to its exit by either character, from its start and from
// each checkpoint a death sends the player back to, on the ground alone (no stage objects).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stage_walk.h"

namespace {

struct Walk {
  int stage;
  int character;
  int start_point;  // 0 the start, 1 and 2 the checkpoints
};

std::string name_of(const Walk& w) {
  return "Stage" + std::to_string(w.stage) + "Character" + std::to_string(w.character) +
         (w.start_point == 0 ? std::string("FromTheStart") : "FromCheckpoint" + std::to_string(w.start_point));
}

class StageWalks : public ::testing::TestWithParam<Walk> {};

TEST_P(StageWalks, ReachTheExit) {
  const Walk w = GetParam();
  const int area = 2 * w.stage;
  HeadlessSkipPixels(1);  // the walk reads positions only
  StageRun run(w.character);
  StageRun::write_room_tables(area + 1);
  run.start(area);
  g_placement_count = 0;
  if (w.start_point > 0) {
    // A death after the checkpoint: the respawn puts the player there.
    run.step(2);
    StartPoint = w.start_point;
    g_intro_passed = 1;
    run.kill_player();
    ASSERT_TRUE(run.step_until([] { return g_death_counter == 0; }, 600));
    ASSERT_EQ(Area, area);
    ASSERT_GT(run.player().life, 0);
  }
  const float from_x = run.player().cx;
  const StageWalk walk = walk_to_exit(run, 20000);
  EXPECT_TRUE(walk.reached_exit) << "from x " << from_x << " got as far as x " << walk.best_x << " in "
                                 << walk.frames << " frames";
}

std::vector<Walk> designed_walks() {
  // Stages whose design is done, with their checkpoints.
  const struct {
    int stage, checkpoints;
  } designed[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}};
  std::vector<Walk> walks;
  for (const auto& d : designed)
    for (int character : {0, 1})
      for (int start = 0; start <= d.checkpoints; ++start) walks.push_back({d.stage, character, start});
  return walks;
}

INSTANTIATE_TEST_SUITE_P(Designed, StageWalks, ::testing::ValuesIn(designed_walks()),
                         [](const ::testing::TestParamInfo<Walk>& info) { return name_of(info.param); });

}  // namespace
