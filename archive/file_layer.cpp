// The stream-function table, the archive settings, read-file handles, full paths and memory streams.
#include <sched.h>

#include <cstring>
#include <new>
#include <vector>

#include "archive/archive_internal.h"
#include "platform/service_state.h"

// Set to 1 when SetUseArchiveFlag is given 0; default_set then picks the plain stream set, not the
// archive set, as the default table.
SERVICE_STATE int g_archive_off = 0;
SERVICE_STATE std::string g_archive_extension;
SERVICE_STATE char g_archive_key_string[13] = {};
SERVICE_STATE int g_archive_key_in_use = 0;

namespace {

// Compares all twelve function pointers one by one, so a caller's table that holds exactly the
// default functions also counts as the default.
bool same_table(const StreamFunctions& a, const StreamFunctions& b) {
  return a.open == b.open && a.close == b.close && a.tell == b.tell && a.seek == b.seek && a.read == b.read &&
         a.eof == b.eof && a.idle_check == b.idle_check && a.set_current_dir == b.set_current_dir &&
         a.get_current_dir == b.get_current_dir && a.find_first == b.find_first && a.find_next == b.find_next &&
         a.find_close == b.find_close;
}

const StreamFunctions& default_set(int archive_off) {
  return archive_off ? plain_stream_functions() : archive_stream_functions();
}

}  // namespace

// A null table restores whichever default the archive flag selects; a given table is copied by
// value, so the caller's storage need not outlive the call. Always returns 0.
int install_stream_functions(const StreamFunctions* table) {
  g_stream_functions = table ? *table : default_set(g_archive_off);
  return 0;
}

// Paths are 8-bit UTF-8 everywhere in this layer, so a caller's table needs no adapters.
int install_user_stream_functions(const StreamFunctions* table) { return install_stream_functions(table); }

int is_default_stream_functions() { return same_table(g_stream_functions, default_set(g_archive_off)) ? 1 : 0; }

