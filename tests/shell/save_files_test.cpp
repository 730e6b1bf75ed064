#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "fuzz/regressions.h"
#include "fuzz/save_input.h"
#include "support/game_harness.h"
#include "platform/platform.h"
#include "shell/pipe_guard.h"

namespace {

namespace fs = std::filesystem;

// The settings block every first start writes, as stored ints.
const std::vector<int32_t> kDefaultSettingsInts = {6, 5, 4, 7, 8, 9, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  0, 1, 2, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};

std::vector<int32_t> ints_of(const std::vector<uint8_t>& bytes) {
  std::vector<int32_t> ints(bytes.size() / 4);
  std::memcpy(ints.data(), bytes.data(), ints.size() * 4);
  return ints;
}

size_t log_lines() { return ScreenLogLineCount(); }
std::vector<std::string> log_since(size_t first) {
  std::vector<std::string> lines;
  for (size_t i = first; i < ScreenLogLineCount(); ++i) lines.emplace_back(ScreenLogLine(i));
  return lines;
}

// Permission bits of a file, as an octal-comparable int.
int mode_of(const char* path) { return static_cast<int>(fs::status(path).permissions()); }

// Whether SaveData holds nothing but save files: no file a writer made for itself is left beside them.
bool no_temp_files_left() {
  for (const auto& entry : fs::directory_iterator("SaveData")) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' || entry.path().extension() != ".dat") return false;
  }
  return true;
}

// Files grow no larger than `bytes` while it lives, so writes past that fail as on a full disk
// (with the signal that would end the process ignored); then the old limit comes back.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_signal_)(int) = SIG_DFL;
};

// ---- first start ----------------------------------------------------------------------------------

TEST(SaveFiles, FirstStartCreatesAllEighteenFilesWithTheDefaults) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  EXPECT_EQ(log_lines(), 0u);

  std::vector<int32_t> common(265, 0);
  common[0x370 / 4] = 1;
  std::copy(kDefaultSettingsInts.begin(), kDefaultSettingsInts.end(), common.begin() + 0x3a4 / 4);
  EXPECT_EQ(read_bytes(kCommonDataFile).size(), 1060u);
  EXPECT_EQ(ints_of(read_bytes(kCommonDataFile)), common);

  EXPECT_EQ(read_bytes(kTrophyFile), std::vector<uint8_t>(256, 0));

  std::vector<int32_t> slot(4128, 0);
  std::copy(kDefaultSettingsInts.begin(), kDefaultSettingsInts.end(), slot.begin() + 800);
  for (int n = 0; n < 16; ++n) {
    const std::vector<uint8_t> bytes = read_bytes(slot_file_path(n));
    ASSERT_EQ(bytes.size(), 16512u) << n;
    EXPECT_EQ(ints_of(bytes), slot) << n;
  }
  EXPECT_FALSE(fs::exists("SaveData/SaveData16.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator("SaveData"), fs::directory_iterator()), 18);
  EXPECT_EQ(g_save_slots[3].settings.camera_lead, 2);
}

// ---- short and long files -------------------------------------------------------------------------

TEST(SaveFiles, ShortFilesFillOnlyWhatTheyCover) {
  GameHarness game;
  const int32_t common_head[2] = {1234, 1};
  write_bytes(kCommonDataFile, common_head, sizeof common_head);
  int32_t slot_head[25];
  for (int i = 0; i < 25; ++i) slot_head[i] = i + 1;
  write_bytes(slot_file_path(2), slot_head, sizeof slot_head);
  ASSERT_EQ(game.start(), 0);

  EXPECT_EQ(g_common_data.Syega, 1234);
  EXPECT_EQ(g_common_data.unlock_bought[0], 1);
  EXPECT_EQ(g_common_data.language, 1);
  EXPECT_EQ(g_common_data.default_settings.camera_lead, 2);
  EXPECT_EQ(read_bytes(kCommonDataFile).size(), 8u);  // an existing file is not rewritten

  EXPECT_EQ(get_slot_int(0), 0);  // slot in play is 0, which was created
  g_current_save_slot = 2;
  for (int i = 0; i < 25; ++i) EXPECT_EQ(get_slot_int(i), i + 1);
  EXPECT_EQ(get_slot_int(25), 0);
  EXPECT_EQ(get_slot_int(820), 0);  // no settings block until the slot is cleared
  EXPECT_EQ(read_bytes(slot_file_path(2)).size(), 100u);
}

TEST(SaveFiles, LongFilesAreReadOnlyUpToTheRecord) {
  GameHarness game;
  std::vector<int32_t> common(400);
  std::vector<int32_t> slot(5000);
  std::vector<int32_t> trophies(100);
  for (size_t i = 0; i < common.size(); ++i) common[i] = static_cast<int32_t>(1000 + i);
  for (size_t i = 0; i < slot.size(); ++i) slot[i] = static_cast<int32_t>(7 * i);
  for (size_t i = 0; i < trophies.size(); ++i) trophies[i] = static_cast<int32_t>(i % 2);
  write_bytes(kCommonDataFile, common.data(), common.size() * 4);
  write_bytes(slot_file_path(15), slot.data(), slot.size() * 4);
  write_bytes(kTrophyFile, trophies.data(), trophies.size() * 4);
  ASSERT_EQ(game.start(), 0);

  EXPECT_EQ(g_common_data.default_settings.reserved_25[6], 1000 + 264);
  EXPECT_EQ(g_save_slots[15].reserved_832[3295], 7 * 4127);
  EXPECT_EQ(g_trophy_flags[63], 1);
  EXPECT_EQ(g_save_slots[16].treasure, 0);  // the record after the slot is untouched
}

// ---- writing ---------------------------------------------------------------------------------------

TEST(SaveFiles, SaveAllWritesEveryRecordAndTheWindowPosition) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  for (int n = 0; n < 16; ++n) g_save_slots[n].treasure = 100 + n;
  g_save_slots[16].treasure = 999;  // records past 15 are never saved
  g_common_data.Syega = 777;
  g_trophy_flags[22] = 1;
  SetWindowTopLeft(321, 654);
  save_all();

  for (int n = 0; n < 16; ++n) EXPECT_EQ(read_save_int(slot_file_path(n), 0), 100 + n);
  EXPECT_EQ(read_save_int(kCommonDataFile, 0), 777);
  EXPECT_EQ(read_save_int(kCommonDataFile, 0x378 / 4), 321);
  EXPECT_EQ(read_save_int(kCommonDataFile, 0x37c / 4), 654);
  EXPECT_EQ(read_save_int(kTrophyFile, 22), 1);
  EXPECT_EQ(read_bytes(slot_file_path(0)).size(), 16512u);
  EXPECT_EQ(log_lines(), 0u);
  EXPECT_TRUE(no_temp_files_left());
}

