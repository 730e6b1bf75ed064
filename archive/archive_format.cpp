// Archive files: header versions 0-6, the working key and the cipher, and bounds-checked views of
// the header-information block. An archive is outside input: every offset is checked before use.
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "archive/archive_internal.h"

namespace {

uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t get_u64(const uint8_t* p) { return get_u32(p) | (static_cast<uint64_t>(get_u32(p + 4)) << 32); }

// True when [offset, offset + length) lies inside a range of total bytes.
bool fits(uint64_t offset, uint64_t length, uint64_t total) { return offset <= total && length <= total - offset; }

int accepted_code_page(uint64_t stated) {
  switch (stated) {
    case 932: case 936: case 949: case 950: case 1200: case 1201: case 32766: case 32767: case 65001:
      return static_cast<int>(stated);
    default:
      return 932;
  }
}

const char* iconv_name(int code_page) {
  switch (code_page) {
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    default: return nullptr;
  }
}

bool is_ascii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool convert(const std::string& text, const char* to, const char* from, std::string* out) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* dst = result.data();
  size_t out_left = result.size();
  const size_t r = ::iconv(cd, &in, &in_left, &dst, &out_left);
  ::iconv_close(cd);
  if (r == static_cast<size_t>(-1) || in_left != 0) return false;
  result.resize(result.size() - out_left);
  *out = std::move(result);
  return true;
}

}  // namespace

int code_page_converter_error(int code_page) {
  const char* name = iconv_name(code_page);
  if (!name) return 0;
  static std::mutex guard;
  static std::map<int, int> known;  // code page -> 0 or the error, found once a run
  const std::lock_guard<std::mutex> lock(guard);
  if (const auto found = known.find(code_page); found != known.end()) return found->second;
  int error = 0;
  const iconv_t cd = ::iconv_open("UTF-8", name);
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    ::iconv_close(cd);
  } else {
    // iconv_open says EINVAL whatever kept the converter out: the system's converters are loaded
    // from files, once a run, so with no file left to open they never are. A file opened now tells.
    const int probe = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    error = probe < 0 && is_open_file_limit(errno) ? errno : EINVAL;
    if (probe >= 0) ::close(probe);
  }
  known[code_page] = error;
  return error;
}

bool utf8_to_code_page(const std::string& text, int code_page, std::string* out) {
  if (is_ascii(text) || code_page == 65001 || code_page == 32766 || code_page == 32767) {
    *out = text;
    return true;
  }
  const char* name = iconv_name(code_page);
  return name && convert(text, name, "UTF-8", out);
}

bool code_page_to_utf8(const std::string& text, int code_page, std::string* out) {
  if (is_ascii(text) || code_page == 65001 || code_page == 32766 || code_page == 32767) {
    *out = text;
    return true;
  }
  const char* name = iconv_name(code_page);
  return name && convert(text, "UTF-8", name, out);
}

void build_archive_key(ArchiveWorkingKey* key, const char* key_string) {
  const size_t n = key_string ? strnlen(key_string, archive_cipher::kKeySize) : 0;
  // An empty string has nothing to fill the key with: it counts as no key string.
  archive_cipher::build_working_key(key->bytes, n > 0 ? key_string : nullptr, n);
}

void apply_archive_key(void* buffer, uint64_t length, uint64_t position, const ArchiveWorkingKey& key) {
  auto* p = static_cast<uint8_t*>(buffer);
  size_t k = static_cast<size_t>(position % archive_cipher::kKeySize);
  // Whole 12-byte rounds from a rotated copy of the key, so the inner loop has no modulo.
  uint8_t rotated[archive_cipher::kKeySize];
  for (size_t i = 0; i < archive_cipher::kKeySize; ++i) rotated[i] = key.bytes[(k + i) % archive_cipher::kKeySize];
  uint64_t i = 0;
  for (; i + archive_cipher::kKeySize <= length; i += archive_cipher::kKeySize) {
    for (size_t j = 0; j < archive_cipher::kKeySize; ++j) p[i + j] ^= rotated[j];
  }
  for (size_t j = 0; i < length; ++i, ++j) p[i] ^= rotated[j];
}

bool read_archive_bytes(LooseFile* file, void* buffer, uint64_t length, const ArchiveWorkingKey& key,
                        uint64_t key_position) {
  const uint64_t start = file->position;
  if (length == 0) return true;
  if (read_plain_file(buffer, static_cast<size_t>(length), 1, file) != 1) return false;
  apply_archive_key(buffer, length, key_position == ~uint64_t{0} ? start : key_position, key);
  return true;
}

