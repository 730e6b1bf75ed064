// The qvk tool's list and extract: an archive read through the game's own archive layer, and
// written out below a folder without anything ever landing outside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "archive/archive_internal.h"
#include "tools/archive_writer.h"
#include "tools/made_entries.h"

namespace qvk {

namespace {

// A name that is no text of its code page, as a listing shows it: byte by byte, past ASCII as \xHH.
std::string bytes_shown(const std::string& name) {
  std::string shown;
  for (const char c : name) shown += printable_name(std::string(1, c), "/");
  return shown;
}

// Visits every entry of the archive, folders first-in-table order, depth first, with its name, its
// path and its path as every message shows it: each name escaped on its own, a '/' inside it too,
// so "a/b" and "b" in the folder "a" show apart. Guards against folders nested too deep to walk (the
// open has already refused folder tables that are no tree).
template <typename Visit>
bool walk_archive(ArchiveContext* context, uint64_t dir_offset, const std::string& prefix,
                  const std::string& shown_prefix, std::set<uint64_t>* seen, std::string* error, Visit visit,
                  int depth = 0) {
  // Refused as the open refuses an archive, naming it.
  const auto refused = [&](const std::string& why) {
    *error = "cannot open archive " + printable_name(context->path) + ": " + why;
    return false;
  };
  if (depth > kMaxFolderDepth) return refused("its " + kTooDeep);
  // The open refuses folders that are no tree; should one pass, it is said as the open says it.
  const auto damaged = [&] { return refused("its file table is damaged"); };
  ArchiveDirectory dir;
  if (!seen->insert(dir_offset).second || !get_archive_directory(*context, dir_offset, &dir)) return damaged();
  const size_t entry_size = archive_file_entry_size(*context);
  for (uint64_t i = 0; i < dir.file_count; ++i) {
    ArchiveFileEntry entry;
    std::string raw, name;
    if (!get_archive_file_entry(*context, dir.first_file + i * entry_size, &entry) ||
        !get_archive_entry_name(*context, entry, nullptr, nullptr, nullptr, &raw)) {
      return damaged();
    }
    // A name that is no text of its code page is handed on as its bytes, said to be so.
    const bool readable = code_page_to_utf8(raw, context->code_page, &name);
    if (!readable) name = raw;
    const std::string path = prefix.empty() ? name : prefix + "/" + name;
    const std::string shown_name = readable ? printable_name(name, "/") : bytes_shown(name);
    const std::string shown = prefix.empty() ? shown_name : shown_prefix + "/" + shown_name;
    if (!visit(entry, name, path, shown, readable)) return false;
    if (entry.folder() && !walk_archive(context, entry.data_offset, path, shown, seen, error, visit, depth + 1))
      return false;
  }
  return true;
}

// Why an entry's name may not be made in its folder (check_entry_name's rule, which pack keeps too),
// or "" when it may. A character at fault is named with its code point.
std::string name_problem(const std::string& name) {
  const NameCheck check = check_entry_name(name);
  const std::string character = characters_named(name.substr(check.at, check.size));
  switch (check.fault) {
    case NameFault::kNone: return "";
    case NameFault::kLeavesFolder:
      if (name.empty() || name == "." || name == "..") return "its name leaves the folder";
      return "its name leaves the folder: it holds " + character;
    case NameFault::kNotUtf8: return "its name is not UTF-8";
    case NameFault::kControl: return "its name holds " + character + ", a control character";
    case NameFault::kDrawsNothing: return "its name holds " + character + ", a character that draws nothing";
    case NameFault::kStrayJoiner:
      return "its name holds " + character + ", which a name may hold " +
             where_a_name_may_hold(name.substr(check.at, check.size));
    case NameFault::kChangesInCodePage: return "its name does not come back the same from its code page";
    case NameFault::kTooLong: return "its name is too long for the file system";
  }
  return "";
}

// Whether the archive's folders nest deeper than kMaxFolderDepth, told from its folder table alone:
// the open found each folder's parent to be the folder holding its entry, so a folder's depth is
// its parent's and one. Looked at before a line is listed or a file written, so a refusal comes
// whole; it costs a look at each folder, no entry read, and memory for one depth each.
bool folders_too_deep(const ArchiveContext& context) {
  const uint64_t record = archive_directory_entry_size(context);
  const uint64_t folders = context.dirs.size() / record;
  std::vector<int> depth(static_cast<size_t>(folders), -1);  // -1 until known
  if (folders > 0) depth[0] = 0;
  std::vector<uint64_t> chain;  // the folders between one and the nearest of known depth, innermost first
  for (uint64_t i = 1; i < folders; ++i) {
    chain.clear();
    uint64_t at = i;
    ArchiveDirectory dir;
    while (depth[static_cast<size_t>(at)] < 0) {
      // No tree would pass the open; should one, the walk refuses it as damaged.
      if (chain.size() >= folders || !get_archive_directory(context, at * record, &dir) || dir.parent == kNoParent)
        return false;
      chain.push_back(at);
      at = dir.parent / record;
    }
    int level = depth[static_cast<size_t>(at)];
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (++level > kMaxFolderDepth) return true;
      depth[static_cast<size_t>(*it)] = level;
    }
  }
  return false;
}

// command: "list" or "extract", for a limit on open files. The converter of the archive's code page
// is had first too: without it every name would seem to be at fault.
bool open_for_tool(ArchiveContext* context, const std::string& archive_path, const char* key_string,
                   const char* command, std::string* error) {
  const char* why = nullptr;
  errno = 0;
  if (open_archive_file(context, archive_path.c_str(), key_string, &why) == 0) {
    if (folders_too_deep(*context)) {
      close_archive(context);
      *error = "cannot open archive " + printable_name(archive_path) + ": its " + kTooDeep;
      return false;
    }
    const int converter = code_page_converter_error(context->code_page);
    if (!is_open_file_limit(converter)) return true;
    close_archive(context);
    *error = open_failure(command, converter, "");
    return false;
  }
  const int open_error = errno;
  *error = open_failure(command, open_error,
                        "cannot open archive " + printable_name(archive_path) + ": " + (why ? why : "it cannot be read"));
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

// The folder above path (as the user named it, a link to it included), opened only to make and
// remove path's last element in, which name receives. -1 with errno set when it cannot be.
int open_folder_above(const std::string& path, std::string* name) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  *name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
  return ::open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// What stands at name (below the folder open at at) that an entry may not be made over, in words
// ("a file", "a link"), or "" where nothing does or the look fails (the write then says why). A
// link is in the way even where it leads to the right kind, so nothing is ever written outside.
std::string in_the_way(bool folder, int at, const std::string& name) {
  struct stat st;
  if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "";
  if (S_ISLNK(st.st_mode)) return "a link";
  const EntryKind kind = entry_kind_of_mode(st.st_mode);
  if (kind == (folder ? EntryKind::kFolder : EntryKind::kFile)) return "";
  return kind == EntryKind::kUnknown ? "something other than a file or a folder" : entry_kind_words(kind);
}

// Why nothing can be made in the folder open at fd, which the user names named: it was removed,
// which the system's own reason (ENOENT, EPERM) would not say; "" while it stands.
std::string removed_folder_words(int fd, const std::string& named) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_nlink != 0) return "";
  return "the folder " + printable_name(named) + " was removed (its link count is 0)";
}

