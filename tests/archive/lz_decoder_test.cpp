// The compressed-entry decoder against hand-written blocks, malformed blocks, and the writer's
// encoder round trip.
#include <algorithm>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

// Builds a compressed block as the decoder reads it: the decoded size and the stored size as
// little-endian u32s, the escape byte, then the codes. For example, block(5, 0xFF, five codes) is
// 14 bytes with a stored size of 14.
std::vector<uint8_t> block(uint32_t decoded, uint8_t escape, const std::vector<uint8_t>& codes) {
  // The stored size counts the whole block, the 9 header bytes included, so an untouched block
  // always claims exactly its own length.
  const uint32_t stored = static_cast<uint32_t>(codes.size() + 9);
  std::vector<uint8_t> b(9 + codes.size());
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<uint8_t>(decoded >> (8 * i));
    b[4 + i] = static_cast<uint8_t>(stored >> (8 * i));
  }
  b[8] = escape;
  std::copy(codes.begin(), codes.end(), b.begin() + 9);
  return b;
}

// Decodes in two calls: a null buffer of size 0 asks only for the decoded size, then a buffer of
// that size gets the real decode, whose return value lands in *result.
std::vector<uint8_t> decode(const std::vector<uint8_t>& b, int64_t* result) {
  const int64_t size = decode_archive_lz(b.data(), b.size(), nullptr, 0);
  // A negative size means a refused header, and becomes an empty buffer rather than a huge cast.
  std::vector<uint8_t> out(size > 0 ? static_cast<size_t>(size) : 0);
  *result = decode_archive_lz(b.data(), b.size(), out.data(), out.size());
  return out;
}

// Cycles unit until total bytes are made, so repeat({1, 2, 3}, 5) gives 1 2 3 1 2. The unit must
// not be empty.
std::vector<uint8_t> repeat(const std::vector<uint8_t>& unit, size_t total) {
  std::vector<uint8_t> out;
  while (out.size() < total) out.push_back(unit[out.size() % unit.size()]);
  return out;
}

struct DecodeCase {
  const char* what;
  std::vector<uint8_t> block;
  std::vector<uint8_t> expected;
};

