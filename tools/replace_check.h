// Whether a rebuild can move every old part of the set out of its place, looked at before the first
// part moves: a swap that met a part it cannot move would stop half way, some parts new and some old.
#pragma once

#include <string>
#include <vector>

// Every form of each top ("NAME" and "NAME.qvk") that stands in the set's folder open at root (dir_name
// as messages name it) is moved out of its place by a rebuild, into its build folder. A folder moved
// into another folder needs the effective user's write permission on itself (its ".." changes); one
// without it is named in *error with how to free it, each such part in one message. A link is moved as
// itself, and a file needs nothing of its own. False with that message when any part fails.
bool old_parts_replaceable(int root, const std::string& dir_name, const std::vector<std::string>& tops,
                           std::string* error);
