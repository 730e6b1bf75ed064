// The archive set of stream functions: for every path, the archive standing for one of its folders
// (NAME.ext beside folder NAME, at or below the working folder), else the loose file.
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "archive/archive_internal.h"
#include "platform/platform.h"
#include "platform/service_state.h"

namespace {

struct OpenArchive {
  int references = 0;
  ArchiveContext context;
  std::string path;   // the archive with its folder's links resolved
  std::string asked;  // the spelling that last found it, so a lookup spelled alike needs no resolving
  std::string key;    // the key string it was opened with; empty: none
  dev_t device = 0;   // what the open file is: another name of it (a hard link) shares the row
  ino_t inode = 0;
  ~OpenArchive() { close_archive(&context); }
};

struct RoutedStream {
  int kind = 0;  // 0 loose file, 1 archive entry
  LooseFile* loose = nullptr;
  int archive_row = -1;
  ArchiveEntryStream entry;
  std::string shown;  // an entry as the log names it: "01/img/a.png (in 01.qvk)"
  ~RoutedStream() {
    close_archive_stream(&entry);
    if (loose) close_plain_file(loose);
  }
};

struct RoutedSearch {
  int kind = 0;
  int archive_row = -1;
  LooseSearch* loose = nullptr;
  ArchiveSearch archive;
};

struct LastArchive {
  std::string path;    // the archive file as found on disk
  std::string folder;  // the folder it stands for, as the full path spells it; empty: no cache
  int row = -1;
};

SERVICE_STATE std::recursive_mutex g_archive_lock;
SERVICE_STATE int g_archive_layer_ready = 0;
SERVICE_STATE std::array<std::unique_ptr<OpenArchive>, kMaxOpenArchives> g_open_archives;  // nothing allocated before main
SERVICE_STATE int g_open_archive_count = 0;
SERVICE_STATE std::array<std::unique_ptr<RoutedStream>, kMaxOpenStreams> g_open_streams;
SERVICE_STATE int g_open_stream_count = 0;
SERVICE_STATE LastArchive g_last_archive;
SERVICE_STATE std::unordered_set<intptr_t> g_routed_searches;

constexpr StreamId kStreamIdTag = 0xF0000000u;

void give_back(int row) {
  if (row >= 0 && row < kMaxOpenArchives && g_open_archives[row] && g_open_archives[row]->references > 0) {
    --g_open_archives[row]->references;
  }
}

RoutedStream* stream_of(StreamId id) {
  if ((id & ~StreamId{0x0FFFFFFF}) != kStreamIdTag) return nullptr;
  const StreamId row = id & 0x0FFFFFFF;
  if (row >= static_cast<StreamId>(kMaxOpenStreams)) return nullptr;
  return g_open_streams[row].get();
}

std::string archive_extension() { return g_archive_extension.empty() ? std::string("DXA") : g_archive_extension; }

// What cannot be read is named in the log file once however often it is asked for, so a data
// folder that lacks some files, or holds damaged ones, says which and why. Keys: a path alone for
// a missing file, "damaged:" and the path for one that is there but cannot be read.
SERVICE_STATE std::unordered_set<std::string> g_logged_failures;

StreamId log_open_failure(const char* path) {
  if (g_logged_failures.insert(path).second) AppendLogFile(("cannot open " + std::string(path) + "\n").c_str());
  return 0;
}

// The archives found bad this run, by path and key, with why: each is opened once, said once, and from then
// on passed over as an archive that cannot be read, however often its folder is asked for. Kept
// until the program ends, the game library's restarts included.
SERVICE_STATE std::unordered_map<std::string, std::string> g_bad_archives;

// Set while a path is looked up when an archive standing for one of its folders is there but cannot
// be read. Files under it that are missing loose too are not named one by one: its own line says why.
SERVICE_STATE bool g_unreadable_archive_passed = false;

}  // namespace

ArchiveContext* archive_row_context(int row) {
  if (row < 0 || row >= kMaxOpenArchives || !g_open_archives[row]) return nullptr;
  return &g_open_archives[row]->context;
}
int archive_row_references(int row) {
  if (row < 0 || row >= kMaxOpenArchives || !g_open_archives[row]) return -1;
  return g_open_archives[row]->references;
}
int open_archive_count() { return g_open_archive_count; }

void close_unreferenced_archives() {
  std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
  for (auto& row : g_open_archives) {
    if (row && row->references < 1) {
      row.reset();  // closes the archive
      --g_open_archive_count;
    }
  }
}

