// Archive files: the working key, search keys, a hand-made archive, every header version, the
// second-key fallback, code pages and damaged archives.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

using fixture::TempDirTest;

// Appends values little-endian, low byte first, and each method returns the builder so calls
// chain; u16(0x5844) thus writes 0x44 then 0x58, the 'D' and 'X' that the version test finds at
// the start of every archive.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  Bytes& u16(uint16_t x) { return u8(x & 0xFF).u8(x >> 8); }
  Bytes& u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
  Bytes& u64(uint64_t x) { return u32(static_cast<uint32_t>(x)).u32(static_cast<uint32_t>(x >> 32)); }
  // Writes exactly padded bytes: the string's bytes, then zeros; a string longer than padded is
  // cut at padded bytes.
  Bytes& text(const char* s, size_t padded) {
    const size_t n = std::strlen(s);
    for (size_t i = 0; i < padded; ++i) u8(i < n ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
  }
  // One file-table entry of 44 bytes: name offset, attributes, three 64-bit fields written as
  // zero, then data offset, entry size and stored size; the damage cases edit those last three at
  // +32, +36 and +40.
  Bytes& file_entry(uint32_t name, uint32_t attributes, uint32_t data, uint32_t size, uint32_t stored) {
    return u32(name).u32(attributes).u64(0).u64(0).u64(0).u32(data).u32(size).u32(stored);
  }
};

// A version 5 archive written out field by field: root { IMG/ { Boss00.tga }, c.bin (compressed),
// a name in code page 932 whose trail bytes are '\\' and 't' (same data as Boss00.tga) }.
std::vector<uint8_t> hand_made_archive() {
  Bytes h;
  // After magic and version come the block size (288, checked below), the data start 28, the block
  // offset 54 (28 + 12 + 14 data bytes), the file and directory table offsets inside the block,
  // and the code page; the damage cases edit these same fields at offsets 4, 12, 16 and 20, and
  // the code page test edits 24.
  h.u16(0x5844).u16(5).u32(288).u32(28).u32(54).u32(80).u32(256).u32(932);  // header, 28 bytes
  Bytes data;
  data.text("hello world!", 12);                                             // Boss00.tga at 0
  // The 14 stored bytes open with the entry size 8 and the stored size 14, the same pair the c.bin
  // file entry carries.
  data.u32(8).u32(14).u8(0xFF).u8('A').u8('B').u8(0xFF).u8(0x10).u8(0x01);  // c.bin at 12: ABABABAB
  Bytes block;
  // Each name record is a 16-bit length in 4-byte units, a 16-bit sum of the upper-cased bytes (73
  // + 77 + 71 for IMG), the upper-cased name and the name as written; a record takes 4 + 8 ×
  // length bytes, so the offsets run 0, 12, 32, 60 and end at 80.
  block.u16(1).u16('I' + 'M' + 'G').text("IMG", 4).text("IMG", 4);             // name 0
  // 0x14A is 330, the sum of the bytes of C.BIN.
  block.u16(2).u16(0x14A).text("C.BIN", 8).text("c.bin", 8);                   // name 12
  block.u16(3).u16(0x2A1).text("BOSS00.TGA", 12).text("Boss00.tga", 12);       // name 32
  // The upper-cased form keeps the trail bytes unchanged, and 0x1D6 = 0x83 + 0x5C + 0x83 + 0x74 =
  // 470.
  block.u16(2).u16(0x1D6).text("\x83\x5C\x83\x74", 8).text("\x83\x5C\x83\x74", 8);  // name 60
  // Entries of 44 bytes at 80, 124, 168 and 212 fill the space up to 256; the folder's data offset
  // 16 is the directory record of IMG, and 0xFFFFFFFF in the last field goes with every entry here
  // but the compressed c.bin.
  block.file_entry(0, 0x10, 16, 0, 0xFFFFFFFF);                                 // file table at 80
  block.file_entry(12, 0x20, 12, 8, 14);
  // This entry and the last share data offset 0, so both names read "hello world!".
  block.file_entry(60, 0x20, 0, 12, 0xFFFFFFFF);
  block.file_entry(32, 0x20, 0, 12, 0xFFFFFFFF);
  // Directory records of 16 bytes: the first two fields match each record's own offset and its
  // parent's (0xFFFFFFFF for the root), then the file count and the first entry's offset from the
  // file table; 132 = 212 - 80 picks Boss00.tga.
  block.u32(0).u32(0xFFFFFFFF).u32(3).u32(0);                                  // directory table at 256
  block.u32(16).u32(0).u32(1).u32(132);
  EXPECT_EQ(block.v.size(), 288u);

  std::vector<uint8_t> out = h.v;
  // The header is keyed from position 0 of the working key.
  fixture::xor_key(out, 0, out.size(), 0, fixture::kGameWorkingKey);
  std::vector<uint8_t> hello(data.v.begin(), data.v.begin() + 12), packed(data.v.begin() + 12, data.v.end());
  fixture::xor_key(hello, 0, 12, 12, fixture::kGameWorkingKey);  // key position: entry size + offset
  // The compressed data is keyed from 8, the entry size, not from its stored size 14.
  fixture::xor_key(packed, 0, 14, 8, fixture::kGameWorkingKey);
  out.insert(out.end(), hello.begin(), hello.end());
  out.insert(out.end(), packed.begin(), packed.end());
  // The whole block, name records and both tables, is keyed from position 0 like the header.
  fixture::xor_key(block.v, 0, block.v.size(), 0, fixture::kGameWorkingKey);
  out.insert(out.end(), block.v.begin(), block.v.end());
  return out;
}

