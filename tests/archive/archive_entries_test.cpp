// Inside one open archive: entry lookup, entry streams, folder walks and searches.
#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "archive_fixture.h"

namespace {

// Each test opens the same archive: root files NOPE and big.bin and a folder img with three files,
// in format 6 with compression, opened with the game's key string in the temporary working folder.
class ArchiveEntries : public fixture::TempDirTest {
 protected:
  void SetUp() override {
    fixture::TempDirTest::SetUp();
    // a.tga and Boss00.tga share these 120 bytes, so a read of either can be compared against
    // content_.
    content_ = fixture::sample_bytes(120, 7);
    const qvk::PackNode root = fixture::folder_node(
        "", {fixture::file_node("NOPE", {1, 2, 3}),
             fixture::folder_node("img", {fixture::file_node("a.tga", content_), fixture::file_node("b.png", {4}),
                                          fixture::file_node("Boss00.tga", content_)}),
             fixture::file_node("big.bin", std::vector<uint8_t>(120, 'x'))});
    fixture::write_file("a.qvk", fixture::build(root, 6, true));
    ASSERT_EQ(open_archive_file(&context_, "a.qvk", "KVBTRLOHQ"), 0);
  }
  void TearDown() override {
    close_archive(&context_);
    fixture::TempDirTest::TearDown();
  }
  ArchiveContext context_;
  std::vector<uint8_t> content_;
};

TEST_F(ArchiveEntries, LookupByPath) {
  // Lookup ignores case, takes either separator and a leading one, and starts at the root. A
  // folder, a file used as a folder, a file named without its folder, a missing name and an
  // element of 1100 characters all fail.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"IMG\\BOSS00.TGA", true}, {"img/boss00.tga", true}, {"\\IMG/B.PNG", true}, {"NOPE", true},
      {"IMG", false},            {"IMG\\", false},         {"NOPE\\BOSS00.TGA", false},
      {"BOSS00.TGA", false},     {"IMG\\MISSING", false},  {"IMG\\" + std::string(1100, 'A'), false},
  };
  for (const auto& [path, found] : cases) {
    ArchiveFileEntry entry;
    EXPECT_EQ(find_archive_file_entry(&context_, path.c_str(), &entry), found) << path;
    EXPECT_EQ(context_.current_dir, 0u) << path << ": the lookup leaves the current folder";
  }
}

TEST_F(ArchiveEntries, APathThatEntersWhollyNamesAFolder) {
  // SUB holds a folder B and a file C renamed to B in the block, so one name means both.
  fixture::PlainArchive plain(
      fixture::build(fixture::folder_node("", {fixture::folder_node("sub", {fixture::folder_node("b", {}),
                                                                             fixture::file_node("c", {'c'})})}),
                     5, false),
      fixture::kGameWorkingKey);
  const std::string c_entry("\x01\x00\x43\x00" "C\0\0\0" "c\0\0\0", 12);
  const std::string block(plain.bytes.begin() + static_cast<long>(plain.block_offset),
                          plain.bytes.begin() + static_cast<long>(plain.block_offset + plain.block_size));
  // The entry is found by its bytes in the deciphered block and patched there; sealed() then
  // enciphers the archive again with the same key.
  const size_t at = block.find(c_entry);
  ASSERT_NE(at, std::string::npos);
  for (const size_t i : {size_t{2}, size_t{4}, size_t{8}}) --plain.bytes[plain.block_offset + at + i];
  fixture::write_file("same.qvk", plain.sealed());
  ArchiveContext context;
  ASSERT_EQ(open_archive_file(&context, "same.qvk", "KVBTRLOHQ"), 0);
  ArchiveFileEntry entry;
  EXPECT_FALSE(find_archive_file_entry(&context, "SUB\\B", &entry));  // the walk enters the folder B
  EXPECT_FALSE(find_archive_file_entry(&context, "SUB\\C", &entry));
  ASSERT_EQ(change_archive_directory(&context, "SUB", 0, nullptr), 0);
  EXPECT_TRUE(find_archive_file_entry(&context, "B", &entry));  // one element names a file only
  EXPECT_EQ(entry.size, 1u);
  close_archive(&context);
}

