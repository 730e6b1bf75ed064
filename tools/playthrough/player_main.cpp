// The machine player: searches pad input that plays through the game over the game's own passes,
// enemies, shots, bosses and random numbers included, and writes it as an input movie (a key script
// of the headless runner) that replays to the same end.
//
//   quillmoor-player --dir DATA --goal GOAL --out MOVIE [--play AREA] [--character C]
//                    [--difficulty D] [--seed N] [--seconds N] [--memory-mb N] [--step PASSES]
//                    [--harm-weight W] [--life-weight W] [--fight-weight W] [--time-bucket PASSES]
//                    [--fight-bucket PASSES] [--fight-cell PX] [--fight-stretch N] [--visits K]
//                    [--kill-weight W] [--power-weight W] [--stretch PIXELS]
//   --from MOVIE: play that movie first and search on from where it ends.
//   GOAL: exit     leave the stage part into the room after it, no life lost
//         hall     reach the portal hall (area 16), fewest lives lost
//         results  the boss defeated and the results screen reached
//         ending   the final fights won and the ending reached
//         game     from power-on (no --play): a new game played through every stage and boss into
//                  the ending, each area searched as above and the menus walked between them
//
// Each state of the search is a copy of the game's globals (see game_memory.h), so the search goes
// on from any state it has seen; a step holds one choice of keys for a few passes. Deterministic:
// the same build, data and seed give the same movie. Prints progress to stderr.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "frontend/frontend.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/key_script.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "tools/playthrough/game_memory.h"

namespace {

// Keys of a step, one bit each, and their keyboard names.
enum Key : int {
  kRight = 1, kLeft = 2, kUp = 4, kDown = 8, kJump = 16, kAttack = 32, kConfirm = 64, kStart = 128,
};
constexpr const char* kKeyNames[] = {"RIGHT", "LEFT", "UP", "DOWN", "X", "C", "Z", "SPACE"};
constexpr int kKeyCount = 8;

constexpr int kGoalEffect = 12;  // the exit of a stage part, and the portals of the hall

struct Options {
  std::string dir;
  std::string goal;
  std::string out;
  int play_area = -1;
  int character = 0;
  int difficulty = 0;
  uint32_t seed = 1;
  double seconds = 1200;
  double memory_mb = 3000;
  int step = 5;             // passes a choice of keys is held
  float harm_weight = 240;   // passes a point of life lost counts as
  float life_weight = 6000;  // and a life lost
  float fight_weight = 10;   // how much a point of a boss's life counts against passes spent
  int time_bucket = 30;      // passes a stage part's states are told apart by
  int fight_bucket = 12;     // and a fight's
  int fight_cell = 6;        // pixels a fight's places are told apart by (above 6: speeds left out)
  int fight_stretch = 8;     // with --stretch: a fight searched this part of the bosses' life at a time
  int visits = 0;            // above 0: states are told apart by place alone, each place taken this often
  float kill_weight = 0;     // passes an enemy defeated counts as saved
  float power_weight = 0;    // passes a power-up level bought counts as saved
  int stretch = 0;           // above 0: a stage part searched a stretch of this many pixels at a time
  std::string from;          // a movie played first, the search going on where it ends
};

// The game as a movie plays it: the passes run so far and the keys of each.
class Game {
 public:
  explicit Game(const Options& o) : o_(o) {
    for (int k = 0; k < kKeyCount; ++k) codes_[k] = key_code_from_name(kKeyNames[k]);
  }

  void power_on() {
    SetHeadlessMode(1);
    HeadlessSkipPixels(1);
    // Talk voices load on first use: kept out of the heap, the copies of the globals stay whole.
    HeadlessSilence(1);
    SetRandomSeed(o_.seed);
    start_up_game();
    // As the headless runner's first pass does.
    SetRandomSeed(o_.seed);
    if (o_.play_area >= 0) start_fresh_run(o_.play_area, o_.character, o_.difficulty);
  }

  void pass(int keys) {
    uint8_t scan[256] = {};
    for (int k = 0; k < kKeyCount; ++k)
      if (keys & (1 << k)) scan[codes_[k] & 255] = 1;
    HeadlessSetKeyboard(scan);
    run_loop_frame();
    movie_.push_back(keys);
  }

  std::vector<int>& movie() { return movie_; }