TEST(ArchiveKey, GameKeyStringGivesTheFixedWorkingKey) {
  ArchiveWorkingKey key;
  // The 12-byte result is checked here against the fixed game key.
  build_archive_key(&key, "KVBTRLOHQ");
  EXPECT_EQ(0, std::memcmp(key.bytes, fixture::kGameWorkingKey, 12));
  // The string repeats by position: a 3-byte string gives the same key as the same 3 bytes x 4.
  ArchiveWorkingKey short_key, long_key, none, empty;
  build_archive_key(&short_key, "XYZ");
  build_archive_key(&long_key, "XYZXYZXYZXYZXYZ");
  EXPECT_EQ(0, std::memcmp(short_key.bytes, long_key.bytes, 12));
  // An empty string is no key string.
  build_archive_key(&none, nullptr);
  build_archive_key(&empty, "");
  EXPECT_EQ(0, std::memcmp(none.bytes, empty.bytes, 12));
  EXPECT_NE(0, std::memcmp(none.bytes, key.bytes, 12));
}

TEST(ArchiveKey, SearchKeysPadAndSum) {
  struct Case {
    std::string name;
    size_t bytes;
    int length;
  };
  // The key holds the element plus at least one zero byte, rounded up to 4: five bytes give 8,
  // four give 8, three give 4, the empty name 4, and 1023 give 1024; length counts 4-byte units.
  const std::vector<Case> cases = {
      {"a.txt", 8, 2}, {"abc", 4, 1}, {"abcd", 8, 2}, {"", 4, 1}, {std::string(1023, 'q'), 1024, 256},
  };
  for (const Case& c : cases) {
    ArchiveSearchKey key;
    size_t consumed = 0;
    // The appended separator marks where the element ends, so consumed must equal the name's
    // length.
    ASSERT_EQ(make_archive_search_key((c.name + "\\rest").c_str(), 932, &key, &consumed), 0) << c.name;
    EXPECT_EQ(consumed, c.name.size());
    EXPECT_EQ(key.bytes.size(), c.bytes) << c.name;
    EXPECT_EQ(key.length, c.length) << c.name;
    uint16_t sum = 0;
    for (size_t i = 0; i < c.name.size(); ++i) {
      // Only ASCII a to z are upper-cased, by subtracting 32.
      const char up = (c.name[i] >= 'a' && c.name[i] <= 'z') ? static_cast<char>(c.name[i] - 32) : c.name[i];
      EXPECT_EQ(key.bytes[i], static_cast<uint8_t>(up));
      // The parity is the 16-bit wrapping sum of the upper-cased bytes; the zero fill adds
      // nothing.
      sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(up));
    }
    for (size_t i = c.name.size(); i < key.bytes.size(); ++i) EXPECT_EQ(key.bytes[i], 0);
    EXPECT_EQ(key.parity, sum) << c.name;
  }
  ArchiveSearchKey key;
  // A 1024-byte element would need a 1028-byte key and is refused with -1; a null consumed pointer
  // is accepted.
  EXPECT_EQ(make_archive_search_key(std::string(1024, 'q').c_str(), 932, &key, nullptr), -1);

  // In double-byte code pages a trail byte is part of its character: neither a separator nor a
  // letter to upper-case. UTF-8 has no such trail bytes.
  struct Wide {
    std::string path;
    int code_page;
    std::string element;  // upper-cased, without the zero fill
  };
  // A '/' ends an element as well as '\\'; after a lead byte such as 0x83 in 932, 0xA0 or 0xFE in
  // 936, 0xB0 in 949 or 0xA4 in 950, the next byte is kept as is, and in 65001 only the ASCII byte
  // after the multi-byte sequence is upper-cased.
  const std::vector<Wide> wide = {
      {"\x83\x5C\x83\x74.tga\\x", 932, "\x83\x5C\x83\x74.TGA"},
      {"a\x83\x61" "b/x", 932, "A\x83\x61" "B"},
      {"\xE0\x7A\x9F\x5C", 932, "\xE0\x7A\x9F\x5C"},
      {"\xA0\x5C\xFE\x61" "a", 936, "\xA0\x5C\xFE\x61" "A"},
      {"\xB0\x61\\x", 949, "\xB0\x61"},
      {"\xA4\x5C\xA4\x61", 950, "\xA4\x5C\xA4\x61"},
      {"\xA0\x61\\x", 932, "\xA0\x41"},  // 0xA0 is a single-byte character in 932
      {"\xE3\x83\x9C\x61", 65001, "\xE3\x83\x9C\x41"},
  };
  for (const Wide& w : wide) {
    SCOPED_TRACE(w.path);
    size_t consumed = 0;
    ASSERT_EQ(make_archive_search_key(w.path.c_str(), w.code_page, &key, &consumed), 0);
    EXPECT_EQ(consumed, w.element.size());
    uint16_t sum = 0;
    for (char c : w.element) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    // Only the element's bytes are compared, since the zero fill follows the rule checked above.
    EXPECT_EQ(std::string(key.bytes.begin(), key.bytes.begin() + static_cast<long>(w.element.size())), w.element);
    EXPECT_EQ(key.parity, sum);
  }
}

