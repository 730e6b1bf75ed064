// Helpers of the archive tests: a fresh temporary working folder per test, file helpers, and
// raw access to the enciphered bytes of an archive.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_internal.h"
#include "tools/archive_writer.h"

namespace fixture {

// The working key the format derives from the game's key string "KVBTRLOHQ", written out so a
// change in the derivation cannot pass unnoticed.
constexpr uint8_t kGameWorkingKey[12] = {0xFD, 0xF0, 0x5B, 0xB8, 0x42, 0x36, 0xDB, 0x0D, 0xCE, 0xA8, 0x67, 0x17};

inline std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

inline void write_file(const std::string& path, const std::vector<uint8_t>& data) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (!data.empty()) {
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
  }
  std::fclose(f);
}
inline void write_file(const std::string& path, const std::string& text) { write_file(path, bytes_of(text)); }

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

// Seeded bytes: mostly repetitive text with some noise, so they compress but not trivially.
inline std::vector<uint8_t> sample_bytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint32_t x = seed * 2654435761u + 1;
  static const char kWords[] = "frame,sheet,boss,tile,effect,0,1,2,3,4,5,\n";
  for (size_t i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = (x >> 28) < 3 ? static_cast<uint8_t>(x >> 16) : static_cast<uint8_t>(kWords[(i + (x >> 29)) % 42]);
  }
  return out;
}

// Seeded bytes that do not compress.
inline std::vector<uint8_t> noise_bytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint32_t x = seed * 2654435761u + 7;
  for (uint8_t& b : out) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

inline qvk::PackNode file_node(const std::string& name, std::vector<uint8_t> data) {
  qvk::PackNode n;
  n.name = name;
  n.data = std::move(data);
  return n;
}
inline qvk::PackNode folder_node(const std::string& name, std::vector<qvk::PackNode> children) {
  qvk::PackNode n;
  n.name = name;
  n.folder = true;
  n.children = std::move(children);
  return n;
}

inline std::vector<uint8_t> build(const qvk::PackNode& root, int format, bool compress,
                                  const char* key = archive_cipher::kGameKeyString) {
  qvk::PackOptions options;
  options.format = format;
  options.compress = compress;
  options.use_key = key != nullptr;
  options.key_string = key ? key : "";
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(qvk::build_archive(root, options, &out, &error)) << error;
  return out;
}

inline void xor_key(std::vector<uint8_t>& bytes, size_t start, size_t length, uint64_t key_position,
                    const uint8_t key[12]) {
  for (size_t i = 0; i < length; ++i) bytes[start + i] ^= key[(key_position + i) % 12];
}

// The deciphered header and block of an archive made with key, for reading and patching fields.
struct PlainArchive {
  std::vector<uint8_t> bytes;  // the whole archive with header and block deciphered
  int version = 0;
  size_t header_size = 0, block_offset = 0, block_size = 0;
  const uint8_t* key;

  PlainArchive(std::vector<uint8_t> enciphered, const uint8_t k[12]) : bytes(std::move(enciphered)), key(k) {
    xor_key(bytes, 0, 4, 0, key);
    version = bytes[2];
    header_size = version == 6 ? 48 : version >= 4 ? 28 : 24;
    xor_key(bytes, 4, header_size - 4, 4, key);
    block_size = u32(4);
    block_offset = version == 6 ? u32(16) : u32(12);
    xor_key(bytes, block_offset, block_size, version >= 5 ? 0 : block_offset, key);
  }
  uint32_t u32(size_t at) const {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
  }
  void set_u32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // The archive enciphered again with the same key.
  std::vector<uint8_t> sealed() const {
    std::vector<uint8_t> out = bytes;
    const size_t bs = u32(4);
    const size_t bo = version == 6 ? u32(16) : u32(12);
    // Header and block as they now stand; a patched block offset or size moves the ciphered range.
    xor_key(out, 0, header_size, 0, key);
    if (bo <= out.size() && bs <= out.size() - bo) xor_key(out, bo, bs, version >= 5 ? 0 : bo, key);
    return out;
  }
};

// Each test runs in a fresh empty working folder, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qm_archive_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (::chdir("/") == 0) std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

// Reads a whole stream of the installed table; empty with ok false when the open fails.
inline std::vector<uint8_t> read_stream_whole(const char* path, bool* ok) {
  std::vector<uint8_t> out;
  const StreamId id = g_stream_functions.open(path, 0, 1, 0);
  *ok = id != 0;
  if (!id) return out;
  uint8_t buf[777];
  size_t n;
  while ((n = g_stream_functions.read(buf, 1, sizeof buf, id)) > 0) out.insert(out.end(), buf, buf + n);
  g_stream_functions.close(id);
  return out;
}

}  // namespace fixture
