// An archive's tables are refused from what they claim before they are read, and each file entry
// is checked with what it points at as its piece of the table is read: holes that claim millions of
// entries cost nothing, and archives a packer writes, however large, still open.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

using TableClaims = fixture::TempDirTest;

void put_u16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_u64(std::vector<uint8_t>* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The name record of name as a packer writes it, padded to a multiple of 4.
std::vector<uint8_t> name_record(const std::string& name) {
  std::vector<uint8_t> upper(name.begin(), name.end());
  for (uint8_t& c : upper) c = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  upper.resize((name.size() / 4 + 1) * 4, 0);
  uint16_t parity = 0;
  for (const uint8_t c : upper) parity = static_cast<uint16_t>(parity + c);
  std::vector<uint8_t> r;
  put_u16(&r, static_cast<uint16_t>(upper.size() / 4));
  put_u16(&r, parity);
  r.insert(r.end(), upper.begin(), upper.end());
  r.insert(r.end(), name.begin(), name.end());
  r.resize((r.size() + 1 + 3) / 4 * 4, 0);
  return r;
}

// A format-5 file entry, and a format-5 folder record.
void put_entry(std::vector<uint8_t>* t, uint32_t name, uint32_t attributes, uint32_t data) {
  put_u32(t, name);
  put_u32(t, attributes);
  t->resize(t->size() + 24, 0);  // times
  put_u32(t, data);
  put_u32(t, 0);            // size
  put_u32(t, 0xFFFFFFFFu);  // stored
}
void put_folder(std::vector<uint8_t>* t, uint32_t self, uint32_t parent, uint32_t count, uint32_t first) {
  for (const uint32_t v : {self, parent, count, first}) put_u32(t, v);
}

struct TablePiece {
  uint32_t at;  // in the block
  std::vector<uint8_t> bytes;
};

// A format-5 archive (key: the working key), its block of block_size bytes right after the header
// and holding pieces; the rest of the block is a hole, which takes no room on disk.
void write_table_archive(const std::string& path, const uint8_t key[12], uint32_t block_size, uint32_t file_table_at,
                         uint32_t dir_table_at, const std::vector<TablePiece>& pieces) {
  constexpr uint32_t kHeader = 28;
  std::vector<uint8_t> header;
  put_u32(&header, 0x5844 | (5u << 16));
  for (const uint32_t v : {block_size, kHeader, kHeader, file_table_at, dir_table_at, 65001u}) put_u32(&header, v);
  fixture::xor_key(header, 0, header.size(), 0, key);
  fixture::write_file(path, header);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{kHeader} + block_size), 0);
  for (TablePiece piece : pieces) {
    fixture::xor_key(piece.bytes, 0, piece.bytes.size(), piece.at, key);
    ASSERT_EQ(::pwrite(fd, piece.bytes.data(), piece.bytes.size(), off_t{kHeader} + piece.at),
              static_cast<ssize_t>(piece.bytes.size()));
  }
  ::close(fd);
}

long peak_resident_kb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

const std::string kTooMany =
    "its file table claims more entries than an archive may hold (" + std::to_string(kMaxArchiveEntries) + ")";
constexpr const char* kDamaged = "its file table is damaged";
constexpr const char* kNameDamaged = "its name table is damaged";

struct Opened {
  int result = -1;
  std::string why;
  double seconds = 0;
};
Opened open_and_close(const char* path, const char* key_string = archive_cipher::kGameKeyString) {
  Opened o;
  const double start = fixture::cpu_seconds_so_far();
  ArchiveContext context;
  const char* why = nullptr;
  o.result = open_archive_file(&context, path, key_string, &why);
  o.seconds = fixture::cpu_seconds_so_far() - start;  // processor time: a busy machine does not stretch it
  o.why = why ? why : "";
  close_archive(&context);
  return o;
}

