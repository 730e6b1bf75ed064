#include "tools/part_records.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/archive.h"
#include "archive/archive_internal.h"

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
    read_whole = XXH3_128bits_update(hash->state, hash->buffer.data(), static_cast<size_t>(n)) == XXH_OK;
  }
  if (!read_whole) return false;
  const XXH128_hash_t h = XXH3_128bits_digest(hash->state);
  std::snprintf(digest, digest_size, "%llu %016llx%016llx", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(h.high64), static_cast<unsigned long long>(h.low64));
  return true;
}

// The same for the plain file name in dir, described as st: opened without following a link or
// waiting on anything. False when it cannot be read, or is another file by now.
bool file_digest(int dir, const std::string& name, const struct stat& st, HashState* hash, char* digest,
                 size_t digest_size) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  const bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == st.st_dev &&
                    opened.st_ino == st.st_ino;
  const bool read = same && read_digest(fd, hash, digest, digest_size);
  ::close(fd);
  return read;
}

std::string file_record_line(const std::string& path, unsigned mode, const char* digest) {
  char line[96];
  std::snprintf(line, sizeof line, " f %o %s", mode, digest);
  return path + line;
}

std::string folder_record_line(const std::string& path, unsigned mode) {
  char line[32];
  std::snprintf(line, sizeof line, " d %o", mode);
  return path + line;
}

// A file's line holds its mode, size and the digest of its bytes; a folder's its mode, and its
// entries have lines of their own. Nothing of when or where: a part's bytes are what the game reads,
// whatever its times say, and a set copied whole is still the build's.
bool describe_entry(int dir, const std::string& name, const std::string& path, std::vector<std::string>* lines,
                    size_t max_lines, HashState* hash) {
  if (!recordable_name(name) || lines->size() >= max_lines) return false;
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const unsigned mode = static_cast<unsigned>(st.st_mode & 07777);
  if (S_ISREG(st.st_mode)) {
    char digest[64];
    if (!file_digest(dir, name, st, hash, digest, sizeof digest)) return false;
    lines->push_back(file_record_line(path, mode, digest));
    return true;
  }
  if (!S_ISDIR(st.st_mode)) return false;
  lines->push_back(folder_record_line(path, mode));
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    if (fd >= 0) ::close(fd);
    return false;
  }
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
    fits = describe_entry(::dirfd(d), names[i], path + "/" + names[i], lines, max_lines, hash);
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

bool stands_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& recorded) {
  const std::vector<std::vector<std::string>> records = records_of(recorded, form);
  size_t longest = 0;
  for (const auto& record : records) longest = std::max(longest, record.size());
  if (records.empty()) return false;
  std::vector<std::string> now;
  HashState hash;
  return describe_entry(dir, name, form, &now, longest, &hash) &&
         std::find(records.begin(), records.end(), now) != records.end();
}

void add_records(PartRecords* to, const PartRecords& from) {
  for (const auto& [part, lines] : from) {
    const std::vector<std::vector<std::string>> have = records_of(*to, part);
    for (const std::vector<std::string>& record : records_of(from, part))
      if (std::find(have.begin(), have.end(), record) == have.end())
        (*to)[part].insert((*to)[part].end(), record.begin(), record.end());
  }
}

bool file_record_line_at(int fd, const std::string& path, std::string* line) {
  struct stat st;
  HashState hash;
  char digest[64];
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !read_digest(fd, &hash, digest, sizeof digest)) return false;
  *line = file_record_line(path, static_cast<unsigned>(st.st_mode & 07777), digest);
  return true;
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

bool entry_record_line(int dir, const std::string& name, const std::string& path, std::string* line, int* fd,
                       struct stat* st) {
  *fd = -1;
  if (!recordable_name(name)) {
    errno = EINVAL;
    return false;
  }
  if (::fstatat(dir, name.c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const unsigned mode = static_cast<unsigned>(st->st_mode & 07777);
  if (S_ISDIR(st->st_mode)) {
    *line = folder_record_line(path, mode);
    return true;
  }
  if (!S_ISREG(st->st_mode)) {
    errno = EINVAL;
    return false;
  }
  *fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened;
  HashState hash;
  char digest[64];
  if (*fd >= 0 && ::fstat(*fd, &opened) == 0 && opened.st_dev == st->st_dev && opened.st_ino == st->st_ino &&
      read_digest(*fd, &hash, digest, sizeof digest)) {
    *st = opened;
    *line = file_record_line(path, mode, digest);
    return true;
  }
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
  errno = EINVAL;  // gone by now or not, it is not what was looked at: kept
  return false;
}

namespace {

constexpr const char kMarkerFirstLine[] = "placeholder data set";
// The second line names the form of the lines after it. A marker without it, or with another, was
// written by another version: its lines cannot be trusted to mean what this one's do.
// Form 4 may hold several records of one part, each beginning with the part's own line: while a
// swap runs, the old part's and the new one's both count as a build's. Form 3 held one of each.
constexpr const char kMarkerFormLine[] =
    "record 4: each entry's path, f or d, mode; a file's size, XXH3-128 of its bytes; a part's records one after "
    "another; last, the count of lines";
constexpr const char kMarkerFormLine3[] =
    "record 3: each entry's path, f or d, mode; a file's size, XXH3-128 of its bytes; last, the count of lines";
constexpr const char kMarkerCountWord[] = "lines ";
constexpr off_t kLongestMarker = 16 << 20;

// The records in a marker's text; none when it is not whole, *fault saying what is wrong with it.
PartRecords parse_marker(const std::string& text, std::string* fault) {
  size_t at = text.find('\n');
  if (text.compare(0, at, kMarkerFirstLine) != 0) {
    const bool cut = at == std::string::npos && std::string_view(kMarkerFirstLine).starts_with(text);
    *fault = text.empty() ? "is empty" : cut ? "is cut short" : "is damaged";
    return {};
  }
  const size_t form_end = text.find('\n', at + 1);
  // The earliest builds wrote the first line alone, with its newline: whole, of another form.
  const bool first_line_alone = at != std::string::npos && at + 1 == text.size();
  if (first_line_alone || (form_end != std::string::npos && text.compare(at + 1, form_end - at - 1, kMarkerFormLine) != 0 &&
                           text.compare(at + 1, form_end - at - 1, kMarkerFormLine3) != 0)) {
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
    parts[line.substr(0, part_end)].push_back(line);
    at = end;
  }
  return parts;
}


}  // namespace

bool describe_part(int dir, const std::string& name, std::vector<std::string>* lines, size_t max_lines) {
  lines->clear();
  HashState hash;
  return describe_entry(dir, name, name, lines, max_lines, &hash);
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
  struct stat st;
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
  return fault->empty() ? parse_marker(text, fault) : PartRecords{};
}

PartRecords read_marker_records(int root, std::string* fault) { return read_records(root, kPlaceholderMarker, fault); }
