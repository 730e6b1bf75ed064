// Routes through a stage part: where the player comes in (the start or a checkpoint), what it is
// after (the exit, a chest, a casket's key) and the keys held, as runs of passes. The route search
// writes them; the tests replay them through the real game with the stage objects kept from
// spawning.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/stage_run.h"

// Keys of a route, one bit each.
enum RouteKey : int { kRouteRight = 1, kRouteLeft = 2, kRouteJump = 4, kRouteAttack = 8 };

struct RouteRun {
  int frames = 0;
  int keys = 0;  // RouteKey bits
  bool operator==(const RouteRun&) const = default;
};

enum class RouteGoal { kExit, kChest, kKey };

struct Route {
  int stage = 0;
  int character = 0;
  int start_point = 0;  // 0 the start, 1 and 2 the checkpoints
  RouteGoal goal = RouteGoal::kExit;
  int goal_index = 0;  // the chest's number, or the casket's
  std::vector<RouteRun> runs;
};

// "stage 0 character 1 from 0 to chest 1: 120 8R 24RX ..."; a run is its passes, then its keys
// (R right, L left, J jump, A attack).
std::string format_route(const Route& route);
// False (with why) when the line is not a route.
bool parse_route(const std::string& line, Route* route, std::string* why);
// Every route of a routes file; lines starting with # and empty lines are skipped.
std::vector<Route> read_routes(const std::string& path, std::string* why);
std::string route_name(const Route& route);  // "Stage0Character1FromStartToChest1"
// How test output shows a route: its name.
void PrintTo(const Route& route, std::ostream* out);

// The scan codes of a run's keys (jump X, attack C).
std::vector<int> route_scan_codes(int keys);

// A run started in the stage part with the room after it laid out, the stage objects kept from
// spawning and, for a checkpoint, a death after it so the respawn brings the player there. With
// `through_room` the respawn takes the road of a stage part entered through the room before it.
// Returns false when the player did not come back alive in the stage part.
bool enter_stage_part(StageRun& run, int stage, int start_point, bool through_room = false);

// The live casket rows of the area, in row order (the order the area places them).
std::vector<int> casket_rows();

// What a route is after, watched pass by pass.
class RouteWatch {
 public:
  // Call on entering, before the first pass of the route.
  explicit RouteWatch(const Route& route);
  bool reached() const;
  // Where the player heads for: the exit beacon, the chest point, the casket or its key.
  void target(float* x, float* y) const;

 private:
  Route route_;
  int area_ = 0;
  int casket_row_ = -1;
  float exit_x_ = 0, exit_y_ = 0;
};

// Replays the route's runs; true once its goal is reached (the rest of the route is not played).
bool replay_route(StageRun& run, const Route& route, std::string* where);
