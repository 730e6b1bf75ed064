// The one way files are written and named files read: what stands where a file goes, its mode and
// owner kept, a failed write keeping the old file, a folder swapped for a link after it was opened,
// and a named file that is not a plain one.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "archive_fixture.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::names_in;
using FileWrites = fixture::TempDirTest;

// A sync, a rename or a link the program made while a WatchCalls is alive: the file it concerned as
// it was just before the call (a sync's open file, a rename's old entry, what a link names), and the
// new name. A rename that never replaces counts as a link; a sync of a whole file system concerns
// the folder it was asked through.
enum class Call { kSync, kRename, kLink, kSyncAll };
struct WatchedCall {
  Call what = Call::kSync;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  std::string to;
};

std::mutex g_watched_mutex;
bool g_watching = false;
std::vector<WatchedCall> g_watched;

void watched(WatchedCall call) {
  const std::lock_guard<std::mutex> lock(g_watched_mutex);
  if (g_watching) g_watched.push_back(std::move(call));
}

bool watching() {
  const std::lock_guard<std::mutex> lock(g_watched_mutex);
  return g_watching;
}

class WatchCalls {
 public:
  WatchCalls() { set(true); }
  ~WatchCalls() { set(false); }
  WatchCalls(const WatchCalls&) = delete;
  WatchCalls& operator=(const WatchCalls&) = delete;
  std::vector<WatchedCall> calls() const {
    const std::lock_guard<std::mutex> lock(g_watched_mutex);
    return g_watched;
  }

 private:
  static void set(bool on) {
    const std::lock_guard<std::mutex> lock(g_watched_mutex);
    g_watching = on;
    g_watched.clear();
  }
};

// Set by a test: every sync of a whole file system fails as a failing disk's would.
std::atomic<bool> g_whole_syncs_fail{false};

// The two ways a new file is made: unnamed (O_TMPFILE), and under a unique name as on a file
// system without unnamed files.
const bool kWithoutUnnamedFiles[] = {false, true};

