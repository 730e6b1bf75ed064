// A rebuild over an old part it cannot move out of its place (a folder the user may not write to) is
// refused before the first part moves, naming each such part and how to free it: the set stays as it
// was, not half new. Run as an ordinary user, whose rights, unlike root's, a mode can take away.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "set_build_by_hand.h"
#include "support/child_said.h"
#include "support/text_files.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_folder.h"

namespace {

namespace fs = std::filesystem;
using by_hand::build_set;
using by_hand::Built;
using fixture::read_text;

constexpr uid_t kNobody = 65534;

// Every entry below dir, hidden ones too, with its inode, owner, mode and a file's bytes: what a
// refused rebuild may not change.
std::map<std::string, std::string> tree_of(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    tree[fs::relative(e.path(), dir).string()] =
        std::to_string(st.st_ino) + " " + std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) +
        (S_ISREG(st.st_mode) ? " " + read_text(e.path()) : "");
  }
  return tree;
}

void give_to(const fs::path& dir, uid_t uid) {
  ASSERT_EQ(::lchown(dir.c_str(), uid, uid), 0);
  for (const auto& e : fs::recursive_directory_iterator(dir)) ASSERT_EQ(::lchown(e.path().c_str(), uid, uid), 0);
}

class PlaceholderReplace : public by_hand::SetFolderTest {};