// Any nonzero flag turns archives on and 0 turns them off; setting the state it already has does
// nothing.
int SetUseArchiveFlag(int flag) {
  const int off = flag == 0 ? 1 : 0;
  if (off == g_archive_off) return 0;
  // Read before g_archive_off changes, because default_set reads it; only a table that was still
  // the default is swapped, so a table a caller installed survives the flag change.
  const bool was_default = is_default_stream_functions() != 0;
  g_archive_off = off;
  if (was_default) install_stream_functions(nullptr);
  return 0;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "pak" counts 3, and "é", two
// bytes, counts 1.
int SetArchiveExtension(const char* ext) {
  size_t characters = 0;
  if (ext) {
    for (const char* p = ext; *p; ++p) {
      if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    }
  }
  // Accepts 1 to 63 characters; null, empty or 64 and more clear the setting, so lookups use the
  // built-in extension.
  if (characters > 0 && characters < 64) {
    g_archive_extension = ext;
  } else {
    g_archive_extension.clear();
  }
  return 0;
}

int SetArchiveKeyString(const char* key) {
  // Cleared first so a shorter key keeps no bytes of an earlier, longer one.
  std::memset(g_archive_key_string, 0, sizeof g_archive_key_string);
  // An empty string has nothing to build a key from; it means no key string.
  if (!key || !*key) {
    g_archive_key_in_use = 0;
    return 0;
  }
  g_archive_key_in_use = 1;
  // At most kKeySize bytes are copied; a longer key is cut to that length.
  std::strncpy(g_archive_key_string, key, archive_cipher::kKeySize);
  return 0;
}

// ---- full paths -------------------------------------------------------------------------------

namespace {

// Both slash and backslash separate elements, so "a\\b" and "a/b" build the same path.
bool is_sep(char c) { return c == '/' || c == '\\'; }

// Appends the elements of text to result ("/a/b" form), skipping "." and empty elements and
// taking ".." back one element, never above the root.
void append_elements(std::string* result, const char* text) {
  const char* p = text;
  while (*p) {
    while (is_sep(*p)) ++p;
    const char* start = p;
    while (*p && !is_sep(*p)) ++p;
    const size_t n = static_cast<size_t>(p - start);
    if (n == 0 || (n == 1 && start[0] == '.')) continue;
    // Example: result "/a/b" with text "../c/./d" gives "/a/c/d"; with result "/a", ".." finds the
    // slash at 0 and leaves it empty, the root.
    if (n == 2 && start[0] == '.' && start[1] == '.') {
      const size_t cut = result->find_last_of('/');
      result->resize(cut == std::string::npos ? 0 : cut);
      continue;
    }
    result->push_back('/');
    result->append(start, n);
  }
}

}  // namespace

// A path not starting with a separator is joined onto current_dir, or onto the installed table's
// current folder when none is given: path "x/../y" with current "/home/g" gives "/home/g/y".
// Always returns 0.
int make_full_path(const char* path, std::string* result, const char* current_dir) {
  std::string current;
  if (current_dir) {
    current = current_dir;
  } else if (g_stream_functions.get_current_dir) {
    g_stream_functions.get_current_dir(&current);
  }
  std::string out;
  if (!path || !is_sep(path[0])) append_elements(&out, current.c_str());
  if (path) append_elements(&out, path);
  if (out.empty()) out.push_back('/');  // the root
  *result = std::move(out);
  return 0;
}

// ---- read-file handles ------------------------------------------------------------------------------

namespace {

// Slots 0..32767, so slot + 1 (1..32768) fits in the handle's low 16 bits.
constexpr int kMaxReadFiles = 32768;

struct ReadFileHandle {
  bool used = false;
  int check = 0;
  StreamId stream = 0;
  int async_pending = 0;
};

SERVICE_STATE bool g_file_system_ready = false;
SERVICE_STATE std::vector<ReadFileHandle> g_read_files;
SERVICE_STATE int g_next_check = 0;

// Handle value: check value (1..0x7FFF) above bits 0-15, slot + 1 in bits 0-15.
ReadFileHandle* handle_of(int handle) {
  if (handle <= 0 || !g_file_system_ready) return nullptr;
  // Example: handle 0x00030005 is slot 4 with check 3; a reused slot gets a new check value, so an
  // old handle to it no longer matches.
  const int slot = (handle & 0xFFFF) - 1;
  const int check = handle >> 16;
  if (slot < 0 || slot >= kMaxReadFiles) return nullptr;
  ReadFileHandle& h = g_read_files[static_cast<size_t>(slot)];
  return (h.used && h.check == check) ? &h : nullptr;
}

void release_handle(ReadFileHandle* h) {
  // Closes through the table installed now, then resets the slot so it reads as unused.
  if (h->stream) g_stream_functions.close(h->stream);
  *h = ReadFileHandle{};
}

// Memory streams are identified by their address; no table validates them (decoders only).
MemoryStream* memory_of(uintptr_t id) { return reinterpret_cast<MemoryStream*>(id); }

int64_t memory_tell(uintptr_t id) { return memory_of(id)->position; }
int memory_seek(uintptr_t id, int64_t offset, int whence) {
  MemoryStream* m = memory_of(id);
  int64_t base;
  // An unknown whence returns 0 without moving the position.
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = m->position; break;
    case 2: base = m->size; break;
    default: return 0;
  }
  int64_t target;
  // On overflow the target goes to the nearer end; afterwards it is held within 0..size, and a
  // seek always clears eof.
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : m->size;
  if (target > m->size) target = m->size;
  if (target < 0) target = 0;
  m->position = static_cast<int>(target);
  m->eof = 0;
  return 0;
}
size_t memory_read(void* buffer, size_t size, size_t count, uintptr_t id) {
  MemoryStream* m = memory_of(id);
  // eof is set only by a read that starts at or past the end, not by one that merely reaches it.
  if (m->position >= m->size) {
    m->eof = 1;
    return 0;
  }
  if (size == 0 || count == 0) return 0;
  const size_t left = static_cast<size_t>(m->size - m->position);
  size_t bytes;
  // Example: size 4, count 3, 10 bytes left gives count 2 and 8 bytes; with 3 bytes left count is
  // 0, so all 3 bytes are copied and 1 is returned.
  if (__builtin_mul_overflow(size, count, &bytes) || bytes > left) {
    count = left / size;
    bytes = count >= 1 ? count * size : left;  // less than one element left: one short element
    if (count == 0) count = 1;
  }
  std::memcpy(buffer, m->data + m->position, bytes);
  m->position += static_cast<int>(bytes);
  m->eof = 0;
  return count;
}
int memory_eof(uintptr_t id) { return memory_of(id)->eof ? -1 : 0; }
int memory_idle(uintptr_t) { return 1; }
// Frees the MemoryStream that open_memory_stream made with new.
int memory_close(uintptr_t id) {
  delete memory_of(id);
  return 0;
}

// Each call looks up g_stream_functions when it runs, so read-file streams go through whichever
// table is installed at that moment.
int64_t file_tell(uintptr_t id) { return g_stream_functions.tell(id); }
int file_seek(uintptr_t id, int64_t offset, int whence) { return g_stream_functions.seek(id, offset, whence); }
size_t file_read(void* buffer, size_t size, size_t count, uintptr_t id) {
  return g_stream_functions.read(buffer, size, count, id);
}
int file_eof(uintptr_t id) { return g_stream_functions.eof(id); }
int file_idle(uintptr_t id) { return g_stream_functions.idle_check(id); }
int file_close(uintptr_t id) { return g_stream_functions.close(id); }

}  // namespace