TEST(SaveFiles, OneUnwritableSlotLogsOnceAndTheRestIsWritten) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  fs::remove(slot_file_path(7));
  fs::create_directory(slot_file_path(7));
  for (int n = 0; n < 16; ++n) g_save_slots[n].deaths = 50 + n;
  g_common_data.Syega = 31;
  g_trophy_flags[1] = 1;

  const size_t before = log_lines();
  save_all();
  EXPECT_EQ(log_since(before), std::vector<std::string>{kSlotSaveFailedMessage});
  for (int n = 0; n < 16; ++n) {
    if (n == 7) continue;
    EXPECT_EQ(read_save_int(slot_file_path(n), 3), 50 + n) << n;
  }
  EXPECT_TRUE(fs::is_directory(slot_file_path(7)));
  EXPECT_EQ(read_save_int(kCommonDataFile, 0), 31);
  EXPECT_EQ(read_save_int(kTrophyFile, 1), 1);
  EXPECT_TRUE(no_temp_files_left());
}

// A folder where no save can be written (here a file stands where SaveData/ should be) fails all
// eighteen files at start and at every save after: each kind's line shows once, and stderr says
// the same in English with the file's path.
TEST(SaveFiles, SavesThatCannotBeWrittenShowEachLineOnce) {
  GameHarness game;
  write_bytes("SaveData", "x", 1);
  testing::internal::CaptureStderr();
  ASSERT_EQ(game.start(), 0);
  save_all();
  save_all();
  const std::string said = testing::internal::GetCapturedStderr();
  const std::vector<std::string> expected = {kCommonSaveFailedMessage, kTrophySaveFailedMessage,
                                             kSlotSaveFailedMessage};
  EXPECT_EQ(log_since(0), expected);
  const std::string folder = fs::current_path().string();
  for (const char* file : {"CommonData.dat", "PlayingLevel.dat", "SaveData00.dat"}) {
    const std::string line = "the save file " + folder + "/SaveData/" + file + ": ";
    EXPECT_NE(said.find(line), std::string::npos) << line << " not in: " << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
  }
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
}

