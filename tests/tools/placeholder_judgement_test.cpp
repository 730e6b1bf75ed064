// One rule judges every old part a rebuild meets, wherever it stands (swapped, in a failing build's
// folder, in a stopped build's): it goes file by file only when it stands as recorded as a whole,
// and any other goes back whole. So a build stopped at any step never leaves a part gutted, and what
// the build says of a kept part names the real cause.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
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
using fixture::names_in;
using fixture::read_text;
using fixture::write_text;

// What the hooks do in a case, set by the case.
std::function<void(SwapStep, int, const std::string&)> g_at_swap;
std::function<void(RemoverStep, int, const std::string&)> g_at_remover;

class PlaceholderJudgement : public SetFolderTest {
 protected:
  void SetUp() override {
    SetFolderTest::SetUp();
    g_swap_hooks.at = [](SwapStep step, int root, const std::string& part) {
      if (g_at_swap) g_at_swap(step, root, part);
    };
    g_remover_hooks.at = [](RemoverStep step, int dir, const std::string& name) {
      if (g_at_remover) g_at_remover(step, dir, name);
    };
  }
  void TearDown() override {
    g_at_swap = {};
    g_at_remover = {};
    g_remover_hooks = {};
    SetFolderTest::TearDown();
  }
};

// Whatever a build leaves in the set that is no part: a build folder, a part under a build's name
// for it, a part kept beside its place.
std::vector<std::string> leftovers_in(const fs::path& set) {
  std::vector<std::string> left;
  for (const std::string& name : names_in(set))
    if (name.rfind(".placeholder-build", 0) == 0 || name.rfind("old.", 0) == 0 || name.rfind("gone.", 0) == 0 ||
        name.find(".kept") != std::string::npos)
      left.push_back(name);
  return left;
}

std::string build_folder_in(const fs::path& set) {
  for (const std::string& name : names_in(set))
    if (name.rfind(".placeholder-build-", 0) == 0) return name;
  return "";
}

// The build folder of the set open at root.
fs::path build_folder_of(int root) {
  const fs::path set = fs::read_symlink("/proc/self/fd/" + std::to_string(root));
  return set / build_folder_in(set);
}

