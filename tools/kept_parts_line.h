// The words a build says of the old parts it kept or put back in the set's folder, each with what the
// game reads where it stands. kept_parts_line, the build's own line, is declared with the set's
// folder in tools/placeholder_folder.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/placeholder_folder.h"

// The words for the old parts a stopped build had out of their places, put back (why kPutBack) by the
// build that found its folder, in the set's folder dir_name: each back in its place, with what the
// game reads there beside the other form of its name where that stands, or kept under another name,
// which the game does not read. "" when there are none.
std::string put_back_words(const std::string& dir_name, const std::vector<SetAside>& put_back);

// The files, each by its path in the set, a part was kept for (why kOpenForWriting) being held open
// for writing by another program.
std::vector<std::string> held_open_paths(const SetAside& a);

// What is said of a file (shown as its path) that another program opened for writing (why
// kOpenedAsRemoved), or that changed otherwise (kChangedAsRemoved), the instant the build removed
// it, which no check before an unlink can rule out.
std::string as_removed_words(const std::string& shown, const SetAside& a);

// What is said of files of parts (each shown, with how many) removed with no read lease, for one
// reason (error_no as F_SETLEASE gave it, owner theirs): nobody could tell whether a program held them
// open for writing.
std::string unchecked_words(const std::vector<std::pair<std::string, size_t>>& parts, int error_no, unsigned owner);

// What is said of a file that could not go back to its place (shown), which stands in a build folder
// (now_shown), cause why when known: every build says it until the file is gone. It is to go to
// to_shown, its place or where the rest of its part stands now; "" where no such place is known to be
// free for it (its place taken, or its folder gone), and the user is to move it where they want it.
std::string stranded_words(const std::string& place_shown, const std::string& now_shown, const std::string& cause,
                           const std::string& to_shown);
