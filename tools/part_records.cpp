#include "tools/part_records.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/archive.h"
#include "archive/archive_internal.h"

std::atomic<uint64_t> g_record_bytes_read{0};

namespace {

constexpr const char kUnrecorded[] = " unrecorded";

// The name a build gives any entry of a part: printable ASCII without a space, so that one record
// line cannot pass for two.
bool recordable_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

struct HashState {
  HashState() : state(XXH3_createState()) {}
  ~HashState() { XXH3_freeState(state); }
  HashState(const HashState&) = delete;
  HashState& operator=(const HashState&) = delete;
  XXH3_state_t* state;
  std::vector<char> buffer = std::vector<char>(1 << 18);
};

// The size and digest of the file open at fd, read whole from its start.
bool read_digest(int fd, HashState* hash, char* digest, size_t digest_size) {
  bool read_whole = hash->state && XXH3_128bits_reset(hash->state) == XXH_OK;
  uint64_t size = 0;
  while (read_whole) {
    const ssize_t n = ::pread(fd, hash->buffer.data(), hash->buffer.size(), static_cast<off_t>(size));
    if (n == 0) break;
    if (n < 0) {
      read_whole = errno == EINTR;
      continue;
    }
    size += static_cast<uint64_t>(n);
    g_record_bytes_read.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
    read_whole = XXH3_128bits_update(hash->state, hash->buffer.data(), static_cast<size_t>(n)) == XXH_OK;
  }
  if (!read_whole) return false;
  const XXH128_hash_t h = XXH3_128bits_digest(hash->state);
  std::snprintf(digest, digest_size, "%llu %016llx%016llx", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(h.high64), static_cast<unsigned long long>(h.low64));
  return true;
}

using Keys = std::set<std::string>;

// Every extended attribute, names sorted, each name with its value, hashed as one; "-" for none.
// The hash's letter says whether any is a user's ("u", a user.* name) or all the system's ("x"):
// a record of the forms before attributes can only hold that none of them was a user's.
bool attributes_of(int fd, std::string* token) {
  std::vector<char> list;
  for (int tries = 0;; ++tries) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) {
      if (size < 0 && errno != ENOTSUP && errno != ENOSYS) return false;
      token->assign(1, '-');
      return true;
    }
    list.resize(static_cast<size_t>(size));
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<size_t>(got));
      break;
    }
    if (errno != ERANGE || tries > 8) return false;
  }
  std::vector<std::string> names;
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::find(list.begin() + static_cast<long>(at), list.end(), '\0') - list.begin();
    if (end > at) names.emplace_back(list.data() + at, end - at);
    at = end + 1;
  }
  if (names.empty()) {
    *token = "-";
    return true;
  }
  std::sort(names.begin(), names.end());
  const bool users =
      std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("user."); });
  XXH3_state_t* state = XXH3_createState();
  bool read = state && XXH3_64bits_reset(state) == XXH_OK;
  std::vector<char> value;
  for (const std::string& name : names) {
    ssize_t size = -1;
    for (int tries = 0; read && tries < 8; ++tries) {
      size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<size_t>(size));
      size = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (size >= 0 || errno != ERANGE) break;
    }
    if (size < 0) {
      read = false;
      break;
    }
    const uint64_t length = static_cast<uint64_t>(size);
    read = XXH3_64bits_update(state, name.c_str(), name.size() + 1) == XXH_OK &&
           XXH3_64bits_update(state, &length, sizeof length) == XXH_OK &&
           XXH3_64bits_update(state, value.data(), static_cast<size_t>(size)) == XXH_OK;
  }
  if (read) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%c%016llx", users ? 'u' : 'x',
                  static_cast<unsigned long long>(XXH3_64bits_digest(state)));
    *token = hex;
  }
  if (state) XXH3_freeState(state);
  return read;
}

// The one place a record line is made. A file's: its mode, size, the digest of its bytes, owner and
// attributes; a folder's: its mode, owner and attributes. Nothing of when or where: a part's bytes
// are what the game reads, whatever its times say, and a set copied whole by its owner is still the
// build's.
std::string record_line(const std::string& path, const struct stat& st, const char* digest, const std::string& attrs) {
  char line[160];
  const unsigned mode = static_cast<unsigned>(st.st_mode & 07777);
  const unsigned uid = static_cast<unsigned>(st.st_uid), gid = static_cast<unsigned>(st.st_gid);
  if (digest)
    std::snprintf(line, sizeof line, " f %o %s %u:%u %s", mode, digest, uid, gid, attrs.c_str());
  else
    std::snprintf(line, sizeof line, " d %o %u:%u %s", mode, uid, gid, attrs.c_str());
  return path + line;
}

