// The designed stage parts: every fact of their facts files holds. (Their walks to the exit are in
// playability_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/layout_facts.h"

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

INSTANTIATE_TEST_SUITE_P(Designed, StageLayouts, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