// Whatever stands by the name: a plain file is replaced by either policy; a folder is never removed;
// a pipe, a device or a socket is never replaced nor written to; a link is replaced as the entry
// itself as an output a user names, and left and named as the game's own file. The programs' check
// before a run says the same. Nothing a link led to is touched, nothing waits on a pipe, an entry
// by any other name (a user's `f.tmp` included) is left as it was, and nothing is left behind.
TEST_F(FileWrites, WhatStandsByTheNameIsReplacedOrLeftNeverWrittenThrough) {
  const std::string outside = dir_ + "-outside";
  fs::create_directories(outside);
  fixture::write_file(outside + "/kept", std::string("kept"));
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    std::function<void()> make;
    std::string replaced_why;  // written as an output ("" once written)
    std::string kept_why;      // written as the game's own file
    bool needs_root = false;
  } cases[] = {
      {"nothing", [] {}, "", ""},
      {"a plain file", [] { fixture::write_file("f", std::string("old and longer")); }, "", ""},
      {"a link to a file outside", [&] { fs::create_symlink(outside + "/kept", "f"); }, "",
       "it is a link, so it is left as it is"},
      {"a link to nothing outside", [&] { fs::create_symlink(outside + "/made", "f"); }, "",
       "it is a link, so it is left as it is"},
      {"a link to a device", [] { fs::create_symlink("/dev/null", "f"); }, "", "it is a link, so it is left as it is"},
      {"a named pipe", [] { ASSERT_EQ(::mkfifo("f", 0600), 0); }, "it is a named pipe, not a file",
       "it is a named pipe, not a file, so it is left as it is"},
      {"a device", [] { ASSERT_EQ(::mknod("f", S_IFCHR | 0666, ::makedev(1, 3)), 0); }, "it is a device, not a file",
       "it is a device, not a file, so it is left as it is", true},
      {"a block device", [] { ASSERT_EQ(::mknod("f", S_IFBLK | 0600, ::makedev(7, 0)), 0); },
       "it is a device, not a file", "it is a device, not a file, so it is left as it is", true},
      {"a socket",
       [] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "f");
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       "it is a socket, not a file", "it is a socket, not a file, so it is left as it is"},
      {"a folder", [] { fs::create_directories("f/inside"); }, "it is a folder, not a file",
       "it is a folder, not a file, so it is left as it is"},
      // Entries by the names writers once used for their temporary files are the user's.
      {"a file named f.tmp", [] { fixture::write_file("f.tmp", std::string("notes")); }, "", ""},
      {"a link named f.tmp", [&] { fs::create_symlink(outside + "/kept", "f.tmp"); }, "", ""},
      {"a pipe named f.tmp", [] { ASSERT_EQ(::mkfifo("f.tmp", 0600), 0); }, "", ""},
      {"a folder named f.tmp", [] { fs::create_directories("f.tmp/inside"); }, "", ""},
  };
  for (const bool without_unnamed : kWithoutUnnamedFiles) {
    g_file_write_hooks.without_unnamed_files = without_unnamed;
    for (const auto& c : cases) {
      if (c.needs_root && !root) continue;  // only root makes devices
      for (const InThePlace policy : {InThePlace::kReplace, InThePlace::kKeepAllButAFile}) {
        const bool keep = policy == InThePlace::kKeepAllButAFile;
        SCOPED_TRACE(std::string(c.what) + (keep ? ", kept" : ", replaced") + (without_unnamed ? ", named" : ""));
        fs::remove_all("w");
        fs::create_directories("w");
        ASSERT_EQ(::chdir("w"), 0);
        c.make();
        const std::vector<std::string> before_names = names_in(".");
        const auto before = fs::symlink_status("f").type();
        const std::string& want = keep ? c.kept_why : c.replaced_why;
        if (!keep) {
          EXPECT_EQ(write_problem("f"), want);
        }
        const FileWrite w = write_file_at(AT_FDCWD, "f", "new", 3, policy, "shown/f");
        EXPECT_EQ(w.why, want);
        EXPECT_EQ(w.error, 0);
        if (want.empty()) {
          EXPECT_EQ(fs::symlink_status("f").type(), fs::file_type::regular);
          EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of("new"));
        } else {
          EXPECT_EQ(fs::symlink_status("f").type(), before);
        }
        std::vector<std::string> after_names = before_names;
        if (std::find(after_names.begin(), after_names.end(), "f") == after_names.end()) after_names.push_back("f");
        std::sort(after_names.begin(), after_names.end());
        EXPECT_EQ(names_in("."), after_names);
        if (fs::is_regular_file(fs::symlink_status("f.tmp"))) {
          EXPECT_EQ(fixture::read_file("f.tmp"), fixture::bytes_of("notes"));
        }
        if (fs::is_directory(fs::symlink_status("f.tmp"))) {
          EXPECT_EQ(names_in("f.tmp"), std::vector<std::string>{"inside"});
        }
        ASSERT_EQ(::chdir(".."), 0);
        EXPECT_EQ(names_in(outside), std::vector<std::string>{"kept"});
        EXPECT_EQ(fixture::read_file(outside + "/kept"), fixture::bytes_of("kept"));
      }
    }
  }
  g_file_write_hooks.without_unnamed_files = false;
  // A path a user names is written in its folder as named; one that cannot be is named with why.
  fs::create_directory_symlink(outside, "to-outside");
  EXPECT_EQ(write_named_file("to-outside/named", "n", 1).why, "");
  EXPECT_EQ(fixture::read_file(outside + "/named"), fixture::bytes_of("n"));
  EXPECT_EQ(write_named_file("no/such/f", "n", 1).why, "no/such: it does not exist");
  // A folder above that is something else is named, quoted as any name.
  fixture::write_file("plain\x1b", std::string("p"));
  EXPECT_EQ(write_named_file("plain\x1b/sub/f", "n", 1).why, "plain\\x1b/sub: plain\\x1b is a file, not a folder");
  EXPECT_EQ(write_named_file("w/", "n", 1).why, "it is a folder, not a file");
  EXPECT_EQ(write_problem("w/"), "it is a folder, not a file");
  fs::remove_all(outside);
}

