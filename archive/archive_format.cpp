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
#include <utility>
#include <vector>

#include "archive/archive_internal.h"
#include "platform/service_state.h"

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

SERVICE_STATE std::mutex g_converter_guard;
SERVICE_STATE std::string g_too_many_entries =
    "its file table claims more entries than an archive may hold (" + std::to_string(kMaxArchiveEntries) + ")";
SERVICE_STATE std::map<int, int> g_converter_errors;  // code page -> 0 or the error, found once a run

}  // namespace

SERVICE_STATE uint64_t g_archive_held_limit = kMaxArchiveHeldBytes;

int code_page_converter_error(int code_page) {
  const char* name = iconv_name(code_page);
  if (!name) return 0;
  const std::lock_guard<std::mutex> lock(g_converter_guard);
  if (const auto found = g_converter_errors.find(code_page); found != g_converter_errors.end()) return found->second;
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
  g_converter_errors[code_page] = error;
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

bool kept_in_code_page(std::string_view name, int code_page, size_t* at, size_t* size, std::string* back) {
  const std::string whole(name);
  std::string there, again;
  if (utf8_to_code_page(whole, code_page, &there) && code_page_to_utf8(there, code_page, &again) && again == whole)
    return true;
  // The code pages keep no state between characters, so the first that changes is found alone.
  *at = 0;
  *size = name.size();
  back->clear();
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<uint8_t>(name[i]);
    const size_t n = std::min(name.size() - i, size_t{lead < 0x80 ? 1u : lead < 0xE0 ? 2u : lead < 0xF0 ? 3u : 4u});
    const std::string one(name.substr(i, n));
    again.clear();
    const bool there_and_back =
        utf8_to_code_page(one, code_page, &there) && code_page_to_utf8(there, code_page, &again);
    if (!there_and_back || again != one) {
      *at = i;
      *size = n;
      *back = again;
      break;
    }
    i += n;
  }
  return false;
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
// How many bytes of the name table one read takes on each side of the bytes it wants: names are
// read where file entries point, so a small window keeps scattered names cheap, and names in order
// (or in reverse) take few reads.
constexpr uint64_t kNameWindow = uint64_t{1} << 10;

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

// kNamesTooLarge: memory ran short for the names; kOverHeldLimit: the names with the tables pass
// g_archive_held_limit.
enum class TableFault { kNone, kDamaged, kNameDamaged, kCutShort, kTooLarge, kTooMany, kNamesTooLarge, kOverHeldLimit };

// Reads length bytes of whole records at offset at of the block into out, a piece at a time, each
// record checked (check(record, its offset in the table), which may rewrite it) before the next
// piece is read: the first that cannot be one ends the table.
template <typename Check>
TableFault read_table(const ArchiveContext& c, uint64_t at, uint64_t length, size_t record, Check check,
                      std::vector<uint8_t>* out) {
  const uint64_t key_base = c.version >= 5 ? 0 : c.block_offset;
  const uint64_t piece = std::max<uint64_t>(record, kTablePiece / record * record);
  try {
    out->reserve(static_cast<size_t>(length));  // the callers bound length: no copy as it grows
  } catch (const std::bad_alloc&) {
    return TableFault::kTooLarge;
  }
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
      if (const TableFault fault = check(out->data() + start + i, done + i); fault != TableFault::kNone) return fault;
    }
    done += n;
  }
  return TableFault::kNone;
}

// The name records taken so far, by where they lie in the name table, each with its place in the
// context's names: sorted, in chunks, so names named in any order cost a few bytes each to keep
// and to look up. The block's size is a u32, so both fit in 32 bits.
class NameIndex {
 public:
  struct Near {
    bool found = false;      // a record starts at the offset asked
    uint32_t place = 0;      // its place, when found
    bool before = false;     // the record starting last before the offset, if any
    uint32_t before_offset = 0, before_place = 0;
    bool after = false;      // the record starting first after it, if any
    uint32_t after_offset = 0;
  };

