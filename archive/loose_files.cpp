// Loose files: plain synchronous reads of files as they lie on disk, and folder searches.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <unordered_set>

#include "archive/archive_internal.h"
#include "platform/service_state.h"

namespace {

// Folds only the bytes 'A' to 'Z', so bytes of multibyte characters pass unchanged and only ASCII
// letters match regardless of case.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares a, whose length is known, with the NUL-terminated b; a '\0' in b before a ends is a
// mismatch, so b is never read past its end, and the final check rejects a b that is longer than
// a.
bool equal_nocase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return b[i] == '\0';
}

// Uses lstat, so a dangling link counts as present and resolve_path_nocase keeps it as written
// rather than searching for another name.
bool path_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Ids handed out by the plain set's table, so a stale or made-up id is refused.
SERVICE_STATE std::mutex g_plain_ids_lock;
// Each id is the address of a LooseFile (or, in the second set, a LooseSearch) cast to an integer.
// It stays in its set from a successful open or first find until it is closed, so a stale or
// invented id is refused before it is ever used as a pointer; one mutex guards both sets.
SERVICE_STATE std::unordered_set<uintptr_t> g_plain_files;
SERVICE_STATE std::unordered_set<uintptr_t> g_plain_searches;

bool plain_id_known(std::unordered_set<uintptr_t>& ids, uintptr_t id) {
  std::lock_guard<std::mutex> hold(g_plain_ids_lock);
  return ids.count(id) != 0;
}
void plain_id_add(std::unordered_set<uintptr_t>& ids, uintptr_t id) {
  std::lock_guard<std::mutex> hold(g_plain_ids_lock);
  ids.insert(id);
}
void plain_id_remove(std::unordered_set<uintptr_t>& ids, uintptr_t id) {
  std::lock_guard<std::mutex> hold(g_plain_ids_lock);
  ids.erase(id);
}

}  // namespace

// Backslashes become slashes first. A path that exists as written is returned unchanged. Otherwise
// each missing element is replaced by a same-but-for-ASCII-case name in the folder built so far.
// For example, "Data\\PICS\\a.png" on a disk holding "data/pics/a.png" becomes "data/pics/a.png".
// If a folder cannot be opened or an element has no match, the slash-converted input comes back as
// it was.
std::string resolve_path_nocase(const std::string& input) {
  std::string path = input;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path_exists(path)) return path;
  std::string out;
  size_t i = 0;
  if (path[0] == '/') {
    out = "/";
    i = 1;
  }
  // The loop runs with i <= size so the last element is handled even after a trailing slash; end
  // == size marks it as last.
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    const std::string element = path.substr(i, end - i);
    const bool last = end >= path.size();
    if (!element.empty()) {
      std::string candidate = out + element;
      // "." and ".." are kept verbatim, never searched for.
      if (element != "." && element != ".." && !path_exists(candidate)) {
        DIR* dir = ::opendir(out.empty() ? "." : out.c_str());
        if (!dir) return path;
        std::string best;
        while (const dirent* e = ::readdir(dir)) {
          // The smallest of several matching names, so the choice does not depend on readdir order.
          if (equal_nocase(element, e->d_name) && (best.empty() || best > e->d_name)) best = e->d_name;
        }
        ::closedir(dir);
        if (best.empty()) return path;
        candidate = out + best;
      }
      out = candidate;
      if (!last) out += '/';
    } else if (!last && !out.empty() && out.back() != '/') {
      out += '/';
    }
    i = end + 1;
  }
  return out;
}

// Follows links through stat. ELOOP gives kLinkLoop. ENOENT or ENOTDIR give kDanglingLink when
// lstat finds a link there, and kNothing otherwise. Any other failure gives kUnknown with its
// errno in *error. A null or empty path is kNothing with no error.
EntryKind entry_kind(const char* path, int* error) {
  if (error) *error = 0;
  if (!path || !*path) return EntryKind::kNothing;
  struct stat st;
  if (::stat(path, &st) != 0) {
    const int failure = errno;
    if (failure == ELOOP) return EntryKind::kLinkLoop;
    if (failure == ENOENT || failure == ENOTDIR) {
      // A link whose target is gone is there all the same.
      struct stat link;
      return ::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) ? EntryKind::kDanglingLink : EntryKind::kNothing;
    }
    if (error) *error = failure;
    return EntryKind::kUnknown;
  }
  return entry_kind_of_mode(st.st_mode);
}