TEST(LzDecoder, DecodesHandWrittenBlocks) {
  // A run of 300 bytes 0..255 then a copy of 3-byte distance from a long prefix.
  std::vector<uint8_t> prefix(70000);
  // A varied pattern that takes every byte value, 0xFF among them, so the prefix exercises the
  // doubled escape.
  for (size_t i = 0; i < prefix.size(); ++i) prefix[i] = static_cast<uint8_t>(i * 7 + i / 256);
  // Prefix bytes as literals, escape 0xFF doubled where it appears.
  std::vector<uint8_t> prefix_codes;
  for (uint8_t c : prefix) {
    prefix_codes.push_back(c);
    if (c == 0xFF) prefix_codes.push_back(0xFF);
  }
  // Puts the prefix literals ahead of each tail, so the copies that follow have 70000 bytes behind
  // them to reach into.
  auto with_prefix = [&](std::vector<uint8_t> tail_codes) {
    std::vector<uint8_t> codes = prefix_codes;
    codes.insert(codes.end(), tail_codes.begin(), tail_codes.end());
    return codes;
  };
  std::vector<uint8_t> far_copy = prefix;  // distance 70000 (value 69999 = 0x01116F), length 4
  far_copy.insert(far_copy.end(), prefix.begin(), prefix.begin() + 4);
  std::vector<uint8_t> mid_copy = prefix;  // distance 300 (value 299 = 0x012B), length 5
  mid_copy.insert(mid_copy.end(), prefix.end() - 300, prefix.end() - 295);

  // Each copy code is escape, then v (lowered by one when above the escape): length is (v >> 3) +
  // 4, plus 32 times an extra byte when bit 2 is set; v & 3 gives the number of distance bytes
  // less one, and the distance is their little-endian value plus one. For the longest case, v =
  // 0xFC with extra 0xFF gives 4 + 31 + 8160 = 8195.
  const std::vector<DecodeCase> cases = {
      {"five literals", block(5, 0xFF, {0x41, 0x42, 0x43, 0x44, 0x45}), {0x41, 0x42, 0x43, 0x44, 0x45}},
      {"escape doubled is a literal", block(2, 0xFF, {0x41, 0xFF, 0xFF}), {0x41, 0xFF}},
      {"copy of distance 1 repeats the last byte", block(5, 0x10, {0x41, 0x10, 0x00, 0x00}),
       {0x41, 0x41, 0x41, 0x41, 0x41}},
      // b = 0x11 above the escape 0x10 gives v = 0x10: length 6, one distance byte.
      {"code above the escape is lowered by one", block(7, 0x10, {0x41, 0x10, 0x11, 0x00}), repeat({0x41}, 7)},
      // Overlap: distance 3 < length 9 repeats the last three bytes.
      {"overlapping copy", block(12, 0xFF, {1, 2, 3, 0xFF, (9 - 4) << 3, 0x02}), repeat({1, 2, 3}, 12)},
      // v = 0x24: (v >> 3) = 4 with the extra byte 3: length 4 + 96 + 4 = 104, distance 2.
      {"long length with its extra byte", block(2 + 104, 0xFF, {7, 8, 0xFF, (4 << 3) | 4, 3, 1}),
       repeat({7, 8}, 2 + 104)},
      {"longest copy", block(1 + 8195, 0x00, {9, 0x00, 0xFC + 1, 0xFF, 0x00}), repeat({9}, 8196)},
      {"two-byte distance", block(static_cast<uint32_t>(mid_copy.size()), 0xFF,
                                  with_prefix({0xFF, (1 << 3) | 1, 0x2B, 0x01})),
       mid_copy},
      {"three-byte distance", block(static_cast<uint32_t>(far_copy.size()), 0xFF,
                                    with_prefix({0xFF, 2, 0x6F, 0x11, 0x01})),
       far_copy},
  };
  for (const DecodeCase& c : cases) {
    int64_t result = 0;
    const std::vector<uint8_t> out = decode(c.block, &result);
    EXPECT_EQ(result, static_cast<int64_t>(c.expected.size())) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(LzDecoder, SizeQueryReadsNoCode) {
  // The codes are garbage, but a size query looks at the header only.
  const std::vector<uint8_t> b = block(1234, 0x10, {0x10, 0x03});
  // The codes are escape then mode 3, which is refused when decoding, so 1234 here shows the
  // header alone was read.
  EXPECT_EQ(decode_archive_lz(b.data(), b.size(), nullptr, 0), 1234);
}

TEST(LzDecoder, RejectsMalformedBlocks) {
  // Seven bytes, two short of the 9-byte header.
  std::vector<uint8_t> short_header = {5, 0, 0, 0, 14, 0, 0};
  std::vector<uint8_t> stored_past_end = block(5, 0xFF, {1, 2, 3, 4, 5});
  // The stored size becomes 200 against a 14-byte block.
  stored_past_end[4] = 200;
  std::vector<uint8_t> stored_below_header = block(0, 0xFF, {});
  // The stored size becomes 3, which is inside the 9-byte header.
  stored_below_header[4] = 3;
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"header cut short", short_header},
      {"stored size beyond the block", stored_past_end},
      {"stored size below the header", stored_below_header},
      {"copy before the start of the output", block(5, 0x10, {0x41, 0x10, 0x00, 0x05})},
      {"copy from empty output", block(4, 0x10, {0x10, 0x00, 0x00})},
      {"copy past the decoded size", block(3, 0x10, {0x41, 0x10, 0x00, 0x00})},
      {"literal past the decoded size", block(2, 0xFF, {1, 2, 3})},
      {"escape at the end of the codes", block(2, 0xFF, {1, 0xFF})},
      {"length byte missing", block(40, 0x10, {0x41, 0x10, 0x04})},
      {"distance bytes missing", block(40, 0x10, {0x41, 0x10, 0x01, 0x00})},
      {"distance mode 3", block(5, 0x10, {0x41, 0x10, 0x03})},
      {"fewer bytes than the decoded size", block(9, 0xFF, {1, 2, 3})},
  };
  for (const auto& [what, b] : cases) {
    const int64_t size = decode_archive_lz(b.data(), b.size(), nullptr, 0);
    // At least one byte, so the pointer is never null and the call decodes instead of asking for
    // the size.
    std::vector<uint8_t> out(size > 0 ? static_cast<size_t>(size) : 1);
    EXPECT_EQ(decode_archive_lz(b.data(), b.size(), out.data(), out.size()), -1) << what;
  }
  // An output buffer smaller than the stated size is refused before anything is written.
  const std::vector<uint8_t> b = block(5, 0xFF, {1, 2, 3, 4, 5});
  uint8_t small[4];
  EXPECT_EQ(decode_archive_lz(b.data(), b.size(), small, sizeof small), -1);
}

TEST(LzDecoder, EncoderOutputDecodesToTheInput) {
  std::vector<uint8_t> every_byte(256 * 40);
  for (size_t i = 0; i < every_byte.size(); ++i) every_byte[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> far_repeat = fixture::sample_bytes(90000, 3);
  const std::vector<uint8_t> noise = fixture::sample_bytes(200000, 5);
  // Appends the first 50000 bytes again at distance 90000, beyond what two distance bytes reach
  // (65536), so the encoder needs a three-byte distance.
  far_repeat.insert(far_repeat.end(), far_repeat.begin(), far_repeat.begin() + 50000);
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"every byte value, escape included", every_byte},
      {"long run", std::vector<uint8_t>(100000, 0xAB)},
      {"text with noise", noise},
      {"repeat beyond 64 KiB", far_repeat},
  };
  for (const auto& [what, data] : cases) {
    const std::vector<uint8_t> packed = qvk::compress_block(data.data(), data.size());
    // Compressing the same input twice must give identical bytes.
    EXPECT_EQ(packed, qvk::compress_block(data.data(), data.size())) << what << ": not deterministic";
    std::vector<uint8_t> out(data.size());
    EXPECT_EQ(decode_archive_lz(packed.data(), packed.size(), out.data(), out.size()),
              static_cast<int64_t>(data.size()))
        << what;
    EXPECT_EQ(out, data) << what;
  }
  // Repetitive data must actually shrink.
  const std::vector<uint8_t> run(100000, 0xAB);
  // A longest copy makes 8195 bytes from four code bytes, so 100000 bytes need about 13 of them,
  // well inside 100.
  EXPECT_LT(qvk::compress_block(run.data(), run.size()).size(), 100u);
  // The appended 50000 bytes of the 140000 must turn into copies, so the output must come to under
  // 105000 bytes.
  EXPECT_LT(qvk::compress_block(far_repeat.data(), far_repeat.size()).size(), far_repeat.size() * 3 / 4);
}

}  // namespace
