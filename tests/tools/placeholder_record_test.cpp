// What a rebuild of the free set may take out: only an old part that stands exactly as the build that
// wrote it recorded it, of the build's own form and name too, judged once out of its place; the
// record is of the bytes the build wrote, so an edit at any moment after shows, whatever the clock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_internal.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_folder.h"
#include "support/child_said.h"
#include "support/text_files.h"
#include "set_build_by_hand.h"

namespace {

using namespace by_hand;

namespace fs = std::filesystem;
using fixture::read_text;
using fixture::write_text;

class PlaceholderRecord : public SetFolderTest {};

// An old part of the very name and form a build puts in goes only as a build recorded it; one that
// differs stays, untouched, the build's own of that name stays out, and the line says what the game
// reads and how to have the build's. A kept part stays kept, build after build. The same holds on a
// file system that cannot exchange two entries, where the old part moves out before the new goes in.
TEST_F(PlaceholderRecord, APartOfTheBuildsOwnNameGoesOnlyAsRecorded) {
  constexpr off_t kLarge = 1 << 20;
  const struct {
    const char* what;
    const char* part;
    std::function<void(const fs::path& set)> change;
    bool kept;
    bool large = false;  // the first build's 00 holds img/large too, of kLarge bytes
  } cases[] = {
      {"a folder left as built", "00", [](const fs::path&) {}, false},
      {"an archive left as built", "sound.qvk", [](const fs::path&) {}, false},
      {"a file added to a folder", "00", [](const fs::path& set) { write_text(set / "00" / "img" / "mine.txt", "mine"); },
       true},
      {"a hidden file added to a folder", "00", [](const fs::path& set) { write_text(set / "00" / "img" / ".mine", "m"); },
       true},
      {"a large file left as built", "00", [](const fs::path&) {}, false, true},
      {"a large file edited far past its start, its size and times put back", "00",
       [](const fs::path& set) { edit_in_place(set / "00" / "img" / "large", kLarge - 5); }, true, true},
      {"an archive edited in place, its times put back", "sound.qvk",
       [](const fs::path& set) { edit_in_place(set / "sound.qvk"); }, true},
      {"a file of a folder edited in place, its times put back", "00",
       [](const fs::path& set) { edit_in_place(set / "00" / "img" / "in"); }, true},
      {"an archive made read-only", "sound.qvk",
       [](const fs::path& set) { fs::permissions(set / "sound.qvk", fs::perms::owner_write, fs::perm_options::remove); },
       true},
      {"a folder's mode changed", "00",
       [](const fs::path& set) { fs::permissions(set / "00" / "img", fs::perms::others_exec, fs::perm_options::remove); },
       true},
      {"a file removed", "00", [](const fs::path& set) { fs::remove(set / "00" / "img" / "in"); }, true},
      // The same bytes, mode and size under a new inode and new times: nothing of anyone's is in it.
      {"an archive replaced by a copy of it", "sound.qvk",
       [](const fs::path& set) {
         fs::copy_file(set / "sound.qvk", set / "copy");
         fs::rename(set / "copy", set / "sound.qvk");
       },
       false},
  };
  for (const bool refused : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (refused ? ", exchange refused" : ""));
    g_refuse_exchange = refused;
    fs::remove_all(set_);
    const std::string ext = is_archive(c.part) ? ".qvk" : "";
    const std::vector<std::string> parts = {(std::string(c.part).rfind("00", 0) == 0 ? "sound" : "00") + ext, c.part};
    ASSERT_EQ(build_set(set_, parts,
                        [&](const fs::path& build) {
                          if (c.large) write_text(build / "00" / "img" / "large", std::string(kLarge, 'x'));
                        })
                  .kept,
              std::vector<std::string>{});
    c.change(set_);
    const auto before = fs::exists(file_of(set_, c.part)) ? read_text(file_of(set_, c.part)) : "";
    // The build's own part written with other bytes, so whichever stands after tells.
    const Built again = build_set(set_, parts, [&](const fs::path& build) {
      write_text(file_of(build, c.part), "newer " + std::string(c.part));
    });
    EXPECT_TRUE(again.swapped) << again.error;
    if (!c.kept) {
      EXPECT_EQ(again.kept, std::vector<std::string>{});
      EXPECT_EQ(again.said, "");
      EXPECT_EQ(read_text(file_of(set_, c.part)), "newer " + std::string(c.part));
      continue;
    }
    EXPECT_EQ(again.kept, std::vector<std::string>{c.part});
    EXPECT_EQ(again.said, "kept what no build wrote: " + (set_ / c.part).string() +
                              " (the game reads it in place of this build's); to have this build's, move or remove "
                              "the kept one and build again");
    if (!before.empty()) {
      EXPECT_EQ(read_text(file_of(set_, c.part)), before);
    }
    if (std::string(c.part) == "00") {
      EXPECT_EQ(fs::exists(set_ / "00" / "img" / "mine.txt"), std::string(c.what) == "a file added to a folder");
      EXPECT_EQ(fs::exists(set_ / "00" / "img" / "large"), c.large);
    }
    // The other part built went in all the same, and nothing of the build is left.
    EXPECT_EQ(read_text(file_of(set_, parts[0])), "new " + parts[0]);
    for (const auto& e : fs::directory_iterator(set_))
      EXPECT_EQ(e.path().filename().string().rfind(".placeholder-build", 0), std::string::npos) << e.path();
    // Not on the record now either: kept by the next build too, which says so again.
    const Built third = build_set(set_, parts);
    EXPECT_EQ(third.kept, std::vector<std::string>{c.part});
  }
}

