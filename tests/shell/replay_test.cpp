// A run replayed in a window: the script's keys drive the game as they drive the headless runner, so
// both reach the same state, and after the script's last pass the keyboard plays on.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/replay.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

// The least the game starts on; the stage's own layout is built in.
void make_data(const std::string& dir) {
  fs::create_directories(dir + "/00/csv");
  std::ofstream(dir + "/00/csv/text00.csv") << "0,1\n";
}

void window_drivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A number after "key": in the headless runner's dump of the player row.
float player_field(const std::string& dump, const std::string& key) {
  const size_t row = dump.find("{\"row\": 0,");
  const size_t at = dump.find("\"" + key + "\": ", row);
  if (row == std::string::npos || at == std::string::npos) {
    ADD_FAILURE() << "no " << key << " for the player in " << dump;
    return -1;
  }
  return std::strtof(dump.c_str() + at + key.size() + 4, nullptr);
}

constexpr int kScriptEnd = 200;  // the player walks right from pass ~145
constexpr int kFrames = 260;

struct Seen {
  float cx = -1, cy = -1;
  int game_count = -1;
};
Seen g_at_script_end;
void (*g_replay_hook)(int) = nullptr;

// The replay's own hook, with a look at the game where the script ends and the right key pressed
// then on the real keyboard, as a player taking over would.
void watching_hook(int passes_done) {
  if (passes_done == kScriptEnd) {
    g_at_script_end = {g_objects[0].cx, g_objects[0].cy, GameCount};
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    SDL_PushEvent(&e);
  }
  g_replay_hook(passes_done);
}

// A fresh run in area 0 replayed from the script for `frames` passes, with the seed the runner is given.
ReplayOptions area_0_replay(long character, long difficulty, const char* script, long frames) {
  ReplayOptions options;
  options.play_area = 0;
  options.character = character;
  options.difficulty = difficulty;
  options.seed = 7;
  options.script_path = script;
  options.frames = frames;
  return options;
}

// Plays the replay in the game's window (SDL's dummy driver) in folder; watch, when given, runs each
// pass before the replay's own hook.
void replay_in_window(const ReplayOptions& options, const char* folder, void (*watch)(int) = nullptr) {
  std::string why;
  ASSERT_TRUE(start_replay(options, nullptr, why)) << why;
  if (watch) {
    g_replay_hook = g_loop_frame_hook;
    g_loop_frame_hook = watch;
  }
  window_drivers();
  fs::current_path(folder);
  SetHeadlessMode(0);
  EXPECT_EQ(WinMain(), 0);
  fs::current_path("..");
}

TEST(Replay, AWindowReplaysAsTheHeadlessRunnerThenTheKeyboardPlaysOn) {
  TempWorkDir dir;
  make_data("window");
  make_data("headless");
  std::ofstream("keys.txt") << "1 " << kScriptEnd << " RIGHT\n150 156 Z\n";
  const std::string common = " --play 0 --character 1 --difficulty 2 --seed 7 --script keys.txt";
  const std::string run = built_program("quillmoor-headless") + " --dir headless --frames " + std::to_string(kScriptEnd) +
                          common + " --dump headless.json";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  std::stringstream dump;
  dump << std::ifstream("headless.json").rdbuf();

  replay_in_window(area_0_replay(1, 2, "keys.txt", kFrames), "window", watching_hook);

  EXPECT_EQ(g_at_script_end.game_count, kScriptEnd);
  EXPECT_EQ(g_at_script_end.cx, player_field(dump.str(), "cx"));
  EXPECT_EQ(g_at_script_end.cy, player_field(dump.str(), "cy"));
  EXPECT_GT(g_at_script_end.cx, 400) << "the script walked the player";
  EXPECT_EQ(GameCount, kFrames);
  EXPECT_GT(g_objects[0].cx, g_at_script_end.cx + 100) << "the key held on the keyboard walked on";
}

