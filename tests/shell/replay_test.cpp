// A run replayed in a window: the script's keys drive the game as they drive the headless runner, so
// both reach the same state, and after the script's last pass the keyboard plays on.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/replay.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

std::string program(const std::string& name) {
  return (fs::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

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
  const std::string run = program("quillmoor-headless") + " --dir headless --frames " + std::to_string(kScriptEnd) +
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
    const std::string run = program("quillmoor-headless") + " --dir " + folder + common + " --script " +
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

// The game itself, as a maintainer starts it: a short script played in a window that then closes. A
// replay (--play or --script) leaves the folder's saves as they were: it neither replaces the slot
// it finds nor makes the files that are missing, nor SaveData. Only the plain game saves.
TEST(Replay, TheGameReplaysAScriptAndClosesAfterItsFramesLeavingTheSavesAlone) {
  const struct {
    const char* args;
    bool saves;
  } cases[] = {
      {"--play 1 --seed 3 --script keys.txt --frames 30", false},
      {"--play 1 --frames 30", false},
      {"--script keys.txt --frames 30", false},
      {"--seed 3 --frames 30", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    TempWorkDir dir;
    make_data(".");
    std::ofstream("keys.txt") << "1 20 RIGHT\n";
    // The player's own slot 1, as long as a slot and unlike anything the game would write.
    fs::create_directory("SaveData");
    std::string slot(16512, '\0');
    for (size_t i = 0; i < 64; ++i) slot[i] = static_cast<char>('a' + i % 26);
    std::ofstream("SaveData/SaveData01.dat", std::ios::binary) << slot;
    struct stat before{};
    ::stat("SaveData/SaveData01.dat", &before);
    const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + program("quillmoor") + " " +
                            c.args + " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(run.c_str());
    std::stringstream said, kept;
    said << std::ifstream("err.txt").rdbuf();
    kept << std::ifstream("SaveData/SaveData01.dat", std::ios::binary).rdbuf();
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << said.str();
    EXPECT_EQ(kept.str(), slot);
    struct stat after{};
    ::stat("SaveData/SaveData01.dat", &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "slot 1 was replaced";
    EXPECT_EQ(fs::exists("SaveData/CommonData.dat"), c.saves);
    EXPECT_EQ(fs::exists("SaveData/SaveData00.dat"), c.saves);
    EXPECT_EQ(fs::exists("SaveData/PlayingLevel.dat"), c.saves);
  }
  // Nor is SaveData made where there was none.
  TempWorkDir dir;
  make_data(".");
  std::ofstream("keys.txt") << "1 20 RIGHT\n";
  const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + program("quillmoor") +
                          " --script keys.txt --frames 5 >out.txt 2>err.txt </dev/null";
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_FALSE(fs::exists("SaveData"));
}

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
    const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + program("quillmoor") +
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
    const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " + program("quillmoor") + " " +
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

}  // namespace