// Builds built over the set in a forked child that arm() set up to end itself (by _exit(0) or
// SIGKILL) at one moment; a child that ran to its end fails the test.
void stopped_build(const fs::path& set, const std::vector<std::string>& built, const std::function<void()>& arm) {
  const pid_t child = ::fork();
  if (child == 0) {
    arm();
    build_set(set, built, [&](const fs::path& build) {
      for (const std::string& part : built) write_text(file_of(build, part), "stopped " + part);
    });
    ::_exit(1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
      << status;
}

void kill_now() { ::raise(SIGKILL); }

int g_exchanges = 0;  // of 00, in the child
int g_checked = 0;    // files of the old sound checked, in the child

// A user's part (00 holding a file of theirs, or sound with its file edited in place) through a
// build killed at each step that touches it or the part after it (two files in each, so a part
// stopped half taken apart is met too), then one more build: the user's
// part stands whole in its place and is kept, every other part is the new build's, and nothing of
// either build is left.
TEST_F(PlaceholderJudgement, AStoppedBuildNeverLeavesAPartGutted) {
  const std::vector<std::string> loose = {"00", "sound"}, packed = {"00.qvk", "sound.qvk"};
  const auto at_swap = [](SwapStep at, const char* which) {
    return [at, which] {
      g_at_swap = [at, which](SwapStep step, int, const std::string& part) {
        if (step == at && part == which) kill_now();
      };
    };
  };
  // At the second file of the old sound, the first gone.
  const auto at_remover = [](RemoverStep at) {
    return [at] {
      g_at_remover = [at](RemoverStep step, int, const std::string& name) {
        if (step == at && name.find("sound") != std::string::npos && ++g_checked == 2) ::_exit(0);
      };
    };
  };
  const struct {
    const char* what;
    std::vector<std::string> built;
    const char* users;  // the part the user changed: "00" gains a file, "sound" has its file edited
    std::function<void()> arm;
  } cases[] = {
      {"loose, once the new 00 went in", loose, "00", at_swap(SwapStep::kMovedIn, "00")},
      {"loose, the old 00 judged another's", loose, "00", at_swap(SwapStep::kJudged, "00")},
      {"loose, at the exchange that puts the old 00 back", loose, "00",
       [] {
         g_rename_fault = [](int, const char*, int, const char* to, unsigned flags) {
           if ((flags & RENAME_EXCHANGE) && std::strcmp(to, "00") == 0 && ++g_exchanges == 2) kill_now();
           return 0;
         };
       }},
      {"loose, the old sound judged a build's", loose, "00", at_swap(SwapStep::kJudged, "sound")},
      {"loose, a file of the old sound checked", loose, "00", at_remover(RemoverStep::kChecked)},
      {"loose, a file of the old sound about to go", loose, "00", at_remover(RemoverStep::kLastChecked)},
      {"loose, the edited old sound judged another's", loose, "sound", at_swap(SwapStep::kJudged, "sound")},
      {"loose to archives, the old 00 judged another's", packed, "00", at_swap(SwapStep::kJudged, "00")},
      {"loose to archives, as the old 00 goes back", packed, "00",
       [] {
         g_rename_fault = [](int, const char* from, int, const char* to, unsigned) {
           if (std::strcmp(from, "old.00") == 0 && std::strcmp(to, "00") == 0) kill_now();
           return 0;
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, loose, [](const fs::path& build) {
                for (const char* part : {"00", "sound"}) write_text(build / part / "img" / "two", "two");
              }).kept,
              std::vector<std::string>{});
    const std::string users = c.users;
    if (users == "00")
      write_text(set_ / "00" / "mine.txt", "mine");
    else
      edit_in_place(set_ / "sound" / "img" / "in");
    const std::string users_file = read_text(set_ / users / "img" / "in");
    stopped_build(set_, c.built, c.arm);
    g_rename_fault = {};
    const Built next = build_set(set_, c.built);
    EXPECT_TRUE(next.swapped) << next.error;
    EXPECT_EQ(next.kept, std::vector<std::string>{users});
    EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{}) << next.notice;
    // The user's part whole, in its place; every other part as this build wrote it.
    const std::vector<std::string> whole =
        users == "00" ? std::vector<std::string>{"img", "mine.txt"} : std::vector<std::string>{"img"};
    EXPECT_EQ(names_in(set_ / users), whole);
    EXPECT_EQ(names_in(set_ / users / "img"), (std::vector<std::string>{"in", "two"}));
    EXPECT_EQ(read_text(set_ / users / "img" / "in"), users_file);
    for (const std::string& part : c.built)
      if (part != users) {
        EXPECT_EQ(read_text(file_of(set_, part)), "new " + part);
      }
  }
}

// A build failing (here by an exception) while the old sound, judged the build's, is out of its
// place and the user has written into it: its clean-up judges it whole again, and as this build's
// own folder takes no part out of the set, the new sound stays in place and the old one, whole,
// goes beside it.
TEST_F(PlaceholderJudgement, AFailingBuildKeepsAPartWrittenIntoBesideTheNewOne) {
  ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
  g_at_swap = [](SwapStep step, int root, const std::string& part) {
    if (step != SwapStep::kJudged || part != "sound") return;
    write_text(build_folder_of(root) / "sound" / "mine", "mine");
    throw std::runtime_error("failed");
  };
  EXPECT_THROW(build_set(set_, {"00", "sound"}), std::runtime_error);
  EXPECT_EQ(read_text(set_ / "sound" / "img" / "in"), "new sound");
  EXPECT_EQ(names_in(set_ / "sound.kept"), (std::vector<std::string>{"img", "mine"}));
  EXPECT_EQ(read_text(set_ / "sound.kept" / "img" / "in"), "new sound");
  EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{"sound.kept"});
}

// A build stopped while a file of the old 00 stood aside, checked, and a file made at that file's
// place meanwhile: the next build puts the stopped build's file beside it, names it where it ends
// up (with the rest of that part, beside the new one), and leaves no build folder.
TEST_F(PlaceholderJudgement, AFileAsideWhosePlaceWasTakenGoesBeside) {
  ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
  stopped_build(set_, {"00", "sound"}, [] {
    g_at_remover = [](RemoverStep step, int, const std::string&) {
      if (step == RemoverStep::kChecked) ::_exit(0);
    };
  });
  const std::string build = build_folder_in(set_);
  std::string place;
  for (const std::string& name : names_in(set_ / build))
    if (aside_file_place(name, &place)) break;
  ASSERT_FALSE(place.empty());
  write_text(set_ / place, "theirs");
  const Built next = build_set(set_, {"00", "sound"});
  EXPECT_TRUE(next.swapped) << next.error;
  const std::string kept = (set_ / "00.kept" / "img" / "in.kept").string();
  EXPECT_NE(next.notice.find("kept an old part a stopped build had out of its place: " +
                             (set_ / "00" / "img" / "in").string() + " (now " + kept +
                             ", which the game does not read)"),
            std::string::npos)
      << next.notice;
  EXPECT_EQ(read_text(kept), "new 00");
  EXPECT_EQ(read_text(set_ / "00.kept" / "img" / "in"), "theirs");
  EXPECT_EQ(read_text(set_ / "00" / "img" / "in"), "new 00");
  EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{"00.kept"});
}