// The script's last pass is the script's in a window too, not the keyboard's: the step right taken on
// that pass shows at the end of the run, and the window, with no key down on its keyboard, ends where
// the runner does.
TEST(Replay, TheScriptsLastPassIsTheScriptsInAWindow) {
  TempWorkDir dir;
  constexpr int kFramesRun = 230;
  const std::string common = " --play 0 --seed 7 --frames " + std::to_string(kFramesRun);
  std::ofstream("keys.txt") << "1 199 RIGHT\n200 200 RIGHT\n";
  std::ofstream("without.txt") << "1 199 RIGHT\n";
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    const std::string folder = "headless" + std::to_string(i);
    make_data(folder);
    const std::string run = built_program("quillmoor-headless") + " --dir " + folder + common + " --script " +
                            (i == 0 ? "keys.txt" : "without.txt") + " --dump " + folder + ".json";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    std::stringstream dump;
    dump << std::ifstream(folder + ".json").rdbuf();
    dumps[i] = dump.str();
  }
  ASSERT_GT(player_field(dumps[0], "cx"), player_field(dumps[1], "cx")) << "the last pass's step shows";

  make_data("window");
  replay_in_window(area_0_replay(0, 0, "keys.txt", kFramesRun), "window");
  EXPECT_EQ(GameCount, kFramesRun);
  EXPECT_EQ(g_objects[0].cx, player_field(dumps[0], "cx"));
  EXPECT_EQ(g_objects[0].cy, player_field(dumps[0], "cy"));
}

// ---- the player's saves ----------------------------------------------------------------------------

// The player's own saves, nothing like a first start's: two slots played (the second character's with
// 130 treasure, the first character's with 254 and 12:41 played), money, a clear and play time in the
// common file, two trophies. Slots 2-15 are missing.
constexpr int kPlayersSyega = 4321;
constexpr int kPlayersPlayTime = 45660;
constexpr int kPlayTimeInt = 0x314 / 4;

void write_players_saves() {
  fs::create_directory("SaveData");
  CommonData common = default_common_data();
  common.Syega = common.syega_earned = kPlayersSyega;
  common.total_play_time = kPlayersPlayTime;
  common.clear_count_c0 = 1;
  common.last_slot = 1;
  write_common_data_file(common);
  SaveSlot second = cleared_save_slot();
  second.in_use = 1;
  second.character = 1;
  second.treasure = 130;
  write_save_slot_file(0, second);
  SaveSlot first = cleared_save_slot();
  first.in_use = 1;
  first.treasure = 254;
  first.play_time = kPlayersPlayTime;
  for (int s = 0; s < 4; ++s) first.stage_cleared[s] = 1;
  write_save_slot_file(1, first);
  int trophies[kTrophyFlagCount] = {};
  trophies[0] = trophies[4] = 1;
  write_record(kTrophyFile, trophies);
}

// --play 0, then out of stage play through the pause menu (front end, yes), which saves.
void write_leave_script(const char* path) {
  std::ofstream(path) << "150 150 SPACE\n160 160 DOWN\n170 170 Z\n180 180 LEFT\n190 190 Z\n";
}

// From power-on: the opening skipped, then Z through the title to a new game, which saves.
void write_new_game_script(const char* path) {
  std::ofstream out(path);
  out << "122 122 SPACE\n";
  for (int pass = 144; pass <= 156; pass += 2) out << pass << " " << pass << " Z\n";
}

struct SavedFile {
  std::vector<uint8_t> bytes;
  ino_t inode;
  bool operator==(const SavedFile&) const = default;
};

// Every file in SaveData, by name, with its bytes and the inode that says whether it was replaced.
std::map<std::string, SavedFile> saves_in_folder() {
  std::map<std::string, SavedFile> files;
  if (!fs::exists("SaveData")) return files;
  for (const auto& entry : fs::directory_iterator("SaveData")) {
    struct stat st{};
    ::stat(entry.path().c_str(), &st);
    files[entry.path().filename().string()] = {read_bytes(entry.path().string()), st.st_ino};
  }
  return files;
}

