// A build takes out of the set only what a build put there and nobody changed since: an old form
// of a part holding anything else (a folder a user extracted an archive into and edited, a part of
// a set an earlier version built) stays where it is, and the build names it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/placeholder_data.h"
#include "tools/placeholder_folder.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

bool is_archive(const std::string& part) { return part.size() > 4 && part.substr(part.size() - 4) == ".qvk"; }

class PlaceholderOwnParts : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qm_own_parts_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// One old form of a part, recorded as a build left it, then changed (or not) before a swap that puts
// the other form in: only the unchanged one goes.
TEST_F(PlaceholderOwnParts, AnOldFormGoesOnlyAsABuildLeftIt) {
  const struct {
    const char* what;
    const char* old;  // the old form; the other form of the same top is built
    std::function<void(const fs::path& old)> change;
    bool recorded;
    bool kept;
  } cases[] = {
      {"an untouched folder", "sound", [](const fs::path&) {}, true, false},
      {"an untouched archive", "sound.qvk", [](const fs::path&) {}, true, false},
      {"a folder not recorded", "sound", [](const fs::path&) {}, false, true},
      {"an archive not recorded", "sound.qvk", [](const fs::path&) {}, false, true},
      {"a file written to", "sound", [](const fs::path& old) { write_text(old / "cv" / "a.ogg", "edited by hand"); },
       true, true},
      {"a file added", "sound", [](const fs::path& old) { write_text(old / "mine.ogg", "mine"); }, true, true},
      {"a folder added", "sound", [](const fs::path& old) { fs::create_directory(old / "mine"); }, true, true},
      {"a file removed", "sound", [](const fs::path& old) { fs::remove(old / "b.ogg"); }, true, true},
      // The same bytes and time in a new file: only what the file is tells it apart.
      {"a file replaced by a copy", "sound",
       [](const fs::path& old) {
         fs::copy_file(old / "b.ogg", old / "copy");
         const auto time = fs::last_write_time(old / "b.ogg");
         fs::rename(old / "copy", old / "b.ogg");
         fs::last_write_time(old / "b.ogg", time);
       },
       true, true},
      {"an archive whose time changed", "sound.qvk",
       [](const fs::path& old) { fs::last_write_time(old, fs::last_write_time(old) - std::chrono::seconds(5)); },
       true, true},
      {"a folder swapped for a link to it", "sound",
       [](const fs::path& old) {
         fs::rename(old, old.parent_path() / "elsewhere");
         fs::create_directory_symlink("elsewhere", old);
       },
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    const fs::path old = dir_ / c.old;
    if (is_archive(c.old)) {
      write_text(old, "old archive");
    } else {
      write_text(old / "b.ogg", "b");
      write_text(old / "cv" / "a.ogg", "a");
    }
    const int root = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    PartRecords recorded;
    if (c.recorded) {
      ASSERT_TRUE(describe_part(root, c.old, &recorded[c.old]));
    }
    c.change(old);
    std::string error, build_name;
    int build = -1;
    ASSERT_TRUE(make_build_folder(root, &build_name, &build, &error)) << error;
    const std::string built = is_archive(c.old) ? "sound" : "sound.qvk";
    write_text(is_archive(built) ? dir_ / build_name / built : dir_ / build_name / built / "new", "new");
    std::vector<std::string> kept;
    EXPECT_TRUE(swap_in_parts(root, build, {"00", "sound"}, {built}, recorded, &kept, &error)) << error;
    ::close(build);
    EXPECT_TRUE(remove_entry_at(root, build_name));
    ::close(root);
    EXPECT_EQ(kept, c.kept ? std::vector<std::string>{c.old} : std::vector<std::string>{});
    EXPECT_EQ(fs::exists(fs::symlink_status(old)), c.kept);
    EXPECT_EQ(read_text(is_archive(built) ? dir_ / built : dir_ / built / "new"), "new");
  }
}

// Through whole builds of a set (parts written by hand): the set's marker holds what each build put
// in, and the next build trusts that record alone.
TEST_F(PlaceholderOwnParts, TheMarkerRecordsWhatEachBuildPutIn) {
  const fs::path set = dir_ / "set";
  // One build, putting in parts (a folder "NAME" or an archive "NAME.qvk") of the tops "00" and
  // "sound"; meanwhile does whatever else happens beside it. Returns what it kept.
  const auto build = [&](const std::vector<std::string>& parts, const std::function<void()>& meanwhile) {
    SetBuild b;
    std::string notice, error;
    EXPECT_TRUE(b.open(set.string(), &notice, &error)) << error;
    if (b.first()) write_text(set / kPlaceholderMarker, marker_text({}));
    EXPECT_TRUE(b.make_build_folder(&error)) << error;
    for (const std::string& part : parts)
      write_text(is_archive(part) ? set / b.build_name() / part : set / b.build_name() / part / "in", "new " + part);
    meanwhile();
    std::vector<std::string> kept;
    EXPECT_TRUE(b.swap_in({"00", "sound"}, parts, &kept, &error)) << error;
    return kept;
  };
  const auto nothing = [] {};
  const struct {
    const char* what;
    std::function<void()> before;  // done to the loose set before the packed build
    std::vector<std::string> kept;
  } cases[] = {
      {"left as built", nothing, {}},
      {"a file edited", [&] { write_text(set / "sound" / "in", "edited"); }, {"sound"}},
      {"the marker cut short",
       [&] {
         const std::string marker = read_text(set / kPlaceholderMarker);
         write_text(set / kPlaceholderMarker, marker.substr(0, marker.size() - 1));
       },
       {"00", "sound"}},
      // What a set an earlier version built has: no record.
      {"a marker with no record", [&] { write_text(set / kPlaceholderMarker, "placeholder data set\n"); },
       {"00", "sound"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    EXPECT_EQ(build({"00", "sound"}, nothing), std::vector<std::string>{});
    c.before();
    const std::string sound = read_text(set / "sound" / "in");
    EXPECT_EQ(build({"00.qvk", "sound.qvk"}, nothing), c.kept);
    for (const std::string top : {"00", "sound"}) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), top) != c.kept.end();
      EXPECT_EQ(fs::exists(set / top), kept) << top;
    }
    if (!c.kept.empty()) {
      EXPECT_EQ(read_text(set / "sound" / "in"), sound);
    }
    // The packed parts are on record now, and go when the set is built loose again.
    EXPECT_EQ(build({"00", "sound"}, nothing), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(set / "sound.qvk"));
  }

  // A folder another process makes in a first build's set while it builds is not the build's.
  fs::remove_all(dir_);
  EXPECT_EQ(build({"00.qvk", "sound.qvk"}, [&] { write_text(set / "sound" / "theirs", "theirs"); }),
            std::vector<std::string>{"sound"});
  EXPECT_EQ(read_text(set / "sound" / "theirs"), "theirs");
  EXPECT_EQ(build({"00.qvk", "sound.qvk"}, nothing), std::vector<std::string>{"sound"});
  EXPECT_EQ(read_text(set / "sound" / "theirs"), "theirs");
}

// The line names each part kept, and what the game reads where a kept one stands beside a part of
// the same top that was built: the archive, whichever of the two it is.
TEST(PlaceholderKeptLine, NamesEachPartAndWhatTheGameReads) {
  EXPECT_EQ(kept_parts_line("set", {"sound"}, {"00.qvk", "sound.qvk"}),
            "kept what no build wrote: set/sound (the game reads set/sound.qvk)");
  EXPECT_EQ(kept_parts_line("set", {"sound.qvk", "01"}, {"00", "sound"}),
            "kept what no build wrote: set/sound.qvk (which the game reads in place of set/sound), set/01");
}

}  // namespace
