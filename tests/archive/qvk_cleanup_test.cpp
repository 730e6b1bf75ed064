// An extract that fails part way removes what it made, and only that: the files and folders it
// created, and its target folder when it made that too. What stood in the target before stays.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "support/child_said.h"
#include "support/mkdir_midway.h"

namespace {

namespace fs = std::filesystem;
using QvkCleanup = fixture::TempDirTest;

std::map<std::string, std::vector<uint8_t>> tree_of(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    files[rel + (e.is_directory() ? "/" : "")] = e.is_regular_file() ? fixture::read_file(e.path()) : std::vector<uint8_t>{};
  }
  return files;
}

// Every entry below dir, links not followed, with a '/' after each folder.
std::vector<std::string> entries_of(const std::string& dir) {
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    entries.push_back(e.path().lexically_relative(dir).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
  std::sort(entries.begin(), entries.end());
  return entries;
}

int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// a.txt, then a folder two deep with a file in each, then big.bin, where the extract is made to
// fail, then one more file.
void write_archive() {
  using fixture::file_node;
  using fixture::folder_node;
  const qvk::PackNode root = folder_node(
      "", {file_node("a.txt", fixture::bytes_of("new a")),
           folder_node("sub", {file_node("z.txt", fixture::bytes_of("z")),
                               folder_node("deeper", {file_node("w.txt", fixture::bytes_of("w"))})}),
           file_node("big.bin", fixture::sample_bytes(65536, 7)), file_node("last.txt", fixture::bytes_of("last"))});
  fixture::write_file("t.qvk", fixture::build(root, 5, true));
}

// How the extract is made to fail at big.bin: memory running short just before it is made (an
// exception out of the extract), or a file-size limit that its write runs into (a failure
// returned), in a child process.
enum class Failure { kMemory, kWrite };

// "thrown", "failed: MESSAGE" or "extracted".
std::string extract_failing(const std::string& target, Failure how) {
  if (how == Failure::kMemory) {
    std::string error;
    try {
      return qvk::extract_archive("t.qvk", target, archive_cipher::kGameKeyString, &error,
                                  [](const std::string& path) {
                                    if (path == "big.bin") throw std::bad_alloc();
                                  })
                 ? "extracted"
                 : "failed: " + error;
    } catch (const std::bad_alloc&) {
      return "thrown";
    }
  }
  return said_in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    return qvk::extract_archive("t.qvk", target, archive_cipher::kGameKeyString, &error) ? std::string("extracted")
                                                                                       : "failed: " + error;
  });
}

TEST_F(QvkCleanup, AFailedExtractRemovesWhatItMadeAndOnlyThat) {
  write_archive();
  for (const Failure how : {Failure::kMemory, Failure::kWrite}) {
    const std::string said = how == Failure::kMemory ? "thrown" : "failed: cannot write out/big.bin: File too large";
    {
      SCOPED_TRACE(how == Failure::kMemory ? "memory, a target it made" : "a write, a target it made");
      fs::remove_all("out");
      const int descriptors = open_descriptors();
      EXPECT_EQ(extract_failing("out", how), said);
      EXPECT_FALSE(fs::exists("out"));
      EXPECT_EQ(open_descriptors(), descriptors);
    }
    {
      SCOPED_TRACE(how == Failure::kMemory ? "memory, a target that stood" : "a write, a target that stood");
      fs::remove_all("mine");
      fixture::write_file("mine/keep.txt", std::string("mine"));
      fixture::write_file("mine/sub/old.txt", std::string("old"));
      fixture::write_file("mine/a.txt", std::string("old a"));
      fs::create_directories("mine/empty");
      // Empty and named like the archive's folder: the extract did not make it, so it stays.
      fs::create_directories("mine/sub/deeper");
      auto before = tree_of("mine");
      const std::string said_here = how == Failure::kMemory ? said : "failed: cannot write mine/big.bin: File too large";
      EXPECT_EQ(extract_failing("mine", how), said_here);
      // a.txt stood there: written over, it keeps the archive's bytes, and is not removed.
      before["a.txt"] = fixture::bytes_of("new a");
      EXPECT_EQ(tree_of("mine"), before);
    }
  }
}