// As the README tells it: an archive extracted into a folder of its name and a file added there is
// kept by an archive build, whose line says how to have the game read it, and again by a loose one,
// which puts its other parts in.
TEST_F(PlaceholderRecord, AFolderKeptBesideAnArchiveIsKeptByALooseBuildToo) {
  ASSERT_EQ(build_set(set_, {"00.qvk", "sound.qvk"}).kept, std::vector<std::string>{});
  write_text(set_ / "sound" / "img" / "in", "extracted");
  write_text(set_ / "sound" / "mine.ogg", "mine");
  const Built packed = build_set(set_, {"00.qvk", "sound.qvk"});
  EXPECT_EQ(packed.said, "kept what no build wrote: " + (set_ / "sound").string() + " (the game reads " +
                             (set_ / "sound.qvk").string() + "); to have the game read " + (set_ / "sound").string() +
                             ", build with --loose or move " + (set_ / "sound.qvk").string() + " away");
  const Built loose = build_set(set_, {"00", "sound"});
  EXPECT_EQ(loose.kept, std::vector<std::string>{"sound"});
  EXPECT_EQ(loose.said, "kept what no build wrote: " + (set_ / "sound").string() +
                            " (the game reads it in place of this build's); to have this build's, move or remove the "
                            "kept one and build again");
  EXPECT_EQ(read_text(set_ / "sound" / "mine.ogg"), "mine");
  EXPECT_EQ(read_text(set_ / "00" / "img" / "in"), "new 00");
  // The archives were the build's: both go, with the kept folder the only sound part left.
  EXPECT_FALSE(fs::exists(set_ / "00.qvk"));
  EXPECT_FALSE(fs::exists(set_ / "sound.qvk"));
}

// Another program's edit at the moment a part goes in, or just after the old part was judged: the
// record was taken before the move, so the next build sees the first, and the second lands on what
// stands in the place, never on the judged old part that goes with the build folder.
const char* g_edit_part = "";
SwapStep g_edit_at = SwapStep::kMovedIn;
int g_edits = 0;