// The refusal of an entry (its path as shown) whose place in the target is taken: what is there is
// at fault, not the archive, so it is named by its path in the target.
std::string blocked_words(bool folder, const std::string& shown, const std::string& target, const std::string& what) {
  return std::string("cannot extract ") + (folder ? "folder " : "file ") + shown + ": " +
         printable_name(target) + " is " + what;
}

// Why the entry at path (shown so), called name in its folder, may not be extracted below dir, said
// whole ("refusing entry a/b: ..."), or "". taken holds the paths of the entries before it, as
// shown, by their upper-case form: two entries of one name clash, told apart by case or not, since
// the game reads them as one and a file system that ignores case would write the second over the
// first.
std::string extract_refusal(const ArchiveFileEntry& entry, const std::string& name, const std::string& path,
                            const std::string& shown, const std::string& dir,
                            std::map<std::string, std::string>* taken) {
  const std::string target = path_below(dir, path);
  auto refusing = [&shown](const std::string& why) { return "refusing entry " + shown + ": " + why; };
  if (std::string why = name_problem(name); !why.empty()) return refusing(why);
  // dir and the path below it share one path's room: the longer of the two is at fault, so a long
  // dir is named once and not blamed on the first entry.
  if (target.size() >= PATH_MAX) {
    if (path.size() >= dir.size()) return refusing("its path is too long for the file system");
    return printable_name(dir) + ": its path is too long for the file system" +
           (dir.size() + 2 < PATH_MAX ? " with " + shown + " below it" : "");
  }
  std::string upper = path;
  upper_case_archive_text(&upper, 65001);
  const auto [earlier, fresh] = taken->emplace(upper, shown);
  if (!fresh) {
    return refusing(earlier->second == shown ? "another entry has the same name"
                                             : "its name differs only in case from " + earlier->second);
  }
  const std::string what = in_the_way(entry.folder(), AT_FDCWD, target);
  return what.empty() ? "" : blocked_words(entry.folder(), shown, target, what);
}

}  // namespace

