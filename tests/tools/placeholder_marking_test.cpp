// A first build killed as it marks its folder leaves the marker only under the name it is written
// by: a later build takes that folder for a set, and every other folder that is not empty still not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_internal.h"
#include "tools/placeholder_folder.h"
#include "support/child_said.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::names_in;
using fixture::write_text;

FileWriteStage g_killed_at = FileWriteStage::kWriting;

// The build as killed at each step of its marker's write where a file by another name stands, with
// and without unnamed files: the next build takes the folder, removes that file and marks it.
TEST(PlaceholderMarking, AFolderAFirstBuildWasKilledMarkingIsTakenForASet) {
  const struct {
    const char* what;
    bool unnamed;
    FileWriteStage stage;
  } cases[] = {
      {"written and named, before the rename", true, FileWriteStage::kRenaming},
      {"made by its name, empty", false, FileWriteStage::kWriting},
      {"made by its name, written", false, FileWriteStage::kRenaming},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("set");
    g_killed_at = c.stage;
    said_in_child([&] {
      g_file_write_hooks.without_unnamed_files = !c.unnamed;
      g_file_write_hooks.at = [](FileWriteStage stage, int) {
        if (stage == g_killed_at) ::_exit(0);
      };
      SetBuild b;
      std::string notice, error;
      return b.open("set", &notice, &error) && b.mark(&error) ? std::string("marked") : error;
    });
    const std::vector<std::string> left = names_in("set");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(is_written_name_of(left[0], kPlaceholderMarker)) << left[0];
    SetBuild b;
    std::string notice, error;
    EXPECT_TRUE(b.open("set", &notice, &error)) << error;
    EXPECT_TRUE(b.first());
    EXPECT_TRUE(b.mark(&error)) << error;
    // The killed build's file goes with the lock taken: the marker alone stands.
    EXPECT_EQ(names_in("set"), std::vector<std::string>{kPlaceholderMarker});
  }
}

// Only files of exactly that name's form, each a plain file holding a marker or the start of one,
// make a folder that is no set one a build takes.
TEST(PlaceholderMarking, OnlyAMarkersOwnFileByItsWrittenNameCounts) {
  const std::string marker = marker_text({});
  const std::string temp = "..placeholder-data.123-4-0abc12ef.tmp";
  const auto file = [](const std::string& name, const std::string& text) {
    return [=] { write_text(fs::path("set") / name, text); };
  };
  const struct {
    const char* what;
    std::vector<std::function<void()>> make;
    bool taken;
  } cases[] = {
      {"the marker a first build writes", {file(temp, marker)}, true},
      {"the start of one", {file(temp, marker.substr(0, 25))}, true},
      {"two, one empty", {file(temp, marker), file("..placeholder-data.77-1-ffffffff.tmp", "")}, true},
      {"a marker with records", {file(temp, marker_text({{"sound", {"sound d 755"}}}))}, true},
      {"other text", {file(temp, "placeholder data sets\n")}, false},
      {"beside a file of the user's", {file(temp, marker), file("mine.txt", "mine")}, false},
      {"a folder by that name", {[&] { fs::create_directories(fs::path("set") / temp); }}, false},
      {"a link to a marker's file",
       {[&] {
         write_text("m", marker);
         fs::create_symlink("../m", fs::path("set") / temp);
       }},
       false},
      {"one dot before the marker's name", {file(temp.substr(1), marker)}, false},
      {"seven digits of its random part", {file("..placeholder-data.123-4-0abc12e.tmp", marker)}, false},
      {"capitals in its random part", {file("..placeholder-data.123-4-0ABC12EF.tmp", marker)}, false},
      {"no count of writes", {file("..placeholder-data.123-0abc12ef.tmp", marker)}, false},
      {"a process number that is not one", {file("..placeholder-data.1x3-4-0abc12ef.tmp", marker)}, false},
      {"more after .tmp", {file(temp + "x", marker)}, false},
      {"another file's written name", {file("..placeholder-build.123-4-0abc12ef.tmp", marker)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("set");
    fs::create_directory("set");
    for (const auto& make : c.make) make();
    const std::vector<std::string> before = names_in("set");
    MadeFolders made;
    std::string error;
    EXPECT_EQ(prepare_placeholder_folder("set", &made, &error), c.taken) << error;
    if (!c.taken) {
      EXPECT_EQ(error, "set is neither empty nor a placeholder data folder");
    }
    EXPECT_EQ(names_in("set"), before);
  }
}

}  // namespace
