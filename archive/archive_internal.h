// The archive folder's own records and routines: loose files, archive contexts, entry streams,
// folder searches and the lookup. The game uses archive/archive.h only; the archive writer, the
// machine player, tests and benchmarks reach in here.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_cipher.h"

// The kind of entry a mode from stat names.
EntryKind entry_kind_of_mode(mode_t mode);

// ---- test hooks of the file module (null in the programs) ---------------------------------------

// The stages of write_file_at a test may watch, with the new file's descriptor while it is open
// (else -1): just before its first byte goes in, just before it is synced, just before it is
// renamed over the name (written, synced and named; a batch's new file: written, and about to take
// the name while it is free), and once it was.
enum class FileWriteStage { kWriting, kSyncing, kRenaming, kRenamed };
struct FileWriteHooks {
  void (*at)(FileWriteStage stage, int fd) = nullptr;  // called from the writing thread
  bool without_unnamed_files = false;                  // writes as on a file system without O_TMPFILE
};
extern FileWriteHooks g_file_write_hooks;
// Whether entry is a name write_file_at gives its own file while it writes name, before the rename
// over name: what a writer killed meanwhile leaves.
bool is_written_name_of(const std::string& entry, const std::string& name);
// Called by open_named_file between its look at path and its open.
extern void (*g_named_file_before_open)(const char* path);

// ---- loose files --------------------------------------------------------------------------------

struct LooseFile {
  int eof = 0;
  uint64_t position = 0;
  uint64_t size = 0;
  int async = 0;
  int fd = -1;
};

// '\' becomes '/'; where an element is missing as written, a name that differs only in the case
// of a-z is taken. Returns the path as it exists, or the input (separators fixed) when none does.
std::string resolve_path_nocase(const std::string& path);
// Why a loose file that would not open cannot be read, or empty when it is simply missing from a
// folder that is there. culprit receives what is at fault: the path itself (anything but a plain
// file, or not readable) or the first folder element of it that is missing or not a folder.
std::string loose_open_problem(const char* path, std::string* culprit);
// Why the folders above path do not all stand as folders, culprit receiving the first that does
// not (missing, a file, a link loop); empty when they all do.
std::string folder_above_problem(const std::string& path, std::string* culprit);

// Null unless path (or, when missing as written, its case-folded match) is a plain file; a pipe or
// a device is refused without being opened. On failure errno says why.
LooseFile* open_plain_file(const char* path, int use_cache, int block_read, int async);
int close_plain_file(LooseFile* file);
int seek_plain_file(LooseFile* file, int64_t offset, int whence);
size_t read_plain_file(void* buffer, size_t size, size_t count, LooseFile* file);

// Wildcard match of '*' and '?', a-z compared without case when fold is set. True on a match.
bool match_wildcard(const std::string& pattern, const std::string& name, bool fold);
// code_page: the path's (double-byte code pages step over trail bytes); 65001 for loose paths.
void split_find_pattern(const std::string& path, std::string* folder, std::string* pattern, int code_page = 65001);

struct LooseSearch;
LooseSearch* find_first_plain(const char* pattern_path, FileInfo* info);
int find_next_plain(LooseSearch* search, FileInfo* info);
int find_close_plain(LooseSearch* search);

void unix_time_to_date(int64_t seconds, DateData* out);

// ---- archive format -----------------------------------------------------------------------------

