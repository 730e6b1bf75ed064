// Outputs named on a command line: refused by looking before a run, and written at its end into the
// folder held from its start, whatever the path has come to lead to.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "archive_fixture.h"
#include "support/deep_folder.h"

namespace {

namespace fs = std::filesystem;
using NamedOutputs = fixture::TempDirTest;

TEST_F(NamedOutputs, WhatCannotBeWrittenIsRefusedBeforeAnythingIsMade) {
  fs::create_directories("folder");
  fixture::write_file("file", std::string("old"));
  fixture::write_file("folder/file", std::string("old"));
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_symlink("gone/x", "dangling");
  const struct {
    const char* path;
    const char* why;  // "" when held
  } cases[] = {
      {"", "no file name was given"},
      {"nonexist/", "there is no such folder"},
      {"folder/", "it is a folder, not a file"},
      {"folder/..", "it is a folder, not a file"},
      {"/", "it is a folder, not a file"},  // the slashes taken off leave the root, not nothing
      {"//", "it is a folder, not a file"},
      {"file/", "it is a file, not a folder"},
      {"file//", "it is a file, not a folder"},
      {"pipe/", "it is a named pipe, not a folder"},
      {"folder", "it is a folder, not a file"},
      {"pipe", "it is a named pipe, not a file"},
      {"dangling", ""},  // a link is replaced as the entry itself
      {"no/such/x", "no/such: No such file or directory"},
      // A folder above that is something else is named by what it is, however deep below it.
      {"file/x", "file: it is a file, not a folder"},
      {"file/sub/x", "file: it is a file, not a folder"},
      {"pipe/x", "pipe: it is a named pipe, not a folder"},
      {"dangling/x", "dangling: it is a dangling link"},
      {"./folder//file/x", "./folder//file: it is a file, not a folder"},
      {"new", ""},
      {"file", ""},
      {"folder/new", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HeldOutput out;
    std::string why = "untouched";
    const bool held = hold_named_output(c.path, &out, &why);
    EXPECT_EQ(held, *c.why == '\0');
    EXPECT_EQ(out.held(), held);
    if (held) {
      EXPECT_EQ(out.shown(), c.path);
    } else {
      EXPECT_EQ(why, c.why);
    }
  }
  // Looking made nothing and changed nothing.
  EXPECT_FALSE(fs::exists("new"));
  EXPECT_FALSE(fs::exists("folder/new"));
  EXPECT_EQ(fixture::read_file("file"), fixture::bytes_of("old"));
  EXPECT_TRUE(fs::is_fifo("pipe"));
}

// Between the hold and the write the path is changed under the program: the file goes into the
// folder held, wherever that now is, and never into what the path leads to by then.
TEST_F(NamedOutputs, TheFileGoesIntoTheFolderHeldWhateverThePathLeadsToLater) {
  const struct {
    const char* what;
    std::function<void()> change;
    const char* lands;  // where the file is then found, "" when the write fails
    int error;
  } cases[] = {
      {"the folder swapped for a link to elsewhere",
       [] {
         fs::rename("out", "moved");
         fs::create_directory_symlink("elsewhere", "out");
       },
       "moved/o.bin", 0},
      {"the folder swapped for another folder",
       [] {
         fs::rename("out", "moved");
         fs::create_directories("out");
       },
       "moved/o.bin", 0},
      {"a parent folder swapped for a link",
       [] {
         fs::rename("top", "top-moved");
         fs::create_directory_symlink("elsewhere", "top");
       },
       "top-moved/out/o.bin", 0},
      {"the folder removed", [] { fs::remove_all("out"); }, "", ENOENT},
      {"nothing changed", [] {}, "out/o.bin", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* old : {"out", "moved", "elsewhere", "top", "top-moved"}) fs::remove_all(old);
    fs::create_directories("out");
    fs::create_directories("elsewhere");
    fs::create_directories("top/out");
    const std::string path = std::string(c.what).find("parent") != std::string::npos ? "top/out/o.bin" : "out/o.bin";
    HeldOutput out;
    std::string why;
    ASSERT_TRUE(hold_named_output(path, &out, &why)) << why;
    c.change();
    const FileWrite w = write_held_output(out, "new bytes", 9);
    // A removed folder fails the write, and is said to be removed whatever the system's reason.
    EXPECT_EQ(w.error != 0, c.error != 0) << w.why;
    EXPECT_EQ(w.why, c.error == 0 ? "" : "its folder was removed");
    if (*c.lands) {
      EXPECT_EQ(fixture::read_file(c.lands), fixture::bytes_of("new bytes"));
    }
    EXPECT_TRUE(fs::is_empty("elsewhere"));
  }
  // Moved, the hold goes with it; one never held writes nothing.
  fs::remove_all("out");
  fs::create_directories("out");
  HeldOutput first;
  std::string why;
  ASSERT_TRUE(hold_named_output("out/a", &first, &why));
  HeldOutput second = std::move(first);
  EXPECT_FALSE(first.held());
  EXPECT_EQ(write_held_output(second, "a", 1).why, "");
  EXPECT_EQ(write_held_output(first, "b", 1).error, EBADF);
  EXPECT_EQ(fixture::read_file("out/a"), fixture::bytes_of("a"));
}

// Two outputs of one run are one file when they are one name in one folder, however each path
// reaches it; the same name in another folder, or another name, is another file.
TEST_F(NamedOutputs, OneFileNamedTwiceIsToldFromTwoFiles) {
  fs::create_directories("out/in");
  fs::create_directory_symlink("out", "link");
  const struct {
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"x", "x", true},
      {"x", "./x", true},
      {"out/x", "out/in/../x", true},
      {"out/x", "link/x", true},
      {"x", "y", false},
      {"x", "out/x", false},
      {"out/x", "out/in/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    HeldOutput first, second;
    std::string why;
    ASSERT_TRUE(hold_named_output(c.first, &first, &why)) << why;
    ASSERT_TRUE(hold_named_output(c.second, &second, &why)) << why;
    EXPECT_EQ(same_held_output(first, second), c.same);
  }
  HeldOutput held, never;
  std::string why;
  ASSERT_TRUE(hold_named_output("x", &held, &why));
  EXPECT_FALSE(same_held_output(held, never));
}

// A relative output is held where the program was started, before it enters another folder, however
// long the path of where it was started: just short of PATH_MAX, where that path and the output's
// no longer fit one path, and past it, where no path names the folder whole.
TEST_F(NamedOutputs, ARelativeOutputIsHeldWhereverItWasNamed) {
  fs::create_directories("data");
  const std::string data = fs::absolute("data").string();
  for (const size_t length : {size_t{PATH_MAX} - 3, size_t{PATH_MAX} + 100}) {
    SCOPED_TRACE(length);
    DeepFolder deep(length);
    ASSERT_TRUE(deep.made());
    fs::create_directories("sub");
    HeldOutput out;
    std::string why;
    ASSERT_TRUE(hold_named_output("sub/m.txt", &out, &why)) << why;
    ASSERT_EQ(::chdir(data.c_str()), 0);
    EXPECT_EQ(write_held_output(out, "movie", 5).why, "");
    EXPECT_TRUE(fs::is_empty("."));
    // Back where it started, for the folder to be removed.
    ASSERT_EQ(::fchdir(out.folder()), 0);
    ASSERT_EQ(::chdir(".."), 0);
    EXPECT_EQ(fixture::read_file("sub/m.txt"), fixture::bytes_of("movie"));
  }
}

}  // namespace