TEST_F(TempDirTest, HandMadeArchiveReadsThroughTheLookup) {
  // The archive data.qvk stands for the folder data, so paths under data/ are looked up inside it.
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  fixture::write_file("data.qvk", hand_made_archive());
  bool ok = false;
  // Folder and file names match without regard to case.
  EXPECT_EQ(fixture::read_stream_whole("data/img/BOSS00.TGA", &ok), fixture::bytes_of("hello world!"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(fixture::read_stream_whole("data/C.bin", &ok), fixture::bytes_of("ABABABAB"));
  EXPECT_TRUE(ok);
  // The UTF-8 path is converted to the archive's code page 932 and matches the record at name
  // offset 60, whose entry shares Boss00.tga's data.
  EXPECT_EQ(fixture::read_stream_whole("data/\u30bd\u30d5", &ok), fixture::bytes_of("hello world!"));
  EXPECT_TRUE(ok);

  std::vector<qvk::ListedEntry> listed;
  std::string error;
  // Entries list depth first in file-table order, each with its written name joined by '/' to its
  // folder's path and given in UTF-8.
  ASSERT_TRUE(qvk::list_archive("data.qvk", "KVBTRLOHQ", &listed, &error)) << error;
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].path, "IMG");
  EXPECT_EQ(listed[1].path, "IMG/Boss00.tga");
  EXPECT_EQ(listed[2].path, "c.bin");
  EXPECT_EQ(listed[2].stored_size, 14u);
  EXPECT_EQ(listed[3].path, "\u30bd\u30d5");
}

