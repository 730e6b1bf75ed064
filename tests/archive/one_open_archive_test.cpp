// One open archive: its tables believed only as far as their bytes go, every entry read from the
// file opened at the start whatever becomes of its path, a bad archive said once and passed over for
// the run, and a picture or sound entry held once and refused from its size above the limit.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "shell/data_folder.h"

namespace {

namespace fs = std::filesystem;
using OneOpenArchive = fixture::TempDirTest;

void put_u32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The tables of a format-5 archive holding the folder "D" and the empty file "F", in plain bytes:
// names (24 bytes, F's record at 12), file entries (88) and folders (32).
std::vector<uint8_t> name_table() {
  std::vector<uint8_t> t;
  for (const char* name : {"D", "F"}) {
    put_u32(&t, 1 | (static_cast<uint32_t>(name[0]) << 16));  // length 1, parity the letter
    put_u32(&t, static_cast<uint8_t>(name[0]));                // upper-case name
    put_u32(&t, static_cast<uint8_t>(name[0]));                // as written
  }
  return t;
}
// Two name records, each sound alone, the second ("F", at 8) starting inside the first ("\x01",
// whose name as written ends at 9).
std::vector<uint8_t> overlapping_names() {
  std::vector<uint8_t> t;
  for (const uint32_t v : {0x00010001u, 0x00000001u, 0x00460001u, 0x46u, 0x46u, 0u}) put_u32(&t, v);
  return t;
}

std::vector<uint8_t> file_table(uint32_t name_of_f) {
  std::vector<uint8_t> t;
  auto entry = [&](uint32_t name, uint32_t attributes, uint32_t data) {
    put_u32(&t, name);
    put_u32(&t, attributes);
    t.resize(t.size() + 24, 0);  // times
    put_u32(&t, data);
    put_u32(&t, 0);            // size
    put_u32(&t, 0xFFFFFFFFu);  // stored
  };
  entry(0, 0x10, 16);
  entry(name_of_f, 0x20, 0);
  return t;
}
std::vector<uint8_t> folder_table(uint32_t root_count, uint32_t d_says_it_is_at = 16) {
  std::vector<uint8_t> t;
  for (const uint32_t v : {0u, 0xFFFFFFFFu, root_count, 0u, d_says_it_is_at, 0u, 0u, 0u}) put_u32(&t, v);
  return t;
}

struct TablePiece {
  uint32_t at;  // in the block
  std::vector<uint8_t> bytes;
};

// A format-5 archive under the game's key, its block of block_size bytes right after the header
// and holding pieces; the rest of the block is a hole, so gigabytes take a few KB on disk.
void write_table_archive(const std::string& path, uint32_t block_size, uint32_t file_table_at, uint32_t dir_table_at,
                         const std::vector<TablePiece>& pieces) {
  constexpr uint32_t kHeader = 28;
  std::vector<uint8_t> header;
  put_u32(&header, 0x5844 | (5u << 16));
  for (const uint32_t v : {block_size, kHeader, kHeader, file_table_at, dir_table_at, 65001u}) put_u32(&header, v);
  fixture::xor_key(header, 0, header.size(), 0, fixture::kGameWorkingKey);
  fixture::write_file(path, header);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{kHeader} + block_size), 0);
  for (TablePiece piece : pieces) {
    fixture::xor_key(piece.bytes, 0, piece.bytes.size(), piece.at, fixture::kGameWorkingKey);
    ASSERT_EQ(::pwrite(fd, piece.bytes.data(), piece.bytes.size(), off_t{kHeader} + piece.at),
              static_cast<ssize_t>(piece.bytes.size()));
  }
  ::close(fd);
}

constexpr uint32_t kFourGb = 0xFFFFFFF0u;

// A sparse 4 GB archive whose directory table runs on from its two folders into 1 MB of hole.
void write_four_gb_table(const std::string& path) {
  const uint32_t dirs_at = kFourGb - (1u << 20);
  write_table_archive(path, kFourGb, 24, dirs_at, {{0, name_table()}, {24, file_table(12)}, {dirs_at, folder_table(2)}});
}

