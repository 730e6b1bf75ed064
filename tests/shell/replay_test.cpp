// A run replayed in a window: the script's keys drive the game as they drive the headless runner, so
// both reach the same state, and after the script's last pass the keyboard plays on.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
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

  ReplayOptions options;
  options.play_area = 0;
  options.character = 1;
  options.difficulty = 2;
  options.seed = 7;
  options.script_path = "keys.txt";
  options.frames = kFrames;
  std::string why;
  ASSERT_TRUE(start_replay(options, nullptr, why)) << why;
  g_replay_hook = g_loop_frame_hook;
  g_loop_frame_hook = watching_hook;
  window_drivers();
  fs::current_path("window");
  SetHeadlessMode(0);
  EXPECT_EQ(WinMain(), 0);
  fs::current_path("..");

  EXPECT_EQ(g_at_script_end.game_count, kScriptEnd);
  EXPECT_EQ(g_at_script_end.cx, player_field(dump.str(), "cx"));
  EXPECT_EQ(g_at_script_end.cy, player_field(dump.str(), "cy"));
  EXPECT_GT(g_at_script_end.cx, 400) << "the script walked the player";
  EXPECT_EQ(GameCount, kFrames);
  EXPECT_GT(g_objects[0].cx, g_at_script_end.cx + 100) << "the key held on the keyboard walked on";
}

// The game itself, as a maintainer starts it: a short script played in a window that then closes.
TEST(Replay, TheGameReplaysAScriptAndClosesAfterItsFrames) {
  TempWorkDir dir;
  make_data(".");
  std::ofstream("keys.txt") << "1 20 RIGHT\n";
  const std::string run = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + program("quillmoor") +
                          " --play 1 --seed 3 --script keys.txt --frames 30 >out.txt 2>err.txt </dev/null";
  const int raw = std::system(run.c_str());
  std::stringstream said;
  said << std::ifstream("err.txt").rdbuf();
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << said.str();
  EXPECT_TRUE(fs::exists("SaveData/CommonData.dat")) << "the game ran in the folder it was started in";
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

}  // namespace
