// A build that runs out of room (a full disk, a quota, a file-size limit) says so in the set's own
// terms: the file as the new set holds it, that the set stands as it was, and the room a build needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "set_build_by_hand.h"
#include "tools/placeholder_data.h"
#include "tools/set_room.h"

namespace {

namespace fs = std::filesystem;

// Files not made yet are guessed at their kind's bytes per amount; a kind none was made of is
// measured by its first file only; a packed set needs its largest top folder twice.
TEST(SetRoom, TheRestIsGuessedFromWhatWasMadeOfItsKind) {
  const std::vector<DrawnFile> files = {
      {"00/img/a.tga", 0, 100, 1000},  // 10 bytes a pixel
      {"00/img/b.tga", 0, 50, -1},     // so 500
      {"sound/c.ogg", 1, 2, -1},       // measured
      {"sound/d.ogg", 1, 1, -1},       // half of c
      {"script/e.csv", 2, 1, 40},
  };
  const struct {
    bool packed;
    int64_t measured;  // what measuring c gives
    uint64_t room;
  } cases[] = {
      {false, 300, 1000 + 500 + 300 + 150 + 40},
      {true, 300, 1990 + 1500},
      {false, -1, 1000 + 500 + 40},  // sounds that cannot be made count for nothing
      {true, -1, 1540 + 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.packed) + " " + std::to_string(c.measured));
    std::vector<size_t> asked;
    EXPECT_EQ(room_needed(files, c.packed,
                          [&](size_t i) {
                            asked.push_back(i);
                            return c.measured;
                          }),
              c.room);
    EXPECT_EQ(asked, std::vector<size_t>{2});
  }
}

class PlaceholderRoom : public by_hand::SetFolderTest {};

// Files grow no larger than 16 KiB in the child that builds: the build stops at the first larger
// picture. A first build and a rebuild each say where, what stands, and the room (language 0's set
// with short sounds, loose, is some 60 MiB).
TEST_F(PlaceholderRoom, ABuildOutOfRoomSaysWhatStandsAndTheRoomItNeeds) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "a first build" : "a rebuild");
    fs::remove_all(set_);
    if (!first) {
      ASSERT_EQ(by_hand::build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    }
    const std::string said = by_hand::built_under_a_file_limit(set_, true);
    const std::string set = set_.string();
    const std::string stands = first ? "the build left nothing in " + set + "; a build needs about ([0-9]+) MiB " +
                                           "free there"
                                     : "the set in " + set + " is left as it was; a build needs about ([0-9]+) MiB " +
                                           "free there beside the set";
    const std::regex words("failed: cannot write the new set's 00/img/[A-Za-z0-9_]+\\.(tga|png|jpg) in " + set +
                           ": File too large; " + stands + ", and no file-size limit \\(ulimit -f\\) in its way");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(said, m, words)) << said;
    const int mib = std::stoi(m[2].str());
    EXPECT_GE(mib, 30) << said;
    EXPECT_LE(mib, 120) << said;
    EXPECT_EQ(fs::exists(set_), !first);
  }
}

}  // namespace