TEST_F(ArchiveEntries, ReadsAreClampedAndSeeksStayInside) {
  // img/a.tga is stored, big.bin compressed: both behave alike.
  for (const char* path : {"IMG/A.TGA", "BIG.BIN"}) {
    SCOPED_TRACE(path);
    ArchiveEntryStream stream;
    ASSERT_EQ(open_archive_stream(&stream, &context_, path), 0);
    EXPECT_EQ(stream.decoded, nullptr) << "nothing is unpacked before a read";
    std::vector<uint8_t> buffer(100);
    // Whence 0 counts from the start: from 90, a read of 100 gets the last 30 of the 120 bytes,
    // and the next read gets none and reports end of file.
    seek_archive_stream(&stream, 90, 0);
    EXPECT_EQ(read_archive_stream(&stream, buffer.data(), 100), 30u);
    // A read of a part unpacks a compressed entry into the stream's own buffer.
    EXPECT_EQ(stream.decoded != nullptr, std::string(path) == "BIG.BIN");
    EXPECT_EQ(read_archive_stream(&stream, buffer.data(), 100), 0u);
    EXPECT_EQ(is_archive_stream_eof(&stream), -1);
    // A relative seek of 0 clears the end-of-file state.
    seek_archive_stream(&stream, 0, 1);
    EXPECT_EQ(is_archive_stream_eof(&stream), 0);

    // Each seek starts where the last one left off. From the end, +10 clamps to 120 and -1 gives
    // 119; from the start, -500 gives 0 and 500 gives 120; an unknown whence 9 counts from the
    // start; and INT64_MAX relative still stops at 120.
    const std::vector<std::pair<std::pair<int64_t, int>, uint64_t>> seeks = {
        {{10, 2}, 120}, {{-1, 2}, 119}, {{-500, 0}, 0}, {{500, 0}, 120}, {{5, 9}, 5}, {{INT64_MAX, 1}, 120},
    };
    for (const auto& [seek, expected] : seeks) {
      seek_archive_stream(&stream, seek.first, seek.second);
      EXPECT_EQ(tell_archive_stream(&stream), expected) << seek.first << " whence " << seek.second;
    }
    close_archive_stream(&stream);
  }
}

TEST_F(ArchiveEntries, TwoStreamsReadIndependently) {
  ArchiveEntryStream one, two;
  ASSERT_EQ(open_archive_stream(&one, &context_, "IMG/A.TGA"), 0);
  ASSERT_EQ(open_archive_stream(&two, &context_, "IMG/BOSS00.TGA"), 0);
  std::vector<uint8_t> a(120), b(120);
  // Reads alternate between the streams ten bytes at a time; each stream keeps its own place, so
  // both end with the whole content.
  for (size_t i = 0; i < 120; i += 10) {
    ASSERT_EQ(read_archive_stream(&one, a.data() + i, 10), 10u);
    ASSERT_EQ(read_archive_stream(&two, b.data() + i, 10), 10u);
  }
  EXPECT_EQ(a, content_);
  EXPECT_EQ(b, content_);
  close_archive_stream(&one);
  close_archive_stream(&two);
}

TEST_F(ArchiveEntries, FolderWalks) {
  // At the root, .. fails and the folder stays, whether restore is asked for or not.
  EXPECT_EQ(change_archive_directory(&context_, "..", 1, nullptr), -1);
  EXPECT_EQ(context_.current_dir, 0u);
  ASSERT_EQ(change_archive_directory(&context_, "img", 0, nullptr), 0);
  const uint64_t img = context_.current_dir;
  EXPECT_NE(img, 0u);
  ArchiveFileEntry entry;
  EXPECT_TRUE(find_archive_file_entry(&context_, "b.png", &entry));
  // Inside img, a plain name is read from img and a name with a leading / from the root.
  EXPECT_TRUE(find_archive_file_entry(&context_, "/NOPE", &entry));
  EXPECT_EQ(change_archive_directory(&context_, "..", 0, nullptr), 0);
  EXPECT_EQ(context_.current_dir, 0u);
  // A failed walk restores the folder only when asked.
  ArchiveSearchKey key;
  // The failed element comes back in the search key, upper-cased and padded to eight bytes, and
  // restore 1 returns to the root.
  EXPECT_EQ(change_archive_directory(&context_, "img/none/deeper", 1, &key), -1);
  EXPECT_EQ(context_.current_dir, 0u);
  EXPECT_EQ(key.bytes, (std::vector<uint8_t>{'N', 'O', 'N', 'E', 0, 0, 0, 0}));
  // Without restore the walk stays in img, the last folder it reached.
  EXPECT_EQ(change_archive_directory(&context_, "img/none/deeper", 0, nullptr), -1);
  EXPECT_EQ(context_.current_dir, img);
}

