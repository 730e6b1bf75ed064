/*
 * Reads, formats and replays recorded routes. A route line is a head naming stage, character,
 * start point and goal, then runs, each a pass count followed by key letters. kKeyLetters is the
 * one table linking key bits to letters and scan codes, and formatting, parsing and scan-code
 * lookup all go through it. enter_stage_part brings a StageRun into the stage part at the chosen
 * start. RouteWatch must be built right after that, since it takes the area, casket and exit
 * beacon as they are then. replay_route holds each run's keys for its passes and checks the watch
 * before every pass.
 */
#include "support/stage_route.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "stage/stage_kinds.h"

namespace {

constexpr int kKeyEffect = 14;  // the key a broken casket drops

// Table order sets letter order in formatted runs: keys 9 (right and attack) print as "RA".
// Parsing accepts the letters in any order and repeated.
constexpr struct {
  int bit;
  char letter;
  int scan;
} kKeyLetters[] = {{kRouteRight, 'R', scan::kRight},
                   {kRouteLeft, 'L', scan::kLeft},
                   {kRouteJump, 'J', scan::kX},
                   {kRouteAttack, 'A', scan::kC}};

const char* goal_word(RouteGoal goal) {
  switch (goal) {
    case RouteGoal::kExit: return "exit";
    case RouteGoal::kChest: return "chest";
    case RouteGoal::kKey: return "key";
  }
  return "?";
}

}  // namespace

std::string format_route(const Route& r) {
  std::ostringstream out;
  out << "stage " << r.stage << " character " << r.character << " from " << r.start_point << " to "
      << goal_word(r.goal);
  // The exit takes no number, while a chest or key goal prints its index, as in "to chest 1".
  if (r.goal != RouteGoal::kExit) out << ' ' << r.goal_index;
  out << ':';
  for (const RouteRun& run : r.runs) {
    out << ' ' << run.frames;
    for (const auto& k : kKeyLetters)
      if (run.keys & k.bit) out << k.letter;
  }
  return out.str();
}

bool parse_route(const std::string& line, Route* r, std::string* why) {
  const size_t colon = line.find(':');
  // The comma expression stores the reason and then returns false.
  if (colon == std::string::npos) return *why = "no ':'", false;
  std::istringstream head(line.substr(0, colon));
  std::string w[5], goal;
  head >> w[0] >> r->stage >> w[1] >> r->character >> w[2] >> r->start_point >> w[3] >> goal;
  // Anything in the head after the goal and its number is not checked.
  if (!head || w[0] != "stage" || w[1] != "character" || w[2] != "from" || w[3] != "to")
    return *why = "the head is not 'stage S character C from P to GOAL'", false;
  if (r->stage < 0 || r->stage > 6 || r->character < 0 || r->character > 1 || r->start_point < 0 || r->start_point > 2)
    return *why = "stage, character or start point out of range", false;
  r->goal_index = 0;
  if (goal == "exit") r->goal = RouteGoal::kExit;
  else if (goal == "chest" || goal == "key") {
    r->goal = goal == "chest" ? RouteGoal::kChest : RouteGoal::kKey;
    if (!(head >> r->goal_index) || r->goal_index < 0 || r->goal_index > 4) return *why = "bad goal number", false;
  } else {
    return *why = "unknown goal '" + goal + "'", false;
  }
  r->runs.clear();
  std::istringstream body(line.substr(colon + 1));
  std::string token;
  while (body >> token) {
    size_t digits = 0;
    while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits]))) ++digits;
    if (digits == 0 || digits > 6) return *why = "run '" + token + "' has no pass count", false;
    RouteRun run{std::stoi(token.substr(0, digits)), 0};
    for (size_t i = digits; i < token.size(); ++i) {
      int bit = 0;
      for (const auto& k : kKeyLetters)
        if (k.letter == token[i]) bit = k.bit;
      if (bit == 0) return *why = "run '" + token + "' names an unknown key", false;
      run.keys |= bit;
    }
    r->runs.push_back(run);
  }
  return true;
}

std::vector<Route> read_routes(const std::string& path, std::string* why) {
  std::vector<Route> routes;
  std::ifstream in(path);
  if (!in) {
    *why = "cannot open " + path;
    return routes;
  }
  std::string line;
  // n counts skipped lines too, so the message gives the file's own line number. At the first bad
  // line the routes read so far are dropped. An empty or all-comment file also gives an empty
  // vector, with why left as it was.
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    Route r;
    std::string bad;
    if (!parse_route(line, &r, &bad)) {
      *why = path + ":" + std::to_string(n) + ": " + bad;
      return {};
    }
    routes.push_back(r);
  }
  return routes;
}

