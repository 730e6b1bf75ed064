// What a build wrote, as the set's marker and a build folder record it, and a part compared with it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tools/placeholder_folder.h"

// The part standing as name in dir holds exactly what one record of the part form says a build wrote.
bool stands_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& recorded);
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

// The record line of the one entry name in dir as path, as it stands now: a folder's own line, or a
// file's, its bytes read through *fd, which is left open for the caller (else -1). *st describes it.
// False for anything else, or a file that cannot be read.
bool entry_record_line(int dir, const std::string& name, const std::string& path, std::string* line, int* fd,
                       struct stat* st);

// The record line of the plain file open at fd as path, as its bytes and mode stand now.
bool file_record_line_at(int fd, const std::string& path, std::string* line);

// What the remover did with an entry.
enum class Removal {
  kGone,    // everything in it stood as recorded, and went
  kKept,    // something in it stands as no record says (written meanwhile, or another's): that stays
  kFailed,  // a removal failed; errno holds its cause
};
// Removes the entry name of the folder open at dir, the part form (its name in the set) as records
// hold it, entry by entry: each file only while its bytes and mode are one a record holds for its
// path, read as it is unlinked; a folder only once its own line is recorded and it stands empty.
// Nothing is removed through a link, and nothing is removed whole: what stands as no record says
// stays where it is, with the folders above it.
Removal remove_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& records);
// Called by the remover between a file's check and its unlinking, for tests.
extern void (*g_before_unlink)(int dir, const std::string& name);
