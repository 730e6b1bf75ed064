#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "support/game_harness.h"
#include "platform/platform.h"
#include "shell/key_script.h"

namespace {

TEST(KeyScript, HoldsKeysOverTheirPasses) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parse_key_script("# warm up\n\n1 3 Z RIGHT  # run\n3 3 205 SPACE\n10 12 DELETE\n", script, error))
      << error;
  uint8_t keys[256];
  struct Case {
    int pass;
    std::vector<int> down;
  };
  for (const Case& c : {Case{1, {scan::kZ, scan::kRight}}, Case{3, {scan::kZ, scan::kRight, scan::kSpace}},
                        Case{4, {}}, Case{12, {scan::kDelete}}, Case{13, {}}}) {
    key_script_keys_for_pass(script, c.pass, keys);
    std::vector<int> down;
    for (int k = 0; k < 256; ++k) {
      if (keys[k]) down.push_back(k);
    }
    std::vector<int> expected = c.down;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(down, expected) << "pass " << c.pass;
  }
}

TEST(KeyScript, RejectsMalformedLinesNamingThem) {
  struct Case {
    const char* text;
    const char* error_part;
  };
  for (const Case& c : {Case{"1 2\n", "line 1"}, Case{"1 2 Z\nx 3 Z\n", "line 2"}, Case{"0 2 Z\n", "line 1"},
                        Case{"5 2 Z\n", "TO is before FROM"}, Case{"1 2 Q\n", "unknown key 'Q'"},
                        Case{"1 2 256\n", "unknown key '256'"}, Case{"1 2 -1\n", "unknown key"},
                        Case{"-1 2 Z\n", "line 1"}, Case{"1 99999999999 Z\n", "line 1"},
                        Case{"1 2 z\n", "unknown key 'z'"},
                        // Words are quoted as every message quotes outside text.
                        Case{"1 2 \x1b]2;owned\x07 \x1b[2J\n", "line 1: unknown key '\\x1b]2;owned\\x07'"},
                        Case{"1 2 a\\nb\n", "unknown key 'a\\\\nb'"}, Case{"1 2 \x9b" "2J\n", "unknown key '\\x9b2J'"},
                        // Whatever word a line cannot take is quoted: FROM, TO, or the line itself.
                        Case{"1 2\n", "line 1: expected FROM TO KEY..., not '1 2'"},
                        Case{"\x1b[2J\n", "line 1: expected FROM TO KEY..., not '\\x1b[2J'"},
                        Case{"x\x07 2 Z\n", "line 1: FROM and TO must be pass numbers from 1, not 'x\\x07'"},
                        Case{"1 y\x9b Z\n", "line 1: FROM and TO must be pass numbers from 1, not 'y\\x9b'"},
                        Case{"0 2 Z\n", "line 1: FROM and TO must be pass numbers from 1, not '0'"},
                        // A byte-order mark is passed over before the first line only, and shown elsewhere.
                        Case{"1 2 Z\n\xef\xbb\xbf" "3 4 Z\n", "line 2: FROM and TO must be pass numbers from 1, not '\\xef\\xbb\\xbf3'"},
                        Case{"\xef\xbb\xbf\xef\xbb\xbf" "1 2 Z\n", "line 1: FROM and TO must be pass numbers from 1, not '\\xef\\xbb\\xbf1'"}}) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(parse_key_script(c.text, script, error)) << c.text;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.text << " gave: " << error;
  }
}

// A script saved with a byte-order mark first, as some editors save it, reads as without it: the
// keys of its first line, a movie's run line.
TEST(KeyScript, AByteOrderMarkFirstIsPassedOver) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parse_key_script("\xef\xbb\xbf" "1 3 Z\n4 4 RIGHT\n", script, error)) << error;
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[0].from, 1);
  EXPECT_EQ(script[0].to, 3);
  long passes = 0;
  EXPECT_TRUE(movie_run_passes("\xef\xbb\xbf# run: --frames 12\n1 3 Z\n", &passes, error)) << error;
  EXPECT_EQ(passes, 12);
}

// Every argument a movie's header holds is one word of its line, escaped: nothing in it starts a
// line of its own or another word, and the word reads back as the argument.
TEST(KeyScript, AnArgumentInAMovieStaysOneWordOfItsLine) {
  const std::string args[] = {
      "plain", "/tmp/from\n1 400 LEFT\n# .txt", "two words", "tab\there\r", "back\\slash\\x41", "\x1b]0;t\x07",
      std::string("nul\0byte", 8), "caf\xc3\xa9 \xe2\x80\xae", "\xff\xfe",
  };
  for (const std::string& arg : args) {
    const std::string word = movie_word(arg);
    EXPECT_EQ(word.find_first_of(std::string(" \t\n\r\v\f\0", 7)), std::string::npos) << word;
    std::string back;
    EXPECT_TRUE(read_printable(word, &back)) << word;
    EXPECT_EQ(back, arg) << word;
    // In a movie, beside the run line: no key line comes of it, and the run line still counts.
    const std::string movie = "# run: --frames 5\n# made: quillmoor-player --from " + word + "\n";
    KeyScript script;
    std::string error;
    EXPECT_TRUE(parse_key_script(movie, script, error)) << error;
    EXPECT_TRUE(script.empty()) << word;
    long passes = 0;
    EXPECT_TRUE(movie_run_passes(movie, &passes, error)) << error;
    EXPECT_EQ(passes, 5);
  }
}

