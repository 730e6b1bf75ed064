// A build of the free set made by hand through the build's own steps, its parts written as small
// files, for the tests of what a rebuild keeps.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rename_faults.h"
#include "support/child_said.h"
#include "support/text_files.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_folder.h"


namespace by_hand {

namespace fs = std::filesystem;
using fixture::read_text;
using fixture::write_text;

inline bool is_archive(const std::string& part) { return part.size() > 4 && part.substr(part.size() - 4) == ".qvk"; }

// The one file of a part as these tests write it: the archive itself, or a file two folders down.
inline fs::path file_of(const fs::path& set, const std::string& part) {
  return is_archive(part) ? set / part : set / part / "img" / "in";
}

// The same length, bytes changed where they stand (at offset), and the file's times put back to the
// nanosecond.
inline void edit_in_place(const fs::path& file, off_t offset = 0) {
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "NEW", 3, offset), 3);
  ::close(fd);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(static_cast<off_t>(fs::file_size(file)), st.st_size);
}

struct Built {
  bool swapped = false;
  std::vector<std::string> kept;
  std::string said;        // the kept line, "" when nothing was kept or put aside
  std::string unrecorded;  // the build's line on parts it could not record
  std::string left;        // what its clean-up could not do or left of a user's
  std::string notice;      // what it said as it opened the set, of stopped builds
  std::string error;
};

// One build of the set at set by hand, through the build's own steps, of parts (a folder "NAME" or
// an archive "NAME.qvk") of the tops "00" and "sound", each file holding "new PART"; meanwhile runs
// just before the swap, to write more into the build folder or change the set.
inline Built build_set(const fs::path& set, const std::vector<std::string>& parts,
                const std::function<void(const fs::path& build)>& meanwhile = {}) {
  SetBuild b;
  Built r;
  std::string notice;
  const bool opened = b.open(set.string(), &notice, &r.error);
  r.notice = notice;
  if (!opened || !b.mark(&r.error) || !b.make_build_folder(&r.error)) return r;
  const fs::path build = set / b.build_name();
  for (const std::string& part : parts) write_text(file_of(build, part), "new " + part);
  if (meanwhile) meanwhile(build);
  r.swapped = b.swap_in({"00", "sound"}, parts, &r.kept, &r.error);
  if (!r.swapped) b.clean_up();
  r.said = b.kept_line(r.kept, parts);
  r.unrecorded = b.unrecorded_line();
  r.left = b.left_line();
  return r;
}

// A real build of language 0's set with short sounds into set (loose or packed), in a child whose
// files may grow no larger than 16 KiB, so writing past that fails as on a full disk: the build
// stops at the first larger picture. "failed: " and its error, or "built".
inline std::string built_under_a_file_limit(const fs::path& set, bool loose) {
  return said_in_child([&set, loose] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    PlaceholderOptions options;
    options.languages = {0};
    options.short_sounds = true;
    options.loose = loose;
    std::string error;
    return build_placeholder_data(set.string(), options, nullptr, &error) ? std::string("built") : "failed: " + error;
  });
}

// Each test in a folder of its own, dir_, the set's folder set_ in it (not made); the swap's hooks
// and the exchange switch put back after it.
class SetFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qm_set_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    set_ = dir_ / "set";
  }
  void TearDown() override {
    g_swap_hooks = {};
    g_refuse_exchange = false;
    g_rename_fault = {};
    fs::remove_all(dir_);
  }
  fs::path dir_, set_;
};

}  // namespace by_hand
