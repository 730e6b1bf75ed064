// Archive writer: lays out header, entry data and the header-information block exactly as the
// game's reader expects, enciphers every range at its key position, and packs entries with a
// greedy hash-chain match finder.
#include "tools/archive_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <new>

#include "archive/archive_internal.h"

namespace qvk {

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kMaxWindow = size_t{1} << 22;  // within the 3-byte distance limit of 16 MiB
constexpr int kChainDepth = 24;
constexpr int kHashBits = 16;

uint32_t hash4(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return (v * 2654435761u) >> (32 - kHashBits);
}

void put_u16(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put_u32(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put_u64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

size_t distance_bytes(size_t distance) {
  const size_t d = distance - 1;
  return d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
}

}  // namespace

std::vector<uint8_t> compress_block(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(kCompressedHeaderSize, 0);
  out.reserve(kCompressedHeaderSize + size + size / 64 + 16);
  // The rarest byte escapes: every literal of its value costs two bytes.
  size_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  uint8_t escape = 0;
  for (int b = 1; b < 256; ++b) {
    if (counts[b] < counts[escape]) escape = static_cast<uint8_t>(b);
  }

  size_t window = 1;
  while (window < size && window < kMaxWindow) window <<= 1;
  const size_t mask = window - 1;
  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  std::vector<int64_t> prev(window, -1);
  auto insert = [&](size_t pos) {
    if (pos + kMinMatch > size) return;
    const uint32_t h = hash4(data + pos);
    prev[pos & mask] = head[h];
    head[h] = static_cast<int64_t>(pos);
  };

  size_t i = 0;
  while (i < size) {
    size_t best_len = 0, best_dist = 0;
    if (i + kMinMatch <= size) {
      const size_t limit = std::min(kMaxMatch, size - i);
      int64_t cand = head[hash4(data + i)];
      for (int depth = 0; cand >= 0 && depth < kChainDepth; ++depth) {
        const size_t c = static_cast<size_t>(cand);
        const size_t dist = i - c;
        if (dist >= window) break;
        size_t len = 0;
        while (len < limit && data[c + len] == data[i + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_dist = dist;
          if (len == limit) break;
        }
        cand = prev[c & mask];
        if (cand >= static_cast<int64_t>(c)) break;  // a slot overwritten by a newer position
      }
    }
    const size_t cost = best_len >= kMinMatch ? 2 + (best_len - 4 >= 32 ? 1 : 0) + distance_bytes(best_dist) : 0;
    if (best_len >= kMinMatch && cost < best_len) {
      const size_t extra = (best_len - 4) >> 5;
      const unsigned mode = static_cast<unsigned>(distance_bytes(best_dist) - 1);
      const unsigned v = ((extra ? (best_len - 4) & 31 : best_len - 4) << 3) | (extra ? 4u : 0u) | mode;
      out.push_back(escape);
      out.push_back(static_cast<uint8_t>(v < escape ? v : v + 1));
      if (extra) out.push_back(static_cast<uint8_t>(extra));
      const size_t d = best_dist - 1;
      for (unsigned k = 0; k <= mode; ++k) out.push_back(static_cast<uint8_t>(d >> (8 * k)));
      for (size_t k = 0; k < best_len; ++k) insert(i + k);
      i += best_len;
    } else {
      out.push_back(data[i]);
      if (data[i] == escape) out.push_back(escape);
      insert(i);
      ++i;
    }
  }
  put_u32(out, 0, size);
  put_u32(out, 4, out.size());
  out[8] = escape;
  return out;
}

namespace {

constexpr uint64_t kNarrowLimit = 0xFFFFFFFFu;
// Packed bytes of files read from disk kept from planning to writing, so most are compressed once.
constexpr uint64_t kKeptPackedBudget = uint64_t{64} << 20;
constexpr size_t kPiece = size_t{1} << 16;

// What a folder entry that is neither a file nor a folder is, in words, told without following it.
const char* unpackable_kind(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

bool failed(std::string* error, const std::string& what, const std::string& path, int errno_value) {
  *error = open_failure("pack", errno_value, what + printable_name(path) + ": " + std::strerror(errno_value));
  return false;
}

bool refused(std::string* error, const std::string& path, mode_t mode) {
  *error = "refusing " + printable_name(path) + ": it is " + unpackable_kind(mode) + ", not a file or a folder";
  return false;
}

bool changed(std::string* error, const std::string& path) {
  *error = "refusing " + printable_name(path) + ": it changed while it was packed";
  return false;
}

// Reads up to size bytes; the count read, or -1 on a read error (errno set).
int64_t read_up_to(int fd, uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

// The files of a tree scanned from disk, opened one at a time below the folder packed, every
// element without following a link, and each checked to be the very file that was scanned.
class DiskFiles {
 public:
  DiskFiles(int root, std::string shown_root) : root_(root), shown_root_(std::move(shown_root)) {}
  ~DiskFiles() {
    if (folder_ >= 0) ::close(folder_);
  }
  DiskFiles(const DiskFiles&) = delete;
  DiskFiles& operator=(const DiskFiles&) = delete;

  std::string shown(const PackNode& node) const { return path_below(shown_root_, node.disk_path); }
  const std::string& shown_root() const { return shown_root_; }

  // The file of node opened to read, or -1 with error.
  int open(const PackNode& node, std::string* error) {
    const size_t slash = node.disk_path.rfind('/');
    const std::string parent = slash == std::string::npos ? "" : node.disk_path.substr(0, slash);
    const std::string name = slash == std::string::npos ? node.disk_path : node.disk_path.substr(slash + 1);
    if (folder_ < 0 || parent != folder_path_) {
      if (folder_ >= 0) ::close(folder_);
      std::string failed_at, why;
      folder_ = open_folder_below(root_, parent, false, &failed_at, &why);
      if (folder_ < 0) {
        const int open_error = errno;
        *error = open_failure("pack", open_error,
                              "cannot open folder " + printable_name(path_below(shown_root_, failed_at)) + ": " + why);
        return -1;
      }
      folder_path_ = parent;
    }
    const int fd = ::openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      failed(error, "cannot read ", shown(node), errno);
      return -1;
    }
    struct stat st;
    bool ok = true;
    if (::fstat(fd, &st) != 0) {
      ok = failed(error, "cannot read ", shown(node), errno);
    } else if (!S_ISREG(st.st_mode)) {
      ok = refused(error, shown(node), st.st_mode);
    } else if (static_cast<uint64_t>(st.st_dev) != node.disk_device ||
               static_cast<uint64_t>(st.st_ino) != node.disk_inode) {
      ok = changed(error, shown(node));
    }
    if (!ok) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

 private:
  int root_;
  std::string shown_root_;
  std::string folder_path_;
  int folder_ = -1;
};

uint64_t file_size_of(const PackNode& node) { return node.on_disk ? node.disk_size : node.data.size(); }

// Hands the bytes of the file node to take, a piece at a time. A file read from disk must hold
// exactly the bytes it held when it was scanned.
bool each_piece(const PackNode& node, const std::string& shown, DiskFiles* disk,
                const std::function<bool(const uint8_t*, size_t)>& take, std::string* error) {
  if (!node.on_disk) {
    for (size_t at = 0; at < node.data.size(); at += kPiece) {
      if (!take(node.data.data() + at, std::min(kPiece, node.data.size() - at))) return false;
    }
    return true;
  }
  const int fd = disk->open(node, error);
  if (fd < 0) return false;
  std::vector<uint8_t> piece(kPiece);
  bool ok = true;
  for (uint64_t left = node.disk_size; ok && left > 0;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, kPiece));
    const int64_t got = read_up_to(fd, piece.data(), want);
    if (got < 0) {
      ok = failed(error, "cannot read ", shown, errno);
    } else if (static_cast<size_t>(got) != want) {
      ok = changed(error, shown);
    } else {
      ok = take(piece.data(), want);
      left -= want;
    }
  }
  uint8_t more;
  if (ok && read_up_to(fd, &more, 1) != 0) ok = changed(error, shown);
  ::close(fd);
  return ok;
}

// The packed form of a file, or empty when packing does not shrink it.
bool pack_file(const PackNode& node, const std::string& shown, DiskFiles* disk, std::vector<uint8_t>* packed,
               std::string* error) {
  packed->clear();
  const uint64_t size = file_size_of(node);
  try {
    if (!node.on_disk) {
      *packed = compress_block(node.data.data(), node.data.size());
    } else {
      std::vector<uint8_t> data;
      data.reserve(static_cast<size_t>(size));
      if (!each_piece(node, shown, disk, [&](const uint8_t* p, size_t n) {
            data.insert(data.end(), p, p + n);
            return true;
          }, error)) {
        return false;
      }
      *packed = compress_block(data.data(), data.size());
    }
  } catch (const std::bad_alloc&) {
    *error = "not enough memory to pack " + printable_name(shown) + " (" + size_words(size) + ")";
    return false;
  }
  if (packed->size() >= size) packed->clear();
  return true;
}

struct PlannedFile {
  const PackNode* node = nullptr;
  std::string shown;  // as messages name it
  uint64_t size = 0;
  uint64_t stored = 0;
  bool compressed = false;
  std::vector<uint8_t> packed;  // kept from planning, or empty to be made again
};

// Everything of an archive but its entries' bytes: the header and the block in plain form, and
// each file's place, in the order their bytes follow the header.
struct ArchivePlan {
  int version = 0;
  std::vector<uint8_t> header;
  std::vector<uint8_t> block;
  uint64_t block_offset = 0;
  std::vector<PlannedFile> files;
  ArchiveWorkingKey key{};
};

// Why name cannot stand as one name in an archive of code_page, or "" when it can. A name said to
// be UTF-8 is UTF-8: extract would refuse it, and no listing could show it as it is. The reader
// takes '\\' and '/' as separators, so neither may stand inside a name.
std::string name_problem(const std::string& name, int code_page) {
  if (name.empty()) return "a name may not be empty";
  if (code_page == 65001 && !is_utf8(name)) return "a name must be UTF-8";
  // The key stops at the first separator (or a NUL), told character by character: in code page 932
  // the second byte of a character may be the byte of a backslash.
  ArchiveSearchKey key;
  size_t consumed = 0;
  const bool too_long = make_archive_search_key(name.c_str(), code_page, &key, &consumed) != 0;
  if (consumed < name.size()) return "a name may not hold " + characters_named(std::string(1, name[consumed]));
  if (consumed > name.size()) return "a name may not end part way through a character";
  if (too_long) return "a name may be at most " + std::to_string(kMaxSearchKeyName) + " bytes long";
  return "";
}

// Hands every entry below root to visit, folders before what they hold, until it returns false.
// Walked without recursion: a tree built in memory may nest deeper than the stack goes.
template <typename Visit>
bool each_entry(const PackNode& root, Visit visit) {
  std::vector<const PackNode*> folders = {&root};
  while (!folders.empty()) {
    const PackNode* folder = folders.back();
    folders.pop_back();
    for (const PackNode& child : folder->children) {
      if (!visit(child)) return false;
      if (child.folder) folders.push_back(&child);
    }
  }
  return true;
}

// Refuses, before a byte of any file is read, a file larger than an entry of the format can hold.
bool check_entry_sizes(const PackNode& root, int version, DiskFiles* disk, std::string* error) {
  if (version == 6) return true;
  return each_entry(root, [&](const PackNode& child) {
    const uint64_t size = child.folder ? 0 : file_size_of(child);
    if (size <= kNarrowLimit) return true;
    *error = "refusing " + printable_name(child.on_disk && disk ? disk->shown(child) : child.name) + ": it is " +
             size_words(size) + " (" + std::to_string(size) + " bytes), more than an entry of format " +
             std::to_string(version) + " can hold (" + std::to_string(kNarrowLimit) + " bytes)";
    return false;
  });
}

// Refuses, before a byte of any file is read, a tree whose archive the reader would refuse for its
// size: more entries than kMaxArchiveEntries, or tables and names (the names already in the
// archive's code page) past the held limit, counted as the reader counts them.
bool check_archive_limits(const PackNode& root, int version, DiskFiles* disk, std::string* error) {
  const uint64_t entry_size = version == 6 ? 64 : version <= 1 ? 40 : 44;
  const uint64_t dir_size = version == 6 ? 32 : 16;
  uint64_t entries = 0, held = dir_size;
  each_entry(root, [&](const PackNode& child) {
    ++entries;
    held += entry_size + archive_name_held_bytes(child.name.size()) + (child.folder ? dir_size : 0);
    return true;
  });
  const std::string refusing = disk ? "refusing " + printable_name(disk->shown_root()) + ": " : "";
  if (entries > kMaxArchiveEntries) {
    *error = refusing + "it holds " + std::to_string(entries) + " files and folders, more than an archive may hold (" +
             std::to_string(kMaxArchiveEntries) + ")";
    return false;
  }
  if (held > g_archive_held_limit) {
    *error = refusing + "its names and file table would take " + std::to_string(held) +
             " bytes, more than an archive may hold (" + std::to_string(g_archive_held_limit) + " bytes, " +
             size_words(g_archive_held_limit) + ")";
    return false;
  }
  return true;
}

bool plan_archive(const PackNode& root, const PackOptions& options, DiskFiles* disk, ArchivePlan* plan,
                  std::string* error) {
  const int version = options.format;
  if (version < 0 || version > 6) {
    *error = "format must be 0 to 6";
    return false;
  }
  if (!check_archive_limits(root, version, disk, error) || !check_entry_sizes(root, version, disk, error)) return false;
  const bool wide = version == 6;
  const size_t header_size = wide ? 48 : version >= 4 ? 28 : 24;
  const size_t file_entry_size = wide ? 64 : version <= 1 ? 40 : 44;
  const size_t dir_entry_size = wide ? 32 : 16;
  const bool may_compress = options.compress && version >= 2;
  plan->version = version;
  uint64_t kept = 0;

  std::vector<uint8_t> header(header_size, 0);
  std::vector<uint8_t> names, files, dirs;
  uint64_t data_size = 0;  // entry bytes so far

  // Versions 0-3 hold their names in code page 932; later versions state 65001.
  const int code_page = version >= 4 ? 65001 : 932;
  // shown: the entry's path as messages name it.
  auto add_name = [&](const std::string& name, const std::string& shown, uint64_t* offset) {
    if (const std::string why = name_problem(name, code_page); !why.empty()) {
      *error = "refusing " + printable_name(shown) + ": " + why;
      return false;
    }
    ArchiveSearchKey key;
    make_archive_search_key(name.c_str(), code_page, &key, nullptr);
    // The upper-case name is the search key the reader builds for it.
    *offset = names.size();
    const size_t start = names.size();
    names.resize(start + 4);
    put_u16(names, start, key.length);
    put_u16(names, start + 2, key.parity);
    names.insert(names.end(), key.bytes.begin(), key.bytes.end());
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
    while (names.size() % 4) names.push_back(0);
    return true;
  };

  struct Folder {
    const PackNode* node;
    uint64_t self, parent;
    std::string shown;  // its path as messages name it, "" for the root of a tree built in memory
  };
  std::vector<Folder> queue = {{&root, 0, ~uint64_t{0}, disk ? disk->shown_root() : ""}};
  dirs.resize(dir_entry_size);
  for (size_t q = 0; q < queue.size(); ++q) {
    const Folder folder = queue[q];  // a copy: the queue grows below
    const uint64_t first_file = files.size();
    std::map<std::string, const std::string*> seen;  // upper-case name -> the name
    for (const PackNode& child : folder.node->children) {
      const std::string shown = path_below(folder.shown, child.name);
      std::string upper = child.name;
      upper_case_archive_text(&upper, code_page);
      if (const auto [earlier, fresh] = seen.emplace(upper, &child.name); !fresh) {
        *error = "refusing " + printable_name(shown) + ": a name may not differ only in case from " +
                 printable_name(*earlier->second);
        return false;
      }
      uint64_t name_offset = 0;
      if (!add_name(child.name, shown, &name_offset)) return false;
      uint64_t data_offset = 0, size = 0, stored = ~uint64_t{0};
      if (child.folder) {
        data_offset = dirs.size();
        dirs.resize(dirs.size() + dir_entry_size, 0);
        queue.push_back({&child, data_offset, folder.self, shown});
      } else {
        PlannedFile file;
        file.node = &child;
        file.shown = child.on_disk && disk ? disk->shown(child) : child.name;
        size = file.size = file_size_of(child);
        data_offset = data_size;
        if (may_compress && size <= kNarrowLimit && size > 0) {
          if (!pack_file(child, file.shown, disk, &file.packed, error)) return false;
          file.compressed = !file.packed.empty();
        }
        if (file.compressed) {
          stored = file.stored = file.packed.size();
          // Kept for writing while it is cheap to; a file read from disk beyond that is packed again.
          if (child.on_disk && (kept += file.stored) > kKeptPackedBudget) std::vector<uint8_t>().swap(file.packed);
        } else {
          file.stored = size;
        }
        data_size += file.stored;
        if (!wide && (size > kNarrowLimit || data_offset > kNarrowLimit)) {
          *error = "archive too large for format " + std::to_string(version);
          return false;
        }
        plan->files.push_back(std::move(file));
      }
      const size_t at = files.size();
      files.resize(at + file_entry_size, 0);
      const uint64_t attributes = child.folder ? 0x10 : 0x20;
      if (wide) {
        put_u64(files, at, name_offset);
        put_u64(files, at + 8, attributes);
        put_u64(files, at + 16, child.write_time);
        put_u64(files, at + 24, child.write_time);
        put_u64(files, at + 32, child.write_time);
        put_u64(files, at + 40, data_offset);
        put_u64(files, at + 48, size);
        put_u64(files, at + 56, stored);
      } else {
        put_u32(files, at, name_offset);
        put_u32(files, at + 4, attributes);
        put_u64(files, at + 8, child.write_time);
        put_u64(files, at + 16, child.write_time);
        put_u64(files, at + 24, child.write_time);
        put_u32(files, at + 32, data_offset);
        put_u32(files, at + 36, size);
        if (version >= 2) put_u32(files, at + 40, stored == ~uint64_t{0} ? 0xFFFFFFFFu : stored);
      }
    }
    const uint64_t count = folder.node->children.size();
    if (wide) {
      put_u64(dirs, folder.self, folder.self);
      put_u64(dirs, folder.self + 8, folder.parent);
      put_u64(dirs, folder.self + 16, count);
      put_u64(dirs, folder.self + 24, first_file);
    } else {
      put_u32(dirs, folder.self, folder.self);
      put_u32(dirs, folder.self + 4, folder.parent == ~uint64_t{0} ? 0xFFFFFFFFu : folder.parent);
      put_u32(dirs, folder.self + 8, count);
      put_u32(dirs, folder.self + 12, first_file);
    }
  }

  const uint64_t block_offset = header_size + data_size;
  const uint64_t file_table = names.size();
  const uint64_t dir_table = names.size() + files.size();
  const uint64_t block_size = dir_table + dirs.size();
  if (block_size > kNarrowLimit || (!wide && block_offset > kNarrowLimit)) {
    *error = "archive too large for format " + std::to_string(version);
    return false;
  }
  plan->block = std::move(names);
  plan->block.insert(plan->block.end(), files.begin(), files.end());
  plan->block.insert(plan->block.end(), dirs.begin(), dirs.end());
  plan->block_offset = block_offset;

  put_u16(header, 0, kArchiveMagic);
  put_u16(header, 2, version);
  put_u32(header, 4, block_size);
  if (wide) {
    put_u64(header, 8, header_size);
    put_u64(header, 16, block_offset);
    put_u64(header, 24, file_table);
    put_u64(header, 32, dir_table);
    put_u64(header, 40, static_cast<uint64_t>(code_page));
  } else {
    put_u32(header, 8, header_size);
    put_u32(header, 12, block_offset);
    put_u32(header, 16, file_table);
    put_u32(header, 20, dir_table);
    if (version >= 4) put_u32(header, 24, static_cast<uint64_t>(code_page));
  }
  plan->header = std::move(header);
  build_archive_key(&plan->key, options.use_key && !options.key_string.empty() ? options.key_string.c_str() : nullptr);
  return true;
}

// Writes the planned archive through put, enciphering every range at its key position: the header
// at 0, an entry's bytes from its size (versions 5 and 6) or from where they lie, the block from 0
// (versions 5 and 6) or from where it lies. One file's bytes are read and held at a time.
bool write_planned(ArchivePlan& plan, DiskFiles* disk, const FilePut& put, std::string* error) {
  const bool key_from_size = plan.version >= 5;
  std::vector<uint8_t> bytes = plan.header;
  apply_archive_key(bytes.data(), bytes.size(), 0, plan.key);
  if (!put(bytes.data(), bytes.size())) return false;
  uint64_t position = plan.header.size();
  std::vector<uint8_t> piece;
  for (PlannedFile& file : plan.files) {
    const uint64_t key_base = key_from_size ? file.size : position;
    if (file.compressed) {
      if (file.packed.empty()) {
        if (!pack_file(*file.node, file.shown, disk, &file.packed, error)) return false;
        if (file.packed.size() != file.stored) return changed(error, file.shown);
      }
      apply_archive_key(file.packed.data(), file.packed.size(), key_base, plan.key);
      if (!put(file.packed.data(), file.packed.size())) return false;
      std::vector<uint8_t>().swap(file.packed);
    } else {
      uint64_t done = 0;
      const bool ok = each_piece(*file.node, file.shown, disk, [&](const uint8_t* p, size_t n) {
        piece.assign(p, p + n);
        apply_archive_key(piece.data(), n, key_base + done, plan.key);
        done += n;
        return put(piece.data(), n);
      }, error);
      if (!ok) return false;
    }
    position += file.stored;
  }
  bytes = plan.block;
  apply_archive_key(bytes.data(), bytes.size(), key_from_size ? 0 : plan.block_offset, plan.key);
  return put(bytes.data(), bytes.size());
}

}  // namespace

bool build_archive(const PackNode& root, const PackOptions& options, std::vector<uint8_t>* result,
                   std::string* error) {
  ArchivePlan plan;
  if (!plan_archive(root, options, nullptr, &plan, error)) return false;
  std::vector<uint8_t> out;
  const bool ok = write_planned(plan, nullptr, [&out](const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
    return true;
  }, error);
  if (ok) *result = std::move(out);
  return ok;
}

namespace {

// Reads the opened file to its end.
bool read_whole(int fd, const std::string& path, std::vector<uint8_t>* data, std::string* error) {
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed(error, "cannot read ", path, errno);
    }
    data->insert(data->end(), buffer, buffer + got);
  }
}

// The archive being written, when it lies inside the folder packed: the name it has in its folder
// and that folder's identity. Left out of the pack, so packing again never packs the old archive.
struct LeftOut {
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
};

// Reads the folder open at fd (taken over and closed), `depth` folders below the one packed, into
// node: each file's bytes when load is set, else only its size and where it lies (relative, its
// path below the folder packed). Entries are looked at and opened relative to their folder without
// following links, so an entry swapped for a link or a pipe after it was looked at fails to open
// instead of being read through. left_out, when given, is passed over.
bool read_folder(int fd, const std::string& path, const std::string& relative, bool load, PackNode* node,
                 std::string* error, const LeftOut* left_out = nullptr, int depth = 0) {
  if (depth > kMaxFolderDepth) {
    ::close(fd);
    *error = "refusing " + printable_name(path) + ": " + kTooDeep;
    return false;
  }
  DIR* d = ::fdopendir(fd);
  if (!d) {
    const int why = errno;
    ::close(fd);
    return failed(error, "cannot open folder ", path, why);
  }
  struct stat self;
  const bool holds_left_out = left_out && ::fstat(::dirfd(d), &self) == 0 && self.st_dev == left_out->device &&
                              self.st_ino == left_out->inode;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != ".." && !(holds_left_out && name == left_out->name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  node->folder = true;
  bool ok = true;
  for (const std::string& name : names) {
    const std::string child_path = path_below(path, name);
    const std::string child_relative = relative.empty() ? name : relative + "/" + name;
    struct stat st;
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = failed(error, "cannot read ", child_path, errno);
      break;
    }
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
      ok = refused(error, child_path, st.st_mode);
      break;
    }
    const int flags =
        O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (S_ISDIR(st.st_mode) ? O_DIRECTORY : 0);
    const int child_fd = ::openat(::dirfd(d), name.c_str(), flags);
    if (child_fd < 0) {
      ok = failed(error, S_ISDIR(st.st_mode) ? "cannot open folder " : "cannot read ", child_path, errno);
      break;
    }
    PackNode child;
    child.name = name;
    child.write_time = st.st_mtime > 0 ? (static_cast<uint64_t>(st.st_mtime) + 11644473600ull) * 10000000ull : 0;
    if (S_ISDIR(st.st_mode)) {
      ok = read_folder(child_fd, child_path, child_relative, load, &child, error, left_out, depth + 1);
    } else {
      struct stat opened;
      if (::fstat(child_fd, &opened) != 0) {
        ok = failed(error, "cannot read ", child_path, errno);
      } else if (!S_ISREG(opened.st_mode)) {
        ok = refused(error, child_path, opened.st_mode);  // swapped since it was looked at
      } else if (load) {
        ok = read_whole(child_fd, child_path, &child.data, error);
      } else {
        child.on_disk = true;
        child.disk_size = static_cast<uint64_t>(opened.st_size);
        child.disk_path = child_relative;
        child.disk_device = static_cast<uint64_t>(opened.st_dev);
        child.disk_inode = static_cast<uint64_t>(opened.st_ino);
      }
      ::close(child_fd);
    }
    if (!ok) break;
    node->children.push_back(std::move(child));
  }
  ::closedir(d);
  return ok;
}

// The folder named on the command line, which may itself be reached through a link; -1 with error.
int open_packed_folder(const std::string& dir, std::string* error) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) failed(error, "cannot open folder ", dir, errno);
  return fd;
}

