// Helpers of the archive tests: a fresh temporary working folder per test, file helpers, and
// raw access to the enciphered bytes of an archive.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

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

// A compressed block: its header stating decoded bytes and the codes' size, then the codes.
inline std::vector<uint8_t> lz_block(uint32_t decoded, uint8_t escape, const std::vector<uint8_t>& codes) {
  const uint32_t stored = static_cast<uint32_t>(codes.size() + kCompressedHeaderSize);
  std::vector<uint8_t> b(kCompressedHeaderSize);
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<uint8_t>(decoded >> (8 * i));
    b[4 + i] = static_cast<uint8_t>(stored >> (8 * i));
  }
  b[8] = escape;
  b.insert(b.end(), codes.begin(), codes.end());
  return b;
}

// The file entry of the archive whose name is written as name: its place in the plain bytes.
inline size_t entry_at(const PlainArchive& plain, const std::string& name) {
  const size_t entry_size = plain.version == 6 ? 64 : plain.version <= 1 ? 40 : 44;
  const size_t file_table = plain.u32(plain.version == 6 ? 24 : 16);
  const size_t dir_table = plain.u32(plain.version == 6 ? 32 : 20);
  for (size_t at = file_table; at < dir_table; at += entry_size) {
    const size_t record = plain.block_offset + plain.u32(plain.block_offset + at);
    const size_t written = record + 4 + size_t{plain.bytes[record]} * 4;
    if (std::string(reinterpret_cast<const char*>(plain.bytes.data() + written)) == name) {
      return plain.block_offset + at;
    }
  }
  ADD_FAILURE() << "no entry " << name;
  return 0;
}

// The qvk tool, in the build folder one level above the test program (or QM_BINARY_DIR).
inline std::string qvk_binary() {
  const char* dir = std::getenv("QM_BINARY_DIR");
  if (dir && *dir) return std::string(dir) + "/qvk";
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "qvk").string();
}

struct ToolRun {
  int status;
  std::string out, err;
};

// qvk with args through the shell, its output in out.txt and err.txt; before: shell commands run
// first in the same shell (a ulimit, say).
inline ToolRun run_qvk(const std::string& args, const std::string& before = "") {
  const int raw = std::system((before + "timeout 20 " + qvk_binary() + " " + args + " >out.txt 2>err.txt").c_str());
  ToolRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto out = read_file("out.txt"), err = read_file("err.txt");
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

// The tool run with args under a limit of `limit` open files and nothing open but its standard
// input, output (out.txt) and error (err.txt).
inline ToolRun qvk_with_limit(const std::vector<std::string>& args, int limit) {
  const std::string binary = qvk_binary();
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    ::close_range(3, ~0U, 0);
    rlimit files;
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = static_cast<rlim_t>(limit);
    if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(126);
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::alarm(20);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const auto err = read_file("err.txt");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", std::string(err.begin(), err.end())};
}

struct ProgramRun {
  int status = -1;
  std::string err;
  double seconds = 0;     // processor time, user and system: a busy machine does not stretch it
  long resident_kb = 0;  // the most the program held
};

// Processor time spent so far, user and system, by this process (RUSAGE_SELF) or by the children it
// has waited for (RUSAGE_CHILDREN), for bounds that must hold however loaded the machine is.
inline double cpu_seconds_so_far(int who = RUSAGE_SELF) {
  rusage usage{};
  ::getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs program with args in the working folder, in a child of its own so its peak resident memory
// is its own. memory_mb, when given, is the most it may take in one piece (a build with
// AddressSanitizer, which cannot run under an address-space limit) or in all (any other build).
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, long memory_mb = 0) {
  const std::string binary =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / program).string();
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(err, 2);
    ::dup2(out, 1);
    if (memory_mb > 0) {
#if defined(__SANITIZE_ADDRESS__)
      const std::string options = "allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(memory_mb);
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
      const rlimit limit{static_cast<rlim_t>(memory_mb) << 20, static_cast<rlim_t>(memory_mb) << 20};
      ::setrlimit(RLIMIT_AS, &limit);
#endif
    }
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::alarm(120);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ProgramRun r;
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  r.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.resident_kb = usage.ru_maxrss;
  const std::vector<uint8_t> err = read_file("err.txt");
  // The sanitizer's own notes ("==123==WARNING: ...") are not the program's words.
  std::string line;
  for (const uint8_t c : err) {
    line.push_back(static_cast<char>(c));
    if (c != '\n') continue;
    if (line.rfind("==", 0) != 0) r.err += line;
    line.clear();
  }
  r.err += line;
  return r;
}

// Each test runs in a fresh empty working folder, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm_archive_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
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

// A character as UTF-8.
inline std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) return out += static_cast<char>(c), out;
  const int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  out += static_cast<char>((0xF00u >> n) | (c >> (6 * (n - 1))));
  for (int k = n - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
  return out;
}

}  // namespace fixture