// Each program, replaying with --play or --script, leaves the player's saves in the folder byte for
// byte and unreplaced, even where the game saves (leaving stage play through the pause menu, starting
// a new game), and plays from fresh saves: the runner's dump shows none of the player's money. Given
// --saves-on-disk it reads them and saves over them as the game does; so does a run that replays
// nothing. Where there is no SaveData, a replay makes none.
struct SavesCase {
  const char* args;
  bool on_disk;  // the saves are read and written
  bool saves;    // the run reaches a save
};
// Runs that start with --play, and runs from power-on.
constexpr SavesCase kPlayCases[] = {
    {"--play 0 --script leave.txt --frames 200", false, true},
    {"--play 0 --seed 3 --script leave.txt --frames 200 --saves-on-disk", true, true},
    {"--play 1 --frames 30", false, false},
};
constexpr SavesCase kPowerOnCases[] = {
    {"--script new_game.txt --frames 230", false, true},
    {"--script new_game.txt --frames 230 --saves-on-disk", true, true},
    {"--seed 3 --frames 30", true, false},
};

template <size_t N>
void expect_saves_left_alone_by_replays(const std::string& name, const SavesCase (&cases)[N]) {
  const bool headless = name == "quillmoor-headless";
  for (const SavesCase& c : cases) {
    SCOPED_TRACE(name + " " + c.args);
    TempWorkDir dir;
    make_data(".");
    write_leave_script("leave.txt");
    write_new_game_script("new_game.txt");
    write_players_saves();
    const auto before = saves_in_folder();
    const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + built_program(name) +
                            (headless ? " --dir . --dump state.json " : " ") + c.args +
                            " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(run.c_str());
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << said.str();
    const auto after = saves_in_folder();
    if (headless) {
      std::stringstream dump;
      dump << std::ifstream("state.json").rdbuf();
      EXPECT_NE(dump.str().find("\"syega\": " + std::to_string(c.on_disk ? kPlayersSyega : 0) + ","),
                std::string::npos)
          << dump.str();
    }
    if (!c.on_disk) {
      EXPECT_TRUE(after == before) << "the player's saves changed";
      continue;
    }
    // Read, then saved over: the missing slots made, the player's slot 1 and money kept.
    EXPECT_EQ(after.size(), 18u);
    EXPECT_EQ(after.at("SaveData01.dat").bytes, before.at("SaveData01.dat").bytes);
    EXPECT_EQ(read_save_int(kCommonDataFile, 0), kPlayersSyega);
    if (c.saves) {
      EXPECT_GT(read_save_int(kCommonDataFile, kPlayTimeInt), kPlayersPlayTime) << "saved on the way";
    }
  }
  if (&cases[0] != &kPlayCases[0]) return;
  // Nor is SaveData made where there was none.
  TempWorkDir dir;
  make_data(".");
  write_leave_script("leave.txt");
  const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + built_program(name) +
                          " --dir . --play 0 --script leave.txt --frames 200 >out.txt 2>err.txt </dev/null";
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_FALSE(fs::exists("SaveData"));
}

TEST(Replay, TheRunnersPlayRunsLeaveThePlayersSavesUnlessAskedToUseThem) {
  expect_saves_left_alone_by_replays("quillmoor-headless", kPlayCases);
}

TEST(Replay, TheRunnersScriptsFromPowerOnLeaveThePlayersSavesUnlessAskedToUseThem) {
  expect_saves_left_alone_by_replays("quillmoor-headless", kPowerOnCases);
}

TEST(Replay, TheGamesPlayRunsInAWindowLeaveThePlayersSavesUnlessAskedToUseThem) {
  expect_saves_left_alone_by_replays("quillmoor", kPlayCases);
}

TEST(Replay, TheGamesScriptsFromPowerOnInAWindowLeaveThePlayersSavesUnlessAskedToUseThem) {
  expect_saves_left_alone_by_replays("quillmoor", kPowerOnCases);
}

// In the window, a replay plays from fresh saves, not the player's: nothing of them is in the game
// (money, slots, trophies), unless it asks for them with --saves-on-disk. One process for each.
class WindowReplaySaves : public ::testing::TestWithParam<bool> {};