// Entries put there while the extract runs are not the extract's: one in the way of an entry, where
// the extract is refused, and a file put in place of one it made. It removes what it made around
// them, and leaves them, with the target folder that holds them.
TEST_F(QvkCleanup, WhatAppearsMeanwhileIsLeft) {
  write_archive();
  std::string error;
  EXPECT_FALSE(qvk::extract_archive("t.qvk", "out", archive_cipher::kGameKeyString, &error,
                                    [](const std::string& path) {
                                      if (path != "big.bin") return;
                                      fs::create_directories("out/big.bin/theirs");
                                      fs::remove("out/sub/z.txt");
                                      fixture::write_file("out/sub/z.txt", std::string("theirs"));
                                    }));
  EXPECT_EQ(error, "cannot write out/big.bin: it is a folder, not a file");
  EXPECT_EQ(tree_of("out"), (std::map<std::string, std::vector<uint8_t>>{{"big.bin/", {}},
                                                                          {"big.bin/theirs/", {}},
                                                                          {"sub/", {}},
                                                                          {"sub/z.txt", fixture::bytes_of("theirs")}}));
}

// A folder two deep with a file in each, then z, whose packed data holds a bad code: found only
// once z is unpacked, after the rest was written. The folder first, so that at some limit the run
// stops just after making it, its own descriptors all taken. Format 4, whose key does not follow an
// entry's size, so z's stored bytes can be made its packed data.
void write_damaged_archive(const std::string& path) {
  using fixture::file_node;
  using fixture::folder_node;
  const std::vector<uint8_t> bad = fixture::lz_block(5, 0x10, {0x41, 0x10, 0x03});
  const qvk::PackNode root = folder_node(
      "", {folder_node("d", {file_node("b.txt", fixture::bytes_of("b")),
                             folder_node("e", {file_node("c.txt", fixture::bytes_of("c"))})}),
           file_node("z", bad)});
  fixture::PlainArchive plain(fixture::build(root, 4, false), fixture::kGameWorkingKey);
  const size_t entry = fixture::entry_at(plain, "z");
  plain.set_u32(entry + 36, 5);
  plain.set_u32(entry + 40, static_cast<uint32_t>(bad.size()));
  fixture::write_file(path, plain.sealed());
}

// However few descriptors the tool may open, an extract that made anything and then meets a damaged
// entry, or the limit itself, removes what it made: from the least limit at which it runs at all
// to well past the one at which it reaches the damage.
TEST_F(QvkCleanup, AFailedExtractCleansUpUnderEveryLimitOnOpenFiles) {
  write_damaged_archive("bad.qvk");
  const std::string damaged = "qvk: damaged entry z: its packed data holds a bad code (at byte 10)\n";
  int runs = 0, damage_from = 0;
  for (int limit = 3; limit <= 24; ++limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    fs::remove_all("T");
    const fixture::ToolRun r = fixture::qvk_with_limit({"extract", "bad.qvk", "T"}, limit);
    if (runs == 0 && r.err.rfind("qvk: ", 0) != 0) continue;  // too few to start the tool at all
    ++runs;
    EXPECT_EQ(r.status, 1);
    if (r.err == damaged && damage_from == 0) damage_from = limit;
    if (damage_from == 0) {
      EXPECT_EQ(r.err, "qvk: cannot extract: too many open files (the descriptor limit, ulimit -n, is " +
                           std::to_string(limit) + ")\n");
    } else {
      EXPECT_EQ(r.err, damaged);
    }
    EXPECT_FALSE(fs::exists("T")) << "left what it made";
    if (damage_from > 0 && limit >= damage_from + 4) break;
  }
  EXPECT_GT(runs, 1);
  EXPECT_GT(damage_from, 0) << "never reached the damaged entry";
}

// The run's folder is removed through the folder it was made in: a folder above it swapped for a
// link to another's, which holds an empty folder of the same name, leads the clean-up nowhere.
TEST_F(QvkCleanup, TheRunsFolderIsRemovedWhereItWasMadeNeverThroughALink) {
  write_archive();
  fs::create_directories("p/q");
  fs::create_directories("theirs/T");
  std::string error;
  EXPECT_THROW(qvk::extract_archive("t.qvk", "p/q/T", archive_cipher::kGameKeyString, &error,
                                    [](const std::string& path) {
                                      if (path != "big.bin") return;
                                      fs::rename("p/q", "p/q.moved");
                                      fs::create_directory_symlink("../theirs", "p/q");
                                      throw std::bad_alloc();
                                    }),
               std::bad_alloc);
  EXPECT_TRUE(fs::is_directory("theirs/T")) << "removed through the link";
  EXPECT_TRUE(fs::is_directory("p/q.moved"));
  EXPECT_FALSE(fs::exists("p/q.moved/T")) << "the run's own folder left";
}

