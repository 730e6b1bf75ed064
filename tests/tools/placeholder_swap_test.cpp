// What a rebuild's clean-ups take out, each by the one remover: only what stands as a build recorded
// it at the moment it goes, so what another program writes into a part while it is swapped is kept
// and named; and what a build stopped at any step leaves for the next, whose records know every part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_internal.h"
#include "set_build_by_hand.h"
#include "support/child_said.h"
#include "support/text_files.h"
#include "tools/placeholder_folder.h"

namespace {

using namespace by_hand;
using fixture::read_text;
using fixture::write_text;
namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever a build leaves that is no part: a build folder, an old part under its name there, a part
// put beside its place.
std::vector<std::string> leftovers_in(const fs::path& set) {
  std::vector<std::string> left;
  for (const std::string& name : names_in(set))
    if (name.rfind(".placeholder-build", 0) == 0 || name.rfind("old.", 0) == 0 || name.find(".kept") != std::string::npos)
      left.push_back(name);
  return left;
}

class PlaceholderSwap : public SetFolderTest {};

// What a hook does to the set at a step of the swap, for one part.
SwapStep g_step = SwapStep::kMovedIn;
const char* g_part = "";
void (*g_act)(int root, const std::string& part) = nullptr;
int g_held = -1;  // the old part's folder, held open as a shell's working folder is

void act_at_step() {
  g_swap_hooks.at = [](SwapStep step, int root, const std::string& part) {
    if (step == g_step && part == g_part && g_act) g_act(root, part);
  };
}

void write_at(int dir, const char* name, const char* text) {
  const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(::write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
  ::close(fd);
}

// Another program writes into sound by its path the moment the new part stands there, or through a
// folder of the old part it holds open once the old part is out being judged. A new part written
// into goes beside whole, as any part not standing as recorded; of an old part judged the build's,
// only what was written into it after is kept beside. Either is named, and what stands in the place
// is the part that should.
TEST_F(PlaceholderSwap, WhatIsWrittenIntoAPartAsItIsSwappedIsKeptBesideIt) {
  const struct {
    const char* what;
    SwapStep step;
    void (*act)(int root, const std::string& part);
    bool old_edited;                 // so the old part is kept, and the new one comes back out
    std::vector<std::string> aside;  // what sound.kept holds, none when empty
    const char* file;                // a file of it, and what it holds
    const char* holds;
    bool without_exchange;  // the case holds where the file system cannot exchange too
  } cases[] = {
      {"a file made in the new part by its path, the old one kept", SwapStep::kMovedIn,
       [](int root, const std::string&) { write_at(root, "sound/theirs", "theirs"); }, true, {"img", "theirs"}, "theirs",
       "theirs", false},
      {"a file of the new part appended to by its path, the old one kept", SwapStep::kMovedIn,
       [](int root, const std::string&) { write_at(root, "sound/img/in", " edited"); }, true, {"img"}, "img/in",
       "new sound edited", false},
      {"a file made in the old part, the build's, through a folder held open", SwapStep::kJudged,
       [](int, const std::string&) { write_at(g_held, "extracted", "x"); }, false, {"extracted"}, "extracted", "x",
       true},
      {"nothing written, the old part the build's", SwapStep::kJudged, [](int, const std::string&) {}, false, {}, "",
       "", true},
      {"nothing written, the old part kept", SwapStep::kMovedIn, [](int, const std::string&) {}, true, {}, "", "",
       true},
  };
  for (const bool refused : {false, true})
    for (const auto& c : cases) {
      if (refused && !c.without_exchange) continue;
      SCOPED_TRACE(std::string(c.what) + (refused ? ", exchange refused" : ""));
      g_refuse_exchange = refused;
      fs::remove_all(set_);
      ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
      if (c.old_edited) write_text(set_ / "sound" / "img" / "in", "mine");
      g_held = ::open((set_ / "sound").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      g_step = c.step;
      g_part = "sound";
      g_act = c.act;
      act_at_step();
      const Built b = build_set(set_, {"00", "sound"});
      g_swap_hooks = {};
      ::close(g_held);
      EXPECT_TRUE(b.swapped) << b.error;
      EXPECT_EQ(b.left, "");
      EXPECT_EQ(read_text(set_ / "sound" / "img" / "in"), c.old_edited ? "mine" : "new sound");
      EXPECT_EQ(names_in(set_ / "sound"), std::vector<std::string>{"img"});
      const std::string line = "what was written into " + (set_ / "sound").string() +
                               " while this build swapped it is kept as " + (set_ / "sound.kept").string();
      EXPECT_EQ(b.said.find(line) != std::string::npos, !c.aside.empty()) << b.said;
      if (c.aside.empty()) {
        EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{});
        continue;
      }
      EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{"sound.kept"});
      EXPECT_EQ(names_in(set_ / "sound.kept"), c.aside);
      EXPECT_EQ(read_text(set_ / "sound.kept" / c.file), c.holds);
      // Nothing else of either build is in it.
      if (names_in(set_ / "sound.kept").front() == "img") {
        EXPECT_EQ(names_in(set_ / "sound.kept" / "img"), std::vector<std::string>{"in"});
      }
    }
}

// An old part judged the build's goes the moment it is judged, not with the build folder at the end:
// by the time the next part moves in, or the next old form is judged, it is gone from there.
const char* g_gone = "";
int g_looked = 0;  // times the build folder was looked in
int g_found = 0;   // times g_gone was found there

TEST_F(PlaceholderSwap, AnOldPartJudgedTheBuildsGoesAtOnce) {
  const struct {
    const char* what;
    std::vector<std::string> old, built;
    const char* then;  // the later step's part
    SwapStep step;
    const char* gone;  // what must be gone from the build folder by then
  } cases[] = {
      {"of the build's own form", {"sound", "00"}, {"sound", "00"}, "00", SwapStep::kMovedIn, "sound"},
      {"of the other form", {"00", "sound"}, {"00.qvk", "sound.qvk"}, "sound", SwapStep::kJudged, "old.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, c.old).kept, std::vector<std::string>{});
    g_looked = g_found = 0;
    g_gone = c.gone;
    g_step = c.step;
    g_part = c.then;
    g_act = [](int root, const std::string&) {
      const fs::path set = fs::read_symlink(fs::path("/proc/self/fd") / std::to_string(root));
      for (const auto& e : fs::directory_iterator(set))
        if (e.path().filename().string().rfind(".placeholder-build-", 0) == 0) {
          ++g_looked;
          g_found += fs::exists(fs::symlink_status(e.path() / g_gone));
        }
    };
    act_at_step();
    const Built b = build_set(set_, c.built);
    EXPECT_TRUE(b.swapped) << b.error;
    EXPECT_EQ(g_looked, 1);
    EXPECT_EQ(g_found, 0);
    EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{});
  }
}

// A first build failing in its swap takes out each part it moved in as it recorded it: one a user
// dropped a file into meanwhile stays whole, as does a folder of theirs put in its place, with the
// marker, and is named; with nothing of theirs the build leaves nothing.
std::string g_away;  // where a user moves the build's part to

TEST_F(PlaceholderSwap, AFirstBuildFailingMidSwapKeepsWhatAUserPutInItsParts) {
  const struct {
    const char* what;
    void (*act)(int root, const std::string& part);
    std::vector<std::string> left;  // in set/00 afterwards, none when the set is gone
  } cases[] = {
      {"nothing of a user's", [](int, const std::string&) {}, {}},
      {"a file dropped into 00", [](int root, const std::string&) { write_at(root, "00/mine", "mine"); },
       {"img", "mine"}},
      {"a folder of theirs in 00's place",
       [](int root, const std::string&) {
         ASSERT_EQ(::renameat(root, "00", AT_FDCWD, g_away.c_str()), 0);
         ASSERT_EQ(::mkdirat(root, "00", 0755), 0);
         write_at(root, "00/theirs", "theirs");
       },
       {"theirs"}},
  };
  g_away = (dir_ / "away").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    fs::remove_all(g_away);
    g_step = SwapStep::kMovedIn;
    g_part = "00";
    g_act = c.act;
    act_at_step();
    // sound is never built: its move in fails after 00 went in.
    const Built b = build_set(set_, {"00", "sound"}, [](const fs::path& build) { fs::remove_all(build / "sound"); });
    g_swap_hooks = {};
    EXPECT_FALSE(b.swapped);
    EXPECT_NE(b.error.find("cannot move sound in"), std::string::npos) << b.error;
    if (c.left.empty()) {
      EXPECT_FALSE(fs::exists(set_));
      EXPECT_EQ(b.left, "");
      continue;
    }
    EXPECT_EQ(b.left, "kept what no build wrote in " + (set_ / "00").string() + ", which this build had put in");
    EXPECT_EQ(names_in(set_ / "00"), c.left);
    EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{});
    // The marker stays, so the next build takes the folder for a set and keeps the user's part.
    const Built next = build_set(set_, {"00", "sound"});
    EXPECT_EQ(next.kept, std::vector<std::string>{"00"});
    EXPECT_EQ(next.said.rfind("kept what no build wrote: " + (set_ / "00").string(), 0), 0u) << next.said;
  }
}

