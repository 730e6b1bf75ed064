// A run replayed from the command line, shared by the game and the headless runner: the same seed,
// the same start and the script's keys for the passes it covers, so a replay takes one path in a
// window and without one.
#pragma once

#include <cstdint>
#include <string>

struct ReplayOptions {
  std::string dir;   // the data folder played in; "": the working folder
  long frames = -1;  // passes to run; -1: until the window is closed
  std::string script_path;
  uint32_t seed = 1;
  long play_area = -1;  // -1: the front end as usual
  long character = 0;
  long difficulty = 0;
  bool start_chosen = false;  // --character or --difficulty given
  bool saves_on_disk = false;  // --saves-on-disk: a replay reads and writes SaveData as the game does
};

// A replay is a run given --play or --script. It is not the player's game: unless it asks for
// --saves-on-disk it starts from fresh saves in memory and leaves the folder's SaveData alone.
bool is_replay(const ReplayOptions& options);
bool keeps_saves_in_memory(const ReplayOptions& options);

enum class ReplayOptionRead { kNotOne, kRead, kBad };

// Reads argv[*i] when it is one of the options above (--dir DIR among them), and the value after it
// (*i then stands on the value; --saves-on-disk takes none). kBad: why names what is wrong, as a
// usage message would.
ReplayOptionRead read_replay_option(int argc, char** argv, int* i, ReplayOptions& options, std::string& why);
// What is wrong with the options read as a whole (a character or difficulty without --play,
// --saves-on-disk without a replay), or "".
std::string replay_options_problem(const ReplayOptions& options);
// Loads the script, chooses where the saves are kept (keeps_saves_in_memory), and hooks the main
// loop: the seed is set now and again before the first pass, --play starts its run there, the
// script's keys are what the game sees through its last pass (in a window the keyboard and pads take
// over after it), and after `frames` passes at_end (if any) runs and the loop ends. False with why
// when the script cannot be read.
bool start_replay(const ReplayOptions& options, void (*at_end)(), std::string& why);
