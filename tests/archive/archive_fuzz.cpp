// libFuzzer target: the input is an archive file (enciphered with the game's key string). It is
// opened, every folder walked and searched, every entry opened, read, sought and read again; the
// input is also fed to the compressed-entry decoder as a block.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_internal.h"

// The fuzz build links the archive folder alone; the library's log file is not needed here.
int AppendLogFile(const char*) { return 0; }

namespace {

std::string archive_path() {
  static std::string path;
  if (path.empty()) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(base) + "/qm_archive_fuzz_" + std::to_string(getpid()) + ".qvk";
    // Gone when the run ends; a crash leaves it, the input that crashed.
    std::atexit([] { std::remove(path.c_str()); });
  }
  return path;
}

void read_entry(ArchiveContext* context, const ArchiveFileEntry& entry) {
  ArchiveEntryStream stream;
  if (open_archive_entry_stream(&stream, context, entry) != 0) return;
  uint8_t buffer[4096];
  while (read_archive_stream(&stream, buffer, sizeof buffer) > 0) {
  }
  seek_archive_stream(&stream, -7, 2);
  read_archive_stream(&stream, buffer, 100);
  seek_archive_stream(&stream, 3, 0);
  read_archive_stream(&stream, buffer, 5);
  close_archive_stream(&stream);
}

void walk(ArchiveContext* context, uint64_t dir_offset, std::set<uint64_t>* seen, int depth) {
  if (depth > 32 || !seen->insert(dir_offset).second) return;
  ArchiveDirectory dir;
  if (!get_archive_directory(*context, dir_offset, &dir)) return;
  const size_t entry_size = archive_file_entry_size(*context);
  for (uint64_t i = 0; i < dir.file_count && i < 256; ++i) {
    ArchiveFileEntry entry;
    if (!get_archive_file_entry(*context, dir.first_file + i * entry_size, &entry)) return;
    std::string name;
    if (!get_archive_entry_name(*context, entry, nullptr, nullptr, nullptr, &name)) continue;
    if (entry.folder()) {
      walk(context, entry.data_offset, seen, depth + 1);
    } else {
      read_entry(context, entry);
      // The same entry through the path lookup.
      ArchiveFileEntry found;
      if (name.size() < 200 && name.find_first_of("/\\") == std::string::npos) {
        find_archive_file_entry(context, name.c_str(), &found);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder on the raw input, with a bounded output buffer.
  const int64_t stated = decode_archive_lz(data, size, nullptr, 0);
  if (stated >= 0 && stated <= (1 << 20)) {
    std::vector<uint8_t> out(static_cast<size_t>(stated));
    decode_archive_lz(data, size, out.data(), out.size());
  }

  const std::string path = archive_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  ArchiveContext context;
  if (open_archive_file(&context, path.c_str(), archive_cipher::kGameKeyString) == 0) {
    std::set<uint64_t> seen;
    walk(&context, 0, &seen, 0);
    for (const char* p : {"IMG/BOSS00.TGA", "a/b/c", "..", "\\", "IMG\\", "x"}) {
      ArchiveFileEntry entry;
      find_archive_file_entry(&context, p, &entry);
      change_archive_directory(&context, p, 1, nullptr);
    }
    for (const char* pattern : {"*", "IMG/*.T?A", "../*"}) {
      ArchiveSearch search;
      FileInfo info;
      if (find_archive_first(&search, &context, pattern, &info) == 0) {
        for (int i = 0; i < 300 && find_archive_next(&search, &info) == 0; ++i) {
        }
      }
    }
    close_archive(&context);
  }
  return 0;
}