namespace {

std::string key_in_use() { return g_archive_key_in_use ? std::string(g_archive_key_string) : std::string(); }

// An archive's path as every lookup spells it: its folder with the links resolved, so a language
// folder that is a link finds the archive the start-up check opened. Empty when the folder cannot be
// resolved.
std::string resolved_archive_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path named(path);
  if (!named.has_filename()) return std::string();
  const std::filesystem::path folder =
      std::filesystem::canonical(named.has_parent_path() ? named.parent_path() : std::filesystem::path("."), ec);
  return ec ? std::string() : (folder / named.filename()).string();
}

// A row is shared only by lookups under the key it was opened with: the same bytes read under
// another key are another archive. Within a key, one file is one row however its path is spelled:
// matched by the spelling, then by the resolved path, then by what the file is.
int open_archive_keyed(int hint, const std::string& path, const std::string& key, const char** why) {
  std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
  auto asked_alike = [&](int i) {
    const OpenArchive& row = *g_open_archives[i];
    return row.key == key && (row.asked == path || row.path == path);
  };
  auto share = [&](int i) {
    ++g_open_archives[i]->references;
    g_open_archives[i]->asked = path;
    return i;
  };
  if (hint >= 0 && hint < kMaxOpenArchives && g_open_archives[hint] && asked_alike(hint)) return share(hint);
  // The scan stops after the last row in use; the new row is the last empty row it passed.
  int empty = -1;
  for (int i = 0, seen = 0; i < kMaxOpenArchives && seen < g_open_archive_count; ++i) {
    if (!g_open_archives[i]) {
      empty = i;
      continue;
    }
    ++seen;
    if (asked_alike(i)) return share(i);
  }
  std::string resolved = resolved_archive_path(path);
  if (resolved.empty()) resolved = path;
  struct stat st;
  const bool known = ::stat(resolved.c_str(), &st) == 0;
  for (int i = 0; i < kMaxOpenArchives; ++i) {
    const OpenArchive* row = g_open_archives[i].get();
    if (row && row->key == key &&
        (row->path == resolved || (known && row->device == st.st_dev && row->inode == st.st_ino))) {
      return share(i);
    }
  }
  if (g_open_archive_count >= kMaxOpenArchives) {
    close_unreferenced_archives();
    if (g_open_archive_count >= kMaxOpenArchives) return -1;
    empty = -1;
  }
  for (int i = 0; i < kMaxOpenArchives && empty < 0; ++i) {
    if (!g_open_archives[i]) empty = i;
  }
  if (empty < 0) return -1;
  const std::string bad_key = resolved + '\0' + key;
  if (const auto bad = g_bad_archives.find(bad_key); bad != g_bad_archives.end()) {
    if (why) *why = bad->second.c_str();
    return -1;
  }
  auto row = std::unique_ptr<OpenArchive>(new (std::nothrow) OpenArchive);
  if (!row) return -1;
  const char* reason = nullptr;
  if (open_archive_file(&row->context, resolved.c_str(), key.empty() ? nullptr : key.c_str(), &reason) != 0) {
    try {
      reason = g_bad_archives.emplace(bad_key, reason ? reason : "it cannot be read").first->second.c_str();
    } catch (const std::bad_alloc&) {
    }
    if (why) *why = reason;
    return -1;
  }
  struct stat opened;
  if (::fstat(row->context.file->fd, &opened) == 0) {
    row->device = opened.st_dev;
    row->inode = opened.st_ino;
  }
  row->references = 1;
  row->path = resolved;
  row->asked = path;
  row->key = key;
  g_open_archives[empty] = std::move(row);
  ++g_open_archive_count;
  return empty;
}

}  // namespace

int open_archive_shared(int hint, const std::string& path, const char** why) {
  return open_archive_keyed(hint, path, key_in_use(), why);
}

