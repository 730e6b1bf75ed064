// A rebuild killed outright at any rename, then one more build: every part comes out whole, the
// user's added file and edit are kept byte for byte, and nothing a build leaves behind stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "set_build_by_hand.h"
#include "support/text_files.h"
#include "tools/placeholder_folder.h"

namespace {

using namespace by_hand;
namespace fs = std::filesystem;
using fixture::read_text;
using fixture::write_text;

using Files = std::map<std::string, std::string>;  // path in the part ("" for a part that is one file) -> bytes

// A build by hand whose folder parts hold a second file in a folder of its own, so a part taken
// apart file by file shows missing pieces.
Built build(const fs::path& set, const std::vector<std::string>& parts) {
  return build_set(set, parts, [&parts](const fs::path& folder) {
    for (const std::string& part : parts)
      if (!is_archive(part)) write_text(folder / part / "more" / "two", "two " + part);
  });
}

// What build writes for part.
Files made(const std::string& part) {
  if (is_archive(part)) return {{"", "new " + part}};
  return {{"img", "(folder)"}, {"img/in", "new " + part}, {"more", "(folder)"}, {"more/two", "two " + part}};
}

Files files_in(const fs::path& entry) {
  if (fs::is_regular_file(fs::symlink_status(entry))) return {{"", read_text(entry)}};
  Files files;
  if (!fs::is_directory(fs::symlink_status(entry))) return {{"", "(neither file nor folder)"}};
  for (const auto& e : fs::recursive_directory_iterator(entry)) {
    const std::string path = fs::relative(e.path(), entry).string();
    files[path] = e.is_symlink() ? "(link)" : e.is_directory() ? "(folder)" : read_text(e.path());
  }
  return files;
}

// Everything in the set's folder, one entry a line, a file with its bytes.
std::string listing(const fs::path& set) {
  std::string text;
  for (const std::string& name : fixture::names_in(set)) {
    if (name == kPlaceholderMarker) {
      text += "  " + name + "\n";
      continue;
    }
    for (const auto& [path, bytes] : files_in(set / name))
      text += "  " + (path.empty() ? name : name + "/" + path) + (bytes == "(folder)" ? "/" : " = " + bytes) + "\n";
  }
  return text;
}

// Whether line names path as a whole name, or its .kept beside it.
bool names(const std::string& line, const std::string& path) {
  if (line.find(path + ".kept") != std::string::npos) return true;
  for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, at + 1)) {
    const size_t end = at + path.size();
    if (end == line.size() || !(std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '.' ||
                                line[end] == '-' || line[end] == '_' || line[end] == '/'))
      return true;
  }
  return false;
}

// What is wrong with the set once the build after the kill (after) has run, users being the user's
// parts as they stood before the kill; "" when nothing is.
std::string faults_in(const fs::path& set, const std::vector<std::string>& built,
                      const std::map<std::string, Files>& users, const Built& after) {
  std::string faults;
  const auto fault = [&faults](const std::string& words) { faults += "  " + words + "\n"; };
  std::map<std::string, int> found;
  for (const std::string& name : fixture::names_in(set)) {
    if (name == kPlaceholderMarker) continue;
    const Files now = files_in(set / name);
    bool whole = false;
    for (const auto& [part, files] : users)
      if ((name == part || name == part + ".kept") && now == files && !whole) {
        ++found[part];
        whole = true;
      }
    for (const std::string& part : built)
      if (name == part && now == made(part)) whole = true;
    if (!whole) fault(name + " is neither a build's part nor a part of the user's, whole");
  }
  for (const auto& [part, files] : users) {
    if (found[part] != 1) fault("the user's " + part + " stands whole " + std::to_string(found[part]) + " times");
    if (!names(after.said + " " + after.notice, (set / part).string())) fault("the build did not say it kept " + part);
  }
  for (const std::string& part : built)
    if (!fs::exists(fs::symlink_status(set / part))) fault(part + " is missing");
  if (!after.swapped) fault("the build after failed: " + after.error);
  if (!after.left.empty()) fault("the build after left: " + after.left);
  return faults;
}

struct Case {
  const char* what;
  std::vector<std::string> old_parts, new_parts;
};

// The first old part gets a file of the user's (an archive, being one file, an edit instead), the
// second an edit in place, size and times kept.
void users_changes(const fs::path& set, const std::vector<std::string>& old_parts) {
  if (is_archive(old_parts[0]))
    edit_in_place(set / old_parts[0], 4);
  else
    write_text(set / old_parts[0] / "mine.txt", "mine, not a build's");
  edit_in_place(file_of(set, old_parts[1]));
}

// The rebuild, in a child killed outright (no clean-up at all) at its nth rename: true when it was,
// false when it ended first.
bool killed_at_rename(const fs::path& set, const std::vector<std::string>& parts, int n) {
  const pid_t child = ::fork();
  if (child == 0) {
    int renames = 0;
    g_rename_fault = [&renames, n](int, const char*, int, const char*, unsigned) {
      if (++renames == n) ::raise(SIGKILL);
      return 0;
    };
    build(set, parts);
    ::_exit(0);
  }
  int status = -1;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
      << "the rebuild ended with status " << status;
  return WIFSIGNALED(status);
}

class PlaceholderKill : public SetFolderTest {};

// Over a set a first build made, a part with a file of the user's and one with an edit: the rebuild
// killed at its first rename, then its second, and so on until one ends. Loose to loose, and each form
// swapped for the other, whichever part is out of its place when the kill comes.
TEST_F(PlaceholderKill, ARebuildKilledAtAnyRenameLeavesEveryPartWholeForTheNext) {
  const Case cases[] = {
      {"loose to loose", {"00", "sound"}, {"00", "sound"}},
      {"loose to archive", {"00", "sound"}, {"00.qvk", "sound.qvk"}},
      {"archive to loose", {"00.qvk", "sound.qvk"}, {"00", "sound"}},
  };
  for (const Case& c : cases) {
    bool killed = true;
    for (int n = 1; killed && n < 1000; ++n) {
      fs::remove_all(set_);
      ASSERT_TRUE(build(set_, c.old_parts).swapped) << c.what;
      users_changes(set_, c.old_parts);
      std::map<std::string, Files> users;
      for (const std::string& part : c.old_parts) users[part] = files_in(set_ / part);
      killed = killed_at_rename(set_, c.new_parts, n);
      if (!killed) break;
      const Built after = build(set_, c.new_parts);
      const std::string faults = faults_in(set_, c.new_parts, users, after);
      EXPECT_EQ(faults, "") << c.what << ", the rebuild killed at rename " << n << "; the build after said: notice \""
                            << after.notice << "\", kept \"" << after.said << "\"; the set holds:\n"
                            << listing(set_);
    }
    EXPECT_FALSE(killed) << c.what << ": the rebuild never ended";
  }
}

}  // namespace