bool list_archive(const std::string& archive_path, const char* key_string,
                  const std::function<void(const ListedEntry&)>& each, std::string* error) {
  ArchiveContext context;
  if (!open_for_tool(&context, archive_path, key_string, "list", error)) return false;
  std::set<uint64_t> seen;
  const bool ok = walk_archive(&context, 0, "", "", &seen, error,
                               [&](const ArchiveFileEntry& e, const std::string&, const std::string& path,
                                   const std::string& shown, bool) {
                                 each({path, shown, e.folder(), e.size, e.compressed ? e.stored_size : e.size});
                                 return true;
                               });
  close_archive(&context);
  return ok;
}

bool list_archive(const std::string& archive_path, const char* key_string, std::vector<ListedEntry>* out,
                  std::string* error) {
  return list_archive(archive_path, key_string, [out](const ListedEntry& e) { out->push_back(e); }, error);
}

bool extract_archive(const std::string& archive_path, const std::string& dir, const char* key_string,
                     std::string* error, void (*before_entry)(const std::string& path)) {
  ArchiveContext context;
  if (!open_for_tool(&context, archive_path, key_string, "extract", error)) return false;
  // dir, open, and the folder of the entry last made, kept open while its entries follow one another.
  int root = -1, folder = -1;
  // However the extract ends, what it opened is closed; ending early, by a failure, a refusal or an
  // exception (memory running short), it then removes what it made, as a failed write leaves
  // nothing behind. Its own descriptors go first, so the clean-up has room under any limit on open
  // files the run itself met; it keeps only the run's folder and the one above it.
  MadeEntries ours;
  FileBatch batch;
  bool extracted = false;
  struct Ending {
    ArchiveContext& context;
    MadeEntries& ours;
    FileBatch& batch;
    const int& root;
    const int& folder;
    const bool& extracted;
    ~Ending() {
      batch.forget();
      if (folder >= 0) ::close(folder);
      close_archive(&context);
      if (!extracted) ours.remove_all(root);
      if (root >= 0) ::close(root);
    }
  } ending{context, ours, batch, root, folder, extracted};
  // Every entry is looked at before anything is written, so a refused archive writes nothing, not
  // even dir.
  std::set<uint64_t> seen;
  std::map<std::string, std::string> taken;  // upper-case path -> the path as written
  bool ok = walk_archive(&context, 0, "", "", &seen, error,
                         [&](const ArchiveFileEntry& e, const std::string& name, const std::string& path,
                             const std::string& shown, bool readable) {
                           const std::string why =
                               readable ? extract_refusal(e, name, path, shown, dir, &taken)
                                        : "refusing entry " + shown + ": its name is not valid in code page " +
                                              std::to_string(context.code_page);
                           if (!why.empty()) {
                             *error = why;
                             return false;
                           }
                           // What each entry claims is checked before anything is written.
                           const std::string damage =
                               e.folder() ? "" : archive_entry_claim_problem(context, e, context.file);
                           if (!damage.empty()) *error = "damaged entry " + shown + ": " + damage;
                           return damage.empty();
                         });
  // dir itself is the user's to name, a link to a folder included. Made here, it is made, opened and
  // removed again through the folder above it, whatever the path leads to by then.
  // Tidied first, so a missing "T/." or "T/" is made as T.
  std::string dir_name, why;
  const int above = ok ? open_folder_above(path_below(dir, ""), &dir_name) : -1;
  const bool made_dir = above >= 0 && ::mkdirat(above, dir_name.c_str(), 0777) == 0;
  int open_error = errno;
  if (made_dir) {
    // Opened at once, never through a link: only what opens as a folder is the one made.
    std::string failed_at;
    root = open_folder_below(above, dir_name, false, &failed_at, &why);
    open_error = errno;
    ours.made_run_folder(above, dir_name, root);
  } else if (above >= 0) {
    ::close(above);
  }
  errno = open_error;
  if (ok && !made_dir && !is_folder(dir, ::stat)) {
    // Something other than a folder stands there (a dangling link too): said as what it is.
    const int error_no = errno;
    const std::string above = error_no == EEXIST ? "" : folder_above_words(dir, false);
    *error = error_no == EEXIST ? printable_name(dir) + ": " + entry_kind_problem(dir.c_str(), EntryKind::kFolder)
             : !above.empty()   ? "cannot create " + printable_name(dir) + ": " + printable_name(above)
                                : open_failure("extract", error_no,
                                               "cannot create " + printable_name(dir) + ": " + std::strerror(error_no));
    ok = false;
  }
  if (ok && !made_dir) {
    root = open_named_folder(dir, &why);
    open_error = errno;
  }
  if (ok && root >= 0 && made_dir && !batch.include(root)) {
    open_error = errno;
    ::close(std::exchange(root, -1));
    why = std::strerror(open_error);
  }
  if (ok && root < 0) {
    *error = open_failure("extract", open_error, "cannot open folder " + printable_name(dir) + ": " + why);
    ok = false;
  }
  std::string folder_path;
  seen.clear();
  ok = ok && walk_archive(
      &context, 0, "", "", &seen, error,
      [&](const ArchiveFileEntry& e, const std::string& name, const std::string& path, const std::string& shown,
          bool /*readable: checked above*/) {
        if (before_entry) before_entry(path);
        const size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        if (folder < 0 || parent != folder_path) {
          if (folder >= 0) ::close(folder);
          std::string failed_at;
          folder = open_folder_below(root, parent, false, &failed_at, &why);
          if (folder < 0) {
            const int open_error = errno;
            const std::string what = in_the_way(true, root, failed_at);
            *error = !what.empty() ? blocked_words(true, printable_name(failed_at), path_below(dir, failed_at), what)
                                   : open_failure("extract", open_error, "refusing entry " + printable_name(failed_at) + ": " + why);
            return false;
          }
          folder_path = parent;
        }
        // Every name and target was looked at above, so the joined path stays inside dir.
        const std::string target = path_below(dir, path);
        // Said when a write in the entry's folder fails because the folder is gone.
        const auto folder_removed = [&] {
          return removed_folder_words(folder, parent.empty() ? dir : path_below(dir, parent));
        };
        if (e.folder()) {
          const bool made_folder = ::mkdirat(folder, name.c_str(), 0777) == 0;
          if (!made_folder && errno != EEXIST) {
            const int make_error = errno;
            const std::string removed = folder_removed();
            *error = "cannot create " + printable_name(target) + ": " +
                     (removed.empty() ? std::strerror(make_error) : removed);
            return false;
          }
          // Opened at once, never through a link: what another program put by its name meanwhile
          // (a file, a link) does not open as a folder, and is neither the run's nor written into.
          std::string failed_at;
          const int made = open_folder_below(folder, name, false, &failed_at, &why);
          const int open_error = errno;
          if (made_folder) {
            ours.made_folder(folder, name, path, made);
          } else if (made >= 0) {
            ::close(made);
          }
          if (made < 0) {
            const std::string what = in_the_way(true, folder, name);
            *error = !what.empty() ? blocked_words(true, shown, target, what)
                                   : open_failure("extract", open_error, "refusing entry " + shown + ": " + why);
            return false;
          }
          if (made_folder && !batch.include(folder)) {
            const int include_error = errno;
            *error = open_failure("extract", include_error,
                                  "cannot create " + printable_name(target) + ": " + std::strerror(include_error));
            return false;
          }
          return true;
        }
        // Read from the archive as it was opened, whatever has become of its path since (an entry
        // may even be written over it).
        ArchiveEntryStream stream;
        const char* damage = nullptr;
        bool no_memory = false;
        if (open_archive_entry_stream(&stream, &context, e, &damage) != 0 ||
            unpack_archive_stream(&stream, &damage, &no_memory) != 0) {
          *error = no_memory ? "not enough memory to unpack " + shown + " (" + size_words(e.size) + ")"
                             : "damaged entry " + shown + ": " + (damage ? damage : "it cannot be read");
          return false;
        }
        // Handed to the file piece by piece: the entry is never held a second time.
        bool cut_short = false;
        const FileFiller fill = [&](const FilePut& put) {
          uint8_t piece[1 << 16];
          for (uint64_t left = e.size; left > 0;) {
            const uint64_t want = std::min<uint64_t>(left, sizeof piece);
            if (read_archive_stream(&stream, piece, want) != want) {
              cut_short = true;
              errno = 0;
              return false;
            }
            if (!put(piece, static_cast<size_t>(want))) return false;
            left -= want;
          }
          return true;
        };
        const bool fresh = !entry_stands_at(folder, name);
        const FileWrite w = write_file_at(folder, name, fill, InThePlace::kReplace, target, &batch);
        close_archive_stream(&stream);
        if (fresh && w.why.empty()) ours.made_file(folder, name, path, w);
        if (cut_short) {  // the archive shrank since it was opened
          *error = "damaged entry " + shown + ": " + kEntryPastEnd;
          return false;
        }
        if (!w.why.empty()) {
          const std::string removed = folder_removed();
          *error = open_failure("extract", w.error,
                                "cannot write " + printable_name(target) + ": " + (removed.empty() ? w.why : removed));
        }
        return w.why.empty();
      });
  // Nothing is reported written before it is on disk.
  if (ok) {
    const FileWrite synced = batch.finish();
    if (!synced.why.empty()) *error = "cannot sync " + printable_name(dir) + ": " + synced.why;
    ok = synced.why.empty();
  }
  extracted = ok;
  return ok;
}

}  // namespace qvk