// A stored movie's passes come from its "# run:" line alone, read as the runner reads --frames.
TEST(KeyScript, AMoviesPassesComeFromItsRunLineOnly) {
  const struct {
    const char* text;
    long passes;  // -1: refused
    const char* said;
  } cases[] = {
      {"# run: --play 0 --character 0 --difficulty 0 --frames 8362\n# ends: area 1 lives 3\n1 5 RIGHT\n", 8362, ""},
      {"# run: --frames 0\n", 0, ""},
      {"# run: --frames 2147483647\n", 2147483647, ""},
      {"# run: --frames 2147483648\n", -1, "a whole number of passes up to 2147483647"},
      {"# run: --frames 99999999999\n", -1, "a whole number of passes up to 2147483647"},
      {"# run: --frames -5\n", -1, "a whole number of passes up to 2147483647"},
      {"# run: --frames 12x\n", -1, "a whole number of passes up to 2147483647"},
      {"# run: --frames\n", -1, "a whole number of passes up to 2147483647"},
      {"# run: --frames --seed 3\n", -1, "a whole number of passes up to 2147483647"},
      {"# run: --play 0 --seed 3\n", -1, "its '# run:' line has no --frames"},
      {"1 5 RIGHT\n", -1, "no '# run:' line"},
      // Only the run line counts: not a comment beside it, before or after, nor a key line's comment.
      {"# made: quillmoor-player --frames 4000000000\n# run: --frames 40\n# note: --frames 99999999999\n"
       "1 5 RIGHT # --frames 7\n", 40, ""},
      {"# made: --frames 40\n1 5 RIGHT # --frames 40\n", -1, "no '# run:' line"},
      {"#run: --frames 40\n  # run: --frames 40\n", -1, "no '# run:' line"},
      {"# run: --frames 40\n# run: --frames 50\n", 40, ""},
      {"# run: --frames 40 --frames 60\n", 60, ""},  // the last given, as on a command line
      // A pass count is read one way wherever it stands: leading zeros taken, as on the command line.
      {"# run: --frames 00000000010\n", 10, ""},
      {"# run: --frames 000000000002147483647\n", 2147483647, ""},
      {"# run: --frames 000000000002147483648\n", -1, "a whole number of passes up to 2147483647"},
      // The line's words are read back from their escaped form.
      {"# run: --fr\\x61mes 1\\x32\n", 12, ""},
      {"# run: --frames\\x2012\n", -1, "its '# run:' line has no --frames"},
      {"# run: --frames 12 --seed 1\\q\n", -1, "a broken escape in '1\\\\q'"},
  };
  for (const auto& c : cases) {
    long passes = -1;
    std::string why;
    EXPECT_EQ(movie_run_passes(c.text, &passes, why), c.passes >= 0) << c.text;
    if (c.passes >= 0) EXPECT_EQ(passes, c.passes) << c.text;
    else EXPECT_NE(why.find(c.said), std::string::npos) << c.text << " gave: " << why;
  }
}

// ---- the headless runner ------------------------------------------------------------------------

// The runner sits in the build folder, one level above this test program.
std::string runner() {
  if (const char* dir = std::getenv("QM_BINARY_DIR")) return std::string(dir) + "/quillmoor-headless";
  return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless")
      .string();
}

int run(const std::string& args, const std::string& error_file = "/dev/null") {
  const int status = std::system((runner() + " " + args + " 2>" + error_file).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessRunner, CreatesTheSaveFilesInItsFolder) {
  ASSERT_TRUE(std::filesystem::exists(runner())) << runner();
  TempWorkDir dir;
  std::filesystem::create_directories("game/00/csv");  // some language data: the rest is missing
  std::ofstream("game/00/csv/text00.csv") << "0,1\n";
  std::ofstream("script.txt") << "1 30 Z\n31 40 DELETE\n";
  ASSERT_EQ(run("--dir game --frames 60 --seed 7 --script script.txt --saves-on-disk"), 0);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("game/SaveData")) {
    const std::string name = entry.path().filename().string();
    const auto size = std::filesystem::file_size(entry.path());
    const uintmax_t expected = name == "CommonData.dat" ? 1060u : name == "PlayingLevel.dat" ? 256u : 16512u;
    EXPECT_EQ(size, expected) << name;
    ++files;
  }
  EXPECT_EQ(files, 18);
}

// Names of the entries in the working folder opened since the last call, as the watch saw them.
std::vector<std::string> opened_since(int watch) {
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) names.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