// Two writers of one name never touch each other's file: the first is held between its steps (a
// test hook) while the second writes to its end, then goes on. Both succeed, and the name holds
// the whole file of the one that renamed last; nothing else is left.
TEST_F(FileWrites, TwoWritersOfOneNameEachWriteTheirOwnFile) {
  static std::mutex mutex;
  static std::condition_variable changed;
  static bool held, let_go;
  static std::thread::id first;
  static FileWriteStage hold_at;
  g_file_write_hooks.at = [](FileWriteStage stage, int) {
    std::unique_lock<std::mutex> lock(mutex);
    if (stage != hold_at || std::this_thread::get_id() != first) return;
    held = true;
    changed.notify_all();
    changed.wait(lock, [] { return let_go; });
  };
  const std::vector<uint8_t> a = fixture::noise_bytes(300000, 1), b = fixture::noise_bytes(1000, 2);
  for (const bool without_unnamed : kWithoutUnnamedFiles) {
    for (const FileWriteStage stage : {FileWriteStage::kSyncing, FileWriteStage::kRenaming}) {
      for (const bool old_file : {false, true}) {
        SCOPED_TRACE(std::string(without_unnamed ? "named" : "unnamed") + (stage == FileWriteStage::kSyncing ? ", held before the sync" : ", held before the rename") + (old_file ? ", over an old file" : ""));
        g_file_write_hooks.without_unnamed_files = without_unnamed;
        fs::remove_all("w");
        fs::create_directories("w");
        if (old_file) fixture::write_file("w/f", std::string("old"));
        const int dir = open_named_folder("w", nullptr);
        ASSERT_GE(dir, 0);
        held = let_go = false;
        hold_at = stage;
        FileWrite first_write;
        {
          std::lock_guard<std::mutex> lock(mutex);
          first = std::thread::id();
        }
        std::thread writer([&] {
          // Named by the writer itself: set from outside, it could come after the writer's first step.
          {
            std::lock_guard<std::mutex> lock(mutex);
            first = std::this_thread::get_id();
          }
          first_write = write_file_at(dir, "f", a.data(), a.size(), InThePlace::kReplace, "w/f");
        });
        {
          std::unique_lock<std::mutex> lock(mutex);
          ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [] { return held; }));
        }
        const FileWrite second_write = write_file_at(dir, "f", b.data(), b.size(), InThePlace::kReplace, "w/f");
        EXPECT_EQ(second_write.why, "");
        EXPECT_EQ(fixture::read_file("w/f"), b);
        {
          std::lock_guard<std::mutex> lock(mutex);
          let_go = true;
        }
        changed.notify_all();
        writer.join();
        EXPECT_EQ(first_write.why, "");
        EXPECT_EQ(fixture::read_file("w/f"), a);
        EXPECT_EQ(names_in("w"), std::vector<std::string>{"f"});
        ::close(dir);
      }
    }
  }
  g_file_write_hooks = FileWriteHooks{};
}

// Memory running short part way through a write (thrown here from the hook at each step, and from
// the filler) takes the writer's own file with it, as a failure does, and goes on up: the old file
// stays byte for byte, nothing is left beside it, and no descriptor stays open.
TEST_F(FileWrites, AWriteEndedByAnExceptionLeavesNothingBehind) {
  static int throw_at;  // a FileWriteStage, or -1: the hook never throws
  g_file_write_hooks.at = [](FileWriteStage stage, int) {
    if (static_cast<int>(stage) == throw_at) throw std::bad_alloc();
  };
  const auto descriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const struct {
    const char* what;
    int stage;
  } cases[] = {{"at the first byte", static_cast<int>(FileWriteStage::kWriting)},
               {"before the sync", static_cast<int>(FileWriteStage::kSyncing)},
               {"before the rename", static_cast<int>(FileWriteStage::kRenaming)},
               {"in the filler", -1}};
  for (const bool without_unnamed : kWithoutUnnamedFiles) {
    g_file_write_hooks.without_unnamed_files = without_unnamed;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(without_unnamed ? "named, " : "unnamed, ") + c.what);
      fs::remove_all("w");
      fixture::write_file("w/f", std::string("old"));
      throw_at = c.stage;
      const auto open_before = descriptors();
      const FileFiller fill = [&c](const FilePut& put) {
        if (!put("new", 3)) return false;
        if (c.stage < 0) throw std::bad_alloc();
        return true;
      };
      EXPECT_THROW(write_named_file("w/f", fill), std::bad_alloc);
      EXPECT_EQ(fixture::read_file("w/f"), fixture::bytes_of("old"));
      EXPECT_EQ(names_in("w"), std::vector<std::string>{"f"});
      EXPECT_EQ(descriptors(), open_before);
    }
  }
  g_file_write_hooks = FileWriteHooks{};
}

