// The machine player: searches pad input that plays through the game over the game's own passes,
// enemies, shots, bosses and random numbers included, and writes it as an input movie (a key script
// of the headless runner) that replays to the same end.
//
//   quillmoor-player --dir DATA --out MOVIE --play AREA [--goal GOAL] [--states N] [--seconds N] ...
//   quillmoor-player --dir DATA --out MOVIE --goal game [--character C] [--from MOVIE] ...
//   (--help lists every option.)
//   GOAL: exit     leave the stage part into the room after it, no life lost
//         hall     reach the portal hall (area 16), fewest lives lost
//         results  the boss defeated and the results screen reached
//         ending   the final fights won and the ending reached
//         leave    out of the room into another area (the hall into a portal, a rematch room)
//         game     from power-on (no --play): a new game played through every stage and boss into
//                  the ending, each area searched as above and the menus walked between them
//   Without --goal, an area is searched for its own goal (--print-goal says which).
//
// Each state of the search is a copy of the game's globals (see game_memory.h), so the search goes
// on from any state it has seen; a step holds one choice of keys for a few passes. Every budget is
// counted in states taken, so the same build, data and arguments give the same movie, however busy
// the machine; only a search stopped by the --seconds safety stop is not repeatable, and says so.
// Prints progress to stderr. Exits 0 with the movie written; 1 when no way was found (MOVIE.partial
// then holds the way to the nearest state) or the data folder or the movie is refused before the
// search; 2 on a bad command line.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

#include "archive/archive.h"
#include "frontend/frontend.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/data_folder.h"
#include "shell/key_script.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "tools/playthrough/best_first.h"

namespace {

// Keys of a step, one bit each, and their keyboard names.
enum Key : int {
  kRight = 1, kLeft = 2, kUp = 4, kDown = 8, kJump = 16, kAttack = 32, kConfirm = 64, kStart = 128,
};
constexpr const char* kKeyNames[] = {"RIGHT", "LEFT", "UP", "DOWN", "X", "C", "Z", "SPACE"};
constexpr int kKeyCount = 8;

constexpr int kGoalEffect = 12;  // the exit of a stage part, and the portals of the hall

// Budgets in states taken, so a search finds the same way on any machine under any load.
constexpr long kDefaultStates = 600000;
constexpr long kStretchStates = 100000;  // a whole game's stretch of a stage part
constexpr long kRoomStates = 150000;     // and of a room
constexpr long kNearestStates = 500;     // a last look, only to leave the way to the nearest state in the movie

// The movie and its companions, each with its folder held since the start, and whether a failure
// to write the movie so far has been said. Kept on main's stack, not among the globals, which a
// search puts back again and again.
struct MovieOutputs {
  HeldOutput movie, so_far, partial;
  bool so_far_failure_said = false;
};

struct Options {
  MovieOutputs* outputs = nullptr;
  std::string dir;
  std::string goal;
  std::string out;
  int play_area = -1;
  int character = 0;
  int difficulty = 0;
  uint32_t seed = 1;
  long states = kDefaultStates;  // states a phase's search takes at most
  double seconds = 0;            // above 0: a safety stop, which makes the result depend on the machine
  double memory_mb = 3000;
  int step = 5;             // passes a choice of keys is held
  float harm_weight = 240;   // passes a point of life lost counts as
  float life_weight = 6000;  // and a life lost
  float fight_weight = 10;   // how much a point of a boss's life counts against passes spent
  int time_bucket = 30;      // passes a stage part's states are told apart by
  int fight_bucket = 12;     // and a fight's
  int fight_cell = 6;        // above 6: pixels a fight's places are told apart by, speeds left out
  int fight_stretch = 8;     // with --stretch: a fight searched 1/this of the bosses' life at a time
  int visits = 0;            // above 0: states told apart without the clock, each key new this often
  float kill_weight = 0;     // passes an enemy defeated counts as saved
  float power_weight = 0;    // passes a power-up level bought counts as saved
  int stretch = 0;           // above 0: a stage part searched this many pixels at a time, a fight in parts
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
    // Its movies are replayed from fresh saves, so it searches from them too, and the saves in DATA
    // stay as they were.
    g_saves_left_alone = true;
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

