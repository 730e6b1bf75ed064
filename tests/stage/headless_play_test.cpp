// The headless runner reaches a stage without the front end (--play) and reports its state (--dump).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

// Runs the runner in a fresh folder with these arguments and returns the dumped state.
std::string play(const std::string& args, const std::string& script_text = "") {
  const fs::path runner = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless";
  TempWorkDir dir;
  // A floor and a one-page conversation for boss room 1; everything else runs without data files.
  fs::create_directories("data/script");
  std::ofstream("data/script/BlockColl01_00.csv") << "0,256,1005\n768,256,1005\n";
  for (const std::string language : {"00", "01", "02"}) {
    fs::create_directories("data/" + language + "/csv");
    std::ofstream("data/" + language + "/csv/text00.csv") << "0,1\n";
  }
  std::ofstream("keys.txt") << script_text;
  const std::string command =
      runner.string() + " --dir data --dump state.json" + (script_text.empty() ? "" : " --script keys.txt") + " " + args;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::stringstream text;
  text << std::ifstream("state.json").rdbuf();
  return text.str();
}

int field(const std::string& json, const std::string& name) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(json, m, std::regex("\"" + name + "\": (-?[0-9]+)"))) << name;
  return m.empty() ? -999 : std::stoi(m[1]);
}

// The object of that row, or "" when the row is not live.
std::string object_row(const std::string& json, int row) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\\{\"row\": " + std::to_string(row) + ",[^}]*\\}"))) return "";
  return m[0];
}

TEST(HeadlessPlay, FinalStagePartRunsRightThroughItsExit) {
  const std::string held = play("--play 14 --frames 600", "1 600 RIGHT\n");
  EXPECT_EQ(field(held, "main_mode"), 1);
  EXPECT_EQ(field(held, "area"), 14);
  EXPECT_EQ(field(held, "area_count"), 600);
  const std::string player = object_row(held, 0);
  ASSERT_FALSE(player.empty());
  EXPECT_GT(field(player, "cx"), 232 + 500);
  // Stage objects woke from the placements and set themselves up (walkers and flyers draw from
  // the common enemy sheet).
  EXPECT_NE(held.find("\"type\": 23"), std::string::npos);
  EXPECT_NE(held.find("\"kind\": 12"), std::string::npos);              // the exit
  EXPECT_GT(field(held, "slot_tres"), 0);  // the entrance burst's treasure paid into the slot

  // Through the walkers and flyers: jumping every 40 frames and attacking every 12.
  std::string keys = "1 2400 RIGHT\n";
  for (int s = 30; s < 2400; s += 40) keys += std::to_string(s) + " " + std::to_string(s + 10) + " X\n";
  for (int s = 5; s < 2400; s += 12) keys += std::to_string(s) + " " + std::to_string(s + 1) + " C\n";
  const std::string through = play("--play 14 --frames 2400", keys);
  EXPECT_NE(field(through, "area"), 14);
}

// Boss room 3 has no collision file in the test's folder: the player falls out at once, loses a
// life and is back in the room by frame 250.
TEST(HeadlessPlay, FallingOutOfAnEmptyRoomCostsALife) {
  const std::string state = play("--play 3 --frames 250 --character 1");
  EXPECT_EQ(field(state, "lives"), 2);
  EXPECT_EQ(field(state, "death_counter"), 0);
  EXPECT_FALSE(object_row(state, 0).empty());
}

TEST(HeadlessPlay, BossRoomRunsItsPhasesToTheFight) {
  const std::string state = play("--play 1 --frames 900 --difficulty 2", "200 201 Z\n");
  EXPECT_EQ(field(state, "boss_phase"), 6);
  EXPECT_EQ(field(state, "stage_substate"), 0);
  const std::string boss = object_row(state, 1);
  ASSERT_FALSE(boss.empty());
  EXPECT_EQ(field(boss, "type"), 24);
  EXPECT_EQ(field(boss, "life"), 300);
}

TEST(HeadlessPlay, RefusesAnAreaOutsideTheGame) {
  const fs::path runner = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless";
  TempWorkDir dir;
  const int status = std::system((runner.string() + " --dir d --frames 1 --play 18 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
