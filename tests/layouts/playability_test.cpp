// Every designed stage part can be played through: for either character, from its start and from
// each checkpoint a death sends the player back to, a route found by searching the player's real
// movement reaches the exit; every chest and every casket's key is reached too. The routes are
// stored (tools/layouts/routes.txt) and replayed here through the real game, on the ground alone
// (no stage objects). And the player lands on ground wherever it comes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/stage_route.h"

namespace {

const std::string kRoutesFile = std::string(QM_SOURCE_DIR) + "/tools/layouts/routes.txt";

std::vector<Route> stored_routes() {
  std::string why;
  std::vector<Route> routes = read_routes(kRoutesFile, &why);
  if (routes.empty()) {
    // A placeholder so the failure shows as a test rather than an empty suite.
    Route none;
    none.goal_index = -1;
    routes.push_back(none);
  }
  return routes;
}

class StoredRoutes : public ::testing::TestWithParam<Route> {};

TEST_P(StoredRoutes, ReachTheirGoal) {
  const Route& route = GetParam();
  ASSERT_GE(route.goal_index, 0) << "no routes read from " << kRoutesFile;
  HeadlessSkipPixels(1);  // the replay reads positions only
  StageRun run(route.character);
  ASSERT_TRUE(enter_stage_part(run, route.stage, route.start_point));
  std::string where;
  EXPECT_TRUE(replay_route(run, route, &where)) << format_route(route).substr(0, 60) << "...: " << where;
}

INSTANTIATE_TEST_SUITE_P(Designed, StoredRoutes, ::testing::ValuesIn(stored_routes()),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           return info.param.goal_index < 0 ? std::string("None") : route_name(info.param);
                         });

bool has_route(const std::vector<Route>& routes, int stage, int character, RouteGoal goal, int index, int from = -1) {
  return std::any_of(routes.begin(), routes.end(), [&](const Route& r) {
    return r.stage == stage && r.character == character && r.goal == goal && r.goal_index == index &&
           (from < 0 || r.start_point == from);
  });
}

// The stored routes leave out nothing the stage part has: the exit from every place the player
// comes in, every chest of the character and every casket.
class RoutesCover : public ::testing::TestWithParam<int> {};

TEST_P(RoutesCover, EveryGoalOfTheStagePart) {
  const int stage = GetParam() / 2, character = GetParam() % 2;
  std::string why;
  const std::vector<Route> routes = read_routes(kRoutesFile, &why);
  ASSERT_FALSE(routes.empty()) << why;
  const int checkpoints = stage == 6 ? 2 : 1;
  for (int from = 0; from <= checkpoints; ++from) {
    EXPECT_TRUE(has_route(routes, stage, character, RouteGoal::kExit, 0, from)) << "no route to the exit from " << from;
  }
  StageRun run(character);
  ASSERT_TRUE(enter_stage_part(run, stage, 0));
  for (int k = 0; k < 2; ++k) {
    if (g_chest_positions[2 * k] > 0) {
      EXPECT_TRUE(has_route(routes, stage, character, RouteGoal::kChest, k)) << "no route to chest " << k;
    }
  }
  const int caskets = static_cast<int>(casket_rows().size());
  for (int k = 0; k < caskets; ++k) {
    EXPECT_TRUE(has_route(routes, stage, character, RouteGoal::kKey, k)) << "no route to casket " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Designed, RoutesCover, ::testing::Range(0, 14), [](const ::testing::TestParamInfo<int>& info) {
  return "Stage" + std::to_string(info.param / 2) + "Character" + std::to_string(info.param % 2);
});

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
  HeadlessSkipPixels(1);
  StageRun run(0);
  ASSERT_TRUE(enter_stage_part(run, e.stage, e.start_point, e.through_room != 0));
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
