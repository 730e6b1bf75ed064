// Data archive: the read-only file layer and the archive reader.
//
// Every data file is opened and read through the table `g_stream_functions`. Paths are 8-bit
// UTF-8 strings throughout; '/' and '\' both separate elements. The default (archive) set looks
// for a data archive NAME.qvk standing for a folder NAME below the working folder and falls back
// to the loose file where there is no such archive.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Called by InitGameLibrary / EndGameLibrary: start the archive layer, install the stream
// functions and hand the platform's picture and sound loaders a file source that reads through them.
void archive_library_start();
void archive_library_end();

// ---- stream-function table ----------------------------------------------------------------------

// Names a stream of the installed set; 0 is no stream.
using StreamId = uintptr_t;

struct DateData {
  int year, month, day, hour, minute, second;  // local time
};

struct FileInfo {
  std::string name;  // UTF-8
  int directory = 0;
  uint64_t size = 0;
  DateData creation_time{};
  DateData last_write_time{};
};

struct StreamFunctions {
  StreamId (*open)(const char* path, int use_cache, int block_read, int async);  // 0 on failure
  int (*close)(StreamId id);                                                     // 0 or -1
  int64_t (*tell)(StreamId id);                                                  // -1 for a bad id
  int (*seek)(StreamId id, int64_t offset, int whence);                          // 0 or -1
  size_t (*read)(void* buffer, size_t size, size_t count, StreamId id);          // whole elements
  int (*eof)(StreamId id);         // -1 when the end-of-file flag is set, else 0
  int (*idle_check)(StreamId id);  // 1 when nothing is pending
  int (*set_current_dir)(const char* path);
  int (*get_current_dir)(std::string* out);
  intptr_t (*find_first)(const char* pattern_path, FileInfo* info);  // search id, -1 when no match
  int (*find_next)(intptr_t search, FileInfo* info);                 // 0 or -1
  int (*find_close)(intptr_t search);                                // 0 or -1
};

extern StreamFunctions g_stream_functions;

int install_stream_functions(const StreamFunctions* table);       // nullptr: the default set
int install_user_stream_functions(const StreamFunctions* table);  // nullptr: the default set
int is_default_stream_functions();
const StreamFunctions& plain_stream_functions();    // loose files only
const StreamFunctions& archive_stream_functions();  // archives, then loose files

// ---- archive settings ------------------------------------------------------------------------------

int SetUseArchiveFlag(int flag);
int SetArchiveExtension(const char* ext);
int SetArchiveKeyString(const char* key);

extern int g_archive_off;
extern std::string g_archive_extension;  // empty: "DXA"
extern char g_archive_key_string[13];
extern int g_archive_key_in_use;

// ---- read-file handles -----------------------------------------------------------------------------

int OpenReadFile(const char* path, int async);  // handle, or 0
int FileRead_getc(int handle);                  // the byte as signed 8-bit, -1 at the end, 0 for a bad handle
int CloseReadFile(int handle);                  // 0, or -1 when no file is open under it

int init_file_system();
int terminate_file_system();

// The absolute, normalised form of path ("/a/b"), against current_dir or the installed table's
// current directory. ".." never climbs above "/". A null path gives the current directory.
int make_full_path(const char* path, std::string* result, const char* current_dir = nullptr);

// ---- stream views for decoders -----------------------------------------------------------------------

struct StreamDataFunctions {
  int64_t (*tell)(uintptr_t id);
  int (*seek)(uintptr_t id, int64_t offset, int whence);
  size_t (*read)(void* buffer, size_t size, size_t count, uintptr_t id);
  int (*eof)(uintptr_t id);
  int (*idle_check)(uintptr_t id);
  int (*close)(uintptr_t id);
};

extern StreamDataFunctions g_file_stream_data_functions;
extern StreamDataFunctions g_memory_stream_data_functions;

struct MemoryStream {
  const uint8_t* data;  // not owned
  int size;
  int position;
  int eof;
};

// The id for g_memory_stream_data_functions is the MemoryStream's address; its close frees it.
MemoryStream* open_memory_stream(const void* data, int size);

// ---- data that is there but cannot be read --------------------------------------------------------

// The most bytes a picture or sound may be, unpacked: one larger is refused from the size it
// claims, before a byte of it is read or unpacked, and said in Log.txt.
constexpr int64_t kMostPictureOrSoundBytes = int64_t{1} << 30;

// Appends "cannot read WHAT: WHY" to Log.txt, once per WHAT however often it is reported.
void log_unreadable_data(const char* what, const char* why);
// Whether the archive file at path opens with key_string (nullptr: no key string); why receives
// what is wrong when it does not. The file stays open for the run (or its fault is remembered), and
// the game's reads of that archive come from it: asked again, the answer is the same whatever now
// stands at path.
bool archive_file_readable(const char* path, const char* key_string, std::string* why);