const char* entry_kind_words(EntryKind kind) {
  switch (kind) {
    case EntryKind::kNothing: return "nothing";
    case EntryKind::kFile: return "a file";
    case EntryKind::kFolder: return "a folder";
    case EntryKind::kPipe: return "a named pipe";
    case EntryKind::kDevice: return "a device";
    case EntryKind::kSocket: return "a socket";
    case EntryKind::kLinkLoop: return "a link loop";
    case EntryKind::kDanglingLink: return "a dangling link";
    case EntryKind::kUnknown: break;
  }
  return "something that cannot be looked at";
}

std::string entry_kind_problem(const char* path, EntryKind wanted) {
  int error = 0;
  const EntryKind kind = entry_kind(path, &error);
  return entry_kind_problem(kind, error, wanted);
}

std::string entry_kind_problem(EntryKind kind, int error, EntryKind wanted) {
  return entry_kind_problem(kind, error, wanted, "it");
}

// Empty when kind is wanted. kUnknown says why it could not be looked at when error is set. Other
// mismatches name both kinds: kPipe against kFile gives "it is a named pipe, not a file".
std::string entry_kind_problem(EntryKind kind, int error, EntryKind wanted, const std::string& subject) {
  if (kind == wanted) return "";
  switch (kind) {
    case EntryKind::kNothing: return subject + " does not exist";
    case EntryKind::kLinkLoop:
    case EntryKind::kDanglingLink: return subject + " is " + entry_kind_words(kind);
    case EntryKind::kUnknown:
      return error ? subject + " cannot be looked at (" + std::string(std::strerror(error)) + ")"
                   : subject + " is something other than a file or a folder";
    default: return subject + " is " + entry_kind_words(kind) + ", not " + entry_kind_words(wanted);
  }
}

// Checks each prefix that ends just before a '/', never the final element. The search starts at
// index 1, so a leading "/" is not checked. Prefixes ending in an empty or "." element are
// skipped, but "../" is not. For "a/b.txt/c", where b.txt is a file, "a" passes and "a/b.txt" is
// returned as kFile. When all prefixes are folders the result is kFolder and *at is cleared.
EntryKind first_not_folder_above(const std::string& path, std::string* at, int* error) {
  for (size_t sep = path.find('/', 1); sep != std::string::npos; sep = path.find('/', sep + 1)) {
    // "a//b" and "a/./b" look at "a" once.
    if (path[sep - 1] == '/' || (path[sep - 1] == '.' && (sep == 1 || path[sep - 2] == '/'))) continue;
    const std::string folder = path.substr(0, sep);
    int looked = 0;
    const EntryKind kind = entry_kind(folder.c_str(), &looked);
    if (kind != EntryKind::kFolder) {
      *at = folder;
      if (error) *error = looked;
      return kind;
    }
  }
  at->clear();
  if (error) *error = 0;
  return EntryKind::kFolder;
}

// Unlike folder_above_words, a missing folder counts as a problem here, giving "it does not
// exist".
std::string folder_above_problem(const std::string& path, std::string* culprit) {
  int error = 0;
  const EntryKind kind = first_not_folder_above(path, culprit, &error);
  return entry_kind_problem(kind, error, EntryKind::kFolder);
}

// With named, the folder itself is the subject ("x is a file, not a folder"); otherwise it leads
// the line as "x: it is a file, not a folder". shown rewrites the name before either form is
// built.
std::string folder_above_words(const std::string& path, bool named,
                               const std::function<std::string(const std::string&)>& shown) {
  std::string at;
  int error = 0;
  const EntryKind kind = first_not_folder_above(path, &at, &error);
  // A missing folder is left to the caller's own words: many a caller makes it.
  if (kind == EntryKind::kFolder || kind == EntryKind::kNothing) return "";
  if (shown) at = shown(at);
  return named ? entry_kind_problem(kind, error, EntryKind::kFolder, at)
               : at + ": " + entry_kind_problem(kind, error, EntryKind::kFolder);
}