constexpr uint16_t kArchiveMagic = 0x5844;
constexpr uint64_t kArchiveFolderBit = 0x10;
constexpr uint64_t kNoParent = ~uint64_t{0};
// The most records an archive's file table may claim (its directory table one more: the root is no
// entry). Real archives hold thousands; this one bound keeps what damaged or hostile tables can
// make a reader hold to tens of MB even in format 6's widest records, and it is refused from the
// claim before any table is read.
constexpr uint64_t kMaxArchiveEntries = uint64_t{1} << 19;
// The most bytes an open holds of an archive's file table, folder table and name records together
// (each record as kept: head, upper-case name and name as written, no padding). Names are bounded
// with the entries, so no table of long names makes a reader hold more than this: real archives
// hold a few MB, and 300,000 entries of 40-byte names in format 6 come to 46 MB. The packer refuses
// what would pass it.
constexpr uint64_t kMaxArchiveHeldBytes = uint64_t{64} << 20;
// The bound both the open and the packer apply: kMaxArchiveHeldBytes, lowered by tests only.
extern uint64_t g_archive_held_limit;
// What the record of a name of name_bytes bytes, as the packer writes it, counts towards that.
constexpr uint64_t archive_name_held_bytes(uint64_t name_bytes) { return 4 + (name_bytes / 4 + 1) * 4 + name_bytes + 1; }

struct ArchiveWorkingKey {
  uint8_t bytes[archive_cipher::kKeySize];
};

struct ArchiveSearchKey {
  std::vector<uint8_t> bytes;  // upper-cased, zero-filled to 4 x length
  uint16_t parity = 0;
  uint16_t length = 0;  // in 4-byte units
};

// One folder of the directory table.
struct ArchiveDirectory {
  uint64_t self = 0;
  uint64_t parent = kNoParent;
  uint64_t file_count = 0;
  uint64_t first_file = 0;  // offset in the file table
};

// One entry of the file table, widened to 64 bits.
struct ArchiveFileEntry {
  uint64_t name_offset = 0;
  uint64_t attributes = 0;
  uint64_t creation_time = 0;
  uint64_t last_access_time = 0;
  uint64_t last_write_time = 0;
  uint64_t data_offset = 0;
  uint64_t size = 0;
  uint64_t stored_size = 0;  // all bits set when not compressed
  bool compressed = false;
  bool folder() const { return (attributes & kArchiveFolderBit) != 0; }
};

struct ArchiveContext {
  bool open = false;
  int version = 0;
  int v5_layout = 0;  // 1 for versions 0-5, 0 for version 6
  uint8_t header[48] = {};
  uint64_t block_size = 0;
  uint64_t data_offset = 0;
  uint64_t block_offset = 0;
  uint64_t file_table_offset = 0;
  uint64_t dir_table_offset = 0;
  int code_page = 932;
  LooseFile* file = nullptr;  // held open while the context is: every entry is read from it
  uint64_t file_size = 0;
  // The header-information block, each table on its own and only as far as it was read and
  // checked. names holds the name records the file table names, one after another: the file
  // entries' name offsets are made to count from its start.
  std::vector<uint8_t> names, files, dirs;
  uint64_t current_dir = 0;  // offset in the directory table
  std::string path;
  ArchiveWorkingKey key{};
};

// Largest path element a search key holds, in bytes.
constexpr size_t kMaxSearchKeyName = 1023;

// why (optional) receives what is wrong with an archive that cannot be opened; when the file itself
// could not be opened, errno says why.
int open_archive_file(ArchiveContext* context, const char* path, const char* key_string, const char** why = nullptr);
int close_archive(ArchiveContext* context);
int clear_archive_context(ArchiveContext* context);
void build_archive_key(ArchiveWorkingKey* key, const char* key_string);
void apply_archive_key(void* buffer, uint64_t length, uint64_t position, const ArchiveWorkingKey& key);
// Reads length bytes at the file's position and deciphers them at key_position (all bits set:
// the file position the read started at). True only when every byte was read.
bool read_archive_bytes(LooseFile* file, void* buffer, uint64_t length, const ArchiveWorkingKey& key,
                        uint64_t key_position);
// Bytes of the character at p in code_page: 2 for a lead byte of a double-byte code page (932,
// 936, 949, 950) that a byte follows, else 1.
size_t archive_char_size(const char* p, int code_page);
// a-z upper-cased, character by character, so trail bytes of double-byte characters stay.
void upper_case_archive_text(std::string* text, int code_page);
// The key of the path element at name, in code_page; -1 when it is longer than kMaxSearchKeyName
// bytes. consumed receives the element's length in bytes.
int make_archive_search_key(const char* name, int code_page, ArchiveSearchKey* key, size_t* consumed);