constexpr const char kNoUsersAttributes[] = "*";

// What a line of the forms before owners and attributes stands for once read: its marker's owner,
// and no user.* attribute ("PATH f MODE SIZE XXH3" read as "PATH f MODE SIZE XXH3 UID:GID *").
std::string with_marker_owner(const std::string& line, const std::string& owner) {
  const size_t type = line.find(' ');
  if (type == std::string::npos || (line.compare(type, 3, " f ") != 0 && line.compare(type, 3, " d ") != 0))
    return line;  // "NAME unrecorded" and the like
  const size_t words = static_cast<size_t>(std::count(line.begin(), line.end(), ' ')) + 1;
  return words == (line[type + 1] == 'f' ? 5u : 3u) ? line + " " + owner + " " + kNoUsersAttributes : line;
}

// The line an older form's record holds for an entry described as line: its owner kept, its
// attributes said as "*", which holds only where none is a user's; "" where one is. An older line
// never held them, so an entry given another owner, or a user's attribute, is not as a build left it.
std::string older_form_line(const std::string& line) {
  const size_t attrs = line.rfind(' ');
  if (attrs == std::string::npos || line.compare(attrs + 1, 1, "u") == 0) return "";
  return line.substr(0, attrs + 1) + kNoUsersAttributes;
}

// Whether the recorded line holds the entry described as line.
bool holds(const std::string& recorded, const std::string& line) {
  return recorded == line || recorded == older_form_line(line);
}

// Describes the file name in dir, looked at as st, opened without following a link or waiting on
// anything. False when it cannot be read, or is another file by now.
bool describe_file(int dir, const std::string& name, const std::string& path, const struct stat& st,
                   HashState* hash, std::string* line) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  char digest[64];
  std::string attrs;
  const bool read = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == st.st_dev &&
                    opened.st_ino == st.st_ino && read_digest(fd, hash, digest, sizeof digest) &&
                    attributes_of(fd, &attrs);
  ::close(fd);
  if (read) *line = record_line(path, opened, digest, attrs);
  return read;
}

// The lines of the entry name in dir as path, each entry's after its folder's, names sorted. With
// known, only what a record could name is read: a file is read only where one names its path with
// its mode and size, and the first entry none names ends it, unread; so does a file with a second
// link, whose path *linked receives.
bool describe_entry(int dir, const std::string& name, const std::string& path, std::vector<std::string>* lines,
                    size_t max_lines, HashState* hash, const Keys* known, std::string* linked = nullptr) {
  if (!recordable_name(name) || lines->size() >= max_lines) return false;
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  if (known && !known->count(look_key(path, st))) return false;
  if (known && has_second_link(st)) {
    if (linked) *linked = path;
    return false;
  }
  if (S_ISREG(st.st_mode)) {
    std::string line;
    if (!describe_file(dir, name, path, st, hash, &line)) return false;
    lines->push_back(line);
    return true;
  }
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  std::string folder_line;
  DIR* d = fd < 0 || !folder_record_line_at(fd, path, st, &folder_line) ? nullptr : ::fdopendir(fd);
  if (!d) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  lines->push_back(folder_line);
  std::vector<std::string> names;
  bool fits = true;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // More entries than may be described at all: no need to read the rest of a large folder.
    if (names.size() + lines->size() >= max_lines) {
      fits = false;
      break;
    }
    names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  for (size_t i = 0; fits && i < names.size(); ++i)
    fits = describe_entry(::dirfd(d), names[i], path + "/" + names[i], lines, max_lines, hash, known, linked);
  ::closedir(d);
  return fits;
}

}  // namespace

std::vector<std::vector<std::string>> records_of(const PartRecords& recorded, const std::string& part) {
  std::vector<std::vector<std::string>> records;
  const auto found = recorded.find(part);
  if (found == recorded.end()) return records;
  // Each record begins with the part's own line, its path the part's name alone.
  for (const std::string& line : found->second) {
    if (records.empty() || line.compare(0, part.size() + 1, part + " ") == 0) records.emplace_back();
    records.back().push_back(line);
  }
  return records;
}

bool stands_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& recorded,
                        std::string* linked) {
  const std::vector<std::vector<std::string>> records = records_of(recorded, form);
  if (records.empty()) return false;
  size_t longest = 0;
  Keys known;
  for (const auto& record : records) {
    longest = std::max(longest, record.size());
    for (const std::string& line : record) known.insert(look_key_of_line(line));
  }
  std::vector<std::string> now;
  HashState hash;
  if (!describe_entry(dir, name, form, &now, longest, &hash, &known, linked)) return false;
  const auto same = [](const std::string& recorded_line, const std::string& line) {
    return holds(recorded_line, line);
  };
  return std::any_of(records.begin(), records.end(), [&](const std::vector<std::string>& record) {
    return std::equal(record.begin(), record.end(), now.begin(), now.end(), same);
  });
}

