// What a build wrote, as the set's marker and a build folder record it, and a part compared with it.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/placeholder_folder.h"

// The part standing as name in dir holds exactly what one record of the part form says a build wrote,
// each file with the one link a build left it. Where a file of it has a second link, *linked (when
// given) receives its path in the part's own name.
bool stands_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& recorded,
                        std::string* linked = nullptr);
// The records of part, each whole: a marker may hold several of one part (the old one's and the new
// one's while a swap runs), each beginning with the part's own line.
std::vector<std::vector<std::string>> records_of(const PartRecords& recorded, const std::string& part);
// Adds to *to every record of from it does not hold yet.
void add_records(PartRecords* to, const PartRecords& from);
// The records in the marker-form file name in the folder open at root; *fault as read_marker_records.
PartRecords read_records(int root, const char* name, std::string* fault);

// The names in the folder open at dir, sorted, "." and ".." left out; false with errno when it
// cannot be read.
bool names_at(int dir, std::vector<std::string>* names);

// A rename that never replaces what stands at to; -1 with errno (EEXIST where something does).
int rename_no_replace(int from_dir, const std::string& from, int to_dir, const std::string& to);

// The n-th name beside name for what is kept there: "NAME.kept", then "NAME.kept-2" ...
std::string kept_name(const std::string& name, int n);

// Renames the file from (in the folder open at from_dir) back to name in dir, its place, or where that
// was taken meanwhile, beside it as NAME.kept (NAME.kept-2 ...); *to, when given, receives the name it
// took. False with errno when it cannot go back at all: it stays where it is.
bool rename_back_or_beside(int from_dir, const std::string& from, int dir, const std::string& name,
                           std::string* to = nullptr);

// Each file the remover takes goes through these steps, named for its tests.
enum class RemoverStep {
  kLookedAt,     // looked at in its place, not yet moved aside: dir and name are its place
  kChecked,      // moved aside and found as recorded, not yet unlinked: dir and name are its private name
  kLastChecked,  // looked at once more and still as recorded, the unlink next: dir and name as for kChecked
};
struct RemoverHooks {
  void (*at)(RemoverStep step, int dir, const std::string& name) = nullptr;
};
extern RemoverHooks g_remover_hooks;
// The bytes of files read to compare them with their records, for tests.
extern std::atomic<uint64_t> g_record_bytes_read;

// A build left each file it wrote with one link: a second one is somebody's, whatever the bytes.
bool has_second_link(const struct stat& st);

// The name a file stands by in a build folder while the remover checks it: it tells its place (its
// path from the set's folder), so a build stopped at any moment leaves a file the next puts back.
std::string aside_file_name(const std::string& place);
// Whether name is such a name, and the place it tells.
bool aside_file_place(const std::string& name, std::string* place);

// What the remover did with an entry.
enum class Removal {
  kGone,    // everything in it stood as recorded, and went
  kKept,    // something in it stands as no record says (written meanwhile, or another's): that stays
  kFailed,  // a removal failed, or a file could not be moved aside or back; errno holds its cause
};

// What the remover met on its way besides what it removed, each file by its path in the part's own
// name ("sound/cv/a.ogg").
struct RemoverMet {
  // Files kept for being open for writing by another program.
  std::vector<std::string> held_open;
  // A file that changed in the instant between the last check and the unlink, which nothing can
  // undo: Linux cannot unlink by descriptor, nor link back a file with no name left.
  struct Changed {
    std::string path;
    std::string what;     // "mode", "owner", "extended attributes", " and "-joined; "" for none
    bool opened = false;  // another program asked to open it for writing
    bool linked = false;  // it still has a link after the unlink, which holds it
  };
  std::vector<Changed> changed_as_removed;
  // Files removed with no read lease to tell whether a program held them open for writing: the
  // F_SETLEASE errno, and the file's owner.
  struct Unleased {
    std::string path;
    int error_no = 0;
    unsigned owner = 0;
  };
  std::vector<Unleased> unleased;
  // Files that could not go back: each stays in the build folder under its aside name.
  struct Stranded {
    std::string path;
    std::string aside;
    int error_no = 0;
  };
  std::vector<Stranded> stranded;
  // The first folder kept for being made read-only since it was recorded, "" when none was.
  std::string read_only;
  // Entries kept for standing as no record says.
  size_t kept = 0;
};

// Where the remover works: the build folder it moves each file aside into, open; the path from the
// set's folder to the folder the entry stands in ("" for the set's folder itself, else ending in
// '/'); and where it tells what it met, when given.
struct RemoveBy {
  int aside = -1;
  std::string place;
  RemoverMet* met = nullptr;
};
// Removes the entry name of the folder open at dir, the part form (its name in the set) as records
// hold it, entry by entry. A file is looked at in its place, and read only where a record names its
// path with its mode and size; then moved aside into the build folder by a rename (the same inode:
// nothing is copied, nothing needs space), read and checked there through its descriptor under a
// read lease (refused while anyone holds it open for writing, and holding off a new such open
// meanwhile), and unlinked only while it stands as recorded; anything else goes back whole, to its
// place, or beside it as NAME.kept where that was taken. A folder goes once its own line is recorded
// and it stands empty, and stays where anything in it could not go back. Nothing is removed through
// a link, and nothing is removed whole: what stands as no record says stays, with the folders above
// it. Callers judge the whole part first: a part that does not stand as recorded is not the
// remover's to take apart.
Removal remove_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& records,
                           const RemoveBy& by);

// For the remover: the record line of a file open at fd, as path, as st describes it (its bytes read
// through fd); of a folder, open at fd; and whether recorded lines hold it. False when it cannot be
// read.
bool file_record_line_at(int fd, const std::string& path, const struct stat& st, std::string* line);
bool folder_record_line_at(int fd, const std::string& path, const struct stat& st, std::string* line);
// The extended attributes of what is open at fd, as one token; false when they cannot be read.
bool attributes_token(int fd, std::string* token);
// The part of a record line the remover can tell from a look alone ("PATH f MODE SIZE", "PATH d MODE").
std::string look_key(const std::string& path, const struct stat& st);
std::string look_key_of_line(const std::string& line);
// Whether recorded lines hold line. A line of the forms before owners, read with its marker's owner,
// holds an entry of that owner with no user.* attribute (the system's own may be anything).
bool recorded_line(const std::set<std::string>& lines, const std::string& line);