// The code page an archive of format keeps its names in.
int names_code_page(int format) { return format >= 0 && format <= 3 ? 932 : 65001; }

// File names on disk are UTF-8; versions 0-3 keep names in code page 932, and check_extractable
// found each to come back the same from it. shown: node's path as messages name it.
bool convert_names(PackNode* node, const std::string& shown, int code_page, std::string* error) {
  for (PackNode& child : node->children) {
    const std::string child_shown = path_below(shown, child.name);
    std::string converted;
    if (!utf8_to_code_page(child.name, code_page, &converted)) {
      // Only a converter the system cannot load, for want of a file to load it from or at all.
      const int converter = code_page_converter_error(code_page);
      *error = converter == 0 ? "refusing " + printable_name(child_shown) + ": it has no form in code page " +
                                    std::to_string(code_page)
                              : open_failure("pack", converter,
                                             "cannot pack: names cannot be converted to code page " +
                                                 std::to_string(code_page) + " on this system");
      return false;
    }
    child.name = converted;
    if (!convert_names(&child, child_shown, code_page, error)) return false;
  }
  return true;
}

// "format 3 keeps names in code page 932, where "〜" (U+301C) comes back as "～" (U+FF5E)": why a
// name of the fault kChangesInCodePage may not be packed in format.
std::string code_page_words(const std::string& name, const NameCheck& check, int format) {
  const std::string where =
      "format " + std::to_string(format) + " keeps names in code page " + std::to_string(names_code_page(format));
  const std::string character = characters_named(name.substr(check.at, check.size));
  if (check.back.empty()) return where + ", which has no " + character;
  return where + ", where " + character + " comes back as " + characters_named(check.back);
}