  Near near(uint32_t offset) const {
    Near n;
    const auto [chunk, at] = locate(offset);
    if (chunk == chunks_.size()) return n;
    const std::vector<uint64_t>& c = chunks_[chunk];
    if (at < c.size() && offset_of(c[at]) == offset) {
      n.found = true;
      n.place = place_of(c[at]);
      return n;
    }
    const uint64_t* before = at > 0 ? &c[at - 1] : chunk > 0 ? &chunks_[chunk - 1].back() : nullptr;
    const uint64_t* after = at < c.size() ? &c[at] : chunk + 1 < chunks_.size() ? &chunks_[chunk + 1].front() : nullptr;
    if (before) n.before = true, n.before_offset = offset_of(*before), n.before_place = place_of(*before);
    if (after) n.after = true, n.after_offset = offset_of(*after);
    return n;
  }

  // offset must not be held yet.
  void add(uint32_t offset, uint32_t place) {
    const uint64_t item = (uint64_t{offset} << 32) | place;
    if (chunks_.empty()) chunks_.emplace_back();
    auto [chunk, at] = locate(offset);
    if (chunk == chunks_.size()) chunk = 0, at = 0;
    if (chunks_[chunk].size() == kChunk) {
      if (chunk + 1 == chunks_.size() && at == kChunk) {
        // Names in order (as a packer writes them) fill each chunk whole.
        chunks_.emplace_back();
        ++chunk;
        at = 0;
      } else {
        std::vector<uint64_t>& full = chunks_[chunk];
        std::vector<uint64_t> upper(full.begin() + kChunk / 2, full.end());
        full.resize(kChunk / 2);
        chunks_.insert(chunks_.begin() + static_cast<long>(chunk) + 1, std::move(upper));
        if (at > kChunk / 2) ++chunk, at -= kChunk / 2;
      }
    }
    std::vector<uint64_t>& c = chunks_[chunk];
    if (c.capacity() == 0) c.reserve(kChunk);
    c.insert(c.begin() + static_cast<long>(at), item);
  }

 private:
  static constexpr size_t kChunk = 256;
  static uint32_t offset_of(uint64_t item) { return static_cast<uint32_t>(item >> 32); }
  static uint32_t place_of(uint64_t item) { return static_cast<uint32_t>(item); }

  // The chunk the offset belongs in (the last whose first record starts at or before it, else the
  // first) and where in it: chunks_.size() when there is none.
  std::pair<size_t, size_t> locate(uint32_t offset) const {
    if (chunks_.empty() || chunks_.front().empty()) return {chunks_.size(), 0};
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), offset,
                               [](uint32_t o, const std::vector<uint64_t>& c) { return o < offset_of(c.front()); });
    const size_t chunk = it == chunks_.begin() ? 0 : static_cast<size_t>(it - chunks_.begin()) - 1;
    const std::vector<uint64_t>& c = chunks_[chunk];
    const auto at = std::lower_bound(c.begin(), c.end(), uint64_t{offset} << 32);
    return {chunk, static_cast<size_t>(at - c.begin())};
  }

  std::vector<std::vector<uint64_t>> chunks_;
};

// The name records the file entries point at, each read and checked when its entry is, and kept
// one after another in c->names. A record starts on a multiple of 4 inside the name table; its
// upper-case name is a name of non-zero bytes zero-filled to its length (at least one zero, and no
// longer than a search key: no lookup could find a longer one) whose bytes add up to its parity;
// its name as written is as long, ends there, and upper-cases to it as a lookup upper-cases (so a
// listing and the game see one name); and it overlaps no other record. Two entries may share one
// record. What is kept, with the tables' held_before bytes, stays within g_archive_held_limit.
class NameRecords {
 public:
  NameRecords(ArchiveContext* c, uint64_t table_length, uint64_t held_before)
      : c_(c), length_(table_length), key_base_(c->version >= 5 ? 0 : c->block_offset), held_before_(held_before) {}