// Claims over the limit are refused from the claim, before the table is read: the tables here are
// holes that the first record read would find damaged, so a claim the limit lets through is said
// to be damaged and one it stops is said to claim too much. The directory table may hold one
// record more than the file table (the root's).
TEST_F(TableClaims, AClaimOverTheLimitIsRefusedBeforeItsTableIsRead) {
  const uint32_t limit = static_cast<uint32_t>(kMaxArchiveEntries);
  struct Case {
    const char* what;
    uint32_t block_size, file_table_at, dir_table_at;
    uint32_t root_count;
    std::string why;
  };
  // The folders first, then the file table as far as the root's claim reaches.
  const auto files_claimed = [](uint32_t count) { return Case{"", 16 + 44 * count, 16, 0, count, ""}; };
  // The names and files (none) first, then a folder table of n records, the root and the hole.
  const auto folders = [](uint32_t n) { return Case{"", 16 + 16 * n, 16, 16, 0, ""}; };
  std::vector<Case> cases = {files_claimed(limit), files_claimed(limit + 1), folders(limit + 1), folders(limit + 2)};
  cases[0].what = "a root claiming as many entries as an archive may hold", cases[0].why = kNameDamaged;
  cases[1].what = "a root claiming one entry more", cases[1].why = kTooMany;
  cases[2].what = "a folder table of a folder per entry and the root", cases[2].why = kDamaged;
  cases[3].what = "a folder table of one folder more", cases[3].why = kTooMany;
  const long resident_before = peak_resident_kb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> root;
    put_folder(&root, 0, 0xFFFFFFFFu, c.root_count, 0);
    write_table_archive("t.qvk", fixture::kGameWorkingKey, c.block_size, c.file_table_at, c.dir_table_at,
                        {{c.dir_table_at, root}});
    const Opened o = open_and_close("t.qvk");
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.why, c.why);
    EXPECT_LT(o.seconds, 2.0);
  }
  EXPECT_LT(peak_resident_kb() - resident_before, 16 * 1024);
}

// The 12 bytes of the key string whose working key is all zeros: under it a hole reads as zeros.
std::string zero_key_string() {
  std::string s;
  for (size_t p = 0; p < archive_cipher::kKeySize; ++p) {
    const unsigned r = archive_cipher::kRotate[p];
    const uint8_t m = archive_cipher::kMask[p];
    s.push_back(static_cast<char>(static_cast<uint8_t>((m >> r) | (m << ((8 - r) & 7)))));
  }
  return s;
}

// A folder table too short for one whole record has no root: the archive is damaged, whether the
// bytes it has are a root's beginning or not, and one whole root opens.
TEST_F(TableClaims, AFolderTableWithoutARootIsDamaged) {
  std::vector<uint8_t> root;
  put_folder(&root, 0, 0xFFFFFFFFu, 0, 0);
  for (const size_t kept : {size_t{1}, size_t{8}, size_t{15}, size_t{16}}) {
    SCOPED_TRACE("a folder table of " + std::to_string(kept) + " bytes");
    write_table_archive("t.qvk", fixture::kGameWorkingKey, 16 + static_cast<uint32_t>(kept), 16, 16,
                        {{16, std::vector<uint8_t>(root.begin(), root.begin() + static_cast<long>(kept))}});
    const Opened o = open_and_close("t.qvk");
    EXPECT_EQ(o.result, kept == 16 ? 0 : -1);
    EXPECT_EQ(o.why, kept == 16 ? "" : kDamaged);
  }
}