// Fast path: a non-empty folder without a trailing slash, a doubled slash or a "." element is
// joined with one slash. Otherwise folder is rebuilt from its non-empty, non-"." elements. So
// "a/./b" with "c" gives "a/b/c", "/" with "c" gives "/c", and "." with "" gives ".".
std::string path_below(const std::string& folder, const std::string& below) {
  // Called for each entry of a tree: a folder written so already is joined as it is.
  bool written_so = !folder.empty() && !below.empty() && folder.back() != '/';
  for (size_t i = 0; written_so && i < folder.size(); ++i) {
    const bool starts_element = i == 0 || folder[i - 1] == '/';
    if (starts_element && ((folder[i] == '/' && i > 0) ||
                           (folder[i] == '.' && (i + 1 == folder.size() || folder[i + 1] == '/'))))
      written_so = false;
  }
  if (written_so) {
    std::string path;
    path.reserve(folder.size() + 1 + below.size());
    return path.append(folder).append(1, '/').append(below);
  }
  // folder as the user would have written it: no "." elements, no doubled or trailing slashes.
  std::string path = !folder.empty() && folder[0] == '/' ? "/" : "";
  for (size_t start = 0; start < folder.size();) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    if (end > start && !(end - start == 1 && folder[start] == '.')) {
      if (!path.empty() && path.back() != '/') path += '/';
      path.append(folder, start, end - start);
    }
    start = end + 1;
  }
  if (below.empty()) return path.empty() ? "." : path;
  if (path.empty()) return below;
  return path.back() == '/' ? path + below : path + "/" + below;
}

// Returns "" for a null or empty path. For anything present other than a loop, the resolved path
// is the culprit, and the reason is its kind when it is not a file, or missing read permission. A
// missing file under sound folders returns "" as well, leaving the reason to the open itself.
std::string loose_open_problem(const char* path, std::string* culprit) {
  if (!path || !*path) return "";
  const std::string resolved = resolve_path_nocase(path);
  int error = 0;
  const EntryKind kind = entry_kind(resolved.c_str(), &error);
  // A path through a link loop is a loop too: the folder that loops is named, not the file.
  if (kind != EntryKind::kNothing && kind != EntryKind::kLinkLoop) {
    *culprit = resolved;
    const std::string why = entry_kind_problem(kind, error, EntryKind::kFile);
    if (!why.empty()) return why;
    return ::access(resolved.c_str(), R_OK) != 0 ? "it may not be read (permissions)" : "";
  }
  // The first folder element that is not there as a folder, missing ones too: it is named once in
  // place of every file below it (an absent language would otherwise name each of its pictures).
  if (std::string why = folder_above_problem(resolved, culprit); !why.empty()) return why;
  if (kind == EntryKind::kLinkLoop) {
    *culprit = resolved;
    return entry_kind_problem(kind, error, EntryKind::kFile);
  }
  return "";
}

// use_cache and block_read are ignored. The case-insensitive lookup runs only when nothing is
// there as written; because entry_kind follows links, a dangling link is not rewritten. The size
// is fixed from fstat at open, so reads never go past it even if the file grows later.
LooseFile* open_plain_file(const char* path, int /*use_cache*/, int /*block_read*/, int async) {
  if (!path || !*path) return nullptr;
  std::string name = path;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (entry_kind(name.c_str()) == EntryKind::kNothing) name = resolve_path_nocase(name);
  std::string why;
  const int fd = open_named_file(name.c_str(), &why);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  LooseFile* file = new (std::nothrow) LooseFile;
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  file->fd = fd;
  file->size = static_cast<uint64_t>(st.st_size);
  file->async = async;
  return file;
}

// A close that fails other than with EINTR returns -1 and keeps the LooseFile, so the caller still
// holds it; EINTR counts as closed.
int close_plain_file(LooseFile* file) {
  if (!file) return -1;
  if (::close(file->fd) != 0 && errno != EINTR) return -1;
  delete file;
  return 0;
}

// whence 0, 1 and 2 are start, current position and size. The target saturates on overflow and is
// clamped to [0, size]. For example, with size 100 and position 90, +20 from the current position
// lands on 100. Any valid whence succeeds and clears eof.
int seek_plain_file(LooseFile* file, int64_t offset, int whence) {
  int64_t base;
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = static_cast<int64_t>(file->position); break;
    case 2: base = static_cast<int64_t>(file->size); break;
    default: return -1;
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  if (target < 0) target = 0;
  if (static_cast<uint64_t>(target) > file->size) target = static_cast<int64_t>(file->size);
  // Reads use pread at the position, so the descriptor's own offset needs no move.
  file->position = static_cast<uint64_t>(target);
  file->eof = 0;
  return 0;
}