struct FailingWriteCase {
  const char* path;
  void (*write)();
  const char* const* message;
};

const FailingWriteCase kFailingWrites[] = {
    {"SaveData/SaveData04.dat", [] { write_save_slot(4); }, &kSlotSaveFailedMessage},
    {"SaveData/CommonData.dat", [] { write_common_data(); }, &kCommonSaveFailedMessage},
    {"SaveData/PlayingLevel.dat", [] { write_trophies(); }, &kTrophySaveFailedMessage},
};

// A write that fails after the open (a full disk) is reported like a failed open, and the old file
// is left whole.
TEST(SaveFiles, AFailedWriteKeepsTheOldFileAndIsReported) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  g_save_slots[4].treasure = 5;
  g_common_data.Syega = 5;
  g_trophy_flags[0] = 5;
  for (const FailingWriteCase& c : kFailingWrites) {
    const std::vector<uint8_t> old_bytes = read_bytes(c.path);
    const size_t before = log_lines();
    {
      FileSizeLimit full(100);  // below the smallest record
      c.write();
    }
    EXPECT_EQ(log_since(before), std::vector<std::string>{*c.message}) << c.path;
    EXPECT_EQ(read_bytes(c.path), old_bytes) << c.path;
    EXPECT_TRUE(no_temp_files_left()) << c.path;
  }
}

