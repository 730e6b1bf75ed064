// The one way files are written and named files read: what stands where a file goes, its mode and
// owner kept, a failed write keeping the old file, a folder swapped for a link after it was opened,
// and a named file that is not a plain one.
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using FileWrites = fixture::TempDirTest;

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever stands by the name: a plain file is replaced by either policy; a folder is never removed;
// anything else is replaced as an output a user names, and left and named as the game's own file.
// Nothing a link led to is touched, nothing waits on a pipe, and no temporary file is left.
TEST_F(FileWrites, WhatStandsByTheNameIsReplacedOrLeftNeverWrittenThrough) {
  const std::string outside = dir_ + "-outside";
  fs::create_directories(outside);
  fixture::write_file(outside + "/kept", std::string("kept"));
  const struct {
    const char* what;
    std::function<void()> make;
    std::string replaced_why;  // written as an output ("" once written)
    std::string kept_why;      // written as the game's own file
  } cases[] = {
      {"nothing", [] {}, "", ""},
      {"a plain file", [] { fixture::write_file("f", std::string("old and longer")); }, "", ""},
      {"a link to a file outside", [&] { fs::create_symlink(outside + "/kept", "f"); }, "",
       "it is a link, so it is left as it is"},
      {"a link to nothing outside", [&] { fs::create_symlink(outside + "/made", "f"); }, "",
       "it is a link, so it is left as it is"},
      {"a named pipe", [] { ASSERT_EQ(::mkfifo("f", 0600), 0); }, "", "it is a named pipe, not a file, so it is left as it is"},
      {"a folder", [] { fs::create_directories("f/inside"); }, "it is a folder, not a file",
       "it is a folder, not a file, so it is left as it is"},
      {"a link by the temporary name", [&] { fs::create_symlink(outside + "/kept", "f.tmp"); }, "", ""},
      {"a pipe by the temporary name", [] { ASSERT_EQ(::mkfifo("f.tmp", 0600), 0); }, "", ""},
      {"a folder by the temporary name", [] { fs::create_directories("f.tmp/inside"); },
       "shown/f.tmp: it is a folder, not a file", "shown/f.tmp: it is a folder, not a file"},
  };
  for (const auto& c : cases) {
    for (const InThePlace policy : {InThePlace::kReplace, InThePlace::kKeepAllButAFile}) {
      const bool keep = policy == InThePlace::kKeepAllButAFile;
      SCOPED_TRACE(std::string(c.what) + (keep ? ", kept" : ", replaced"));
      fs::remove_all("w");
      fs::create_directories("w");
      ASSERT_EQ(::chdir("w"), 0);
      c.make();
      const auto before = fs::symlink_status("f").type();
      const FileWrite w = write_file_at(AT_FDCWD, "f", "new", 3, policy, "shown/f");
      const std::string& want = keep ? c.kept_why : c.replaced_why;
      EXPECT_EQ(w.why, want);
      if (want.empty()) {
        EXPECT_EQ(fs::symlink_status("f").type(), fs::file_type::regular);
        EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of("new"));
      } else {
        EXPECT_EQ(fs::symlink_status("f").type(), before);
      }
      EXPECT_EQ(fs::exists(fs::symlink_status("f.tmp")), std::string(c.what) == "a folder by the temporary name");
      ASSERT_EQ(::chdir(".."), 0);
      EXPECT_EQ(names_in(outside), std::vector<std::string>{"kept"});
      EXPECT_EQ(fixture::read_file(outside + "/kept"), fixture::bytes_of("kept"));
    }
  }
  // A path a user names is written in its folder as named; one that cannot be is named with why.
  fs::create_directory_symlink(outside, "to-outside");
  EXPECT_EQ(write_named_file("to-outside/named", "n", 1).why, "");
  EXPECT_EQ(fixture::read_file(outside + "/named"), fixture::bytes_of("n"));
  EXPECT_EQ(write_named_file("no/such/f", "n", 1).why, "no/such: it does not exist");
  EXPECT_EQ(write_named_file("w/", "n", 1).why, "it is a folder, not a file");
  fs::remove_all(outside);
}

