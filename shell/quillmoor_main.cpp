/*
 * Reads the command line into replay options, refusing unknown or malformed arguments and
 * inconsistent combinations with the usage text. If any option other than --dir was given, it
 * starts a replay before entering the data folder and running the game loop. Help is checked
 * before anything else and prints the usage to stdout with status 0. The exit status is WinMain's,
 * replaced by 1 when the game window failed.
 */
#include <cstdio>
#include <string>

#include "archive/archive.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/data_folder.h"
#include "shell/replay.h"
#include "shell/shell.h"

namespace {

constexpr char kUsage[] =
    "usage: quillmoor [--dir DIR] [--play AREA [--character 0|1] [--difficulty 0-2]] [--seed N]\n"
    "                 [--script FILE] [--frames N] [--saves-on-disk] [-h | --help]\n"
    "Plays the game in a window with DIR (by default the working folder) as its data folder: the\n"
    "language folders 00, 01, 02 and the folders sound and script, or their archives 00.qvk ...\n"
    "script.qvk. Saves go to SaveData/ there and files that cannot be read are named in Log.txt.\n"
    "./run.sh [FOLDER] builds the game and starts it in FOLDER, or on the free placeholder set.\n"
    "The other options replay a run as quillmoor-headless does, then leave it to the keyboard:\n"
    "  --play AREA        skips the front end: save slot 0 made fresh, a run started in AREA 0-17\n"
    "  --seed N           random seed, 0 to 4294967295 (default 1)\n"
    "  --script FILE      keys the game sees, in place of the keyboard, through the script's last\n"
    "                     frame: lines FROM TO KEY... (# starts a comment)\n"
    "  --frames N         closes the window after N frames\n"
    "A replay (--play or --script) starts from fresh saves and neither reads nor writes SaveData:\n"
    "  --saves-on-disk    plays the replay on the folder's saves, read and written as the game does\n"
    "Exit status: 0 done, 1 the folder holds no readable game data or no window opens, 2 bad\n"
    "arguments.\n";

int usage(const std::string& message) { return command_line::refuse("quillmoor", message, kUsage); }

}  // namespace

static int program_main(int argc, char** argv) {
  if (command_line::asks_for_help(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  ReplayOptions replay;
  bool replaying = false;
  for (int i = 1; i < argc; ++i) {
    // The check runs before read_replay_option moves i onto --dir's value, so that value is never
    // taken for an option. --seed or --frames alone also hooks the loop, but the saves stay on
    // disk, since is_replay counts only --play and --script.
    replaying = replaying || std::string(argv[i]) != "--dir";
    std::string why;
    const ReplayOptionRead read = read_replay_option(argc, argv, &i, replay, why);
    if (read == ReplayOptionRead::kBad) return usage(why);
    if (read == ReplayOptionRead::kNotOne) return usage(command_line::unknown(argv[i]));
  }
  // Combinations are judged only after every argument has been read, so the order of the options
  // does not matter.
  if (const std::string problem = replay_options_problem(replay); !problem.empty()) return usage(problem);
  // With no options but the folder the game starts as it always has: its own seed, the front end,
  // the keyboard. The script is read before the folder is entered, from where it was named.
  if (replaying) {
    if (std::string why; !start_replay(replay, nullptr, why)) return usage(why);
  }
  const std::string dir = replay.dir.empty() ? "." : replay.dir;
  if (const int refused = enter_data_folder("quillmoor", dir.c_str(), true)) return refused;
  const int status = WinMain();
  return GameWindowFailed() ? 1 : status;
}

int main(int argc, char** argv) {
  return run_main(program_main, argc, argv);
}