long peak_resident_kb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string text_of(const std::string& path) {
  const std::vector<uint8_t> bytes = fixture::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

// Each table is read only as far as what was read before it claims, and the first piece of it
// that cannot be one ends it: claims of gigabytes that are holes are refused at once.
TEST_F(OneOpenArchive, ATableIsBelievedOnlyAsFarAsItsBytesGo) {
  const uint32_t dirs_at_end = kFourGb - 32;
  const uint32_t files_at_end = dirs_at_end - 88;
  struct Case {
    const char* what;
    uint32_t block_size, file_table_at, dir_table_at;
    std::vector<TablePiece> pieces;
    bool opens;
    std::string why = "its file table is damaged";  // when it does not
  };
  const std::string too_many =
      "its file table claims more entries than an archive may hold (" + std::to_string(kMaxArchiveEntries) + ")";
  const std::vector<Case> cases = {
      {"the tables as they are", 144, 24, 112, {{0, name_table()}, {24, file_table(12)}, {112, folder_table(2)}}, true},
      {"a name record inside another", 144, 24, 112,
       {{0, overlapping_names()}, {24, file_table(8)}, {112, folder_table(2)}}, false, "its name table is damaged"},
      {"a folder record saying it lies elsewhere", 144, 24, 112,
       {{0, name_table()}, {24, file_table(12)}, {112, folder_table(2, 0)}}, false},
      {"a folder table running on into 4 GB of hole", kFourGb, 24, 112,
       {{0, name_table()}, {24, file_table(12)}, {112, folder_table(2)}}, false, too_many},
      {"a folder table running on into 1 MB of hole", kFourGb, 24, dirs_at_end - (1u << 20),
       {{0, name_table()}, {24, file_table(12)}, {dirs_at_end - (1u << 20), folder_table(2)}}, false},
      {"the root claiming every entry of a 4 GB file table", kFourGb, 24, dirs_at_end,
       {{0, name_table()}, {24, file_table(12)}, {dirs_at_end, folder_table((dirs_at_end - 24) / 44)}}, false,
       too_many},
      {"the root claiming its two entries of a 4 GB file table", kFourGb, 24, dirs_at_end,
       {{0, name_table()}, {24, file_table(12)}, {dirs_at_end, folder_table(2)}}, true},
      {"a name record 2 GB into a 4 GB name table", kFourGb, files_at_end, dirs_at_end,
       {{0, name_table()}, {files_at_end, file_table(0x80000000u)}, {dirs_at_end, folder_table(2)}}, false,
       "its name table is damaged"},
      {"the names at the start of a 4 GB name table", kFourGb, files_at_end, dirs_at_end,
       {{0, name_table()}, {files_at_end, file_table(12)}, {dirs_at_end, folder_table(2)}}, true},
  };
  const long resident_before = peak_resident_kb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_table_archive("t.qvk", c.block_size, c.file_table_at, c.dir_table_at, c.pieces);
    const double start = fixture::cpu_seconds_so_far();
    ArchiveContext context;
    const char* why = nullptr;
    const int opened = open_archive_file(&context, "t.qvk", archive_cipher::kGameKeyString, &why);
    EXPECT_LT(fixture::cpu_seconds_so_far() - start, 2.0);
    EXPECT_EQ(opened == 0, c.opens);
    if (c.opens) {
      ArchiveFileEntry entry;
      EXPECT_TRUE(find_archive_file_entry(&context, "f", &entry));
      EXPECT_EQ(change_archive_directory(&context, "d", 1, nullptr), 0);
    } else {
      EXPECT_EQ(why ? std::string(why) : "", c.why);
    }
    close_archive(&context);
  }
  EXPECT_LT(peak_resident_kb() - resident_before, 100 * 1024);
}