// Returns whole elements only. A request past the end is cut to the elements that fit: size 4,
// count 10 with 18 bytes left reads 4 elements, 16 bytes. eof is set only when not one element
// fits. pread moves at most 1 GiB at a time and stops on an error or an early end. position still
// advances by every byte read, even part of an element.
size_t read_plain_file(void* buffer, size_t size, size_t count, LooseFile* file) {
  if (size == 0) return 0;
  if (file->position >= file->size) {
    file->eof = 1;
    return 0;
  }
  const uint64_t left = file->size - file->position;
  uint64_t bytes;
  if (__builtin_mul_overflow(static_cast<uint64_t>(size), static_cast<uint64_t>(count), &bytes) || bytes > left) {
    count = static_cast<size_t>(left / size);
    if (count == 0) {
      file->eof = 1;
      return 0;
    }
    bytes = static_cast<uint64_t>(size) * count;
  }
  uint64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < bytes) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(bytes - done, 1u << 30));
    const ssize_t got = ::pread(file->fd, out + done, chunk, static_cast<off_t>(file->position + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (got == 0) break;
    done += static_cast<uint64_t>(got);
  }
  file->position += done;
  return static_cast<size_t>(done / size);
}

// ---- wildcard searches ------------------------------------------------------------------------------

bool match_wildcard(const std::string& pattern, const std::string& name, bool fold) {
  // '*' matches any run and '?' any single byte. On a mismatch the last '*' is made to take one
  // more name byte and matching resumes. Traced: "a*c" against "abcbc" first ends with "c" matched
  // at index 2, then backtracks until the final "c" lines up, giving true.
  auto same = [fold](char a, char b) { return fold ? lower_ascii(a) == lower_ascii(b) : a == b; };
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Steps by archive_char_size so a separator-valued byte inside a multibyte character of the code
// page is not taken for one. The cut is at the last '\\', '/' or ':', so "data\\*.png" gives
// folder "data" and pattern "*.png".
void split_find_pattern(const std::string& path, std::string* folder, std::string* pattern, int code_page) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); i += archive_char_size(path.c_str() + i, code_page)) {
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i;
  }
  if (cut == std::string::npos) {
    folder->clear();
    *pattern = path;
  } else {
    *folder = path.substr(0, cut);
    *pattern = path.substr(cut + 1);
  }
}