int find_archive_for_path(const char* path, int* row_out, std::string* inner_path) {
  if (!path) return -1;
  std::string cwd;
  plain_stream_functions().get_current_dir(&cwd);
  std::string base, full;
  make_full_path(cwd.c_str(), &base, "/");
  make_full_path(path, &full, base.c_str());
  // Archives are looked for only at or below the working folder.
  const std::string prefix = base == "/" ? base : base + "/";
  if (full.size() <= prefix.size() || full.compare(0, prefix.size(), prefix) != 0) return -1;

  int row = -1;
  size_t inner_start = 0;
  const std::string& cached = g_last_archive.folder;
  if (!cached.empty() && cached.size() > prefix.size() && cached.compare(0, prefix.size(), prefix) == 0 &&
      full.size() > cached.size() && full.compare(0, cached.size(), cached) == 0 && full[cached.size()] == '/') {
    row = open_archive_shared(g_last_archive.row, g_last_archive.path);
    if (row < 0) return -1;
    g_last_archive.row = row;
    inner_start = cached.size() + 1;
  } else {
    const std::string extension = archive_extension();
    size_t pos = prefix.size();
    for (;;) {
      const size_t sep = full.find('/', pos);
      if (sep == std::string::npos) return -1;  // the file name itself is never a candidate
      const std::string folder = full.substr(0, sep);
      const std::string candidate = resolve_path_nocase(folder + "." + extension);
      const std::string shown = candidate.size() > prefix.size() ? candidate.substr(prefix.size()) : candidate;
      int error = 0;
      const EntryKind kind = entry_kind(candidate.c_str(), &error);
      if (kind == EntryKind::kFile) {
        const char* why = nullptr;
        row = open_archive_shared(-1, candidate, &why);
        if (row >= 0) {
          g_last_archive.path = candidate;
          g_last_archive.folder = folder;
          g_last_archive.row = row;
          inner_start = sep + 1;
          break;
        }
        if (why) {
          log_unreadable_data(("archive " + shown).c_str(), why);
          g_unreadable_archive_passed = true;
        }
      } else if (kind != EntryKind::kNothing) {
        // Below a folder that is a link loop every name loops: the folder is named, once, not each
        // archive looked for in it.
        std::string culprit;
        if (const std::string why = kind == EntryKind::kLinkLoop ? folder_above_problem(candidate, &culprit) : "";
            !why.empty()) {
          log_unreadable_data((culprit.size() > prefix.size() ? culprit.substr(prefix.size()) : culprit).c_str(),
                              why.c_str());
          g_unreadable_archive_passed = true;
          return -1;
        }
        // A folder, a pipe, a device or a broken link by the archive's name is named, never opened.
        log_unreadable_data(("archive " + shown).c_str(), entry_kind_problem(kind, error, EntryKind::kFile).c_str());
        g_unreadable_archive_passed = true;
      }
      pos = sep + 1;
    }
  }
  *row_out = row;
  if (inner_path) {
    const std::string inner = full.substr(inner_start);
    if (!utf8_to_code_page(inner, g_open_archives[row]->context.code_page, inner_path)) *inner_path = inner;
  }
  return 0;
}

int init_archive_layer() {
  std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
  if (g_archive_layer_ready) return -1;
  // Archives the data folder's check opened stay open: the game reads from those very files.
  g_archive_layer_ready = 1;
  return 0;
}

int end_archive_layer() {
  std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
  if (!g_archive_layer_ready) return -1;
  close_unreferenced_archives();
  g_archive_layer_ready = 0;
  return 0;
}