size_t archive_file_entry_size(const ArchiveContext& context);
size_t archive_directory_entry_size(const ArchiveContext& context);
// Bounds-checked views of the tables; false when the record does not lie inside its table.
bool get_archive_directory(const ArchiveContext& context, uint64_t offset, ArchiveDirectory* out);
bool get_archive_file_entry(const ArchiveContext& context, uint64_t offset, ArchiveFileEntry* out);
// The upper-case name bytes (4 x length) and the name as written of an entry.
bool get_archive_entry_name(const ArchiveContext& context, const ArchiveFileEntry& entry,
                            const uint8_t** upper, uint16_t* length, uint16_t* parity, std::string* written);

// Code-page conversion of names; ASCII passes unchanged in every code page. False when a name
// cannot be converted.
bool utf8_to_code_page(const std::string& text, int code_page, std::string* out);
bool code_page_to_utf8(const std::string& text, int code_page, std::string* out);
// Whether the UTF-8 name comes back the same, written in code_page and read back. When it does not,
// at and size receive the first character that does not (the whole name when none does alone) and
// back what it comes back as, "" when code_page has no form of it.
bool kept_in_code_page(std::string_view name, int code_page, size_t* at, size_t* size, std::string* back);
// 0 when the names of code_page can be converted (or need no converter), else why not: EMFILE or
// ENFILE when the limit on open files kept the system from loading its converter (it loads them once
// a run, so they stay out), EINVAL when it has none. A name that fails to convert is at fault only
// when this is 0.
int code_page_converter_error(int code_page);

// ---- compressed entries ----------------------------------------------------------------------------

constexpr size_t kCompressedHeaderSize = 9;
// The most bytes one code makes: a copy of the longest length.
constexpr uint64_t kLzLongestCopy = 8195;

// The header of a compressed block: the size it decodes to, its own size (header included), and
// the byte that starts a code.
struct LzHeader {
  uint32_t decoded_size = 0;
  uint32_t stored_size = 0;
  uint8_t escape = 0;
};
// False when size is shorter than a header or the header's stored size is below its own size.
bool read_lz_header(const uint8_t* p, size_t size, LzHeader* out);
// The largest decoded size stored_size packed bytes (header included) can make.
uint64_t lz_max_decoded_size(uint64_t stored_size);

// What is wrong with packed codes.
enum class LzFault { kNone, kCutShort, kBadCode, kBeforeStart, kTooMuch, kTooLittle, kUnreadable };
// "its packed data ends inside a code" and the like; "" for kNone.
const char* lz_fault_words(LzFault fault);
// Hands the decoder up to capacity further packed bytes; returns how many (0: none could be read).
using LzSource = std::function<size_t(uint8_t* buffer, size_t capacity)>;
// Decodes the codes after header (stored_size - 9 bytes, taken from source piece by piece) into
// out. kTooMuch when out_size is below the decoded size. fault_at (optional) receives the offset
// in the block of the code at fault. A null out checks the codes alone: every fault is found
// without a byte being made, so an entry can be judged before memory is taken for it.
LzFault decode_lz_codes(const LzHeader& header, const LzSource& source, uint8_t* out, size_t out_size,
                        uint64_t* fault_at = nullptr);

// The decoded size the header of block states, or -1 when the header is malformed. With out,
// the block is decoded into out (room for out_size bytes); -1 when the codes are malformed, run
// past the block, copy from before the output, or do not produce exactly the stated size.
int64_t decode_archive_lz(const uint8_t* block, size_t block_size, uint8_t* out, size_t out_size);

// ---- folders, entry streams and searches -------------------------------------------------------------