// ---- outside text in messages --------------------------------------------------------------------

// Outside text (a name in an archive, a script's word, a path) as a message quotes it: control
// characters (below 0x20, 0x7f, U+0080 to U+009F) and those that draw nothing (Unicode's
// Default_Ignorable_Code_Point, the format characters, the line and paragraph separators: among
// them the ones that reorder text, U+FEFF, the soft hyphen, the tags) written byte by byte as \n,
// \t, \r or \xHH, each byte that is not part of a UTF-8 character as \xHH, and the backslash as
// \\. So no quoted text can move the cursor, retitle the terminal, begin a false line or show as
// another. Those of them that Unicode gives a part in how the characters beside them are drawn are
// shown as they are there (archive/printable_text.cpp says where: a variation selector after a
// character with a variation sequence or an emoji, a joiner after a virama or among letters a
// joiner shapes or between two emoji, a Mongolian selector after a Mongolian letter, a flag's
// tags). A '/', a '\\' and each of `also` count as drawing nothing there.
// The ASCII characters in `also` are written as \xHH too: a '/' inside one name of a path, a space
// inside one word of a line.
std::string printable_name(std::string_view text, std::string_view also = {});
// The text printable_name showed as `shown` (\\, \n, \t, \r and \xHH read back); false when shown
// holds a backslash that starts none of them.
bool read_printable(std::string_view shown, std::string* text);
// Whether text is UTF-8 throughout (no overlong form, surrogate or sequence cut short).
bool is_utf8(std::string_view text);

// ---- names written into a folder -------------------------------------------------------------------

// What keeps a name from standing as one file's or folder's name, written by one tool and read back
// by another as it is: one that would leave its folder ("", ".", "..", or holding a slash, a
// backslash or a NUL), one that is not UTF-8, one holding a character a terminal acts on or one
// that draws nothing (what printable_name escapes; kStrayJoiner when that character is one that may
// belong to the characters beside it but does not where it stands: a joiner, a variation selector,
// a Mongolian selector or vowel separator, or a tag), one that would not come back the same from the code
// page its archive keeps names in, or one longer than a file system's name (NAME_MAX bytes).
enum class NameFault {
  kNone, kLeavesFolder, kNotUtf8, kControl, kDrawsNothing, kStrayJoiner, kChangesInCodePage, kTooLong
};
struct NameCheck {
  NameFault fault = NameFault::kNone;
  size_t at = 0, size = 0;  // the bytes at fault, name.substr(at, size); the whole name for "", "." and ".."
  std::string back;  // kChangesInCodePage: what those bytes come back as, "" when the code page has no form of them
};
// The first fault of name in the order above, for an archive whose names are in code_page. The
// rule qvk's pack and extract share: a name one refuses, the other does too.
NameCheck check_entry_name(std::string_view name, int code_page = 65001);
// Where a name may hold a character that draws nothing but may belong to the one beside it, for the
// refusal of one out of place (kStrayJoiner): "only right after an ideograph" for U+E0100. "" for
// any other character, which no name may hold.
std::string where_a_name_may_hold(std::string_view character);
// Characters as a message names them: 〜 as "〜" (U+301C), the text as printable_name shows it and
// the code point of each character (of each byte that starts none, as \xHH). Text that starts with
// a mark stands on a dotted circle (U+25CC) within the quotes: U+20E3 as "◌⃣" (U+20E3).
std::string characters_named(std::string_view text);

// ---- what stands at a path -------------------------------------------------------------------------

// The kinds of entry a path can name, told by looking (lstat, then stat through a link) and never
// by opening: opening a pipe or a device could wait forever.
enum class EntryKind { kNothing, kFile, kFolder, kPipe, kDevice, kSocket, kLinkLoop, kDanglingLink, kUnknown };
// error receives errno when the path cannot be looked at (kUnknown), else 0.
EntryKind entry_kind(const char* path, int* error = nullptr);
// "a file", "a folder", "a named pipe", "a device", "a socket", "a link loop", "a dangling link",
// "nothing", "something that cannot be looked at".
const char* entry_kind_words(EntryKind kind);
// Why what stands at path is not the wanted kind (kFile or kFolder), in the words above:
// "it is a named pipe, not a file", "it is a link loop", "it is not there", or "" when it is.
std::string entry_kind_problem(const char* path, EntryKind wanted);
// The same for a kind already looked up, with the error entry_kind gave for it.
std::string entry_kind_problem(EntryKind kind, int error, EntryKind wanted);
// The same with subject in place of "it": "afile is a file, not a folder".
std::string entry_kind_problem(EntryKind kind, int error, EntryKind wanted, const std::string& subject);
// The first folder above path's last element (each element before a '/') that does not stand as a
// folder, at receiving it as path spells it ("afile" of "afile/sub/out.qvk") and error entry_kind's
// error for it; kFolder, at empty, when every one does.
EntryKind first_not_folder_above(const std::string& path, std::string* at, int* error = nullptr);
// What stands in the way of path where a folder above it is something else, in raw text (quote it
// through printable_name): "afile is a file, not a folder" when named, else "afile: it is a file,
// not a folder" ("dl: it is a dangling link"); "" when every folder above is one or one is missing.
// shown, when given, is how the one at fault is written in the words ("afile" as it is, else).
std::string folder_above_words(const std::string& path, bool named,
                               const std::function<std::string(const std::string&)>& shown = {});
