// The designed stage parts: every fact of their facts files holds, and the spawns come out in the
// open. (Their routes to the exit, the chests and the keys are in playability_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/layout_facts.h"
#include "support/stage_object_scene.h"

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

class StageLayouts : public ::testing::TestWithParam<int> {};

TEST_P(StageLayouts, FactsHold) { EXPECT_EQ(fact_violations(GetParam()), ""); }

bool solid(const BlockColl& b) { return b.type < 9999 && !(b.type >= 4000 && b.type <= 4999); }

// Whether a stage object of the kind falls until it lands (gravity, stopped by the blocks), read from
// its own set-up.
std::vector<bool> kinds_that_land() {
  std::vector<bool> lands(64, false);
  StageObjectScene scene;
  for (int kind = 0; kind < 64; ++kind) {
    const int row = scene.spawn_kind(kind, 800, 100);
    scene.frame();
    const GameObject& o = g_objects[row];
    lands[kind] = o.gravity > 0 && o.block_mode == 1;
    clear_object(row);
  }
  return lands;
}

// Every spawn point lies outside the solid rows, and a stage object that falls has ground to land on.
TEST_P(StageLayouts, SpawnsInTheOpenOverGround) {
  const std::vector<bool> lands = kinds_that_land();
  const LayoutTables t = filled_stage_tables(GetParam());
  for (size_t i = 0; i < t.placements.size(); ++i) {
    const PlacementRow& p = t.placements[i];
    std::string fault;
    bool over_ground = false;
    for (const BlockColl& b : t.colls) {
      if (!solid(b)) continue;
      if (b.left < p.x && p.x < b.right && b.top < p.y && p.y < b.bottom)
        fault = "lies inside the row at (" + std::to_string(b.left) + ", " + std::to_string(b.top) + ")";
      over_ground = over_ground || (b.left <= p.x && p.x <= b.right && b.top >= p.y);
    }
    if (fault.empty() && p.kind >= 0 && p.kind < 64 && lands[p.kind] && !over_ground)
      fault = "falls and has no ground under it";
    EXPECT_TRUE(fault.empty()) << "spawn row " << i << " (kind " << p.kind << ") at (" << p.x << ", " << p.y << ") "
                               << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(Designed, StageLayouts, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
