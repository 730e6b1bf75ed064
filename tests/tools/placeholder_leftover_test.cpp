// What a rebuild leaves when it is stopped at any moment of its clean-up, or cannot take an old part
// apart: the next build knows every build folder for what it is. One a stopped build left goes, a
// file it had aside put back in its place first; one that holds what a build could not put back is
// named by every later build, with what it holds, until the user moves it out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "set_build_by_hand.h"
#include "support/child_said.h"
#include "support/text_files.h"
#include "tools/part_records.h"
#include "tools/placeholder_folder.h"

namespace {

using namespace by_hand;
namespace fs = std::filesystem;
using fixture::read_text;
using fixture::write_text;

class PlaceholderLeftover : public SetFolderTest {
 protected:
  void TearDown() override {
    g_remover_hooks = {};
    SetFolderTest::TearDown();
  }
};

std::vector<std::string> build_folders_in(const fs::path& set) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(set))
    if (e.path().filename().string().rfind(".placeholder-build", 0) == 0) found.push_back(e.path().filename());
  return found;
}

// Runs stop in a forked child, which ends itself (status 0) at the moment it chose.
void stopped_in_child(const std::function<void()>& stop) {
  const pid_t child = ::fork();
  if (child == 0) {
    stop();
    ::_exit(1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A build stopped as it clears a build folder, its swap record gone and its build marker not yet:
// its own at the end of its swap, or one a stopped build left, cleared as the next build opens the
// set. The build after removes the folder, and says so.
TEST_F(PlaceholderLeftover, AClearStoppedBeforeTheBuildMarkerGoesLeavesAFolderTheNextRemoves) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "its own folder" : "a stopped build's folder");
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    if (!own)
      stopped_in_child([this] {
        g_swap_hooks.at = [](SwapStep step, int, const std::string& part) {
          if (step == SwapStep::kMovedIn && part == "sound") ::_exit(0);
        };
        build_set(set_, {"00", "sound"});
      });
    stopped_in_child([this] {
      g_swap_hooks.at = [](SwapStep step, int, const std::string&) {
        if (step == SwapStep::kCleared) ::_exit(0);
      };
      build_set(set_, {"00", "sound"});
    });
    ASSERT_EQ(build_folders_in(set_).size(), 1u);
    const std::string left = build_folders_in(set_)[0];
    const Built next = build_set(set_, {"00", "sound"});
    EXPECT_EQ(next.notice, "removed the build folder a stopped build left: " + (set_ / left).string());
    EXPECT_EQ(next.kept, std::vector<std::string>{});
    EXPECT_EQ(build_folders_in(set_), std::vector<std::string>{});
    EXPECT_EQ(read_text(set_ / "sound" / "img" / "in"), "new sound");
  }
}

