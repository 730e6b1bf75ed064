// Which folders the game starts in: only those with language data it can read. Whatever is named
// like data but is no file or folder (a pipe, a device) is named as such and never opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "platform/platform.h"
#include "shell/data_folder.h"
#include "shell/pipe_guard.h"
#include "support/game_harness.h"
#include "tools/archive_writer.h"

namespace {

namespace fs = std::filesystem;

// Packs a folder holding one table into path, as a readable archive of the game's key.
void pack_archive(const std::string& path) {
  fs::create_directories("pack/csv");
  std::ofstream("pack/csv/text00.csv") << "0,1\n";
  qvk::PackOptions options;
  options.key_string = "KVBTRLOHQ";
  std::string error;
  ASSERT_TRUE(qvk::pack_folder("pack", path, options, &error)) << error;
  fs::remove_all("pack");
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An 18-byte TGA header: colour map type, picture type, map depth, 2 x 2 pixels at the given depth.
std::string tga_header(int map_type, int type, int map_bits, int bits) {
  std::string header(18, '\0');
  header[1] = static_cast<char>(map_type);
  header[2] = static_cast<char>(type);
  header[7] = static_cast<char>(map_bits);
  header[12] = header[14] = 2;
  header[16] = static_cast<char>(bits);
  return header;
}
const std::string kPngStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string kJpegStart("\xff\xd8\xff\xe0\0\x10JFIF", 10);

// What a fixture file holds: the start of a picture for a picture's name, else a small table.
std::string contents_for(const std::string& name) {
  const std::string low = lower(name);
  auto ends = [&low](const char* tail) { return low.size() > std::strlen(tail) && low.ends_with(tail); };
  if (ends(".png")) return kPngStart;
  if (ends(".jpg") || ends(".jpeg")) return kJpegStart;
  if (ends(".tga")) return tga_header(0, 2, 0, 24);
  return "0,1\n";
}

std::string noise(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// The names of the entries the check finds there but cannot read.
std::vector<std::string> named_problems(const char* dir) {
  std::vector<std::string> names;
  for (const std::string& problem : check_data_folder(dir).problems) names.push_back(problem.substr(0, problem.find(": ")));
  return names;
}

TEST(DataFolder, OnlyReadableLanguageDataLetsTheGameStart) {
  struct Case {
    std::vector<std::string> folders;
    std::vector<std::string> junk;      // files that are no archive
    std::vector<std::string> archives;  // readable archives
    const char* said;                   // the refusal's first words; null: the game starts
    std::vector<std::string> named;     // what it finds but cannot read, in order
    std::vector<std::string> files = {};  // small files written below the folder
  };
  const std::vector<std::string> table = {"00/csv/text00.csv"};
  const Case cases[] = {
      {{}, {}, {}, "No game data in", {}},
      // Nothing here is named like data, whatever it holds.
      {{"SaveData", "03", "img", "sound.qvk.old"}, {"Log.txt", "script.txt", "02.qvk.bak", "00.txt"}, {"01.arc"},
       "No game data in", {}},
      {{}, {}, {}, nullptr, {}, table},
      {{}, {}, {}, nullptr, {}, {"02/img/Logo.png"}},
      {{}, {}, {}, nullptr, {}, {"01/IMG/LOGO.TGA"}},  // any case of letters, as the game looks
      {{}, {}, {}, nullptr, {}, {"01/Csv/TEXT03.CSV"}},
      {{"01"}, {}, {"01/img.qvk"}, nullptr, {}},  // an archive standing for its picture folder
      {{"01"}, {}, {"01/CSV.QVK"}, nullptr, {}},
      {{"01"}, {"01/img.qvk"}, {}, "The game data in", {"01"}},  // only when it reads as an archive
      {{"01"}, {"01/csv.qvk"}, {}, "The game data in", {"01"}},
      {{}, {}, {"01.QVK"}, nullptr, {}},  // an archive is found in any case of letters
      {{}, {"00.qvk"}, {}, nullptr, {"00.qvk"}, {"02/img/Logo.jpg"}},  // readable language data beside damaged
      // A language folder counts only for what the game reads from it.
      {{"00"}, {}, {}, "The game data in", {"00"}},
      {{"00/img", "00/csv", "sound", "script"}, {}, {}, "The game data in", {"00"},
       {"00/readme.txt", "00/img/notes.txt", "00/csv/data.csv", "00/text00.csv", "sound/se00.ogg"}},
      {{"01/img/Logo.png"}, {}, {}, "The game data in", {"01"}},  // a folder by a picture's name
      // Sound and script alone, however readable, show nothing.
      {{"sound"}, {}, {}, "No language data in", {}},
      {{"Script"}, {}, {}, "No language data in", {}},
      {{}, {}, {"script.qvk"}, "No language data in", {}},
      {{"sound", "script"}, {}, {"SOUND.QVK"}, "No language data in", {}},
      // Readable sound does not make up for language data that cannot be read.
      {{"sound"}, {"00.qvk", "01.Qvk"}, {}, "The game data in", {"00.qvk", "01.Qvk"}},
      {{"01.qvk", "sound.qvk"}, {"00", "sound"}, {"script.qvk"}, "The game data in", {"00", "01.qvk", "sound.qvk", "sound"}},
      {{}, {"script.qvk"}, {}, "The game data in", {"script.qvk"}},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    fs::create_directories("d");
    for (const std::string& f : c.folders) fs::create_directories("d/" + f);
    for (const std::string& f : c.junk) std::ofstream("d/" + f) << "not an archive, nor anything else the game reads";
    for (const std::string& f : c.archives) pack_archive("d/" + f);
    for (const std::string& f : c.files) {
      fs::create_directories(fs::path("d/" + f).parent_path());
      std::ofstream("d/" + f, std::ios::binary) << contents_for(f);
    }
    const std::string row = testing::PrintToString(c.folders) + testing::PrintToString(c.junk) +
                            testing::PrintToString(c.archives) + testing::PrintToString(c.files);
    const std::vector<std::string> lines = data_folder_refusal("d");
    EXPECT_EQ(named_problems("d"), c.named) << row;
    if (!c.said) {
      EXPECT_EQ(joined(lines), "") << row;
      continue;
    }
    ASSERT_FALSE(lines.empty()) << row;
    EXPECT_EQ(lines[0].rfind(c.said, 0), 0u) << row << "\n" << joined(lines);
    for (const std::string& f : c.named) EXPECT_NE(joined(lines).find("  " + f + ": "), std::string::npos) << row;
  }
}

// A loose picture counts as language data by its header: PNG, JPEG, or TGA of a kind the loader
// reads. Random bytes, or a TGA header of another kind, under a picture's name count for nothing.
TEST(DataFolder, ALoosePictureCountsByItsHeader) {
  const struct {
    const char* what;
    std::string bytes;
    bool counts;
  } cases[] = {
      {"PNG", kPngStart, true},
      {"JPEG", kJpegStart, true},
      {"TGA, true colour", tga_header(0, 2, 0, 32), true},
      {"TGA, 16-bit true colour", tga_header(0, 2, 0, 16), true},
      {"TGA, colour-mapped", tga_header(1, 1, 24, 8), true},
      {"TGA, grey", tga_header(0, 3, 0, 8), true},
      {"TGA, packed true colour", tga_header(0, 10, 0, 24), true},
      {"TGA, packed grey", tga_header(0, 11, 0, 8), true},
      {"random bytes", noise(4000, 7), false},
      {"a table", "0,1\n", false},
      {"nothing", "", false},
      {"the first bytes of a PNG", kPngStart.substr(0, 7), false},
      {"TGA, a type the loader does not read", tga_header(0, 4, 0, 24), false},
      {"TGA, packed, a type the loader does not read", tga_header(0, 12, 0, 24), false},
      {"TGA, true colour of 12 bits", tga_header(0, 2, 0, 12), false},
      {"TGA, grey of 16 bits", tga_header(0, 3, 0, 16), false},
      {"TGA, colour-mapped without a map", tga_header(0, 1, 24, 8), false},
      {"TGA, a map of 8 bits", tga_header(1, 1, 8, 8), false},
      {"TGA, no pixels", tga_header(0, 2, 0, 24).replace(12, 1, 1, '\0'), false},
      {"TGA, cut short", tga_header(0, 2, 0, 24).substr(0, 17), false},
  };
  for (const auto& c : cases) {
    TempWorkDir dir;
    fs::create_directories("d/02/img");
    std::ofstream("d/02/img/Logo.png", std::ios::binary) << c.bytes;
    EXPECT_EQ(data_folder_refusal("d").empty(), c.counts) << c.what;
  }
}

// A data folder that is not there to look into says which: not there, something other than a
// folder (a file, a pipe, a link that leads nowhere), or a folder that cannot be listed, with why.
TEST(DataFolder, AFolderThatCannotBeLookedIntoSaysWhy) {
  TempWorkDir dir;
  fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  std::ofstream("a-file") << "x";
  ASSERT_EQ(::mkfifo("a-pipe", 0600), 0);
  fs::create_symlink("a-loop", "a-loop");
  fs::create_symlink("gone", "to-nothing");
  fs::create_directories("locked/00/csv");
  std::ofstream("locked/00/csv/text00.csv") << "0,1\n";
  fs::permissions("locked", fs::perms::none);
  const struct {
    const char* dir;
    const char* said;
  } rows[] = {
      {"no-such-folder", "it does not exist."},
      {"a-file", "it is a file, not a folder."},
      {"a-pipe", "it is a named pipe, not a folder."},
      {"a-loop", "it is a link loop."},
      {"to-nothing", "it is a dangling link."},
      {"locked", "it cannot be listed (Permission denied)."},
      // Below a folder that is something else, that one is named (@ stands for the folder here).
      {"a-file/sub", "@/a-file is a file, not a folder."},
      {"a-pipe/sub/deeper", "@/a-pipe is a named pipe, not a folder."},
      {"to-nothing/sub", "@/to-nothing is a dangling link."},
      {"no-such-folder/sub", "it does not exist."},
  };
  for (const auto& row : rows) {
    const ChildResult child = run_unprivileged([&] { return data_folder_refusal(row.dir).at(0); });
    ASSERT_TRUE(child.finished && child.skip_reason.empty()) << child.skip_reason;
    std::string said = row.said;
    if (said[0] == '@') said = fs::current_path().string() + said.substr(1);
    EXPECT_EQ(child.output, "No game data in " + (fs::current_path() / row.dir).string() + ": " + said) << row.dir;
  }
  fs::permissions("locked", fs::perms::owner_all);
}

// An archive the player may not read is named with the reason the system gives.
TEST(DataFolder, AnArchiveThatCannotBeOpenedSaysWhy) {
  TempWorkDir dir;
  fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::create_directories("d");
  fs::permissions("d", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  pack_archive("d/00.qvk");
  fs::permissions("d/00.qvk", fs::perms::none);
  const ChildResult child = run_unprivileged([] { return joined(data_folder_refusal("d")); });
  ASSERT_TRUE(child.finished && child.skip_reason.empty()) << child.skip_reason;
  const std::string& said = child.output;
  EXPECT_NE(said.find("  00.qvk: it cannot be opened (Permission denied)\n"), std::string::npos) << said;
}

TEST(DataFolder, PipesAndDevicesNamedLikeDataAreNamedAndNeverOpened) {
  TempWorkDir dir;
  fs::create_directories("d");
  for (const char* name : {"d/00.qvk", "d/01", "d/sound"}) ASSERT_EQ(::mkfifo(name, 0600), 0) << name;
  fs::create_symlink("/dev/null", "d/02.QVK");
  std::vector<std::string> lines;
  ASSERT_TRUE(ends_without_waiting({"d/00.qvk", "d/01", "d/sound"}, [&] { lines = data_folder_refusal("d"); }));
  const std::string text = joined(lines);
  for (const char* said : {"The game data in", "  00.qvk: it is a named pipe, not a file\n",
                           "  01: it is a named pipe, not a folder\n", "  02.QVK: it is a device, not a file\n",
                           "  sound: it is a named pipe, not a folder\n"})
    EXPECT_NE(text.find(said), std::string::npos) << said << " not in:\n" << text;

  // Past the check, on readable language data, the game's file layer passes pipes by too: the
  // archive standing for folder 01, and a loose file.
  TempWorkDir game;
  fs::create_directories("00/csv");
  fs::create_directories("00/img");
  std::ofstream("00/csv/text00.csv") << "0,1\n";
  ASSERT_EQ(::mkfifo("00/img/Logo.png", 0600), 0);
  ASSERT_EQ(::mkfifo("00/sub", 0600), 0);
  ASSERT_EQ(::mkfifo("01.qvk", 0600), 0);
  ASSERT_EQ(joined(data_folder_refusal(".")), "");
  SetHeadlessMode(1);
  ASSERT_EQ(InitGameLibrary(), 0);
  SetUseArchiveFlag(1);
  SetArchiveExtension("qvk");
  int table = 0, logo = 0, other = 0, below = 0;
  ASSERT_TRUE(ends_without_waiting({"00/img/Logo.png", "00/sub", "01.qvk"}, [&] {
    table = OpenReadFile("00/csv/text00.csv", 0);
    logo = OpenReadFile("00/img/Logo.png", 0);
    other = OpenReadFile("01/csv/text00.csv", 0);
    below = OpenReadFile("00/sub/x.png", 0);
  }));
  EXPECT_NE(table, 0);
  EXPECT_EQ(logo, 0);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(below, 0);
  CloseReadFile(table);
  EndGameLibrary();
  std::stringstream log;
  log << std::ifstream("Log.txt").rdbuf();
  for (const char* said : {"cannot read archive 01.qvk: it is a named pipe, not a file\n",
                           "Logo.png: it is a named pipe, not a file\n", "cannot read 00/sub: it is a named pipe, not a folder\n"})
    EXPECT_NE(log.str().find(said), std::string::npos) << said << " not in Log.txt:\n" << log.str();
}

// The runner on a folder of sound alone, with a pipe for its language archive, or with a language
// folder holding nothing the game reads: refused at once, and nothing written into the folder.
TEST(DataFolder, TheRunnerRefusesAFolderWithoutReadableLanguageData) {
  TempWorkDir dir;
  fs::create_directories("only-sound/sound");
  fs::create_directories("pipe/script");
  ASSERT_EQ(::mkfifo("pipe/00.qvk", 0600), 0);
  fs::create_directories("empty-language/00");
  fs::create_directories("junk-language/00/img");
  fs::create_directories("junk-language/sound");
  fs::create_directories("junk-language/script");
  std::ofstream("junk-language/00/img/notes.txt") << "not a picture";
  fs::create_directories("junk/02/img");
  std::ofstream("junk/00.qvk", std::ios::binary) << noise(5000, 1);
  std::ofstream("junk/01.qvk", std::ios::binary) << noise(5000, 2);
  std::ofstream("junk/02/img/Logo.png", std::ios::binary) << noise(5000, 3);
  for (const auto& [folder, entries] : {std::pair{"only-sound", 1}, std::pair{"pipe", 2}, std::pair{"empty-language", 1},
                                        std::pair{"junk-language", 3}, std::pair{"junk", 3}}) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " + built_program("quillmoor-headless") +
                                " --dir " + folder + " --frames 600 --screenshot s.png 2>err.txt >/dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << folder;
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    EXPECT_NE(said.str().find("00, 01, 02"), std::string::npos) << folder << ": " << said.str();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), entries) << folder;
  }
  EXPECT_FALSE(fs::exists("s.png"));
  EXPECT_TRUE(fs::is_empty("only-sound/sound"));
}

// The refusal lines, for folders without data, with only sound, with damaged data, with pipes and
// on a long path, each fit the notice window's 1280-pixel-wide page.
TEST(DataFolder, RefusalLinesFitTheNoticeWindow) {
  TempWorkDir dir;
  fs::create_directories("empty");
  fs::create_directories("only-sound/sound");
  fs::create_directories("damaged/01.qvk");
  std::ofstream("damaged/00.qvk") << "not an archive, nor anything else the game reads";
  std::ofstream("damaged/script.qvk") << "DX";
  std::ofstream("damaged/sound") << "x";
  fs::create_directories("pipes");
  for (const char* name : {"pipes/00.qvk", "pipes/script", "pipes/sound.qvk"}) ASSERT_EQ(::mkfifo(name, 0600), 0);
  std::string deep = "empty";
  for (int i = 0; i < 6; ++i) deep += "/a-folder-with-a-long-name-" + std::to_string(i);
  fs::create_directories(deep);
  SetHeadlessMode(1);
  ASSERT_EQ(InitGameLibrary(), 0);
  for (const char* folder : {"empty", "only-sound", "damaged", "pipes", deep.c_str(), "no/such/folder"}) {
    const std::vector<std::string> lines = data_folder_refusal(folder);
    ASSERT_GE(lines.size(), 4u) << folder;
    for (const std::string& line : lines) {
      const char* shown[] = {line.c_str()};
      DrawNoticeLines(shown, 1);
      int right = 0;
      const uint32_t* pixels = HeadlessBackBuffer();
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
          if ((pixels[y * kScreenWidth + x] & 0xFFFFFF) != 0) right = std::max(right, x);
      if (line.size() > 10 && right == 0) GTEST_SKIP() << "no font to draw with";
      EXPECT_LT(right, kScreenWidth - kNoticeMargin) << folder << ": " << line;
    }
  }
  EndGameLibrary();
}

}  // namespace
