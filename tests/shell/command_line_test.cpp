// Every program's command line: --help and -h print the usage on stdout and succeed; an unknown
// option or a stray word is called unknown wherever it stands, and a flag without its value says so.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/replay.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status;
  std::string out, err;
};

std::string slurp(const char* path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

ProgramRun run(const std::string& name, const std::string& args) {
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + built_program(name) + " " + args +
                              " >out.txt 2>err.txt </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out.txt"), slurp("err.txt")};
}

constexpr const char* kPrograms[] = {"quillmoor", "quillmoor-headless", "qvk", "quillmoor-data"};

TEST(CommandLine, EveryProgramAnswersHelpOnStdout) {
  TempWorkDir dir;
  for (const char* name : kPrograms) {
    ASSERT_TRUE(fs::exists(built_program(name))) << built_program(name);
    for (const char* help : {"--help", "-h"}) {
      const ProgramRun r = run(name, help);
      EXPECT_EQ(r.status, 0) << name << " " << help << ": " << r.err;
      EXPECT_EQ(r.out.rfind(std::string("usage: ") + name, 0), 0u) << name << " " << help << ": " << r.out;
      EXPECT_EQ(r.err, "") << name << " " << help;
    }
  }
  // Asking for help anywhere is enough, and nothing is written into the folder.
  EXPECT_EQ(run("quillmoor-headless", "--dir . --frames 3 --help").status, 0);
  EXPECT_FALSE(fs::exists("SaveData"));
  EXPECT_FALSE(fs::exists("Log.txt"));
}

