// Searches a route through a stage part over the player's real movement: every step of the search
// runs real passes of the game (the object update and its block collision), and each state is kept
// as a copy of the game's memory, so a branch goes on exactly where its parent stopped. The route it
// finds is played again from where the search began before it is printed; the playability tests
// replay it from a fresh entry.
//
//   quillmoor-route-search STAGE CHARACTER START GOAL [INDEX] [--states N] [--seconds N]
//   (--help says what each takes.)
//
// Prints one route line (the routes file's form) and exits 0, or says why it found none and exits 1;
// a bad command line is refused with the reason and status 2.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "shell/command_line.h"
#include "support/stage_route.h"
#include "tools/playthrough/best_first.h"

namespace {

constexpr int kStepFrames = 6;
constexpr int kChestStar = 133;  // the effect over an unopened chest

void press(int keys) {
  uint8_t scan_keys[256] = {};
  for (int code : route_scan_codes(keys)) scan_keys[code & 255] = 1;
  HeadlessSetKeyboard(scan_keys);
  run_loop_frame();
}

// Where the player is and how it moves; with the life of the casket or star it strikes and the key
// in hand, so that striking in place counts as getting on.
uint64_t state_key(int struck_row) {
  const uint64_t key = place_key(4, 1);
  if (struck_row < 0) return key;
  return mix_key(key, static_cast<uint64_t>(std::max(0, g_objects[struck_row].life) & 63) | uint64_t(g_key_flag & 1) << 6);
}

constexpr const char* kUsage =
    "usage: quillmoor-route-search STAGE CHARACTER START exit|chest|key [INDEX] [--states N] [--seconds N]\n"
    "Searches a route through a stage part over the player's real movement and prints it as a line of\n"
    "the routes file.\n"
    "  STAGE               0-6\n"
    "  CHARACTER           0 or 1\n"
    "  START               0 the start, 1 or 2 a checkpoint\n"
    "  exit|chest|key      the goal: the exit, a chest (INDEX 0-1) or a casket's key (INDEX 0-4)\n"
    "  --states N          states the search takes at most (default 200000)\n"
    "  --seconds N         a safety stop, said when hit: the outcome then depends on the machine\n"
    "  -h, --help          this text\n"
    "QM_ROUTE_WEIGHT (default 30, 0-10000): how much getting nearer counts against passes spent.\n";

int usage(const std::string& why) {
  std::fprintf(stderr, "quillmoor-route-search: %s (quillmoor-route-search --help lists the options)\n", why.c_str());
  return 2;
}

// A whole number from `low` to `high`, or false.
bool whole(const char* text, unsigned long long low, unsigned long long high, int* out) {
  unsigned long long value = 0;
  if (!command_line::parse_whole(text, high, &value) || value < low) return false;
  *out = static_cast<int>(value);
  return true;
}

struct Arguments {
  Route route;
  SearchBudget budget{200000, 0};
  float weight = 30;
};

// Reads the command line: 0 to search on, -1 once the help is printed, or else the status to exit with.
int read_arguments(int argc, char** argv, Arguments& a) {
  if (command_line::asks_for_help(argc, argv)) {
    std::fputs(kUsage, stdout);
    return -1;
  }
  const char* names[] = {"STAGE", "CHARACTER", "START", "the goal"};
  for (int i = 1; i <= 4; ++i)
    if (i >= argc || command_line::is_option(argv[i])) return usage(std::string("missing ") + names[i - 1]);
  // Every word given is quoted escaped: no argument drives the terminal.
  auto not_word = [](const char* word) { return ", not '" + printable_name(word) + "'"; };
  Route& route = a.route;
  if (!whole(argv[1], 0, 6, &route.stage)) return usage("STAGE wants 0-6" + not_word(argv[1]));
  if (!whole(argv[2], 0, 1, &route.character)) return usage("CHARACTER wants 0 or 1" + not_word(argv[2]));
  if (!whole(argv[3], 0, 2, &route.start_point)) return usage("START wants 0-2" + not_word(argv[3]));
  const std::string goal = argv[4];
  if (goal == "exit") route.goal = RouteGoal::kExit;
  else if (goal == "chest") route.goal = RouteGoal::kChest;
  else if (goal == "key") route.goal = RouteGoal::kKey;
  else return usage("unknown goal " + printable_name(goal));
  int arg = 5;
  if (route.goal != RouteGoal::kExit && arg < argc && !command_line::is_option(argv[arg])) {
    const int last = route.goal == RouteGoal::kChest ? 1 : 4;
    if (!whole(argv[arg], 0, last, &route.goal_index))
      return usage("INDEX of " + goal + " wants 0-" + std::to_string(last) + not_word(argv[arg]));
    ++arg;
  }
  for (; arg < argc; ++arg) {
    const std::string flag = argv[arg];
    if (flag != "--states" && flag != "--seconds") return usage(command_line::unknown(argv[arg]));
    std::string why;
    const char* value = command_line::take_value(argc, argv, &arg, "a number", &why);
    if (!value) return usage(why);
    int states = 0;
    if (flag == "--states") {
      if (!whole(value, 1, INT_MAX, &states))
        return usage("--states wants a whole number from 1 to " + std::to_string(INT_MAX) + not_word(value));
      a.budget.states = states;
    } else if (!command_line::parse_decimal(value, 0, 1e9, &a.budget.seconds)) {
      return usage("--seconds wants a number from 0 to 1e9" + not_word(value));
    }
  }
  if (const char* weight = std::getenv("QM_ROUTE_WEIGHT")) {
    double value = 0;
    if (!command_line::parse_decimal(weight, 0, 10000, &value))
      return usage("QM_ROUTE_WEIGHT wants a number from 0 to 10000" + not_word(weight));
    a.weight = static_cast<float>(value);
  }
  return 0;
}

}  // namespace