// The new file is synced before it is renamed in, so a power cut never leaves a save or an archive
// empty by its name. The real calls are watched (see the wrappers at the end of this file): a sync
// of the very file that is then renamed over the name, made once all its bytes were in, before that
// rename; for both ways of writing, with and without an old file. The module's hook sees the same
// steps in the same order.
TEST_F(FileWrites, TheNewFileIsSyncedBeforeItIsRenamedIn) {
  static std::vector<FileWriteStage> stages;
  g_file_write_hooks.at = [](FileWriteStage stage, int) { stages.push_back(stage); };
  const std::string contents = "new and longer than the old";
  for (const bool without_unnamed : kWithoutUnnamedFiles) {
    g_file_write_hooks.without_unnamed_files = without_unnamed;
    for (const bool old_file : {false, true}) {
      SCOPED_TRACE(std::string(without_unnamed ? "named" : "unnamed") + (old_file ? ", over an old file" : ""));
      fs::remove("f");
      if (old_file) fixture::write_file("f", std::string("old"));
      stages.clear();
      std::vector<WatchedCall> calls;
      {
        const WatchCalls watch;
        EXPECT_EQ(write_file_at(AT_FDCWD, "f", contents.data(), contents.size(), InThePlace::kReplace, "f").why, "");
        calls = watch.calls();
      }
      EXPECT_EQ(stages, (std::vector<FileWriteStage>{FileWriteStage::kWriting, FileWriteStage::kSyncing,
                                                     FileWriteStage::kRenaming, FileWriteStage::kRenamed}));
      struct stat named;
      ASSERT_EQ(::stat("f", &named), 0);
      EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of(contents));
      // One rename, and it named the file that now stands there.
      std::vector<size_t> renames;
      for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].what == Call::kRename) renames.push_back(i);
      ASSERT_EQ(renames.size(), 1u);
      const WatchedCall& rename = calls[renames[0]];
      EXPECT_EQ(rename.to, "f");
      EXPECT_TRUE(rename.dev == named.st_dev && rename.ino == named.st_ino) << "another file was renamed in";
      // Before it, a sync of that same file, whole.
      bool synced = false;
      for (size_t i = 0; i < renames[0]; ++i)
        if (calls[i].what == Call::kSync && calls[i].dev == named.st_dev && calls[i].ino == named.st_ino)
          synced = synced || calls[i].size == static_cast<off_t>(contents.size());
      EXPECT_TRUE(synced) << "the new file was not synced whole before it was renamed in";
    }
  }
  g_file_write_hooks = FileWriteHooks{};
}

// What a run of calls says of the file a name stands for now: the syncs of it, whole, and the
// renames and links that named it.
struct CallsOf {
  int whole_syncs = 0, renames = 0, links = 0;
  bool synced_before_renamed = false;
};
CallsOf calls_of(const std::vector<WatchedCall>& calls, const std::string& path, size_t size) {
  struct stat st;
  CallsOf of;
  if (::stat(path.c_str(), &st) != 0) return of;
  for (const WatchedCall& c : calls) {
    if (c.dev != st.st_dev || c.ino != st.st_ino) continue;
    if (c.what == Call::kSync && c.size == static_cast<off_t>(size)) ++of.whole_syncs;
    if (c.what == Call::kRename) {
      ++of.renames;
      of.synced_before_renamed = of.whole_syncs > 0;
    }
    if (c.what == Call::kLink) ++of.links;
  }
  return of;
}

size_t count_calls(const std::vector<WatchedCall>& calls, Call what) {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [what](const WatchedCall& c) { return c.what == what; }));
}

// Where a batch plants another's file by a name just before its new file takes it.
std::string g_planted_name;
void plant_before_naming(FileWriteStage stage, int) {
  if (stage != FileWriteStage::kRenaming || g_planted_name.empty()) return;
  fixture::write_file(g_planted_name, std::string("theirs"));
  g_planted_name.clear();
}