TEST(CommandLine, UnknownOptionsAndMissingValuesAreNamedAsSuch) {
  TempWorkDir dir;
  std::ofstream("evil.txt") << "1 2 \x1b]2;owned\x07 \x1b[2J\n";
  // A data folder whose path a terminal would act on, where no save can be written (a file stands
  // where SaveData/ would go): the save failure and a dump failure quote the path escaped.
  fs::create_directories("s\x1b[2J/00/csv");
  std::ofstream("s\x1b[2J/00/csv/text00.csv") << "0,1\n";
  std::ofstream("s\x1b[2J/SaveData") << "not a folder";
  struct Case {
    const char* name;
    const char* args;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {"quillmoor", "--frobnicate", 2, "unknown option --frobnicate"},
      {"quillmoor", "stray", 2, "unknown argument \"stray\""},
      {"quillmoor", "--play 18", 2, "--play needs an area 0-17"},
      {"quillmoor", "--play 0 --difficulty 3", 2, "--difficulty needs 0, 1 or 2"},
      {"quillmoor", "--play 0 --character -1", 2, "--character needs 0 or 1"},
      {"quillmoor", "--character 1", 2, "--character and --difficulty need --play"},
      {"quillmoor", "--seed 3 --saves-on-disk", 2, "--saves-on-disk needs --play or --script"},
      {"quillmoor", "--saves-on-disk 1 --play 0", 2, "unknown argument \"1\""},
      {"quillmoor", "--frames 1.5", 2, "--frames needs a whole number"},
      {"quillmoor", "--seed 4294967296", 2, "--seed needs a whole number below 2^32"},
      {"quillmoor", "--play 0 --script", 2, "missing value after --script"},
      {"quillmoor", "--script no-such.txt", 2, "cannot read no-such.txt: it does not exist"},
      {"quillmoor", "--play 0 --dir", 2, "missing value after --dir"},
      // An empty value is a bad value of its option, never taken as none.
      {"quillmoor", "--dir ''", 2, "--dir needs a folder name"},
      {"quillmoor", "--script ''", 2, "--script needs a file name"},
      {"quillmoor", "--frames ''", 2, "--frames needs a whole number"},
      {"quillmoor-headless", "--dir '' --frames 3", 2, "--dir needs a folder name"},
      {"quillmoor-headless", "--dir g --frames 3 --screenshot ''", 2, "--screenshot needs a file name"},
      {"quillmoor-headless", "--dir g --frames 3 --dump ''", 2, "--dump needs a file name"},
      {"quillmoor-headless", "--dir g --frames 3 --script ''", 2, "--script needs a file name"},
      {"quillmoor-headless", "--dir g --frames 3 --seed ''", 2, "--seed needs a whole number below 2^32"},
      {"qvk", "pack src out --key ''", 2, "--key needs a key string"},
      {"qvk", "pack src out --format ''", 2, "--format needs a value 0 to 6"},
      {"quillmoor-data", "check-layouts 0 --facts ''", 2, "--facts needs a folder name"},
      {"quillmoor-headless", "--dir g --frames 3 --frobnicate", 2, "unknown option --frobnicate"},
      {"quillmoor-headless", "--dir g --frames 3 stray", 2, "unknown argument \"stray\""},
      {"quillmoor-headless", "--dir g --frames", 2, "missing value after --frames"},
      {"quillmoor-headless", "--dir g --frames --seed 2", 2, "missing value after --frames"},
      {"quillmoor-headless", "--dir g --frames 3 --seed -1", 2, "--seed needs a whole number"},
      {"quillmoor-headless", "--dir g --frames 3x", 2, "--frames needs a whole number"},
      {"quillmoor-headless", "--dir g --frames 3 --difficulty 1", 2, "--character and --difficulty need --play"},
      {"quillmoor-headless", "--dir g --frames 3 --saves-on-disk", 2, "--saves-on-disk needs --play or --script"},
      {"qvk", "list a.qvk --frobnicate", 2, "unknown option --frobnicate"},
      {"qvk", "list a.qvk stray", 2, "unknown argument \"stray\""},
      {"qvk", "pack src --format", 2, "missing value after --format"},
      {"qvk", "pack src out --format 7", 2, "--format needs a value 0 to 6"},
      {"qvk", "pack src out --key --default-key", 2, "missing value after --key"},
      {"quillmoor-data", "--frobnicate", 2, "unknown option --frobnicate"},
      {"quillmoor-data", "dump-layouts --frobnicate", 2, "unknown option --frobnicate"},
      {"quillmoor-data", "check-layouts 1 --frobnicate", 2, "unknown option --frobnicate"},
      {"quillmoor-data", "check-layouts 8", 2, "no stage 8"},
      {"quillmoor-data", "check-layouts ''", 2, "check-layouts: STAGE needs a number 0-7"},
      {"quillmoor-data", "check-layouts 1 ''", 2, "check-layouts: STAGE needs a number 0-7"},
      {"quillmoor-data", "check-layouts --facts", 2, "missing value after --facts"},
      {"quillmoor-data", "build-placeholder never-built --frobnicate", 2, "unknown option --frobnicate"},
      // Outside text in a message (a script's word, a path, a stray argument) is quoted escaped.
      {"quillmoor-headless", "--dir g --frames 3 --script evil.txt", 2,
       "evil.txt: line 1: unknown key '\\x1b]2;owned\\x07'"},
      {"quillmoor", "--script evil.txt", 2, "evil.txt: line 1: unknown key '\\x1b]2;owned\\x07'"},
      {"quillmoor-headless", "--dir g --frames 3 --script 'no\x1b[2J\\.txt'", 2,
       "cannot read no\\x1b[2J\\\\.txt: it does not exist"},
      {"quillmoor", "'stray\x1b]2;x\x07'", 2, "unknown argument \"stray\\x1b]2;x\\x07\""},
      {"quillmoor-headless", "--dir g --frames 3 '--\x9b" "2J'", 2, "unknown option --\\x9b2J"},
      {"quillmoor-headless", "--dir 'g\x1b[2J' --frames 3", 1, "g\\x1b[2J: it does not exist"},
      {"quillmoor-data", "'\x9b" "2J'", 2, "unknown command \"\\x9b2J\""},
      {"quillmoor-data", "build-placeholder g 'h\nx'", 2, "unknown argument \"h\\nx\""},
      {"quillmoor-data", "check-layouts '8\x1b[2J'", 2, "no stage 8\\x1b[2J (0-7)"},
      {"qvk", "'li\\st'", 2, "unknown command \"li\\\\st\""},
      {"qvk", "list 'a\x1b[2J.qvk'", 1, "cannot open archive a\\x1b[2J.qvk"},
      {"quillmoor-headless", "--dir 's\x1b[2J' --frames 3", 0, "the save file " + fs::current_path().string() +
       "/s\\x1b[2J/SaveData/"},
      {"quillmoor-headless", "--dir 's\x1b[2J' --frames 3 --dump 'd\x1b[2J/x.json'", 1,
       "cannot write the state to d\\x1b[2J/x.json: "},
      {"quillmoor-headless", "--dir 's\x1b[2J' --frames 3 --dump 'd\xe2\x80\xae/x.json'", 1,
       "cannot write the state to d\\xe2\\x80\\xae/x.json: "},
      // A bound is named where a number is refused.
      {"quillmoor-headless", "--dir g --frames 2147483648", 2, "--frames needs a whole number from 0 to 2147483647"},
      {"quillmoor", "--frames 99999999999", 2, "--frames needs a whole number from 0 to 2147483647"},
      // An empty word where qvk wants a path names the word, as the usage names it.
      {"qvk", "pack '' x.qvk", 2, "qvk: SRC needs a folder name"},
      {"qvk", "pack src ''", 2, "qvk: OUT needs a file name"},
      {"qvk", "list ''", 2, "qvk: ARCHIVE needs a file name"},
      {"qvk", "extract '' x", 2, "qvk: ARCHIVE needs a file name"},
      {"qvk", "extract a.qvk ''", 2, "qvk: TARGET needs a folder name"},
      {"qvk", "extract a.qvk", 2, "qvk: missing ARCHIVE TARGET after extract"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run(c.name, c.args);
    EXPECT_EQ(r.status, c.status) << c.name << " " << c.args;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << " " << c.args << " said: " << r.err;
    EXPECT_EQ(r.out, "") << c.name << " " << c.args;
    // Nothing on the command line or in a file drives the terminal through stderr.
    EXPECT_EQ(r.err.find_first_of("\x1b\x07\x9b"), std::string::npos) << c.name << " " << c.args;
    EXPECT_EQ(r.err.find("\xe2\x80\xae"), std::string::npos) << c.name << " " << c.args;
  }
  // The layout check reports on stdout, a facts folder it cannot read as well, saying what stands
  // there in its place.
  std::ofstream("file") << "not a folder";
  const std::pair<std::string, std::string> facts_folders[] = {
      {"'f\x1b[2J'", "the facts folder f\\x1b[2J: it does not exist\n"},
      {"/dev/null", "the facts folder /dev/null: it is a device, not a folder\n"},
      {"file", "the facts folder file: it is a file, not a folder\n"},
  };
  for (const auto& [folder, said] : facts_folders) {
    const ProgramRun facts = run("quillmoor-data", "check-layouts 0 --facts " + folder);
    EXPECT_EQ(facts.status, 2) << folder;
    EXPECT_EQ(facts.out, said) << folder;
  }
  EXPECT_FALSE(fs::exists("g"));
  EXPECT_FALSE(fs::exists("never-built"));
}

// A facts file is outside text too: a fact that fails prints its note escaped, on stdout as the
// check reports.
TEST(CommandLine, TheLayoutCheckQuotesAFactsNoteEscaped) {
  TempWorkDir dir;
  fs::create_directories("facts");
  std::ofstream("facts/stage0.json")
      << R"({"stage": 0, "area": 0, "facts": [{"form": "count", "table": "blocks", "rows": 1,)"
      << R"( "note": "\u001b]0;PWNED\u0007 \u009b2J \u202egnp.txt"}]})";
  const ProgramRun r = run("quillmoor-data", "check-layouts 0 --facts facts");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("(\\x1b]0;PWNED\\x07 \\xc2\\x9b2J \\xe2\\x80\\xaegnp.txt)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\xe2\x80\xae"), std::string::npos) << r.out;
}