TEST_F(PlaceholderRecord, AnEditAtAnyMomentOfTheSwapIsKept) {
  g_swap_hooks.at = [](SwapStep step, int root, const std::string& part) {
    if (step != g_edit_at || part != g_edit_part) return;
    // Through the set's folder as held, by the part's path: as a program watching it would.
    const std::string file = is_archive(part) ? part : part + "/img/in";
    const int fd = ::openat(root, file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0 && ::write(fd, " edited", 7) == 7) ++g_edits;
    if (fd >= 0) ::close(fd);
  };
  const struct {
    const char* what;
    SwapStep at;
    const char* part;
    std::vector<std::string> first, second;  // the parts of the edited build, then of the next
  } cases[] = {
      {"an archive edited as it goes in, then a loose build", SwapStep::kMovedIn, "sound.qvk",
       {"00.qvk", "sound.qvk"}, {"00", "sound"}},
      {"a folder edited as it goes in, then a loose build", SwapStep::kMovedIn, "sound", {"00", "sound"}, {"00", "sound"}},
      {"an archive edited as it goes in, then an archive build", SwapStep::kMovedIn, "sound.qvk",
       {"00.qvk", "sound.qvk"}, {"00.qvk", "sound.qvk"}},
      // The old part as it was judged is out of its place: the edit meant for it lands on the new.
      {"a folder edited just after the old one was judged", SwapStep::kJudged, "sound", {"00", "sound"},
       {"00", "sound"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, c.first).kept, std::vector<std::string>{});
    g_edit_part = c.part;
    g_edit_at = c.at;
    g_edits = 0;
    EXPECT_EQ(build_set(set_, c.first).kept, std::vector<std::string>{});
    EXPECT_EQ(g_edits, 1);
    g_edit_part = "";
    const std::string edited = "new " + std::string(c.part) + " edited";
    EXPECT_EQ(read_text(file_of(set_, c.part)), edited);
    const Built next = build_set(set_, c.second);
    EXPECT_EQ(next.kept, std::vector<std::string>{c.part});
    EXPECT_EQ(read_text(file_of(set_, c.part)), edited);
  }
  // The mirror: the same builds with nothing edited take every old part out.
  fs::remove_all(set_);
  ASSERT_EQ(build_set(set_, {"00.qvk", "sound.qvk"}).kept, std::vector<std::string>{});
  EXPECT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(set_ / "sound.qvk"));
}

// An old part that differs from its record goes back to its place; where something else took that
// place while it was judged, the old part is kept beside it under a name of its own, and both are
// named. Nothing is lost.
const char* g_take_place = "";

TEST_F(PlaceholderRecord, AnOldPartWhosePlaceWasTakenIsKeptBesideIt) {
  g_swap_hooks.at = [](SwapStep step, int root, const std::string& part) {
    if (step != SwapStep::kJudged || part != g_take_place) return;
    // Whatever stands in the place now (nothing, or the build's part) is taken away, and another's put.
    const std::string away = part + ".theirs-moved";
    ::renameat(root, part.c_str(), root, away.c_str());
    const int fd = ::openat(root, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 && ::write(fd, "theirs", 6) == 6) ::close(fd);
  };
  const struct {
    const char* what;
    const char* part;  // the old part edited, and what another's file replaces
    std::vector<std::string> built;
    std::string aside;  // what stands under the kept name, by its one file
  } cases[] = {
      // The old archive out of its place while the folder goes in: the place stands empty.
      {"an old part of the other form", "sound.qvk", {"00", "sound"}, "old sound.qvk edited"},
      // Another's file in the place, not the build's part, makes no room: the old part is the one kept aside.
      {"an old part of the build's own name", "sound.qvk", {"00.qvk", "sound.qvk"}, "old sound.qvk edited"},
  };
  // A NAME.kept of the user's already there stays untouched: the part goes beside it under the next free name.
  for (const bool earlier : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (earlier ? ", a .kept of the user's there" : ""));
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00.qvk", "sound.qvk"}).kept, std::vector<std::string>{});
    write_text(set_ / "sound.qvk", "old sound.qvk edited");
    if (earlier) write_text(set_ / (std::string(c.part) + ".kept"), "earlier");
    g_take_place = c.part;
    const Built b = build_set(set_, c.built);
    g_take_place = "";
    EXPECT_TRUE(b.swapped) << b.error;
    EXPECT_EQ(b.kept, std::vector<std::string>{c.part});
    const fs::path kept_as = set_ / (std::string(c.part) + (earlier ? ".kept-2" : ".kept"));
    EXPECT_EQ(read_text(kept_as), c.aside);
    if (earlier) {
      EXPECT_EQ(read_text(set_ / (std::string(c.part) + ".kept")), "earlier");
    }
    EXPECT_NE(b.said.find("what stood as " + (set_ / c.part).string() + " while this build looked at it is kept as " +
                          kept_as.string()),
              std::string::npos)
        << b.said;
    // The edited old part and the other's file both stand somewhere in the set.
    std::vector<std::string> texts;
    for (const auto& e : fs::directory_iterator(set_))
      if (e.is_regular_file() && e.path().filename().string()[0] != '.') texts.push_back(read_text(e.path()));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "old sound.qvk edited"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "theirs"), texts.end());
  }
}