// The path of below (a relative path, "" for folder itself) in folder as a user would write it:
// folder without its "." elements and doubled or trailing slashes, joined by one slash. "T/" and
// "./T/./" with "f" give "T/f", "." gives "f", "/" gives "/f"; ".." is kept, as a link may stand
// before it.
std::string path_below(const std::string& folder, const std::string& below);

// ---- writing and reading files ----------------------------------------------------------------

// Why the entry at path may not be written in place, told by looking without following a link:
// "" for a plain file or nothing; else "it is a link", or the words of entry_kind_problem.
std::string plain_file_problem(const char* path);
// Why a file named on a command line may not be written, told by looking alone (nothing is opened,
// made or removed, and a pipe never holds it up), by the rule write_file_at keeps for an output a
// user names: "" for a plain file that may be written, nothing, or a link (replaced as the entry
// itself), in a folder that may be written to; else the reason ("it is a device, not a file").
std::string write_problem(const char* path);
// Ignores SIGXFSZ for the rest of the run, so a write past a file-size limit (ulimit -f) fails as
// on a full disk instead of ending the program. run_main calls it first thing.
void ignore_file_size_signal();

// Whether error (an errno) is a limit on open files, the process's own (EMFILE, ulimit -n) or the
// whole system's (ENFILE): nothing is wrong then with what was being opened.
bool is_open_file_limit(int error);
// That limit in words: "too many open files (the descriptor limit, ulimit -n, is 64)", or "the
// system has too many files open".
std::string open_file_limit_words(int error);

// The folder path ("" for the working folder) as the user named it, a link to it included, opened
// to write in; -1 with why ("it is a file, not a folder", "Permission denied", or, for a folder
// above it that is none, "afile is a file, not a folder" with the name quoted through
// printable_name) and errno set when it cannot be.
int open_named_folder(const std::string& path, std::string* why);
// The folder at relative ("a/b") below the folder open at dir, every element opened without following
// a link, and made first where missing when make is set. -1 with errno set when it cannot be:
// failed_at receives the elements up to the one at fault ("a"; "" when dir itself could not be
// taken), why the reason ("it is a link", "Permission denied").
int open_folder_below(int dir, const std::string& relative, bool make, std::string* failed_at, std::string* why);

// What stands where write_file_at writes, looked at before anything is made: nothing, or a plain
// file that may be written, is replaced; a folder is always left and named. A link is replaced as
// the entry itself, never written through (kReplace: the outputs a user names), unless it is one
// the system keeps in /dev or /proc; a pipe, a device or a socket is never replaced nor written
// to. The game's own files (kKeepAllButAFile) that are anything but a plain file are the player's,
// and are left as they are and named.
enum class InThePlace { kReplace, kKeepAllButAFile };
struct FileWrite {
  std::string why;            // "" once written, else the reason
  int error = 0;              // the failing call's errno; 0 when refused by looking
  // The written file itself, from its own descriptor: what stands by its name later is this file
  // only while it has this device and inode.
  dev_t device = 0;
  ino_t inode = 0;
};
// Writes size bytes as the file name in the folder open at dir. The new file is made where no
// other writer can reach it (unnamed, or else exclusively under a name unique to this writer),
// never through a link, with the permission bits, owner and group of the plain file it replaces
// (as far as the process may give them) before a byte goes in; it is written, synced and renamed
// over name. On failure the old file stays as it was and nothing is left behind; nothing this
// writer did not make is ever removed. Two writers of one name: the name ends as one writer's whole
// file, and each succeeds exactly when its own whole file was renamed in. shown is name as messages
// show it ("SaveData/CommonData.dat"); the reasons given never name an entry.
FileWrite write_file_at(int dir, const std::string& name, const void* data, size_t size, InThePlace policy,
                        const std::string& shown);
// The same for a path a user named, in its folder as named (kReplace).
FileWrite write_named_file(const std::string& path, const void* data, size_t size);
// Hands the new file's bytes over piece by piece, so a large file is never held whole: put writes
// one piece and returns false (errno set) when it cannot; the filler returns false to give up, with
// errno set, or 0 when the reason is its own (then the write fails as "the bytes could not be made").
using FilePut = std::function<bool(const void* data, size_t size)>;
using FileFiller = std::function<bool(const FilePut& put)>;
// write_file_at and write_named_file with the bytes coming from fill.
FileWrite write_file_at(int dir, const std::string& name, const FileFiller& fill, InThePlace policy,
                        const std::string& shown);

