// Which folders count as holding the game's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/data_folder.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFolder, AnyLanguageFolderSoundOrScriptOrTheirArchiveIsData) {
  struct Case {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    bool data;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{"SaveData", "03", "img", "sound.qvk"}, {"Log.txt", "sound", "00", "script.txt", "02.qvk.bak"}, false},
      {{"00"}, {}, true},
      {{"02"}, {}, true},
      {{"sound"}, {}, true},
      {{"Script"}, {}, true},  // found in any case, as the file layer finds it
      {{}, {"01.qvk"}, true},
      {{}, {"SOUND.QVK"}, true},
      {{}, {"script.qvk"}, true},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    fs::create_directories("d");
    for (const std::string& f : c.folders) fs::create_directories("d/" + f);
    for (const std::string& f : c.files) std::ofstream("d/" + f) << "x";
    EXPECT_EQ(folder_has_game_data("d"), c.data) << testing::PrintToString(c.folders) << testing::PrintToString(c.files);
  }
  TempWorkDir dir;
  EXPECT_FALSE(folder_has_game_data("no-such-folder"));
  std::ofstream("not-a-folder") << "x";
  EXPECT_FALSE(folder_has_game_data("not-a-folder"));
}

// The refusal lines, for a folder without data and for one whose data cannot be read, each fit the
// notice window: it draws them from x = 40 in a 28-pixel font on the 1280-pixel-wide picture.
TEST(DataFolder, RefusalLinesFitTheNoticeWindow) {
  TempWorkDir dir;
  fs::create_directories("empty");
  fs::create_directories("damaged/01.qvk");
  std::ofstream("damaged/00.qvk") << "not an archive, nor anything else the game reads";
  std::ofstream("damaged/script.qvk") << "DX";
  std::ofstream("damaged/sound") << "x";
  SetHeadlessMode(1);
  ASSERT_EQ(InitGameLibrary(), 0);
  SetDefaultFontSize(28);
  for (const char* folder : {"empty", "damaged"}) {
    const std::vector<std::string> lines = data_folder_refusal(folder);
    ASSERT_GE(lines.size(), 6u) << folder;
    for (const std::string& line : lines) {
      ClearTargetScreen();
      DrawTextLine(40, 40, line.c_str(), 0xFFFFFF, 0x000000);
      int right = 0;
      const uint32_t* pixels = HeadlessBackBuffer();
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
          if ((pixels[y * kScreenWidth + x] & 0xFFFFFF) != 0) right = std::max(right, x);
      if (line.size() > 10 && right == 0) GTEST_SKIP() << "no font to draw with";
      EXPECT_LT(right, kScreenWidth - 40) << folder << ": " << line;
    }
  }
  EndGameLibrary();
}

}  // namespace
