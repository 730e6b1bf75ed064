// An archive's folders make one tree and its upper-case names are its names upper-cased as a lookup
// does it, or the open refuses it as damaged: qvk and the game always see the same folders and names.
#include <filesystem>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using FolderTree = fixture::TempDirTest;

void put(std::vector<uint8_t>* out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(i < 8 ? static_cast<uint8_t>(v >> (8 * i)) : 0);
}

struct Entry {
  std::string name;
  int folder = -1;  // the folder record a folder entry stands for; -1: a file
};
struct Record {
  int parent;  // record index; -1 for the root
  int first, count;  // entry indexes
};

// An archive of format version (5 or 6) under the game's key, names in UTF-8, every file empty:
// header, then the block of names, file entries and folder records, as they are given.
std::vector<uint8_t> tree_archive(int version, const std::vector<Entry>& entries, const std::vector<Record>& folders) {
  const bool wide = version == 6;
  const int w = wide ? 8 : 4;
  const size_t header_size = wide ? 48 : 28, entry_size = wide ? 64 : 44, dir_size = wide ? 32 : 16;
  std::vector<uint8_t> names, files, dirs;
  for (const Entry& e : entries) {
    const size_t name_at = names.size();
    std::string upper = e.name;
    upper_case_archive_text(&upper, 65001);
    upper.resize((e.name.size() / 4 + 1) * 4, '\0');
    uint16_t parity = 0;
    for (const char c : upper) parity = static_cast<uint16_t>(parity + static_cast<uint8_t>(c));
    put(&names, upper.size() / 4, 2);
    put(&names, parity, 2);
    names.insert(names.end(), upper.begin(), upper.end());
    names.insert(names.end(), e.name.begin(), e.name.end());
    names.resize((names.size() + 1 + 3) / 4 * 4, 0);
    put(&files, name_at, w);
    put(&files, e.folder >= 0 ? 0x10 : 0x20, w);
    put(&files, 0, 24);  // times
    put(&files, e.folder >= 0 ? e.folder * dir_size : 0, w);
    put(&files, 0, w);    // size
    put(&files, ~uint64_t{0}, w);  // stored whole
  }
  for (size_t i = 0; i < folders.size(); ++i) {
    const Record& r = folders[i];
    put(&dirs, i * dir_size, w);
    put(&dirs, r.parent < 0 ? ~uint64_t{0} : r.parent * dir_size, w);
    put(&dirs, r.count, w);
    put(&dirs, r.first * entry_size, w);
  }
  std::vector<uint8_t> block = names;
  block.insert(block.end(), files.begin(), files.end());
  block.insert(block.end(), dirs.begin(), dirs.end());
  std::vector<uint8_t> out;
  put(&out, kArchiveMagic, 2);
  put(&out, version, 2);
  put(&out, block.size(), 4);
  for (const uint64_t v : {header_size, header_size, names.size(), names.size() + files.size(), size_t{65001}}) {
    put(&out, v, w);
  }
  fixture::xor_key(out, 0, out.size(), 0, fixture::kGameWorkingKey);
  fixture::xor_key(block, 0, block.size(), 0, fixture::kGameWorkingKey);
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// Folder tables that are no tree are refused at the open, in both widths of record, by the lookup
// and by qvk alike, the words naming the archive.
TEST_F(FolderTree, FoldersThatAreNoTreeAreRefusedAtTheOpen) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<Record> folders;
  };
  const Entry d{"d", 1}, e{"e", 2}, a{"a.txt"}, b{"b.txt"};
  const std::vector<Case> cases = {
      {"a tree", {d, a, b}, {{-1, 0, 2}, {0, 2, 1}}},
      {"a folder whose range is its parent's", {d, a, b}, {{-1, 0, 2}, {0, 0, 2}}},
      {"a folder that is its own parent", {d, a}, {{-1, 1, 1}, {1, 0, 1}}},
      {"two folders that parent each other", {d, e, a}, {{-1, 2, 1}, {2, 1, 1}, {1, 0, 1}}},
      // And a record that none stands for, so the count of folders met is right.
      {"two folder entries on one folder record", {d, {"e", 1}, a}, {{-1, 0, 3}, {0, 0, 0}, {0, 0, 0}}},
      {"a file in two folders' ranges", {d, a}, {{-1, 0, 2}, {0, 1, 1}}},
      {"a file in no folder's range", {d, a, b}, {{-1, 0, 1}, {0, 2, 1}}},
      {"a folder record no entry stands for", {d, a, b}, {{-1, 0, 2}, {0, 2, 1}, {0, 0, 0}}},
  };
  SetArchiveExtension("qvk");
  SetArchiveKeyString(archive_cipher::kGameKeyString);
  int row = 0;
  for (const int version : {5, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(version));
      const bool tree = &c == &cases[0];
      // A folder of its own per case: the lookup remembers a bad archive for the run.
      const std::string name = "t" + std::to_string(row++);
      fixture::write_file(name + ".qvk", tree_archive(version, c.entries, c.folders));
      ArchiveContext context;
      const char* why = nullptr;
      EXPECT_EQ(open_archive_file(&context, (name + ".qvk").c_str(), archive_cipher::kGameKeyString, &why), tree ? 0 : -1);
      EXPECT_STREQ(why, tree ? nullptr : "its file table is damaged");
      close_archive(&context);
      bool read = false;
      fixture::read_stream_whole((name + "/a.txt").c_str(), &read);
      EXPECT_EQ(read, tree);
      const fixture::ToolRun listed = fixture::run_qvk("list " + name + ".qvk");
      EXPECT_EQ(listed.status, tree ? 0 : 1);
      EXPECT_EQ(listed.out, tree ? "d/\nd/b.txt\t0\t0\na.txt\t0\t0\n" : "");
      EXPECT_EQ(listed.err, tree ? "" : "qvk: cannot open archive " + name + ".qvk: its file table is damaged\n");
      // Extract opens as list does: tried on the tree and on one loop.
      if (tree || &c == &cases[2]) {
        const fixture::ToolRun extracted = fixture::run_qvk("extract " + name + ".qvk out");
        EXPECT_EQ(extracted.status, tree ? 0 : 1);
        EXPECT_EQ(extracted.err, listed.err);
        EXPECT_EQ(fs::exists("out"), tree);
        fs::remove_all("out");
      }
    }
  }
}

// The upper-case name a record holds is checked the way a lookup upper-cases: in code page 932 a
// letter's byte that is the second byte of a character stays as it is, so such a name opens and
// is found, told apart from a name with that letter upper-cased.
TEST_F(FolderTree, UpperCaseNamesKeepTheSecondBytesOfCharacters) {
  const std::string name = "\x83" "a.txt", other = "\x83" "A.txt";  // two characters of code page 932
  const qvk::PackNode root = fixture::folder_node(
      "", {fixture::file_node(name, fixture::bytes_of("small")), fixture::file_node(other, fixture::bytes_of("big"))});
  fixture::write_file("k.qvk", fixture::build(root, 3, false));
  ArchiveContext context;
  const char* why = nullptr;
  ASSERT_EQ(open_archive_file(&context, "k.qvk", archive_cipher::kGameKeyString, &why), 0) << why;
  ArchiveFileEntry entry;
  for (const auto& [asked, size] : {std::pair{"\x83" "a.TXT", 5u}, std::pair{"\x83" "A.txt", 3u}}) {
    SCOPED_TRACE(asked);
    ASSERT_TRUE(find_archive_file_entry(&context, asked, &entry));
    EXPECT_EQ(entry.size, size);
  }
  close_archive(&context);
}

}  // namespace
