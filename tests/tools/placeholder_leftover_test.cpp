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
// folder, checked: the next build puts it back in its place first, then goes on taking the part,
// which was judged whole already. A file the user put in the part meanwhile is kept beside the new
// part, as an uninterrupted build keeps it; the new part is whole either way.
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
    EXPECT_EQ(next.kept, std::vector<std::string>{});
    EXPECT_EQ(next.notice.find("what was written into " + (set_ / "00").string() +
                               " while a stopped build swapped it is kept as " + (set_ / "00.kept").string()) !=
                  std::string::npos,
              user_writes)
        << next.notice;
    EXPECT_EQ(fixture::names_in(set_ / "00" / "img"), std::vector<std::string>{"in"});
    EXPECT_EQ(read_text(set_ / "00" / "img" / "in"), "new 00");
    EXPECT_EQ(fs::exists(set_ / "00.kept"), user_writes);
    if (user_writes) {
      EXPECT_EQ(fixture::names_in(set_ / "00.kept" / "img"), std::vector<std::string>{"mine"});
    }
  }
}

// A file another program holds open for writing through the whole rebuild stays, with its part, and
// what the program writes after the build lands in it; the line names the file and where its part
// went. Loose and packed alike.
TEST_F(PlaceholderLeftover, AFileHeldOpenForWritingKeepsItsPart) {
  for (const std::vector<std::string>& built :
       {std::vector<std::string>{"00", "sound"}, std::vector<std::string>{"00.qvk", "sound.qvk"}}) {
    const std::string& sound = built[1];
    SCOPED_TRACE(sound);
    fs::remove_all(set_);
    ASSERT_TRUE(build_set(set_, built).swapped);
    const fs::path file = file_of(set_, sound);
    const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    struct stat held;
    ASSERT_EQ(::fstat(writer, &held), 0);
    const Built b = build_set(set_, built);
    ASSERT_EQ(::write(writer, " and more", 9), 9);
    ::close(writer);
    EXPECT_TRUE(b.swapped) << b.error;
    const fs::path kept = set_ / (sound + ".kept");
    const std::string inside = fs::relative(file, set_ / sound).string();
    const fs::path now = inside == "." ? kept : kept / inside;
    EXPECT_EQ(b.said, file.string() + " was open for writing by another program, so " + (set_ / sound).string() +
                          " is kept as " + kept.string() + ", which the game does not read");
    struct stat after;
    ASSERT_EQ(::stat(now.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, held.st_ino);
    EXPECT_EQ(read_text(now), "new " + sound + " and more");
    EXPECT_EQ(read_text(file_of(set_, sound)), "new " + sound);
    EXPECT_EQ(build_folders_in(set_), std::vector<std::string>{});
  }
}

// As an ordinary user, who owns the set: the old part's folder made read-only (and, in one case,
// written to) the moment the build takes it apart. The build's new part stays in the set; the old
// part, which cannot be taken apart, goes back whole with the mode the user gave it: to its place
// where that is free, else beside it, and is named. No build folder is left for it.
bool g_done = false;

TEST_F(PlaceholderLeftover, AnOldPartABuildCannotTakeApartGoesBackReadOnly) {
  const struct {
    const char* what;
    std::vector<std::string> built;
    const char* back;  // where the old part stands after
    bool writes;       // the user writes into it too
  } cases[] = {
      {"folders over folders", {"00", "sound"}, "sound.kept", false},
      {"folders over folders, written to", {"00", "sound"}, "sound.kept", true},
      {"archives over folders, its place free", {"00.qvk", "sound.qvk"}, "sound", false},
  };
  fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    fs::create_directories(set_);
    ASSERT_EQ(::chown(set_.c_str(), 65534, 65534), 0);
    g_user_writes = c.writes;
    g_done = false;
    const std::string said = said_as_nobody([&] {
      if (!build_set(set_, {"00", "sound"}).swapped) return std::string("the first build failed");
      g_remover_hooks.at = [](RemoverStep step, int dir, const std::string&) {
        // dir is the old part's img folder: the part itself is the folder above it.
        const fs::path img = fs::read_symlink("/proc/self/fd/" + std::to_string(dir));
        const std::string part = img.parent_path().filename();
        if (step != RemoverStep::kLookedAt || g_done || part != "gone.sound") return;
        g_done = true;
        if (g_user_writes) write_text(img / "mine", "mine");
        ::fchmodat(dir, "..", 0555, 0);
      };
      const Built b = build_set(set_, c.built, [](const fs::path& build) {
        for (const char* part : {"sound", "sound.qvk"})
          if (fs::exists(build / part)) write_text(file_of(build, part), "newer");
      });
      g_remover_hooks = {};
      // The next build: a kept folder beside the set is none of its business; one in a part's place
      // that it cannot move out stops it before anything moves.
      const Built next = build_set(set_, c.built);
      return std::string(b.swapped ? "swapped" : "failed: " + b.error) + "|" + b.left + "|" + b.said + "|" +
             next.notice + "|" + next.error;
    });
    const fs::path back = set_ / c.back;
    const bool in_place = std::string(c.back) == "sound";
    const std::string where =
        in_place ? back.string() + " (the game reads " + (set_ / "sound.qvk").string() + "); to have the game read " +
                       back.string() + ", build with --loose or move " + (set_ / "sound.qvk").string() + " away"
                 : back.string() + ", which the game does not read";
    const std::string next_error =
        in_place ? back.string() + " is read-only (mode 555), so a rebuild cannot replace it: make it writable (chmod "
                                   "u+w " + back.string() + ") or move it away"
                 : "";
    EXPECT_EQ(said, "swapped||an old part this build could not remove (Permission denied) is kept as " + where + "||" +
                        next_error);
    EXPECT_EQ(build_folders_in(set_), std::vector<std::string>{});
    // The build's part stands in the set (the next build's, where that one could go on); the old one,
    // whole and read-only as its user left it, beside.
    EXPECT_EQ(read_text(file_of(set_, c.built[1])), in_place ? "newer" : "new sound");
    struct stat st;
    ASSERT_EQ(::stat(back.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0555u);
    // Only the build's file of it went; what the user wrote stays with it.
    EXPECT_EQ(fixture::names_in(back / "img"), c.writes ? std::vector<std::string>{"mine"} : std::vector<std::string>{});
    fs::permissions(back, fs::perms::owner_all);
  }
}

}  // namespace