// An entry by the name a save's temporary file once had (NAME.tmp) is the player's: a link to a file
// outside, a pipe, a folder or a file there is left as it is, never written through nor waited on,
// and the save goes through.
TEST(SaveFiles, EntriesNamedLikeTemporaryFilesAreLeftAlone) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  const std::string outside = game.dir() + "-outside";
  write_bytes(outside, "keep", 4);
  struct Entry {
    const char* what;
    void (*make)(const std::string& temp, const std::string& outside);
  };
  const Entry entries[] = {
      {"a link to a file outside", [](const std::string& temp, const std::string& outside) { fs::create_symlink(outside, temp); }},
      {"a named pipe", [](const std::string& temp, const std::string&) { ASSERT_EQ(mkfifo(temp.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& temp, const std::string&) { fs::create_directories(temp + "/in"); }},
      {"a file", [](const std::string& temp, const std::string&) { write_bytes(temp, "mine", 4); }},
  };
  int value = 40;
  for (const Entry& kind : entries) {
    for (const FailingWriteCase& c : kFailingWrites) {
      SCOPED_TRACE(std::string(kind.what) + " for " + c.path);
      const std::string temp = std::string(c.path) + ".tmp";
      fs::remove_all(temp);
      kind.make(temp, outside);
      const fs::file_type type = fs::symlink_status(temp).type();
      ++value;
      g_save_slots[4].treasure = g_common_data.Syega = g_trophy_flags[0] = value;
      const size_t before = log_lines();
      ASSERT_TRUE(ends_without_waiting({temp}, c.write)) << "the save waited on the pipe";
      EXPECT_EQ(log_since(before), std::vector<std::string>{});
      EXPECT_EQ(fs::symlink_status(c.path).type(), fs::file_type::regular);
      EXPECT_EQ(read_save_int(c.path, 0), value);
      EXPECT_EQ(fs::symlink_status(temp).type(), type);
      if (type == fs::file_type::regular) {
        EXPECT_EQ(read_bytes(temp), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
      }
      if (type == fs::file_type::directory) {
        EXPECT_TRUE(fs::is_directory(temp + "/in"));
      }
    }
  }
  EXPECT_EQ(read_bytes(outside), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  fs::remove(outside);
}

// A save file that is a link is the player's (a save kept on another disk, say), and is never
// replaced by a file of ours nor written through. One that leads nowhere (the disk not mounted) is
// named as unreadable at start, like any save that cannot be read; one that leads to a file is read,
// and saving to it is refused with the reason. Both stay links to where they led.
TEST(SaveFiles, SaveFilesThatAreLinksAreNeverReplaced) {
  GameHarness game;
  const std::string elsewhere = game.dir() + "-elsewhere";
  fs::create_directories("SaveData");
  fs::create_symlink("/no-such-disk/SaveData04.dat", "SaveData/SaveData04.dat");
  std::vector<int32_t> trophies(64, 0);
  trophies[5] = 1;
  write_bytes(elsewhere, trophies.data(), trophies.size() * 4);
  fs::create_symlink(elsewhere, kTrophyFile);
  testing::internal::CaptureStderr();
  ASSERT_EQ(game.start(), 0);
  EXPECT_EQ(g_trophy_flags[5], 1);
  g_trophy_flags[6] = 1;
  g_save_slots[4].treasure = 9;
  save_all();
  save_all();
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string where = fs::current_path().string() + "/SaveData/";
  EXPECT_EQ(said, "quillmoor: cannot read the save file " + where + "SaveData04.dat: it is a dangling link\n" +
                      "quillmoor: cannot write the save file " + where +
                      "PlayingLevel.dat: it is a link, so it is left as it is\n");
  EXPECT_EQ(log_since(0), (std::vector<std::string>{kSlotSaveFailedMessage, kTrophySaveFailedMessage}));
  EXPECT_EQ(fs::read_symlink("SaveData/SaveData04.dat"), "/no-such-disk/SaveData04.dat");
  EXPECT_EQ(fs::read_symlink(kTrophyFile), elsewhere);
  EXPECT_EQ(ints_of(read_bytes(elsewhere)), trophies);
  EXPECT_TRUE(no_temp_files_left());
  fs::remove(elsewhere);
}

// A SaveData folder that is a link is the player's too: the saves there are read, but nothing is made,
// written or removed through it (not even a stale temporary file), and saving is not tried again
// file by file. It is named once, on stderr and in Log.txt, at start even when every file is there
// and nothing would be written before the first save, and play goes on.
TEST(SaveFiles, ASaveFolderThatIsALinkIsReadButNeverWritten) {
  GameHarness game;
  const std::string elsewhere = game.dir() + "-elsewhere";
  fs::remove_all(elsewhere);
  fs::create_directories(elsewhere);
  std::vector<int32_t> slot(4128, 0);
  for (int n = 0; n < 16; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/SaveData%02d.dat", n);
    slot[3] = n == 4 ? 17 : 0;  // deaths
    write_bytes(elsewhere + name, slot.data(), slot.size() * 4);
  }
  write_bytes(elsewhere + "/CommonData.dat", &g_common_data, sizeof g_common_data);
  write_bytes(elsewhere + "/PlayingLevel.dat", g_trophy_flags, sizeof g_trophy_flags);
  write_bytes(elsewhere + "/SaveData00.dat.tmp", "stale", 5);
  fs::create_directory_symlink(elsewhere, "SaveData");
  auto listing = [&elsewhere] {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& entry : fs::directory_iterator(elsewhere))
      files.emplace_back(entry.path().filename().string(), read_bytes(entry.path().string()));
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = listing();
  const std::string line = "SaveData is a link, so saves are left as they are\n";
  auto log = [] {
    const std::vector<uint8_t> bytes = read_bytes("Log.txt");
    return std::string(bytes.begin(), bytes.end());
  };
  testing::internal::CaptureStderr();
  ASSERT_EQ(game.start(), 0);
  EXPECT_EQ(g_save_slots[4].deaths, 17);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quillmoor: " + line);
  EXPECT_NE(log().find(line), std::string::npos) << log();
  testing::internal::CaptureStderr();
  g_save_slots[4].deaths = 18;
  save_all();
  save_all();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log().find(line), log().rfind(line)) << log();
  EXPECT_EQ(log_since(0), std::vector<std::string>{});
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(fs::read_symlink("SaveData"), elsewhere);
  fs::remove_all(elsewhere);
}

// Runs every failing save in turn: the log lines each one adds, ended by \x1f, one save's ended by \x1e.
std::string write_each_failing_save() {
  std::string out;
  for (const FailingWriteCase& c : kFailingWrites) {
    const size_t before = log_lines();
    c.write();
    for (const std::string& line : log_since(before)) out += line + '\x1f';
    out += '\x1e';
  }
  return out;
}

// Each failing save said its own message once, and its file kept its old bytes.
void expect_each_failing_save_reported(const std::string& output, const std::vector<std::vector<uint8_t>>& old_bytes) {
  size_t at = 0;
  for (size_t i = 0; i < std::size(kFailingWrites); ++i) {
    const FailingWriteCase& c = kFailingWrites[i];
    const size_t end = output.find('\x1e', at);
    ASSERT_NE(end, std::string::npos) << c.path;
    EXPECT_EQ(output.substr(at, end - at), std::string(*c.message) + '\x1f') << c.path;
    at = end + 1;
    EXPECT_EQ(read_bytes(c.path), old_bytes[i]) << c.path;
  }
}

// The new file cannot be made (a save folder the player may not write to, the files in it still
// writable): each save is reported, and the old file is left whole with nothing beside it.
TEST(SaveFiles, AFailedOpenKeepsTheOldFile) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  g_save_slots[4].treasure = 5;
  g_common_data.Syega = 5;
  g_trophy_flags[0] = 5;
  fs::permissions(game.dir(), fs::perms::all);
  std::vector<std::vector<uint8_t>> old_bytes;
  for (const FailingWriteCase& c : kFailingWrites) {
    old_bytes.push_back(read_bytes(c.path));
    ASSERT_EQ(chmod(c.path, 0666), 0) << c.path;
  }
  ASSERT_EQ(chmod("SaveData", 0555), 0);
  const ChildResult child = run_unprivileged([] {
    if (access("SaveData/SaveData04.dat", W_OK) != 0) return std::string("!the save files are out of reach");
    return write_each_failing_save();
  });
  ASSERT_EQ(chmod("SaveData", 0755), 0);
  ASSERT_TRUE(child.finished);
  if (!child.skip_reason.empty()) {
    GTEST_SKIP() << "needs a user other than root: " << child.skip_reason;
  }
  expect_each_failing_save_reported(child.output, old_bytes);
  EXPECT_TRUE(no_temp_files_left());
}

// ---- files the player protected ------------------------------------------------------------------

constexpr int kNobody = 65534;

// A save file its owner made read-only is not replaced: the save is refused like any file that
// cannot be opened for writing, and the file keeps its bytes and its mode.
TEST(SaveFiles, AReadOnlyFileIsNotReplaced) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  g_save_slots[4].treasure = 5;
  g_common_data.Syega = 5;
  g_trophy_flags[0] = 5;
  // The folder stays open to everyone, so only the files' own modes stand in the way.
  fs::permissions(game.dir(), fs::perms::all);
  fs::permissions("SaveData", fs::perms::all);
  std::vector<std::vector<uint8_t>> old_bytes;
  for (const FailingWriteCase& c : kFailingWrites) {
    old_bytes.push_back(read_bytes(c.path));
    if (geteuid() == 0) {
      ASSERT_EQ(chown(c.path, kNobody, kNobody), 0) << c.path;
    }
    ASSERT_EQ(chmod(c.path, 0444), 0) << c.path;
  }

  const ChildResult child = run_unprivileged([] {
    if (access("SaveData", W_OK | X_OK) != 0) return std::string("!the save folder is out of reach");
    return write_each_failing_save();
  });
  ASSERT_TRUE(child.finished);
  if (!child.skip_reason.empty()) {
    GTEST_SKIP() << "needs a user other than root: " << child.skip_reason;
  }

  expect_each_failing_save_reported(child.output, old_bytes);
  for (const FailingWriteCase& c : kFailingWrites) {
    EXPECT_EQ(mode_of(c.path), 0444) << c.path;
    EXPECT_EQ(fs::status(c.path).type(), fs::file_type::regular) << c.path;
  }
  EXPECT_TRUE(no_temp_files_left());
}