// The replaced file's permission bits, owner and group are the new file's from its first byte: a
// private file is never readable by others while it is written, and root replacing a user's file
// leaves it the user's.
TEST_F(FileWrites, AReplacedFileKeepsItsModeAndOwnerFromTheFirstByte) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    mode_t mode;
    bool other_owner;
  } cases[] = {
      {"a private file", 0600, false},
      {"a read-only file", 0444, false},
      {"a shared file with set-id bits", 06775, false},
      {"another user's private file", 0640, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.other_owner && !root) continue;  // only root may give a file away
    fixture::write_file("f", std::string("old"));
    ASSERT_EQ(::chmod("f", c.mode), 0);
    if (c.other_owner) {
      ASSERT_EQ(::chown("f", 65534, 65534), 0);
    }
    struct stat old;
    ASSERT_EQ(::stat("f", &old), 0);
    // The folder is watched: a change of mode or owner after the first byte went in shows as an
    // attribute change after a modification of the temporary file.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, ".", IN_MODIFY | IN_ATTRIB), 0);
    EXPECT_EQ(write_file_at(AT_FDCWD, "f", "new", 3, InThePlace::kReplace, "f").why, "");
    std::vector<uint32_t> events;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len && std::string(e->name) == "f.tmp") events.push_back(e->mask & (IN_MODIFY | IN_ATTRIB));
        p += sizeof(inotify_event) + e->len;
      }
    }
    ::close(watch);
    const auto first_write = std::find(events.begin(), events.end(), IN_MODIFY);
    EXPECT_NE(first_write, events.end());
    EXPECT_EQ(std::find(first_write, events.end(), IN_ATTRIB), events.end());
    struct stat now;
    ASSERT_EQ(::stat("f", &now), 0);
    EXPECT_EQ(now.st_mode & 07777, c.mode & 0777);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
    EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of("new"));
    ::chmod("f", 0600);
    fs::remove("f");
  }
}

// A write that fails part way (files limited to 8 KiB, as on a full disk) leaves the old file byte
// for byte and no temporary file, and the limit's signal, left at its default, ends nothing.
TEST_F(FileWrites, AFailedWriteKeepsTheOldFile) {
  fixture::write_file("f", std::string("old"));
  const std::vector<uint8_t> big = fixture::noise_bytes(100000, 3);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FileWrite w = write_file_at(AT_FDCWD, "f", big.data(), big.size(), InThePlace::kReplace, "f");
    ::_exit(w.error == EFBIG && w.why == std::strerror(EFBIG) && ::signal(SIGXFSZ, SIG_DFL) == SIG_DFL ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of("old"));
  EXPECT_EQ(names_in("."), std::vector<std::string>{"f"});
}

// A file handed over in pieces is written whole, in order; a filler that gives up keeps the old
// file, says so, and leaves nothing behind.
TEST_F(FileWrites, AFileHandedOverInPiecesIsWrittenWholeOrNotAtAll) {
  fixture::write_file("f", std::string("old"));
  const FileWrite whole = write_named_file("f", [](const FilePut& put) {
    return put("ab", 2) && put("", 0) && put("cde", 3);
  });
  EXPECT_EQ(whole.why, "");
  EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of("abcde"));
  for (const int error : {0, ENOMEM}) {
    SCOPED_TRACE(error);
    const FileWrite given_up = write_file_at(
        AT_FDCWD, "f",
        [error](const FilePut& put) {
          put("xyz", 3);
          errno = error;
          return false;
        },
        InThePlace::kReplace, "f");
    EXPECT_EQ(given_up.why, error == 0 ? "its contents could not be made" : std::strerror(error));
    EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of("abcde"));
    EXPECT_EQ(names_in("."), std::vector<std::string>{"f"});
  }
}

