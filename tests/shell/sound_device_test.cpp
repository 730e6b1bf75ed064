// The window program without a sound device says so in one plain line and plays on; the sound
// library's own complaints while it looks for a device stay out of the terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

std::string stderr_of_a_short_game(const std::string& audio_driver) {
  const std::string game = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "quillmoor").string();
  // The window program plays until it is closed: a TERM after a few seconds closes it.
  const std::string command = "cd data && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=" + audio_driver +
                              " timeout -s TERM 6 " + game + " 2>../err.txt >/dev/null </dev/null";
  EXPECT_NE(std::system(command.c_str()), -1);
  std::stringstream said;
  said << std::ifstream("err.txt").rdbuf();
  return said.str();
}

TEST(SoundDevice, NoDeviceIsOnePlainLine) {
  TempWorkDir dir;
  fs::create_directories("data/01/csv");  // language data the game reads, so it starts
  std::ofstream("data/01/csv/text00.csv") << "0,1\n";
  EXPECT_EQ(stderr_of_a_short_game("no-such-driver"), "no sound device: playing without sound\n");
  // ALSA with no card (as on a machine without sound) says nothing of its own; with a card, the
  // game has its sound and says nothing at all.
  const std::string alsa = stderr_of_a_short_game("alsa");
  EXPECT_EQ(alsa.find("ALSA lib"), std::string::npos) << alsa;
  EXPECT_TRUE(alsa.empty() || alsa == "no sound device: playing without sound\n") << alsa;
}

}  // namespace