 private:
  const Options& o_;
  int codes_[kKeyCount];
  std::vector<int> movie_;
};

// ---- what a phase is after, and how near a state is to it ------------------------------------------

// kLeave: out of the room into another area, lives may be lost (the hall into a portal, a rematch
// room back to the hall).
enum class Goal { kExit, kHall, kResults, kEnding, kLeave };

bool goal_from_name(const std::string& name, Goal* goal) {
  if (name == "exit") *goal = Goal::kExit;
  else if (name == "hall") *goal = Goal::kHall;
  else if (name == "results") *goal = Goal::kResults;
  else if (name == "ending") *goal = Goal::kEnding;
  else return false;
  return true;
}

struct Phase {
  Goal goal;
  int area;   // where the phase began
  int lives;  // lives when it began
  float until = -1;  // above 0: a stretch of the way only, done this near the exit (passes of running)
  int until_boss = -1;       // 0 or above: a stretch of a fight only, done when the bosses' life is this low
  bool until_fight = false;  // a stretch that is done when a fight is on
  bool may_die = false;      // a stage part where lives may be lost (a whole game's last resort)
};

int boss_life_left();
bool fighting() { return g_main_mode == 1 && g_boss_phase == kPhaseFight && g_stage_substate == 0 && boss_life_left() > 0; }


float exit_distance();

bool reached_goal(const Phase& ph);

bool reached(const Phase& ph) {
  // A stretch of a fight is also over when the fight is: a boss that turns into the next one at its
  // last point of life never reaches the mark.
  if (ph.until_boss >= 0 && g_main_mode == 1 && g_death_counter == 0 &&
      (boss_life_left() <= ph.until_boss || g_boss_phase != kPhaseFight))
    return true;
  if (ph.until_fight && fighting() && g_death_counter == 0) return true;
  if (ph.until > 0 && g_main_mode == 1 && Area == ph.area && g_death_counter == 0 && exit_distance() <= ph.until)
    return true;
  return reached_goal(ph);
}

// The phase's own goal, not a stretch's mark.
bool reached_goal(const Phase& ph) {
  switch (ph.goal) {
    case Goal::kExit: return g_main_mode == 1 && Area != ph.area && g_death_counter == 0;
    case Goal::kHall: return g_main_mode == 1 && Area == 16;
    case Goal::kResults: return g_main_mode == 2;
    case Goal::kEnding: return g_main_mode == 4;
    case Goal::kLeave: return g_main_mode == 1 && Area != ph.area && g_death_counter == 0;
  }
  return false;
}

// A state that can never reach the goal: game over, or a life lost where none may be.
bool lost(const Phase& ph) {
  if (g_main_mode == 3) return true;
  if (ph.goal == Goal::kExit && !ph.may_die) return g_lives < ph.lives || g_death_counter > 0 || g_objects[0].life <= 0;
  return false;
}

// The exit of a stage part or room, or the first portal of the hall not yet won.
int exit_row() {
  for (int row = 1; row < kObjectRows; ++row) {
    const GameObject& o = g_objects[row];
    if (o.life > 0 && o.type == 36 && o.kind == kGoalEffect && o.mtyp == 0) return row;
  }
  return -1;
}

// The life the bosses of the room still have, with what is left of the fights after this one.
int boss_life_left() {
  int left = 0;
  for (int row = 1; row < kObjectRows; ++row) {
    const GameObject& o = g_objects[row];
    if (o.life > 0 && o.type == 24) left += o.life;
  }
  return left;
}

// How far the state is from the goal, weighed against passes spent: the passes a player would still
// need at the least, times how much nearer counts.
float exit_distance() {
  const int ex = exit_row();
  if (ex < 0) return 0;
  const GameObject& p = g_objects[0];
  const float x = g_objects[ex].cx, y = g_objects[ex].cy;
  const float dx = std::max({0.0f, p.left - x, x - p.right});
  const float dy = std::max({0.0f, p.top - y, y - p.bottom});
  return (dx + dy) / 4.0f;
}

float distance_left(const Phase& ph, float fight_weight) {
  constexpr float kWalkWeight = 12;
  if (ph.goal == Goal::kExit || ph.goal == Goal::kHall) return kWalkWeight * exit_distance();
  // A fight: every point of the bosses' life, and the way to the nearest boss.
  const GameObject& p = g_objects[0];
  const int life = boss_life_left();
  float near = 0;
  if (g_boss_row >= 0 && g_objects[g_boss_row].life > 0) near = std::fabs(g_objects[g_boss_row].cx - p.cx) / 8.0f;
  if (ph.goal == Goal::kLeave) {
    if (life > 0) return fight_weight * (life * 6.0f + near) + kWalkWeight * 400;
    // The exit of a rematch room comes back a little after its boss is down.
    return exit_row() < 0 ? kWalkWeight * 400 - g_goal_counter : kWalkWeight * exit_distance();
  }
  // The final room's second fight still to come: its boss's life (1000, twice that on the hardest).
  const int second = ph.area == 17 && g_final_second_fight == 0 ? (stage_difficulty() == 2 ? 2000 : 1000) : 0;
  // Once the bosses are down the room is left after a count the player must live through: the
  // passes still to count are passes a player cannot save, and counted first.
  const float to_leave = g_goal_counter > 0 ? std::max(0, 360 - g_goal_counter) : 360;
  return fight_weight * ((life + second) * 6.0f + near) + 3 * to_leave;
}

// Where the player is and how it moves, what it carries, and a coarse clock: the same spot at
// another time meets other enemies.
uint64_t state_key(const Phase& ph, int frames, int time_bucket, int fight_bucket, int fight_cell) {
  const GameObject& p = g_objects[0];
  auto q = [](float v, float step) { return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / step)) & 0xFFF); };
  const bool fight = ph.goal == Goal::kResults || ph.goal == Goal::kEnding || (ph.goal == Goal::kLeave && boss_life_left() > 0);
  // A fight told apart by coarser places, speeds left out, searches its long spells of dodging
  // (a boss out of reach, or not to be hurt) without taking every pixel of them one by one.
  const bool coarse = fight && fight_cell > 6;
  const float cell = coarse ? static_cast<float>(fight_cell) : 6.0f;
  uint64_t key = q(p.cx, cell) | q(p.cy, cell) << 12 | uint64_t(p.jump != 0) << 32 | uint64_t(p.facing & 1) << 33 |
                 uint64_t(p.life & 15) << 34 | uint64_t(g_lives & 7) << 38 | uint64_t(g_stage_substate & 3) << 41;
  if (!coarse) key |= (q(p.ymov, 2) & 0xF) << 24 | (q(p.xmov, 2) & 0xF) << 28;
  if (time_bucket > 0) key |= uint64_t((frames / (fight ? fight_bucket : time_bucket)) & 0x3FF) << 43;
  if (fight) key ^= uint64_t(boss_life_left()) * 0x9E3779B97F4A7C15ull;
  // While the player does not answer the keys (coming in, an event, a fight's intro) only time moves on.
  if (g_player_drop_timer > 0 || p.frozen != 0 || g_stage_substate != 0 || g_main_mode != 1)
    key ^= uint64_t(frames + 1) * 0xC2B2AE3D27D4EB4Full;
  return key;
}

