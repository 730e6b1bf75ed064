// Searches a route through a stage part over the player's real movement: every step of the search
// runs real passes of the game (the object update and its block collision), and each state is kept
// as a copy of the game's memory, so a branch goes on exactly where its parent stopped. The route it
// finds is played again from where the search began before it is printed; the playability tests
// replay it from a fresh entry.
//
//   quillmoor-route-search STAGE CHARACTER START GOAL [INDEX] [--seconds N]
//     GOAL: exit, chest (INDEX 0-1) or key (INDEX = casket 0-4)
//     QM_ROUTE_WEIGHT (default 30): how much getting nearer counts against passes spent.
//
// Prints one route line (the routes file's form) and exits 0, or says why it found none and exits 1.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <queue>
#include <csignal>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/stage_route.h"
#include "tools/playthrough/game_memory.h"

namespace {

constexpr int kStepFrames = 6;
constexpr int kChestStar = 133;  // the effect over an unopened chest

struct Node {
  int parent;
  int keys;
  int frames;  // passes since the search began
  float priority;
  std::vector<uint8_t> memory;
};

void press(int keys) {
  uint8_t scan_keys[256] = {};
  for (int code : route_scan_codes(keys)) scan_keys[code & 255] = 1;
  HeadlessSetKeyboard(scan_keys);
  run_loop_frame();
}

// How far the goal point lies outside the player's box.
float distance_to(float x, float y) {
  const GameObject& p = g_objects[0];
  const float dx = std::max({0.0f, p.left - x, x - p.right});
  const float dy = std::max({0.0f, p.top - y, y - p.bottom});
  return dx + dy;
}

// Where the player is and how it moves; with the life of the casket or star it strikes and the key
// in hand, so that striking in place counts as getting on.
uint64_t state_key(int struck_row) {
  const GameObject& p = g_objects[0];
  const uint64_t struck =
      struck_row < 0 ? 0 : static_cast<uint64_t>(std::max(0, g_objects[struck_row].life) & 63) | uint64_t(g_key_flag & 1) << 6;
  auto q = [](float v, float step) { return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / step)) & 0xFFFF); };
  return q(p.cx, 4) | q(p.cy, 4) << 16 | q(p.ymov, 1) << 32 | q(p.xmov, 1) << 40 | uint64_t(p.jump != 0) << 48 |
         uint64_t(p.facing & 1) << 49 |
         struck << 50;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s STAGE CHARACTER START exit|chest|key [INDEX] [--seconds N]\n", argv[0]);
    return 2;
  }
  Route route;
  route.stage = std::atoi(argv[1]);
  route.character = std::atoi(argv[2]);
  route.start_point = std::atoi(argv[3]);
  const std::string goal = argv[4];
  int arg = 5;
  route.goal = goal == "chest" ? RouteGoal::kChest : goal == "key" ? RouteGoal::kKey : RouteGoal::kExit;
  if (route.goal != RouteGoal::kExit && arg < argc) route.goal_index = std::atoi(argv[arg++]);
  double seconds = 300;
  for (; arg + 1 < argc; ++arg)
    if (std::string(argv[arg]) == "--seconds") seconds = std::atof(argv[++arg]);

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
  const int struck_row = route.goal == RouteGoal::kKey
                         ? (route.goal_index < static_cast<int>(caskets.size()) ? caskets[route.goal_index] : -1)
                         : route.goal == RouteGoal::kChest ? find_effect_row(kChestStar, route.goal_index) : -1;
  std::vector<int> actions = {kRouteRight, kRouteLeft, 0, kRouteRight | kRouteJump, kRouteLeft | kRouteJump, kRouteJump};
  // A blow opens a casket, and a chest too (its star takes the blow).
  if (route.goal != RouteGoal::kExit)
    for (size_t i = 0, n = actions.size(); i < n; ++i) actions.push_back(actions[i] | kRouteAttack);

  Memory memory;
  std::vector<Node> nodes;
  auto cmp = [&](int a, int b) { return nodes[a].priority > nodes[b].priority; };
  std::priority_queue<int, std::vector<int>, decltype(cmp)> open(cmp);
  std::unordered_set<uint64_t> seen;
  nodes.push_back({-1, 0, 0, 0, memory.take()});
  open.push(0);
  seen.insert(state_key(struck_row));
  const float run_speed = 4;  // px a pass, for the estimate of passes still needed
  // How much nearer counts against passes spent: high finds a route fast, low finds a short one.
  const float weight = std::getenv("QM_ROUTE_WEIGHT") ? std::atof(std::getenv("QM_ROUTE_WEIGHT")) : 30;
  const auto began = std::chrono::steady_clock::now();
  int found = -1, found_frames = 0, expansions = 0;
  float best = 1e9f;
  while (!open.empty() && found < 0) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() > seconds) break;
    const int at = open.top();
    open.pop();
    const std::vector<uint8_t> from = std::move(nodes[at].memory);
    ++expansions;
    for (int keys : actions) {
      memory.put(from);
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
        nodes.push_back({at, keys, nodes[at].frames + f + 1, 0, {}});
        found = static_cast<int>(nodes.size()) - 1;
        found_frames = f + 1;
        break;
      }
      if (dead || !seen.insert(state_key(struck_row)).second) continue;
      float x, y;
      watch.target(&x, &y);
      // A blow on the casket or the star counts as getting nearer.
      const float d = distance_to(x, y) +
                      (struck_row >= 0 && g_key_flag == 0 ? 40.0f * std::max(0, g_objects[struck_row].life) : 0.0f);
      best = std::min(best, d);
      const int frames = nodes[at].frames + kStepFrames;
      nodes.push_back({at, keys, frames, frames + weight * d / run_speed, memory.take()});
      open.push(static_cast<int>(nodes.size()) - 1);
    }
    if (expansions % 2000 == 0)
      std::fprintf(stderr, "%d expansions, %zu states, %zu pages tracked, nearest %.0f px\n", expansions, seen.size(),
                   memory.tracked_pages(), best);
  }
  if (found < 0) {
    std::fprintf(stderr, "no route: %d expansions, nearest %.0f px\n", expansions, best);
    return 1;
  }
  // The runs, from the goal back to the start, merged where the keys repeat.
  std::vector<int> steps;
  for (int n = found; nodes[n].parent >= 0; n = nodes[n].parent) steps.push_back(n);
  std::reverse(steps.begin(), steps.end());
  if (wait > 0) route.runs.push_back({wait, 0});
  for (size_t i = 0; i < steps.size(); ++i) {
    const int frames = i + 1 == steps.size() ? found_frames : kStepFrames;
    const int keys = nodes[steps[i]].keys;
    if (!route.runs.empty() && route.runs.back().keys == keys) route.runs.back().frames += frames;
    else route.runs.push_back({frames, keys});
  }
  // The found steps again from the base, in one go, as a replay will play them.
  memory.put({});
  bool again = false;
  for (size_t i = 0; i < steps.size() && !again; ++i)
    for (int f = 0; f < (i + 1 == steps.size() ? found_frames : kStepFrames) && !again; ++f) {
      press(nodes[steps[i]].keys);
      again = watch.reached();
    }
  if (!again) {
    std::fprintf(stderr, "the route found does not replay (%zu pages tracked)\n", memory.tracked_pages());
    return 1;
  }
  std::fprintf(stderr, "found in %d expansions, %d passes\n", expansions, nodes[found].frames);
  std::printf("%s\n", format_route(route).c_str());
  return 0;
}
