// The stream table, settings, read-file handles, full paths, loose files and memory
// streams.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

using fixture::TempDirTest;

// In every case make_full_path returns 0; for example "a/./b/../c.txt" in "/game" drops ".",
// cancels "b" against "..", and gives "/game/a/c.txt".
TEST(FullPath, NormalisesAgainstTheCurrentFolder) {
  // A leading separator of either kind ignores the current folder ("\\data\\x" gives "/data/x"),
  // ".." above the root stays at "/", doubled and trailing separators collapse, and a null path
  // gives the current folder itself, normalised.
  const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
      {"a/./b/../c.txt", "/game", "/game/a/c.txt"},
      {"\\data\\x", "/game", "/data/x"},
      {"..", "/", "/"},
      {"../../..", "/game", "/"},
      {"//x//y/", "/game", "/x/y"},
      {"a\\b/c", "/game/", "/game/a/b/c"},
      {nullptr, "/game/sub", "/game/sub"},
      {".", "\\game\\sub", "/game/sub"},
  };
  for (const auto& [path, current, expected] : cases) {
    std::string result;
    EXPECT_EQ(make_full_path(path, &result, current), 0);
    // The message names the failing case, printing "(none)" for the null path because streaming a
    // null char pointer is undefined.
    EXPECT_EQ(result, expected) << (path ? path : "(none)") << " in " << current;
  }
}

TEST(ArchiveSettings, ExtensionAndKeyString) {
  const std::vector<std::pair<const char*, std::string>> extensions = {
      {"qvk", "qvk"}, {"", ""}, {nullptr, ""}, {"QvK", "QvK"},
  };
  // Storing "old" first shows that each call replaces the stored extension, and that a null or
  // empty one clears it rather than keeping the previous value.
  for (const auto& [ext, stored] : extensions) {
    SetArchiveExtension("old");
    SetArchiveExtension(ext);
    EXPECT_EQ(g_archive_extension, stored);
  }
  // Up to 63 characters are kept whole, while 64 clear the extension entirely instead of cutting
  // it.
  SetArchiveExtension(std::string(63, 'e').c_str());
  EXPECT_EQ(g_archive_extension.size(), 63u);
  SetArchiveExtension(std::string(64, 'e').c_str());
  EXPECT_EQ(g_archive_extension, "");

  // A 13-character key is cut to its first 12 and marks a key in use; an empty key, or a null one
  // even right after "K", turns the flag off.
  SetArchiveKeyString("ABCDEFGHIJKLM");
  EXPECT_EQ(g_archive_key_in_use, 1);
  EXPECT_STREQ(g_archive_key_string, "ABCDEFGHIJKL");
  SetArchiveKeyString("KVBTRLOHQ");
  EXPECT_STREQ(g_archive_key_string, "KVBTRLOHQ");
  SetArchiveKeyString("");
  EXPECT_EQ(g_archive_key_in_use, 0);
  SetArchiveKeyString("K");
  SetArchiveKeyString(nullptr);
  EXPECT_EQ(g_archive_key_in_use, 0);
}

// An open that always returns 0, so that an installed caller table can be told apart from both
// default tables by its open pointer.
StreamId caller_open(const char*, int, int, int) { return 0; }

// The archive's a.csv holds '1' and the loose t/a.csv holds '2', so the byte read back shows which
// stream table served the read.
TEST_F(TempDirTest, UseArchiveFlagSwitchesTheDefaultSetOnly) {
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  fixture::write_file("t.qvk", fixture::build(fixture::folder_node("", {fixture::file_node("a.csv", {'1'})}), 5, false));
  fixture::write_file("t/a.csv", std::string("2"));

  EXPECT_EQ(is_default_stream_functions(), 1);
  SetUseArchiveFlag(1);
  EXPECT_EQ(g_stream_functions.open, archive_stream_functions().open);
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("t/a.csv", &ok), fixture::bytes_of("1"));

  // Turning the flag off sets g_archive_off and swaps in the plain table, so the handle reads the
  // loose file's '2'.
  SetUseArchiveFlag(0);
  EXPECT_EQ(g_archive_off, 1);
  EXPECT_EQ(g_stream_functions.open, plain_stream_functions().open);
  const int h = OpenReadFile("t/a.csv", 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(FileRead_getc(h), '2');
  CloseReadFile(h);

  // A caller's table stays whatever the flag does.
  StreamFunctions mine = plain_stream_functions();
  mine.open = caller_open;
  // Once a caller's table is installed, the flag still updates g_archive_off but leaves the table
  // alone; installing null restores the default, which is the archive table because the flag is
  // on.
  install_stream_functions(&mine);
  SetUseArchiveFlag(1);
  EXPECT_EQ(g_archive_off, 0);
  EXPECT_EQ(g_stream_functions.open, caller_open);
  EXPECT_EQ(is_default_stream_functions(), 0);
  install_stream_functions(nullptr);
  EXPECT_EQ(g_stream_functions.open, archive_stream_functions().open);
}

