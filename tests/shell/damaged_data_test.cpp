// Data that is there but cannot be read: each damaged archive, folder, picture, sound or table is
// named once in Log.txt with what is wrong, play goes on over the rest, and a folder none of whose
// language data can be read is refused before anything is written into it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/ogg_fixture.h"
#include "tools/archive_writer.h"

namespace {

namespace fs = std::filesystem;

std::string runner() {
  return (fs::canonical("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless").string();
}

std::string slurp(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string noise(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// Packs a small language folder into data/ARCHIVE with the given key string (in the working folder).
void pack_language_archive(const char* key, const char* archive = "00.qvk") {
  write("pack/img/Logo2.png", noise(3000));
  write("pack/csv/text00.csv", "0,1\n");
  fs::create_directories("data");
  qvk::PackOptions options;
  options.key_string = key;
  std::string error;
  ASSERT_TRUE(qvk::pack_folder("pack", std::string("data/") + archive, options, &error)) << error;
}

void cut_to(const fs::path& path, double share) {
  fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(fs::file_size(path)) * share));
}

int run_in_data(const std::string& args, std::string* err) {
  const std::string command = "timeout 120 " + runner() + " --dir data " + args + " 2>err.txt >/dev/null";
  const int raw = std::system(command.c_str());
  *err = slurp("err.txt");
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct DamageCase {
  const char* what;
  void (*damage)();
  const char* logged;  // the one line Log.txt holds about it
  const char* quiet;   // what no "cannot open" line names: the damaged file, or what lies under it
};

const DamageCase kDamage[] = {
    {"random bytes for an archive", [] { write("data/00.qvk", noise(5000)); },
     "cannot read archive 00.qvk: its header is not an archive's (damaged, or packed with another key)", "00/"},
    {"an archive packed with another key", [] { pack_language_archive("OTHERKEY"); },
     "cannot read archive 00.qvk: its header is not an archive's (damaged, or packed with another key)", "00/"},
    {"an archive cut short",
     [] {
       pack_language_archive("KVBTRLOHQ");
       cut_to("data/00.qvk", 0.7);
     },
     "cannot read archive 00.qvk: it is cut short", "00/"},
    // The archive of the language in play, beside a folder of its name with nothing in it: each file
    // the game looks for is not looked for loose again, which would add a line for every one.
    {"an archive cut short beside a folder holding only empty img/ and csv/",
     [] {
       pack_language_archive("KVBTRLOHQ", "01.qvk");
       cut_to("data/01.qvk", 0.7);
       fs::remove("data/01/csv/text00.csv");
       fs::create_directories("data/01/img");
       write("data/00/csv/text00.csv", "0,1\n");  // another language reads, so play starts
     },
     "cannot read archive 01.qvk: it is cut short", "01/"},
    {"a folder named like an archive", [] { fs::create_directories("data/00.qvk/img"); },
     "cannot read archive 00.qvk: it is a folder, not a file", "00/"},
    {"a link loop named like an archive", [] { fs::create_symlink("00.qvk", "data/00.qvk"); },
     "cannot read archive 00.qvk: it is a link loop\n", "00/"},
    {"a link to nothing named like an archive", [] { fs::create_symlink("gone.qvk", "data/02.qvk"); },
     "cannot read archive 02.qvk: it is a dangling link\n", "02/"},
    {"a file named like a data folder", [] { write("data/sound", "not a folder"); },
     "cannot read sound: it is a file, not a folder", "sound/"},
    {"a pipe named like a data folder", [] { ASSERT_EQ(::mkfifo("data/sound", 0600), 0); },
     "cannot read sound: it is a named pipe, not a folder", "sound/"},
    // A folder that is a link loop is named itself, not each file or archive looked for below it.
    {"a link loop for a data folder", [] { fs::create_symlink("sound", "data/sound"); },
     "cannot read sound: it is a link loop\n", "sound/"},
    {"a link loop for a language folder", [] { fs::create_symlink("00", "data/00"); },
     "cannot read 00: it is a link loop\n", "00/"},
    {"a folder where a picture should be", [] { fs::create_directories("data/00/img/Logo2.png"); },
     "cannot read 00/img/Logo2.png: it is a folder, not a file", "00/img/Logo2.png"},
    {"a picture cut to 10 bytes", [] { write("data/00/img/Logo2.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)); },
     "cannot read 00/img/Logo2.png: its PNG data is cut short or damaged", "00/img/Logo2.png"},
    {"a sound cut short",
     [] {
       const std::vector<unsigned char> ogg = fixture::ogg_bytes(48000, {{4.0, 0.5}});
       write("data/sound/se00.ogg", std::string(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() * 2 / 3)));
     },
     "cannot read sound/se00.ogg: it is cut short", "sound/se00.ogg"},
    {"a sound that is no sound", [] { write("data/sound/cv/act00.ogg", "OggS and nothing more"); },
     "cannot read sound/cv/act00.ogg: it is not an Ogg Vorbis sound", "sound/cv/act00.ogg"},
    {"a table cut inside a row", [] { write("data/script/BlockColl01_00.csv", "0,256,1005\n768,25"); },
     "cannot read script/BlockColl01_00.csv: it ends inside a row", "script/BlockColl01_00.csv"},
};

TEST(DamagedData, EachDamageIsNamedOnceAndPlayGoesOn) {
  for (const DamageCase& c : kDamage) {
    TempWorkDir dir;
    write("data/01/csv/text00.csv", "0,1\n");  // language data that reads, so play starts
    c.damage();
    std::string err;
    // Boss room 1 loads its tables; the loading before it every picture and sound. The saves on disk
    // show that start-up went past them.
    EXPECT_EQ(run_in_data("--play 1 --frames 30 --saves-on-disk", &err), 0) << c.what << ": " << err;
    const std::string log = slurp("data/Log.txt");
    EXPECT_EQ(count(log, c.logged), 1u) << c.what << ": Log.txt holds\n" << log;
    EXPECT_EQ(count(log, std::string("cannot open ") + c.quiet), 0u) << c.what << ": Log.txt holds\n" << log;
    // Nor is anything below a folder at fault named in its place.
    if (std::string(c.quiet).back() == '/') {
      EXPECT_EQ(count(log, std::string("cannot read ") + c.quiet), 0u) << c.what << ": Log.txt holds\n" << log;
      EXPECT_EQ(count(log, std::string("cannot read archive ") + c.quiet), 0u) << c.what << ": Log.txt holds\n" << log;
    }
    EXPECT_TRUE(fs::exists("data/SaveData/CommonData.dat")) << c.what;
  }
}

// Folders that are not there at all (two of the three languages, sound, script) are each named
// once per start, not once for every file the game looks for in them.
TEST(DamagedData, AFolderThatIsNotThereIsNamedOnce) {
  TempWorkDir dir;
  write("data/01/csv/text00.csv", "0,1\n");
  write("data/01/img/notes.txt", "no pictures here");
  std::string err;
  for (int start = 0; start < 2; ++start) {
    EXPECT_EQ(run_in_data("--play 1 --frames 30", &err), 0) << err;
    const std::string log = slurp("data/Log.txt");
    for (const char* folder : {"00", "02", "sound", "script"}) {
      EXPECT_EQ(count(log, std::string("cannot read ") + folder + ": it does not exist\n"), start + 1u) << log;
      EXPECT_EQ(count(log, std::string("cannot open ") + folder + "/"), 0u) << log;
    }
    // A folder that is there names what it lacks file by file.
    EXPECT_GT(count(log, "cannot open 01/img/"), 0u) << log;
  }
}

// Nothing of the language data reads: refused as a folder without data is, with each damaged
// entry named, and nothing written there.
TEST(DamagedData, AFolderWhoseLanguageDataCannotBeReadIsRefused) {
  TempWorkDir dir;
  pack_language_archive("KVBTRLOHQ");
  fs::rename("data/00.qvk", "data/script.qvk");
  fs::resize_file("data/script.qvk", 10);
  fs::remove_all("pack");
  write("data/00.qvk", noise(5000));
  write("data/sound", "not a folder");
  fs::create_directories("data/01.qvk");
  std::string err;
  EXPECT_EQ(run_in_data("--frames 600", &err), 1) << err;
  for (const char* part : {"cannot be read", "00.qvk: its header is not an archive's", "script.qvk: it is cut short",
                           "sound: it is a file, not a folder", "01.qvk: it is a folder, not a file",
                           "./run.sh with no folder"}) {
    EXPECT_NE(err.find(part), std::string::npos) << part << " not in:\n" << err;
  }
  EXPECT_FALSE(fs::exists("data/SaveData"));
  EXPECT_FALSE(fs::exists("data/Log.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator("data"), {}), 4);

  // Readable language data beside the damage is enough to play on.
  write("data/02/csv/text00.csv", "0,1\n");
  EXPECT_EQ(run_in_data("--frames 3", &err), 0) << err;
}

}  // namespace
