// Inside one open archive: folder walks, entry lookup, entry streams and folder searches.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "archive/archive_internal.h"

namespace {

bool name_matches(const ArchiveContext& context, const ArchiveFileEntry& entry, const ArchiveSearchKey& key) {
  const uint8_t* upper;
  uint16_t length, parity;
  if (!get_archive_entry_name(context, entry, &upper, &length, &parity, nullptr)) return false;
  return length == key.length && parity == key.parity && std::memcmp(upper, key.bytes.data(), key.bytes.size()) == 0;
}

// The first entry of the current folder named by key, folders or files only.
bool find_in_current(const ArchiveContext& context, const ArchiveSearchKey& key, bool want_folder,
                     ArchiveFileEntry* out) {
  ArchiveDirectory dir;
  if (!get_archive_directory(context, context.current_dir, &dir)) return false;
  const uint64_t entry_size = archive_file_entry_size(context);
  for (uint64_t i = 0; i < dir.file_count; ++i) {
    ArchiveFileEntry entry;
    if (!get_archive_file_entry(context, dir.first_file + i * entry_size, &entry)) return false;
    if (entry.folder() != want_folder) continue;
    if (name_matches(context, entry, key)) {
      *out = entry;
      return true;
    }
  }
  return false;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

void filetime_to_date(uint64_t filetime, DateData* out) {
  if (filetime == 0) {
    *out = DateData{};
    return;
  }
  const int64_t seconds = static_cast<int64_t>(filetime / 10000000u) - 11644473600LL;
  unix_time_to_date(seconds, out);
}

}  // namespace

int enter_archive_subdirectory(ArchiveContext* context, const ArchiveSearchKey& key) {
  ArchiveFileEntry entry;
  if (!find_in_current(*context, key, true, &entry)) return -1;
  ArchiveDirectory target;
  if (!get_archive_directory(*context, entry.data_offset, &target)) return -1;
  context->current_dir = entry.data_offset;
  return 0;
}

namespace {

// Walks path from the current folder (a leading separator: from the root). On failure, rest
// points at the element that could not be taken and key_ok tells whether its key was built.
int walk_archive_path(ArchiveContext* context, const char* path, ArchiveSearchKey* key, const char** rest,
                      bool* key_ok) {
  auto go_up = [&]() {
    ArchiveDirectory dir;
    if (!get_archive_directory(*context, context->current_dir, &dir) || dir.parent == kNoParent) return false;
    ArchiveDirectory parent;
    if (!get_archive_directory(*context, dir.parent, &parent)) return false;
    context->current_dir = dir.parent;
    return true;
  };
  const char* p = path;
  if (is_separator(*p)) {
    context->current_dir = 0;
    ++p;
  }
  *key_ok = true;
  while (*p != '\0') {
    size_t consumed = 0;
    if (make_archive_search_key(p, context->code_page, key, &consumed) != 0) {
      *key_ok = false;
      *rest = p;
      return -1;
    }
    const std::string element(p, consumed);
    if (element == "..") {
      if (!go_up()) {
        *rest = p;
        return -1;
      }
    } else if (element != "." && !element.empty()) {
      if (enter_archive_subdirectory(context, *key) != 0) {
        *rest = p;
        return -1;
      }
    }
    p += consumed;
    if (is_separator(*p)) ++p;
  }
  return 0;
}

}  // namespace

int change_archive_directory(ArchiveContext* context, const char* path, int restore, ArchiveSearchKey* key_out) {
  const uint64_t before = context->current_dir;
  if (std::strcmp(path, ".") == 0) return 0;
  if ((path[0] == '\\' || path[0] == '/') && path[1] == '\0') {
    context->current_dir = 0;
    return 0;
  }
  ArchiveSearchKey key;
  const char* rest = nullptr;
  bool key_ok = true;
  const int walked = walk_archive_path(context, path, &key, &rest, &key_ok);
  if (key_out) *key_out = key;
  if (walked == 0) return 0;
  if (restore) context->current_dir = before;
  return -1;
}

bool find_archive_file_entry(ArchiveContext* context, const char* path, ArchiveFileEntry* out) {
  const uint64_t before = context->current_dir;
  bool separator = false;
  for (const char* p = path; *p && !separator; p += archive_char_size(p, context->code_page)) {
    separator = is_separator(*p);
  }
  ArchiveSearchKey key;
  bool found = false;
  if (!separator) {
    found = make_archive_search_key(path, context->code_page, &key, nullptr) == 0 &&
            find_in_current(*context, key, false, out);
  } else {
    // The whole path is walked as folders: when it all enters, it names a folder. Otherwise only a
    // failure at the last element, the one that ends the path, leaves a file name to look for.
    const char* rest = nullptr;
    bool key_ok = true;
    if (walk_archive_path(context, path, &key, &rest, &key_ok) != 0 && key_ok) {
      size_t consumed = 0;
      make_archive_search_key(rest, context->code_page, &key, &consumed);
      if (rest[consumed] == '\0') found = find_in_current(*context, key, false, out);
    }
  }
  context->current_dir = before;
  return found;
}

int open_archive_stream(ArchiveEntryStream* stream, ArchiveContext* context, const char* path, const char** why) {
  if (why) *why = nullptr;
  *stream = ArchiveEntryStream{};
  ArchiveFileEntry entry;
  if (!find_archive_file_entry(context, path, &entry)) return -1;
  return open_archive_entry_stream(stream, context, entry, why);
}

std::string size_words(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  size_t unit = 0;
  uint64_t whole = uint64_t{1} << 10;  // the unit in bytes
  // The largest unit it reaches.
  while (unit + 1 < std::size(kUnits) && bytes / whole >= 1024) {
    whole <<= 10;
    ++unit;
  }
  double value = static_cast<double>(bytes) / static_cast<double>(whole);
  if (value >= 1023.95 && unit + 1 < std::size(kUnits)) {  // "1.0 MiB", not "1024.0 KiB"
    whole <<= 10;
    ++unit;
    value = static_cast<double>(bytes) / static_cast<double>(whole);
  }
  char text[32];
  // A limit of a power of 1024 shows whole ("64 MiB"); anything else with its tenth ("1.0 GiB" for
  // a byte over one), so a rounded size never reads as an exact one.
  if (bytes % whole == 0)
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(bytes / whole), kUnits[unit]);
  else
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

namespace {

uint64_t entry_start(const ArchiveContext& context, const ArchiveFileEntry& e) {
  return context.data_offset + e.data_offset;
}

// The key position of the first stored byte of an entry.
uint64_t entry_key_position(const ArchiveContext& context, const ArchiveFileEntry& e) {
  return context.version >= 5 ? e.size : entry_start(context, e);
}

}  // namespace

std::string archive_entry_claim_problem(const ArchiveContext& context, const ArchiveFileEntry& e, LooseFile* view) {
  const uint64_t file_size = context.file_size;
  if (e.data_offset > file_size || context.data_offset > file_size - e.data_offset) return kEntryPastEnd;
  const uint64_t start = entry_start(context, e);
  if (!e.compressed) return e.size > file_size - start ? kEntryPastEnd : "";
  if (e.stored_size > file_size - start) return kEntryPastEnd;
  if (e.stored_size < kCompressedHeaderSize) {
    return "its packed data (" + std::to_string(e.stored_size) + " bytes) is shorter than its header";
  }
  // Every code makes a bounded number of bytes: the stored bytes cap what the entry can unpack to.
  const uint64_t most = lz_max_decoded_size(e.stored_size);
  if (e.size > most) {
    return "it claims " + std::to_string(e.size) + " bytes, more than its " + std::to_string(e.stored_size) +
           " packed bytes can make (" + std::to_string(most) + " at most)";
  }
  uint8_t bytes[kCompressedHeaderSize];
  seek_plain_file(view, static_cast<int64_t>(start), 0);
  if (!read_archive_bytes(view, bytes, sizeof bytes, context.key, entry_key_position(context, e))) return kEntryPastEnd;
  LzHeader header;
  read_lz_header(bytes, sizeof bytes, &header);
  if (header.decoded_size != e.size || header.stored_size != e.stored_size) {
    return "its packed header and its entry disagree on its sizes (" + std::to_string(header.decoded_size) + " from " +
           std::to_string(header.stored_size) + " packed bytes against " + std::to_string(e.size) + " from " +
           std::to_string(e.stored_size) + ")";
  }
  return "";
}

namespace {

// Unpacks a compressed entry through view into out (room for its size), or, with a null out, only
// checks its codes. "" when it unpacks; else why not.
std::string unpack_entry(const ArchiveContext& context, const ArchiveFileEntry& e, LooseFile* view, uint8_t* out) {
  LzHeader header;
  header.decoded_size = static_cast<uint32_t>(e.size);
  header.stored_size = static_cast<uint32_t>(e.stored_size);
  // The header's escape byte, then the codes, deciphered piece by piece at their key positions.
  uint64_t key_position = entry_key_position(context, e);
  uint8_t header_bytes[kCompressedHeaderSize];
  seek_plain_file(view, static_cast<int64_t>(entry_start(context, e)), 0);
  if (!read_archive_bytes(view, header_bytes, sizeof header_bytes, context.key, key_position)) return kEntryPastEnd;
  header.escape = header_bytes[8];
  key_position += kCompressedHeaderSize;
  const ArchiveWorkingKey& key = context.key;
  const LzSource source = [view, &key, &key_position](uint8_t* buffer, size_t capacity) -> size_t {
    if (!read_archive_bytes(view, buffer, capacity, key, key_position)) return 0;
    key_position += capacity;
    return capacity;
  };
  uint64_t at = 0;
  const LzFault fault = decode_lz_codes(header, source, out, static_cast<size_t>(e.size), &at);
  if (fault == LzFault::kUnreadable) return kEntryPastEnd;
  if (fault != LzFault::kNone) return std::string(lz_fault_words(fault)) + " (at byte " + std::to_string(at) + ")";
  return "";
}

// Kept per thread until its next failure; every caller copies it at once.
thread_local std::string t_reason_text;

int say_failure(const std::string& what, const char** why) {
  t_reason_text = what;
  if (why) *why = t_reason_text.c_str();
  return -1;
}

}  // namespace

int open_archive_entry_stream(ArchiveEntryStream* stream, ArchiveContext* context, const ArchiveFileEntry& entry,
                              const char** why) {
  if (why) *why = nullptr;
  *stream = ArchiveEntryStream{};
  if (entry.folder()) return say_failure("it is a folder in the archive, not a file", why);
  if (!context->open || !context->file) return say_failure("the archive is not open", why);
  // The entry is read from the archive's own open file, whatever has become of its path since.
  LooseFile view;
  view.fd = context->file->fd;
  view.size = context->file->size;
  if (std::string problem = archive_entry_claim_problem(*context, entry, &view); !problem.empty()) {
    return say_failure(problem, why);
  }
  // The codes are checked now, without a byte made: only a read takes memory for the entry.
  if (entry.compressed) {
    if (std::string problem = unpack_entry(*context, entry, &view, nullptr); !problem.empty()) {
      return say_failure(problem, why);
    }
  }
  stream->context = context;
  stream->entry = entry;
  stream->view = view;
  return 0;
}

namespace {

// Unpacks the stream's entry into out (its decoded buffer when null, taken now); false once the
// stream has failed.
bool unpack_stream(ArchiveEntryStream* stream, uint8_t* out) {
  if (!stream->failure.empty()) return false;
  const ArchiveFileEntry& e = stream->entry;
  if (!out) {
    stream->decoded.reset(new (std::nothrow) uint8_t[e.size > 0 ? static_cast<size_t>(e.size) : 1]);
    if (!stream->decoded) {
      stream->no_memory = true;
      stream->failure = "there is not enough memory to unpack it (" + size_words(e.size) + ")";
      return false;
    }
    out = stream->decoded.get();
  }
  // Checked at the open; the archive's bytes may since have changed in place.
  stream->failure = unpack_entry(*stream->context, e, &stream->view, out);
  if (!stream->failure.empty()) stream->decoded.reset();
  return stream->failure.empty();
}

}  // namespace

int unpack_archive_stream(ArchiveEntryStream* stream, const char** why, bool* no_memory) {
  if (why) *why = nullptr;
  if (no_memory) *no_memory = false;
  if (!stream->entry.compressed || stream->decoded || unpack_stream(stream, nullptr)) return 0;
  if (no_memory) *no_memory = stream->no_memory;
  return say_failure(stream->failure, why);
}

uint64_t read_archive_stream(ArchiveEntryStream* stream, void* buffer, uint64_t count) {
  if (stream->eof || !stream->context) return 0;
  const ArchiveFileEntry& e = stream->entry;
  if (stream->position >= e.size) {
    stream->eof = 1;
    return 0;
  }
  if (count > e.size - stream->position) count = e.size - stream->position;
  if (e.compressed && !stream->decoded) {
    // A read of the whole entry from its start takes it straight into the reader's buffer.
    if (stream->position == 0 && count == e.size) {
      if (!unpack_stream(stream, static_cast<uint8_t*>(buffer))) return 0;
      stream->position = count;
      stream->eof = 0;
      return count;
    }
    if (!unpack_stream(stream, nullptr)) return 0;
  }
  if (e.compressed) {
    std::memcpy(buffer, stream->decoded.get() + stream->position, static_cast<size_t>(count));
  } else {
    const ArchiveContext& c = *stream->context;
    const uint64_t offset = c.data_offset + e.data_offset + stream->position;
    if (stream->view.position != offset) seek_plain_file(&stream->view, static_cast<int64_t>(offset), 0);
    const uint64_t before = stream->view.position;
    read_plain_file(buffer, static_cast<size_t>(count), 1, &stream->view);
    const uint64_t got = stream->view.position - before;
    // Only bytes actually read count (the archive file may have shrunk since it was opened).
    apply_archive_key(buffer, got, c.version >= 5 ? e.size + stream->position : offset, c.key);
    count = got;
  }
  stream->position += count;
  stream->eof = 0;
  return count;
}

int seek_archive_stream(ArchiveEntryStream* stream, int64_t offset, int whence) {
  const int64_t size = static_cast<int64_t>(stream->entry.size);
  int64_t base = 0;
  if (whence == 1) base = static_cast<int64_t>(stream->position);
  if (whence == 2) base = size;
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
  if (target < 0) target = 0;
  if (target > size) target = size;
  stream->position = static_cast<uint64_t>(target);
  stream->eof = 0;
  return 0;
}

uint64_t tell_archive_stream(const ArchiveEntryStream* stream) { return stream->position; }

int is_archive_stream_eof(const ArchiveEntryStream* stream) { return stream->eof ? -1 : 0; }

int close_archive_stream(ArchiveEntryStream* stream) {
  // The view's descriptor is the archive's own, closed with it.
  *stream = ArchiveEntryStream{};
  return 0;
}

int find_archive_first(ArchiveSearch* search, ArchiveContext* context, const char* path, FileInfo* info) {
  *search = ArchiveSearch{};
  std::string folder, pattern;
  split_find_pattern(path, &folder, &pattern, context->code_page);
  upper_case_archive_text(&folder, context->code_page);
  upper_case_archive_text(&pattern, context->code_page);
  const uint64_t before = context->current_dir;
  if (!folder.empty()) {
    const int walked = change_archive_directory(context, folder.c_str(), 0, nullptr);
    const uint64_t reached = context->current_dir;
    context->current_dir = before;
    if (walked != 0) return -1;
    if (!get_archive_directory(*context, reached, &search->folder)) return -1;
  } else if (!get_archive_directory(*context, before, &search->folder)) {
    return -1;
  }
  search->context = context;
  search->pattern = pattern;
  search->next = 0;
  if (find_archive_next(search, info) != 0) {
    *search = ArchiveSearch{};
    return -1;
  }
  return 0;
}

int find_archive_next(ArchiveSearch* search, FileInfo* info) {
  if (!search->context) return -1;
  const ArchiveContext& c = *search->context;
  const uint64_t dots = search->folder.parent == kNoParent ? 1 : 2;
  const uint64_t entry_size = archive_file_entry_size(c);
  for (uint64_t index = search->next; index < dots + search->folder.file_count; ++index) {
    if (index < dots) {
      const std::string name = index == 0 ? "." : "..";
      if (!match_wildcard(search->pattern, name, false)) continue;
      if (info) {
        *info = FileInfo{};
        info->name = name;
        info->directory = 1;
      }
      search->next = index + 1;
      return 0;
    }
    ArchiveFileEntry entry;
    if (!get_archive_file_entry(c, search->folder.first_file + (index - dots) * entry_size, &entry)) return -1;
    const uint8_t* upper;
    uint16_t length;
    std::string written;
    if (!get_archive_entry_name(c, entry, &upper, &length, nullptr, &written)) return -1;
    const std::string upper_name(reinterpret_cast<const char*>(upper),
                                 strnlen(reinterpret_cast<const char*>(upper), size_t{length} * 4));
    if (!match_wildcard(search->pattern, upper_name, false)) continue;
    if (info) {
      *info = FileInfo{};
      if (!code_page_to_utf8(written, c.code_page, &info->name)) info->name = written;
      info->directory = entry.folder() ? 1 : 0;
      info->size = entry.size;
      filetime_to_date(entry.creation_time, &info->creation_time);
      filetime_to_date(entry.last_write_time, &info->last_write_time);
    }
    search->next = index + 1;
    return 0;
  }
  search->next = dots + search->folder.file_count;
  return -1;
}

int get_archive_file_location(ArchiveContext* context, const char* path, uint64_t* offset, uint64_t* size) {
  ArchiveFileEntry entry;
  if (!find_archive_file_entry(context, path, &entry)) return -1;
  if (entry.data_offset > context->file_size || context->data_offset > context->file_size - entry.data_offset) {
    return -1;
  }
  if (offset) *offset = context->data_offset + entry.data_offset;
  if (size) *size = entry.size;
  return 0;
}