void add_records(PartRecords* to, const PartRecords& from) {
  for (const auto& [part, lines] : from) {
    const std::vector<std::vector<std::string>> have = records_of(*to, part);
    for (const std::vector<std::string>& record : records_of(from, part))
      if (std::find(have.begin(), have.end(), record) == have.end())
        (*to)[part].insert((*to)[part].end(), record.begin(), record.end());
  }
}

bool names_at(int dir, std::vector<std::string>* names) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    const int error_no = errno;
    if (fd >= 0) ::close(fd);
    errno = error_no;
    return false;
  }
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names->push_back(e->d_name);
  ::closedir(d);
  std::sort(names->begin(), names->end());
  return true;
}

bool attributes_token(int fd, std::string* token) { return attributes_of(fd, token); }

bool file_record_line_at(int fd, const std::string& path, const struct stat& st, std::string* line) {
  HashState hash;
  char digest[64];
  std::string attrs;
  if (!S_ISREG(st.st_mode) || !read_digest(fd, &hash, digest, sizeof digest) || !attributes_of(fd, &attrs))
    return false;
  *line = record_line(path, st, digest, attrs);
  return true;
}

bool folder_record_line_at(int fd, const std::string& path, const struct stat& st, std::string* line) {
  std::string attrs;
  if (!S_ISDIR(st.st_mode) || !attributes_of(fd, &attrs)) return false;
  *line = record_line(path, st, nullptr, attrs);
  return true;
}

std::string look_key(const std::string& path, const struct stat& st) {
  char key[64];
  if (S_ISREG(st.st_mode))
    std::snprintf(key, sizeof key, " f %o %llu", static_cast<unsigned>(st.st_mode & 07777),
                  static_cast<unsigned long long>(st.st_size));
  else
    std::snprintf(key, sizeof key, " d %o", static_cast<unsigned>(st.st_mode & 07777));
  return path + key;
}

std::string look_key_of_line(const std::string& line) {
  // "PATH f MODE SIZE ...": four words; "PATH d MODE ...": three.
  const size_t type = line.find(' ');
  const int words = type != std::string::npos && line.compare(type, 3, " f ") == 0 ? 4 : 3;
  size_t end = 0;
  for (int word = 0; word < words && end != std::string::npos; ++word) end = line.find(' ', end + (word != 0));
  return end == std::string::npos ? line : line.substr(0, end);
}

bool recorded_line(const std::set<std::string>& lines, const std::string& line) {
  const std::string older = older_form_line(line);
  return lines.count(line) != 0 || (!older.empty() && lines.count(older) != 0);
}

std::string kept_name(const std::string& name, int n) {
  std::string kept = name + ".kept";
  if (n > 1) kept += '-' + std::to_string(n);
  return kept;
}

constexpr const char kAsidePrefix[] = "aside.";

std::string aside_file_name(const std::string& place) {
  std::string name = kAsidePrefix;
  for (const char c : place) {
    if (c == '/')
      name += "%2F";
    else if (c == '%')
      name += "%25";
    else
      name += c;
  }
  return name;
}

bool aside_file_place(const std::string& name, std::string* place) {
  if (name.rfind(kAsidePrefix, 0) != 0) return false;
  place->clear();
  for (size_t at = sizeof kAsidePrefix - 1; at < name.size(); ++at) {
    if (name[at] != '%') {
      *place += name[at];
      continue;
    }
    const std::string code = name.substr(at + 1, 2);
    if (code != "2F" && code != "25") return false;
    *place += code == "2F" ? '/' : '%';
    at += 2;
  }
  return !place->empty();
}

