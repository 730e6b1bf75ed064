// quillmoor-headless --dir DIR --frames N [--script FILE] [--seed N] [--screenshot FILE.png]
//                    [--play AREA [--character C] [--difficulty D]] [--saves-on-disk] [--dump FILE.json]
// Runs the game without a window for N passes of the main loop with DIR as the working folder;
// --screenshot writes the last presented frame. --play loads what the loading scene loads and starts a
// run in AREA with save slot 0 made fresh; --dump writes the game's state after the last pass. A
// replay (--play or --script) keeps its saves in memory unless --saves-on-disk asks for DIR's.
// Exit status: 0 done, 1 run failure (also a folder without game data), 2 bad arguments.
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "frontend/frontend.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/data_folder.h"
#include "shell/replay.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

struct RunnerOptions {
  std::string screenshot;
  std::string dump;
  ReplayOptions replay;
};

RunnerOptions g_options;
// Their folders, opened before the run: the files go there whatever the paths lead to by its end.
HeldOutput g_screenshot_out, g_dump_out;
std::string g_screenshot_failure;

constexpr char kUsage[] =
    "usage: quillmoor-headless --dir DIR --frames N [--script FILE] [--seed N] [--screenshot FILE.png]\n"
    "                          [--play AREA [--character 0|1] [--difficulty 0-2]] [--saves-on-disk]\n"
    "                          [--dump FILE.json]\n"
    "Runs N frames of the game with no window or sound device in DIR, which must hold game data.\n"
    "  --script FILE      keys to hold: lines FROM TO KEY... (# starts a comment)\n"
    "  --seed N           random seed, 0 to 4294967295 (default 1)\n"
    "  --screenshot FILE  writes the last frame as a PNG (without it nothing is drawn)\n"
    "  --play AREA        skips the front end: save slot 0 made fresh, a run started in AREA 0-17\n"
    "  --character, --difficulty  the fresh slot's (with --play only; default 0)\n"
    "  --saves-on-disk    a replay (--play or --script) reads and writes DIR's SaveData as the game\n"
    "                     does; without it a replay starts from fresh saves and leaves SaveData alone\n"
    "  --dump FILE        writes the game's state after the last frame as JSON\n"
    "  -h, --help         shows this and exits\n"
    "Exit status: 0 done, 1 the run failed (or DIR holds no readable game data), 2 bad arguments.\n"
    "The game itself, quillmoor, replays the same way in a window (quillmoor --help).\n";

int usage(const std::string& message) { return command_line::refuse("quillmoor-headless", message, kUsage); }

std::string number(float v) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

// "" once written, else why not. The text is made in memory and written as every output is.
std::string write_dump(const HeldOutput& to) {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  if (!f) return std::strerror(errno);
  errno = 0;
  std::fprintf(f,
               "{\"main_mode\": %d, \"front_end_scene\": %d, \"area\": %d, \"area_count\": %d, "
               "\"stage_substate\": %d, \"game_count\": %d, \"lives\": %d, \"start_point\": %d, "
               "\"boss_phase\": %d, \"goal_counter\": %d, \"death_counter\": %d, \"slot_tres\": %d, "
               "\"syega\": %d,\n \"objects\": [",
               g_main_mode, g_front_end_scene, Area, AreaCount, g_stage_substate, GameCount, g_lives, StartPoint,
               g_boss_phase, g_goal_counter, g_death_counter, g_save_slots[checked_current_slot()].treasure,
               g_common_data.Syega);
  bool first = true;
  for (int row = 0; row < kObjectRows; ++row) {
    const GameObject& o = g_objects[row];
    if (o.life <= 0) continue;
    std::fprintf(f,
                 "%s\n  {\"row\": %d, \"type\": %d, \"kind\": %d, \"cx\": %s, \"cy\": %s, \"life\": %d, "
                 "\"act\": %d, \"mtyp\": %d}",
                 first ? "" : ",", row, o.type, o.kind, number(o.cx).c_str(), number(o.cy).c_str(), o.life, o.act,
                 o.mtyp);
    first = false;
  }
  std::fprintf(f, "\n ]}\n");
  // The first failure's reason: a close after a failed write fails for reasons of its own.
  const int error = std::ferror(f) ? (errno != 0 ? errno : ENOMEM) : 0;
  std::string why;
  if (std::fclose(f) != 0 || error != 0) why = std::strerror(error != 0 ? error : errno);
  if (why.empty()) why = write_held_output(to, text, size).why;
  std::free(text);
  return why;
}

std::string g_dump_failure;

void write_outputs() {
  if (g_dump_out.held()) g_dump_failure = write_dump(g_dump_out);
  if (g_screenshot_out.held()) HeadlessSaveScreenshot(g_screenshot_out, &g_screenshot_failure);
}

}  // namespace

static int program_main(int argc, char** argv) {
  if (command_line::asks_for_help(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::string why;
    const ReplayOptionRead read = read_replay_option(argc, argv, &i, g_options.replay, why);
    if (read == ReplayOptionRead::kBad) return usage(why);
    if (read == ReplayOptionRead::kRead) continue;
    const std::string flag = argv[i];
    if (flag != "--screenshot" && flag != "--dump") return usage(command_line::unknown(argv[i]));
    std::string why_not;
    const char* value = command_line::take_value(argc, argv, &i, "a file name", &why_not);
    if (!value) return usage(why_not);
    // Relative to where the runner was started: their folders are held before it enters DIR.
    (flag == "--screenshot" ? g_options.screenshot : g_options.dump) = value;
  }
  if (g_options.replay.dir.empty()) return usage("--dir is required");
  if (g_options.replay.frames < 0) return usage("--frames is required");
  if (const std::string problem = replay_options_problem(g_options.replay); !problem.empty()) return usage(problem);
  if (std::string why; !start_replay(g_options.replay, write_outputs, why)) return usage(why);

  // Refused before the run, by looking alone (a pipe there would hold the end of the run until
  // something read it), and their folders held from here on.
  const struct {
    const std::string& path;
    HeldOutput* out;
    const char* what;
  } outputs[] = {{g_options.screenshot, &g_screenshot_out, "the screenshot"}, {g_options.dump, &g_dump_out, "the state to"}};
  for (const auto& output : outputs) {
    std::string why;
    if (!output.path.empty() && !hold_named_output(output.path, output.out, &why)) {
      std::fprintf(stderr, "quillmoor-headless: cannot write %s %s: %s\n", output.what, printable_name(output.path).c_str(),
                   printable_name(why).c_str());
      return 1;
    }
  }
  if (same_held_output(g_screenshot_out, g_dump_out))
    return usage("--screenshot and --dump name one file, " + printable_name(g_options.dump));
  // Checked before anything is written there: a folder without readable data would run on into a
  // black screen.
  if (const int refused = enter_data_folder("quillmoor-headless", g_options.replay.dir.c_str(), false)) return refused;

  SetHeadlessMode(1);
  // With no picture asked for, nothing is drawn: play reads no pixels, and replays run far faster.
  if (g_options.screenshot.empty()) HeadlessSkipPixels(1);
  WinMain();

  // Each output not written is named, not only the first.
  int status = 0;
  for (const auto& output : outputs) {
    const std::string& failure = output.out == &g_dump_out ? g_dump_failure : g_screenshot_failure;
    if (failure.empty()) continue;
    std::fprintf(stderr, "quillmoor-headless: cannot write %s %s: %s\n", output.what, printable_name(output.path).c_str(),
                 printable_name(failure).c_str());
    status = 1;
  }
  return status;
}

int main(int argc, char** argv) {
  return run_main(program_main, argc, argv);
}