// Finds content in the data area deciphered the way the format says, for the given version.
bool data_stored_as(const std::vector<uint8_t>& archive, int version, const std::vector<uint8_t>& content) {
  // Every start offset is tried; from version 5 the key position is the content size plus the
  // index, wherever the data lies, while older versions use the file offset start + i.
  for (size_t start = 0; start + content.size() <= archive.size(); ++start) {
    bool same = true;
    for (size_t i = 0; i < content.size() && same; ++i) {
      const uint64_t position = version >= 5 ? content.size() + i : start + i;
      same = (archive[start + i] ^ fixture::kGameWorkingKey[position % 12]) == content[i];
    }
    if (same) return true;
  }
  return false;
}

TEST_F(TempDirTest, EveryVersionOpensAndReads) {
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  const std::vector<uint8_t> stored = fixture::noise_bytes(777, 1);
  const std::vector<uint8_t> text = fixture::sample_bytes(5000, 2);
  const qvk::PackNode root = fixture::folder_node(
      "", {fixture::file_node("a.bin", stored),
           fixture::folder_node("img", {fixture::file_node("Boss00.tga", text), fixture::file_node("e", {})})});
  // Seven versions, each built stored and compressed, give fourteen archives, each under its own
  // name.
  for (int version = 0; version <= 6; ++version) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(version) + (compress ? " compressed" : " stored"));
      const std::vector<uint8_t> bytes = fixture::build(root, version, compress);
      const std::string name = "v" + std::to_string(version) + (compress ? "c" : "s");
      fixture::write_file(name + ".qvk", bytes);

      ArchiveContext context;
      ASSERT_EQ(open_archive_file(&context, (name + ".qvk").c_str(), "KVBTRLOHQ"), 0);
      EXPECT_EQ(context.version, version);
      // The built archives carry the default code page, 932 before version 4 and 65001 from then
      // on.
      EXPECT_EQ(context.code_page, version >= 4 ? 65001 : 932);
      close_archive(&context);

      // Header and block deciphered at the positions of the version hold the names.
      const fixture::PlainArchive plain(bytes, fixture::kGameWorkingKey);
      EXPECT_EQ(plain.bytes[0], 'D');
      EXPECT_EQ(plain.bytes[1], 'X');
      const std::string block(plain.bytes.begin() + plain.block_offset,
                              plain.bytes.begin() + plain.block_offset + plain.block_size);
      // The upper-cased name is padded to 12 bytes, three 4-byte units.
      EXPECT_NE(block.find(std::string("BOSS00.TGA\0\0", 12)), std::string::npos);
      // The noise is found stored in every build, compressed or not.
      EXPECT_TRUE(data_stored_as(bytes, version, stored));
      // The compressible sample is found stored except in compressed builds of version 2 and
      // above, so in versions 0 and 1 it stays stored even when compression is asked for.
      EXPECT_EQ(data_stored_as(bytes, version, text), !(compress && version >= 2));

      bool ok = false;
      EXPECT_EQ(fixture::read_stream_whole((name + "/A.BIN").c_str(), &ok), stored);
      EXPECT_EQ(fixture::read_stream_whole((name + "/img/boss00.tga").c_str(), &ok), text);
      EXPECT_TRUE(ok);
      // An empty entry reads as zero bytes and still opens.
      EXPECT_TRUE(fixture::read_stream_whole((name + "/img/e").c_str(), &ok).empty());
      EXPECT_TRUE(ok);
    }
  }
}