static int program_main(int argc, char** argv) {
  Arguments args;
  if (const int status = read_arguments(argc, argv, args)) return status < 0 ? 0 : status;
  Route route = args.route;
  const SearchBudget budget = args.budget;

  HeadlessSkipPixels(1);
  StageRun run(route.character);
  if (!enter_stage_part(run, route.stage, route.start_point)) {
    std::fprintf(stderr, "the player did not come in alive\n");
    return 1;
  }
  // Wait until the player stands and answers the keys.
  int wait = 0;
  while (wait < 400 && (g_player_drop_timer > 0 || run.player().frozen != 0 || run.player().jump != 0)) {
    press(0);
    ++wait;
  }
  const RouteWatch watch(route);
  // What a blow can open: the casket, or the star over the chest.
  const std::vector<int> caskets = casket_rows();
  // A key beyond the caskets there would only spend the whole budget looking.
  if (route.goal == RouteGoal::kKey && route.goal_index >= static_cast<int>(caskets.size())) {
    const std::string where = "stage " + std::to_string(route.stage) + " start " + std::to_string(route.start_point);
    if (caskets.empty()) return usage(where + " has no casket, so no key " + std::to_string(route.goal_index));
    return usage("INDEX of key wants 0-" + std::to_string(caskets.size() - 1) + " in " + where + ", not '" +
                 std::to_string(route.goal_index) + "'");
  }
  const int struck_row = route.goal == RouteGoal::kKey
                         ? (route.goal_index < static_cast<int>(caskets.size()) ? caskets[route.goal_index] : -1)
                         : route.goal == RouteGoal::kChest ? find_effect_row(kChestStar, route.goal_index) : -1;
  std::vector<int> actions = {kRouteRight, kRouteLeft, 0, kRouteRight | kRouteJump, kRouteLeft | kRouteJump, kRouteJump};
  // A blow opens a casket, and a chest too (its star takes the blow).
  if (route.goal != RouteGoal::kExit)
    for (size_t i = 0, n = actions.size(); i < n; ++i) actions.push_back(actions[i] | kRouteAttack);

  Memory memory;
  BestFirst search(memory, 1);
  search.is_new(state_key(struck_row));
  const float run_speed = 4;  // px a pass, for the estimate of passes still needed
  // How much nearer counts against passes spent: high finds a route fast, low finds a short one.
  const float weight = args.weight;
  SafetyClock clock(budget.seconds);
  int found = -1, found_frames = 0;
  float best = 1e9f;
  while (found < 0 && search.taken() < budget.states && !clock.out()) {
    const int at = search.take_next();
    if (at < 0) break;
    for (int keys : actions) {
      search.restore_taken();
      const int area = Area;
      bool dead = false;
      int f = 0;
      for (; f < kStepFrames; ++f) {
        press(keys);
        if (watch.reached()) break;
        if (Area != area || run.player().life <= 0 || g_death_counter > 0) {
          dead = true;
          break;
        }
      }
      if (watch.reached()) {
        found = search.add(at, keys, search.node(at).passes + f + 1, 0, true, f + 1);
        found_frames = f + 1;
        break;
      }
      if (dead || !search.is_new(state_key(struck_row))) continue;
      float x, y;
      watch.target(&x, &y);
      // A blow on the casket or the star counts as getting nearer.
      const float d = box_distance(x, y) +
                      (struck_row >= 0 && g_key_flag == 0 ? 40.0f * std::max(0, g_objects[struck_row].life) : 0.0f);
      best = std::min(best, d);
      const int frames = search.node(at).passes + kStepFrames;
      search.add(at, keys, frames, frames + weight * d / run_speed);
    }
    if (search.taken() % 2000 == 0)
      std::fprintf(stderr, "%d states taken, %zu told apart, %zu pages tracked, nearest %.0f px\n", search.taken(),
                   search.keys_seen(), memory.tracked_pages(), best);
  }
  if (clock.hit())
    std::fprintf(stderr, "stopped by --seconds after %d states: what was found depends on the machine's speed\n",
                 search.taken());
  if (found < 0) {
    std::fprintf(stderr, "no route: %d states taken, nearest %.0f px\n", search.taken(), best);
    return 1;
  }
  // The runs, from the start to the goal, merged where the keys repeat.
  const std::vector<int> steps = search.path_to(found);
  if (wait > 0) route.runs.push_back({wait, 0});
  for (size_t i = 0; i < steps.size(); ++i) {
    const int frames = i + 1 == steps.size() ? found_frames : kStepFrames;
    const int keys = search.node(steps[i]).action;
    if (!route.runs.empty() && route.runs.back().keys == keys) route.runs.back().frames += frames;
    else route.runs.push_back({frames, keys});
  }
  // The found steps again from the base, in one go, as a replay will play them.
  search.put_start();
  bool again = false;
  for (size_t i = 0; i < steps.size() && !again; ++i)
    for (int f = 0; f < (i + 1 == steps.size() ? found_frames : kStepFrames) && !again; ++f) {
      press(search.node(steps[i]).action);
      again = watch.reached();
    }
  if (!again) {
    std::fprintf(stderr, "the route found does not replay (%zu pages tracked)\n", memory.tracked_pages());
    return 1;
  }
  std::fprintf(stderr, "found in %d states taken, %d passes\n", search.taken(), search.node(found).passes);
  std::printf("%s\n", format_route(route).c_str());
  return 0;
}

int main(int argc, char** argv) {
  return run_main(program_main, argc, argv);
}