// A replaced file keeps its permission bits, and only those: a set-user-id, set-group-id or sticky
// bit someone left on a save would otherwise come back on a file the player now owns (as root, a
// set-id root file holding bytes of another's choosing).
TEST(SaveFiles, AReplacedFileKeepsItsPermissionBitsOnly) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  const struct {
    int left, kept;
  } modes[] = {{06755, 0755}, {01664, 0664}, {04604, 0604}};
  for (size_t i = 0; i < std::size(kFailingWrites); ++i) {
    ASSERT_EQ(chmod(kFailingWrites[i].path, static_cast<mode_t>(modes[i].left)), 0);
    ASSERT_EQ(mode_of(kFailingWrites[i].path), modes[i].left) << kFailingWrites[i].path;
  }
  g_save_slots[4].treasure = 71;
  g_common_data.Syega = 72;
  g_trophy_flags[0] = 73;
  save_all();

  EXPECT_EQ(log_lines(), 0u);
  EXPECT_EQ(read_save_int(kFailingWrites[0].path, 0), 71);
  EXPECT_EQ(read_save_int(kFailingWrites[1].path, 0), 72);
  EXPECT_EQ(read_save_int(kFailingWrites[2].path, 0), 73);
  for (size_t i = 0; i < std::size(kFailingWrites); ++i) {
    EXPECT_EQ(mode_of(kFailingWrites[i].path), modes[i].kept) << kFailingWrites[i].path;
  }
}

