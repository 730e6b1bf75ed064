// The packer refuses, before it writes anything, a tree whose archive the reader would refuse for its
// size, by the reader's own limits: entries, and tables with names.
#include <cstdio>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

using PackLimits = fixture::TempDirTest;

// The most entries an archive may hold pack; one more is refused, named with the limit. The tree
// is held in memory, so no half a million files are made on disk.
TEST_F(PackLimits, OneEntryMoreThanAnArchiveMayHoldIsRefused) {
  // 512 folders of 1,023 files: with the folders, as many entries as an archive may hold.
  std::vector<qvk::PackNode> folders(512);
  char name[16];
  for (int f = 0; f < 512; ++f) {
    std::snprintf(name, sizeof name, "d%03d", f);
    folders[f] = fixture::folder_node(name, std::vector<qvk::PackNode>(1023));
    for (int i = 0; i < 1023; ++i) {
      std::snprintf(name, sizeof name, "f%04d", i);
      folders[f].children[i].name = name;
    }
  }
  qvk::PackNode root = fixture::folder_node("", std::move(folders));
  ASSERT_EQ(512u * 1024u, kMaxArchiveEntries);
  qvk::PackOptions options;
  options.key_string = archive_cipher::kGameKeyString;
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(qvk::build_archive(root, options, &out, &error)) << error;
  fixture::write_file("full.qvk", out);
  ArchiveContext context;
  const char* why = nullptr;
  EXPECT_EQ(open_archive_file(&context, "full.qvk", archive_cipher::kGameKeyString, &why), 0) << why;
  ArchiveFileEntry entry;
  EXPECT_TRUE(find_archive_file_entry(&context, "d511/f1022", &entry));
  close_archive(&context);

  root.children.push_back(fixture::file_node("one more", {}));
  out.clear();
  EXPECT_FALSE(qvk::build_archive(root, options, &out, &error));
  EXPECT_EQ(error, "it holds 524289 files and folders, more than an archive may hold (524288)");
  EXPECT_TRUE(out.empty());
}

// The bytes of tables and names an open may hold bound the packer by the same count: at the bound
// an archive packs and opens, a byte below it the packer refuses the tree and the open the archive.
// The bound is lowered so a small tree meets it; formats differ in their records' widths.
TEST_F(PackLimits, TablesAndNamesAreBoundAlikeByPackAndOpen) {
  // Folders: the root and d (16 or 32 bytes each); entries d, d/a.txt and b (40, 44 or 64 bytes
  // each); names: 10 bytes for "d" and "b", 18 for "a.txt" (head, upper-case name, name, its end).
  const qvk::PackNode root = fixture::folder_node(
      "", {fixture::folder_node("d", {fixture::file_node("a.txt", {'a'})}), fixture::file_node("b", {'b'})});
  struct Case {
    int format;
    uint64_t held;
  };
  for (const Case c : {Case{1, 32 + 120 + 38}, Case{5, 32 + 132 + 38}, Case{6, 64 + 192 + 38}}) {
    for (const uint64_t limit : {c.held, c.held - 1, c.held - 39}) {
      SCOPED_TRACE("format " + std::to_string(c.format) + ", limit " + std::to_string(limit));
      g_archive_held_limit = kMaxArchiveHeldBytes;
      const std::vector<uint8_t> bytes = fixture::build(root, c.format, false);
      fixture::write_file("t.qvk", bytes);
      g_archive_held_limit = limit;
      const bool fits = limit == c.held;
      qvk::PackOptions options;
      options.format = c.format;
      options.key_string = archive_cipher::kGameKeyString;
      std::vector<uint8_t> out;
      std::string error;
      EXPECT_EQ(qvk::build_archive(root, options, &out, &error), fits);
      EXPECT_EQ(error, fits ? "" : "its names and file table would take " + std::to_string(c.held) +
                                       " bytes, more than an archive may hold (" + std::to_string(limit) + " bytes, " +
                                       size_words(limit) + ")");
      ArchiveContext context;
      const char* why = nullptr;
      EXPECT_EQ(open_archive_file(&context, "t.qvk", archive_cipher::kGameKeyString, &why), fits ? 0 : -1);
      EXPECT_EQ(why ? std::string(why) : "",
                fits ? "" : "its names and file table take more than an archive may hold (" + size_words(limit) + ")");
      close_archive(&context);
    }
  }
  g_archive_held_limit = kMaxArchiveHeldBytes;
}

}  // namespace
