// What an entry claims is checked before memory is taken for it, damage is named with its reason,
// memory running short is said as such, and qvk packs and extracts without holding a file twice.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using EntryClaims = fixture::TempDirTest;
using fixture::entry_at;
using fixture::lz_block;
using fixture::ProgramRun;
using fixture::run_program;

// An archive (format 4, whose key does not follow an entry's size) holding the file "big" whose
// bytes are data, its entry then made to claim size and, unless all bits are set, stored packed
// bytes.
std::vector<uint8_t> claiming(const std::vector<uint8_t>& data, uint32_t size, uint32_t stored) {
  fixture::PlainArchive plain(fixture::build(fixture::folder_node("", {fixture::file_node("big", data)}), 4, false),
                              fixture::kGameWorkingKey);
  const size_t entry = entry_at(plain, "big");
  plain.set_u32(entry + 36, size);
  plain.set_u32(entry + 40, stored);
  return plain.sealed();
}

// Each claim or damage of a compressed entry, and what the reader says of it.
TEST_F(EntryClaims, EachDamageIsRefusedWithItsReason) {
  const std::vector<uint8_t> five = lz_block(5, 0xFF, {'A', 'B', 'C', 'D', 'E'});
  // Four code bytes can make at most one longest copy: 8195 bytes.
  const std::vector<uint8_t> longest = lz_block(8195, 0x00, {9, 0x00, 0xFD, 0xFF});
  std::vector<uint8_t> header_stored_off = five;
  ++header_stored_off[4];
  const uint32_t kAllBits = 0xFFFFFFFFu;
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    uint32_t size, stored;
    std::string why;  // "" when the entry opens
  };
  const std::vector<Case> cases = {
      {"a sound entry", five, 5, 14, ""},
      {"packed bytes past the end of the archive", five, 5, 100000,
       "its data lies past the end of the archive (cut short?)"},
      {"fewer packed bytes than a header", five, 5, 5, "its packed data (5 bytes) is shorter than its header"},
      {"more than its packed bytes can make", longest, 8196, 13,
       "it claims 8196 bytes, more than its 13 packed bytes can make (8195 at most)"},
      {"as much as its packed bytes can make", longest, 8195, 13, "its packed data ends inside a code (at byte 10)"},
      {"a header stating another decoded size", five, 6, 14,
       "its packed header and its entry disagree on its sizes (5 from 14 packed bytes against 6 from 14)"},
      {"a header stating another packed size", header_stored_off, 5, 14,
       "its packed header and its entry disagree on its sizes (5 from 15 packed bytes against 5 from 14)"},
      {"a bad code", lz_block(5, 0x10, {0x41, 0x10, 0x03}), 5, 12, "its packed data holds a bad code (at byte 10)"},
      {"a copy from before the start", lz_block(5, 0x10, {0x41, 0x10, 0x00, 0x05}), 5, 13,
       "its packed data copies from before its start (at byte 10)"},
      {"more bytes than claimed", lz_block(2, 0xFF, {1, 2, 3}), 2, 12,
       "its packed data makes more bytes than it claims (at byte 11)"},
      {"fewer bytes than claimed", lz_block(9, 0xFF, {1, 2, 3}), 9, 12,
       "its packed data makes fewer bytes than it claims (at byte 12)"},
      {"codes cut inside a copy", lz_block(30, 0x10, {0x41, 0x10, 0x04}), 30, 12,
       "its packed data ends inside a code (at byte 10)"},
      {"a stored entry longer than the archive", five, 100000, kAllBits,
       "its data lies past the end of the archive (cut short?)"},
      {"a stored entry inside it", five, 14, kAllBits, ""},
  };
  for (const Case& c : cases) {
    fixture::write_file("c.qvk", claiming(c.data, c.size, c.stored));
    ArchiveContext context;
    ASSERT_EQ(open_archive_file(&context, "c.qvk", "KVBTRLOHQ"), 0) << c.what;
    ArchiveEntryStream stream;
    const char* why = nullptr;
    const int opened = open_archive_stream(&stream, &context, "big", &why);
    EXPECT_EQ(opened == 0, c.why.empty()) << c.what;
    EXPECT_EQ(why ? std::string(why) : "", c.why) << c.what;
    if (opened == 0) {
      std::vector<uint8_t> bytes(c.size);
      EXPECT_EQ(read_archive_stream(&stream, bytes.data(), bytes.size()), c.size) << c.what;
      if (c.stored != kAllBits) {
        EXPECT_EQ(bytes, fixture::bytes_of("ABCDE")) << c.what;
      }
      close_archive_stream(&stream);
    }
    close_archive(&context);
  }
  // The bound is the decoder's: the richest code, four bytes making 8195, and what is left over.
  EXPECT_EQ(lz_max_decoded_size(8), 0u);
  EXPECT_EQ(lz_max_decoded_size(9), 0u);
  EXPECT_EQ(lz_max_decoded_size(10), 1u);
  EXPECT_EQ(lz_max_decoded_size(12), 35u);
  EXPECT_EQ(lz_max_decoded_size(9 + 4 * 1000 + 3), 1000u * 8195 + 35);
}

