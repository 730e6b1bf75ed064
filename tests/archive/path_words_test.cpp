// Paths in messages as a user would write them: a path below a folder joined with one slash and no
// "." elements, and a folder above a path that is something else named by what it is.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using PathWords = fixture::TempDirTest;

TEST(PathBelow, JoinsWithOneSlashAndNoDotElements) {
  const struct {
    const char* folder;
    const char* below;
    const char* path;
  } cases[] = {
      {"T", "f", "T/f"},
      {"T/", "f", "T/f"},
      {"T//", "a/f", "T/a/f"},
      {"./T/./", "f", "T/f"},
      {"./T/.", "f", "T/f"},
      {"a//./b", "f", "a/b/f"},
      {".", "f", "f"},
      {"./", "f", "f"},
      {"", "f", "f"},
      {"/", "f", "/f"},
      {"//", "f", "/f"},
      {"/./x/", "f", "/x/f"},
      {"../T/..", "f", "../T/../f"},  // a link may stand before "..": kept as written
      {".hidden/", "f", ".hidden/f"},
      {"T/", "", "T"},
      {"./", "", "."},
      {"/", "", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(path_below(c.folder, c.below), c.path) << c.folder << " + " << c.below;
}

TEST_F(PathWords, AFolderAboveThatIsSomethingElseIsNamedByWhatItIs) {
  fs::create_directories("d/e");
  fixture::write_file("file", std::string("x"));
  fixture::write_file("d/file", std::string("x"));
  fixture::write_file("dot.", std::string("x"));
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_symlink("gone", "dangling");
  fs::create_symlink("loop", "loop");
  fs::create_symlink("d", "to-d");
  fs::create_symlink("file", "to-file");
  const struct {
    const char* path;
    const char* words;  // the unnamed form; "" where every folder above is one or one is missing
    const char* named;
  } cases[] = {
      {"file/x", "file: it is a file, not a folder", "file is a file, not a folder"},
      {"file/x/y/z", "file: it is a file, not a folder", "file is a file, not a folder"},
      {"d/file/x", "d/file: it is a file, not a folder", "d/file is a file, not a folder"},
      {"./d//file/x", "./d//file: it is a file, not a folder", "./d//file is a file, not a folder"},
      {"dot./x", "dot.: it is a file, not a folder", "dot. is a file, not a folder"},
      {"pipe/x", "pipe: it is a named pipe, not a folder", "pipe is a named pipe, not a folder"},
      {"dangling/x", "dangling: it is a dangling link", "dangling is a dangling link"},
      {"loop/x", "loop: it is a link loop", "loop is a link loop"},
      {"to-file/x", "to-file: it is a file, not a folder", "to-file is a file, not a folder"},
      {"file/", "file: it is a file, not a folder", "file is a file, not a folder"},  // a slash asks for a folder
      // Every folder above is one: nothing to say, whatever stands at the path itself.
      {"file", "", ""},
      {"d/e/x", "", ""},
      {"to-d/e/x", "", ""},
      {"d/file", "", ""},
      {"/", "", ""},
      // A missing one is left to the caller, who may make it.
      {"missing/file/x", "", ""},
      {"d/missing/x", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folder_above_words(c.path, false), c.words) << c.path;
    EXPECT_EQ(folder_above_words(c.path, true), c.named) << c.path;
  }
}

// The paths the tools name below a folder given as "T/", "./T/./" or "src/" read as the user would
// write them, in pack's refusals and in extract's.
TEST_F(PathWords, PackAndExtractNamePathsAsAUserWouldWriteThem) {
  fixture::write_file("src/sub/a", std::string("a"));
  ASSERT_EQ(fixture::run_qvk("pack src a.qvk").status, 0);
  ASSERT_EQ(::mkfifo("src/sub/p", 0600), 0);
  for (const char* typed : {"src", "src/", "src//", "./src/./"}) {
    const fixture::ToolRun r = fixture::run_qvk(std::string("pack ") + typed + " b.qvk");
    EXPECT_EQ(r.status, 1) << typed;
    EXPECT_EQ(r.err, "qvk: refusing src/sub/p: it is a named pipe, not a file or a folder\n") << typed;
  }
  ASSERT_EQ(::chdir("src"), 0);
  for (const char* typed : {".", "./"}) {
    const fixture::ToolRun r = fixture::run_qvk(std::string("pack ") + typed + " ../b.qvk");
    EXPECT_EQ(r.err, "qvk: refusing sub/p: it is a named pipe, not a file or a folder\n") << typed;
  }
  ASSERT_EQ(::chdir(".."), 0);
  EXPECT_FALSE(fs::exists("b.qvk"));
  fs::create_directories("T/sub/a");
  for (const char* typed : {"T", "T/", "T//", "./T/./", "./T"}) {
    const fixture::ToolRun r = fixture::run_qvk(std::string("extract a.qvk ") + typed);
    EXPECT_EQ(r.status, 1) << typed;
    EXPECT_EQ(r.err, "qvk: cannot extract file sub/a: T/sub/a is a folder\n") << typed;
  }
  ASSERT_EQ(::chdir("T"), 0);
  EXPECT_EQ(fixture::run_qvk("extract ../a.qvk ./").err, "qvk: cannot extract file sub/a: sub/a is a folder\n");
  ASSERT_EQ(::chdir(".."), 0);
  // A missing target is made whichever way it is typed.
  for (const char* typed : {"new/", "new/.", "./new/./", "new//"}) {
    const fixture::ToolRun r = fixture::run_qvk(std::string("extract a.qvk ") + typed);
    EXPECT_EQ(r.status, 0) << typed << ": " << r.err;
    EXPECT_EQ(fixture::read_file("new/sub/a"), fixture::bytes_of("a")) << typed;
    fs::remove_all("new");
  }
}

}  // namespace