// The line a build says of a part it kept names what kept it: a second link (loose, or the other
// form of the part), a folder made read-only after the judgement, a removal that failed part way
// leaving only a build's files, a file that could not go back, which the next build names too.
TEST_F(PlaceholderJudgement, AKeptPartIsNamedWithItsRealCause) {
  const std::vector<std::string> loose = {"00", "sound"}, packed = {"00.qvk", "sound.qvk"};
  const std::string sound = (set_ / "sound").string(), file = (set_ / "sound" / "img" / "in").string();
  const std::string beside = " is kept as " + sound + ".kept, which the game does not read";
  const struct {
    const char* what;
    std::vector<std::string> built;
    std::function<void()> arm;
    std::vector<std::string> kept;
    std::string said;     // the whole line, or with stranded, its start
    bool stranded = false;  // a file stays in the build folder, named
  } cases[] = {
      {"a second link", loose, [&] { ASSERT_EQ(::link(file.c_str(), (dir_ / "mylink").c_str()), 0); }, {"sound"},
       file + " has a second link, so " + sound + " is kept (the game reads it in place of this build's); to have "
       "this build's, move or remove the kept one and build again"},
      {"a second link, archives built", packed,
       [&] { ASSERT_EQ(::link(file.c_str(), (dir_ / "mylink").c_str()), 0); }, {"sound"},
       file + " has a second link, so " + sound + " is kept (the game reads " + sound + ".qvk); to have the game read " +
           sound + ", build with --loose or move " + sound + ".qvk away"},
      {"a folder made read-only once judged", loose,
       [] {
         g_at_swap = [](SwapStep step, int root, const std::string& part) {
           if (step == SwapStep::kJudged && part == "sound") {
             ASSERT_EQ(::chmod((build_folder_of(root) / "sound" / "img").c_str(), 0555), 0);
           }
         };
       },
       {}, "an old part this build could not remove (Permission denied: " + sound + "/img was made read-only)" + beside},
      {"a removal failing part way", loose,
       [] {
         g_rename_fault = [](int, const char* from, int, const char* to, unsigned) {
           return std::strcmp(from, "in") == 0 && std::strstr(to, "gone.sound") ? EIO : 0;
         };
       },
       {}, "an old part this build could not remove (Input/output error)" + beside +
               "; it holds only what a build wrote, so you may remove it"},
      {"a file that cannot go back", loose,
       [] {
         g_at_remover = [](RemoverStep step, int dir, const std::string& name) {
           if (step == RemoverStep::kChecked && name.find("sound") != std::string::npos) {
             ASSERT_EQ(::fchmodat(dir, name.c_str(), 0600, 0), 0);
           }
         };
         g_rename_fault = [](int, const char* from, int, const char* to, unsigned) {
           return std::strstr(from, "aside.") && std::strstr(from, "sound") && std::strcmp(to, "in") == 0 ? EIO : 0;
         };
       },
       {}, "an old part this build could not remove (Input/output error)" + beside, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    fs::remove(dir_ / "mylink");
    ASSERT_EQ(build_set(set_, loose).kept, std::vector<std::string>{});
    c.arm();
    const Built b = build_set(set_, c.built);
    g_rename_fault = {};
    g_at_swap = {};
    g_at_remover = {};
    EXPECT_TRUE(b.swapped) << b.error;
    EXPECT_EQ(b.kept, c.kept);
    if (!c.stranded) {
      EXPECT_EQ(b.said, c.said);
      EXPECT_EQ(build_folder_in(set_), "");
      continue;
    }
    // The file by its own place, where it stands, and what to do; the next build says the same.
    const fs::path build = set_ / build_folder_in(set_);
    ASSERT_EQ(names_in(build).size(), 1u);
    const std::string stands = (build / names_in(build)[0]).string();
    // Its part went beside its place, so the file goes with it; later builds find its place taken.
    EXPECT_EQ(b.said, file + " could not be put back (Input/output error): it stands as " + stands +
                          ", in a build folder no build removes; move it to " + sound + ".kept/img/in" +
                          ", where the rest of its part is; " + c.said);
    for (int later = 0; later < 2; ++later) {
      const Built next = build_set(set_, loose);
      EXPECT_EQ(next.notice, file + " could not be put back: it stands as " + stands +
                                 ", in a build folder no build removes; move it out where you want it: its place "
                                 "is taken, or its folder gone");
    }
    // Its place free again, the file is to go back there.
    fs::remove(file);
    EXPECT_EQ(build_set(set_, loose).notice, file + " could not be put back: it stands as " + stands +
                                                 ", in a build folder no build removes; move it back to " + file);
    struct stat st;
    ASSERT_EQ(::stat(stands.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

// A set built by root in a folder anyone may write, rebuilt by another user: no read lease can be
// had on root's files, so the build cannot tell whether a program holds them open for writing, and
// says so once, for every part, as it ends.
TEST_F(PlaceholderJudgement, FilesNoLeaseCouldCheckAreSaid) {
  fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
  ASSERT_EQ(said_in_child([this] {
              ::umask(0);
              return build_set(set_, {"00", "sound"}).error;
            }),
            "");
  const std::string said = said_as_nobody([this] {
    const Built b = build_set(set_, {"00", "sound"});
    return b.swapped ? b.said : "failed: " + b.error;
  });
  EXPECT_EQ(said, "could not tell whether a program holds 1 file of " + (set_ / "00").string() + " and 1 of " +
                     (set_ / "sound").string() +
                     " open for writing (they belong to user 0, and only their owner or root may ask): what such a "
                     "program writes after this build is lost");
  EXPECT_EQ(read_text(set_ / "sound" / "img" / "in"), "new sound");
  EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{});
}

}  // namespace
