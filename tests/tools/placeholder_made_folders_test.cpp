// The folders a first build makes for its set, where none stood, and removes again when it fails:
// only those it made and opened as made. A file or a link another program puts by such a folder's
// name, the instant it is made or later, is never removed nor written through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/mkdir_midway.h"
#include "tools/placeholder_folder.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::read_text;

// Every entry below dir, links not followed, with a '/' after each folder.
std::vector<std::string> entries_of(const fs::path& dir) {
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    entries.push_back(e.path().lexically_relative(dir).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
  std::sort(entries.begin(), entries.end());
  return entries;
}

// What the other program puts at a path: a file of its own or a link to a folder of its own.
void put_theirs(const fs::path& at, bool link) {
  if (link) {
    fs::create_directory_symlink(fs::absolute("elsewhere"), at);
  } else {
    std::ofstream(at, std::ios::binary) << "theirs";
  }
}

void expect_theirs(const fs::path& at, bool link) {
  if (link) {
    EXPECT_EQ(fs::read_symlink(at), fs::absolute("elsewhere"));
  } else {
    EXPECT_EQ(read_text(at), "theirs");
  }
  EXPECT_TRUE(fs::is_empty("elsewhere")) << "written through the link";
}

// The set's folder, or the one above it, swapped the instant it is made: the make fails, and what
// was put there stays, in the folder above made by the build.
TEST(MadeFolders, WhatIsPutWhereAFolderWasJustMadeIsLeft) {
  fs::create_directories("elsewhere");
  const struct {
    const char* what;
    std::string made, at;
    bool link;
    std::vector<std::string> left;  // in top
  } cases[] = {
      {"the set's folder for a file", "SET", "top/SET", false, {"SET"}},
      {"the set's folder for a link", "SET", "top/SET", true, {"SET"}},
      {"the folder above it for a file", "top", "top", false, {}},
      {"the folder above it for a link", "top", "top", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("top");
    fs::remove_all("moved");
    after_next_mkdir(c.made, [&c] {
      fs::rename(c.at, "moved");
      put_theirs(c.at, c.link);
    });
    MadeFolders made;
    std::string error;
    EXPECT_FALSE(made.make("top/SET", &error));
    EXPECT_NE(error, "");
    EXPECT_TRUE(made.empty());
    expect_theirs(c.at, c.link);
    if (c.at != "top") {
      EXPECT_EQ(entries_of("top"), c.left);
    }
    EXPECT_TRUE(fs::is_empty("moved")) << "made inside the folder moved away";
  }
}

// Made whole, then the set's folder moved aside within the folder above and a file or a link put by
// its name: the clean-up finds the folder made where it was moved, removes it, and leaves theirs.
TEST(MadeFolders, TheCleanUpLeavesWhatWasPutByAMadeFoldersName) {
  fs::create_directories("elsewhere");
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    fs::remove_all("top");
    MadeFolders made;
    std::string error;
    ASSERT_TRUE(made.make("top/SET", &error)) << error;
    fs::rename("top/SET", "top/moved");
    put_theirs("top/SET", link);
    made.remove();
    expect_theirs("top/SET", link);
    EXPECT_EQ(entries_of("top"), std::vector<std::string>{"SET"});
  }
}

}  // namespace