// Converts in local time, with a full year and months from 1. A time localtime_r cannot convert
// leaves a default-constructed date.
void unix_time_to_date(int64_t seconds, DateData* out) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  if (!::localtime_r(&t, &parts)) {
    *out = DateData{};
    return;
  }
  *out = DateData{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// All matches are gathered by the first call; next is the index of the one to hand out next.
struct LooseSearch {
  std::vector<FileInfo> matches;
  size_t next = 0;
};

// Reads the whole folder once and matches names without regard to ASCII case, so "." and ".." are
// matched too by a pattern like "*". When there is no match nothing is returned; otherwise the
// first match is already in info.
LooseSearch* find_first_plain(const char* pattern_path, FileInfo* info) {
  if (!pattern_path) return nullptr;
  std::string folder, pattern;
  split_find_pattern(pattern_path, &folder, &pattern);
  if (pattern.empty()) return nullptr;
  std::string dir_path = folder.empty() ? std::string(".") : resolve_path_nocase(folder);
  if (dir_path.empty()) dir_path.assign(1, '/');
  DIR* dir = ::opendir(dir_path.c_str());
  if (!dir) return nullptr;
  auto* search = new (std::nothrow) LooseSearch;
  if (!search) {
    ::closedir(dir);
    return nullptr;
  }
  while (const dirent* e = ::readdir(dir)) {
    if (!match_wildcard(pattern, e->d_name, true)) continue;
    FileInfo found;
    found.name = e->d_name;
    struct stat st;
    // stat follows links, so a link to a folder is listed as a folder. ctime here is the
    // status-change time. An entry whose stat fails is still listed, with its name and default
    // fields.
    if (::stat((dir_path + "/" + found.name).c_str(), &st) == 0) {
      found.directory = S_ISDIR(st.st_mode) ? 1 : 0;
      found.size = found.directory ? 0 : static_cast<uint64_t>(st.st_size);
      unix_time_to_date(st.st_ctime, &found.creation_time);
      unix_time_to_date(st.st_mtime, &found.last_write_time);
    }
    search->matches.push_back(std::move(found));
  }
  ::closedir(dir);
  // The file system's order varies; names in byte order keep results repeatable.
  std::sort(search->matches.begin(), search->matches.end(),
            [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
  if (search->matches.empty()) {
    delete search;
    return nullptr;
  }
  if (find_next_plain(search, info) != 0) {
    delete search;
    return nullptr;
  }
  return search;
}

// Returns -1 once every match has been handed out; a null info just skips one.
int find_next_plain(LooseSearch* search, FileInfo* info) {
  if (search->next >= search->matches.size()) return -1;
  if (info) *info = search->matches[search->next];
  ++search->next;
  return 0;
}

int find_close_plain(LooseSearch* search) {
  delete search;
  return 0;
}

// ---- the plain set --------------------------------------------------------------------------------

namespace {

// The id is the LooseFile's address, honoured only while it is in g_plain_files.
LooseFile* plain_file(StreamId id) {
  return plain_id_known(g_plain_files, id) ? reinterpret_cast<LooseFile*>(id) : nullptr;
}

StreamId plain_open(const char* path, int use_cache, int block_read, int async) {
  LooseFile* file = open_plain_file(path, use_cache, block_read, async);
  if (!file) return 0;
  const auto id = reinterpret_cast<StreamId>(file);
  plain_id_add(g_plain_files, id);
  return id;
}
// When the close fails, the id stays known, matching the LooseFile that close_plain_file kept.
int plain_close(StreamId id) {
  LooseFile* file = plain_file(id);
  if (!file || close_plain_file(file) != 0) return -1;
  plain_id_remove(g_plain_files, id);
  return 0;
}
int64_t plain_tell(StreamId id) {
  LooseFile* file = plain_file(id);
  return file ? static_cast<int64_t>(file->position) : -1;
}
int plain_seek(StreamId id, int64_t offset, int whence) {
  LooseFile* file = plain_file(id);
  return file ? seek_plain_file(file, offset, whence) : -1;
}
size_t plain_read(void* buffer, size_t size, size_t count, StreamId id) {
  LooseFile* file = plain_file(id);
  return file ? read_plain_file(buffer, size, count, file) : 0;
}
// Returns -1 both at end of file and for an unknown id, and 0 otherwise.
int plain_eof(StreamId id) {
  LooseFile* file = plain_file(id);
  if (!file) return -1;
  return file->eof ? -1 : 0;
}
int plain_idle(StreamId id) { return plain_file(id) ? 1 : -1; }

// The path is resolved case-insensitively; returns 1 on success, 0 otherwise.
int plain_set_current_dir(const char* path) {
  if (!path) return 0;
  return ::chdir(resolve_path_nocase(path).c_str()) == 0 ? 1 : 0;
}

// The buffer starts at 256 bytes and doubles on ERANGE (512, 1024, ...). The result is the length
// of the path, or 0 with out cleared on any other failure.
int plain_get_current_dir(std::string* out) {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      if (out) *out = buffer;
      return static_cast<int>(buffer.size());
    }
    if (errno != ERANGE) {
      if (out) out->clear();
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Returns -1 when the folder cannot be read or nothing matches; otherwise the id is the
// LooseSearch's address.
intptr_t plain_find_first(const char* path, FileInfo* info) {
  LooseSearch* search = find_first_plain(path, info);
  if (!search) return -1;
  const auto id = reinterpret_cast<intptr_t>(search);
  plain_id_add(g_plain_searches, static_cast<uintptr_t>(id));
  return id;
}
int plain_find_next(intptr_t id, FileInfo* info) {
  if (!plain_id_known(g_plain_searches, static_cast<uintptr_t>(id))) return -1;
  return find_next_plain(reinterpret_cast<LooseSearch*>(id), info);
}
// The id is forgotten before the search is freed, so it cannot be used again afterwards.
int plain_find_close(intptr_t id) {
  if (!plain_id_known(g_plain_searches, static_cast<uintptr_t>(id))) return -1;
  plain_id_remove(g_plain_searches, static_cast<uintptr_t>(id));
  return find_close_plain(reinterpret_cast<LooseSearch*>(id));
}

// Initialized by position, so the order must follow StreamFunctions' fields: open, close, tell,
// seek, read, eof, idle, the two current-folder calls, then the three find calls.
constexpr StreamFunctions kPlainStreamFunctions = {
    plain_open,     plain_close,           plain_tell,            plain_seek,
    plain_read,     plain_eof,             plain_idle,            plain_set_current_dir,
    plain_get_current_dir, plain_find_first, plain_find_next,     plain_find_close,
};

}  // namespace

const StreamFunctions& plain_stream_functions() { return kPlainStreamFunctions; }