// A build folder's marker is the last thing a stopped clean-up took out of it: an empty one goes.
// One that holds anything but has no marker is a user's to empty, and is named build after build.
// A folder of another name is none of a build's.
TEST_F(PlaceholderLeftover, AnEmptyBuildFolderGoesAndOneHoldingAUsersIsNamed) {
  const struct {
    const char* what;
    const char* name;
    const char* holds;  // a file in it, none when empty
    bool gone;
    bool named;
  } cases[] = {
      {"an empty build folder", ".placeholder-build-12-0", nullptr, true, false},
      {"an unmarked build folder holding a file", ".placeholder-build-12-0", "sound", false, true},
      {"an empty folder of another name", ".placeholder-build-x", nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    const fs::path folder = set_ / c.name;
    fs::create_directory(folder);
    if (c.holds) write_text(folder / c.holds, "mine");
    const std::string named = folder.string() + " holds what a build could not put back: " +
                              (folder / (c.holds ? c.holds : "")).string() + "; move it out and remove the folder";
    for (int later = 0; later < 2; ++later) {
      const Built b = build_set(set_, {"00", "sound"});
      EXPECT_TRUE(b.swapped) << b.error;
      EXPECT_EQ(fs::exists(folder), !c.gone);
      EXPECT_EQ(b.notice, c.gone && later == 0 ? "removed the build folder a stopped build left: " + folder.string()
                          : c.named         ? named
                                            : "");
    }
    if (c.holds) {
      EXPECT_EQ(read_text(folder / c.holds), "mine");
    }
  }
}

// A build stopped while a file of an old part (00, the first swapped) stood aside in its build
// folder, checked: the next build puts it back in its place first, then judges the part whole. A
// file the user put in the part meanwhile keeps the part; with none, the part goes as recorded.
bool g_user_writes = false;

TEST_F(PlaceholderLeftover, AFileAsideWhenABuildStopsGoesBackToItsPlaceFirst) {
  for (const bool user_writes : {false, true}) {
    SCOPED_TRACE(user_writes ? "a file of the user's put in the part" : "the part as built");
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    g_user_writes = user_writes;
    stopped_in_child([this] {
      g_remover_hooks.at = [](RemoverStep step, int dir, const std::string&) {
        if (step == RemoverStep::kLookedAt && g_user_writes) {
          const int fd = ::openat(dir, "mine", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          if (fd >= 0 && ::write(fd, "mine", 4) == 4) ::close(fd);
        }
        if (step == RemoverStep::kChecked) ::_exit(0);
      };
      build_set(set_, {"00", "sound"}, [](const fs::path& build) { write_text(file_of(build, "00"), "stopped"); });
    });
    const Built next = build_set(set_, {"00", "sound"});
    EXPECT_EQ(next.notice.rfind("removed the build folder a stopped build left: ", 0), 0u) << next.notice;
    EXPECT_EQ(build_folders_in(set_), std::vector<std::string>{});
    EXPECT_EQ(next.kept, user_writes ? std::vector<std::string>{"00"} : std::vector<std::string>{});
    // The user's part back in its place, only what a build wrote gone from it; or the new part in.
    EXPECT_EQ(fixture::names_in(set_ / "00" / "img"), std::vector<std::string>{user_writes ? "mine" : "in"});
    if (!user_writes) {
      EXPECT_EQ(read_text(set_ / "00" / "img" / "in"), "new 00");
    }
  }
}

// As an ordinary user, who owns the set: the old part's folder made read-only (and, in one case,
// written to) the moment the build takes it apart. The build's new part stays in the set; the old
// part, which can neither be taken apart nor moved out of the build folder, stays there whole and
// is named, by this build and by every later one, until the user moves it out.
bool g_done = false;

TEST_F(PlaceholderLeftover, AnOldPartABuildCannotTakeApartIsNamedUntilMovedOut) {
  const struct {
    const char* what;
    std::vector<std::string> built;
    const char* old;   // the old part's name in the build folder
    bool writes;       // the user writes into it too
  } cases[] = {
      {"folders over folders", {"00", "sound"}, "sound", false},
      {"folders over folders, written to", {"00", "sound"}, "sound", true},
      {"archives over folders, its place free", {"00.qvk", "sound.qvk"}, "old.sound", false},
  };
  fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    fs::create_directories(set_);
    ASSERT_EQ(::chown(set_.c_str(), 65534, 65534), 0);
    g_user_writes = c.writes;
    const std::string said = said_as_nobody([&] {
      if (!build_set(set_, {"00", "sound"}).swapped) return std::string("the first build failed");
      g_remover_hooks.at = [](RemoverStep step, int dir, const std::string&) {
        // dir is the old part's img folder: the part itself is the folder above it.
        const fs::path img = fs::read_symlink("/proc/self/fd/" + std::to_string(dir));
        const std::string part = img.parent_path().filename();
        if (step != RemoverStep::kLookedAt || g_done || (part != "sound" && part != "old.sound")) return;
        g_done = true;
        if (g_user_writes) write_text(img / "mine", "mine");
        ::fchmodat(dir, "..", 0555, 0);
      };
      const Built b = build_set(set_, c.built, [](const fs::path& build) {
        for (const char* part : {"sound", "sound.qvk"})
          if (fs::exists(build / part)) write_text(file_of(build, part), "newer");
      });
      return std::string(b.swapped ? "swapped" : "failed: " + b.error) + "|" + b.left + "|" + b.said;
    });
    const std::vector<std::string> folders = build_folders_in(set_);
    ASSERT_EQ(folders.size(), 1u) << said;
    const fs::path left = set_ / folders[0];
    EXPECT_EQ(said, "swapped||an old part this build could not remove (Permission denied) is kept as " +
                        (left / c.old).string() + " in a build folder no build removes, which the game does not read");
    // The build's part stands in the set; the old one, whole, in the build folder.
    const std::string built_sound = c.built[1];
    EXPECT_EQ(read_text(file_of(set_, built_sound)), "newer");
    // Only the build's file of it went; what the user wrote stays with it.
    EXPECT_EQ(fixture::names_in(left / c.old / "img"), c.writes ? std::vector<std::string>{"mine"} : std::vector<std::string>{});
    // Every later build names it with what it holds; once moved out, nothing more is said.
    const std::string named = left.string() + " holds what a build could not put back: " + (left / c.old).string() +
                              "; move it out and remove the folder";
    for (int later = 0; later < 2; ++later) {
      const Built b = build_set(set_, c.built);
      EXPECT_EQ(b.notice, named);
      EXPECT_TRUE(fs::is_directory(left / c.old / "img"));
    }
    fs::permissions(left / c.old, fs::perms::owner_all);
    fs::rename(left / c.old, dir_ / "moved-out");
    fs::remove(left);
    EXPECT_EQ(build_set(set_, c.built).notice, "");
    fs::remove_all(dir_ / "moved-out");
  }
}

}  // namespace