// Every option the game and the runner share lands where it belongs, --seed too.
TEST(CommandLine, ReplayOptionsLandInTheOptions) {
  // What read_replay_option makes of the words, from options left as they start.
  auto options = [](uint32_t seed, long frames, const char* script, long area, long character, long difficulty,
                    bool on_disk = false) {
    ReplayOptions o;
    o.saves_on_disk = on_disk;
    o.seed = seed;
    o.frames = frames;
    o.script_path = script;
    o.play_area = area;
    o.character = character;
    o.difficulty = difficulty;
    o.start_chosen = character != 0 || difficulty != 0;
    return o;
  };
  const struct {
    std::vector<std::string> args;
    ReplayOptions want;
  } cases[] = {
      {{"--seed", "7"}, options(7, -1, "", -1, 0, 0)},
      {{"--seed", "0"}, options(0, -1, "", -1, 0, 0)},
      {{"--seed", "4294967295"}, options(4294967295u, -1, "", -1, 0, 0)},
      {{"--frames", "2147483647", "--script", "k.txt"}, options(1, 2147483647, "k.txt", -1, 0, 0)},
      // Leading zeros, as a movie's run line takes them.
      {{"--frames", "00000000010"}, options(1, 10, "", -1, 0, 0)},
      {{"--play", "17", "--character", "1", "--difficulty", "2"}, options(1, -1, "", 17, 1, 2)},
      {{"--saves-on-disk", "--play", "3"}, options(1, -1, "", 3, 0, 0, true)},
      {{"--script", "k.txt", "--saves-on-disk"}, options(1, -1, "k.txt", -1, 0, 0, true)},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"program"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ReplayOptions got;
    for (int i = 1; i < static_cast<int>(argv.size()); ++i) {
      std::string why;
      ASSERT_EQ(read_replay_option(static_cast<int>(argv.size()), argv.data(), &i, got, why), ReplayOptionRead::kRead)
          << words[i] << ": " << why;
    }
    const std::string given = words[1] + " " + words[2];
    EXPECT_EQ(got.seed, c.want.seed) << given;
    EXPECT_EQ(got.frames, c.want.frames) << given;
    EXPECT_EQ(got.script_path, c.want.script_path) << given;
    EXPECT_EQ(got.play_area, c.want.play_area) << given;
    EXPECT_EQ(got.character, c.want.character) << given;
    EXPECT_EQ(got.difficulty, c.want.difficulty) << given;
    EXPECT_EQ(got.start_chosen, c.want.start_chosen) << given;
    EXPECT_EQ(got.saves_on_disk, c.want.saves_on_disk) << given;
    EXPECT_EQ(replay_options_problem(got), "") << given;
  }
}