// A script that is not a plain file is refused without being opened: /dev/zero would be read
// forever, a pipe would hold the start. A file past the size limit is refused unopened too, its
// size looked at first; one at the limit is read.
TEST(KeyScript, OnlyAPlainFileWithinTheLimitLoads) {
  TempWorkDir dir;
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, ".", IN_OPEN), 0);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  std::filesystem::create_directories("folder");
  std::filesystem::create_symlink("gone.txt", "dangling");
  std::ofstream("limit.txt") << std::string(kMaxKeyScriptBytes - 8, ' ') << "1 2 Z\n\n\n";
  std::ofstream("over.txt") << std::string(kMaxKeyScriptBytes - 8, ' ') << "1 2 Z\n\n\n\n";
  ASSERT_EQ(std::filesystem::file_size("limit.txt"), kMaxKeyScriptBytes);
  const struct {
    const char* path;
    const char* said;  // null: it loads
  } rows[] = {
      {"/dev/zero", "cannot read /dev/zero: it is a device, not a file"},
      {"pipe", "cannot read pipe: it is a named pipe, not a file"},
      {"folder", "cannot read folder: it is a folder, not a file"},
      {"dangling", "cannot read dangling: it is a dangling link"},
      {"missing.txt", "cannot read missing.txt: it does not exist"},
      {"over.txt", "over.txt: longer than a script may be (16 MiB)"},
      {"limit.txt", nullptr},
  };
  for (const auto& row : rows) {
    KeyScript script;
    std::string error;
    opened_since(watch);
    const bool loaded = load_key_script(row.path, script, error);
    const std::vector<std::string> opened = opened_since(watch);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), row.path) > 0, row.said == nullptr) << row.path;
    EXPECT_EQ(loaded, row.said == nullptr) << row.path << ": " << error;
    if (row.said) EXPECT_EQ(error, row.said) << row.path;
    else EXPECT_EQ(script.size(), 1u) << row.path;
  }
  ::close(watch);
}

TEST(HeadlessRunner, BadArgumentsExitWithTwo) {
  ASSERT_TRUE(std::filesystem::exists(runner())) << runner();
  TempWorkDir dir;
  std::ofstream("bad.txt") << "1 4 Z\n2 1 X\n";
  ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
  for (const char* args : {"--frames 3", "--dir g", "--dir g --frames x", "--dir g --frames 3 --script bad.txt",
                           "--dir g --frames 3 --script missing.txt", "--dir g --frames 3 --bogus 1",
                           "--dir g --frames", "--dir g --frames 3 --script /dev/zero",
                           "--dir g --frames 3 --script pipe.txt"}) {
    // A run stuck on the script is cut off after a while, and then fails.
    const int status = std::system(("timeout 20 " + runner() + " " + args + " 2>err.txt").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << args;
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    if (std::string(args).find("/dev/zero") != std::string::npos) {
      EXPECT_NE(said.str().find("it is a device, not a file"), std::string::npos) << said.str();
    }
  }
  EXPECT_FALSE(std::filesystem::exists("g/SaveData"));
}

// A folder without any of the game's data is refused before anything is written into it (it
// would only run into a black screen), and the runner says what is missing and how to play.
TEST(HeadlessRunner, RefusesAFolderWithoutGameData) {
  ASSERT_TRUE(std::filesystem::exists(runner())) << runner();
  TempWorkDir dir;
  std::filesystem::create_directories("empty/SaveData");  // saves alone are no data
  std::filesystem::create_directories("elsewhere/03");
  std::ofstream("elsewhere/sound") << "a file, not the folder";
  for (const char* folder : {"empty", "elsewhere", "missing"}) {
    EXPECT_EQ(run(std::string("--dir ") + folder + " --frames 600 --screenshot x.png", "err.txt"), 1) << folder;
    std::stringstream said;
    said << std::ifstream("err.txt").rdbuf();
    // A file named sound is there but is no data folder: it is named as what cannot be read.
    const std::string first = folder == std::string("elsewhere") ? "cannot be read" : "No game data in";
    for (const std::string& part : {first, std::string("00, 01, 02"), std::string("sound"), std::string("00.qvk"),
                                   std::string("./run.sh with no folder")}) {
      EXPECT_NE(said.str().find(part), std::string::npos) << folder << ": " << part << " not in: " << said.str();
    }
  }
  // The window program says the same in its window; with a video driver that shows nothing it
  // does not wait for a key that can never come.
  const std::string game = std::filesystem::path(runner()).replace_filename("quillmoor").string();
  const int status =
      std::system(("cd empty && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + game + " 2>../err.txt").c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  std::stringstream said;
  said << std::ifstream("err.txt").rdbuf();
  EXPECT_NE(said.str().find("./run.sh with no folder"), std::string::npos) << said.str();

  EXPECT_FALSE(std::filesystem::exists("x.png"));
  EXPECT_FALSE(std::filesystem::exists("missing"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("empty"), {}), 1);
  EXPECT_TRUE(std::filesystem::is_empty("empty/SaveData"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("elsewhere"), {}), 2);
}

}  // namespace