// ---- unreadable files -----------------------------------------------------------------------------

class UnreadableFileTest : public ::testing::TestWithParam<int> {};

TEST_P(UnreadableFileTest, IsKeptAndReported) {
  const FailingWriteCase& c = kFailingWrites[GetParam()];
  GameHarness game;
  fs::create_directories(c.path);  // exists, but cannot be read as a file
  ASSERT_EQ(game.start(), 0);
  EXPECT_EQ(log_since(0), std::vector<std::string>{*c.message});
  EXPECT_TRUE(fs::is_directory(c.path));
  EXPECT_EQ(std::distance(fs::directory_iterator("SaveData"), fs::directory_iterator()), 18);
  // Play goes on with fresh records in memory.
  EXPECT_EQ(g_common_data.language, 1);
  EXPECT_EQ(g_save_slots[4].settings.action_buttons[0], 6);

  // Later saves never write over it, even once the way is clear; the line already on the screen
  // says so, and no copy of it is added.
  fs::remove(c.path);
  const size_t before = log_lines();
  save_all();
  EXPECT_FALSE(fs::exists(c.path));
  EXPECT_EQ(log_since(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SaveFiles, UnreadableFileTest, ::testing::Values(0, 1, 2));

// A pipe or a device where a save file should be is never opened (a pipe would hold the start until
// something wrote to it): each is named once as unreadable with what it is, play goes on with fresh
// records, and later saves leave it in place.
TEST(SaveFiles, PipesAndDevicesForSaveFilesAreNeverOpened) {
  GameHarness game;
  fs::create_directories("SaveData");
  ASSERT_EQ(mkfifo("SaveData/CommonData.dat", 0600), 0);
  ASSERT_EQ(mkfifo("SaveData/SaveData04.dat", 0600), 0);
  fs::create_symlink("/dev/zero", "SaveData/PlayingLevel.dat");
  std::atomic<bool> started{false}, unblocked{false};
  // Should the start wait on a pipe, a writer that comes and goes sets it free, and says so.
  std::thread guard([&] {
    for (int i = 0; i < 60 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (!started) {
      for (const char* pipe : {"SaveData/CommonData.dat", "SaveData/SaveData04.dat"})
        if (const int fd = open(pipe, O_WRONLY | O_NONBLOCK); fd >= 0) close(fd), unblocked = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  testing::internal::CaptureStderr();
  const int status = game.start();
  started = true;
  guard.join();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(unblocked) << "the start waited on a pipe";
  const std::string where = fs::current_path().string() + "/SaveData/";
  for (const std::string line : {"CommonData.dat: it is a named pipe, not a file\n", "SaveData04.dat: it is a named pipe, not a file\n",
                                 "PlayingLevel.dat: it is a device, not a file\n"})
    EXPECT_NE(said.find("quillmoor: cannot read the save file " + where + line), std::string::npos) << said;
  const std::vector<std::string> shown = log_since(0);
  for (const FailingWriteCase& c : kFailingWrites)
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(*c.message)), 1) << c.path;
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(g_common_data.language, 1);
  EXPECT_EQ(g_save_slots[4].settings.action_buttons[0], 6);
  save_all();
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("SaveData/CommonData.dat")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("SaveData/SaveData04.dat")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("SaveData/PlayingLevel.dat")));
}

// ---- why a save failed ----------------------------------------------------------------------------

struct FailureReasonCase {
  const char* what;
  void (*damage)();
  const char* reason;       // as stderr gives it; null: the text of `error`
  int error = 0;
  bool unprivileged = false;  // the data folder may not be written to by whoever plays
  bool size_limit = false;    // files may grow no larger than 4 KiB
};

const FailureReasonCase kFailureReasons[] = {
    {"a folder where the file is",
     [] {
       fs::remove("SaveData/SaveData04.dat");
       fs::create_directory("SaveData/SaveData04.dat");
     },
     "it is a folder, not a file, so it is left as it is"},
    {"a named pipe where the file is",
     [] {
       fs::remove("SaveData/SaveData04.dat");
       ASSERT_EQ(mkfifo("SaveData/SaveData04.dat", 0600), 0);
     },
     "it is a named pipe, not a file, so it is left as it is"},
    {"a write past the largest file allowed", [] {}, nullptr, EFBIG, false, true},
    {"no SaveData folder", [] { fs::remove_all("SaveData"); }, "there is no SaveData folder"},
    {"no SaveData folder, in a folder closed to the player",
     [] {
       fs::remove_all("SaveData");
       fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
     },
     "there is no SaveData folder, and the data folder may not be written to", 0, true},
};

class FailureReasonTest : public ::testing::TestWithParam<size_t> {};

// Each case runs in a process of its own, since each kind of file reports its first failure only.
TEST_P(FailureReasonTest, StderrGivesTheReasonOfTheWriteThatFailed) {
  const FailureReasonCase& c = kFailureReasons[GetParam()];
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  c.damage();
  const std::string reason = c.reason ? c.reason : std::strerror(c.error);
  const std::string expected =
      "quillmoor: cannot write the save file " + fs::current_path().string() + "/SaveData/SaveData04.dat: " + reason + "\n";
  auto write_and_tell = [&c] {
    testing::internal::CaptureStderr();
    {
      std::optional<FileSizeLimit> limit;
      if (c.size_limit) limit.emplace(4096);  // room for the captured stderr, not for the slot
      write_save_slot(4);
    }
    return testing::internal::GetCapturedStderr();
  };
  if (!c.unprivileged) {
    EXPECT_EQ(write_and_tell(), expected) << c.what;
    return;
  }
  const ChildResult child = run_unprivileged(write_and_tell);
  fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);  // so the folder can go
  ASSERT_TRUE(child.finished);
  if (!child.skip_reason.empty()) {
    GTEST_SKIP() << "needs a user other than root: " << child.skip_reason;
  }
  EXPECT_EQ(child.output, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(SaveFiles, FailureReasonTest, ::testing::Range(size_t{0}, std::size(kFailureReasons)));

// ---- accessors ------------------------------------------------------------------------------------

TEST(SaveFiles, DifficultyReadsOneInTheBossBook) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  g_current_save_slot = 5;
  g_save_slots[5].difficulty = 2;
  g_save_slots[5].character = 1;
  struct Case {
    int mode;
    int scene;
    int difficulty;
  };
  for (const Case c : {Case{0, 14, 1}, Case{0, 13, 2}, Case{1, 14, 2}, Case{4, 14, 2}}) {
    g_main_mode = c.mode;
    g_front_end_scene = c.scene;
    EXPECT_EQ(get_slot_int(7), c.difficulty) << c.mode << " " << c.scene;
    EXPECT_EQ(get_slot_int(11), 1);
  }
}

TEST(SaveFiles, ShopPricesAndSlotCounters) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  EXPECT_EQ(g_shop_prices[9][2], 1500);
  EXPECT_EQ(g_shop_prices[0][0], 500);
  EXPECT_EQ(g_shop_prices[5][2], 2000);
  EXPECT_EQ(g_shop_prices[6][1], 2000);
  EXPECT_EQ(g_shop_prices[7][2], 1600);
  EXPECT_EQ(g_shop_prices[8][0], 1500);
  for (int item = 0; item < 10; ++item) EXPECT_EQ(g_shop_prices[item][3], 0) << item;

  g_current_save_slot = 9;
  const int cleared[8] = {1, 0, 1, 2, 1, -1, 0, 1};
  std::memcpy(g_save_slots[9].stage_cleared, cleared, sizeof cleared);
  g_save_slots[9].upgrade_levels[8] = 3;
  EXPECT_EQ(count_progress_flags(), 4);
  EXPECT_EQ(get_upgrade_level(8), 3);
  EXPECT_EQ(get_upgrade_level(7), 0);
}

TEST(SaveFiles, ClearSaveSlotTakesTheCurrentDefaultSettings) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  g_common_data.default_settings.music_level = 4;
  g_save_slots[20].treasure = 9;
  g_save_slots[20].reserved_832[100] = 9;
  clear_save_slot(20);
  EXPECT_EQ(g_save_slots[20].treasure, 0);
  EXPECT_EQ(g_save_slots[20].reserved_832[100], 0);
  EXPECT_EQ(g_save_slots[20].settings.music_level, 4);
  EXPECT_EQ(g_save_slots[20].settings.action_buttons[1], 5);
}