// Why pack refuses a name that extract would refuse, or that would not come back the same from the
// code page of format (check_entry_name's rule), in pack's words; "" when it does not.
std::string extract_name_problem(const std::string& name, const NameCheck& check, int format) {
  switch (check.fault) {
    case NameFault::kNone:
      return "";
    case NameFault::kNotUtf8:
      return "a name must be UTF-8";
    case NameFault::kTooLong:
      return "a name may be at most " + std::to_string(NAME_MAX) + " bytes long";
    case NameFault::kLeavesFolder:
      if (name.empty()) return "a name may not be empty";
      if (name == "." || name == "..") return "a name may not be " + name;
      break;
    case NameFault::kStrayJoiner: {
      const std::string character = name.substr(check.at, check.size);
      return "a name may hold " + characters_named(character) + " " + where_a_name_may_hold(character);
    }
    case NameFault::kChangesInCodePage:
      return code_page_words(name, check, format);
    case NameFault::kControl:
    case NameFault::kDrawsNothing:
      break;
  }
  return "a name may not hold " + characters_named(name.substr(check.at, check.size));
}

// The child of node other than name's whose name is name's in code_page, case aside: the archive
// would hold the two as one. nullptr when there is none or name has no form there.
const PackNode* same_in_code_page(const PackNode& node, const std::string& name, int code_page) {
  std::string mine, theirs;
  if (!utf8_to_code_page(name, code_page, &mine)) return nullptr;
  upper_case_archive_text(&mine, code_page);
  for (const PackNode& other : node.children) {
    if (other.name == name || !utf8_to_code_page(other.name, code_page, &theirs)) continue;
    upper_case_archive_text(&theirs, code_page);
    if (theirs == mine) return &other;
  }
  return nullptr;
}