// A file table of zeros is entries that each look like a file named by the record at 0, and that
// record (zeros too) is no name: the first entry, in the first piece, ends the table. Were the
// names checked only after the whole table was read, the table would have been held first.
TEST_F(TableClaims, AnEntryWhoseNameIsNoNameEndsTheTableAtTheFirstPiece) {
  ArchiveWorkingKey zero;
  const std::string key_string = zero_key_string();
  build_archive_key(&zero, key_string.c_str());
  ASSERT_EQ(std::vector<uint8_t>(zero.bytes, zero.bytes + 12), std::vector<uint8_t>(12, 0));
  const uint32_t count = static_cast<uint32_t>(kMaxArchiveEntries);
  std::vector<uint8_t> root;
  put_folder(&root, 0, 0xFFFFFFFFu, count, 0);
  // Names from 0 (a hole), the folders at 64 KB, then every entry the root claims.
  write_table_archive("zero.qvk", zero.bytes, 65536 + 16 + 44 * count, 65536 + 16, 65536, {{65536, root}});
  const long resident_before = peak_resident_kb();
  const Opened o = open_and_close("zero.qvk", key_string.c_str());
  EXPECT_EQ(o.result, -1);
  EXPECT_EQ(o.why, kNameDamaged);
  EXPECT_LT(o.seconds, 2.0);
  EXPECT_LT(peak_resident_kb() - resident_before, 8 * 1024) << "the table (" << 44 * count / 1024 << " KB) was held";
}

std::vector<uint8_t> overlapping_names() {
  std::vector<uint8_t> t;
  for (const uint32_t v : {0x00010001u, 0x00000001u, 0x00460001u, 0x46u, 0x46u, 0u}) put_u32(&t, v);
  return t;
}

// The names D (a folder, its record at 0) and F (a file, at 12), as the entries point at them.
struct Tables {
  std::vector<uint8_t> names = [] {
    std::vector<uint8_t> n = name_record("D");
    const std::vector<uint8_t> f = name_record("F");
    n.insert(n.end(), f.begin(), f.end());
    return n;
  }();
  uint32_t d_name = 0, f_name = 12;
  uint32_t d_points_at = 16;  // D's folder record
  uint32_t d_parent = 0;      // as D's folder record says
  // F's upper-case name made to read upper, its parity still the sum.
  void set_f_upper(uint32_t upper) {
    uint16_t parity = 0;
    for (int i = 0; i < 4; ++i) {
      names[16 + i] = static_cast<uint8_t>(upper >> (8 * i));
      parity = static_cast<uint16_t>(parity + names[16 + i]);
    }
    names[14] = static_cast<uint8_t>(parity);
    names[15] = static_cast<uint8_t>(parity >> 8);
  }
  // F's one letter, upper-case and as written, its parity the sum.
  void set_f(char upper, char written) {
    set_f_upper(static_cast<uint8_t>(upper));
    names[20] = static_cast<uint8_t>(written);
  }
  std::string f_asked = "f";  // what finds F
  // F's record with an upper-case name of room bytes: F's name, room - 1 letters F, or just "F"
  // with an 'X' at stray among its zeros; its parity the sum, the stray letter's counted or not.
  void set_f_room(uint16_t room, size_t stray = 0, bool stray_in_parity = true) {
    names.resize(12);
    const std::string name(stray ? 1 : room - 1, 'F');
    f_asked = name;
    std::vector<uint8_t> upper(name.begin(), name.end());
    upper.resize(room, 0);
    uint16_t parity = 0;
    for (const uint8_t c : upper) parity = static_cast<uint16_t>(parity + c);
    if (stray) upper[stray] = 'X';
    if (stray && stray_in_parity) parity = static_cast<uint16_t>(parity + 'X');
    for (const uint16_t v : {static_cast<uint16_t>(room / 4), parity}) {
      names.push_back(static_cast<uint8_t>(v));
      names.push_back(static_cast<uint8_t>(v >> 8));
    }
    names.insert(names.end(), upper.begin(), upper.end());
    names.insert(names.end(), name.begin(), name.end());
    names.resize((names.size() + 1 + 3) / 4 * 4, 0);
  }
};