  // Room for the names, as much as the name table or the bound leaves, whichever is less: a real
  // archive's names fill their table, so they are kept without being copied as they grow.
  TableFault reserve() {
    try {
      c_->names.reserve(static_cast<size_t>(std::min(length_, g_archive_held_limit - held_before_)));
    } catch (const std::bad_alloc&) {
      return TableFault::kNamesTooLarge;
    }
    return TableFault::kNone;
  }

  // The place in c->names of the record at offset (a name offset in the block).
  TableFault take(uint64_t offset, uint64_t* place) {
    if (offset % 4 != 0 || !fits(offset, 4, length_)) return TableFault::kNameDamaged;
    const NameIndex::Near near = index_.near(static_cast<uint32_t>(offset));
    if (near.found) {
      *place = near.place;
      return TableFault::kNone;
    }
    if (near.before) {
      // The record before it, as kept: it must end by this offset.
      if (near.before_offset + kept_length(near.before_place) > offset) return TableFault::kNameDamaged;
    }
    const uint8_t* head = bytes_at(offset, 4);
    if (!head) return TableFault::kCutShort;
    const uint64_t room = uint64_t{get_u16(head)} * 4;
    const uint16_t parity = get_u16(head + 2);
    if (room == 0 || room > kMaxSearchKeyName + 1 || !fits(offset + 4, room, length_)) return TableFault::kNameDamaged;
    const uint8_t* upper = bytes_at(offset + 4, room);
    if (!upper) return TableFault::kCutShort;
    // The name's own bytes, then zeros: the last byte may be the only zero, but one there must be.
    if (upper[room - 1] != 0) return TableFault::kNameDamaged;
    const uint64_t name = std::strlen(reinterpret_cast<const char*>(upper));
    uint16_t sum = 0;
    for (uint64_t i = 0; i < room; ++i) {
      if (i >= name && upper[i] != 0) return TableFault::kNameDamaged;
      sum = static_cast<uint16_t>(sum + upper[i]);
    }
    if (sum != parity) return TableFault::kNameDamaged;
    const uint64_t length = 4 + room + name + 1;
    if (!fits(offset, length, length_) || (near.after && offset + length > near.after_offset)) {
      return TableFault::kNameDamaged;
    }
    const uint8_t* record = bytes_at(offset, length);
    if (!record) return TableFault::kCutShort;
    const uint8_t* written = record + 4 + room;
    if (written[name] != 0 || std::memchr(written, 0, static_cast<size_t>(name)) != nullptr) {
      return TableFault::kNameDamaged;
    }
    upper_case_.assign(reinterpret_cast<const char*>(written), static_cast<size_t>(name));
    upper_case_archive_text(&upper_case_, c_->code_page);
    if (std::memcmp(upper_case_.data(), record + 4, static_cast<size_t>(name)) != 0) return TableFault::kNameDamaged;
    if (length > g_archive_held_limit - held_before_ - c_->names.size()) return TableFault::kOverHeldLimit;
    *place = c_->names.size();
    try {
      c_->names.insert(c_->names.end(), record, record + length);
      index_.add(static_cast<uint32_t>(offset), static_cast<uint32_t>(*place));
    } catch (const std::bad_alloc&) {
      return TableFault::kNamesTooLarge;
    }
    return TableFault::kNone;
  }

 private:
  // The length of the record kept at place: its head, its upper-case name and its name as written
  // with its end.
  uint64_t kept_length(uint32_t place) const {
    const uint8_t* kept = c_->names.data() + place;
    const uint64_t room = uint64_t{get_u16(kept)} * 4;
    return 4 + room + std::strlen(reinterpret_cast<const char*>(kept + 4 + room)) + 1;
  }

