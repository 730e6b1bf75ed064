/*
 * Parses the replay options one flag at a time and drives a replay through a hook on the main
 * loop. start_replay copies the options, the loaded key script and the end callback into
 * file-local state, which replay_hook reads on every iteration. It must run before the loop starts
 * and before the saves are loaded, since it sets g_saves_left_alone. Before each pass the hook
 * feeds in the keys the script gives for that pass, and once the frame count is reached it asks
 * the window to close.
 */
#include "shell/replay.h"

#include <algorithm>
#include <cstring>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/key_script.h"
#include "shell/shell.h"

namespace {

ReplayOptions g_replay;
KeyScript g_script;
int g_script_end = 0;  // the last pass the script covers
void (*g_at_end)() = nullptr;

void replay_hook(int passes_done) {
  if (passes_done == 0) {
    // Start-up may draw numbers of its own: the run starts from the seed whatever it drew.
    SetRandomSeed(g_replay.seed);
    if (g_replay.play_area >= 0)
      start_fresh_run(static_cast<int>(g_replay.play_area), static_cast<int>(g_replay.character),
                      static_cast<int>(g_replay.difficulty));
  }
  // The check comes before any keys are set, so --frames 3 runs exactly three passes; --frames 0
  // still seeds and starts the run but closes before any pass.
  if (g_replay.frames >= 0 && passes_done >= g_replay.frames) {
    if (g_at_end) g_at_end();
    HeadlessRequestClose();
    return;
  }
  // Script passes count from 1: before the first pass (passes_done 0) the keys for pass 1 are set.
  const int pass = passes_done + 1;
  uint8_t keys[256];
  key_script_keys_for_pass(g_script, pass, keys);
  HeadlessSetKeyboard(keys);
  SetScriptedInput(pass <= g_script_end ? 1 : 0);
}

}  // namespace

ReplayOptionRead read_replay_option(int argc, char** argv, int* i, ReplayOptions& options, std::string& why) {
  struct Number {
    const char* flag;
    long* to;
    long max;
    const char* wants;
  };
  long seed = 0;
  const Number numbers[] = {
      // Bounded as a movie's pass counts are, and the bound said.
      {"--frames", &options.frames, command_line::kMostPasses, "a whole number from 0 to 2147483647"},
      {"--seed", &seed, UINT32_MAX, "a whole number below 2^32"},
      {"--play", &options.play_area, 17, "an area 0-17"},
      {"--character", &options.character, 1, "0 or 1"},
      {"--difficulty", &options.difficulty, 2, "0, 1 or 2"},
  };
  const std::string flag = argv[*i];
  if (flag == "--saves-on-disk") {
    options.saves_on_disk = true;
    return ReplayOptionRead::kRead;
  }
  const Number* number = nullptr;
  for (const Number& n : numbers)
    if (flag == n.flag) number = &n;
  // Only --script and --dir take a text value; any other flag not in the table is left for the
  // caller to report.
  if (!number && flag != "--script" && flag != "--dir") return ReplayOptionRead::kNotOne;
  const char* what = number ? number->wants : flag == "--dir" ? "a folder name" : "a file name";
  const char* value = command_line::take_value(argc, argv, i, what, &why);
  if (!value) return ReplayOptionRead::kBad;
  if (!number) {
    (flag == "--dir" ? options.dir : options.script_path) = value;
    return ReplayOptionRead::kRead;
  }
  if (!command_line::parse_count(value, number->max, number->to)) {
    why = flag + " needs " + number->wants;
    return ReplayOptionRead::kBad;
  }
  // The seed is parsed into a long like the other numbers and narrowed only here; a flag given
  // twice keeps its last value.
  if (number->to == &seed) options.seed = static_cast<uint32_t>(seed);
  if (flag == "--character" || flag == "--difficulty") options.start_chosen = true;
  return ReplayOptionRead::kRead;
}

bool is_replay(const ReplayOptions& options) { return options.play_area >= 0 || !options.script_path.empty(); }

bool keeps_saves_in_memory(const ReplayOptions& options) { return is_replay(options) && !options.saves_on_disk; }

std::string replay_options_problem(const ReplayOptions& options) {
  if (options.start_chosen && options.play_area < 0) return "--character and --difficulty need --play";
  if (options.saves_on_disk && !is_replay(options)) return "--saves-on-disk needs --play or --script";
  return "";
}

bool start_replay(const ReplayOptions& options, void (*at_end)(), std::string& why) {
  g_replay = options;
  g_at_end = at_end;
  g_script.clear();
  g_script_end = 0;
  if (!options.script_path.empty() && !load_key_script(options.script_path, g_script, why)) return false;
  // The last covered pass is the largest to of any line; with no script it stays 0, so scripted
  // input is never switched on.
  for (const KeyScriptLine& line : g_script) g_script_end = std::max(g_script_end, line.to);
  g_saves_left_alone = keeps_saves_in_memory(options);
  SetRandomSeed(options.seed);
  g_loop_frame_hook = replay_hook;
  return true;
}