TEST_F(ArchiveEntries, SearchesListDotsThenEntries) {
  struct Case {
    const char* path;
    std::vector<std::string> names;
  };
  // Names come back as stored, dots first: . and .. in img, only . at the root. ? takes one
  // character, so ?.* matches .. but not .; *.tg matches nothing because the name must end with
  // the pattern; a missing folder gives no names.
  const std::vector<Case> cases = {
      {"img/*", {".", "..", "a.tga", "b.png", "Boss00.tga"}},
      {"*", {".", "NOPE", "img", "big.bin"}},
      {"IMG\\*.tga", {"a.tga", "Boss00.tga"}},
      {"img/?.*", {"..", "a.tga", "b.png"}},
      {"img/*.tg", {}},
      {"none/*", {}},
  };
  for (const Case& c : cases) {
    ArchiveSearch search;
    FileInfo info;
    std::vector<std::string> names;
    if (find_archive_first(&search, &context_, c.path, &info) == 0) {
      do {
        names.push_back(info.name);
      } while (find_archive_next(&search, &info) == 0);
    }
    EXPECT_EQ(names, c.names) << c.path;
    // A search, like a lookup, leaves the current folder at the root.
    EXPECT_EQ(context_.current_dir, 0u);
  }
  ArchiveSearch search;
  FileInfo info;
  // A search for one file reports it as not a folder, with its size; im? finds the folder img.
  ASSERT_EQ(find_archive_first(&search, &context_, "img/b.png", &info), 0);
  EXPECT_EQ(info.directory, 0);
  EXPECT_EQ(info.size, 1u);
  ASSERT_EQ(find_archive_first(&search, &context_, "im?", &info), 0);
  EXPECT_EQ(info.directory, 1);
}

TEST(Wildcard, MatchesStarsAndQuestionMarks) {
  const std::vector<std::tuple<const char*, const char*, bool>> cases = {
      {"*", "ANY.TXT", true},     {"*.TGA", "A.B.TGA", true}, {"A?C", "ABC", true},  {"A?C", "AC", false},
      {"*.TGA", "A.TGAX", false}, {"ABC", "AB", false},       {"AB", "ABC", false}, {"**B", "AAB", true},
      {"", "", true},             {"*X*Y", "AXBXCY", true},
  };
  // *X*Y matching AXBXCY shows that a star can pass over an X that matches too early; with the
  // last argument true, boss*.TGA matches BOSS00.tga despite the case.
  for (const auto& [pattern, name, match] : cases) {
    EXPECT_EQ(match_wildcard(pattern, name, false), match) << pattern << " " << name;
  }
  EXPECT_TRUE(match_wildcard("boss*.TGA", "BOSS00.tga", true));
}

}  // namespace

namespace {

// Sizes in units of 1024, named so: a limit of a power of 1024 whole, anything else with a tenth,
// so "1.0 GiB" is never an exact GiB and "1 GiB" always is.
TEST(SizeWords, NamesUnitsOf1024AndShowsExactOnesWhole) {
  // (1 << 20) - 1 bytes is 1023.999 KiB, which would read 1024.0 KiB at one tenth, so it is
  // expected as 1.0 MiB. (1 << 20) - 52 is 1048524 bytes, or 1023.949 KiB, shown as 1023.9. The
  // largest value falls one byte short of 16 EiB and so keeps its tenth.
  const struct {
    uint64_t bytes;
    const char* shown;
  } cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1024, "1 KiB"},
      {1025, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {(uint64_t{1} << 20) - 1, "1.0 MiB"},  // not "1024.0 KiB"
      {(uint64_t{1} << 20) - 52, "1023.9 KiB"},
      {uint64_t{1023} << 20, "1023 MiB"},
      {uint64_t{3} << 19, "1.5 MiB"},  // whole KiB, not whole MiB
      {uint64_t{16} << 20, "16 MiB"},
      {kMaxArchiveHeldBytes, "64 MiB"},
      {(uint64_t{1} << 30) + 1, "1.0 GiB"},
      {(uint64_t{1} << 30) + 1024, "1.0 GiB"},
      {uint64_t{10} << 30, "10 GiB"},
      {uint64_t{3} << 40, "3 TiB"},
      {uint64_t{1} << 60, "1 EiB"},
      {~uint64_t{0}, "16.0 EiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(size_words(c.bytes), c.shown) << c.bytes;
}

}  // namespace
