// Builds the free set the tools tests share, once, before the tests that read it start.
#include <filesystem>

#include <gtest/gtest.h>

#include "placeholder_fixture.h"

TEST(SharedFreeSet, IsBuilt) {
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(placeholder_fixture::shared_set()) / "01.qvk"));
}