// Values from a changed file are checked where they are used, and stay as they are stored.
TEST(SaveFiles, OutOfRangeValuesFallBackWithoutBeingRewritten) {
  GameHarness game;
  CommonData common = default_common_data();
  common.window_size = 9;
  common.language = 3;
  common.last_slot = 16;
  write_common_data_file(common);
  SaveSlot slot = cleared_save_slot();
  slot.difficulty = 5;
  slot.character = -1;
  slot.settings.action_buttons[0] = 12;
  slot.settings.action_buttons[1] = 9;
  slot.settings.action_buttons[6] = -1;
  slot.settings.music_level = 7;
  slot.settings.se_level = 4;
  slot.settings.voice_level = -2;
  write_save_slot_file(0, slot);
  ASSERT_EQ(game.start(), 0);

  EXPECT_EQ(checked_window_size(), 0);
  EXPECT_EQ(checked_language(), 1);
  EXPECT_EQ(checked_last_slot(), 0);
  EXPECT_EQ(checked_slot_difficulty(), 0);
  EXPECT_EQ(checked_slot_character(), 0);
  EXPECT_EQ(checked_action_button(0), 6);
  EXPECT_EQ(checked_action_button(1), 9);
  EXPECT_EQ(checked_action_button(6), -1);
  EXPECT_EQ(checked_volume_level(0), 1);
  EXPECT_EQ(checked_volume_level(1), 4);
  EXPECT_EQ(checked_volume_level(2), 1);
  g_current_save_slot = 40;
  EXPECT_EQ(checked_current_slot(), 0);
  EXPECT_EQ(get_slot_int(7), 5);

  game.step(2);
  save_all();
  EXPECT_EQ(read_save_int(kCommonDataFile, 0x36c / 4), 9);
  EXPECT_EQ(read_save_int(kCommonDataFile, 0x370 / 4), 3);
  EXPECT_EQ(read_save_int(slot_file_path(0), 7), 5);
  EXPECT_EQ(read_save_int(slot_file_path(0), 800), 12);
}