  // A search stopped by --seconds: what it found depends on the machine's speed and load. Kept here,
  // off the globals, which every search puts back.
  bool stopped_by_clock = false;

 private:
  const Options& o_;
  int codes_[kKeyCount];
  std::vector<int> movie_;
};

// ---- what a phase is after, and how near a state is to it ------------------------------------------

// kLeave: out of the room into another area, lives may be lost (the hall into a portal, a rematch
// room back to the hall).
enum class Goal { kExit, kHall, kResults, kEnding, kLeave };

constexpr const char* kGoalNames[] = {"exit", "hall", "results", "ending", "leave"};

const char* goal_name(Goal goal) { return kGoalNames[static_cast<int>(goal)]; }

bool goal_from_name(const std::string& name, Goal* goal) {
  for (int g = 0; g < 5; ++g)
    if (name == kGoalNames[g]) {
      *goal = static_cast<Goal>(g);
      return true;
    }
  return false;
}

// The goal of each area, as a whole game plays it and as a movie of the area is made.
Goal goal_of_area(int area) {
  if (area % 2 == 0 && area <= 12) return Goal::kExit;
  if (area == 14) return Goal::kHall;
  if (area == 17) return Goal::kEnding;
  if (area == 15 || area == 16) return Goal::kLeave;
  return Goal::kResults;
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

// The life the live bosses of the room have left, all together.
int boss_life_left() {
  int left = 0;
  for (int row = 1; row < kObjectRows; ++row) {
    const GameObject& o = g_objects[row];
    if (o.life > 0 && o.type == 24) left += o.life;
  }
  return left;
}

// Passes of running (4 px a pass) from the player to the exit, or the hall's next portal; 0 without one.
float exit_distance() {
  const int ex = exit_row();
  if (ex < 0) return 0;
  return box_distance(g_objects[ex].cx, g_objects[ex].cy) / 4.0f;
}

// How far the state is from the goal, weighed against passes spent: the passes a player would still
// need at the least, times how much nearer counts.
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
  const bool fight = ph.goal == Goal::kResults || ph.goal == Goal::kEnding || (ph.goal == Goal::kLeave && boss_life_left() > 0);
  // A fight told apart by coarser places, speeds left out, searches its long spells of dodging
  // (a boss out of reach, or not to be hurt) without taking every pixel of them one by one.
  const bool coarse = fight && fight_cell > 6;
  uint64_t key = coarse ? place_key(static_cast<float>(fight_cell), 0) : place_key(6, 2);
  key = mix_key(key, uint64_t(p.life & 15) | uint64_t(g_lives & 7) << 4 | uint64_t(g_stage_substate & 3) << 7);
  if (time_bucket > 0) key = mix_key(key, uint64_t(1 + frames / (fight ? fight_bucket : time_bucket)) << 10);
  if (fight) key = mix_key(key, uint64_t(boss_life_left()) << 40);
  // While the player does not answer the keys (coming in, an event, a fight's intro) only time moves on.
  if (g_player_drop_timer > 0 || p.frozen != 0 || g_stage_substate != 0 || g_main_mode != 1)
    key = mix_key(key, uint64_t(frames + 1) << 20 | 1);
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

// The keys of each pass of a step: the direction and jump held throughout, an attack or a confirm
// pressed for the first two passes only (a held attack would charge).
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

// One phase searched from the game's state as it stands: each state taken is tried with every
// action, the states reached are weighed by passes spent, harm and distance left, and the way to the
// goal found is played again into the movie.
class PhaseSearch {
 public:
  PhaseSearch(Game& game, const Phase& ph, const Options& o)
      : game_(game), ph_(ph), o_(o), search_(memory_, o.visits), actions_(actions_for(ph)), keys_(o.step),
        bucket_(o.visits > 0 ? 0 : o.time_bucket), start_passes_(static_cast<int>(game.movie().size())),
        start_life_(g_objects[0].life), start_defeats_(defeats()), start_power_(power_levels()), clock_(o.seconds) {
    search_.is_new(key(0));
  }

  // True when the goal was reached. Otherwise the game is left where the phase began, or with
  // `keep_nearest` at the nearest state the search saw.
  bool run(bool keep_nearest) {
    int found = -1;
    while (found < 0 && !out_of_budget()) {
      const int at = search_.take_next();
      if (at < 0) break;
      // The goal is taken only when no cheaper state is left: the first way there may have cost life.
      if (search_.node(at).goal_passes > 0) found = at;
      else expand(at);
      if (search_.bytes() > o_.memory_mb * 1e6) search_.drop_worst_half();
      if (search_.taken() % 2000 == 0)
        std::fprintf(stderr, "  %d states taken, %zu told apart, %.0f MB, nearest %.0f (pass %d)\n", search_.taken(),
                     search_.keys_seen(), search_.bytes() / 1e6, best_, search_.node(best_node_).passes);
    }
    if (clock_.hit()) {
      game_.stopped_by_clock = true;
      std::fprintf(stderr, "stopped by --seconds after %d states: this result depends on the machine's speed\n",
                   search_.taken());
    }
    // Out of states with the goal reached on some way: the cheapest such way.
    if (found < 0) found = best_goal_;
    if (found < 0) std::fprintf(stderr, "no way found: %d states taken, nearest %.0f\n", search_.taken(), best_);
    return play_again(found, keep_nearest);
  }

 private:
  enum class Outcome { kDropped, kOld, kKept, kGoal };

  uint64_t key(int passes) const { return state_key(ph_, passes, bucket_, o_.fight_bucket, o_.fight_cell); }

  // The states allowed; once a way is found, the search looks on for a cheaper one only as many
  // states again as it took, and a few more.
  bool out_of_budget() {
    constexpr int kLookOn = 5000;
    if (search_.taken() >= o_.states) return true;
    if (best_goal_ >= 0 && search_.taken() > 2 * goal_found_at_ + kLookOn) return true;
    return clock_.out();
  }

  // Every action from the state taken. A fight goes on through spells the keys barely change (a
  // breath drifting the player slower than the places are told apart by): when no step led anywhere
  // new, the first one is kept anyway.
  void expand(int at) {
    int kept = 0, old = -1;
    for (int action : actions_) {
      const Outcome out = step(at, action, false);
      if (out == Outcome::kKept || out == Outcome::kGoal) ++kept;
      if (out == Outcome::kOld && old < 0) old = action;
    }
    if (kept == 0 && old >= 0 && ph_.goal != Goal::kExit && ph_.goal != Goal::kHall) step(at, old, true);
  }

  // Talk pages and intros take a confirm and nothing else; a player that does not answer the keys
  // yet (coming in, a fight's intro) takes none: one way on, not a branch for each key.
  static bool taken_now(int action) {
    if (g_main_mode == 1 && g_stage_substate == 2) return action == kConfirm;
    if (g_main_mode != 1 || g_player_drop_timer > 0 || g_objects[0].frozen != 0) return action == 0;
    return true;
  }

  // What the way so far has cost: passes, harm as passes lost and a life more, less what is won.
  float cost(int passes) const {
    const int harm = std::max(0, start_life_ - g_objects[0].life);
    const int lives_lost = std::max(0, ph_.lives - g_lives);
    return passes + o_.harm_weight * harm + o_.life_weight * lives_lost - o_.kill_weight * (defeats() - start_defeats_) -
           o_.power_weight * (power_levels() - start_power_);
  }

  // One step of keys from the state taken: kept as a new state, as the goal, or dropped (a key the
  // state does not take, a state lost, or one seen before unless `keep_old`).
  Outcome step(int at, int action, bool keep_old) {
    search_.restore_taken();
    if (!taken_now(action)) return Outcome::kDropped;
    step_keys(action, o_.step, keys_.data());
    int f = 0;
    for (; f < o_.step; ++f) {
      game_.pass(keys_[f]);
      game_.movie().pop_back();
      if (reached(ph_)) break;
      if (lost(ph_)) return Outcome::kDropped;
    }
    const bool goal = f < o_.step;
    const int passes = search_.node(at).passes + (goal ? f + 1 : o_.step);
    if (!goal && !search_.is_new(key(passes)) && !keep_old) return Outcome::kOld;
    // Past the goal the distance means nothing (the next area's exit, a count started again).
    const float d = goal && reached_goal(ph_) ? 0 : distance_left(ph_, o_.fight_weight);
    const int n = search_.add(at, action, passes, cost(passes) + d, goal, goal ? f + 1 : 0);
    if (!goal && (d < best_ || (d == best_ && passes < search_.node(best_node_).passes))) {
      best_ = d;
      best_node_ = n;
    }
    if (goal && best_goal_ < 0) goal_found_at_ = search_.taken();
    if (goal && (best_goal_ < 0 || search_.node(n).priority < search_.node(best_goal_).priority)) best_goal_ = n;
    return goal ? Outcome::kGoal : Outcome::kKept;
  }

  // The way found, or else (with `keep_nearest`) the way to the nearest state, for a look at where it
  // stalls, played again from where the phase began as the movie will play it.
  bool play_again(int found, bool keep_nearest) {
    search_.put_start();
    game_.movie().resize(start_passes_);
    if (found < 0 && !keep_nearest) return false;
    const std::vector<int> path = search_.path_to(found >= 0 ? found : best_node_);
    const int last_passes = found >= 0 ? search_.node(found).goal_passes : o_.step;
    for (size_t i = 0; i < path.size(); ++i) {
      step_keys(search_.node(path[i]).action, o_.step, keys_.data());
      const int n = i + 1 == path.size() ? last_passes : o_.step;
      for (int f = 0; f < n; ++f) game_.pass(keys_[f]);
    }
    if (found < 0) return false;
    std::fprintf(stderr, "found in %d states taken, %d passes\n", search_.taken(), search_.node(found).passes);
    if (!reached(ph_)) {
      std::fprintf(stderr, "the way found does not play again\n");
      return false;
    }
    return true;
  }

  Game& game_;
  const Phase& ph_;
  const Options& o_;
  Memory memory_;
  BestFirst search_;
  const std::vector<int> actions_;
  std::vector<int> keys_;
  const int bucket_;  // a state's passes told apart by this many; 0 with --visits
  const int start_passes_, start_life_, start_defeats_, start_power_;
  SafetyClock clock_;
  float best_ = 1e9f;
  int best_node_ = 0, best_goal_ = -1, goal_found_at_ = 0;
};

bool search_phase(Game& game, const Phase& ph, const Options& o, bool keep_nearest) {
  return PhaseSearch(game, ph, o).run(keep_nearest);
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

bool search_in_stretches(Game& game, Phase ph, const Options& o);
bool search_fight_in_stretches(Game& game, Phase ph, const Options& o);
std::string write_movie(const Options& o, const HeldOutput& to, const std::vector<int>& movie, const std::string& ends,
                        const std::string& made);

// The whole game's movie as far as it has got, written as each area begins: a search that fails
// later goes on from it (--from) instead of from power-on. One that cannot be written is said once;
// the search goes on.
void save_so_far(const Options& o, const std::vector<int>& movie) {
  const std::string why = write_movie(o, o.outputs->so_far, movie, "so far",
                                      "quillmoor-player --goal game --character " + std::to_string(o.character));
  if (why.empty() || o.outputs->so_far_failure_said) return;
  o.outputs->so_far_failure_said = true;
  std::fprintf(stderr, "quillmoor-player: cannot write %s (the search goes on)\n", why.c_str());
}

// The settings that find the hard ways: 600 px of the way at a time, each with the least harm.
Options a_stretch_at_a_time(Options o) {
  o.stretch = 600;
  o.harm_weight = 2000;
  return o;
}

// From the stage map to the ending: each area searched in turn, the screens between walked with A.
// False when a search found no way on, or at game over.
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
        stretches.states = std::min(o.states, kStretchStates);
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
      coarse.states = std::min(o.states, kRoomStates);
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
  last.states = kNearestStates;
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

// The movie (or MOVIE.partial, MOVIE.so-far) is written as any file is, into the folder held since
// the start, through a temporary one renamed over it: whatever stands by its name after hours of
// search (a link, a pipe) is replaced, never written through nor waited on, and a failed write
// leaves an old movie as it was. "" once written, else why.
std::string write_movie(const Options& o, const HeldOutput& to, const std::vector<int>& movie, const std::string& ends,
                        const std::string& made) {
  std::string text = "# run: " + run_args(o, movie.size()) + "\n# ends: " + ends + "\n# made: " + made + "\n";
  size_t i = 0;
  while (i < movie.size()) {
    size_t j = i;
    while (j + 1 < movie.size() && movie[j + 1] == movie[i]) ++j;
    if (movie[i] != 0) {
      text += std::to_string(i + 1) + " " + std::to_string(j + 1);
      for (int k = 0; k < kKeyCount; ++k)
        if (movie[i] & (1 << k)) text += std::string(" ") + kKeyNames[k];
      text += "\n";
    }
    i = j + 1;
  }
  const FileWrite w = write_held_output(to, text.data(), text.size());
  return w.why.empty() ? w.why : printable_name(to.shown()) + ": " + w.why;
}

constexpr const char* kUsage =
    "usage: quillmoor-player --dir DATA --out MOVIE --play AREA [--goal exit|hall|results|ending|leave] [OPTIONS]\n"
    "       quillmoor-player --dir DATA --out MOVIE --goal game [--character C] [OPTIONS]\n"
    "Searches pad input that plays through the game and writes it as an input movie (a key script of\n"
    "the headless runner). The movie depends only on the build, the data and these arguments.\n"
    "  --dir DATA          the data folder (its saves are neither read nor written: the search starts\n"
    "                      from fresh ones, as a replay does)\n"
    "  --out MOVIE         the movie; on failure MOVIE.partial holds the way to the nearest state\n"
    "  --play AREA         search in one area, from a fresh run of it\n"
    "  --goal GOAL         exit: out of a stage part, no life lost; hall: into the portal hall;\n"
    "                      results: the boss defeated; ending: the final fights won; leave: out of\n"
    "                      the room into another area; without --goal, the area's own goal;\n"
    "                      game (no --play): a whole new game from power-on to the ending\n"
    "  --from MOVIE        play MOVIE first and search on from where it ends\n"
    "  --character C       0 or 1 (with --goal game, 1 plays the second character's game after the first)\n"
    "  --difficulty D      0, 1 or 2          --seed N     the random seed (default 1)\n"
    "  --states N          states a search takes at most (default 600000)\n"
    "  --seconds N         a safety stop for each search; said when hit, and the movie is then marked\n"
    "                      not reproducible\n"
    "  --memory-mb N       memory for the states kept (default 3000)\n"
    "  --print-goal        print the goal of --play AREA and exit\n"
    "  tuning: --step PASSES --harm-weight W --life-weight W --fight-weight W --time-bucket PASSES\n"
    "          --fight-bucket PASSES --fight-cell PX --fight-stretch N --visits K --kill-weight W\n"
    "          --power-weight W --stretch PIXELS\n"
    "  -h, --help          this text\n";

int usage(const std::string& why) {
  std::fprintf(stderr, "quillmoor-player: %s (quillmoor-player --help lists the options)\n", why.c_str());
  return 2;
}

// A failure at run time (not a bad command line): the reason, and status 1.
int fail(const std::string& why) {
  std::fprintf(stderr, "quillmoor-player: %s\n", why.c_str());
  return 1;
}

// A number from the command line, whole or not as `T` is, within [low, high]; false otherwise.
template <typename T>
bool read_number(const char* text, double low, double high, T* out) {
  double value;
  if constexpr (std::is_integral_v<T>) {
    unsigned long long whole;
    if (low < 0 || !command_line::parse_whole(text, static_cast<unsigned long long>(high), &whole)) return false;
    value = static_cast<double>(whole);
    if (value < low) return false;
  } else if (!command_line::parse_decimal(text, low, high, &value)) {
    return false;
  }
  *out = static_cast<T>(value);
  return true;
}

// An option that takes a value: what it sets, and for a number the range it takes.
struct ValueOption {
  const char* flag;
  std::function<bool(const char*)> set;
  std::string wants;  // said when the value is refused, or is empty
};

template <typename T>
ValueOption number_option(const char* flag, T* to, double low, double high) {
  char wants[96];
  std::snprintf(wants, sizeof wants, "%s from %g to %g", std::is_integral_v<T> ? "a whole number" : "a number", low, high);
  return {flag, [to, low, high](const char* v) { return read_number(v, low, high, to); }, wants};
}

ValueOption text_option(const char* flag, std::string* to, const char* wants) {
  return {flag, [to](const char* v) { *to = v; return true; }, wants};
}

enum class Parsed { kRun, kHelp, kPrintGoal, kBad };

// Reads the command line into `o`; on a bad one, `why` says what is wrong.
Parsed parse_command_line(int argc, char** argv, Options& o, std::string* why) {
  const ValueOption options[] = {
      text_option("--dir", &o.dir, "a folder name"),
      text_option("--goal", &o.goal, "a goal"),
      text_option("--out", &o.out, "a file name"),
      text_option("--from", &o.from, "a file name"),
      number_option("--play", &o.play_area, 0, 17),
      number_option("--character", &o.character, 0, 1),
      number_option("--difficulty", &o.difficulty, 0, 2),
      number_option("--seed", &o.seed, 0, 4294967295.0),
      number_option("--states", &o.states, 1, 1e12),
      number_option("--seconds", &o.seconds, 0, 1e9),
      number_option("--memory-mb", &o.memory_mb, 1, 1e7),
      number_option("--step", &o.step, 1, 30),
      number_option("--harm-weight", &o.harm_weight, -1e9, 1e9),
      number_option("--life-weight", &o.life_weight, -1e9, 1e9),
      number_option("--fight-weight", &o.fight_weight, -1e9, 1e9),
      number_option("--time-bucket", &o.time_bucket, 1, 1e6),
      number_option("--fight-bucket", &o.fight_bucket, 1, 1e6),
      number_option("--fight-cell", &o.fight_cell, 1, 1000),
      number_option("--fight-stretch", &o.fight_stretch, 1, 1000),
      number_option("--visits", &o.visits, 0, 1e6),
      number_option("--kill-weight", &o.kill_weight, -1e9, 1e9),
      number_option("--power-weight", &o.power_weight, -1e9, 1e9),
      number_option("--stretch", &o.stretch, 0, 1e6),
  };
  if (command_line::asks_for_help(argc, argv)) return Parsed::kHelp;
  Parsed parsed = Parsed::kRun;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--print-goal") {
      parsed = Parsed::kPrintGoal;
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& each : options)
      if (flag == each.flag) option = &each;
    if (!option) {
      *why = command_line::unknown(argv[i]);
      return Parsed::kBad;
    }
    const char* value = command_line::take_value(argc, argv, &i, option->wants.c_str(), why);
    if (!value) return Parsed::kBad;
    if (!option->set(value)) {
      *why = flag + " wants " + option->wants + ", not '" + printable_name(value) + "'";
      return Parsed::kBad;
    }
  }
  return parsed;
}

}  // namespace