namespace {

constexpr const char kMarkerFirstLine[] = "placeholder data set";
// The second line names the form of the lines after it. A marker without it, or with another, was
// written by another version: its lines cannot be trusted to mean what this one's do.
// Form 5 holds each entry's owner and a digest of its extended attributes; a line of form 4 or 3
// is read as of the marker's owner, with no attribute of a user's. Form 4 may hold several records
// of one part, each beginning with the part's own line: while a swap runs, the old part's and the
// new one's both count as a build's. Form 3 held one of each.
constexpr const char kMarkerFormLine[] =
    "record 5: each entry's path, f or d, mode; a file's size, XXH3-128 of its bytes; owner uid:gid, XXH3-64 of "
    "its extended attributes or -; a part's records one after another; last, the count of lines";
constexpr const char* kMarkerFormsRead[] = {
    kMarkerFormLine,
    "record 4: each entry's path, f or d, mode; a file's size, XXH3-128 of its bytes; a part's records one after "
    "another; last, the count of lines",
    "record 3: each entry's path, f or d, mode; a file's size, XXH3-128 of its bytes; last, the count of lines",
};
constexpr const char kMarkerCountWord[] = "lines ";
constexpr off_t kLongestMarker = 16 << 20;

// The records in a marker's text; none when it is not whole, *fault saying what is wrong with it.
// owner ("UID:GID") is the marker file's, which a line of an older form is read with.
PartRecords parse_marker(const std::string& text, const std::string& owner, std::string* fault) {
  size_t at = text.find('\n');
  if (text.compare(0, at, kMarkerFirstLine) != 0) {
    const bool cut = at == std::string::npos && std::string_view(kMarkerFirstLine).starts_with(text);
    *fault = text.empty() ? "is empty" : cut ? "is cut short" : "is damaged";
    return {};
  }
  const size_t form_end = text.find('\n', at + 1);
  // The earliest builds wrote the first line alone, with its newline: whole, of another form.
  const bool first_line_alone = at != std::string::npos && at + 1 == text.size();
  const auto form_read = [&](const char* form) { return text.compare(at + 1, form_end - at - 1, form) == 0; };
  if (first_line_alone ||
      (form_end != std::string::npos && std::none_of(std::begin(kMarkerFormsRead), std::end(kMarkerFormsRead), form_read))) {
    *fault = "was written by another version";
    return {};
  }
  // Its last line counts its lines: a marker cut anywhere, at a line's end too, is told apart.
  const size_t last = text.back() == '\n' && text.size() > 1 ? text.rfind('\n', text.size() - 2) : std::string::npos;
  if (form_end == std::string::npos || last < form_end ||
      text.compare(last + 1, sizeof kMarkerCountWord - 1, kMarkerCountWord) != 0) {
    *fault = "is cut short";
    return {};
  }
  const size_t count_at = last + sizeof kMarkerCountWord;
  const std::string count = text.substr(count_at, text.size() - 1 - count_at);
  if (count != std::to_string(std::count(text.begin(), text.end(), '\n'))) {
    *fault = "is damaged";
    return {};
  }
  PartRecords parts;
  for (at = form_end; at < last;) {
    const size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, end - at - 1);
    const size_t part_end = line.find_first_of("/ ");
    if (part_end == 0 || part_end == std::string::npos) {
      *fault = "is damaged";
      return {};
    }
    parts[line.substr(0, part_end)].push_back(with_marker_owner(line, owner));
    at = end;
  }
  return parts;
}


}  // namespace

bool describe_part(int dir, const std::string& name, std::vector<std::string>* lines, size_t max_lines) {
  lines->clear();
  HashState hash;
  return describe_entry(dir, name, name, lines, max_lines, &hash, nullptr);
}

std::string unrecorded_record(const std::string& part) { return part + kUnrecorded; }

std::string marker_text(const PartRecords& parts) {
  std::string text = std::string(kMarkerFirstLine) + "\n" + kMarkerFormLine + "\n";
  size_t count = 3;
  for (const auto& [part, lines] : parts)
    for (const std::string& line : lines) {
      text += line + "\n";
      ++count;
    }
  return text + kMarkerCountWord + std::to_string(count) + "\n";
}

PartRecords read_records(int root, const char* name, std::string* fault) {
  fault->clear();
  const auto unreadable = [fault] { *fault = std::string("cannot be read (") + std::strerror(errno) + ")"; };
  const int fd = ::openat(root, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP)
      *fault = "is a link";
    else
      unreadable();
    return {};
  }
  struct stat st{};
  std::string text;
  if (::fstat(fd, &st) != 0) {
    unreadable();
  } else if (!S_ISREG(st.st_mode)) {
    *fault = "is not a plain file";
  } else if (st.st_size > kLongestMarker) {
    *fault = "is too large (over " + size_words(static_cast<uint64_t>(kLongestMarker)) + ")";
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n > 0) {
        got += static_cast<size_t>(n);
      } else if (n == 0) {
        break;  // shorter now than it was: seen as cut short
      } else if (errno != EINTR) {
        unreadable();
        break;
      }
    }
    text.resize(got);
  }
  ::close(fd);
  const std::string owner = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
  return fault->empty() ? parse_marker(text, owner, fault) : PartRecords{};
}

PartRecords read_marker_records(int root, std::string* fault) { return read_records(root, kPlaceholderMarker, fault); }