TEST_F(TempDirTest, SecondKeyIsTriedWhenTheMagicIsWrong) {
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  const std::vector<uint8_t> content = fixture::sample_bytes(3000, 9);
  // Version 4 keys every range by its file offset, so the whole file changes key in one pass.
  std::vector<uint8_t> bytes =
      fixture::build(fixture::folder_node("", {fixture::file_node("x.csv", content)}), 4, false);
  for (size_t p = 0; p < bytes.size(); ++p) {
    // Removes the game key and applies the second key at each file offset, so the whole file is
    // now enciphered under the second key alone.
    bytes[p] ^= fixture::kGameWorkingKey[p % 12] ^ archive_cipher::kSecondKey[p % 12];
  }
  fixture::write_file("tables.qvk", bytes);
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("tables/x.csv", &ok), content);
  EXPECT_TRUE(ok);
  // The second key does not depend on the key string; an archive made under another key string
  // gives the magic under neither key and fails.
  ArchiveContext context;
  EXPECT_EQ(open_archive_file(&context, "tables.qvk", "OTHER"), 0);
  close_archive(&context);
  fixture::write_file("wrong.qvk", fixture::build(fixture::folder_node("", {}), 5, false, "OTHER"));
  EXPECT_EQ(open_archive_file(&context, "wrong.qvk", "KVBTRLOHQ"), -1);
  // A failed open leaves the context marked not open.
  EXPECT_FALSE(context.open);
}

TEST_F(TempDirTest, CodePageOfTheHeader) {
  const qvk::PackNode root = fixture::folder_node("", {fixture::file_node("a", {1})});
  struct Case {
    int version;
    size_t field;
    uint32_t low, high;
    int expected;  // -1: refused
  };
  // Version 4 turns the unknown 1252 into 932 while keeping 949; version 5 keeps 65001 but refuses
  // 1200; version 6 holds the code page as 64 bits at 40, where a nonzero high half (949 with high
  // 1) gives 932, and 1201 is refused.
  const std::vector<Case> cases = {
      {4, 24, 1252, 0, 932}, {4, 24, 949, 0, 949}, {5, 24, 65001, 0, 65001}, {5, 24, 1200, 0, -1},
      {6, 40, 936, 0, 936},  {6, 40, 949, 1, 932}, {6, 40, 1201, 0, -1},
  };
  for (const Case& c : cases) {
    // The build is deciphered into plain bytes so fields can be edited, and sealed() enciphers
    // them again before writing.
    fixture::PlainArchive plain(fixture::build(root, c.version, false), fixture::kGameWorkingKey);
    plain.set_u32(c.field, c.low);
    // Only version 6 has the high 32 bits to set.
    if (c.version == 6) plain.set_u32(c.field + 4, c.high);
    fixture::write_file("cp.qvk", plain.sealed());
    ArchiveContext context;
    const int opened = open_archive_file(&context, "cp.qvk", "KVBTRLOHQ");
    if (c.expected < 0) {
      EXPECT_EQ(opened, -1) << c.low;
    } else {
      ASSERT_EQ(opened, 0) << c.low;
      EXPECT_EQ(context.code_page, c.expected) << c.low;
    }
    close_archive(&context);
  }
}