TEST_F(OneOpenArchive, QvkRefusesAFourGigabyteTableAtOnce) {
  write_four_gb_table("big.qvk");
  const fixture::ProgramRun r = fixture::run_program("qvk", {"list", "big.qvk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qvk: cannot open archive big.qvk: its file table is damaged\n");
  EXPECT_LT(r.seconds, 2.0);
  EXPECT_LT(r.resident_kb, 100 * 1024);
}

// The game finds the bad sound archive once, says so in one line and plays on without it.
TEST_F(OneOpenArchive, TheGameSaysABadArchiveOnceAndPlaysOn) {
  write_four_gb_table("data/sound.qvk");
  // Beside one language folder, so the folder holds game data.
  fixture::write_file("data/01.qvk", fixture::build(fixture::folder_node("", {fixture::folder_node(
                                                        "csv", {fixture::file_node("text00.csv", {'0'})})}),
                                                    5, true));
  const std::string runner =
      (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless").string();
  const double start = fixture::cpu_seconds_so_far(RUSAGE_CHILDREN);
  const int raw =
      std::system(("timeout 120 " + runner + " --dir data --play 1 --frames 30 >/dev/null 2>err.txt").c_str());
  const double seconds = fixture::cpu_seconds_so_far(RUSAGE_CHILDREN) - start;
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << text_of("err.txt");
  const std::string log = text_of("data/Log.txt");
  size_t said = 0;
  for (size_t at = log.find("sound"); at != std::string::npos; at = log.find("sound", at + 1)) ++said;
  EXPECT_EQ(said, 1u) << log;
  EXPECT_NE(log.find("cannot read archive sound.qvk: its file table is damaged\n"), std::string::npos) << log;
  EXPECT_LT(seconds, 60.0);
}

class ArchiveOpens : public OneOpenArchive {
 protected:
  void SetUp() override {
    OneOpenArchive::SetUp();
    SetUseArchiveFlag(1);
    SetArchiveExtension("qvk");
    SetArchiveKeyString(archive_cipher::kGameKeyString);
    opens = 0;
    g_named_file_before_open = [](const char* path) {
      if (std::string(path).find(".qvk") != std::string::npos) ++opens;
    };
  }
  void TearDown() override {
    g_named_file_before_open = nullptr;
    OneOpenArchive::TearDown();
  }
  static inline int opens = 0;  // of any archive file
};

// However many streams are read, an archive is opened once: a good one is held, a bad one is
// remembered as bad and named in one line.
TEST_F(ArchiveOpens, EachArchiveIsOpenedOnceForTheRun) {
  const qvk::PackNode sounds = fixture::folder_node(
      "", {fixture::file_node("a.ogg", fixture::sample_bytes(3000, 1)), fixture::file_node("b.ogg", {'b'})});
  fixture::write_file("sound.qvk", fixture::build(sounds, 5, true));
  write_four_gb_table("bad.qvk");
  fixture::write_file("bad/a.ogg", std::string("loose, beside a bad archive"));
  struct Case {
    const char* folder;
    bool reads;
    const char* log;
  };
  const std::vector<Case> cases = {
      {"sound", true, ""},
      {"bad", false, "cannot read archive bad.qvk: its file table is damaged\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    opens = 0;
    std::remove("Log.txt");
    for (int pass = 0; pass < 5; ++pass) {
      for (const char* name : {"/a.ogg", "/b.ogg"}) {
        bool ok = false;
        fixture::read_stream_whole((std::string(c.folder) + name).c_str(), &ok);
        if (c.reads) {
          EXPECT_TRUE(ok) << name;
        }
      }
    }
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(text_of("Log.txt"), c.log);
  }
}

// A replaced archive is read whole as it was opened: the entries after the swap come from the
// file already open, not from what now stands at its path.
TEST_F(ArchiveOpens, TheGameReadsAReplacedArchiveAsItWasOpened) {
  auto archive = [](const char* first, const char* second) {
    return fixture::build(fixture::folder_node("", {fixture::file_node("e1", fixture::bytes_of(first)),
                                                    fixture::file_node("e2", fixture::bytes_of(second))}),
                          5, true);
  };
  fixture::write_file("00.qvk", archive("old first", "old second"));
  fixture::write_file("new.qvk", archive("new first", "new second"));
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("00/e1", &ok), fixture::bytes_of("old first"));
  ASSERT_EQ(std::rename("new.qvk", "00.qvk"), 0);
  EXPECT_EQ(fixture::read_stream_whole("00/e2", &ok), fixture::bytes_of("old second"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(opens, 1);
}

// The data folder's check at start-up opens each archive as the game will read it: the game reads
// what the check saw, whatever stands at its path by then, and one found bad is not opened again.
TEST_F(ArchiveOpens, TheStartUpCheckAndTheGameShareOneOpen) {
  auto archive = [](const char* first) {
    const qvk::PackNode csv = fixture::folder_node("csv", {fixture::file_node("text00.csv", fixture::bytes_of(first))});
    return fixture::build(fixture::folder_node("", {csv}), 5, true);
  };
  fixture::write_file("data/01.qvk", archive("checked"));
  fixture::write_file("data/new.qvk", archive("put in after the check"));
  write_four_gb_table("data/sound.qvk");
  ASSERT_EQ(enter_data_folder("test", "data", false), 0);
  EXPECT_EQ(opens, 2);
  ASSERT_EQ(std::rename("new.qvk", "01.qvk"), 0);
  archive_library_start();
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("01/csv/text00.csv", &ok), fixture::bytes_of("checked"));
  EXPECT_TRUE(ok);
  fixture::read_stream_whole("sound/a.ogg", &ok);
  EXPECT_FALSE(ok);
  archive_library_end();
  EXPECT_EQ(opens, 2);
  EXPECT_EQ(text_of("Log.txt"), "cannot read archive sound.qvk: its file table is damaged\n");
}

// However its path is spelled, an archive is one open: through a language folder that is a link,
// the game reads what the check opened, even once the file behind the link is replaced; and a
// second name of the same file (a hard link) finds the same open.
TEST_F(ArchiveOpens, OneOpenHoweverThePathIsSpelled) {
  auto archive = [](const char* text) {
    return fixture::build(fixture::folder_node("", {fixture::file_node("text00.csv", fixture::bytes_of(text))}), 5,
                          true);
  };
  fixture::write_file("elsewhere/00/csv.qvk", archive("checked"));
  fixture::write_file("elsewhere/00/new.qvk", archive("put in after the check"));
  fixture::write_file("data/02.qvk", archive("hard"));
  fs::create_directories("data");
  fs::create_directory_symlink("../elsewhere/00", "data/00");
  ASSERT_EQ(enter_data_folder("test", "data", false), 0);
  EXPECT_EQ(opens, 2);
  ASSERT_EQ(std::rename("../elsewhere/00/new.qvk", "../elsewhere/00/csv.qvk"), 0);
  ASSERT_EQ(::link("02.qvk", "second-name.qvk"), 0);
  archive_library_start();
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("00/csv/text00.csv", &ok), fixture::bytes_of("checked"));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(archive_file_readable("second-name.qvk", archive_cipher::kGameKeyString, nullptr));
  EXPECT_EQ(fixture::read_stream_whole("02/text00.csv", &ok), fixture::bytes_of("hard"));
  EXPECT_TRUE(ok);
  archive_library_end();
  EXPECT_EQ(opens, 2);
}

// A bad archive is remembered as the file it is: asked for again through a folder that is a link,
// it is not opened again.
TEST_F(ArchiveOpens, ABadArchiveIsNotOpenedAgainThroughALink) {
  write_four_gb_table("real/bad.qvk");
  fs::create_directory_symlink("real", "linked");
  for (const char* path : {"real/bad/a.ogg", "linked/bad/a.ogg", "linked/bad/b.ogg", "real/bad/b.ogg"}) {
    bool ok = true;
    fixture::read_stream_whole(path, &ok);
    EXPECT_FALSE(ok) << path;
  }
  EXPECT_EQ(opens, 1);
}

// An archive looked at under one key is another archive under another: a check without the key
// finds it unreadable, and the game, reading under its key, still reads it.
TEST_F(ArchiveOpens, AnArchiveIsSharedOnlyUnderTheKeyItWasOpenedWith) {
  const qvk::PackNode root = fixture::folder_node("", {fixture::file_node("e", fixture::bytes_of("e"))});
  fixture::write_file("00.qvk", fixture::build(root, 5, true));
  EXPECT_FALSE(archive_file_readable("00.qvk", nullptr, nullptr));
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("00/e", &ok), fixture::bytes_of("e"));
  EXPECT_TRUE(ok);
  EXPECT_FALSE(archive_file_readable("00.qvk", nullptr, nullptr));  // not the row the game opened
  EXPECT_TRUE(archive_file_readable("00.qvk", archive_cipher::kGameKeyString, nullptr));
  EXPECT_EQ(opens, 2);
}

// What qvk extract is told between two entries: the archive renamed over by another.
void replace_before_e2(const std::string& path) {
  if (path == "e2") {
    ASSERT_EQ(std::rename("other.qvk", "a.qvk"), 0);
  }
}

TEST_F(OneOpenArchive, QvkExtractsAReplacedArchiveAsItWasOpened) {
  auto archive = [](const char* prefix) {
    return fixture::build(
        fixture::folder_node("", {fixture::file_node("e1", fixture::bytes_of(std::string(prefix) + " 1")),
                                  fixture::file_node("e2", fixture::bytes_of(std::string(prefix) + " 2"))}),
        5, true);
  };
  fixture::write_file("a.qvk", archive("old"));
  fixture::write_file("other.qvk", archive("new"));
  std::string error;
  ASSERT_TRUE(qvk::extract_archive("a.qvk", "out", archive_cipher::kGameKeyString, &error, replace_before_e2))
      << error;
  EXPECT_EQ(text_of("out/e1"), "old 1");
  EXPECT_EQ(text_of("out/e2"), "old 2");
}

// An entry written over its own archive: every later entry still comes from the archive opened.
TEST_F(OneOpenArchive, QvkExtractsAnArchiveIntoItsOwnFolder) {
  const std::vector<uint8_t> inner = fixture::sample_bytes(5000, 7);
  fixture::write_file(
      "self/a.qvk",
      fixture::build(fixture::folder_node("", {fixture::file_node("a.qvk", inner),
                                               fixture::folder_node("b", {fixture::file_node("c", {'c'})}),
                                               fixture::file_node("d", fixture::sample_bytes(7000, 8))}),
                     5, true));
  const fixture::ProgramRun r = fixture::run_program("qvk", {"extract", "self/a.qvk", "self"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::read_file("self/a.qvk"), inner);
  EXPECT_EQ(text_of("self/b/c"), "c");
  EXPECT_EQ(fixture::read_file("self/d"), fixture::sample_bytes(7000, 8));
}

// Codes making size bytes of 'A': a literal, then copies of the longest length, then literals.
std::vector<uint8_t> codes_making(uint32_t size) {
  std::vector<uint8_t> codes = {'A'};
  const uint64_t longest = (size - 1) / 8195;
  codes.reserve(1 + 4 * longest + 8195);
  for (uint64_t i = 0; i < longest; ++i) codes.insert(codes.end(), {0xFF, 0xFC, 0xFF, 0x00});
  for (uint64_t left = size - 1 - longest * 8195; left > 0; --left) codes.push_back('A');
  return codes;
}

// An archive 00.qvk holding img/big.png: packed bytes making size bytes.
void write_packed_picture(uint32_t size) {
  fixture::PlainArchive plain(
      fixture::build(fixture::folder_node("", {fixture::folder_node("img", {fixture::file_node("big.png", {'x'})})}),
                     4, false),
      fixture::kGameWorkingKey);
  // The entry's one byte becomes the packed block, laid over the bytes after it; its entry told so.
  const std::vector<uint8_t> block = fixture::lz_block(size, 0xFF, codes_making(size));
  const size_t entry = fixture::entry_at(plain, "big.png");
  const size_t data = plain.u32(8) + plain.u32(entry + 32);
  std::vector<uint8_t> bytes(plain.bytes.begin(), plain.bytes.begin() + static_cast<long>(data));
  bytes.insert(bytes.end(), block.begin(), block.end());
  const size_t block_at = bytes.size();
  bytes.insert(bytes.end(), plain.bytes.begin() + static_cast<long>(plain.block_offset),
               plain.bytes.begin() + static_cast<long>(plain.block_offset + plain.block_size));
  fixture::PlainArchive grown = plain;
  grown.bytes = bytes;
  grown.set_u32(12, static_cast<uint32_t>(block_at));
  const size_t moved = block_at + (entry - plain.block_offset);
  grown.set_u32(moved + 36, size);
  grown.set_u32(moved + 40, static_cast<uint32_t>(block.size()));
  std::vector<uint8_t> sealed = grown.sealed();
  fixture::xor_key(sealed, data, block.size(), data, fixture::kGameWorkingKey);  // format 4: keyed by place
  fixture::write_file("00.qvk", sealed);
}

// Over the limit, a picture or sound is refused from the size it claims, before anything is
// unpacked or read, with one line naming it and the limit; at the limit it opens.
TEST_F(ArchiveOpens, APictureOrSoundOverTheLimitIsRefusedFromItsSize) {
  const uint32_t over = static_cast<uint32_t>(kMostPictureOrSoundBytes) + 1;
  write_packed_picture(over);
  fixture::write_file("loose/at.ogg", std::string());
  ASSERT_EQ(::truncate("loose/at.ogg", kMostPictureOrSoundBytes), 0);
  fixture::write_file("loose/over.ogg", std::string());
  ASSERT_EQ(::truncate("loose/over.ogg", over), 0);
  const std::string refusal =
      ": it is 1.0 GiB (1073741825 bytes), more than a picture or sound may be (1073741824 bytes)\n";
  struct Case {
    const char* path;
    bool opens;
  };
  const std::vector<Case> cases = {{"00/img/big.png", false}, {"loose/over.ogg", false}, {"loose/at.ogg", true}};
  archive_library_start();
  const PlatformFileSource& source = GetPlatformFileSource();
  const long resident_before = peak_resident_kb();
  std::string expected_log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const double start = fixture::cpu_seconds_so_far();
    const uintptr_t id = source.open(c.path);
    EXPECT_LT(fixture::cpu_seconds_so_far() - start, 2.0);
    EXPECT_EQ(id != 0, c.opens);
    if (id) source.close(id);
    if (!c.opens) expected_log += std::string("cannot read ") + c.path + refusal;
  }
  EXPECT_LT(peak_resident_kb() - resident_before, 100 * 1024);
  archive_library_end();
  EXPECT_EQ(text_of("Log.txt"), expected_log);
}

// Read whole the way the picture and sound loaders read, a packed entry is unpacked straight into
// their buffer: held once, not once by the reader and again by the loader.
TEST_F(ArchiveOpens, APackedEntryReadWholeIsHeldOnce) {
  const uint32_t size = 64u << 20;
  write_packed_picture(size);
  fixture::write_file("small.png", std::string("small"));
  // Each read in a child of its own, so its peak memory is its own.
  auto peak_of_reading = [](const char* path, size_t expected) {
    const pid_t child = ::fork();
    if (child == 0) {
      archive_library_start();
      std::vector<uint8_t> bytes;
      const bool ok = plat::read_whole_file(path, &bytes) && bytes.size() == expected;
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
    return usage.ru_maxrss;
  };
  const long baseline = peak_of_reading("small.png", 5);
  const long whole = peak_of_reading("00/img/big.png", size);
  EXPECT_LT(whole - baseline, 96 * 1024) << "the 64 MB entry held " << whole - baseline << " KB";
}

// An archive changed in place after an entry was opened: the read that unpacks it finds the damage
// and says it as the open would.
TEST_F(ArchiveOpens, DamageFoundWhenAnEntryIsUnpackedIsSaid) {
  write_packed_picture(100000);
  const StreamId id = g_stream_functions.open("00/img/big.png", 0, 1, 0);
  ASSERT_NE(id, 0u);
  // The codes' first bytes turned to a code no encoder writes (an escape and then mode 3).
  const std::vector<uint8_t> archive = fixture::read_file("00.qvk");
  fixture::PlainArchive plain(archive, fixture::kGameWorkingKey);
  const size_t data = plain.u32(8) + plain.u32(fixture::entry_at(plain, "big.png") + 32);
  std::vector<uint8_t> bad = {0xFF, 0x03};
  fixture::xor_key(bad, 0, bad.size(), data + kCompressedHeaderSize, fixture::kGameWorkingKey);
  const int fd = ::open("00.qvk", O_WRONLY);
  ASSERT_EQ(::pwrite(fd, bad.data(), bad.size(), static_cast<off_t>(data + kCompressedHeaderSize)), 2);
  ::close(fd);
  std::vector<uint8_t> buffer(100000);
  EXPECT_EQ(g_stream_functions.read(buffer.data(), 1, buffer.size(), id), 0u);
  g_stream_functions.close(id);
  EXPECT_EQ(text_of("Log.txt"),
            "cannot read 00/img/big.png (in 00.qvk): its packed data holds a bad code (at byte 9)\n");
}

}  // namespace
