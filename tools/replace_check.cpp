/*
 * Checks, before a rebuild moves anything, whether each old part of the set can leave its place in
 * the set's folder. old_parts_replaceable looks at both forms of every top without following
 * links. For each folder it tests the effective user's write permission and, given a build folder,
 * tries a move there and back. Failures are sorted into groups: own read-only folders, others'
 * read-only folders, failed moves by errno, and parts that could not be looked at. Each group
 * becomes one sentence, and the sentences are joined with "; " into *error. shell_word, listed and
 * mode_words only shape those sentences.
 */
#include "tools/replace_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "tools/part_records.h"

namespace {

// The path as a shell word: quoted unless it holds only characters no shell acts on.
std::string shell_word(const std::string& path) {
  // An empty path is never plain, so it comes out as '' rather than as nothing.
  const bool plain = !path.empty() && path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                             "0123456789_./+,:=@%-") == std::string::npos;
  if (plain) return path;
  std::string quoted = "'";
  // Each single quote closes the quoting, adds an escaped quote and reopens it: a'b becomes
  // 'a'\''b'.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  // With three items the separators are "", ", " and " and ", giving "a, b and c"; an empty vector
  // gives "".
  for (size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

std::string mode_words(const struct stat& st) {
  char mode[16];
  // The 07777 mask keeps the setuid, setgid and sticky bits, with at least three octal digits:
  // 0555 gives "555" and 04755 gives "4755".
  std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 07777));
  return mode;
}

// Moves the folder part into the build folder and back: -1 with errno where the first move fails,
// and the part stays; 1 where the move back fails, and the part waits in the build folder for the
// clean-up to put it back.
int move_and_back(int root, int build, const std::string& part) {
  const std::string aside = aside_file_name(part);
  // Here -1 keeps the errno of the first rename, which the caller groups by.
  if (rename_no_replace(root, part, build, aside) != 0) return -1;
  return rename_no_replace(build, aside, root, part) == 0 ? 0 : 1;
}

}  // namespace

std::string unmovable_parts_words(const std::string& dir_name, const std::vector<std::string>& parts, int error_no) {
  std::vector<std::string> shown;
  for (const std::string& part : parts) shown.push_back((std::filesystem::path(dir_name) / part).string());
  const bool one = shown.size() == 1;
  const char* it = one ? "it" : "them";
  std::string why = std::strerror(error_no), fix;
  // Only EXDEV and EBUSY add an explanation and a way out; any other errno gives just its strerror
  // text, with no advice.
  if (error_no == EXDEV) {
    why += one ? ": it lies" : ": they lie";
    why += " on another file system or layer, as in a container image";
    fix = ": copy the set into a folder of its own, or build into a new folder";
  } else if (error_no == EBUSY) {
    why += one ? ": something is mounted on it" : ": something is mounted on them";
    fix = std::string(": unmount ") + it + ", or build into a new folder";
  }
  return listed(shown) + " cannot be moved within " + dir_name + " (" + why +
         "), so a rebuild cannot replace " + it + fix;
}

bool old_parts_replaceable(int root, const std::string& dir_name, const std::vector<std::string>& tops,
                           std::string* error, int build) {
  // Folders the user may make writable (their own), folders only their owner may, and what could not
  // be looked at.
  std::vector<std::string> own, owned_by_others, own_paths, unchecked;
  // The parts are keyed by errno so that each errno gets one message, and the messages come out in
  // ascending errno order.
  std::map<int, std::vector<std::string>> unmovable;  // by the rename's errno
  for (const std::string& top : tops)
    for (const std::string& form : {top, top + ".qvk"}) {
      const std::string shown = (std::filesystem::path(dir_name) / form).string();
      struct stat st;
      // A missing form is skipped silently; any other failure to look lands in unchecked.
      if (::fstatat(root, form.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) unchecked.push_back(shown + " (" + std::strerror(errno) + ")");
        continue;
      }
      // Files and links need no permission of their own to be moved, so only folders go on.
      if (!S_ISDIR(st.st_mode)) continue;
      // ENOENT here means the folder vanished since the look, which counts as movable; the trial
      // move runs only when a build folder was given.
      if (::faccessat(root, form.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 || errno == ENOENT) {
        if (build < 0) continue;
        const int moved = move_and_back(root, build, form);
        // A first move that fails with ENOENT means the part is gone, so it is not reported.
        if (moved < 0 && errno != ENOENT) unmovable[errno].push_back(form);
        // A failed move back ends the check at once with this message alone, dropping whatever
        // else was found.
        if (moved > 0) {
          *error = "cannot move " + shown + " back after a trial move into the build folder (" +
                   std::strerror(errno) + "); the build puts it back as it ends, else the next build does";
          return false;
        }
        continue;
      }
      // Only a denial (EACCES, EPERM, EROFS) is split by owner; any other errno leaves the folder
      // unchecked.
      if (errno != EACCES && errno != EPERM && errno != EROFS) {
        unchecked.push_back(shown + " (" + std::strerror(errno) + ")");
      } else if (st.st_uid == ::geteuid()) {
        own.push_back(shown + " (mode " + mode_words(st) + ")");
        own_paths.push_back(shell_word(shown));
      } else {
        owned_by_others.push_back(shown + " (mode " + mode_words(st) + ", owner " + std::to_string(st.st_uid) + ")");
      }
    }
  std::vector<std::string> said;
  if (own.size() == 1) {
    // "DIR/sound (mode 555)" said as "DIR/sound is read-only (mode 555)".
    const size_t mode = own[0].rfind(" (mode ");
    said.push_back(own[0].substr(0, mode) + " is read-only" + own[0].substr(mode) +
                   ", so a rebuild cannot replace it: make it writable (chmod u+w " + own_paths[0] +
                   ") or move it away");
  } else if (!own.empty()) {
    std::string paths;
    for (const std::string& path : own_paths) paths += " " + path;
    said.push_back(listed(own) + " are read-only, so a rebuild cannot replace them: make them writable (chmod u+w" +
                   paths + ") or move them away");
  }
  if (!owned_by_others.empty()) {
    const bool one = owned_by_others.size() == 1;
    said.push_back(listed(owned_by_others) + (one ? " is" : " are") +
                   " read-only to this user, so a rebuild cannot replace " + (one ? "it" : "them") +
                   ": have the owner make " + (one ? "it" : "them") + " writable, or move " + (one ? "it" : "them") +
                   " away");
  }
  for (const auto& [error_no, parts] : unmovable) said.push_back(unmovable_parts_words(dir_name, parts, error_no));
  if (!unchecked.empty())
    said.push_back("cannot look at " + listed(unchecked) + " to tell whether a rebuild can replace " +
                   (unchecked.size() == 1 ? "it" : "them"));
  // The sentences follow a fixed order: own folders, others' folders, failed moves by errno, then
  // unchecked.
  if (said.empty()) return true;
  *error = said[0];
  for (size_t i = 1; i < said.size(); ++i) *error += "; " + said[i];
  return false;
}