// Stage objects defeated so far, as the enemy book counts them.
int defeats() {
  int n = 0;
  for (int v : g_common_data.stage_object_defeats) n += v;
  return n;
}

// Power-up levels bought in this run (run speed, glide or dash, weapons, attack, shield).
int power_levels() {
  int n = 0;
  for (int row = 0; row < 6; ++row) n += std::max(0, g_upgrade_rows[row].level);
  return n;
}

// ---- the search --------------------------------------------------------------------------------------

struct Node {
  int parent;
  int action;
  int passes;       // since the phase began
  float priority;
  std::vector<uint8_t> memory;
  int goal_passes = 0;  // above 0: the goal, reached this many passes into the node's step
};

// The keys of each pass of a step: the direction and jump held throughout, an attack or a confirm
// pressed on the first pass only (a held attack would charge).
void step_keys(int action, int step, int* keys) {
  for (int f = 0; f < step; ++f) {
    keys[f] = action & (kRight | kLeft | kUp | kDown | kJump);
    if (f < 2) keys[f] |= action & (kAttack | kConfirm | kStart);
  }
}

std::vector<int> actions_for(const Phase& ph) {
  std::vector<int> actions;
  for (int dir : {int(kRight), int(kLeft), 0})
    for (int jump : {0, int(kJump)})
      for (int attack : {0, int(kAttack)}) actions.push_back(dir | jump | attack);
  if (ph.goal != Goal::kExit) actions.push_back(kConfirm);  // talk pages of a boss room
  return actions;
}