static int program_main(int argc, char** argv) {
  Options o;
  std::string why;
  switch (parse_command_line(argc, argv, o, &why)) {
    case Parsed::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case Parsed::kBad:
      return usage(why);
    case Parsed::kPrintGoal:
      if (o.play_area < 0) return usage("--print-goal needs --play AREA");
      std::printf("%s\n", goal_name(goal_of_area(o.play_area)));
      return 0;
    case Parsed::kRun:
      break;
  }
  // How the movie was made, for a maintainer who wants it again: the search's own arguments, each
  // escaped, so none can begin a line of the movie.
  std::string made = "quillmoor-player";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" || arg == "--out") {
      made += " " + arg + (arg == "--dir" ? " DATA" : " MOVIE");
      ++i;
    } else {
      made += " " + movie_word(arg);
    }
  }
  const bool whole_game = o.goal == "game";
  // An area without --goal is searched for its own goal.
  if (o.goal.empty() && o.play_area >= 0) o.goal = goal_name(goal_of_area(o.play_area));
  Goal goal = Goal::kEnding;
  if (o.dir.empty() || o.out.empty() || o.goal.empty()) return usage("--dir, --out and --goal or --play are needed");
  if (!whole_game && !goal_from_name(o.goal, &goal)) return usage("unknown goal " + printable_name(o.goal));
  if (whole_game != (o.play_area < 0)) return usage("--play goes with every goal but game");
  KeyScript from;
  long from_passes = 0;
  if (!o.from.empty()) {
    std::string error, text;
    if (!load_key_script(o.from, from, error, &text)) return usage(error);
    if (!movie_run_passes(text, &from_passes, error)) return usage(printable_name(o.from) + ": " + error);
  }
  // Refused before the search, which may take hours: a movie it cannot write, a folder it cannot
  // enter, a folder without game data to play. The movie's folder is held first, as named from
  // where the player was started, however long that folder's path.
  MovieOutputs outputs;
  o.outputs = &outputs;
  if (std::string why; !hold_named_output(o.out, &outputs.movie, &why))
    return fail("cannot write the movie " + printable_name(o.out) + ": " + printable_name(why));
  // Its companions are looked at now as well: a folder there would otherwise be found only when
  // the search has been lost.
  const std::pair<const char*, HeldOutput*> companions[] = {{".partial", &outputs.partial},
                                                            {whole_game ? ".so-far" : nullptr, &outputs.so_far}};
  for (const auto& [suffix, held] : companions)
    if (std::string why; suffix && !hold_named_output(o.out + suffix, held, &why))
      return fail("cannot write " + printable_name(o.out + suffix) + ": " + printable_name(why));
  if (chdir(o.dir.c_str()) != 0)
    return fail("cannot enter the data folder " + printable_name(o.dir) + ": " + std::strerror(errno));
  if (const int refused = refuse_unreadable_data_folder("quillmoor-player", ".", false)) return refused;

  Game game(o);
  game.power_on();
  // The movie to go on from, key for key.
  for (long pass = 1; pass <= from_passes; ++pass) {
    uint8_t scan[256];
    key_script_keys_for_pass(from, static_cast<int>(pass), scan);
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
  if (game.stopped_by_clock) {
    made += " (stopped by --seconds: not reproducible)";
    std::fprintf(stderr, "a search was stopped by --seconds: this movie may not be found again\n");
  }
  if (!done) {
    if (const std::string why = write_movie(o, outputs.partial, game.movie(), "nearest", made); !why.empty())
      std::fprintf(stderr, "quillmoor-player: cannot write %s\n", why.c_str());
    return 1;
  }
  char ends[128];
  if (!whole_game && (goal == Goal::kExit || goal == Goal::kHall || goal == Goal::kLeave))
    std::snprintf(ends, sizeof ends, "area %d lives %d", Area, g_lives);
  else std::snprintf(ends, sizeof ends, "main_mode %d lives %d", g_main_mode, g_lives);
  if (const std::string why = write_movie(o, outputs.movie, game.movie(), ends, made); !why.empty())
    return fail("cannot write the movie " + why);
  std::fprintf(stderr, "%zu passes: %s\n", game.movie().size(), ends);
  return 0;
}

int main(int argc, char** argv) {
  return run_main(program_main, argc, argv);
}