TEST_F(TempDirTest, DamagedArchivesFailCleanly) {
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  const std::vector<uint8_t> packed_content(4000, 'z');
  const qvk::PackNode root = fixture::folder_node(
      "", {fixture::file_node("c.bin", packed_content),
           fixture::folder_node("img", {fixture::file_node("s.bin", fixture::sample_bytes(500, 4))})});
  const std::vector<uint8_t> good = fixture::build(root, 5, true);
  const fixture::PlainArchive base(good, fixture::kGameWorkingKey);
  // Offsets in the plain bytes: c.bin at ft, the img folder at ft + 44, img/s.bin at ft + 88, each
  // with data offset, entry size and stored size at +32, +36 and +40.
  const size_t ft = base.block_offset + base.u32(16);  // file table: c.bin, img, img/s.bin (44 bytes each)
  const size_t dt = base.block_offset + base.u32(20);

  struct Case {
    const char* what;
    std::function<void(fixture::PlainArchive&)> damage;
    bool archive_opens;  // false: the open fails; true: the entries fail
  };
  const std::vector<Case> cases = {
      {"version above 6", [](auto& a) { a.bytes[2] = 7; }, false},
      {"block beyond the file", [](auto& a) { a.set_u32(12, static_cast<uint32_t>(a.bytes.size())); }, false},
      {"huge block size", [](auto& a) { a.set_u32(4, 0xFFFFFFF0u); }, false},
      {"empty block", [](auto& a) { a.set_u32(4, 0); }, false},
      {"file table outside the block", [](auto& a) { a.set_u32(16, 0x7FFFFFFF); }, false},
      {"directory table outside the block", [](auto& a) { a.set_u32(20, a.u32(4)); }, false},
      {"root claims more files than fit", [dt](auto& a) { a.set_u32(dt + 8, 0x10000000); }, false},
      {"name offset outside the block", [ft](auto& a) {
         // Both the first and the third entry get a name offset far past the block.
         a.set_u32(ft, 0xFFFFFF00u);
         a.set_u32(ft + 88, 0xFFFFFF00u);
       }, false},
      {"name length past the block", [ft](auto& a) { a.set_u32(a.block_offset + a.u32(ft + 88), 0xFFFF); }, false},
      {"data offset past the file", [ft](auto& a) {
         // Both file entries point past the file, so the open still succeeds and only the reads
         // fail.
         a.set_u32(ft + 32, 0x7FFFFFF0);
         a.set_u32(ft + 88 + 32, 0x7FFFFFF0);
       }, true},
      {"entry size past the file", [ft](auto& a) { a.set_u32(ft + 88 + 36, 0x7FFFFFF0); }, true},
      {"stored size past the file", [ft](auto& a) { a.set_u32(ft + 40, 0x7FFFFFF0); }, true},
      {"decoded size differs from the entry size", [ft](auto& a) { a.set_u32(ft + 36, 3999); }, true},
      {"folder points outside the directory table", [ft](auto& a) { a.set_u32(ft + 44 + 32, 0x7FFFFFF0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages its own copy of the plain archive.
    fixture::PlainArchive damaged = base;
    c.damage(damaged);
    // The case's index, from its address in the vector, gives each archive its own file name.
    const std::string name = std::string("d") + std::to_string(&c - cases.data());
    fixture::write_file(name + ".qvk", damaged.sealed());
    ArchiveContext context;
    const int opened = open_archive_file(&context, (name + ".qvk").c_str(), "KVBTRLOHQ");
    EXPECT_EQ(opened, c.archive_opens ? 0 : -1);
    close_archive(&context);
    // ok starts true so that the failing read must clear it.
    bool ok = true;
    // Either way no entry reads, and a file inside the archive's folder is not taken loose.
    if (std::string(c.what) == "decoded size differs from the entry size" ||
        std::string(c.what) == "stored size past the file") {
      fixture::read_stream_whole((name + "/c.bin").c_str(), &ok);
    } else {
      fixture::read_stream_whole((name + "/img/s.bin").c_str(), &ok);
    }
    EXPECT_FALSE(ok);
  }
  // Archives cut short anywhere fail to open or to read, never crash.
  for (size_t cut : {size_t{3}, size_t{20}, base.block_offset + 5, good.size() - 1}) {
    fixture::write_file("cut.qvk", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
    ArchiveContext context;
    EXPECT_EQ(open_archive_file(&context, "cut.qvk", "KVBTRLOHQ"), -1) << cut;
  }
}

}  // namespace