SERVICE_STATE StreamDataFunctions g_file_stream_data_functions = {};
SERVICE_STATE StreamDataFunctions g_memory_stream_data_functions = {};

// Keeps the data pointer without copying, so the buffer must outlive the stream; a negative size
// is treated as 0.
MemoryStream* open_memory_stream(const void* data, int size) {
  auto* m = new (std::nothrow) MemoryStream;
  if (!m) return nullptr;
  m->data = static_cast<const uint8_t*>(data);
  m->size = size < 0 ? 0 : size;
  m->position = 0;
  m->eof = 0;
  return m;
}

// Returns -1 if already set up; fills both data-function tables, which stay all-empty until this
// runs.
int init_file_system() {
  if (g_file_system_ready) return -1;
  g_read_files.assign(kMaxReadFiles, ReadFileHandle{});
  g_file_system_ready = true;
  g_file_stream_data_functions = {file_tell, file_seek, file_read, file_eof, file_idle, file_close};
  g_memory_stream_data_functions = {memory_tell, memory_seek, memory_read, memory_eof, memory_idle, memory_close};
  return 0;
}

// Closes the stream of every handle still in use before dropping the slots; returns -1 if not set
// up.
int terminate_file_system() {
  if (!g_file_system_ready) return -1;
  for (ReadFileHandle& h : g_read_files) {
    if (h.used) release_handle(&h);
  }
  g_read_files.clear();
  g_file_system_ready = false;
  return 0;
}

// Sets the file system up on first use; opens with use_cache 0 and block_read 1, and returns 0 for
// a null path, no free slot or a failed open.
int OpenReadFile(const char* path, int async) {
  if (!g_file_system_ready) init_file_system();
  if (!path) return 0;
  int slot = -1;
  for (int i = 0; i < kMaxReadFiles; ++i) {
    if (!g_read_files[static_cast<size_t>(i)].used) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return 0;
  const StreamId stream = g_stream_functions.open(path, 0, 1, async ? 1 : 0);
  if (stream == 0) return 0;
  // Cycles 1..0x7FFF: 0x7FFF % 0x7FFF + 1 is 1, so the check is never 0 and the handle stays
  // positive.
  g_next_check = g_next_check % 0x7FFF + 1;
  ReadFileHandle& h = g_read_files[static_cast<size_t>(slot)];
  h.used = true;
  h.check = g_next_check;
  h.stream = stream;
  h.async_pending = 0;
  return (g_next_check << 16) | (slot + 1);
}

int FileRead_getc(int handle) {
  ReadFileHandle* h = handle_of(handle);
  if (!h) return 0;
  // A handle with an async read pending gives -1 as end of file does.
  if (h->async_pending) return -1;
  if (g_stream_functions.eof(h->stream) != 0) return -1;
  uint8_t byte = 0;
  const size_t got = g_stream_functions.read(&byte, 1, 1, h->stream);
  while (g_stream_functions.idle_check(h->stream) == 0) sched_yield();
  if (got == 0) return -1;
  // Cast through int8_t, so bytes 0x80 to 0xFF come back negative: 0x80 as -128.
  return static_cast<int8_t>(byte);
}

// An unknown or stale handle gives -1 and closes nothing.
int CloseReadFile(int handle) {
  ReadFileHandle* h = handle_of(handle);
  if (!h) return -1;
  release_handle(h);
  return 0;
}