TEST(CommandLine, NumbersAreReadWholeAndInRange) {
  struct Case {
    const char* text;
    bool whole;  // as a whole number up to 100
    bool decimal;  // as a decimal from -1 to 1
  };
  const Case cases[] = {
      {"0", true, true},      {"100", true, false},   {"101", false, false}, {"-1", false, true},
      {"1", true, true},      {"1.0001", false, false}, {"-1.0001", false, false},
      {"0.5", false, true},   {"1e-3", false, true},  {"", false, false},    {"7x", false, false},
      {"+.5", false, true},   {"0.", false, true},    {"-5e-1", false, true}, {"5E-1", false, true},
      {" 7", false, false},   {" 0.5", false, false}, {"0.5 ", false, false}, {"0.5\n", false, false},
      {"0x1p-1", false, false}, {"0x0", false, false}, {".", false, false},  {"-", false, false},
      {"1e", false, false},   {"1e+", false, false},  {"e1", false, false},  {"--1", false, false},
      {"nan", false, false},  {"inf", false, false},  {"-inf", false, false}, {"99999999999999999999", false, false},
  };
  for (const Case& c : cases) {
    unsigned long long whole = 0;
    double decimal = 0;
    EXPECT_EQ(command_line::parse_whole(c.text, 100, &whole), c.whole) << '"' << c.text << '"';
    EXPECT_EQ(command_line::parse_decimal(c.text, -1, 1, &decimal), c.decimal) << '"' << c.text << '"';
  }
}

// A word starting with a dash is an option unless it is a number or the dash alone, so a flag can
// take a negative value ("--seed -1" says the seed is refused, not that it is missing).
TEST(CommandLine, NegativeNumbersAreValuesNotOptions) {
  const std::pair<const char*, bool> cases[] = {
      {"-x", true}, {"--frames", true}, {"--", true}, {"-9", false}, {"-0", false}, {"-.5", false}, {"-", false}, {"9", false},
  };
  for (const auto& [word, option] : cases) EXPECT_EQ(command_line::is_option(word), option) << word;
}

}  // namespace