// Each file entry is checked with its name record and, for a folder, its folder record.
TEST_F(TableClaims, EachEntryIsCheckedWithWhatItPointsAt) {
  struct Case {
    const char* what;
    std::function<void(Tables&)> change;
    bool opens;
    const char* why = kNameDamaged;  // when it does not open: a folder record at fault is the file table's
  };
  auto set_u32 = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
  };
  const std::vector<Case> cases = {
      {"the tables as a packer writes them", [](Tables&) {}, true},
      {"the names in the other order", [](Tables& t) {
         t.names = name_record("F");
         const std::vector<uint8_t> d = name_record("D");
         t.names.insert(t.names.end(), d.begin(), d.end());
         std::swap(t.d_name, t.f_name);
       }, true},
      {"two entries sharing one name record", [](Tables& t) { t.d_name = t.f_name; }, true},
      // Records sound alone: "\x01" at 0 (10 bytes) and "F" at 8, inside it.
      {"a name record starting inside the one read before it", [](Tables& t) {
         t.names = overlapping_names();
         t.d_name = 0, t.f_name = 8;
       }, false},
      {"a name record running into the one read before it", [](Tables& t) {
         t.names = overlapping_names();
         t.d_name = 8, t.f_name = 0;
       }, false},
      {"a name record off a multiple of 4", [](Tables& t) {
         t.names.erase(t.names.begin() + 10, t.names.begin() + 12);  // F's record right after D's
         t.names.resize(24, 0);
         t.f_name = 10;
       }, false},
      {"a name record of no length", [&](Tables& t) { set_u32(t.names, 12, 0); }, false},
      {"an upper-case name with no zero", [](Tables& t) { t.set_f_upper(0x46464646); }, false},
      {"an upper-case name going on after its zero", [](Tables& t) { t.set_f_upper(0x00460046); }, false},
      {"a parity above the sum", [&](Tables& t) { ++t.names[12 + 2]; }, false},
      {"a parity below the sum", [&](Tables& t) { --t.names[12 + 2]; }, false},
      {"an upper-case name with a letter among its zeros", [](Tables& t) { t.set_f_room(12, 6); }, false},
      // The parity of the name and its first zero only: the zeros after it must be read all the same.
      {"a letter among the zeros, its parity left out", [](Tables& t) { t.set_f_room(12, 6, false); }, false},
      {"an upper-case name as long as a search key holds", [](Tables& t) { t.set_f_room(1024); }, true},
      {"an upper-case name longer than a search key holds", [](Tables& t) { t.set_f_room(1028); }, false},
      {"a name written in lower case", [](Tables& t) { t.set_f('F', 'f'); }, true},
      {"an upper-case name of another name", [](Tables& t) { t.set_f('G', 'F'); }, false},
      {"an upper-case name holding a-z", [](Tables& t) { t.set_f('f', 'f'); }, false},
      {"a name as written longer than its upper-case name", [&](Tables& t) { t.names[12 + 9] = 'F'; }, false},
      {"a name as written shorter than its upper-case name", [&](Tables& t) { t.names[12 + 8] = 0; }, false},
      {"a folder pointing inside a folder record", [](Tables& t) { t.d_points_at = 8; }, false, kDamaged},
      {"a folder pointing at the root", [](Tables& t) { t.d_points_at = 0; }, false, kDamaged},
      {"a folder whose record names another parent", [](Tables& t) { t.d_parent = 16; }, false, kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tables t;
    c.change(t);
    std::vector<uint8_t> files, folders;
    put_entry(&files, t.d_name, 0x10, t.d_points_at);
    put_entry(&files, t.f_name, 0x20, 0);
    put_folder(&folders, 0, 0xFFFFFFFFu, 2, 0);
    put_folder(&folders, 16, t.d_parent, 0, 0);
    const uint32_t files_at = static_cast<uint32_t>(t.names.size()), folders_at = files_at + 88;
    write_table_archive("t.qvk", fixture::kGameWorkingKey, folders_at + 32, files_at, folders_at,
                        {{0, t.names}, {files_at, files}, {folders_at, folders}});
    ArchiveContext context;
    const char* why = nullptr;
    const int opened = open_archive_file(&context, "t.qvk", archive_cipher::kGameKeyString, &why);
    EXPECT_EQ(opened == 0, c.opens);
    if (opened == 0) {
      ArchiveFileEntry entry;
      EXPECT_TRUE(find_archive_file_entry(&context, t.f_asked.c_str(), &entry));
      EXPECT_FALSE(entry.folder());
    } else {
      EXPECT_STREQ(why, c.why);
    }
    close_archive(&context);
  }
}

