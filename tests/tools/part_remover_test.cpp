// The remover takes a part entry by entry, each file only as its record holds it when it goes: bytes
// changed between its check and its unlinking, even with the size and the times as they were (as a
// file system of whole-second times shows an edit in the same second), are written back, and stay.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "set_build_by_hand.h"
#include "support/text_files.h"
#include "tools/part_records.h"

namespace {

namespace fs = std::filesystem;
using fixture::read_text;
using fixture::write_text;

TEST(PartRemover, BytesChangedAsAFileGoesStayWhateverItsTimesSay) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited between its check and its unlinking" : "left alone");
    fs::remove_all("p");
    write_text("p/img/in", "the bytes a build wrote");
    const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(here, 0);
    PartRecords records;
    ASSERT_TRUE(describe_part(here, "p", &records["p"]));
    g_before_unlink = nullptr;
    if (edited) g_before_unlink = [](int, const std::string&) { by_hand::edit_in_place("p/img/in"); };
    const Removal removal = remove_as_recorded(here, "p", "p", records);
    g_before_unlink = nullptr;
    ::close(here);
    if (!edited) {
      EXPECT_EQ(removal, Removal::kGone);
      EXPECT_FALSE(fs::exists("p"));
      continue;
    }
    EXPECT_EQ(removal, Removal::kKept);
    EXPECT_EQ(read_text("p/img/in"), "NEW bytes a build wrote");
  }
}

}  // namespace