TEST_P(WindowReplaySaves, AreFreshUnlessAskedForOnDisk) {
  const bool on_disk = GetParam();
  TempWorkDir dir;
  fs::create_directory("window");
  fs::current_path("window");
  make_data(".");
  write_players_saves();
  fs::current_path("..");
  std::ofstream("keys.txt") << "1 20 RIGHT\n";
  ReplayOptions options = area_0_replay(0, 0, "keys.txt", 30);
  options.saves_on_disk = on_disk;
  replay_in_window(options, "window");
  EXPECT_EQ(GameCount, 30);
  EXPECT_EQ(g_common_data.Syega, on_disk ? kPlayersSyega : 0);
  EXPECT_EQ(g_common_data.last_slot, on_disk ? 1 : 0);
  EXPECT_EQ(g_save_slots[1].treasure, on_disk ? 254 : 0);
  EXPECT_EQ(g_save_slots[1].in_use, on_disk ? 1 : 0);
  EXPECT_EQ(g_trophy_flags[4], on_disk ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Replay, WindowReplaySaves, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OnDisk") : std::string("InMemory");
                         });

// Started from elsewhere (the project folder, say) with --dir, the game reads the script from where
// it was named and plays in DIR, which is checked as the working folder is: a folder that is not
// there is refused, and nothing is written where the game was started.
TEST(Replay, TheGamePlaysInTheFolderDirNames) {
  struct Case {
    const char* dir;
    int status;
    const char* said;  // on stderr
  };
  const Case cases[] = {{"data", 0, ""}, {"nowhere", 1, "nowhere"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    TempWorkDir dir;
    make_data("data");
    std::ofstream("keys.txt") << "1 20 RIGHT\n";
    const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + built_program("quillmoor") +
                            " --dir " + c.dir + " --play 0 --script keys.txt --frames 30 >out.txt 2>err.txt </dev/null";
    const int raw = std::system(run.c_str());
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << said.str();
    EXPECT_NE(said.str().find(c.said), std::string::npos) << said.str();
    EXPECT_EQ(fs::exists("data/Log.txt"), c.status == 0) << "the files the data lacks, named where it is";
    EXPECT_FALSE(fs::exists("Log.txt"));
    EXPECT_FALSE(fs::exists("SaveData"));
  }
}

// The replay options count wherever --dir stands, last too: the run starts in the boss room --play
// names (whose tables the front end has not looked for by pass 30) and the window closes after
// --frames passes.
TEST(Replay, TheGameTakesTheReplayOptionsWhereverDirStands) {
  for (const char* args : {"--dir data --play 1 --frames 30", "--play 1 --frames 30 --dir data"}) {
    SCOPED_TRACE(args);
    TempWorkDir dir;
    make_data("data");
    const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " + built_program("quillmoor") + " " +
                            args + " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(run.c_str());
    std::stringstream said, log;
    said << std::ifstream("err.txt").rdbuf();
    log << std::ifstream("data/Log.txt").rdbuf();
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << said.str();
    EXPECT_NE(log.str().find("cannot read script: it does not exist"), std::string::npos) << log.str();
    EXPECT_FALSE(fs::exists("data/SaveData"));
  }
}

// With no window to open (here a video driver that does not exist) the game says why and ends at
// once: a failure, status 1, where a window that opened and closed again is a run, status 0.
TEST(Replay, AGameWithNoWindowFails) {
  struct Case {
    const char* driver;
    int status;
    bool said;
  };
  for (const Case& c : {Case{"no-such-driver", 1, true}, Case{"dummy", 0, false}}) {
    SCOPED_TRACE(c.driver);
    TempWorkDir dir;
    make_data("data");
    const std::string run = std::string("SDL_VIDEODRIVER=") + c.driver + " SDL_AUDIODRIVER=dummy timeout 60 " +
                            built_program("quillmoor") + " --dir data --play 0 --frames 30 >out.txt 2>err.txt </dev/null";
    const int raw = std::system(run.c_str());
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << said.str();
    EXPECT_EQ(said.str().find("cannot open the game window") != std::string::npos, c.said) << said.str();
  }
}

}  // namespace