// A folder the extract has just made, moved away by another program that puts a file or a link of
// its own by that name before the extract opens it (the target itself, or a folder in it): that
// entry is not the extract's, so it is neither written into nor removed. The extract fails saying
// what stands there, and removes what it made around it.
TEST_F(QvkCleanup, WhatIsPutWhereAFolderWasJustMadeIsLeft) {
  write_archive();
  fs::create_directories("elsewhere");
  const std::string elsewhere = fs::absolute("elsewhere").string();
  const struct {
    const char* what;
    std::string made, at;
    bool link;
    std::string said;
    std::vector<std::string> left;  // in out, when out is a folder
  } cases[] = {
      {"a folder for a file", "sub", "out/sub", false, "cannot extract folder sub: out/sub is a file", {"sub"}},
      {"a folder for a link", "sub", "out/sub", true, "cannot extract folder sub: out/sub is a link", {"sub"}},
      {"a folder two deep for a file", "deeper", "out/sub/deeper", false,
       "cannot extract folder sub/deeper: out/sub/deeper is a file", {"sub/", "sub/deeper"}},
      {"the target for a file", "out", "out", false, "cannot open folder out: it is a file, not a folder", {}},
      {"the target for a link", "out", "out", true, "cannot open folder out: it is a link", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("out");
    fs::remove_all("moved");
    after_next_mkdir(c.made, [&c, &elsewhere] {
      fs::rename(c.at, "moved");
      if (c.link) {
        fs::create_directory_symlink(elsewhere, c.at);
      } else {
        fixture::write_file(c.at, std::string("theirs"));
      }
    });
    std::string error;
    EXPECT_FALSE(qvk::extract_archive("t.qvk", "out", archive_cipher::kGameKeyString, &error));
    EXPECT_EQ(error, c.said);
    if (c.link) {
      EXPECT_EQ(fs::read_symlink(c.at), elsewhere);
    } else {
      EXPECT_EQ(fixture::read_file(c.at), fixture::bytes_of("theirs"));
    }
    if (c.at != "out") {
      EXPECT_EQ(entries_of("out"), c.left);
    }
    EXPECT_TRUE(fs::is_empty("moved")) << "written into the folder made";
    EXPECT_TRUE(fs::is_empty("elsewhere")) << "written through the link";
  }
}

// A file the extract has just written, swapped at once for another program's file by that name: that
// file is not the extract's, so a clean-up later leaves it, though it stands where the extract wrote.
TEST_F(QvkCleanup, AFilePutWhereTheExtractJustWroteIsLeft) {
  write_archive();
  g_file_write_hooks.at = [](FileWriteStage stage, int) {
    if (stage != FileWriteStage::kRenamed || fs::exists("moved.txt")) return;
    fs::rename("out/a.txt", "moved.txt");
    fixture::write_file("out/a.txt", std::string("theirs"));
  };
  const std::string said = extract_failing("out", Failure::kMemory);
  g_file_write_hooks = FileWriteHooks{};
  EXPECT_EQ(said, "thrown");
  EXPECT_EQ(fixture::read_file("moved.txt"), fixture::bytes_of("new a"));
  EXPECT_EQ(fixture::read_file("out/a.txt"), fixture::bytes_of("theirs"));
  EXPECT_EQ(entries_of("out"), (std::vector<std::string>{"a.txt"}));
}

// A folder entry whose place is taken (by a link, by a file) refuses the archive before anything is
// written: a user's file that an earlier entry would write over keeps its bytes.
TEST_F(QvkCleanup, AFolderEntryInTheWayIsFoundBeforeAnyFileIsWritten) {
  using fixture::file_node;
  using fixture::folder_node;
  fixture::write_file("t.qvk", fixture::build(folder_node("", {file_node("a.csv", fixture::bytes_of("1,2\n")),
                                                               folder_node("img", {file_node("b.png", fixture::bytes_of("b"))})}),
                                              5, true));
  fs::create_directories("elsewhere");
  const struct {
    const char* what;
    bool link;
    std::string said;
  } cases[] = {
      {"a link to a folder", true, "cannot extract folder img: out/img is a link"},
      {"a file", false, "cannot extract folder img: out/img is a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("out");
    fixture::write_file("out/a.csv", std::string("mine"));
    if (c.link) {
      fs::create_directory_symlink(fs::absolute("elsewhere"), "out/img");
    } else {
      fixture::write_file("out/img", std::string("theirs"));
    }
    std::string error;
    EXPECT_FALSE(qvk::extract_archive("t.qvk", "out", archive_cipher::kGameKeyString, &error));
    EXPECT_EQ(error, c.said);
    EXPECT_EQ(fixture::read_file("out/a.csv"), fixture::bytes_of("mine"));
    EXPECT_EQ(entries_of("out"), (std::vector<std::string>{"a.csv", "img"}));
    EXPECT_TRUE(fs::is_empty("elsewhere"));
  }
}

}  // namespace
