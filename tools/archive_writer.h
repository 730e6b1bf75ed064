// The archive writer behind the qvk tool: packs a folder tree into one data archive, lists and
// extracts archives. The reader is the game's own archive layer.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HeldOutput;  // archive/archive.h

namespace qvk {

// The deepest folders pack, list and extract walk: folders nested deeper refuse the whole tree or
// archive, so no hostile one can exhaust the stack. Far deeper than any data set goes.
constexpr int kMaxFolderDepth = 256;
inline const std::string kTooDeep = "folders nest deeper than " + std::to_string(kMaxFolderDepth) + " levels";

// The longest path below the folder it is extracted into that an entry may have: one byte more,
// and no folder's path, "x/" and all, leaves room for it in a path (PATH_MAX bytes with its NUL).
constexpr size_t kLongestEntryPath = PATH_MAX - 3;

// The message of a command ("pack", "list", "extract") whose open failed with error. The limit on
// open files is the process's (or the system's), not the fault of what was being opened, and is
// said as such: "cannot extract: too many open files (the descriptor limit, ulimit -n, is 5)". Any
// other error gives usual.
std::string open_failure(const char* command, int error, std::string usual);

struct PackOptions {
  int format = 5;          // header version 0-6
  bool compress = false;   // versions 2-6 only; an entry is kept stored when packing does not shrink it
  bool use_key = true;     // false: the format's default key
  std::string key_string;  // used when use_key; empty means no key
};

// Compresses data into one compressed block (header included). Deterministic.
std::vector<uint8_t> compress_block(const uint8_t* data, size_t size);

// One file or folder of an archive to write. Folders hold children; files hold data.
struct PackNode {
  std::string name;  // as written, in the archive's code page: 932 in versions 0-3, else UTF-8
  bool folder = false;
  std::vector<uint8_t> data;
  std::vector<PackNode> children;
  uint64_t write_time = 0;  // Windows file time; 0 leaves the times empty
  // A file left on disk until it is packed, in place of data: its size and identity when it was
  // looked at, and its path below the folder packed.
  bool on_disk = false;
  uint64_t disk_size = 0;
  std::string disk_path;
  uint64_t disk_device = 0, disk_inode = 0;
};

// The bytes of an archive whose root folder holds root.children. False with a message on error:
// a tree the reader would refuse for its size (more than kMaxArchiveEntries entries, or tables and
// names past g_archive_held_limit) is refused before anything is read or packed, as pack_folder's.
bool build_archive(const PackNode& root, const PackOptions& options, std::vector<uint8_t>* out, std::string* error);
// Reads dir into a tree (names sorted, so archives are repeatable). Refuses links, pipes, devices
// and sockets within it, naming the entry, and folders nested deeper than kMaxFolderDepth.
bool read_tree(const std::string& dir, PackNode* root, std::string* error);

// Holds the folder of out_path for pack_folder from now on; false with the message ("cannot write
// o.qvk: it is a folder, not a file", or the limit on open files) when it cannot be.
bool hold_pack_output(const std::string& out_path, HeldOutput* out, std::string* error);
// Packs dir into the archive out_path. The tree is looked at first and each file's bytes read only
// as they are written, one file at a time: a file larger than an entry of the format can hold is
// refused before any is read, and no more than one file is held at once (none, unless compressed).
// The archive itself, when it lies inside dir, is left out: packing again never packs the old one.
// A name no archive can hold, or one extract would refuse (check_entry_name's, or a path longer
// than kLongestEntryPath), is refused with why ("refusing src/a\\b: a name may not hold "\\" (U+005C)").
bool pack_folder(const std::string& dir, const std::string& out_path, const PackOptions& options, std::string* error);
// The same into an output whose folder was held since the program started.
bool pack_folder(const std::string& dir, const HeldOutput& out, const PackOptions& options, std::string* error);

struct ListedEntry {
  std::string path;   // "SUB/name", as written, '/' between folders
  std::string shown;  // the path as a terminal may show it: each name escaped, a '/' inside one too
  bool folder = false;
  uint64_t size = 0;
  uint64_t stored_size = 0;  // equals size when stored uncompressed
};
// Hands each entry to each as the walk reaches it, so a listing holds no more than the open does.
bool list_archive(const std::string& archive_path, const char* key_string,
                  const std::function<void(const ListedEntry&)>& each, std::string* error);
bool list_archive(const std::string& archive_path, const char* key_string, std::vector<ListedEntry>* out,
                  std::string* error);
// Writes every file of the archive below dir, made when missing. Refuses, before anything is
// written, names check_entry_name refuses, paths too long for the file system, two entries of one
// name in a folder (case aside), and links or other entries in the way. Where dir and an entry's
// path below it together are too long, the longer of the two is named.
// Every entry is then made relative to its folder, opened without following a link, so a folder
// turned into a link meanwhile is refused, naming it, and nothing is ever written outside dir.
// An extract that fails or is refused part way, or that an exception (memory running short) ends,
// removes what it made: the files and folders it created, and dir when it made that too; whatever
// stood there before stays (a file it replaced keeps the archive's bytes). New files are made
// durable together (FileBatch): it succeeds only after one sync of each file system written in.
// before_entry, when given, is called with each entry's path just before it is made.
bool extract_archive(const std::string& archive_path, const std::string& dir, const char* key_string,
                     std::string* error, void (*before_entry)(const std::string& path) = nullptr);

}  // namespace qvk
