// Whether a rebuild can move every old part of the set out of its place, looked at before the first
// part moves: a swap that met a part it cannot move would stop half way, some parts new and some old.
#pragma once

#include <string>
#include <vector>

// Every form of each top ("NAME" and "NAME.qvk") that stands in the set's folder open at root (dir_name
// as messages name it) is moved out of its place by a rebuild, into its build folder. A folder moved
// into another folder needs the effective user's write permission on itself (its ".." changes); one
// without it is named in *error with how to free it, each such part in one message. A link is moved as
// itself, and a file needs nothing of its own. With the build folder open at build, each folder part
// is also moved into it and back at once, under the name the remover gives a file it has aside (so a
// build killed between the two has it put back by the next), which finds what no look can tell: a
// folder on another file system or layer (a container image's) cannot move at all. False with that
// message when any part fails.
bool old_parts_replaceable(int root, const std::string& dir_name, const std::vector<std::string>& tops,
                           std::string* error, int build = -1);

// Why the parts (names in the set's folder dir_name) could not be moved within it, a rename of each
// having failed with error_no, and what to do: "DIR/00 cannot be moved within DIR (Invalid
// cross-device link: it lies on another file system or layer, as in a container image), so a rebuild
// cannot replace it: copy the set into a folder of its own, or build into a new folder".
std::string unmovable_parts_words(const std::string& dir_name, const std::vector<std::string>& parts, int error_no);