// Runs one phase from the game's state as it stands and appends the passes found to the movie.
// False when the time ran out first: the game is then left where the phase began, or with
// `keep_nearest` at the nearest state the search saw.
bool search_phase(Game& game, const Phase& ph, const Options& o, bool keep_nearest) {
  Memory memory;
  std::vector<Node> nodes;
  auto cmp = [&](int a, int b) {
    return nodes[a].priority > nodes[b].priority || (nodes[a].priority == nodes[b].priority && a > b);
  };
  std::priority_queue<int, std::vector<int>, decltype(cmp)> open(cmp);
  std::unordered_map<uint64_t, int> seen;
  // A state is new while its key has been taken fewer times than allowed.
  const int bucket = o.visits > 0 ? 0 : o.time_bucket;
  auto is_new = [&](uint64_t key) { return ++seen[key] <= std::max(1, o.visits); };
  const int start_passes = static_cast<int>(game.movie().size());
  nodes.push_back({-1, 0, 0, 0, memory.take()});
  open.push(0);
  is_new(state_key(ph, 0, bucket, o.fight_bucket, o.fight_cell));
  const std::vector<int> actions = actions_for(ph);
  const int step = o.step;
  std::vector<int> keys(step);
  const float fight_weight = o.fight_weight, harm_weight = o.harm_weight;
  const int start_life = g_objects[0].life;
  const int start_defeats = defeats();
  const int start_power = power_levels();
  const auto began = std::chrono::steady_clock::now();
  size_t bytes = 0;
  int found = -1, found_passes = 0, expansions = 0, best_node = 0, best_goal = -1;
  float best = 1e9f;
  double goal_found_at = 0;
  while (!open.empty() && found < 0) {
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Once a way is found, the search looks on for a cheaper one only as long again as it took.
    if (spent > o.seconds || (best_goal >= 0 && spent > 2 * goal_found_at + 10)) break;
    const int at = open.top();
    open.pop();
    // The goal is taken only when no cheaper state is left: the first way there may have cost life.
    if (nodes[at].goal_passes > 0) {
      found = at;
      found_passes = nodes[at].goal_passes;
      break;
    }
    const std::vector<uint8_t> from = std::move(nodes[at].memory);
    bytes -= from.size();
    ++expansions;
    // One step of keys from the state taken: kept as a new state, as the goal, or dropped (a key
    // the state does not take, a state lost, or one seen before unless `keep_old`).
    enum class Outcome { kDropped, kOld, kKept, kGoal };
    auto expand = [&](int action, bool keep_old) {
      memory.put(from);
      // Talk pages and intros take a confirm and nothing else; a player that does not answer the
      // keys yet (coming in, a fight's intro) takes none: one way on, not a branch for each key.
      if (g_main_mode == 1 && g_stage_substate == 2) {
        if (action != kConfirm) return Outcome::kDropped;
      } else if (g_main_mode != 1 || g_player_drop_timer > 0 || g_objects[0].frozen != 0) {
        if (action != 0) return Outcome::kDropped;
      }
      step_keys(action, step, keys.data());
      int f = 0;
      for (; f < step; ++f) {
        game.pass(keys[f]);
        game.movie().pop_back();
        if (reached(ph)) break;
        if (lost(ph)) return Outcome::kDropped;
      }
      const bool goal = f < step;
      const int passes = nodes[at].passes + (goal ? f + 1 : step);
      if (!goal && !is_new(state_key(ph, passes, bucket, o.fight_bucket, o.fight_cell)) && !keep_old) return Outcome::kOld;
      // Past the goal the distance means nothing (the next area's exit, a count started again).
      const float d = goal && reached_goal(ph) ? 0 : distance_left(ph, fight_weight);
      if (!goal && (d < best || (d == best && passes < nodes[best_node].passes))) {
        best = d;
        best_node = static_cast<int>(nodes.size());
      }
      // Harm counts as passes lost, a life more.
      const int harm = std::max(0, start_life - g_objects[0].life);
      const int lives_lost = std::max(0, ph.lives - g_lives);
      const float g = passes + harm_weight * harm + o.life_weight * lives_lost - o.kill_weight * (defeats() - start_defeats) -
                      o.power_weight * (power_levels() - start_power);
      if (goal && best_goal < 0)
        goal_found_at = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      if (goal && (best_goal < 0 || g + d < nodes[best_goal].priority)) best_goal = static_cast<int>(nodes.size());
      nodes.push_back({at, action, passes, g + d, goal ? std::vector<uint8_t>() : memory.take(), goal ? f + 1 : 0});
      bytes += nodes.back().memory.size();
      open.push(static_cast<int>(nodes.size()) - 1);
      return goal ? Outcome::kGoal : Outcome::kKept;
    };
    int kept = 0, old = -1;
    for (int action : actions) {
      const Outcome out = expand(action, false);
      if (out == Outcome::kKept || out == Outcome::kGoal) ++kept;
      if (out == Outcome::kOld && old < 0) old = action;
    }
    // A fight goes on through spells the keys barely change (a breath drifting the player slower than
    // the places are told apart by): when no step led anywhere new, the first one is kept anyway.
    if (kept == 0 && old >= 0 && ph.goal != Goal::kExit && ph.goal != Goal::kHall) expand(old, true);
    // Over the memory allowed, the worst half of the open states is dropped.
    if (bytes > o.memory_mb * 1e6) {
      std::vector<int> keep;
      while (!open.empty()) {
        keep.push_back(open.top());
        open.pop();
      }
      for (size_t i = 0; i < keep.size(); ++i) {
        if (i < keep.size() / 2) {
          open.push(keep[i]);
        } else {
          bytes -= nodes[keep[i]].memory.size();
          std::vector<uint8_t>().swap(nodes[keep[i]].memory);
        }
      }
    }
    if (expansions % 2000 == 0)
      std::fprintf(stderr, "  %d expansions, %zu states, %.0f MB, nearest %.0f (pass %d), %.0f s\n", expansions, seen.size(),
                   bytes / 1e6, best, nodes[best_node].passes, spent);
  }
  // Out of time with the goal reached on some way: the cheapest such way.
  if (found < 0 && best_goal >= 0) {
    found = best_goal;
    found_passes = nodes[found].goal_passes;
  }
  if (found < 0) std::fprintf(stderr, "no way found: %d expansions, nearest %.0f\n", expansions, best);
  if (found < 0 && !keep_nearest) {
    memory.put({});
    game.movie().resize(start_passes);
    return false;
  }
  // The way found, or else the way to the nearest state, for a look at where it stalls.
  const int last = found >= 0 ? found : best_node;
  if (found < 0) found_passes = step;
  std::vector<int> path;
  for (int n = last; nodes[n].parent >= 0; n = nodes[n].parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  // Played again from where the phase began, as the movie will play it.
  memory.put({});
  game.movie().resize(start_passes);
  for (size_t i = 0; i < path.size(); ++i) {
    step_keys(nodes[path[i]].action, step, keys.data());
    const int n = i + 1 == path.size() ? found_passes : step;
    for (int f = 0; f < n; ++f) game.pass(keys[f]);
  }
  if (found < 0) return false;
  std::fprintf(stderr, "found in %d expansions, %d passes\n", expansions, nodes[found].passes);
  if (!reached(ph)) {
    std::fprintf(stderr, "the way found does not play again\n");
    return false;
  }
  return true;
}


// ---- the whole game from power-on ---------------------------------------------------------------------

// A menu press: the key down for one pass, then one pass up.
void press(Game& game, int keys, int times = 1) {
  for (int i = 0; i < times; ++i) {
    game.pass(keys);
    game.pass(0);
  }
}

template <typename Done>
bool wait_until(Game& game, Done done, int limit) {
  for (int i = 0; i < limit && !done(); ++i) game.pass(0);
  return done();
}

// Power-on (or the title) to the stage map of a new game in `slot`.
bool new_game(Game& game, int slot, int character) {
  if (!wait_until(game, [] { return g_main_mode == 0 && (g_front_end_scene == kSceneOpening || g_front_end_scene == kSceneTitle); }, 3000)) return false;
  if (g_front_end_scene == kSceneOpening) {
    for (int i = 0; i < 30; ++i) game.pass(0);
    press(game, kStart);
  }
  if (!wait_until(game, [] { return g_front_end_scene == kSceneTitle; }, 300)) return false;
  for (int i = 0; i < 20; ++i) game.pass(0);
  press(game, kConfirm);
  if (!wait_until(game, [] { return g_front_end_scene == kSceneTitleMenu; }, 120)) return false;
  press(game, kConfirm);
  if (!wait_until(game, [] { return g_front_end_scene == kSceneNewOrContinue; }, 120)) return false;
  if (g_menu_cursor != 0) press(game, kUp);  // continue is offered first once a slot is in use
  press(game, kConfirm);
  if (!wait_until(game, [] { return g_front_end_scene == kSceneDataSelect; }, 120)) return false;
  press(game, kDown, slot);
  press(game, kConfirm);
  if (!wait_until(game, [] { return g_front_end_scene == kSceneDifficultySelect; }, 120)) return false;
  press(game, kConfirm);  // normal
  if (!wait_until(game, [] { return g_front_end_scene == kSceneCharacterSelect; }, 120)) return false;
  if (character == 1) press(game, kRight);
  press(game, kConfirm);
  if (g_menu_substate != 0) press(game, kConfirm);  // the first purchase mode
  return wait_until(game, [] { return g_front_end_scene == kSceneStageSelect; }, 240);
}

// One pass on the stage map: the first stage not yet cleared, in the map's order.
void choose_stage(Game& game) {
  const int t = static_cast<int>(game.movie().size());
  int keys = 0;
  if (t % 4 == 0) {
    if (g_stage_preview_state == 2) {
      if (g_preview_frame >= 35) keys = kConfirm;
    } else if (g_stage_preview_state == 0 && g_menu_substate == 2) {
      keys = kConfirm;  // a help pop-up
    } else if (g_stage_preview_state == 0 && g_menu_substate == 0) {
      const SaveSlot& slot = g_save_slots[g_current_save_slot];
      int target = -1;
      for (int j = 0; j < g_stage_list_count && target < 0; ++j) {
        const int stage = g_stage_list[j];
        if (slot.stage_cleared[stage == 8 ? 7 : stage] != 1) target = j;
      }
      if (target >= 0) keys = g_menu_cursor < target ? kRight : g_menu_cursor > target ? kLeft : kConfirm;
    }
  }
  game.pass(keys);
}

Goal goal_of_area(int area) {
  if (area % 2 == 0 && area <= 12) return Goal::kExit;
  if (area == 14) return Goal::kHall;
  if (area == 17) return Goal::kEnding;
  if (area == 15 || area == 16) return Goal::kLeave;
  return Goal::kResults;
}

bool search_in_stretches(Game& game, Phase ph, const Options& o);
bool search_fight_in_stretches(Game& game, Phase ph, const Options& o);
bool write_movie(const Options& o, const std::vector<int>& movie, const std::string& ends, const std::string& made);

// The whole game's movie as far as it has got, written as each area begins: a search that fails
// later goes on from it (--from) instead of from power-on.
void save_so_far(const Options& o, const std::vector<int>& movie) {
  Options so_far = o;
  so_far.out += ".so-far";
  write_movie(so_far, movie, "so far", "quillmoor-player --goal game --character " + std::to_string(o.character));
}

// The settings that find the hard ways: 600 px of the way at a time, each with the least harm.
Options a_stretch_at_a_time(Options o) {
  o.stretch = 600;
  o.harm_weight = 2000;
  return o;
}

// From the stage map to the ending: each area searched in turn, the screens between walked with A.
// `frames_left` bounds the passes. False when a search found no way on.
bool play_to_the_ending(Game& game, const Options& o) {
  for (;;) {
    if (g_main_mode == 4) return true;
    if (g_main_mode == 3) {
      std::fprintf(stderr, "game over in area %d\n", Area);
      return false;
    }
    if (g_main_mode == 0 && g_front_end_scene == kSceneStageSelect) {
      choose_stage(game);
    } else if (g_main_mode == 1 && g_death_counter == 0) {
      const Phase phase{goal_of_area(Area), Area, g_lives};
      std::fprintf(stderr, "pass %zu: area %d, lives %d\n", game.movie().size(), Area, g_lives);
      save_so_far(o, game.movie());
      // A stage part a stretch at a time.
      if (phase.goal == Goal::kExit) {
        Options stretches = a_stretch_at_a_time(o);
        stretches.seconds = std::min(o.seconds, 200.0);
        if (search_in_stretches(game, phase, stretches)) continue;
        // A whole game may lose lives in a stage part: from where the search stalled, on with lives
        // spent where the way costs them.
        if (g_main_mode != 1 || Area != phase.area) return false;
        std::fprintf(stderr, "again, lives may be lost\n");
        Phase again = phase;
        again.may_die = true;
        again.lives = g_lives;
        // A life lost weighs little here: the way back from the checkpoint is what it costs.
        stretches.life_weight = std::min(o.life_weight, 500.0f);
        if (!search_in_stretches(game, again, stretches)) return false;
        continue;
      }
      // A room: fights told apart by coarse places, which finds them fastest; the whole room at once
      // first (a failure leaves the game where it was), then a stretch of the fight at a time.
      Options coarse = o;
      coarse.seconds = std::min(o.seconds, 300.0);
      coarse.fight_cell = 24;
      coarse.fight_bucket = 15;
      if (!search_phase(game, phase, coarse, false)) {
        std::fprintf(stderr, "again a stretch at a time\n");
        const Options stretches = a_stretch_at_a_time(coarse);
        if (phase.goal == Goal::kLeave ? !search_phase(game, phase, stretches, false)
                                       : !search_fight_in_stretches(game, phase, stretches))
          return false;
      }
    } else {
      game.pass(game.movie().size() % 8 == 0 ? kConfirm : 0);  // results and the screens after them
    }
  }
}


// One stretch of a phase, kept once found; tried again fearing harm a quarter as much before giving
// up, and then the way to the nearest state of the whole phase is left in the movie.
bool search_stretch(Game& game, const Phase& part, const Phase& whole, const Options& o) {
  for (float fear : {1.0f, 0.25f}) {
    Options tried = o;
    tried.harm_weight = o.harm_weight * fear;
    if (search_phase(game, part, tried, false)) return true;
  }
  Options last = o;
  last.seconds = 1;  // only to leave the way to the nearest state in the movie
  search_phase(game, whole, last, true);
  return false;
}

// A stage part a stretch at a time: each stretch searched on its own, with harm weighed as set, and
// kept once found, so the search spends its effort keeping life where it is spent, not on the
// whole way at once. A stretch not found is tried again with harm feared less before giving up.
bool search_in_stretches(Game& game, Phase ph, const Options& o) {
  for (;;) {
    const float left = exit_distance();
    ph.until = left - o.stretch / 4.0f;
    if (ph.until <= 0) {
      ph.until = -1;
      return search_phase(game, ph, o, true);
    }
    std::fprintf(stderr, "stretch to %.0f px from the exit, life %d\n", ph.until * 4, g_objects[0].life);
    Phase whole = ph;
    whole.until = -1;
    if (!search_stretch(game, ph, whole, o)) return false;
  }
}

// A boss room a stretch at a time, as a stage part is: up to the fight, then a part of the
// bosses' life at a time, each stretch kept once found, then the rest of the room's goal.
bool search_fight_in_stretches(Game& game, Phase ph, const Options& o) {
  for (;;) {
    Phase part = ph;
    const int life = boss_life_left();
    if (fighting()) part.until_boss = std::max(0, life - std::max(3, life / o.fight_stretch));
    else part.until_fight = true;
    std::fprintf(stderr, "stretch: %s, life %d, the bosses' %d\n", fighting() ? "the bosses' life" : "to the fight or the end",
                 g_objects[0].life, life);
    if (!search_stretch(game, part, ph, o)) return false;
    if (reached(ph)) return true;
  }
}

std::string run_args(const Options& o, size_t passes) {
  std::string args;
  if (o.play_area >= 0)
    args += "--play " + std::to_string(o.play_area) + " --character " + std::to_string(o.character) +
            " --difficulty " + std::to_string(o.difficulty) + " ";
  if (o.seed != 1) args += "--seed " + std::to_string(o.seed) + " ";
  return args + "--frames " + std::to_string(passes);
}

bool write_movie(const Options& o, const std::vector<int>& movie, const std::string& ends, const std::string& made) {
  FILE* f = std::fopen(o.out.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "# run: %s\n# ends: %s\n# made: %s\n", run_args(o, movie.size()).c_str(), ends.c_str(), made.c_str());
  size_t i = 0;
  while (i < movie.size()) {
    size_t j = i;
    while (j + 1 < movie.size() && movie[j + 1] == movie[i]) ++j;
    if (movie[i] != 0) {
      std::fprintf(f, "%zu %zu", i + 1, j + 1);
      for (int k = 0; k < kKeyCount; ++k)
        if (movie[i] & (1 << k)) std::fprintf(f, " %s", kKeyNames[k]);
      std::fprintf(f, "\n");
    }
    i = j + 1;
  }
  return std::fclose(f) == 0;
}

int usage(const char* why) {
  std::fprintf(stderr, "quillmoor-player: %s\n", why);
  std::fprintf(stderr,
               "usage: quillmoor-player --dir DATA --goal exit|hall|results|ending --out MOVIE [--play AREA]\n"
               "       [--character C] [--difficulty D] [--seed N] [--seconds N] [--memory-mb N]\n"
               "       [--step PASSES] [--harm-weight W] [--life-weight W] [--fight-weight W] [--time-bucket PASSES]\n"
               "       [--fight-bucket PASSES] [--fight-cell PX] [--fight-stretch N] [--visits K]\n"
               "       [--kill-weight W] [--power-weight W] [--stretch PIXELS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // How the movie was made, for a maintainer who wants it again: the search's own arguments.
  std::string made = "quillmoor-player";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" || arg == "--out") {
      made += " " + arg + (arg == "--dir" ? " DATA" : " MOVIE");
      ++i;
    } else {
      made += " " + arg;
    }
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--dir") o.dir = value;
    else if (flag == "--goal") o.goal = value;
    else if (flag == "--out") o.out = value;
    else if (flag == "--play") o.play_area = std::atoi(value.c_str());
    else if (flag == "--character") o.character = std::atoi(value.c_str());
    else if (flag == "--difficulty") o.difficulty = std::atoi(value.c_str());
    else if (flag == "--seed") o.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    else if (flag == "--seconds") o.seconds = std::atof(value.c_str());
    else if (flag == "--memory-mb") o.memory_mb = std::atof(value.c_str());
    else if (flag == "--step") o.step = std::max(1, std::min(30, std::atoi(value.c_str())));
    else if (flag == "--harm-weight") o.harm_weight = static_cast<float>(std::atof(value.c_str()));
    else if (flag == "--life-weight") o.life_weight = static_cast<float>(std::atof(value.c_str()));
    else if (flag == "--fight-weight") o.fight_weight = static_cast<float>(std::atof(value.c_str()));
    else if (flag == "--time-bucket") o.time_bucket = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--fight-bucket") o.fight_bucket = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--fight-cell") o.fight_cell = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--fight-stretch") o.fight_stretch = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--from") o.from = value;
    else if (flag == "--visits") o.visits = std::max(0, std::atoi(value.c_str()));
    else if (flag == "--kill-weight") o.kill_weight = static_cast<float>(std::atof(value.c_str()));
    else if (flag == "--power-weight") o.power_weight = static_cast<float>(std::atof(value.c_str()));
    else if (flag == "--stretch") o.stretch = std::max(0, std::atoi(value.c_str()));
    else return usage(("unknown option " + flag).c_str());
  }
  Goal goal = Goal::kEnding;
  const bool whole_game = o.goal == "game";
  if (o.dir.empty() || o.out.empty() || (!whole_game && !goal_from_name(o.goal, &goal)))
    return usage("--dir, --goal and --out are needed");
  if (whole_game != (o.play_area < 0)) return usage("--play goes with every goal but game");
  if (o.out[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) o.out = std::string(cwd) + "/" + o.out;
  }
  KeyScript from;
  int from_passes = 0;
  if (!o.from.empty()) {
    std::string error;
    if (!load_key_script(o.from, from, error)) return usage(error.c_str());
    if (FILE* f = std::fopen(o.from.c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, f))
        if (const char* at = std::strstr(line, "--frames ")) from_passes = std::atoi(at + 9);
      std::fclose(f);
    }
  }
  if (chdir(o.dir.c_str()) != 0) return usage("cannot enter the data folder");

  Game game(o);
  game.power_on();
  // The movie to go on from, key for key.
  for (int pass = 1; pass <= from_passes; ++pass) {
    uint8_t scan[256];
    key_script_keys_for_pass(from, pass, scan);
    int keys = 0;
    for (int k = 0; k < kKeyCount; ++k)
      if (scan[key_code_from_name(kKeyNames[k]) & 255]) keys |= 1 << k;
    game.pass(keys);
  }
  bool done;
  if (whole_game) {
    // The second character is chosen once the first has cleared the game: its run follows the first
    // one's, through the ending back to the title, in the next slot. A movie to go on from leaves the
    // game inside either run, or at the first one's ending.
    if (from_passes == 0) done = new_game(game, 0, 0) && play_to_the_ending(game, o);
    else done = play_to_the_ending(game, o);
    if (done && o.character == 1 && g_current_save_slot == 0) {
      for (int i = 0; i < 40000 && !(g_main_mode == 0 && g_front_end_scene == kSceneTitle); ++i)
        game.pass(i % 8 == 0 ? kConfirm : 0);
      done = g_main_mode == 0 && g_front_end_scene == kSceneTitle;
      done = done && new_game(game, 1, 1) && play_to_the_ending(game, o);
    }
  } else {
    std::fprintf(stderr, "area %d character %d difficulty %d: %s\n", o.play_area, o.character, o.difficulty,
                 o.goal.c_str());
    const Phase phase{goal, Area, g_lives};
    if (o.stretch > 0 && goal == Goal::kExit) done = search_in_stretches(game, phase, o);
    else if (o.stretch > 0 && (goal == Goal::kResults || goal == Goal::kEnding)) done = search_fight_in_stretches(game, phase, o);
    else done = search_phase(game, phase, o, true);
  }
  if (!done) {
    const std::string partial = o.out;
    o.out += ".partial";
    write_movie(o, game.movie(), "nearest", made);
    o.out = partial;
    return 1;
  }
  char ends[128];
  if (!whole_game && (goal == Goal::kExit || goal == Goal::kHall)) std::snprintf(ends, sizeof ends, "area %d lives %d", Area, g_lives);
  else std::snprintf(ends, sizeof ends, "main_mode %d lives %d", g_main_mode, g_lives);
  if (!write_movie(o, game.movie(), ends, made)) return usage("cannot write the movie");
  std::fprintf(stderr, "%zu passes: %s\n", game.movie().size(), ends);
  return 0;
}