// A batch's new files take their names without a sync of their own and never over anything: one
// that finds a file come by its name meanwhile replaces it as any write does. A file that replaces
// one is synced whole before its rename, as any write is. finish() then syncs the file system once,
// after every write, and says when that fails.
TEST_F(FileWrites, ABatchSyncsItsNewFilesOnceAtTheEnd) {
  const std::string contents = "new and longer than the old";
  const FileFiller fill = [&contents](const FilePut& put) { return put(contents.data(), contents.size()); };
  g_file_write_hooks.at = plant_before_naming;
  for (const bool without_unnamed : kWithoutUnnamedFiles) {
    g_file_write_hooks.without_unnamed_files = without_unnamed;
    SCOPED_TRACE(without_unnamed ? "named" : "unnamed");
    fs::remove_all("d");
    fixture::write_file("d/old", std::string("old"));
    const int dir = ::open("d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    std::vector<WatchedCall> calls;
    size_t before_finish = 0;
    {
      const WatchCalls watch;
      FileBatch batch;
      for (const char* name : {"a", "old", "planted", "b"}) {
        if (std::string(name) == "planted") g_planted_name = "d/planted";
        EXPECT_EQ(write_file_at(dir, name, fill, InThePlace::kReplace, name, &batch).why, "") << name;
      }
      before_finish = watch.calls().size();
      EXPECT_EQ(batch.finish().why, "");
      calls = watch.calls();
    }
    ::close(dir);
    EXPECT_EQ(names_in("d"), (std::vector<std::string>{"a", "b", "old", "planted"}));
    struct stat folder;
    ASSERT_EQ(::stat("d", &folder), 0);
    // The one sync of the whole file system, last and only in finish().
    ASSERT_EQ(count_calls(calls, Call::kSyncAll), 1u);
    EXPECT_EQ(calls.back().what, Call::kSyncAll);
    EXPECT_EQ(calls.back().dev, folder.st_dev);
    EXPECT_GE(calls.size() - 1, before_finish);
    for (const char* name : {"a", "old", "planted", "b"}) {
      SCOPED_TRACE(name);
      const std::string path = std::string("d/") + name;
      EXPECT_EQ(fixture::read_file(path), fixture::bytes_of(contents));
      const CallsOf of = calls_of(calls, path, contents.size());
      if (std::string(name) == "a" || std::string(name) == "b") {
        EXPECT_EQ(of.whole_syncs, 0) << "a new file synced on its own";
        EXPECT_EQ(of.renames, 0) << "a new file renamed over its name";
      } else {
        EXPECT_TRUE(of.synced_before_renamed) << "a file that replaced another was not synced before its rename";
      }
    }
  }
  g_file_write_hooks = FileWriteHooks{};
  // A sync that fails fails the batch, whose writes then are not to be reported done.
  fs::remove_all("e");
  fs::create_directories("e");
  g_whole_syncs_fail = true;
  FileBatch batch;
  const int dir = ::open("e", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(write_file_at(dir, "f", fill, InThePlace::kReplace, "f", &batch).why, "");
  const FileWrite finished = batch.finish();
  g_whole_syncs_fail = false;
  ::close(dir);
  EXPECT_EQ(finished.why, std::strerror(EIO));
  EXPECT_EQ(finished.error, EIO);
}

// An extract writes its new files as one batch: none is synced alone, a file it replaces is synced
// before its rename, and it reports success only after the one sync at the end. When that sync
// fails, the extract fails and removes what it made, as any failed extract does.
TEST_F(FileWrites, AnExtractReportsSuccessOnlyAfterItsOneSync) {
  std::vector<qvk::PackNode> folders;
  for (const char* folder : {"f0", "f1"}) {
    std::vector<qvk::PackNode> files;
    for (int i = 0; i < 10; ++i) files.push_back(fixture::file_node("n" + std::to_string(i), fixture::bytes_of("new")));
    folders.push_back(fixture::folder_node(folder, std::move(files)));
  }
  fixture::write_file("t.qvk", fixture::build(fixture::folder_node("", std::move(folders)), 5, true));
  fixture::write_file("out/f1/n3", std::string("old"));
  const std::string key = archive_cipher::kGameKeyString;
  std::string error;
  std::vector<WatchedCall> calls;
  {
    const WatchCalls watch;
    EXPECT_TRUE(qvk::extract_archive("t.qvk", "out", key.c_str(), &error)) << error;
    calls = watch.calls();
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().what, Call::kSyncAll) << "success reported before the one sync";
  EXPECT_EQ(count_calls(calls, Call::kSyncAll), 1u);
  EXPECT_EQ(count_calls(calls, Call::kSync), 1u) << "only the file that replaced one is synced on its own";
  EXPECT_TRUE(calls_of(calls, "out/f1/n3", 3).synced_before_renamed);
  for (const char* path : {"out/f0/n0", "out/f1/n9"}) EXPECT_EQ(fixture::read_file(path), fixture::bytes_of("new"));

  // A failing sync: the target it made goes; in one that stood, the new files go, and the file it
  // replaced keeps the archive's bytes.
  fixture::write_file("mine/f1/n3", std::string("old"));
  g_whole_syncs_fail = true;
  EXPECT_FALSE(qvk::extract_archive("t.qvk", "made", key.c_str(), &error));
  EXPECT_EQ(error, std::string("cannot sync made: ") + std::strerror(EIO));
  EXPECT_FALSE(fs::exists("made"));
  EXPECT_FALSE(qvk::extract_archive("t.qvk", "mine", key.c_str(), &error));
  g_whole_syncs_fail = false;
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator("mine")) left.push_back(fs::relative(e.path(), "mine").string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"f1", "f1/n3"}));
  EXPECT_EQ(fixture::read_file("mine/f1/n3"), fixture::bytes_of("new"));
}