// A 2 GB sparse archive, a few KB on disk, holding language data and a picture whose entry claims
// 2 GB packed into 2 GB: refused at once from its header, by the tool and by the game alike.
void write_sparse_archive(const std::string& path) {
  const qvk::PackNode root = fixture::folder_node(
      "", {fixture::folder_node("csv", {fixture::file_node("text00.csv", fixture::bytes_of("0,1\n"))}),
           fixture::folder_node("img", {fixture::file_node("Text0.png", std::vector<uint8_t>(3000, 'x'))})});
  const std::vector<uint8_t> sealed = fixture::build(root, 5, true);
  fixture::PlainArchive plain(sealed, fixture::kGameWorkingKey);
  const size_t entry = entry_at(plain, "Text0.png");
  ASSERT_NE(plain.u32(entry + 40), 0xFFFFFFFFu) << "packed, so that it claims packed bytes";
  const uint32_t two_gb = 0x80000000u;
  plain.set_u32(entry + 36, two_gb);
  plain.set_u32(entry + 40, two_gb);
  // The block moves past the 2 GB the picture claims; the bytes between are a hole.
  const uint32_t block_at = two_gb + 65536;
  std::vector<uint8_t> block(plain.bytes.begin() + static_cast<long>(plain.block_offset),
                             plain.bytes.begin() + static_cast<long>(plain.block_offset + plain.block_size));
  plain.set_u32(12, block_at);
  std::vector<uint8_t> head(sealed.begin(), sealed.begin() + static_cast<long>(plain.block_offset));
  std::copy(plain.bytes.begin(), plain.bytes.begin() + static_cast<long>(plain.header_size), head.begin());
  fixture::xor_key(head, 0, plain.header_size, 0, fixture::kGameWorkingKey);
  fixture::xor_key(block, 0, block.size(), 0, fixture::kGameWorkingKey);
  fixture::write_file(path, head);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, block.data(), block.size(), block_at), static_cast<ssize_t>(block.size()));
  ::close(fd);
}

TEST_F(EntryClaims, ASparseArchiveClaimingGigabytesIsRefusedAtOnce) {
  write_sparse_archive("sparse.qvk");
  ASSERT_GT(fs::file_size("sparse.qvk"), 0x80000000u);
  const ProgramRun r = run_program("qvk", {"extract", "sparse.qvk", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("qvk: damaged entry img/Text0.png: its packed header and its entry disagree on its sizes (", 0),
            0u)
      << r.err;
  EXPECT_FALSE(fs::exists("out")) << "refused before anything is written";
  EXPECT_LT(r.seconds, 5.0);
  EXPECT_LT(r.resident_kb, 100 * 1024);
}

TEST_F(EntryClaims, TheGameLogsAnEntryClaimingGigabytesAndPlaysOn) {
  write_sparse_archive("data/01.qvk");
  const std::string runner =
      (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless").string();
  const double start = fixture::cpu_seconds_so_far(RUSAGE_CHILDREN);
  const int raw = std::system(("timeout 120 " + runner + " --dir data --play 1 --frames 30 >/dev/null 2>err.txt").c_str());
  const double seconds = fixture::cpu_seconds_so_far(RUSAGE_CHILDREN) - start;
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  const std::vector<uint8_t> log_bytes = fixture::read_file("data/Log.txt");
  const std::string log(log_bytes.begin(), log_bytes.end());
  EXPECT_NE(log.find("cannot read 01/img/Text0.png (in 01.qvk): its packed header and its entry disagree on its sizes"),
            std::string::npos)
      << log;
  EXPECT_LT(seconds, 60.0);
}

// A 1 MB archive whose one entry truly unpacks to 2 GB: where there is not that much memory, the
// tool says so, and writes nothing.
TEST_F(EntryClaims, AnEntryTooLargeForMemoryIsSaidToBe) {
  // One literal, then copies of the longest length, then one of 287 bytes: 2^31 bytes in all.
  std::vector<uint8_t> codes = {'A'};
  const uint32_t total = 0x80000000u;
  const uint64_t longest = (total - 1) / 8195;
  codes.reserve(1 + 4 * (longest + 1));
  for (uint64_t i = 0; i < longest; ++i) codes.insert(codes.end(), {0xFF, 0xFC, 0xFF, 0x00});
  // 287 = 4 + (v >> 3) + 32 x extra: v = 27 << 3 | 4, extra 8.
  codes.insert(codes.end(), {0xFF, (27 << 3) | 4, 8, 0x00});
  const std::vector<uint8_t> block = lz_block(total, 0xFF, codes);
  ASSERT_LT(block.size(), 1u << 20);
  fixture::write_file("big.qvk", claiming(block, total, static_cast<uint32_t>(block.size())));
  const ProgramRun r = run_program("qvk", {"extract", "big.qvk", "out"}, 1536);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qvk: not enough memory to unpack big (2 GiB)\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status("out/big")));
  EXPECT_FALSE(fs::exists(fs::symlink_status("out/big.tmp")));
}