// Refuses, before anything is packed, a name below node that extract would refuse or that would
// not come back the same from the code page of format, two names of a folder that differ only in
// case, and a path below the folder packed that no folder to extract into leaves room for. Names
// are quoted as they stand on disk. shown: node's path as messages name it; relative: its path
// below the folder packed.
bool check_extractable(const PackNode& node, const std::string& shown, const std::string& relative, int format,
                       std::string* error) {
  const int code_page = names_code_page(format);
  std::map<std::string, const std::string*> seen;  // upper-case name -> the name
  for (const PackNode& child : node.children) {
    const std::string child_shown = path_below(shown, child.name);
    const std::string child_relative = relative.empty() ? child.name : relative + "/" + child.name;
    const NameCheck check = check_entry_name(child.name, code_page);
    std::string why = extract_name_problem(child.name, check, format);
    if (check.fault == NameFault::kChangesInCodePage && !check.back.empty()) {
      if (const PackNode* other = same_in_code_page(node, child.name, code_page))
        why = "it and " + printable_name(other->name) + " become one name: " + why;
    }
    std::string upper = child.name;
    upper_case_archive_text(&upper, 65001);
    if (const auto [earlier, fresh] = seen.emplace(upper, &child.name); why.empty() && !fresh)
      why = "a name may not differ only in case from " + printable_name(*earlier->second);
    if (why.empty() && child_relative.size() > kLongestEntryPath)
      why = "a path may be at most " + std::to_string(kLongestEntryPath) + " bytes long";
    if (!why.empty()) {
      *error = "refusing " + printable_name(child_shown) + ": " + why;
      return false;
    }
    if (child.folder && !check_extractable(child, child_shown, child_relative, format, error)) return false;
  }
  return true;
}

}  // namespace