// Name records taken in an order of their own, thousands of them, are each kept once and found:
// the file entries of a packed archive shuffled, so each piece of the table names records all over.
TEST_F(TableClaims, NamesTakenInAnyOrderAreAllFound) {
  constexpr int kFiles = 3000;
  std::vector<qvk::PackNode> children;
  char name[16];
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "n%04d.bin", i);
    children.push_back(fixture::file_node(name, std::vector<uint8_t>(static_cast<size_t>(i), 'x')));
  }
  fixture::PlainArchive plain(fixture::build(fixture::folder_node("", std::move(children)), 5, false),
                              fixture::kGameWorkingKey);
  const size_t files_at = plain.block_offset + plain.u32(16);
  ASSERT_EQ(plain.u32(20) - plain.u32(16), 44u * kFiles);
  uint32_t x = 12345;
  for (size_t i = kFiles - 1; i > 0; --i) {
    x = x * 1664525u + 1013904223u;
    const size_t j = (x >> 8) % (i + 1);
    std::swap_ranges(plain.bytes.begin() + static_cast<long>(files_at + 44 * i),
                     plain.bytes.begin() + static_cast<long>(files_at + 44 * i + 44),
                     plain.bytes.begin() + static_cast<long>(files_at + 44 * j));
  }
  fixture::write_file("shuffled.qvk", plain.sealed());
  ArchiveContext context;
  const char* why = nullptr;
  ASSERT_EQ(open_archive_file(&context, "shuffled.qvk", archive_cipher::kGameKeyString, &why), 0) << why;
  int found = 0;
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "N%04d.BIN", i);
    ArchiveFileEntry entry;
    found += find_archive_file_entry(&context, name, &entry) && entry.size == static_cast<uint64_t>(i);
  }
  EXPECT_EQ(found, kFiles);
  close_archive(&context);
}

// A format-6 archive of n empty files in its root, named f0000000 on, laid out as the archive
// writer lays it out, in plain bytes; root_count is the folder's claim, at the end.
struct ManyFiles {
  std::vector<uint8_t> plain;
  size_t root_count_at = 0;
  std::vector<uint8_t> sealed() const {
    std::vector<uint8_t> out = plain;
    // Header and block each from key position 0, the block from byte 48.
    for (size_t i = 0, k = 0; i < out.size(); ++i, k = k == 11 ? 0 : k + 1) {
      if (i == 48) k = 0;
      out[i] ^= fixture::kGameWorkingKey[k];
    }
    return out;
  }
};
ManyFiles many_files(uint32_t n) {
  constexpr size_t kRecord = 28;  // "f0000000": 4 + 12 + 9 bytes, padded
  const size_t names = kRecord * n, files = size_t{64} * n;
  ManyFiles m;
  std::vector<uint8_t>& out = m.plain;
  put_u32(&out, 0x5844 | (6u << 16));
  put_u32(&out, static_cast<uint32_t>(names + files + 32));
  for (const uint64_t v : {uint64_t{48}, uint64_t{48}, uint64_t{names}, uint64_t{names + files}, uint64_t{65001}}) {
    put_u64(&out, v);
  }
  out.resize(48 + names + files, 0);
  char name[16];
  for (uint32_t i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "f%07u", i);
    uint8_t* record = out.data() + 48 + kRecord * i;
    uint16_t parity = 'F';
    for (int c = 1; c < 8; ++c) parity = static_cast<uint16_t>(parity + name[c]);
    record[0] = 3;
    record[2] = static_cast<uint8_t>(parity);
    record[3] = static_cast<uint8_t>(parity >> 8);
    std::memcpy(record + 4, name, 8);
    record[4] = 'F';
    std::memcpy(record + 16, name, 8);
    uint8_t* entry = out.data() + 48 + names + 64 * size_t{i};
    const uint64_t fields[8] = {kRecord * i, 0x20, 0, 0, 0, 0, 0, ~uint64_t{0}};
    for (int f = 0; f < 8; ++f) {
      for (int b = 0; b < 8; ++b) entry[8 * f + b] = static_cast<uint8_t>(fields[f] >> (8 * b));
    }
  }
  for (const uint64_t v : {uint64_t{0}, ~uint64_t{0}, uint64_t{n}, uint64_t{0}}) put_u64(&out, v);
  m.root_count_at = out.size() - 16;
  return m;
}