// Extract hands an entry to its file piece by piece; pack reads a file only as it writes it. A
// 64 MB entry or file is never held twice (a stored one not even once).
TEST_F(EntryClaims, PackAndExtractHoldNoFileTwice) {
  const uint32_t total = 64u << 20;
  std::vector<uint8_t> codes = {'A'};
  const uint64_t longest = (total - 1) / 8195;
  for (uint64_t i = 0; i < longest; ++i) codes.insert(codes.end(), {0xFF, 0xFC, 0xFF, 0x00});
  const uint32_t rest = total - 1 - static_cast<uint32_t>(longest * 8195);
  for (uint32_t i = 0; i < rest; ++i) codes.push_back('A');
  const std::vector<uint8_t> block = lz_block(total, 0xFF, codes);
  fixture::write_file("packed.qvk", claiming(block, total, static_cast<uint32_t>(block.size())));
  const ProgramRun baseline = run_program("qvk", {"list", "packed.qvk"});
  const ProgramRun extracted = run_program("qvk", {"extract", "packed.qvk", "out"});
  EXPECT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_EQ(fs::file_size("out/big"), total);
  // The unpacked entry once, and not a second copy of it.
  EXPECT_LT(extracted.resident_kb - baseline.resident_kb, 96 * 1024) << extracted.resident_kb;

  fixture::write_file("tree/small", std::string("small"));
  fixture::write_file("tree/big", std::string());
  ASSERT_EQ(::truncate("tree/big", total), 0);
  const ProgramRun packed = run_program("qvk", {"pack", "tree", "again.qvk"});
  EXPECT_EQ(packed.status, 0) << packed.err;
  EXPECT_LT(packed.resident_kb - baseline.resident_kb, 32 * 1024) << packed.resident_kb;
  ArchiveContext context;
  ASSERT_EQ(open_archive_file(&context, "again.qvk", "KVBTRLOHQ"), 0);
  ArchiveFileEntry entry;
  ASSERT_TRUE(find_archive_file_entry(&context, "big", &entry));
  EXPECT_EQ(entry.size, total);
  EXPECT_FALSE(entry.compressed);
  close_archive(&context);
}

// A file larger than an entry can hold is refused before a byte of it is read, naming it and the
// limit; format 6 holds it.
TEST_F(EntryClaims, PackRefusesAFileLargerThanAnEntryBeforeReadingIt) {
  fixture::write_file("tree/a/small", std::string("small"));
  fixture::write_file("tree/a/huge", std::string());
  ASSERT_EQ(::truncate("tree/a/huge", int64_t{10} << 30), 0);
  for (const char* format : {"5", "0"}) {
    const ProgramRun r = run_program("qvk", {"pack", "tree", "o.qvk", "--format", format}, 1024);
    EXPECT_EQ(r.status, 1) << format;
    EXPECT_EQ(r.err, std::string("qvk: refusing tree/a/huge: it is 10 GiB (10737418240 bytes), more than an entry of "
                                 "format ") +
                         format + " can hold (4294967295 bytes)\n");
    EXPECT_FALSE(fs::exists("o.qvk"));
    EXPECT_LT(r.seconds, 5.0);
    EXPECT_LT(r.resident_kb, 100 * 1024);
  }
  // Just within the limit, the check lets it by (the pack then fails on the write, quickly).
  ASSERT_EQ(::truncate("tree/a/huge", 0xFFFFFFFFll), 0);
  const ProgramRun within = run_program("qvk", {"pack", "tree", "/proc/o.qvk"});
  EXPECT_EQ(within.err.find("more than an entry"), std::string::npos) << within.err;
}

TEST(MemoryReport, AnAllocationFailureIsOneLineAndStatusOne) {
  char name[] = "/somewhere/qvk";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_main([](int, char**) -> int { throw std::bad_alloc(); }, 1, argv), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "qvk: not enough memory\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_main([](int argc, char**) { return argc + 2; }, 1, argv), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  char odd[] = "qvk\x1b]0;x";
  char* odd_argv[] = {odd, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_main([](int, char**) -> int { throw std::bad_alloc(); }, 1, odd_argv), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "not enough memory\n");
}

}  // namespace