// A build stopped outright at any step of its swap, of either direction, leaves records that know
// every part a build put in: the next build takes out what it wrote, wherever it stands (in the set
// or in the stopped build's folder), puts back only what no record holds, in its place, saying so,
// and calls nothing a build wrote "what no build wrote".
bool g_armed = false;

TEST_F(PlaceholderSwap, AStoppedBuildLeavesRecordsThatKnowEveryPart) {
  const struct {
    const char* what;
    std::vector<std::string> old, built;
    SwapStep step;
    const char* part;
    bool at_marker;      // stopped just after the marker is written at the end, before the clean-up
    bool old_edited;     // the old 00 holds a user's edit
    bool back;           // the next build says it put the old 00 back in its place
    std::vector<std::string> kept;  // by the next build
    bool refused = false;  // on a file system that cannot exchange: a built part kept out waits in the build folder
  } cases[] = {
      {"archives over archives, once the first of two went in", {"00.qvk", "sound.qvk"}, {"00.qvk", "sound.qvk"},
       SwapStep::kMovedIn, "00.qvk", false, false, false, {}},
      {"folders over archives, once the first of two went in", {"00.qvk", "sound.qvk"}, {"00", "sound"},
       SwapStep::kMovedIn, "00", false, false, false, {}},
      {"folders over folders, the old part out of its place", {"00", "sound"}, {"00", "sound"}, SwapStep::kMovedIn,
       "sound", false, false, false, {}},
      {"archives over folders, an old folder out of its place", {"00", "sound"}, {"00.qvk", "sound.qvk"},
       SwapStep::kJudged, "00", false, false, false, {}},
      {"archives over folders, an edited old folder out of its place", {"00", "sound"}, {"00.qvk", "sound.qvk"},
       SwapStep::kJudged, "00", false, true, true, {"00"}},
      {"archives over folders, after the marker at the end", {"00", "sound"}, {"00.qvk", "sound.qvk"},
       SwapStep::kJudged, "sound", true, false, false, {}},
      {"folders over folders without exchange, an edited old part kept, after the marker at the end",
       {"00", "sound"}, {"00", "sound"}, SwapStep::kJudged, "00", true, true, false, {"00"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, c.old).kept, std::vector<std::string>{});
    if (c.old_edited) write_text(set_ / "00" / "img" / "in", "mine");
    const pid_t child = ::fork();
    if (child == 0) {
      g_refuse_exchange = c.refused;
      g_step = c.step;
      g_part = c.part;
      g_act = c.at_marker ? [](int, const std::string&) { g_armed = true; }
                          : [](int, const std::string&) { ::_exit(0); };
      act_at_step();
      g_file_write_hooks.at = [](FileWriteStage stage, int) {
        if (g_armed && stage == FileWriteStage::kRenamed) ::_exit(0);
      };
      // Other bytes than the old set's and the next build's, so each part tells whose it is.
      build_set(set_, c.built, [&](const fs::path& build) {
        for (const std::string& part : c.built) write_text(file_of(build, part), "stopped " + part);
      });
      ::_exit(1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const Built next = build_set(set_, c.built);
    EXPECT_TRUE(next.swapped) << next.error;
    EXPECT_EQ(next.notice.rfind("removed the build folder a stopped build left: ", 0), 0u) << next.notice;
    const std::string back = "; kept an old part a stopped build had out of its place: " +
                             (set_ / "00").string() + " (back in its place";
    EXPECT_EQ(next.notice.find(back) != std::string::npos, c.back) << next.notice;
    EXPECT_EQ(next.kept, c.kept);
    EXPECT_EQ(next.said.find("no build wrote") != std::string::npos, !c.kept.empty()) << next.said;
    EXPECT_EQ(leftovers_in(set_), std::vector<std::string>{});
    for (const std::string& part : c.built)
      if (std::find(c.kept.begin(), c.kept.end(), part) == c.kept.end()) {
        EXPECT_EQ(read_text(file_of(set_, part)), "new " + part);
      }
    if (c.old_edited) {
      EXPECT_EQ(read_text(set_ / "00" / "img" / "in"), "mine");
    }
  }
}

// The marker's last write failing (a full disk, here a file-size limit reached just then) leaves
// the marker written as the swap began, which knows both the old parts and the new: the set stands
// rebuilt, status true, the failure said, and the next build takes every part out as a build's.
TEST_F(PlaceholderSwap, AFailedLastMarkerWriteLeavesAMarkerThatKnowsEveryPart) {
  ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
  const std::string said = said_in_child([this] {
    ::signal(SIGXFSZ, SIG_IGN);
    g_step = SwapStep::kMovedIn;
    g_part = "sound";
    g_act = [](int, const std::string&) {
      g_file_write_hooks.at = [](FileWriteStage stage, int) {
        const rlimit limit{1, 1};
        if (stage == FileWriteStage::kWriting) ::setrlimit(RLIMIT_FSIZE, &limit);
      };
    };
    act_at_step();
    const Built b = build_set(set_, {"00.qvk", "sound"}, [](const fs::path& build) {
      write_text(file_of(build, "sound"), "other sound");
    });
    return std::string(b.swapped ? "swapped: " : "failed: ") + b.left;
  });
  EXPECT_EQ(said, "swapped: cannot write " + (set_ / kPlaceholderMarker).string() +
                      ": File too large; it still records every part as the swap began, so the next build knows them");
  EXPECT_EQ(read_text(set_ / "sound" / "img" / "in"), "other sound");
  const Built next = build_set(set_, {"00", "sound"});
  EXPECT_EQ(next.kept, std::vector<std::string>{});
  EXPECT_EQ(names_in(set_), (std::vector<std::string>{".placeholder-data", "00", "sound"}));
}

// A marker that cannot tell what a build wrote (damaged, cut short, of an older form) keeps only
// what differs from this build's own parts: one byte for byte this build's holds nothing to lose.
// One kept for it stays blamed on that marker at every later build, never on "no build". A marker
// of the form before this one still tells.
TEST_F(PlaceholderSwap, AMarkerThatCannotTellKeepsOnlyWhatDiffersFromThisBuilds) {
  const fs::path marker = set_ / kPlaceholderMarker;
  const auto cut_short = [&] {
    const std::string text = read_text(marker);
    write_text(marker, text.substr(0, text.rfind('\n', text.size() - 2) + 1));
  };
  const struct {
    const char* what;
    std::function<void()> change;
    std::string fault, then;  // what is wrong with it, and as later builds say it; "" for none
  } cases[] = {
      {"damaged", [&] { write_text(marker, "garbage\n"); }, "is damaged", "was damaged"},
      {"cut short", cut_short, "is cut short", "was cut short"},
      {"of the form before digests",
       [&] {
         write_text(marker, "placeholder data set\nrecord 2: each entry's path, f or d, device, inode; a file's size, "
                            "write time, change time\nsound d 1 2\n");
       },
       "was written by another version", "was written by another version"},
      {"of the form before several records of a part",
       [&] {
         std::string text = read_text(marker);
         const size_t form = text.find('\n') + 1;
         text.replace(form, text.find('\n', form) - form,
                      "record 3: each entry's path, f or d, mode; a file's size, XXH3-128 of its bytes; last, the "
                      "count of lines");
         write_text(marker, text);
       },
       "", ""},
  };
  const std::string in_place = " (the game reads it in place of this build's); to have this build's, move or remove "
                               "the kept one and build again";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    c.change();
    // Both parts as this build writes them: both go, nothing said.
    const Built same = build_set(set_, {"00", "sound"});
    EXPECT_EQ(same.kept, std::vector<std::string>{});
    EXPECT_EQ(same.said, "");
    // Again, with sound edited: only sound stays, blamed on the marker, build after build.
    write_text(set_ / "sound" / "img" / "in", "mine");
    c.change();
    const Built edited = build_set(set_, {"00", "sound"});
    EXPECT_EQ(edited.kept, std::vector<std::string>{"sound"});
    const std::string sound = (set_ / "sound").string();
    EXPECT_EQ(edited.said, c.fault.empty() ? "kept what no build wrote: " + sound + in_place
                                           : "the set's marker " + marker.string() + " " + c.fault +
                                                 ", so it cannot tell what a build wrote: kept " + sound + in_place);
    for (int later = 0; later < 2; ++later) {
      const Built again = build_set(set_, {"00.qvk", "sound"});
      EXPECT_EQ(again.kept, std::vector<std::string>{"sound"});
      EXPECT_EQ(again.said, c.then.empty() ? "kept what no build wrote: " + sound + in_place
                                           : "the set's marker " + marker.string() + " " + c.then +
                                                 " when an earlier build read it, so it could not tell what a build "
                                                 "wrote: kept " + sound + in_place);
    }
    EXPECT_EQ(read_text(set_ / "sound" / "img" / "in"), "mine");
  }
}

}  // namespace
