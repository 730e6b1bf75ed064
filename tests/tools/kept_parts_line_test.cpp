// The words for an old part a build wrote back or kept beside its place: each says what the game reads
// there and, where the kept one hides the build's, how to have the build's.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "set_build_by_hand.h"
#include "support/text_files.h"
#include "tools/kept_parts_line.h"
#include "tools/placeholder_folder.h"

namespace {

namespace fs = std::filesystem;
using Why = SetAside::Why;

// Every reason a part is set aside, kept by a name the game reads or by one it does not, the build
// loose or packed: the whole line.
TEST(KeptPartsLine, APartSetAsideSaysWhatTheGameReadsAndHowToHaveTheBuilds) {
  const std::vector<std::string> loose = {"00", "sound"}, packed = {"00.qvk", "sound.qvk"};
  const struct {
    std::string part, now;
    std::vector<std::string> built;
    std::string said;  // of now, as the line names it
    std::string then;  // the clause that closes the line, "" for none
  } placements[] = {
      {"sound", "sound", loose, "set/sound (the game reads it in place of this build's)",
       "; to have this build's, move or remove the kept one and build again"},
      {"sound", "sound", packed, "set/sound (the game reads set/sound.qvk)",
       "; to have the game read set/sound, build with --loose or move set/sound.qvk away"},
      {"sound.qvk", "sound.qvk", loose, "set/sound.qvk (which the game reads in place of set/sound)",
       "; to have the game read this build's set/sound, move set/sound.qvk away"},
      {"sound.qvk", "sound.qvk", packed, "set/sound.qvk (the game reads it in place of this build's)",
       "; to have this build's, move or remove the kept one and build again"},
      {"sound", "sound.kept", loose, "set/sound.kept, which the game does not read", ""},
      {"sound", "sound.kept-2", packed, "set/sound.kept-2, which the game does not read", ""},
      {"sound.qvk", "sound.qvk.kept", loose, "set/sound.qvk.kept, which the game does not read", ""},
      {"sound.qvk", "sound.qvk.kept", packed, "set/sound.qvk.kept, which the game does not read", ""},
      {"sound", ".placeholder-build-7-0/old.sound", loose,
       "set/.placeholder-build-7-0/old.sound in a build folder no build removes, which the game does not read", ""},
  };
  for (const auto& p : placements)
    for (const Why why : {Why::kPlaceTaken, Why::kWrittenMeanwhile, Why::kPutBack}) {
      // A part whose place was taken is never back in it.
      if (why == Why::kPlaceTaken && p.now == p.part) continue;
      SCOPED_TRACE(p.part + " as " + p.now + (p.built == loose ? ", loose" : ", packed") + ", reason " +
                   std::to_string(static_cast<int>(why)));
      const std::string line =
          why == Why::kPlaceTaken
              ? "what stood as set/" + p.part + " while this build looked at it is kept as " + p.said +
                    " (something else took its place meanwhile)"
          : why == Why::kWrittenMeanwhile
              ? "what was written into set/" + p.part + " while this build swapped it is kept as " + p.said
              : "an old part this build had out of its place is back as " + p.said;
      EXPECT_EQ(kept_parts_line("set", {}, p.built, "", {}, {{p.part, p.now, why}}), line + p.then);
    }
}

// One closing clause for every kept part it covers, each counted once however often it is named.
TEST(KeptPartsLine, AKeptPartNamedTwiceIsCountedOnce) {
  EXPECT_EQ(kept_parts_line("set", {"sound"}, {"sound"}, "", {}, {{"sound", "sound", Why::kPutBack}}),
            "kept what no build wrote: set/sound (the game reads it in place of this build's); an old part this "
            "build had out of its place is back as set/sound (the game reads it in place of this build's); to have "
            "this build's, move or remove the kept one and build again");
  EXPECT_EQ(kept_parts_line("set", {"00"}, {"00", "sound"}, "", {}, {{"sound", "sound", Why::kWrittenMeanwhile}}),
            "kept what no build wrote: set/00 (the game reads it in place of this build's); what was written into "
            "set/sound while this build swapped it is kept as set/sound (the game reads it in place of this "
            "build's); to have this build's, move or remove the kept ones and build again");
  EXPECT_EQ(kept_parts_line("set", {"sound"}, {"sound.qvk"}, "", {}, {{"sound", "sound", Why::kPutBack}}),
            "kept what no build wrote: set/sound (the game reads set/sound.qvk); an old part this build had out of "
            "its place is back as set/sound (the game reads set/sound.qvk); to have the game read set/sound, build "
            "with --loose or move set/sound.qvk away");
}

// A part kept for files another program held open for writing names each file where it stood, and the
// part where it stands now; a file opened as it went is said lost, and leaves no closing clause.
TEST(KeptPartsLine, FilesOpenForWritingAreNamedWithTheirPart) {
  EXPECT_EQ(kept_parts_line("set", {}, {"00.qvk", "sound.qvk"}, "", {},
                            {{"sound.qvk", "sound.qvk.kept", Why::kOpenForWriting, "sound.qvk"}}),
            "set/sound.qvk was open for writing by another program, so set/sound.qvk is kept as "
            "set/sound.qvk.kept, which the game does not read");
  EXPECT_EQ(kept_parts_line("set", {}, {"00", "sound"}, "", {},
                            {{"sound", "sound.kept", Why::kOpenForWriting, "sound/a.ogg\nsound/img/b.png"}}),
            "set/sound/a.ogg, set/sound/img/b.png were open for writing by another program, so set/sound is kept "
            "as set/sound.kept, which the game does not read");
  EXPECT_EQ(kept_parts_line("set", {}, {"00", "sound"}, "", {}, {{"sound/a.ogg", "sound/a.ogg", Why::kOpenedAsRemoved}}),
            "another program opened set/sound/a.ogg for writing the instant this build removed it: what it writes "
            "there is lost, so write it again");
}

// Each cause a part or file is named for, in its own words: a second link, a removal that failed
// (on a folder made read-only, or leaving only a build's), files nobody could check for writers, a
// file that could not go back, a file changed or opened the instant it went.
TEST(KeptPartsLine, EachCauseIsNamed) {
  const auto with = [](SetAside a, auto change) {
    change(a);
    return a;
  };
  const auto unchecked = [&](size_t files, int error_no) {
    return with(SetAside{"sound", "sound", Why::kUnchecked}, [&](SetAside& a) {
      a.files = files;
      a.error_no = error_no;
      a.owner = 0;
    });
  };
  const std::string lost = ": what such a program writes after this build is lost";
  const struct {
    const char* what;
    std::vector<std::string> kept;
    SetAside aside;
    std::string line;
  } cases[] = {
      {"a second link, in place", {"sound"},
       with(SetAside{"sound", "sound", Why::kSecondLink}, [](SetAside& a) { a.path = "sound/img/in"; }),
       "set/sound/img/in has a second link, so set/sound is kept (the game reads it in place of this build's); to "
       "have this build's, move or remove the kept one and build again"},
      {"a second link, beside", {"sound"},
       with(SetAside{"sound", "sound.kept", Why::kSecondLink}, [](SetAside& a) { a.path = "sound/img/in"; }),
       "set/sound/img/in has a second link, so set/sound is kept as set/sound.kept, which the game does not read"},
      {"a folder made read-only", {},
       with(SetAside{"sound", "sound.kept", Why::kNotRemoved, "Permission denied"},
            [](SetAside& a) { a.path = "sound/cv"; }),
       "an old part this build could not remove (Permission denied: set/sound/cv was made read-only) is kept as "
       "set/sound.kept, which the game does not read"},
      {"a removal failed part way", {},
       with(SetAside{"sound", "sound.kept", Why::kNotRemoved, "Input/output error"},
            [](SetAside& a) { a.builds_only = true; }),
       "an old part this build could not remove (Input/output error) is kept as set/sound.kept, which the game does "
       "not read; it holds only what a build wrote, so you may remove it"},
      {"files of another owner", {}, unchecked(18, EACCES),
       "could not tell whether a program holds 18 files of set/sound open for writing (they belong to user 0, and "
       "only their owner or root may ask)" + lost},
      {"a file of another owner", {}, unchecked(1, EPERM),
       "could not tell whether a program holds 1 file of set/sound open for writing (it belongs to user 0, and only "
       "its owner or root may ask)" + lost},
      {"no leases", {}, unchecked(2, EINVAL),
       "could not tell whether a program holds 2 files of set/sound open for writing (leases are disabled, or the "
       "file system there has none)" + lost},
      {"another reason", {}, unchecked(2, ENOLCK),
       "could not tell whether a program holds 2 files of set/sound open for writing (No locks available)" + lost},
      {"a file that could not go back", {},
       SetAside{"sound/img/in", ".placeholder-build-7-0/aside.x", Why::kStranded, "Input/output error"},
       "set/sound/img/in could not be put back (Input/output error): it stands as "
       "set/.placeholder-build-7-0/aside.x, in a build folder no build removes; move it back to set/sound/img/in"},
      {"opened, a link holding it", {},
       with(SetAside{"sound/a.ogg", "sound/a.ogg", Why::kOpenedAsRemoved}, [](SetAside& a) { a.linked = true; }),
       "another program opened set/sound/a.ogg for writing the instant this build removed it: the file has another "
       "link, so what it writes stands there"},
      {"opened, its mode changed", {}, SetAside{"sound/a.ogg", "sound/a.ogg", Why::kOpenedAsRemoved, "mode"},
       "another program opened set/sound/a.ogg for writing the instant this build removed it, and its mode changed: "
       "what it writes there is lost, so write it again"},
      {"its mode and owner changed", {}, SetAside{"sound/a.ogg", "sound/a.ogg", Why::kChangedAsRemoved, "mode and owner"},
       "the mode and owner of set/sound/a.ogg changed the instant this build removed it: the change went with the "
       "file"},
      {"its mode changed, a link holding it", {},
       with(SetAside{"sound/a.ogg", "sound/a.ogg", Why::kChangedAsRemoved, "mode"}, [](SetAside& a) { a.linked = true; }),
       "the mode of set/sound/a.ogg changed the instant this build removed it: a link made meanwhile holds the file "
       "with the change"},
      {"a link alone", {},
       with(SetAside{"sound/a.ogg", "sound/a.ogg", Why::kChangedAsRemoved}, [](SetAside& a) { a.linked = true; }),
       "a second link was made to set/sound/a.ogg the instant this build removed it: the file stands by that link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kept_parts_line("set", c.kept, {"00", "sound"}, "", {}, {c.aside}), c.line);
  }
  // A file that could not go back goes with the rest of its part, where that went beside its place.
  EXPECT_EQ(kept_parts_line("set", {}, {"00", "sound"}, "", {},
                            {SetAside{"sound/img/in", ".placeholder-build-7-0/aside.x", Why::kStranded, "Input/output error"},
                             SetAside{"sound", "sound.kept", Why::kNotRemoved, "Input/output error"}}),
            "set/sound/img/in could not be put back (Input/output error): it stands as "
            "set/.placeholder-build-7-0/aside.x, in a build folder no build removes; move it to "
            "set/sound.kept/img/in, where the rest of its part is; an old part this build could not remove "
            "(Input/output error) is kept as set/sound.kept, which the game does not read");
  // Parts left unchecked for one reason are said in one clause, where the first of them stands; another
  // reason has a clause of its own.
  const auto part_unchecked = [](const char* part, size_t files, int error_no) {
    SetAside a{part, part, Why::kUnchecked};
    a.files = files;
    a.error_no = error_no;
    return a;
  };
  EXPECT_EQ(kept_parts_line("set", {}, {"00", "sound"}, "", {},
                            {part_unchecked("00", 206, EPERM), part_unchecked("sound", 527, EINVAL),
                             part_unchecked("script", 18, EPERM), part_unchecked("01", 1, EPERM)}),
            "could not tell whether a program holds 206 files of set/00, 18 of set/script and 1 of set/01 open for "
            "writing (they belong to user 0, and only their owner or root may ask)" + lost +
            "; could not tell whether a program holds 527 files of set/sound open for writing (leases are "
            "disabled, or the file system there has none)" + lost);
}

// What the build that finds a stopped build's folder says of the old parts it put back: what the game
// reads where each stands, by the other form of its name that stands there.
class PutBackWords : public by_hand::SetFolderTest {};

TEST_F(PutBackWords, SayWhatTheGameReadsWhereEachStands) {
  const std::string set = set_.string();
  const struct {
    const char* what;
    std::vector<std::string> folders, files;  // standing in the set's folder
    std::vector<SetAside> put_back;
    std::string words;
  } cases[] = {
      {"a folder back alone", {"sound"}, {}, {{"sound", "sound", Why::kPutBack}},
       set + "/sound (back in its place, where the game reads it)"},
      {"a folder back beside an archive", {"sound"}, {"sound.qvk"}, {{"sound", "sound", Why::kPutBack}},
       set + "/sound (back in its place; the game reads " + set + "/sound.qvk)"},
      {"a folder back beside a folder by an archive's name", {"sound", "sound.qvk"}, {},
       {{"sound", "sound", Why::kPutBack}}, set + "/sound (back in its place, where the game reads it)"},
      {"an archive back beside a folder", {"sound"}, {"sound.qvk"}, {{"sound.qvk", "sound.qvk", Why::kPutBack}},
       set + "/sound.qvk (back in its place, which the game reads in place of " + set + "/sound)"},
      {"an archive back beside a file by a folder's name", {}, {"sound", "sound.qvk"},
       {{"sound.qvk", "sound.qvk", Why::kPutBack}}, set + "/sound.qvk (back in its place, where the game reads it)"},
      {"kept beside its place, and in a build folder", {"sound", "sound.kept"}, {},
       {{"00", "00.kept", Why::kPutBack}, {"sound", ".placeholder-build-7-0/old.sound", Why::kPutBack}},
       set + "/00 (now " + set + "/00.kept, which the game does not read), " + set + "/sound (now " + set +
           "/.placeholder-build-7-0/old.sound in a build folder no build removes, which the game does not read)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(set_);
    fs::create_directories(set_);
    for (const std::string& folder : c.folders) fs::create_directories(set_ / folder);
    for (const std::string& file : c.files) fixture::write_text(set_ / file, "x");
    EXPECT_EQ(put_back_words(set, c.put_back), "kept an old part a stopped build had out of its place: " + c.words);
  }
  EXPECT_EQ(put_back_words(set, {}), "");
}

}  // namespace