// The replaced file's permission bits, owner and group are the new file's from its first byte: a
// private file is never readable by others while it is written, and root replacing a user's file
// leaves it the user's. The new file is looked at through the module's hook as its bytes begin.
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
  static struct stat at_first_byte;
  static int looks;
  g_file_write_hooks.at = [](FileWriteStage stage, int fd) {
    if (stage == FileWriteStage::kWriting && ::fstat(fd, &at_first_byte) == 0) ++looks;
  };
  for (const bool without_unnamed : kWithoutUnnamedFiles) {
    g_file_write_hooks.without_unnamed_files = without_unnamed;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (without_unnamed ? ", named" : ""));
      if (c.other_owner && !root) continue;  // only root may give a file away
      fixture::write_file("f", std::string("old"));
      ASSERT_EQ(::chmod("f", c.mode), 0);
      if (c.other_owner) {
        ASSERT_EQ(::chown("f", 65534, 65534), 0);
      }
      struct stat old;
      ASSERT_EQ(::stat("f", &old), 0);
      looks = 0;
      EXPECT_EQ(write_file_at(AT_FDCWD, "f", "new", 3, InThePlace::kReplace, "f").why, "");
      ASSERT_EQ(looks, 1);
      EXPECT_EQ(at_first_byte.st_size, 0);
      EXPECT_EQ(at_first_byte.st_mode & 07777, c.mode & 0777);
      EXPECT_EQ(at_first_byte.st_uid, old.st_uid);
      EXPECT_EQ(at_first_byte.st_gid, old.st_gid);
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
  g_file_write_hooks = FileWriteHooks{};
}

// A write that fails part way (files limited to 8 KiB, as on a full disk) leaves the old file byte
// for byte and nothing beside it, for both ways of writing. The limit's signal, left at its
// default as a shell leaves it, ends nothing once a program has ignored it as every one does first.
TEST_F(FileWrites, AFailedWriteKeepsTheOldFile) {
  fixture::write_file("f", std::string("old"));
  const std::vector<uint8_t> big = fixture::noise_bytes(100000, 3);
  for (const bool without_unnamed : kWithoutUnnamedFiles) {
    SCOPED_TRACE(without_unnamed ? "named" : "unnamed");
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_DFL);
      ignore_file_size_signal();
      g_file_write_hooks.without_unnamed_files = without_unnamed;
      const rlimit limit{8192, 8192};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const FileWrite w = write_file_at(AT_FDCWD, "f", big.data(), big.size(), InThePlace::kReplace, "f");
      ::_exit(w.error == EFBIG && w.why == std::strerror(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fixture::read_file("f"), fixture::bytes_of("old"));
    EXPECT_EQ(names_in("."), std::vector<std::string>{"f"});
  }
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
  // A block device, made here (only root may): it is a device like any other.
  const bool block = ::mknod("block", S_IFBLK | 0600, ::makedev(7, 0)) == 0;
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
      {"block", 100, "", "it is a device, not a file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (std::string(c.path) == "block" && !block) continue;
    std::string bytes = "stale", why;
    bool too_long = !c.too_long;
    EXPECT_EQ(read_named_file(c.path, c.limit, &bytes, &why, &too_long), *c.why == '\0');
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(too_long, c.too_long);
  }
}