// A build killed in the middle of its swap leaves old parts in its build folder, out of their places:
// the next build removes the folder, but first puts back any that is not as a build recorded it, in
// its place, the killed build's new part there going as recorded; where something else took the
// place, beside it.
TEST_F(PlaceholderRecord, AnOldPartABuildKilledMidSwapHeldIsPutBack) {
  const struct {
    const char* what;
    bool edited;   // the old part holds a user's edit
    bool theirs;   // another's file stands in its place by the next build
    const char* now;  // where the next build says it put the old part, "" for nowhere
    const char* in_place;  // what sound/img/in, or the file sound, holds after
  } cases[] = {
      {"an old part as built", false, false, "", "newer"},
      {"an old part edited", true, false, "back in its place, where the game reads it", "mine"},
      {"an old part edited, its place taken by another's", true, true, "now sound.kept", "theirs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    if (c.edited) write_text(set_ / "sound" / "img" / "in", "mine");
    // Killed the moment sound went in, its old part in the build folder, not yet judged.
    const pid_t child = ::fork();
    if (child == 0) {
      g_swap_hooks.at = [](SwapStep step, int, const std::string& part) {
        if (step == SwapStep::kMovedIn && part == "sound") ::_exit(0);
      };
      // Other bytes than the last build's, so the old part matches only the set's record.
      build_set(set_, {"00", "sound"}, [](const fs::path& build) { write_text(file_of(build, "sound"), "newer"); });
      ::_exit(1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (c.theirs) {
      fs::remove_all(set_ / "sound");
      write_text(set_ / "sound", "theirs");
    }
    SetBuild next;
    std::string notice, error;
    ASSERT_TRUE(next.open(set_.string(), &notice, &error)) << error;
    EXPECT_EQ(notice.rfind("removed the build folder a stopped build left: ", 0), 0u) << notice;
    std::string now = c.now;
    if (now == "now sound.kept") now = "now " + (set_ / "sound.kept").string() + ", which the game does not read";
    const std::string back =
        "; kept an old part a stopped build had out of its place: " + (set_ / "sound").string() + " (" + now + ")";
    EXPECT_EQ(notice.find(back) != std::string::npos, *c.now != '\0') << notice;
    EXPECT_EQ(fs::exists(set_ / "sound.kept"), c.theirs);
    if (c.theirs) {
      EXPECT_EQ(read_text(set_ / "sound.kept" / "img" / "in"), "mine");
    }
    EXPECT_EQ(read_text(c.theirs ? set_ / "sound" : set_ / "sound" / "img" / "in"), c.in_place);
    for (const auto& e : fs::directory_iterator(set_))
      EXPECT_EQ(e.path().filename().string().rfind(".placeholder-build", 0), std::string::npos) << e.path();
  }
}

// The marker knows its end: one cut anywhere, at a line's end too, is cut short; other text is
// damaged; a link of any kind is a link. Each keeps every part, the line blaming the marker.
TEST_F(PlaceholderRecord, AMarkerThatIsNotWholeIsNamedForWhatItIs) {
  const fs::path marker = set_ / kPlaceholderMarker;
  const auto lines_of = [&] {
    std::vector<std::string> lines;
    std::istringstream in(read_text(marker));
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
  };
  const auto keep_lines = [&](size_t from, size_t to) {
    const std::vector<std::string> lines = lines_of();
    std::string text;
    for (size_t i = from; i < std::min(to, lines.size()); ++i) text += lines[i];
    write_text(marker, text);
  };
  const struct {
    const char* what;
    std::function<void()> change;
    std::string fault;
  } cases[] = {
      {"whole", [] {}, ""},
      {"its last line dropped", [&] { keep_lines(0, lines_of().size() - 1); }, "is cut short"},
      {"its last two lines dropped", [&] { keep_lines(0, lines_of().size() - 2); }, "is cut short"},
      {"only its first two lines", [&] { keep_lines(0, 2); }, "is cut short"},
      // What the earliest builds wrote whole.
      {"its first line alone", [&] { keep_lines(0, 1); }, "was written by another version"},
      {"cut inside its last line", [&] { write_text(marker, read_text(marker).substr(0, read_text(marker).size() - 2)); },
       "is cut short"},
      {"cut inside its first line", [&] { write_text(marker, "placeholder da"); }, "is cut short"},
      {"other text, no newline", [&] { write_text(marker, "garbage"); }, "is damaged"},
      {"other text", [&] { write_text(marker, "garbage\nmore\n"); }, "is damaged"},
      {"a line dropped from its middle", [&] {
         const std::vector<std::string> lines = lines_of();
         std::string text;
         for (size_t i = 0; i < lines.size(); ++i)
           if (i != 3) text += lines[i];
         write_text(marker, text);
       },
       "is damaged"},
      {"of the form before this", [&] {
         write_text(marker, "placeholder data set\nrecord 2: each entry's path, f or d, device, inode; a file's size, "
                            "write time, change time\nsound d 1 2\n");
       },
       "was written by another version"},
      {"a dangling link", [&] {
         fs::remove(marker);
         fs::create_symlink("gone", marker);
       },
       "is a link"},
      {"a link loop", [&] {
         fs::remove(marker);
         fs::create_symlink(kPlaceholderMarker, marker);
       },
       "is a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    c.change();
    const Built b = build_set(set_, {"00.qvk", "sound.qvk"});
    ASSERT_TRUE(b.swapped) << b.error;
    if (c.fault.empty()) {
      EXPECT_EQ(b.kept, std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(b.kept, (std::vector<std::string>{"00", "sound"}));
    EXPECT_EQ(b.said.rfind("the set's marker " + marker.string() + " " + c.fault + ", so it cannot tell", 0), 0u)
        << b.said;
    // The marker is written afresh, a plain file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(marker)));
  }
}

// The set's marker as the last release wrote it: each line without owner and attributes, and sound
// recorded twice, as while a swap ran (its second record of other bytes).
void write_last_release_marker(const fs::path& marker) {
  std::istringstream in(read_text(marker));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string text = lines[0] +
                     "\nrecord 4: each entry's path, f or d, mode; a file's size, XXH3-128 of its bytes; a part's "
                     "records one after another; last, the count of lines\n";
  std::string other_sound;
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::string line = lines[i].substr(0, lines[i].rfind(' ', lines[i].rfind(' ') - 1));
    text += line + "\n";
    if (line.rfind("sound", 0) == 0)
      other_sound += (line.find(" f ") == std::string::npos ? line : line.substr(0, line.rfind(' ') + 1) +
                                                                       std::string(32, '0')) + "\n";
  }
  text += other_sound;
  text += "lines " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1) + "\n";
  write_text(marker, text);
}

std::function<void(const fs::path& old_sound)> g_once_judged;
fs::path g_judged_set;

// A marker of the last release's form holds no owner nor attributes: read as of its own owner with
// none of a user's, it still lets every part it records go, and keeps one a user gave another owner
// or a user's attribute (the system's own, never a user's doing, count for nothing), whether that
// came before the rebuild or while the old part was out of its place.
TEST_F(PlaceholderRecord, AMarkerOfTheLastReleaseKeepsWhatAUserGaveAnOwnerOrAnAttribute) {
  const auto note = [](const char* name) {
    return [name](const fs::path& file) {
      if (::setxattr(file.c_str(), name, "mine", 4, 0) != 0) GTEST_SKIP() << name << ": " << std::strerror(errno);
    };
  };
  const auto own = [](uid_t uid, gid_t gid) {
    return [uid, gid](const fs::path& file) { ASSERT_EQ(::lchown(file.c_str(), uid, gid), 0); };
  };
  const struct {
    const char* what;
    const char* entry;  // in sound
    std::function<void(const fs::path&)> change;
    bool kept;
    bool once_judged = false;
  } cases[] = {
      {"as the last release built it", "img/in", [](const fs::path&) {}, false},
      {"a user's attribute on a file", "img/in", note("user.note"), true},
      {"a user's attribute on a folder", "img", note("user.note"), true},
      {"a file given another owner", "img/in", own(65534, -1), true},
      {"a folder given another group", "img", own(-1, 65534), true},
      {"a system's attribute on a file", "img/in", note("trusted.note"), false},
      {"a user's attribute set once the old part was judged", "img/in", note("user.note"), true, true},
  };
  g_judged_set = set_;
  g_swap_hooks.at = [](SwapStep step, int, const std::string& part) {
    if (step != SwapStep::kJudged || part != "sound" || !g_once_judged) return;
    for (const auto& e : fs::directory_iterator(g_judged_set))
      if (e.path().filename().string().rfind(".placeholder-build-", 0) == 0) g_once_judged(e.path() / "sound");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
    write_last_release_marker(set_ / kPlaceholderMarker);
    const auto change = [&](const fs::path& sound) { c.change(sound / c.entry); };
    if (c.once_judged)
      g_once_judged = change;
    else
      change(set_ / "sound");
    if (testing::Test::IsSkipped()) return;
    const Built again = build_set(set_, {"00", "sound"}, [](const fs::path& build) {
      for (const char* part : {"00", "sound"}) write_text(file_of(build, part), "newer " + std::string(part));
    });
    g_once_judged = nullptr;
    ASSERT_TRUE(again.swapped) << again.error;
    EXPECT_EQ(read_text(file_of(set_, "00")), "newer 00");
    const bool kept_in_place = c.kept && !c.once_judged;
    EXPECT_EQ(again.kept, kept_in_place ? std::vector<std::string>{"sound"} : std::vector<std::string>{});
    EXPECT_EQ(read_text(file_of(set_, "sound")), kept_in_place ? "new sound" : "newer sound");
    // Changed once judged, it was taken apart file by file: the changed file goes back beside.
    EXPECT_EQ(fs::exists(set_ / "sound.kept" / c.entry), c.once_judged);
  }
}

// A build that could not record a part it put in says so as it ends, and the next build keeps that
// part blaming the record, not "no build".
TEST_F(PlaceholderRecord, APartABuildCouldNotRecordIsBlamedOnThat) {
  // A name no build gives, which no record line can hold.
  const Built first = build_set(set_, {"00", "sound"}, [](const fs::path& build) {
    write_text(build / "sound" / "a name", "x");
  });
  EXPECT_TRUE(first.swapped) << first.error;
  EXPECT_EQ(first.unrecorded, "could not record what this build wrote in " + (set_ / "sound").string() +
                                  ", so the next build keeps it");
  const Built next = build_set(set_, {"00.qvk", "sound.qvk"});
  EXPECT_EQ(next.kept, std::vector<std::string>{"sound"});
  EXPECT_EQ(next.said, "kept what the build that wrote it could not record: " + (set_ / "sound").string() +
                           " (the game reads " + (set_ / "sound.qvk").string() + "); to have the game read " +
                           (set_ / "sound").string() + ", build with --loose or move " +
                           (set_ / "sound.qvk").string() + " away");
  EXPECT_EQ(next.unrecorded, "");
}

// What cannot be made or written is named with the set's folder: run as a user root's rights do
// not cover.
TEST_F(PlaceholderRecord, WhatCannotBeWrittenIsNamedWithItsFolder) {
  fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
  // The error, and how many files the build began to write before it failed.
  const auto build_error = [this] {
    static int writes = 0;
    g_file_write_hooks.at = [](FileWriteStage stage, int) { writes += stage == FileWriteStage::kWriting; };
    PlaceholderOptions options;
    options.languages = {0};
    options.short_sounds = true;
    std::string error;
    const bool built = build_placeholder_data(set_.string(), options, nullptr, &error);
    return (built ? std::string("built") : error) + (writes != 0 ? " after " + std::to_string(writes) + " writes" : "");
  };
  const fs::path marker = set_ / kPlaceholderMarker;
  // A set the user may not write in, its marker writable: the build folder is what fails.
  ASSERT_EQ(build_set(set_, {"00", "sound"}).kept, std::vector<std::string>{});
  fs::permissions(marker, fs::perms::all);
  EXPECT_EQ(said_as_nobody(build_error), "cannot make a folder to build in " + set_.string() + ": Permission denied");
  // A folder the user may write in, but not the marker, of mode 000 or 0444: refused before anything
  // is built.
  fs::permissions(set_, fs::perms::all);
  for (const fs::perms mode : {fs::perms::none, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read}) {
    fs::permissions(marker, mode);
    EXPECT_EQ(said_as_nobody(build_error), "cannot write " + marker.string() + ": Permission denied");
  }
  // A first build into a folder the user may not write in.
  fs::remove_all(set_);
  fs::create_directories(set_);
  EXPECT_EQ(said_as_nobody(build_error), "cannot write " + marker.string() + ": Permission denied");
  EXPECT_TRUE(fs::is_empty(set_));
  // The marker rewritten at the end, a folder standing by its name by then.
  const Built b = build_set(set_, {"00", "sound"}, [&](const fs::path&) {
    fs::remove(marker);
    fs::create_directory(marker);
  });
  EXPECT_FALSE(b.swapped);
  EXPECT_EQ(b.error, "cannot write " + marker.string() + ": it is a folder, not a file");
}

// A part the build cannot take apart (a folder of it read-only to the user) goes back beside its
// place, whole, named with the real cause and as holding only a build's; the set stands rebuilt all
// the same, and nothing of the build is left for the next.
TEST_F(PlaceholderRecord, ARemovalThatFailsIsNamedWithItsCause) {
  fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
  fs::create_directories(set_);
  fs::permissions(set_, fs::perms::all);
  const std::string said = said_as_nobody([this] {
    const auto read_only = [](const fs::path& build) {
      fs::permissions(build / "sound" / "img", fs::perms::owner_read | fs::perms::owner_exec);
    };
    if (!build_set(set_, {"00", "sound"}, read_only).swapped) return std::string("the first build failed");
    const Built b = build_set(set_, {"00", "sound"}, [&](const fs::path& build) {
      write_text(file_of(build, "sound"), "newer");
      read_only(build);
    });
    return std::string(b.swapped ? "swapped: " : "failed: " + b.error + ": ") + b.left + "|" + b.said;
  });
  EXPECT_EQ(said, "swapped: |an old part this build could not remove (Permission denied) is kept as " +
                      (set_ / "sound.kept").string() +
                      ", which the game does not read; it holds only what a build wrote, so you may remove it");
  EXPECT_EQ(read_text(set_ / "sound" / "img" / "in"), "newer");
  EXPECT_EQ(read_text(set_ / "sound.kept" / "img" / "in"), "new sound");
  const Built next = build_set(set_, {"00", "sound"});
  EXPECT_EQ(next.notice, "");
  EXPECT_EQ(next.kept, std::vector<std::string>{});
  for (const auto& e : fs::directory_iterator(set_))
    EXPECT_EQ(e.path().filename().string().rfind(".placeholder-build", 0), std::string::npos) << e.path();
}

}  // namespace