TEST_F(TempDirTest, ReadFileHandles) {
  fixture::write_file("bytes.bin", std::vector<uint8_t>{0x41, 0xFF, 0x80, 0x00});
  // An unknown handle reads 0 and a missing file opens as 0, so handle 0 means no file.
  EXPECT_EQ(FileRead_getc(12345), 0);
  EXPECT_EQ(OpenReadFile("missing.bin", 0), 0);
  const int h = OpenReadFile("bytes.bin", 0);
  ASSERT_GT(h, 0);
  // Bytes come back as signed chars, so 0x80 reads as -128 and every read past the end keeps
  // returning -1.
  const std::vector<int> expected = {0x41, -1, -128, 0, -1, -1};  // 255 reads as -1, like the end
  for (int e : expected) EXPECT_EQ(FileRead_getc(h), e);
  EXPECT_EQ(CloseReadFile(h), 0);
  // A second close of the same handle returns -1, and a closed handle reads 0.
  EXPECT_EQ(CloseReadFile(h), -1);
  EXPECT_EQ(FileRead_getc(h), 0);
  // The slot is used again, but the old handle does not name the new file.
  const int again = OpenReadFile("bytes.bin", 0);
  ASSERT_GT(again, 0);
  EXPECT_NE(again, h);
  EXPECT_EQ(FileRead_getc(h), 0);
  EXPECT_EQ(FileRead_getc(again), 0x41);
  // terminate_file_system also closes open handles, so the handle still held reads 0 afterwards.
  EXPECT_EQ(terminate_file_system(), 0);
  EXPECT_EQ(FileRead_getc(again), 0);
}

TEST_F(TempDirTest, LooseReadsCountWholeElements) {
  fixture::write_file("ten.bin", fixture::sample_bytes(10, 1));
  fixture::write_file("three.bin", std::string("abc"));
  const StreamFunctions& f = plain_stream_functions();
  uint8_t buffer[16];
  const StreamId ten = f.open("ten.bin", 0, 1, 0);
  ASSERT_NE(ten, 0u);
  // Only whole 4-byte elements count: three are asked for, ten bytes give two, and the next
  // element's two leftover bytes make that read return 0 and set the end flag.
  EXPECT_EQ(f.read(buffer, 4, 3, ten), 2u);
  EXPECT_EQ(f.tell(ten), 8);
  EXPECT_EQ(f.read(buffer, 4, 1, ten), 0u);
  EXPECT_EQ(f.eof(ten), -1);
  // A zero element size reads nothing.
  EXPECT_EQ(f.read(buffer, 0, 5, ten), 0u);
  f.close(ten);

  const StreamId three = f.open("three.bin", 0, 1, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.read(buffer, 1, 1, three), 1u);
  // Reading exactly up to the end does not set the end flag; only a read that finds no byte does,
  // and a seek clears it again.
  EXPECT_EQ(f.eof(three), 0);
  EXPECT_EQ(f.read(buffer, 1, 1, three), 0u);
  EXPECT_EQ(f.eof(three), -1);
  EXPECT_EQ(f.seek(three, 1, 0), 0);
  EXPECT_EQ(f.eof(three), 0);
  // A read of no elements reads nothing, but at the end it still sets the flag.
  EXPECT_EQ(f.read(buffer, 1, 0, three), 0u);
  EXPECT_EQ(f.eof(three), 0);
  EXPECT_EQ(f.seek(three, 0, 2), 0);
  EXPECT_EQ(f.read(buffer, 1, 0, three), 0u);
  EXPECT_EQ(f.eof(three), -1);
  f.close(three);

  fixture::write_file("hundred.bin", std::vector<uint8_t>(100, 7));
  const StreamId h = f.open("hundred.bin", 0, 1, 0);
  // Each case is offset, whence (0 start, 1 current, 2 end), result and position; positions clamp
  // into 0..100, so -200 from 100 gives 0, and whence 7 returns -1 with the position left at 30.
  const std::vector<std::tuple<int64_t, int, int, int64_t>> seeks = {
      {-1, 2, 0, 99}, {5, 2, 0, 100}, {-200, 1, 0, 0}, {30, 0, 0, 30}, {1, 7, -1, 30},
  };
  for (const auto& [offset, whence, result, position] : seeks) {
    EXPECT_EQ(f.seek(h, offset, whence), result);
    EXPECT_EQ(f.tell(h), position);
  }
  f.close(h);
  // Ids that name no open stream are refused.
  EXPECT_EQ(f.close(h), -1);
  EXPECT_EQ(f.tell(12345), -1);
  EXPECT_EQ(f.open("nothing-here", 0, 1, 0), 0u);
  EXPECT_EQ(f.open(".", 0, 1, 0), 0u);  // a folder is not a file
  // None of these refusals writes anything to Log.txt.
  EXPECT_TRUE(fixture::read_file("Log.txt").empty());
}