// As many entries as an archive may hold open, in format 6's widest records; a root claiming one
// more is refused.
TEST_F(TableClaims, AnArchiveAtTheLimitOpensAndOneEntryMoreIsRefused) {
  ManyFiles many = many_files(static_cast<uint32_t>(kMaxArchiveEntries + 1));
  for (const uint64_t n : {kMaxArchiveEntries, kMaxArchiveEntries + 1}) {
    SCOPED_TRACE(n);
    for (int b = 0; b < 8; ++b) many.plain[many.root_count_at + b] = static_cast<uint8_t>(n >> (8 * b));
    fixture::write_file("many.qvk", many.sealed());
    ArchiveContext context;
    const char* why = nullptr;
    const int opened = open_archive_file(&context, "many.qvk", archive_cipher::kGameKeyString, &why);
    if (n == kMaxArchiveEntries) {
      ASSERT_EQ(opened, 0) << why;
      ArchiveFileEntry entry;
      char last[16];
      std::snprintf(last, sizeof last, "f%07u", static_cast<uint32_t>(n - 1));
      for (const char* name : {"f0000000", "F0012345", static_cast<const char*>(last)}) {
        EXPECT_TRUE(find_archive_file_entry(&context, name, &entry)) << name;
      }
      std::snprintf(last, sizeof last, "f%07u", static_cast<uint32_t>(n));
      EXPECT_FALSE(find_archive_file_entry(&context, last, &entry)) << "past what the root holds";
    } else {
      EXPECT_EQ(opened, -1);
      EXPECT_EQ(why ? std::string(why) : "", kTooMany);
    }
    close_archive(&context);
  }
}

// An archive of 300,000 files of 40-byte names, packed by the archive writer, opens and reads
// through the lookup: the bound on what an open holds is far above real archives.
TEST_F(TableClaims, ThreeHundredThousandPackedFilesOpen) {
  std::vector<qvk::PackNode> children;
  children.reserve(300000);
  char name[48];
  for (int i = 0; i < 300000; ++i) {
    std::snprintf(name, sizeof name, "sound_effect_%06d_of_the_free_set_.ogg", i);
    children.push_back(fixture::file_node(name, i % 1000 == 0 ? fixture::bytes_of(name) : std::vector<uint8_t>{}));
  }
  fixture::write_file("sound.qvk", fixture::build(fixture::folder_node("", std::move(children)), 6, false));
  SetArchiveExtension("qvk");
  SetArchiveKeyString(archive_cipher::kGameKeyString);
  for (const char* number : {"000000", "123000", "299000"}) {
    const std::string path = std::string("sound/sound_effect_") + number + "_of_the_free_set_.ogg";
    bool ok = false;
    const std::vector<uint8_t> bytes = fixture::read_stream_whole(path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    EXPECT_EQ(bytes, fixture::bytes_of(path.substr(6))) << path;
  }
}

}  // namespace
