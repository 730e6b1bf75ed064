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
#include <set>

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

bool build_archive(const PackNode& root, const PackOptions& options, std::vector<uint8_t>* result,
                   std::string* error) {
  const int version = options.format;
  if (version < 0 || version > 6) {
    *error = "format must be 0 to 6";
    return false;
  }
  const bool wide = version == 6;
  const size_t header_size = wide ? 48 : version >= 4 ? 28 : 24;
  const size_t file_entry_size = wide ? 64 : version <= 1 ? 40 : 44;
  const size_t dir_entry_size = wide ? 32 : 16;
  const bool may_compress = options.compress && version >= 2;
  const uint64_t narrow_limit = 0xFFFFFFFFu;

  std::vector<uint8_t> out(header_size, 0);
  std::vector<uint8_t> names, files, dirs;
  // Entry data are enciphered once their final place is known; remember each range.
  struct Range {
    size_t start, length;
    uint64_t key_base;  // key position of the range's first byte in versions 5 and 6
  };
  std::vector<Range> data_ranges;

  // Versions 0-3 hold their names in code page 932; later versions state 65001.
  const int code_page = version >= 4 ? 65001 : 932;
  auto add_name = [&](const std::string& name, uint64_t* offset) {
    ArchiveSearchKey key;
    size_t consumed = 0;
    // A name said to be UTF-8 is UTF-8: extract would refuse it, and no listing could show it as it is.
    if (name.empty() || name.find('\0') != std::string::npos || (code_page == 65001 && !is_utf8(name)) ||
        make_archive_search_key(name.c_str(), code_page, &key, &consumed) != 0 || consumed != name.size()) {
      *error = "bad name: " + printable_name(name);
      return false;
    }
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
  };
  std::vector<Folder> queue = {{&root, 0, ~uint64_t{0}}};
  dirs.resize(dir_entry_size);
  for (size_t q = 0; q < queue.size(); ++q) {
    const Folder folder = queue[q];
    const uint64_t first_file = files.size();
    std::set<std::string> seen;
    for (const PackNode& child : folder.node->children) {
      std::string upper = child.name;
      upper_case_archive_text(&upper, code_page);
      if (!seen.insert(upper).second) {
        *error = "two names differ only in case: " + printable_name(child.name);
        return false;
      }
      uint64_t name_offset = 0;
      if (!add_name(child.name, &name_offset)) return false;
      uint64_t data_offset = 0, size = 0, stored = ~uint64_t{0};
      if (child.folder) {
        data_offset = dirs.size();
        dirs.resize(dirs.size() + dir_entry_size, 0);
        queue.push_back({&child, data_offset, folder.self});
      } else {
        size = child.data.size();
        data_offset = out.size() - header_size;
        std::vector<uint8_t> packed;
        if (may_compress && size <= narrow_limit && size > 0) {
          packed = compress_block(child.data.data(), child.data.size());
          if (packed.size() >= size) packed.clear();
        }
        const size_t start = out.size();
        if (!packed.empty()) {
          stored = packed.size();
          out.insert(out.end(), packed.begin(), packed.end());
        } else {
          out.insert(out.end(), child.data.begin(), child.data.end());
        }
        data_ranges.push_back({start, out.size() - start, size});
        if (!wide && (size > narrow_limit || data_offset > narrow_limit)) {
          *error = "archive too large for format " + std::to_string(version);
          return false;
        }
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

  const uint64_t block_offset = out.size();
  const uint64_t file_table = names.size();
  const uint64_t dir_table = names.size() + files.size();
  const uint64_t block_size = dir_table + dirs.size();
  if (block_size > narrow_limit || (!wide && block_offset > narrow_limit)) {
    *error = "archive too large for format " + std::to_string(version);
    return false;
  }
  out.insert(out.end(), names.begin(), names.end());
  out.insert(out.end(), files.begin(), files.end());
  out.insert(out.end(), dirs.begin(), dirs.end());

  put_u16(out, 0, kArchiveMagic);
  put_u16(out, 2, version);
  put_u32(out, 4, block_size);
  if (wide) {
    put_u64(out, 8, header_size);
    put_u64(out, 16, block_offset);
    put_u64(out, 24, file_table);
    put_u64(out, 32, dir_table);
    put_u64(out, 40, static_cast<uint64_t>(code_page));
  } else {
    put_u32(out, 8, header_size);
    put_u32(out, 12, block_offset);
    put_u32(out, 16, file_table);
    put_u32(out, 20, dir_table);
    if (version >= 4) put_u32(out, 24, static_cast<uint64_t>(code_page));
  }

  ArchiveWorkingKey key;
  build_archive_key(&key, options.use_key && !options.key_string.empty() ? options.key_string.c_str() : nullptr);
  apply_archive_key(out.data(), header_size, 0, key);
  apply_archive_key(out.data() + block_offset, block_size, version >= 5 ? 0 : block_offset, key);
  for (const Range& r : data_ranges) {
    apply_archive_key(out.data() + r.start, r.length, version >= 5 ? r.key_base : r.start, key);
  }
  *result = std::move(out);
  return true;
}

namespace {

// What a folder entry that is neither a file nor a folder is, in words, told without following it.
const char* unpackable_kind(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

bool failed(std::string* error, const std::string& what, const std::string& path, int errno_value) {
  *error = what + printable_name(path) + ": " + std::strerror(errno_value);
  return false;
}

bool refused(std::string* error, const std::string& path, mode_t mode) {
  *error = "refusing " + printable_name(path) + ": it is " + unpackable_kind(mode) + ", not a file or a folder";
  return false;
}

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

const std::string kTooDeep = "folders nest deeper than " + std::to_string(kMaxFolderDepth) + " levels";

// Reads the folder open at fd (taken over and closed), `depth` folders below the one packed, into
// node. Entries are looked at and opened relative to their folder without following links, so an
// entry swapped for a link or a pipe after it was looked at fails to open instead of being read through.
bool read_folder(int fd, const std::string& path, PackNode* node, std::string* error, int depth = 0) {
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
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  node->folder = true;
  bool ok = true;
  for (const std::string& name : names) {
    const std::string child_path = path + "/" + name;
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
      ok = read_folder(child_fd, child_path, &child, error, depth + 1);
    } else {
      struct stat opened;
      if (::fstat(child_fd, &opened) != 0) {
        ok = failed(error, "cannot read ", child_path, errno);
      } else if (!S_ISREG(opened.st_mode)) {
        ok = refused(error, child_path, opened.st_mode);  // swapped since it was looked at
      } else {
        ok = read_whole(child_fd, child_path, &child.data, error);
      }
      ::close(child_fd);
    }
    if (!ok) break;
    node->children.push_back(std::move(child));
  }
  ::closedir(d);
  return ok;
}

}  // namespace

bool read_tree(const std::string& dir, PackNode* root, std::string* error) {
  // The folder named on the command line may itself be reached through a link.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failed(error, "cannot open folder ", dir, errno);
  return read_folder(fd, dir, root, error);
}

namespace {

// File names on disk are UTF-8; versions 0-3 keep names in code page 932.
bool convert_names(PackNode* node, int code_page, std::string* error) {
  for (PackNode& child : node->children) {
    std::string converted;
    if (!utf8_to_code_page(child.name, code_page, &converted)) {
      *error = "name has no form in code page " + std::to_string(code_page) + ": " + printable_name(child.name);
      return false;
    }
    child.name = converted;
    if (!convert_names(&child, code_page, error)) return false;
  }
  return true;
}

}  // namespace

namespace {

// The archive of dir handed to write, which writes it as a file; false with a message on error.
bool pack_with(const std::string& dir, const PackOptions& options, const std::string& out_path, std::string* error,
               const std::function<FileWrite(const void* data, size_t size)>& write) {
  PackNode root;
  std::vector<uint8_t> bytes;
  if (!read_tree(dir, &root, error)) return false;
  if (options.format >= 0 && options.format <= 3 && !convert_names(&root, 932, error)) return false;
  if (!build_archive(root, options, &bytes, error)) return false;
  const FileWrite w = write(bytes.data(), bytes.size());
  if (w.why.empty()) return true;
  *error = "cannot write " + (w.at_temporary ? w.why : printable_name(out_path) + ": " + w.why);
  return false;
}

}  // namespace

bool pack_folder(const std::string& dir, const std::string& out_path, const PackOptions& options, std::string* error) {
  return pack_with(dir, options, out_path, error,
                   [&out_path](const void* data, size_t size) { return write_named_file(out_path, data, size); });
}

bool pack_folder(const std::string& dir, const HeldOutput& out, const PackOptions& options, std::string* error) {
  return pack_with(dir, options, out.shown(), error,
                   [&out](const void* data, size_t size) { return write_held_output(out, data, size); });
}

namespace {

// Visits every entry of the archive, folders first-in-table order, depth first. Guards against
// folder tables that loop back on themselves, and against folders nested too deep to walk.
template <typename Visit>
bool walk_archive(ArchiveContext* context, uint64_t dir_offset, const std::string& prefix, std::set<uint64_t>* seen,
                  std::string* error, Visit visit, int depth = 0) {
  if (depth > kMaxFolderDepth) {
    *error = "archive " + kTooDeep;
    return false;
  }
  if (!seen->insert(dir_offset).second) {
    *error = "archive folders loop";
    return false;
  }
  ArchiveDirectory dir;
  if (!get_archive_directory(*context, dir_offset, &dir)) {
    *error = "damaged folder table";
    return false;
  }
  const size_t entry_size = archive_file_entry_size(*context);
  for (uint64_t i = 0; i < dir.file_count; ++i) {
    ArchiveFileEntry entry;
    std::string raw, name;
    if (!get_archive_file_entry(*context, dir.first_file + i * entry_size, &entry) ||
        !get_archive_entry_name(*context, entry, nullptr, nullptr, nullptr, &raw)) {
      *error = "damaged file table";
      return false;
    }
    if (!code_page_to_utf8(raw, context->code_page, &name)) name = raw;
    const std::string path = prefix.empty() ? name : prefix + "/" + name;
    if (!visit(entry, name, path)) return false;
    if (entry.folder() && !walk_archive(context, entry.data_offset, path, seen, error, visit, depth + 1)) return false;
  }
  return true;
}

// Why an entry's name may not be made below dir: one that would leave the folder, that a terminal
// would act on, or that the file system cannot hold.
std::string name_problem(const std::string& name, const std::string& target) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return "its name leaves the folder";
  if (!is_utf8(name)) return "its name is not UTF-8";
  if (printable_name(name) != name) return "its name holds a control character";
  if (name.size() > NAME_MAX) return "its name is too long for the file system";
  if (target.size() >= PATH_MAX) return "its path is too long for the file system";
  return "";
}

bool open_for_tool(ArchiveContext* context, const std::string& archive_path, const char* key_string,
                   std::string* error) {
  const char* why = nullptr;
  if (open_archive_file(context, archive_path.c_str(), key_string, &why) == 0) return true;
  *error = "cannot open archive " + printable_name(archive_path) + ": " + (why ? why : "it cannot be read");
  return false;
}

// Whether a folder stands at path, looked at by look (stat, or lstat so that a link is not one).
// errno is kept, so a failed mkdir before it can still say why.
bool is_folder(const std::string& path, int (*look)(const char*, struct stat*)) {
  const int kept = errno;
  struct stat st;
  const bool folder = look(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  errno = kept;
  return folder;
}

// Why an entry may not be extracted to target, told by looking: something in the target's place
// other than what the entry makes there. A link is refused even where it leads to the right kind,
// so nothing is ever written outside the folder.
std::string extract_problem(const ArchiveFileEntry& entry, const std::string& target) {
  if (!entry.folder()) return plain_file_problem(target.c_str());
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return "";
  return S_ISLNK(st.st_mode) ? "it is a link" : entry_kind_problem(target.c_str(), EntryKind::kFolder);
}

// Why the entry at path, called name in its folder, may not be extracted below dir. taken holds the
// paths of the entries before it by their upper-case form: two entries of one name clash, told
// apart by case or not, since the game reads them as one and a file system that ignores case would
// write the second over the first.
std::string extract_refusal(const ArchiveFileEntry& entry, const std::string& name, const std::string& path,
                            const std::string& dir, std::map<std::string, std::string>* taken) {
  const std::string target = dir + "/" + path;
  if (std::string why = name_problem(name, target); !why.empty()) return why;
  std::string upper = path;
  upper_case_archive_text(&upper, 65001);
  const auto [earlier, fresh] = taken->emplace(upper, path);
  if (!fresh) {
    return earlier->second == path ? "another entry has the same name"
                                   : "its name differs only in case from " + printable_name(earlier->second);
  }
  return extract_problem(entry, target);
}

}  // namespace

bool list_archive(const std::string& archive_path, const char* key_string, std::vector<ListedEntry>* out,
                  std::string* error) {
  ArchiveContext context;
  if (!open_for_tool(&context, archive_path, key_string, error)) return false;
  std::set<uint64_t> seen;
  const bool ok = walk_archive(&context, 0, "", &seen, error,
                               [&](const ArchiveFileEntry& e, const std::string&, const std::string& path) {
                                 out->push_back({path, e.folder(), e.size, e.compressed ? e.stored_size : e.size});
                                 return true;
                               });
  close_archive(&context);
  return ok;
}

bool extract_archive(const std::string& archive_path, const std::string& dir, const char* key_string,
                     std::string* error, void (*before_entry)(const std::string& path)) {
  ArchiveContext context;
  if (!open_for_tool(&context, archive_path, key_string, error)) return false;
  // Every entry is looked at before anything is written, so a refused archive writes nothing, not
  // even dir.
  std::set<uint64_t> seen;
  std::map<std::string, std::string> taken;  // upper-case path -> the path as written
  bool ok = walk_archive(&context, 0, "", &seen, error,
                         [&](const ArchiveFileEntry& e, const std::string& name, const std::string& path) {
                           const std::string why = extract_refusal(e, name, path, dir, &taken);
                           if (!why.empty()) *error = "refusing entry " + printable_name(path) + ": " + why;
                           return why.empty();
                         });
  // dir itself is the user's to name, a link to a folder included.
  if (ok && ::mkdir(dir.c_str(), 0777) != 0 && !is_folder(dir, ::stat)) {
    // Something other than a folder stands there (a dangling link too): said as what it is.
    *error = errno == EEXIST ? printable_name(dir) + ": " + entry_kind_problem(dir.c_str(), EntryKind::kFolder)
                             : "cannot create " + printable_name(dir) + ": " + std::strerror(errno);
    ok = false;
  }
  std::string why;
  const int root = ok ? open_named_folder(dir, &why) : -1;
  if (ok && root < 0) {
    *error = "cannot open folder " + printable_name(dir) + ": " + why;
    ok = false;
  }
  // The folder of the entry last made, kept open while its entries follow one another.
  std::string folder_path;
  int folder = -1;
  seen.clear();
  ok = ok && walk_archive(
      &context, 0, "", &seen, error, [&](const ArchiveFileEntry& e, const std::string& name, const std::string& path) {
        if (before_entry) before_entry(path);
        const size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        if (folder < 0 || parent != folder_path) {
          if (folder >= 0) ::close(folder);
          std::string failed_at;
          folder = open_folder_below(root, parent, false, &failed_at, &why);
          if (folder < 0) {
            *error = "refusing entry " + printable_name(failed_at) + ": " + why;
            return false;
          }
          folder_path = parent;
        }
        // Every name and target was looked at above, so the joined path stays inside dir.
        const std::string target = dir + "/" + path;
        if (e.folder()) {
          if (::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST) {
            *error = "cannot create " + printable_name(target) + ": " + std::strerror(errno);
            return false;
          }
          std::string failed_at;
          const int made = open_folder_below(folder, name, false, &failed_at, &why);
          if (made < 0) *error = "refusing entry " + printable_name(path) + ": " + why;
          ::close(made);
          return made >= 0;
        }
        ArchiveEntryStream stream;
        if (open_archive_entry_stream(&stream, &context, e) != 0) {
          *error = "damaged entry " + printable_name(path);
          return false;
        }
        std::vector<uint8_t> data(static_cast<size_t>(e.size));
        const uint64_t got = data.empty() ? 0 : read_archive_stream(&stream, data.data(), data.size());
        close_archive_stream(&stream);
        if (got != data.size()) {
          *error = "damaged entry " + printable_name(path);
          return false;
        }
        const FileWrite w = write_file_at(folder, name, data.data(), data.size(), InThePlace::kReplace, target);
        if (!w.why.empty())
          *error = "cannot write " + (w.at_temporary ? w.why : printable_name(target) + ": " + w.why);
        return w.why.empty();
      });
  if (folder >= 0) ::close(folder);
  if (root >= 0) ::close(root);
  close_archive(&context);
  return ok;
}

}  // namespace qvk