// A named file swapped for a pipe between the look and the open (here by the module's hook) is
// refused at once, never waited on: the open runs in a child given a second to answer.
TEST_F(FileWrites, ANamedFileSwappedForAPipeAfterTheLookIsRefusedAtOnce) {
  fixture::write_file("script", std::string("1 2 Z\n"));
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    g_named_file_before_open = [](const char* path) {
      if (::mkfifo("swapped", 0600) != 0 || ::rename("swapped", path) != 0) ::_exit(2);
    };
    std::string why;
    const int fd = open_named_file("script", &why);
    const std::string said = fd < 0 ? why : "opened";
    ::_exit(::write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  ::close(answer[1]);
  pollfd ready{answer[0], POLLIN, 0};
  const bool answered = ::poll(&ready, 1, 1000) == 1;
  std::string said;
  char buffer[256];
  for (ssize_t n; answered && (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(answer[0]);
  if (!answered) ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(answered) << "the open waited on the pipe";
  EXPECT_EQ(said, "it is a named pipe, not a file");
  EXPECT_TRUE(fs::is_fifo("script"));
}

// The standard streams' links are the system's: an output named by one is refused before and at
// the write, never replaced (which would break them for every program) nor written through. Only
// looks and /proc, where nothing can be made, are tried, so a broken check cannot harm the machine.
TEST_F(FileWrites, TheSystemsStreamLinksAreNeverReplaced) {
  constexpr char kKept[] = "it is a link the system keeps, not a file";
  EXPECT_EQ(write_problem("/dev/stdout"), kKept);
  EXPECT_EQ(write_problem("/proc/self/fd/1"), kKept);
  EXPECT_EQ(write_named_file("/proc/self/fd/1", "x", 1).why, kKept);
  const int fds = open_named_folder("/proc/self/fd", nullptr);
  ASSERT_GE(fds, 0);
  EXPECT_EQ(write_file_at(fds, "1", "x", 1, InThePlace::kReplace, "1").why, kKept);
  ::close(fds);
  // A link of the user's own is still theirs to replace.
  fixture::write_file("plain", std::string("old"));
  fs::create_symlink("plain", "to-plain");
  EXPECT_EQ(write_problem("to-plain"), "");
  EXPECT_EQ(write_named_file("to-plain", "x", 1).why, "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("to-plain")));
}

}  // namespace

// The system's sync and rename calls, passed on to the C library after a look at the file they
// concern. Defined in the test program, they stand in for the library's for every caller in it.
namespace {

template <typename Function>
Function* next_definition(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

void watch_sync(int fd, Call what = Call::kSync) {
  struct stat st;
  if (watching() && ::fstat(fd, &st) == 0) watched({what, st.st_dev, st.st_ino, st.st_size, ""});
}

void watch_rename(int dir, const char* from, const char* to, Call what = Call::kRename, int follow = 0) {
  struct stat st;
  if (watching() && ::fstatat(dir, from, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
    watched({what, st.st_dev, st.st_ino, st.st_size, to});
}


}  // namespace

extern "C" int fsync(int fd) {
  static auto* const next = next_definition<int(int)>("fsync");
  watch_sync(fd);
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  static auto* const next = next_definition<int(int)>("fdatasync");
  watch_sync(fd);
  return next(fd);
}

extern "C" int syncfs(int fd) noexcept {
  static auto* const next = next_definition<int(int)>("syncfs");
  watch_sync(fd, Call::kSyncAll);
  if (g_whole_syncs_fail) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}

extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) noexcept {
  static auto* const next = next_definition<int(int, const char*, int, const char*, int)>("linkat");
  watch_rename(from_dir, from, to, Call::kLink, flags & AT_SYMLINK_FOLLOW);
  return next(from_dir, from, to_dir, to, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto* const next = next_definition<int(const char*, const char*)>("rename");
  watch_rename(AT_FDCWD, from, to);
  return next(from, to);
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
  static auto* const next = next_definition<int(int, const char*, int, const char*)>("renameat");
  watch_rename(from_dir, from, to);
  return next(from_dir, from, to_dir, to);
}

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
  static auto* const next = next_definition<int(int, const char*, int, const char*, unsigned)>("renameat2");
  watch_rename(from_dir, from, to, flags & RENAME_NOREPLACE ? Call::kLink : Call::kRename);
  return next(from_dir, from, to_dir, to, flags);
}
