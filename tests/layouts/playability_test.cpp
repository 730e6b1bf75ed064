// Every designed stage part can be walked to its exit by either character, from its start and from
// each checkpoint a death sends the player back to, on the ground alone (no stage objects); and the
// player lands on ground wherever it comes in.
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

// Where the player comes in: the start and each checkpoint, on the road of a run started in the
// stage part (a death repeats the fresh entry there) and on the respawn road of a stage part entered
// through the room before it (the player comes in 48 px lower). The camera of each is fixed, so the
// layout has to leave room and ground there.
struct Entry {
  int stage;
  int start_point;
  int through_room;  // 1: the stage part was entered through the room before it
};

// A solid row that reaches into the player's box from its middle up (standing on a row only touches
// its top; entering an area leaves the second switch class open), or -1.
int row_inside_player() {
  const GameObject& p = g_objects[0];
  for (int i = 0; i < g_block_coll_count && i < kBlockCollRows; ++i) {
    const BlockColl& b = g_block_colls[i];
    if (b.type >= 9999 || (b.type >= 4000 && b.type <= 4999)) continue;
    if (b.left < p.right && p.left < b.right && b.top < p.bottom && p.top < b.bottom && b.top <= p.cy) return i;
  }
  return -1;
}

class StageEntries : public ::testing::TestWithParam<Entry> {};

TEST_P(StageEntries, LandOnGroundClearOfTheRows) {
  const Entry e = GetParam();
  const int area = 2 * e.stage;
  HeadlessSkipPixels(1);
  StageRun run(0);
  StageRun::write_room_tables(area + 1);
  run.start(area);
  g_placement_count = 0;
  if (e.start_point > 0 || e.through_room) {
    run.step(2);
    StartPoint = e.start_point;
    g_intro_passed = e.start_point > 0 ? 1 : 0;
    if (e.through_room) g_area_entry_kind = 2;
    run.kill_player();
    ASSERT_TRUE(run.step_until([] { return g_death_counter == 0; }, 600));
  }
  ASSERT_EQ(Area, area);
  const float from_y = run.player().cy;
  ASSERT_TRUE(run.step_until([&] { return run.player().jump == 0 || run.player().life <= 0; }, 400));
  ASSERT_GT(run.player().life, 0) << "came in at y " << from_y << " and fell out";
  const int row = row_inside_player();
  EXPECT_LT(row, 0) << "came in at y " << from_y << " and stands at (" << run.player().cx << ", "
                    << run.player().cy << ") inside the row at (" << g_block_colls[row < 0 ? 0 : row].left << ", "
                    << g_block_colls[row < 0 ? 0 : row].top << ")";
}

std::vector<Entry> designed_entries() {
  std::vector<Entry> entries;
  for (int stage = 0; stage <= 6; ++stage)
    for (int point = 0; point <= (stage == 6 ? 2 : 1); ++point)
      for (int through_room = 0; through_room <= (stage == 0 ? 0 : 1); ++through_room)
        entries.push_back({stage, point, through_room});
  return entries;
}

INSTANTIATE_TEST_SUITE_P(Designed, StageEntries, ::testing::ValuesIn(designed_entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                           const Entry& e = info.param;
                           return "Stage" + std::to_string(e.stage) + "Point" + std::to_string(e.start_point) +
                                  (e.through_room ? "ThroughTheRoom" : "");
                         });

}  // namespace
