#include <cstdio>

#include "shell/command_line.h"
#include "shell/data_folder.h"
#include "shell/shell.h"

namespace {

constexpr char kUsage[] =
    "usage: quillmoor [-h | --help]\n"
    "Plays the game in a window with the working folder as its data folder: the language folders\n"
    "00, 01, 02 and the folders sound and script, or their archives 00.qvk ... script.qvk. Saves go\n"
    "to SaveData/ there and files that cannot be read are named in Log.txt. ./run.sh [FOLDER]\n"
    "builds the game and starts it in FOLDER, or on the free placeholder set.\n";

}  // namespace

int main(int argc, char** argv) {
  if (command_line::asks_for_help(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "quillmoor: %s\n%s", command_line::unknown(argv[1]).c_str(), kUsage);
    return 2;
  }
  if (const int refused = refuse_unreadable_data_folder("quillmoor", ".", true)) return refused;
  return WinMain();
}
