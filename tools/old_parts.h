// The old parts a rebuild meets out of their places, each judged whole by one rule before any file of
// it goes (in the swap, in a failing build's folder, in one a stopped build left, in a first build's
// clean-up), and the build folders that hold them while it is judged. swap_in_parts, the swap
// itself, is declared with the set's folder in tools/placeholder_folder.h.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tools/placeholder_folder.h"

// The records of what a build wrote, left in its build folder as its swap begins: what a stopped
// build left there that matches neither these nor the set's marker is an old part, somebody's.
inline constexpr const char kSwapRecord[] = ".placeholder-record";

// ".placeholder-build-PID-N", as make_build_folder names its folders.
bool build_folder_name(const std::string& name);

// Something stands as name in the folder open at dir (a link too, whatever it leads to).
bool exists_at(int dir, const std::string& name);

// A file's own place in the set, from the place its aside name tells: in a part out of its place in
// a build folder (".placeholder-build-1-0/gone.sound/cv/a.ogg"), that part's ("sound/cv/a.ogg").
std::string place_in_set(const std::string& place);

enum class Cleared {
  kRemoved,
  kLeft,    // it holds what a build could not put back, named; its marker is gone, so every later build names it
  kFailed,  // an entry of a build's could not be removed: the folder stands, marked, for the next build to try
};
// Removes the build folder name in root, entry by entry, never whole. A file the remover had aside
// there goes back to its place first. Before its swap began it holds only what the build wrote.
// From then on each entry in it (a part not moved in, an old part out of its place, one judged and
// being taken apart) is settled by the one rule against the build's records (kept there as the swap
// began: the old parts' and the new) and the set's marker, and what goes back is named in *aside. A
// stopped build's folder (own false) is cleared by that build's rules: a part it put in the set,
// standing as recorded, makes room for the old part it had out, and what could not be taken apart
// waits, the folder marked, for the next build. This build's own (own true) never takes a part out of
// the set. What stays of a user's that cannot go back stays, and the folder with it, its marker
// gone. Its records go next, its build marker last, so a build stopped at any step of it leaves a
// folder the next build knows. *error_no receives a failure's cause.
Cleared clear_build_folder(int root, const std::string& name, bool own, std::vector<SetAside>* aside, int* error_no);

// A first build's clean-up of part, which it moved into the set open at root: moved out of its place
// into the build folder (build_name, open at build) and judged there by the one rule against own,
// what the build wrote. One standing as recorded goes; any other goes back whole to its place. True
// when it went, or was gone already; else *lines says, shown from the set's folder dir_name, what
// stayed and why. Whatever the remover met that has words of its own is named in *aside.
bool take_out_moved_in(int root, int build, const std::string& build_name, const PartRecords& own,
                       const std::string& part, const std::string& dir_name, std::vector<SetAside>* aside,
                       std::vector<std::string>* lines);