size_t archive_char_size(const char* p, int code_page) {
  const auto c = static_cast<uint8_t>(p[0]);
  bool lead = false;
  switch (code_page) {
    case 932: lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); break;
    case 936: case 949: case 950: lead = c >= 0x81 && c <= 0xFE; break;
    default: break;
  }
  return lead && p[1] != '\0' ? 2 : 1;
}

void upper_case_archive_text(std::string* text, int code_page) {
  for (size_t i = 0; i < text->size();) {
    const size_t n = archive_char_size(text->c_str() + i, code_page);
    char& c = (*text)[i];
    if (n == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    i += n;
  }
}

int make_archive_search_key(const char* name, int code_page, ArchiveSearchKey* key, size_t* consumed) {
  // A trail byte of a double-byte character is neither a separator nor a letter to upper-case.
  size_t n = 0;
  while (name[n] != '\0' && name[n] != '\\' && name[n] != '/') n += archive_char_size(name + n, code_page);
  if (consumed) *consumed = n;
  if (n > kMaxSearchKeyName) return -1;
  const size_t padded = (n / 4 + 1) * 4;
  key->bytes.assign(padded, 0);
  uint16_t parity = 0;
  for (size_t i = 0; i < n;) {
    const size_t size = archive_char_size(name + i, code_page);
    for (size_t k = 0; k < size; ++k, ++i) {
      uint8_t c = static_cast<uint8_t>(name[i]);
      if (size == 1 && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
      key->bytes[i] = c;
      parity = static_cast<uint16_t>(parity + c);
    }
  }
  key->parity = parity;
  key->length = static_cast<uint16_t>(padded / 4);
  return 0;
}

size_t archive_file_entry_size(const ArchiveContext& context) {
  if (!context.v5_layout) return 64;
  return context.version <= 1 ? 40 : 44;
}

size_t archive_directory_entry_size(const ArchiveContext& context) { return context.v5_layout ? 16 : 32; }

bool get_archive_directory(const ArchiveContext& context, uint64_t offset, ArchiveDirectory* out) {
  const uint64_t size = archive_directory_entry_size(context);
  if (!fits(offset, size, context.dirs.size())) return false;
  const uint8_t* p = context.dirs.data() + offset;
  ArchiveDirectory d;
  if (context.v5_layout) {
    d.self = get_u32(p);
    const uint32_t parent = get_u32(p + 4);
    d.parent = parent == 0xFFFFFFFFu ? kNoParent : parent;
    d.file_count = get_u32(p + 8);
    d.first_file = get_u32(p + 12);
  } else {
    d.self = get_u64(p);
    d.parent = get_u64(p + 8);
    d.file_count = get_u64(p + 16);
    d.first_file = get_u64(p + 24);
  }
  d.self = offset;  // the folder's own position, which the open found the record to state
  // Every file entry of the folder must lie inside the file table.
  const uint64_t entry_size = archive_file_entry_size(context);
  const uint64_t files = context.files.size();
  if (d.file_count > files / entry_size || !fits(d.first_file, d.file_count * entry_size, files)) return false;
  *out = d;
  return true;
}

namespace {

// Where a file entry's data offset lies in its record (its name offset starts it).
size_t data_offset_at(const ArchiveContext& context) { return context.v5_layout ? 32 : 40; }
uint64_t get_offset(const ArchiveContext& context, const uint8_t* p) {
  return context.v5_layout ? get_u32(p) : get_u64(p);
}

}  // namespace

bool get_archive_file_entry(const ArchiveContext& context, uint64_t offset, ArchiveFileEntry* out) {
  const uint64_t size = archive_file_entry_size(context);
  if (!fits(offset, size, context.files.size())) return false;
  const uint8_t* p = context.files.data() + offset;
  ArchiveFileEntry e;
  if (context.v5_layout) {
    e.name_offset = get_u32(p);
    e.attributes = get_u32(p + 4);
    e.creation_time = get_u64(p + 8);
    e.last_access_time = get_u64(p + 16);
    e.last_write_time = get_u64(p + 24);
    e.data_offset = get_u32(p + 32);
    e.size = get_u32(p + 36);
    if (context.version >= 2) {
      const uint32_t stored = get_u32(p + 40);
      e.compressed = stored != 0xFFFFFFFFu;
      e.stored_size = e.compressed ? stored : ~uint64_t{0};
    } else {
      e.stored_size = ~uint64_t{0};
    }
  } else {
    e.name_offset = get_u64(p);
    e.attributes = get_u64(p + 8);
    e.creation_time = get_u64(p + 16);
    e.last_access_time = get_u64(p + 24);
    e.last_write_time = get_u64(p + 32);
    e.data_offset = get_u64(p + 40);
    e.size = get_u64(p + 48);
    e.stored_size = get_u64(p + 56);
    e.compressed = e.stored_size != ~uint64_t{0};
  }
  *out = e;
  return true;
}

bool get_archive_entry_name(const ArchiveContext& context, const ArchiveFileEntry& entry, const uint8_t** upper,
                            uint16_t* length, uint16_t* parity, std::string* written) {
  const uint64_t block = context.names.size();
  if (!fits(entry.name_offset, 4, block)) return false;
  const uint8_t* p = context.names.data() + entry.name_offset;
  const uint16_t len = get_u16(p);
  if (!fits(entry.name_offset + 4, uint64_t{len} * 4, block)) return false;
  if (upper) *upper = p + 4;
  if (length) *length = len;
  if (parity) *parity = get_u16(p + 2);
  if (written) {
    const uint64_t start = entry.name_offset + 4 + uint64_t{len} * 4;
    const uint8_t* s = context.names.data() + start;
    const void* nul = std::memchr(s, 0, static_cast<size_t>(block - start));
    if (!nul) return false;
    written->assign(reinterpret_cast<const char*>(s), static_cast<const uint8_t*>(nul) - s);
  }
  return true;
}

int clear_archive_context(ArchiveContext* context) {
  *context = ArchiveContext{};
  return 0;
}

int close_archive(ArchiveContext* context) {
  if (!context->open && !context->file) return 0;
  if (context->file) close_plain_file(context->file);
  clear_archive_context(context);
  return 0;
}

namespace {

// How many bytes of a table are read and checked at a time.
constexpr uint64_t kTablePiece = uint64_t{1} << 16;

// Where each table of the block lies: the name table from its start, the file and directory tables
// at their offsets, each running up to the next table or the block's end. Only whole records count.
struct TableRanges {
  uint64_t names = 0;
  uint64_t files_at = 0, files = 0;
  uint64_t dirs_at = 0, dirs = 0;
};

TableRanges table_ranges(const ArchiveContext& c) {
  TableRanges r;
  const uint64_t ft = c.file_table_offset, dt = c.dir_table_offset;
  r.names = std::min(ft, dt);
  r.files_at = ft;
  r.dirs_at = dt;
  // With both at one offset the file table is the empty one: an archive of no entries has a root.
  r.files = ft < dt ? dt - ft : ft > dt ? c.block_size - ft : 0;
  r.dirs = dt < ft ? ft - dt : c.block_size - dt;
  r.files -= r.files % archive_file_entry_size(c);
  r.dirs -= r.dirs % archive_directory_entry_size(c);
  return r;
}

enum class TableFault { kNone, kDamaged, kCutShort, kTooLarge };

// Reads length bytes of whole records at offset at of the block into out, a piece at a time, each
// record checked (check(record, its offset in the table)) before the next piece is read: the
// first that cannot be one ends the table.
template <typename Check>
TableFault read_table(const ArchiveContext& c, uint64_t at, uint64_t length, size_t record, Check check,
                      std::vector<uint8_t>* out) {
  const uint64_t key_base = c.version >= 5 ? 0 : c.block_offset;
  const uint64_t piece = std::max<uint64_t>(record, kTablePiece / record * record);
  for (uint64_t done = 0; done < length;) {
    const uint64_t n = std::min(piece, length - done);
    const size_t start = out->size();
    try {
      out->resize(start + static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
      return TableFault::kTooLarge;
    }
    seek_plain_file(c.file, static_cast<int64_t>(c.block_offset + at + done), 0);
    if (!read_archive_bytes(c.file, out->data() + start, n, c.key, key_base + at + done)) return TableFault::kCutShort;
    for (uint64_t i = 0; i < n; i += record) {
      if (!check(out->data() + start + i, done + i)) return TableFault::kDamaged;
    }
    done += n;
  }
  return TableFault::kNone;
}

// The name records the file table names, read in the order they lie, each checked before the
// next: it lies inside the name table, after the one before it, and its name as written ends
// within its upper-case name's room (the two are as long). They are kept one after another in
// c->names, and each file entry's name offset is changed to its record's place there.
TableFault read_name_records(ArchiveContext* c, uint64_t names_length) {
  const size_t entry_size = archive_file_entry_size(*c);
  const size_t width = c->v5_layout ? 4 : 8;
  std::map<uint64_t, uint64_t> places;  // name offset in the block -> in c->names
  for (size_t at = 0; at < c->files.size(); at += entry_size) places.emplace(get_offset(*c, c->files.data() + at), 0);

  const uint64_t key_base = c->version >= 5 ? 0 : c->block_offset;
  std::vector<uint8_t> window;  // deciphered bytes of the name table from window_at
  uint64_t window_at = 0;
  // The name table's bytes [at, at + n) as held in window, read anew when they are not.
  auto bytes_at = [&](uint64_t at, uint64_t n) -> const uint8_t* {
    if (at < window_at || at + n > window_at + window.size()) {
      const uint64_t take = std::min(std::max(n, kTablePiece), names_length - at);
      window.resize(static_cast<size_t>(take));
      window_at = at;
      seek_plain_file(c->file, static_cast<int64_t>(c->block_offset + at), 0);
      if (!read_archive_bytes(c->file, window.data(), take, c->key, key_base + at)) {
        window.clear();
        return nullptr;
      }
    }
    return window.data() + (at - window_at);
  };
  uint64_t free_from = 0;  // where the name table's next record may start
  for (auto& [offset, place] : places) {
    if (offset < free_from || !fits(offset, 4, names_length)) return TableFault::kDamaged;
    const uint8_t* head = bytes_at(offset, 4);
    if (!head) return TableFault::kCutShort;
    const uint64_t room = uint64_t{get_u16(head)} * 4;
    if (!fits(offset + 4, room, names_length)) return TableFault::kDamaged;
    const uint64_t span = 4 + room + std::min(room, names_length - offset - 4 - room);
    const uint8_t* record = bytes_at(offset, span);
    if (!record) return TableFault::kCutShort;
    const void* end = std::memchr(record + 4 + room, 0, static_cast<size_t>(span - 4 - room));
    if (!end) return TableFault::kDamaged;
    const uint64_t length = static_cast<uint64_t>(static_cast<const uint8_t*>(end) - record) + 1;
    place = c->names.size();
    try {
      c->names.insert(c->names.end(), record, record + length);
    } catch (const std::bad_alloc&) {
      return TableFault::kTooLarge;
    }
    free_from = offset + length;
  }
  for (size_t at = 0; at < c->files.size(); at += entry_size) {
    uint8_t* p = c->files.data() + at;
    const uint64_t place = places[get_offset(*c, p)];
    for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(place >> (8 * i));
  }
  return TableFault::kNone;
}

// Reads and checks the block's tables, each only as far as what was checked before it claims, so
// memory is taken a piece at a time as the pieces pass and a table claiming gigabytes it does not
// hold ends at its first piece that is no table: the directory table record by record (each states
// its own place), then the file table as far as the folders' entries reach, then the name records
// the file entries name.
TableFault read_archive_tables(ArchiveContext* c) {
  const TableRanges r = table_ranges(*c);
  const size_t entry_size = archive_file_entry_size(*c);
  const size_t dir_size = archive_directory_entry_size(*c);
  const bool v5 = c->v5_layout != 0;
  uint64_t files_reached = 0;  // how far the folders' entries reach into the file table
  const auto directory = [&](const uint8_t* p, uint64_t offset) {
    const uint64_t self = v5 ? get_u32(p) : get_u64(p);
    const uint64_t parent = v5 ? get_u32(p + 4) : get_u64(p + 8);
    const uint64_t count = v5 ? get_u32(p + 8) : get_u64(p + 16);
    const uint64_t first = v5 ? get_u32(p + 12) : get_u64(p + 24);
    const bool root = parent == (v5 ? 0xFFFFFFFFu : kNoParent);
    if (self != offset || !(root || fits(parent, dir_size, r.dirs)) || count > r.files / entry_size ||
        !fits(first, count * entry_size, r.files)) {
      return false;
    }
    files_reached = std::max(files_reached, first + count * entry_size);
    return true;
  };
  const auto file_entry = [&](const uint8_t* p, uint64_t) {
    if (!fits(get_offset(*c, p), 4, r.names)) return false;
    const uint64_t attributes = v5 ? get_u32(p + 4) : get_u64(p + 8);
    return (attributes & kArchiveFolderBit) == 0 || fits(get_offset(*c, p + data_offset_at(*c)), dir_size, r.dirs);
  };
  TableFault fault = read_table(*c, r.dirs_at, r.dirs, dir_size, directory, &c->dirs);
  // Whole records (a folder's first entry need not start on one); never past the table's end.
  files_reached = (files_reached + entry_size - 1) / entry_size * entry_size;
  if (fault == TableFault::kNone) fault = read_table(*c, r.files_at, files_reached, entry_size, file_entry, &c->files);
  if (fault == TableFault::kNone) fault = read_name_records(c, r.names);
  return fault;
}

}  // namespace

int open_archive_file(ArchiveContext* context, const char* path, const char* key_string, const char** why) {
  const char* reason = nullptr;
  if (!why) why = &reason;
  *why = nullptr;
  if (context->open || context->file) return -1;
  LooseFile* file = open_plain_file(path, 0, 1, 0);
  if (!file) {
    // Kept per thread until its next failed open; every caller copies it at once.
    thread_local std::string reason_text;
    const int error = errno;
    reason_text = entry_kind_problem(path, EntryKind::kFile);
    if (reason_text.empty()) reason_text = "it cannot be opened (" + std::string(std::strerror(error)) + ")";
    *why = reason_text.c_str();
    errno = error;  // so a caller can tell the limit on open files from the archive's own fault
    return -1;
  }
  ArchiveContext& c = *context;
  c.file = file;
  c.path = path;
  c.file_size = file->size;
  auto fail = [&](const char* what) {
    *why = what;
    close_plain_file(c.file);
    clear_archive_context(context);
    return -1;
  };
  constexpr const char* kCutShort = "it is cut short (its header or file table runs past its end)";

  build_archive_key(&c.key, key_string);
  uint8_t* h = c.header;
  if (!read_archive_bytes(file, h, 4, c.key, 0)) return fail(kCutShort);
  if (get_u16(h) != kArchiveMagic) {
    std::memcpy(c.key.bytes, archive_cipher::kSecondKey, archive_cipher::kKeySize);
    seek_plain_file(file, 0, 0);
    if (!read_archive_bytes(file, h, 4, c.key, 0) || get_u16(h) != kArchiveMagic) {
      return fail("its header is not an archive's (damaged, or packed with another key)");
    }
  }
  c.version = get_u16(h + 2);
  if (c.version > 6) return fail("its header names an unknown archive version");
  c.v5_layout = c.version <= 5 ? 1 : 0;
  if (c.version == 6) {
    if (!read_archive_bytes(file, h + 4, 44, c.key, 4)) return fail(kCutShort);
    c.block_size = get_u32(h + 4);
    c.data_offset = get_u64(h + 8);
    c.block_offset = get_u64(h + 16);
    c.file_table_offset = get_u64(h + 24);
    c.dir_table_offset = get_u64(h + 32);
    const uint64_t format = get_u64(h + 40);
    c.code_page = (format >> 32) != 0 ? 932 : accepted_code_page(format & 0xFFFFFFFFu);
  } else {
    const uint64_t rest = c.version >= 4 ? 24 : 20;
    if (!read_archive_bytes(file, h + 4, rest, c.key, 4)) return fail(kCutShort);
    c.block_size = get_u32(h + 4);
    c.data_offset = get_u32(h + 8);
    c.block_offset = get_u32(h + 12);
    c.file_table_offset = get_u32(h + 16);
    c.dir_table_offset = get_u32(h + 20);
    c.code_page = c.version >= 4 ? accepted_code_page(get_u32(h + 24)) : 932;
  }
  // Names in UTF-16 are not supported.
  if (c.code_page == 1200 || c.code_page == 1201) return fail("its names are in UTF-16, which is not supported");
  if (c.block_size != 0 && !fits(c.block_offset, c.block_size, c.file_size)) return fail(kCutShort);
  if (c.block_size == 0 || !fits(c.block_offset, c.block_size, c.file_size) || c.data_offset > c.file_size ||
      c.file_table_offset >= c.block_size || c.dir_table_offset >= c.block_size) {
    return fail("its header is damaged");
  }
  switch (read_archive_tables(&c)) {
    case TableFault::kNone: break;
    case TableFault::kDamaged: return fail("its file table is damaged");
    case TableFault::kCutShort: return fail(kCutShort);
    case TableFault::kTooLarge: return fail("its file table is too large to hold");
  }
  c.current_dir = 0;
  ArchiveDirectory root;
  if (!get_archive_directory(c, 0, &root)) return fail("its file table is damaged");
  c.open = true;
  return 0;
}
