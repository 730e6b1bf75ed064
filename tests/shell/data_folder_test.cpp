// Which folders count as holding the game's data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