int enter_archive_subdirectory(ArchiveContext* context, const ArchiveSearchKey& key);
int change_archive_directory(ArchiveContext* context, const char* path, int restore, ArchiveSearchKey* key_out);
bool find_archive_file_entry(ArchiveContext* context, const char* path, ArchiveFileEntry* out);

struct ArchiveEntryStream {
  ArchiveContext* context = nullptr;
  ArchiveFileEntry entry;
  // A compressed entry, unpacked whole by the first read that does not take it whole: one that does
  // is unpacked straight into the reader's buffer, so the entry is held once.
  std::unique_ptr<uint8_t[]> decoded;
  LooseFile view;  // the context's own open file at this stream's place (the descriptor is the context's)
  int eof = 0;
  uint64_t position = 0;
  std::string failure;     // why the entry could not be unpacked; its reads give nothing from then on
  bool no_memory = false;  // the failure is memory running short
};

// Why an entry cannot be read, told from what it claims before any memory is taken for it: its
// data past the end of the archive, a decoded size more than its packed bytes can make, or a
// packed header whose sizes disagree with the entry's. Reads the packed header through view (an
// open view of the archive file). "" when nothing is wrong with the claims.
// What a damaged entry whose data lies past the end of its archive is said to be.
inline constexpr const char* kEntryPastEnd = "its data lies past the end of the archive (cut short?)";
std::string archive_entry_claim_problem(const ArchiveContext& context, const ArchiveFileEntry& entry, LooseFile* view);

// why (optional) is left null when the archive has no such file, and says what is wrong with an
// entry that is there but cannot be read (it is valid until the next failure in this thread). The
// packed codes of a compressed entry are checked at the open without unpacking them: no memory is
// taken for the entry until it is read. The entry is read from the context's own open file.
int open_archive_stream(ArchiveEntryStream* stream, ArchiveContext* context, const char* path,
                        const char** why = nullptr);
int open_archive_entry_stream(ArchiveEntryStream* stream, ArchiveContext* context, const ArchiveFileEntry& entry,
                              const char** why = nullptr);
// A byte count as messages show it, in units of 1024 named so: "512 bytes", "64 MiB" for an exact
// multiple of its unit, else with a tenth, "3.5 KiB", "1.0 GiB" (a byte over).
std::string size_words(uint64_t bytes);
// Unpacks a compressed entry now, before reads that come piece by piece: -1 with why (as the open
// gives it) when it cannot be, no_memory set when there is not the memory to.
int unpack_archive_stream(ArchiveEntryStream* stream, const char** why = nullptr, bool* no_memory = nullptr);
uint64_t read_archive_stream(ArchiveEntryStream* stream, void* buffer, uint64_t count);
int seek_archive_stream(ArchiveEntryStream* stream, int64_t offset, int whence);
uint64_t tell_archive_stream(const ArchiveEntryStream* stream);
int is_archive_stream_eof(const ArchiveEntryStream* stream);
int close_archive_stream(ArchiveEntryStream* stream);

struct ArchiveSearch {
  ArchiveContext* context = nullptr;
  std::string pattern;
  ArchiveDirectory folder;
  uint64_t next = 0;
};

int find_archive_first(ArchiveSearch* search, ArchiveContext* context, const char* path, FileInfo* info);
int find_archive_next(ArchiveSearch* search, FileInfo* info);
int get_archive_file_location(ArchiveContext* context, const char* path, uint64_t* offset, uint64_t* size);

// ---- archive lookup -----------------------------------------------------------------------------

constexpr int kMaxOpenArchives = 4096;
constexpr int kMaxOpenStreams = 32768;

int find_archive_for_path(const char* path, int* row, std::string* inner_path);
int open_archive_shared(int hint, const std::string& path, const char** why = nullptr);
void close_unreferenced_archives();
// The open archive of a row (for tests and tools), or null.
ArchiveContext* archive_row_context(int row);
int archive_row_references(int row);
int open_archive_count();