// Many files written as one run, made durable together: a new file (nothing stood by its name) is
// written unnamed and takes its name at once without a sync of its own, never replacing what may
// have come there meanwhile; a file that replaces one is written as write_file_at writes it, synced
// before its rename. finish() then syncs each file system written in once. Until it succeeded, a
// power cut may cost what the batch wrote, so the run reports success only after it.
class FileBatch {
 public:
  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch() { forget(); }

  // The folder open at dir is written in (a folder made in it too): its file system is synced at
  // the end. Holds one descriptor per file system; false with errno set when it cannot.
  bool include(int dir);
  // Syncs every file system included; why is "" once all of it is on disk. Lets go of them either way.
  FileWrite finish();
  // Lets go of every descriptor held, syncing nothing (a run that failed).
  void forget() noexcept;

 private:
  struct Held {
    dev_t device;
    int fd;
  };
  std::vector<Held> held_;
};
// write_file_at as one write of batch.
FileWrite write_file_at(int dir, const std::string& name, const FileFiller& fill, InThePlace policy,
                        const std::string& shown, FileBatch* batch);
FileWrite write_named_file(const std::string& path, const FileFiller& fill);
// The plain file name in the folder open at dir opened to append to (made when missing), never
// through a link, into a pipe or into a file with a second name; -1 when it cannot be.
int open_file_to_append(int dir, const char* name);

// ---- outputs named on a command line, their folder held from the start ---------------------------

// A file a user named, with its folder opened when the program starts: the file is written into
// that folder at the end, whatever the path leads to by then (a folder swapped for a link, renamed
// or removed while a run plays). Closes the folder when it goes; moves, never copies.
class HeldOutput {
 public:
  HeldOutput() = default;
  HeldOutput(HeldOutput&& other) noexcept;
  HeldOutput& operator=(HeldOutput&& other) noexcept;
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
  ~HeldOutput();

  bool held() const { return folder_ >= 0; }
  int folder() const { return folder_; }
  const std::string& name() const { return name_; }    // the file's name in the folder
  const std::string& shown() const { return shown_; }  // the path as the user named it

 private:
  friend bool hold_named_output(const std::string& path, HeldOutput* out, std::string* why);
  int folder_ = -1;
  std::string name_, shown_;
};
// Checks path as write_problem does, by looking alone, and opens its folder (a link to it included);
// false with why, raw text as write_problem gives it, when the output cannot be written there. A
// path naming a folder ("out/") is "it is a folder, not a file", "there is no such folder", or what
// else stands there ("it is a file, not a folder"). errno is then the error of opening the folder,
// or 0 when the output was refused by looking.
bool hold_named_output(const std::string& path, HeldOutput* out, std::string* why);
// write_file_at into the held folder (kReplace); a HeldOutput never held fails with EBADF. A write
// that fails because the folder has since been removed says "its folder was removed".
FileWrite write_held_output(const HeldOutput& out, const void* data, size_t size);
FileWrite write_held_output(const HeldOutput& out, const FileFiller& fill);
// Whether two held outputs are one file: the same name in the same folder, however each was named
// ("x", "./x", "out/../x"). Two outputs of one run must not be, or the last written would replace
// the other.
bool same_held_output(const HeldOutput& a, const HeldOutput& b);

// A file a user named opened to read: only a plain file, looked at first and checked again once
// open without waiting on anything (O_NONBLOCK, then fstat). -1 with errno set when it cannot be;
// why receives the reason in the words of entry_kind_problem ("it is a named pipe, not a file") or
// errno's. One longer than max_size is refused unopened, with too_long set.
int open_named_file(const char* path, std::string* why, uint64_t max_size = UINT64_MAX, bool* too_long = nullptr);
// Reads such a file whole into bytes; false with why (too_long set past max_size) when it cannot.
bool read_named_file(const char* path, uint64_t max_size, std::string* bytes, std::string* why,
                     bool* too_long = nullptr);
// ---- a program's start and end -------------------------------------------------------------------

// Every program's main: runs its body with SIGXFSZ ignored, so that memory running short anywhere in
// it ends the program with one line on stderr ("quillmoor: not enough memory") and status 1 in place
// of an abort, and then flushes standard output: output that could not be written is one line
// ("qvk: cannot write to standard output: No space left on device") and status 1, or the body's own
// status when that is already a failure.
int run_main(int (*body)(int, char**), int argc, char** argv);

// ---- archive layer lifetime ------------------------------------------------------------------------

int init_archive_layer();
int end_archive_layer();