namespace {

StreamId open_stream(const char* path, int use_cache, int block_read, int async) {
  if (!g_archive_layer_ready) init_archive_layer();
  std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
  if (!path) return 0;
  if (g_open_stream_count >= kMaxOpenStreams) {
    AppendLogFile("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  int slot = -1;
  for (int i = 0; i < kMaxOpenStreams; ++i) {
    if (!g_open_streams[i]) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return 0;
  auto stream = std::unique_ptr<RoutedStream>(new (std::nothrow) RoutedStream);
  if (!stream) {
    AppendLogFile("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  int row = -1;
  std::string inner;
  g_unreadable_archive_passed = false;
  if (find_archive_for_path(path, &row, &inner) == 0) {
    stream->kind = 1;
    stream->archive_row = row;
    // A file missing from the archive standing for its folder is not looked for loose.
    const char* why = nullptr;
    const std::string& archive = g_open_archives[row]->path;
    stream->shown = path + (" (in " + archive.substr(archive.rfind('/') + 1) + ")");
    if (open_archive_stream(&stream->entry, &g_open_archives[row]->context, inner.c_str(), &why) != 0) {
      give_back(row);
      if (!why) return log_open_failure(path);
      log_unreadable_data(stream->shown.c_str(), why);
      return 0;
    }
  } else {
    stream->kind = 0;
    stream->loose = open_plain_file(path, use_cache, block_read, async);
    if (!stream->loose) {
      if (g_unreadable_archive_passed) return 0;
      std::string culprit;
      const std::string why = loose_open_problem(path, &culprit);
      if (why.empty()) return log_open_failure(path);
      log_unreadable_data(culprit.c_str(), why.c_str());
      return 0;
    }
  }
  g_open_streams[slot] = std::move(stream);
  ++g_open_stream_count;
  return kStreamIdTag | static_cast<StreamId>(slot);
}

int close_stream(StreamId id) {
  std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
  RoutedStream* s = stream_of(id);
  if (!s) return -1;
  if (s->kind == 1) give_back(s->archive_row);
  g_open_streams[id & 0x0FFFFFFF].reset();  // closes the entry stream or the loose file
  --g_open_stream_count;
  return 0;
}

int64_t tell_stream(StreamId id) {
  RoutedStream* s = stream_of(id);
  if (!s) return -1;
  return static_cast<int64_t>(s->kind == 1 ? tell_archive_stream(&s->entry) : s->loose->position);
}

int seek_stream(StreamId id, int64_t offset, int whence) {
  RoutedStream* s = stream_of(id);
  if (!s) return -1;
  return s->kind == 1 ? seek_archive_stream(&s->entry, offset, whence) : seek_plain_file(s->loose, offset, whence);
}

size_t read_stream(void* buffer, size_t size, size_t count, StreamId id) {
  RoutedStream* s = stream_of(id);
  if (!s || size == 0) return 0;
  if (s->kind == 0) return read_plain_file(buffer, size, count, s->loose);
  uint64_t bytes;
  if (__builtin_mul_overflow(static_cast<uint64_t>(size), static_cast<uint64_t>(count), &bytes)) {
    bytes = ~uint64_t{0} / size * size;
  }
  const uint64_t got = read_archive_stream(&s->entry, buffer, bytes);
  // An entry is unpacked by its first read: what stops that is said as the open says damage.
  if (got == 0 && !s->entry.failure.empty()) log_unreadable_data(s->shown.c_str(), s->entry.failure.c_str());
  return static_cast<size_t>(got / size);
}

int is_stream_eof(StreamId id) {
  RoutedStream* s = stream_of(id);
  if (!s) return -1;
  return s->kind == 1 ? is_archive_stream_eof(&s->entry) : (s->loose->eof ? -1 : 0);
}

int is_stream_idle(StreamId id) { return stream_of(id) ? 1 : -1; }

int set_current_dir(const char* path) {
  plain_stream_functions().set_current_dir(path);
  return 0;
}

int get_current_dir(std::string* out) {
  plain_stream_functions().get_current_dir(out);
  return 0;
}

RoutedSearch* search_of(intptr_t id) {
  return g_routed_searches.count(id) ? reinterpret_cast<RoutedSearch*>(id) : nullptr;
}

intptr_t find_first(const char* path, FileInfo* info) {
  if (!path) return -1;
  auto search = std::unique_ptr<RoutedSearch>(new (std::nothrow) RoutedSearch);
  if (!search) return -1;
  int row = -1;
  std::string inner;
  if (find_archive_for_path(path, &row, &inner) == 0) {
    search->kind = 1;
    search->archive_row = row;
    if (find_archive_first(&search->archive, &g_open_archives[row]->context, inner.c_str(), info) != 0) {
      give_back(row);
      return -1;
    }
  } else {
    search->kind = 0;
    search->loose = find_first_plain(path, info);
    if (!search->loose) return -1;
  }
  const auto id = reinterpret_cast<intptr_t>(search.release());
  g_routed_searches.insert(id);
  return id;
}

int find_next(intptr_t id, FileInfo* info) {
  RoutedSearch* s = search_of(id);
  if (!s) return -1;
  return s->kind == 1 ? find_archive_next(&s->archive, info) : find_next_plain(s->loose, info);
}

int find_close(intptr_t id) {
  RoutedSearch* s = search_of(id);
  if (!s) return -1;
  if (s->kind == 1) {
    give_back(s->archive_row);
  } else {
    find_close_plain(s->loose);
  }
  g_routed_searches.erase(id);
  delete s;
  return 0;
}

constexpr StreamFunctions kArchiveStreamFunctions = {
    open_stream,     close_stream, tell_stream, seek_stream, read_stream, is_stream_eof,
    is_stream_idle,  set_current_dir, get_current_dir, find_first, find_next, find_close,
};

}  // namespace

const StreamFunctions& archive_stream_functions() { return kArchiveStreamFunctions; }

void log_unreadable_data(const char* what, const char* why) {
  std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
  if (!what || !g_logged_failures.insert("damaged:" + std::string(what)).second) return;
  AppendLogFile(("cannot read " + std::string(what) + ": " + (why ? why : "it is damaged") + "\n").c_str());
}

bool archive_file_readable(const char* path, const char* key_string, std::string* why) {
  // Opened as every lookup finds it (its folder's links resolved), and kept open unreferenced: the
  // game later reads this same file, and one found bad is not opened again.
  const std::string resolved = resolved_archive_path(path ? path : "");
  const char* reason = nullptr;
  bool opened = false;
  if (resolved.empty()) {
    ArchiveContext context;
    opened = open_archive_file(&context, path, key_string, &reason) == 0;
    close_archive(&context);
  } else {
    std::lock_guard<std::recursive_mutex> hold(g_archive_lock);
    const std::string key = key_string ? std::string(key_string).substr(0, archive_cipher::kKeySize) : std::string();
    const int row = open_archive_keyed(-1, resolved, key, &reason);
    opened = row >= 0;
    give_back(row);
  }
  if (why) *why = opened ? "" : reason ? reason : "it cannot be read";
  return opened;
}

SERVICE_STATE StreamFunctions g_stream_functions = kArchiveStreamFunctions;