std::string open_failure(const char* command, int error, std::string usual) {
  if (!is_open_file_limit(error)) return usual;
  return std::string("cannot ") + command + ": " + open_file_limit_words(error);
}

bool read_tree(const std::string& dir, PackNode* root, std::string* error) {
  const int fd = open_packed_folder(dir, error);
  return fd >= 0 && read_folder(fd, path_below(dir, ""), "", true, root, error);
}

bool hold_pack_output(const std::string& out_path, HeldOutput* out, std::string* error) {
  std::string why;
  if (hold_named_output(out_path, out, &why)) return true;
  const int open_error = errno;
  *error = open_failure("pack", open_error, "cannot write " + printable_name(out_path) + ": " + printable_name(why));
  return false;
}

bool pack_folder(const std::string& dir, const std::string& out_path, const PackOptions& options, std::string* error) {
  HeldOutput out;
  return hold_pack_output(out_path, &out, error) && pack_folder(dir, out, options, error);
}

bool pack_folder(const std::string& typed, const HeldOutput& out, const PackOptions& options, std::string* error) {
  // Every path below it is shown as the user would write it: "src/sub/a", whether "src/" or "./src" was typed.
  const std::string dir = path_below(typed, "");
  // The tree is scanned for names and sizes; each file's bytes are read only as they are written.
  const int root_fd = open_packed_folder(typed, error);
  if (root_fd < 0) return false;
  const int scan_fd = ::fcntl(root_fd, F_DUPFD_CLOEXEC, 0);
  struct stat out_folder;
  const bool out_known = out.held() && ::fstat(out.folder(), &out_folder) == 0;
  const LeftOut left_out{out.name(), out_known ? out_folder.st_dev : 0, out_known ? out_folder.st_ino : 0};
  PackNode root;
  DiskFiles disk(root_fd, dir);
  bool ok = scan_fd >= 0 ? read_folder(scan_fd, dir, "", false, &root, error, out_known ? &left_out : nullptr)
                         : failed(error, "cannot open folder ", dir, errno);
  // The scan is done and its folders closed, so the code page's converter has the files it loads from.
  ok = ok && check_extractable(root, dir, "", options.format, error);
  if (ok && names_code_page(options.format) != 65001)
    ok = convert_names(&root, dir, names_code_page(options.format), error);
  ArchivePlan plan;
  ok = ok && plan_archive(root, options, &disk, &plan, error);
  if (ok) {
    std::string own;
    const FileWrite w = write_held_output(out, [&](const FilePut& put) {
      const bool written = write_planned(plan, &disk, put, &own);
      if (!written && !own.empty()) errno = 0;
      return written;
    });
    if (!own.empty()) {
      *error = own;
      ok = false;
    } else if (!w.why.empty()) {
      *error = open_failure("pack", w.error, "cannot write " + printable_name(out.shown()) + ": " + w.why);
      ok = false;
    }
  }
  ::close(root_fd);
  return ok;
}

}  // namespace qvk