TEST_F(PlaceholderReplace, AnOldFolderTheUserCannotMoveIsNamedBeforeAnythingMoves) {
  fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
  const std::string set = set_.string();
  const struct {
    const char* what;
    std::vector<std::string> old, built;
    std::vector<std::pair<std::string, fs::perms>> modes;  // of old parts, the rest the user's to write
    bool roots = false;  // those parts root's, not the user's
    bool link = false;   // sound a link to a folder of mode 555
    std::string error;   // "" when the rebuild goes through
  } cases[] = {
      {"a folder over a folder", {"00", "sound"}, {"00", "sound"}, {{"sound", fs::perms(0555)}}, false, false,
       set + "/sound is read-only (mode 555), so a rebuild cannot replace it: make it writable (chmod u+w " + set +
           "/sound) or move it away"},
      {"an archive over a folder", {"00", "sound"}, {"00.qvk", "sound.qvk"}, {{"sound", fs::perms(0555)}}, false,
       false,
       set + "/sound is read-only (mode 555), so a rebuild cannot replace it: make it writable (chmod u+w " + set +
           "/sound) or move it away"},
      {"two folders, one of a top not built", {"00", "sound"}, {"00"},
       {{"00", fs::perms(0500)}, {"sound", fs::perms(02555)}}, false, false,
       set + "/00 (mode 500) and " + set + "/sound (mode 2555) are read-only, so a rebuild cannot replace them: " +
           "make them writable (chmod u+w " + set + "/00 " + set + "/sound) or move them away"},
      {"a folder of another owner", {"00", "sound"}, {"00", "sound"}, {{"sound", fs::perms(0755)}}, true, false,
       set + "/sound (mode 755, owner 0) is read-only to this user, so a rebuild cannot replace it: have the owner " +
           "make it writable, or move it away"},
      // What moves as itself needs no right of its own.
      {"read-only archives of another owner", {"00.qvk", "sound.qvk"}, {"00", "sound"},
       {{"00.qvk", fs::perms(0444)}, {"sound.qvk", fs::perms(0444)}}, true, false, ""},
      {"a link to a read-only folder", {"00"}, {"00", "sound"}, {}, false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    fs::remove_all(dir_ / "theirs");
    ASSERT_EQ(build_set(set_, c.old).kept, std::vector<std::string>{});
    give_to(set_, kNobody);
    for (const auto& [part, mode] : c.modes) {
      if (c.roots) {
        ASSERT_EQ(::lchown((set_ / part).c_str(), 0, 0), 0);
      }
      fs::permissions(set_ / part, mode);
    }
    if (c.link) {
      fs::create_directories(dir_ / "theirs");
      give_to(dir_ / "theirs", kNobody);
      fs::permissions(dir_ / "theirs", fs::perms(0555));
      fs::create_directory_symlink(dir_ / "theirs", set_ / "sound");
      ASSERT_EQ(::lchown((set_ / "sound").c_str(), kNobody, kNobody), 0);
    }
    const auto before = tree_of(set_);
    const auto rebuild = [&] {
      return said_as_nobody([&] {
        const Built b = build_set(set_, c.built);
        return b.swapped ? std::string("swapped") : "failed: " + b.error + (b.left.empty() ? "" : "; " + b.left);
      });
    };
    if (c.error.empty()) {
      EXPECT_EQ(rebuild(), "swapped");
      continue;
    }
    EXPECT_EQ(rebuild(), "failed: " + c.error);
    // Byte for byte as it was, and no build folder left.
    EXPECT_EQ(tree_of(set_), before);
    if (c.roots) continue;
    // The fix it names frees the set.
    for (const auto& [part, mode] : c.modes) fs::permissions(set_ / part, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(rebuild(), "swapped");
  }
}

// A loose build of language 0 over set, as the command runs it; "built", or what it said.
std::string rebuild_loose(const fs::path& set, PlaceholderSummary* summary) {
  PlaceholderOptions options;
  options.languages = {0};
  options.short_sounds = true;
  options.loose = true;
  std::string error;
  return build_placeholder_data(set.string(), options, summary, &error) ? "built" : error;
}

// A folder part no rename can move (one in an overlay's lower layer, as in a container image, or a
// mount point) stops a rebuild before anything is drawn, named with what to do; the set stays.
TEST_F(PlaceholderReplace, AnOldFolderThatCannotMoveStopsTheBuildBeforeTheDrawing) {
  const std::string set = set_.string();
  const std::string layer = " (Invalid cross-device link: it lies on another file system or layer, as in a container "
                            "image), so a rebuild cannot replace it: copy the set into a folder of its own, or build "
                            "into a new folder";
  const struct {
    const char* what;
    std::vector<std::string> unmovable;
    int error_no;
    std::string said;
  } cases[] = {
      {"a folder on a lower layer", {"sound"}, EXDEV, set + "/sound cannot be moved within " + set + layer},
      {"two folders on a lower layer", {"00", "sound"}, EXDEV,
       set + "/00 and " + set + "/sound cannot be moved within " + set +
           " (Invalid cross-device link: they lie on another file system or layer, as in a container image), so a "
           "rebuild cannot replace them: copy the set into a folder of its own, or build into a new folder"},
      {"a mount point", {"00"}, EBUSY,
       set + "/00 cannot be moved within " + set +
           " (Device or resource busy: something is mounted on it), so a rebuild cannot replace it: unmount it, or "
           "build into a new folder"},
      {"another cause", {"00"}, EIO,
       set + "/00 cannot be moved within " + set + " (Input/output error), so a rebuild cannot replace it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    const auto before = tree_of(set_);
    // Any rename of the part out of its place fails, as the kernel refuses it.
    g_rename_fault = [&c](int, const char* from, int, const char*, unsigned) {
      return std::find(c.unmovable.begin(), c.unmovable.end(), from) != c.unmovable.end() ? c.error_no : 0;
    };
    PlaceholderSummary summary;
    EXPECT_EQ(rebuild_loose(set_, &summary), c.said);
    g_rename_fault = {};
    EXPECT_EQ(summary.files, 0);
    EXPECT_EQ(tree_of(set_), before);
  }
}

// A part the trial move could not tell (it moved then, or the build ran without one) that the swap
// cannot move is said the same way, with what to do, by either way the swap moves it.
TEST_F(PlaceholderReplace, AnOldFolderTheSwapCannotMoveIsSaidWithWhatToDo) {
  const std::string set = set_.string();
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchanged" : "moved out first");
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    g_refuse_exchange = !exchange;
    g_rename_fault = [](int, const char* from, int, const char* to, unsigned) {
      return std::string(from) == "sound" && std::string(to) != "aside.sound" ? EXDEV : 0;
    };
    const by_hand::Built again = build_set(set_, {"00", "sound"});
    g_rename_fault = {};
    EXPECT_FALSE(again.swapped);
    EXPECT_EQ(again.error, set + "/sound cannot be moved within " + set +
                               " (Invalid cross-device link: it lies on another file system or layer, as in a "
                               "container image), so a rebuild cannot replace it: copy the set into a folder of "
                               "its own, or build into a new folder");
    EXPECT_EQ(fixture::read_text(set_ / "sound" / "img" / "in"), "new sound");
  }
}

// The trial move takes a folder part out of its place for a moment: a build killed then leaves it
// in its build folder, and the next build puts it back before anything else.
TEST_F(PlaceholderReplace, AFolderOutForItsTrialMoveGoesBackAfterAKill) {
  ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
  const auto before = tree_of(set_);
  said_in_child([this] {
    g_rename_fault = [](int, const char*, int, const char* to, unsigned) {
      if (fs::path(to).filename() == "00") ::_exit(0);  // killed as 00 was to go back
      return 0;
    };
    PlaceholderSummary summary;
    return rebuild_loose(set_, &summary);
  });
  ASSERT_FALSE(fs::exists(set_ / "00"));
  SetBuild next;
  std::string notice, error;
  ASSERT_TRUE(next.open(set_.string(), &notice, &error)) << error;
  EXPECT_EQ(notice.rfind("removed the build folder a stopped build left: " + set_.string() + "/.placeholder-build-", 0),
            0u)
      << notice;
  EXPECT_EQ(tree_of(set_), before);
}

}  // namespace
