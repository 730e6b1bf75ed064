// Archive files: header versions 0-6, the working key and the cipher, and bounds-checked views of
// the header-information block. An archive is outside input: every offset is checked before use.
#include <iconv.h>

#include <cerrno>
#include <cstring>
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
  const uint64_t block = context.block.size();
  if (offset > block || !fits(context.dir_table_offset + offset, size, block)) return false;
  const uint8_t* p = context.block.data() + context.dir_table_offset + offset;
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
  d.self = offset;  // the folder's own position, whatever the record claims
  // Every file entry of the folder must lie inside the block.
  const uint64_t entry_size = archive_file_entry_size(context);
  if (d.file_count > block / entry_size) return false;
  if (d.first_file > block || !fits(context.file_table_offset + d.first_file, d.file_count * entry_size, block)) {
    return false;
  }
  *out = d;
  return true;
}

bool get_archive_file_entry(const ArchiveContext& context, uint64_t offset, ArchiveFileEntry* out) {
  const uint64_t size = archive_file_entry_size(context);
  const uint64_t block = context.block.size();
  if (offset > block || !fits(context.file_table_offset + offset, size, block)) return false;
  const uint8_t* p = context.block.data() + context.file_table_offset + offset;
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
  const uint64_t block = context.block.size();
  if (!fits(entry.name_offset, 4, block)) return false;
  const uint8_t* p = context.block.data() + entry.name_offset;
  const uint16_t len = get_u16(p);
  if (!fits(entry.name_offset + 4, uint64_t{len} * 4, block)) return false;
  if (upper) *upper = p + 4;
  if (length) *length = len;
  if (parity) *parity = get_u16(p + 2);
  if (written) {
    const uint64_t start = entry.name_offset + 4 + uint64_t{len} * 4;
    const uint8_t* s = context.block.data() + start;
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
  try {
    c.block.resize(static_cast<size_t>(c.block_size));
  } catch (const std::bad_alloc&) {
    return fail("its file table is too large to hold");
  }
  seek_plain_file(file, static_cast<int64_t>(c.block_offset), 0);
  if (!read_archive_bytes(file, c.block.data(), c.block_size, c.key, c.version >= 5 ? 0 : c.block_offset)) {
    return fail(kCutShort);
  }
  c.current_dir = 0;
  ArchiveDirectory root;
  if (!get_archive_directory(c, 0, &root)) return fail("its file table is damaged");
  c.open = true;
  return 0;
}