// A folder swapped for a link to outside once it is open: what is written through the open folder
// lands in the folder itself, wherever it was moved, and the link is refused wherever it is met.
TEST_F(FileWrites, AFolderSwappedForALinkAfterItWasOpenedWritesNothingOutside) {
  const std::string outside = dir_ + "-outside";
  fs::create_directories(outside);
  fs::create_directories("top/sub");
  std::string failed_at, why;
  const int sub = open_folder_below(AT_FDCWD, "top/sub", false, &failed_at, &why);
  ASSERT_GE(sub, 0) << why;
  fs::rename("top/sub", "top/moved");
  fs::create_directory_symlink(outside, "top/sub");
  EXPECT_EQ(write_file_at(sub, "f", "x", 1, InThePlace::kReplace, "f").why, "");
  ::close(sub);
  EXPECT_EQ(fixture::read_file("top/moved/f"), fixture::bytes_of("x"));
  // Met again, by a folder or a file below it, the link is named and nothing is made.
  for (const bool make : {false, true}) {
    EXPECT_EQ(open_folder_below(AT_FDCWD, "top/sub/deeper", make, &failed_at, &why), -1);
    EXPECT_EQ(failed_at, "top/sub");
    EXPECT_EQ(why, "it is a link");
  }
  // A file in a folder's place is named as what it is.
  fixture::write_file("top/file", std::string("x"));
  EXPECT_EQ(open_folder_below(AT_FDCWD, "top/file/x", true, &failed_at, &why), -1);
  EXPECT_EQ(failed_at, "top/file");
  EXPECT_EQ(why, "it is a file, not a folder");
  EXPECT_TRUE(fs::is_empty(outside));
  // Missing folders are made when asked.
  const int made = open_folder_below(AT_FDCWD, "top/new/deeper", true, &failed_at, &why);
  EXPECT_GE(made, 0) << why;
  ::close(made);
  EXPECT_TRUE(fs::is_directory("top/new/deeper"));
  fs::remove_all(outside);
}

// Only a plain file a user names is read; anything else is refused with what it is, unopened where
// a look tells, and never waited on.
TEST_F(FileWrites, ANamedFileIsReadOnlyWhenItIsAPlainFile) {
  fixture::write_file("plain", std::string("12345"));
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_directories("folder");
  fs::create_symlink("/dev/zero", "to-zero");
  fs::create_symlink("plain", "to-plain");
  const struct {
    const char* path;
    uint64_t limit;
    const char* bytes;
    const char* why;
    bool too_long;
  } cases[] = {
      {"plain", 5, "12345", "", false},
      {"to-plain", 100, "12345", "", false},
      {"plain", 4, "", "it is longer than it may be", true},
      {"pipe", 100, "", "it is a named pipe, not a file", false},
      {"folder", 100, "", "it is a folder, not a file", false},
      {"/dev/zero", 100, "", "it is a device, not a file", false},
      {"to-zero", 100, "", "it is a device, not a file", false},
      {"missing", 100, "", "it does not exist", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes = "stale", why;
    bool too_long = !c.too_long;
    EXPECT_EQ(read_named_file(c.path, c.limit, &bytes, &why, &too_long), *c.why == '\0');
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(too_long, c.too_long);
  }
}

// The standard streams' links are the system's: an output named by one is refused before and at
// the write, never replaced (which would break them for every program) nor written through. Only
// looks and /proc, where nothing can be made, are tried, so a broken check cannot harm the machine.
TEST_F(FileWrites, TheSystemsStreamLinksAreNeverReplaced) {
  constexpr char kKept[] = "it is a link the system keeps, not a file";
  EXPECT_EQ(write_problem("/dev/stdout"), kKept);
  EXPECT_EQ(write_problem("/proc/self/fd/1"), kKept);
  EXPECT_EQ(write_named_file("/proc/self/fd/1", "x", 1).why, kKept);
  // A link of the user's own is still theirs to replace.
  fixture::write_file("plain", std::string("old"));
  fs::create_symlink("plain", "to-plain");
  EXPECT_EQ(write_problem("to-plain"), "");
  EXPECT_EQ(write_named_file("to-plain", "x", 1).why, "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("to-plain")));
}

}  // namespace
