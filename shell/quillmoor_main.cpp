#include <cstdio>
#include <string>

#include "shell/command_line.h"
#include "shell/data_folder.h"
#include "shell/replay.h"
#include "shell/shell.h"

namespace {

constexpr char kUsage[] =
    "usage: quillmoor [--play AREA [--character 0|1] [--difficulty 0-2]] [--seed N] [--script FILE]\n"
    "                 [--frames N] [-h | --help]\n"
    "Plays the game in a window with the working folder as its data folder: the language folders\n"
    "00, 01, 02 and the folders sound and script, or their archives 00.qvk ... script.qvk. Saves go\n"
    "to SaveData/ there and files that cannot be read are named in Log.txt. ./run.sh [FOLDER]\n"
    "builds the game and starts it in FOLDER, or on the free placeholder set.\n"
    "The options replay a run as quillmoor-headless does, then leave it to the keyboard:\n"
    "  --play AREA        skips the front end: save slot 0 made fresh, a run started in AREA 0-17\n"
    "  --seed N           random seed, 0 to 4294967295 (default 1)\n"
    "  --script FILE      keys the game sees, in place of the keyboard, through the script's last\n"
    "                     frame: lines FROM TO KEY... (# starts a comment)\n"
    "  --frames N         closes the window after N frames\n"
    "A replay (--play or --script) writes no save file.\n"
    "Exit status: 0 done, 1 the folder holds no readable game data, 2 bad arguments.\n";

int usage(const std::string& message) { return command_line::refuse("quillmoor", message, kUsage); }

}  // namespace

int main(int argc, char** argv) {
  if (command_line::asks_for_help(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  ReplayOptions replay;
  for (int i = 1; i < argc; ++i) {
    std::string why;
    const ReplayOptionRead read = read_replay_option(argc, argv, &i, replay, why);
    if (read == ReplayOptionRead::kBad) return usage(why);
    if (read == ReplayOptionRead::kNotOne) return usage(command_line::unknown(argv[i]));
  }
  if (const std::string problem = replay_options_problem(replay); !problem.empty()) return usage(problem);
  // With no options the game starts as it always has: its own seed, the front end, the keyboard.
  if (argc > 1) {
    if (std::string why; !start_replay(replay, nullptr, why)) return usage(why);
  }
  // A replay is not the player's game: whatever it plays, the player's saves stay as they were.
  g_saves_left_alone = replay.play_area >= 0 || !replay.script_path.empty();
  if (const int refused = refuse_unreadable_data_folder("quillmoor", ".", true)) return refused;
  return WinMain();
}