  // The name table's bytes [at, at + n) deciphered, read anew when the window does not hold them.
  const uint8_t* bytes_at(uint64_t at, uint64_t n) {
    if (at < window_at_ || at + n > window_at_ + window_.size()) {
      const uint64_t from = at - std::min(at, kNameWindow);
      const uint64_t take = std::min(at - from + std::max(n, kNameWindow), length_ - from);
      window_.resize(static_cast<size_t>(take));
      window_at_ = from;
      seek_plain_file(c_->file, static_cast<int64_t>(c_->block_offset + from), 0);
      if (!read_archive_bytes(c_->file, window_.data(), take, c_->key, key_base_ + from)) {
        window_.clear();
        return nullptr;
      }
    }
    return window_.data() + (at - window_at_);
  }

  ArchiveContext* c_;
  uint64_t length_;  // of the name table
  uint64_t key_base_;
  uint64_t held_before_;    // by the tables, within g_archive_held_limit
  std::string upper_case_;  // a name as written, upper-cased to compare
  std::vector<uint8_t> window_;
  uint64_t window_at_ = 0;
  NameIndex index_;
};

// Reads and checks the block's tables, each only as far as what was checked before it claims and
// never past kMaxArchiveEntries records, so memory is taken a piece at a time as the pieces pass
// and a table claiming gigabytes it does not hold ends at its first piece that is no table: the
// directory table record by record (each states its own place), then the file table as far as the
// folders' entries reach, each entry checked with what it points at as its piece is read: its name
// record and, for a folder, the folder's record, whose parent must be the folder holding the entry.
// The folders must make one tree, so every reader walks the same one: the folders' ranges of
// entries cover the file table once over, each folder record but the root is the folder of exactly
// one entry, and all of them are reached from the root.
TableFault read_archive_tables(ArchiveContext* c) {
  const TableRanges r = table_ranges(*c);
  const size_t entry_size = archive_file_entry_size(*c);
  const size_t dir_size = archive_directory_entry_size(*c);
  const bool v5 = c->v5_layout != 0;
  const uint64_t no_parent = v5 ? 0xFFFFFFFFu : kNoParent;
  // A folder record per entry at most, and the root's, which every archive has.
  if (r.dirs / dir_size > kMaxArchiveEntries + 1) return TableFault::kTooMany;
  if (r.dirs == 0) return TableFault::kDamaged;
  struct Folder {
    uint64_t self, parent, count, first;
  };
  const auto folder_at = [&](const uint8_t* p) {
    return v5 ? Folder{get_u32(p), get_u32(p + 4), get_u32(p + 8), get_u32(p + 12)}
              : Folder{get_u64(p), get_u64(p + 8), get_u64(p + 16), get_u64(p + 24)};
  };
  // Each folder's range of entries, by its first entry's index and its count: both below 2^32, as
  // the block's size is a u32.
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  uint64_t files_reached = 0;  // how far the folders' entries reach into the file table
  const auto directory = [&](const uint8_t* p, uint64_t offset) {
    const Folder f = folder_at(p);
    const bool root = f.parent == no_parent;
    // The root comes first; each folder's entries are whole records, one after another.
    if (f.self != offset || root != (offset == 0) ||
        !(root || (f.parent % dir_size == 0 && fits(f.parent, dir_size, r.dirs))) ||
        f.count > r.files / entry_size || !fits(f.first, f.count * entry_size, r.files) ||
        (f.count > 0 && f.first % entry_size != 0)) {
      return TableFault::kDamaged;
    }
    if (f.count == 0) return TableFault::kNone;
    files_reached = std::max(files_reached, f.first + f.count * entry_size);
    try {
      ranges.emplace_back(static_cast<uint32_t>(f.first / entry_size), static_cast<uint32_t>(f.count));
    } catch (const std::bad_alloc&) {
      return TableFault::kTooLarge;
    }
    return TableFault::kNone;
  };
  TableFault fault = read_table(*c, r.dirs_at, r.dirs, dir_size, directory, &c->dirs);
  if (fault != TableFault::kNone) return fault;
  if (files_reached / entry_size > kMaxArchiveEntries) return TableFault::kTooMany;
  // The ranges one after another from the first entry: no entry in two folders, none in none.
  std::sort(ranges.begin(), ranges.end());
  uint64_t covered = 0;
  for (const auto& [first, count] : ranges) {
    if (first != covered) return TableFault::kDamaged;
    covered += count;
  }
  std::vector<std::pair<uint32_t, uint32_t>>().swap(ranges);
  if (r.dirs + files_reached > g_archive_held_limit) return TableFault::kOverHeldLimit;

  const uint64_t folders = r.dirs / dir_size;
  std::vector<bool> entered;  // each folder record, once an entry has made it its folder
  try {
    entered.resize(static_cast<size_t>(folders));
  } catch (const std::bad_alloc&) {
    return TableFault::kTooLarge;
  }
  NameRecords names(c, r.names, r.dirs + files_reached);
  if (const TableFault f = names.reserve(); f != TableFault::kNone) return f;
  const size_t width = v5 ? 4 : 8;
  const auto file_entry = [&](uint8_t* p, uint64_t offset) {
    uint64_t place = 0;
    if (const TableFault f = names.take(get_offset(*c, p), &place); f != TableFault::kNone) return f;
    // From here on the entry's name offset counts in c->names.
    for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(place >> (8 * i));
    const uint64_t attributes = v5 ? get_u32(p + 4) : get_u64(p + 8);
    if ((attributes & kArchiveFolderBit) == 0) return TableFault::kNone;
    const uint64_t at = get_offset(*c, p + data_offset_at(*c));
    if (at % dir_size != 0 || !fits(at, dir_size, r.dirs) || entered[at / dir_size]) return TableFault::kDamaged;
    entered[at / dir_size] = true;
    const Folder folder = folder_at(c->dirs.data() + at);
    if (folder.parent == no_parent) return TableFault::kDamaged;
    const Folder holder = folder_at(c->dirs.data() + folder.parent);
    return offset >= holder.first && offset - holder.first < holder.count * entry_size ? TableFault::kNone
                                                                                      : TableFault::kDamaged;
  };
  fault = read_table(*c, r.files_at, files_reached, entry_size, file_entry, &c->files);
  if (fault != TableFault::kNone) return fault;
  // Every folder entered once; walked from the root, a folder is met only through its one entry,
  // so meeting them all leaves no loop of folders apart from the tree.
  std::vector<uint64_t> walk;
  try {
    walk.reserve(static_cast<size_t>(folders));
  } catch (const std::bad_alloc&) {
    return TableFault::kTooLarge;
  }
  walk.push_back(0);
  for (size_t i = 0; i < walk.size(); ++i) {
    const Folder folder = folder_at(c->dirs.data() + walk[i]);
    for (uint64_t e = folder.first; e < folder.first + folder.count * entry_size; e += entry_size) {
      const uint8_t* p = c->files.data() + e;
      if (((v5 ? get_u32(p + 4) : get_u64(p + 8)) & kArchiveFolderBit) == 0) continue;
      if (walk.size() == folders) return TableFault::kDamaged;  // met twice: no tree
      walk.push_back(get_offset(*c, p + data_offset_at(*c)));
    }
  }
  return walk.size() == folders ? TableFault::kNone : TableFault::kDamaged;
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
    case TableFault::kNameDamaged: return fail("its name table is damaged");
    case TableFault::kCutShort: return fail(kCutShort);
    case TableFault::kTooLarge: return fail("its file table is too large to hold");
    case TableFault::kTooMany: return fail(g_too_many_entries.c_str());
    case TableFault::kNamesTooLarge: return fail("its names are too large to hold");
    case TableFault::kOverHeldLimit: {
      thread_local std::string words;
      words = "its names and file table take more than an archive may hold (" + size_words(g_archive_held_limit) + ")";
      return fail(words.c_str());
    }
  }
  c.current_dir = 0;
  ArchiveDirectory root;
  if (!get_archive_directory(c, 0, &root)) return fail("its file table is damaged");
  c.open = true;
  return 0;
}