TEST(SaveFiles, ValidStoredValuesAreUsedAsTheyAre) {
  GameHarness game;
  CommonData common = default_common_data();
  common.window_size = 4;
  common.language = 0;
  common.last_slot = 15;
  write_common_data_file(common);
  SaveSlot slot = cleared_save_slot();
  slot.difficulty = 2;
  slot.character = 1;
  slot.settings.action_buttons[0] = 4;
  slot.settings.action_voice_level = 0;
  write_save_slot_file(0, slot);
  ASSERT_EQ(game.start(), 0);
  EXPECT_EQ(checked_window_size(), 4);
  EXPECT_EQ(checked_language(), 0);
  EXPECT_EQ(checked_last_slot(), 15);
  EXPECT_EQ(checked_slot_difficulty(), 2);
  EXPECT_EQ(checked_slot_character(), 1);
  EXPECT_EQ(checked_action_button(0), 4);
  EXPECT_EQ(checked_volume_level(3), 0);
}

}  // namespace

// Save files that once hung or crashed the game (found by fuzzing; the names say what was wrong),
// loaded and played through the front end and a run as the fuzz target does.
TEST(SaveFiles, DamagedFilesFoundByFuzzingPlayOn) {
  GameHarness game;
  ASSERT_EQ(game.start(), 0);
  const auto inputs = fuzz::regression_inputs("save");
  ASSERT_FALSE(inputs.empty());
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    fuzz::run_save_input(bytes.data(), bytes.size());
  }
}