std::string route_name(const Route& r) {
  std::string name = "Stage" + std::to_string(r.stage) + "Character" + std::to_string(r.character) +
                     (r.start_point == 0 ? std::string("FromStart") : "FromCheckpoint" + std::to_string(r.start_point));
  switch (r.goal) {
    case RouteGoal::kExit: return name + "ToExit";
    case RouteGoal::kChest: return name + "ToChest" + std::to_string(r.goal_index);
    case RouteGoal::kKey: return name + "ToKey" + std::to_string(r.goal_index);
  }
  return name;
}

// Google Test finds this overload by argument-dependent lookup when it prints a Route parameter.
void PrintTo(const Route& route, std::ostream* out) { *out << route_name(route); }

std::vector<int> route_scan_codes(int keys) {
  std::vector<int> codes;
  for (const auto& k : kKeyLetters)
    if (keys & k.bit) codes.push_back(k.scan);
  return codes;
}

bool enter_stage_part(StageRun& run, int stage, int start_point, bool through_room) {
  // A stage part's area is twice its stage and the room after it is the next area: stage 3 uses
  // area 6, with room tables written for 7.
  const int area = 2 * stage;
  // Stage 6's chest is out only once the twelve Pure Syega of stages 0-5 are found.
  if (stage == 6)
    for (int i = 0; i < 12; ++i) run.slot().pure_syega[i] = 1;
  StageRun::write_room_tables(area + 1);
  run.start(area);
  // The placement table is emptied after start and before any pass.
  g_placement_count = 0;
  // The road to a checkpoint, or through the room, is a death: after two passes the respawn point
  // is set and the player is killed. Up to 600 passes are then allowed for the death counter to
  // fall back to 0.
  if (start_point > 0 || through_room) {
    run.step(2);
    StartPoint = start_point;
    g_intro_passed = start_point > 0 ? 1 : 0;
    if (through_room) g_area_entry_kind = 2;
    run.kill_player();
    if (!run.step_until([] { return g_death_counter == 0; }, 600)) return false;
  }
  // True only when the run is still in the stage part's area with a living player.
  return Area == area && run.player().life > 0;
}

std::vector<int> casket_rows() { return live_effect_rows(kTakaraEffect); }

RouteWatch::RouteWatch(const Route& route) : route_(route), area_(Area) {
  // The goal is the goal_index-th live casket in row order. With fewer caskets the row stays -1,
  // and a key goal can then never be reached.
  if (route.goal == RouteGoal::kKey) {
    const std::vector<int> rows = casket_rows();
    if (route.goal_index < static_cast<int>(rows.size())) casket_row_ = rows[route.goal_index];
  }
  const int beacon = find_effect_row(kGoalEffect, 0);
  if (beacon >= 0) {
    // With no beacon the exit target stays (0, 0).
    exit_x_ = g_objects[beacon].cx;
    exit_y_ = g_objects[beacon].cy;
  }
}

bool RouteWatch::reached() const {
  switch (route_.goal) {
    // The exit counts as reached once the area has moved on by exactly one from the area seen at
    // construction.
    case RouteGoal::kExit: return Area == area_ + 1;
    case RouteGoal::kChest: return Area == area_ && g_chest_opened[route_.goal_index] == 1;
    case RouteGoal::kKey:
      // The casket is broken and its key (or another's) is in hand.
      return Area == area_ && casket_row_ >= 0 && !holds_effect(casket_row_, kTakaraEffect, 0) && g_key_flag == 1;
  }
  return false;
}

void RouteWatch::target(float* x, float* y) const {
  switch (route_.goal) {
    case RouteGoal::kExit:
      *x = exit_x_;
      *y = exit_y_;
      return;
    case RouteGoal::kChest:
      *x = static_cast<float>(g_chest_positions[2 * route_.goal_index]);
      *y = static_cast<float>(g_chest_positions[2 * route_.goal_index + 1]);
      return;
    case RouteGoal::kKey: {
      // The target is the key while one is out, then the casket, and (0, 0) when neither row
      // exists.
      const int key = find_effect_row(kKeyEffect);
      const int row = key >= 0 ? key : casket_row_;
      *x = row >= 0 ? g_objects[row].cx : 0;
      *y = row >= 0 ? g_objects[row].cy : 0;
      return;
    }
  }
}

bool replay_route(StageRun& run, const Route& route, std::string* where) {
  const RouteWatch watch(route);
  int passes = 0;
  for (const RouteRun& r : route.runs) {
    run.harness().hold_next(r.frames, route_scan_codes(r.keys));
    // Each run's keys are held for its own passes only. The goal is checked before each pass and
    // once after the last, so a goal met on the final pass still counts.
    for (int i = 0; i < r.frames; ++i) {
      if (watch.reached()) return true;
      run.step(1);
      ++passes;
    }
  }
  if (watch.reached()) return true;
  std::ostringstream out;
  out << "after " << passes << " passes the player stands at (" << run.player().cx << ", " << run.player().cy
      << ") with life " << run.player().life << " in area " << Area;
  *where = out.str();
  return false;
}