TEST_F(TempDirTest, LooseNamesMatchWithoutCase) {
  fixture::write_file("Data/IMG/boss00.tga", std::string("B"));
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("data/img/Boss00.tga", &ok), fixture::bytes_of("B"));
  EXPECT_EQ(fixture::read_stream_whole("DATA\\Img\\BOSS00.TGA", &ok), fixture::bytes_of("B"));
  EXPECT_TRUE(ok);
  FileInfo info;
  // The pattern's extension matches without case, and the found name is the one stored on disk.
  const intptr_t search = g_stream_functions.find_first("data/img/*.TGA", &info);
  ASSERT_NE(search, -1);
  EXPECT_EQ(info.name, "boss00.tga");
  EXPECT_EQ(info.size, 1u);
  // There is only one match, so find_next returns -1 at once; a pattern with no match makes
  // find_first itself return -1.
  EXPECT_EQ(g_stream_functions.find_next(search, &info), -1);
  EXPECT_EQ(g_stream_functions.find_close(search), 0);
  EXPECT_EQ(g_stream_functions.find_first("data/img/*.png", &info), -1);
}

TEST(MemoryStream, ReadsAndSeeksInsideTheBlock) {
  init_file_system();
  const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  MemoryStream* m = open_memory_stream(data, 10);
  // The stream's id is its pointer value, which is how the data functions reach the block.
  const auto id = reinterpret_cast<uintptr_t>(m);
  const StreamDataFunctions& f = g_memory_stream_data_functions;
  uint8_t out[16] = {};
  EXPECT_EQ(f.read(out, 4, 2, id), 2u);
  EXPECT_EQ(f.tell(id), 8);
  EXPECT_EQ(f.read(out, 4, 1, id), 1u);  // less than one element left: one short element
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(out[1], 9);
  EXPECT_EQ(f.read(out, 1, 1, id), 0u);
  EXPECT_EQ(f.eof(id), -1);
  // Seeks inside the block clamp to 0..10 and still return 0: -3 from the end gives 7, +50 from
  // there gives 10, and -50 from the start gives 0.
  EXPECT_EQ(f.seek(id, -3, 2), 0);
  EXPECT_EQ(f.tell(id), 7);
  EXPECT_EQ(f.seek(id, 50, 1), 0);
  EXPECT_EQ(f.tell(id), 10);
  EXPECT_EQ(f.seek(id, -50, 0), 0);
  EXPECT_EQ(f.tell(id), 0);
  EXPECT_EQ(f.close(id), 0);
}

}  // namespace
