// What a build wrote, as the set's marker and a build folder record it, and a part compared with it.
#pragma once

#include <string>

#include "tools/placeholder_folder.h"

// The part standing as name in dir holds exactly what the record of the part form says a build wrote.
bool stands_as_recorded(int dir, const std::string& name, const std::string& form, const PartRecords& recorded);
// The records in the marker-form file name in the folder open at root; *fault as read_marker_records.
PartRecords read_records(int root, const char* name, std::string* fault);
