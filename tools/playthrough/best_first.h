// The best-first search the machine player and the route search share: states are copies of the
// game's globals (game_memory.h), each reached from its parent by one step of keys; the open state
// with the lowest priority is taken next (of equal ones, the first added), and the caller drops a
// state whose key is_new says has been seen often enough.
//
// The callers count their budgets in states taken (expanded), never in seconds, so what they find
// depends only on the build, the data and their settings. A limit in seconds may be set as a safety
// stop: the caller must then report that the result cannot be had again.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>
#include <vector>

#include "objects/objects.h"
#include "tools/playthrough/game_memory.h"

// How far a point lies outside the player's box: pixels along x plus pixels along y.
inline float box_distance(float x, float y) {
  const GameObject& p = g_objects[0];
  const float dx = std::max({0.0f, p.left - x, x - p.right});
  const float dy = std::max({0.0f, p.top - y, y - p.bottom});
  return dx + dy;
}

// Where the player is and how it moves: places told apart by `cell` pixels, speeds by `speed` px a
// pass (0 leaves speeds out), with the jump and the facing. Bits 50 and up are the caller's.
inline uint64_t place_key(float cell, float speed) {
  const GameObject& p = g_objects[0];
  auto q = [](float v, float step, uint64_t mask) {
    return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / step))) & mask;
  };
  uint64_t key = q(p.cx, cell, 0xFFFF) | q(p.cy, cell, 0xFFFF) << 16 | uint64_t(p.jump != 0) << 32 |
                 uint64_t(p.facing & 1) << 33;
  if (speed > 0) key |= q(p.ymov, speed, 0xFF) << 34 | q(p.xmov, speed, 0xFF) << 42;
  return key;
}

// Mixes a fact into a key, so any number of them can be told apart beside the place.
inline uint64_t mix_key(uint64_t key, uint64_t value) {
  return key ^ (value * 0xBF58476D1CE4E5B9ull + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2));
}

// What a search may spend: states taken, and a safety stop in seconds (0: none).
struct SearchBudget {
  long states = 0;
  double seconds = 0;
};

class BestFirst {
 public:
  struct Node {
    int parent;
    int action;
    int passes;  // since the search began
    float priority;
    GameState state;
    int goal_passes = 0;  // above 0: the goal, reached this many passes into the node's step
  };

  // `visits`: how many times one key counts as new (at least once). The root is the game's state as
  // it stands.
  BestFirst(Memory& memory, int visits) : memory_(memory), visits_(std::max(1, visits)) {
    nodes_.push_back({-1, 0, 0, 0, memory.take()});
    bytes_ += nodes_[0].state.size();
    open_.push(0);
  }
  // The open queue compares through a pointer to this search's own nodes.
  BestFirst(const BestFirst&) = delete;
  BestFirst& operator=(const BestFirst&) = delete;

  // Counts a key; true while it has been met no more often than allowed.
  bool is_new(uint64_t key) { return ++seen_[key] <= visits_; }
  size_t keys_seen() const { return seen_.size(); }

  // The next state to go on from, its copy moved out of the search for restore_taken (and out of
  // bytes()); -1 when none is left.
  int take_next() {
    if (open_.empty()) return -1;
    const int at = open_.top();
    open_.pop();
    from_ = std::move(nodes_[at].state);
    bytes_ -= from_.size();
    ++taken_;
    return at;
  }
  // The state last taken, put back into the game before each of its steps.
  void restore_taken() { memory_.put(from_); }
  const Node& node(int n) const { return nodes_[n]; }
  int taken() const { return taken_; }
  size_t bytes() const { return bytes_; }

  // A state reached: kept with the game's state as it stands, or only as the goal.
  int add(int parent, int action, int passes, float priority, bool goal = false, int goal_passes = 0) {
    nodes_.push_back({parent, action, passes, priority, goal ? GameState() : memory_.take(), goal_passes});
    bytes_ += nodes_.back().state.size();
    open_.push(static_cast<int>(nodes_.size()) - 1);
    return static_cast<int>(nodes_.size()) - 1;
  }

  // The worse half of the open states dropped and their copies freed, for a caller over the memory
  // it allows.
  void drop_worst_half() {
    std::vector<int> keep;
    while (!open_.empty()) {
      keep.push_back(open_.top());
      open_.pop();
    }
    for (size_t i = 0; i < keep.size(); ++i) {
      if (i < keep.size() / 2) {
        open_.push(keep[i]);
      } else {
        bytes_ -= nodes_[keep[i]].state.size();
        GameState().bytes.swap(nodes_[keep[i]].state.bytes);
      }
    }
  }

  // The nodes from the first step to `last`, in order.
  std::vector<int> path_to(int last) const {
    std::vector<int> path;
    for (int n = last; nodes_[n].parent >= 0; n = nodes_[n].parent) path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
  }

  // The base of the memory put back: the state the search began from when it was made right after
  // its memory, before the game ran on.
  void put_start() { memory_.put(GameState()); }

 private:
  struct Later {
    const std::vector<Node>* nodes;
    // The lowest priority first; of equal ones the one found first, so a run is repeated exactly.
    bool operator()(int a, int b) const {
      const Node& x = (*nodes)[a];
      const Node& y = (*nodes)[b];
      return x.priority > y.priority || (x.priority == y.priority && a > b);
    }
  };

  Memory& memory_;
  int visits_;
  std::vector<Node> nodes_;
  std::priority_queue<int, std::vector<int>, Later> open_{Later{&nodes_}};
  std::unordered_map<uint64_t, int> seen_;
  GameState from_;
  size_t bytes_ = 0;
  int taken_ = 0;
};

// The safety stop in seconds, when one is set: tells when it is hit, which makes a result that cannot
// be had again.
class SafetyClock {
 public:
  explicit SafetyClock(double seconds) : seconds_(seconds), began_(std::chrono::steady_clock::now()) {}
  bool out() {
    if (seconds_ <= 0) return false;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count() <= seconds_) return false;
    hit_ = true;
    return true;
  }
  bool hit() const { return hit_; }

 private:
  double seconds_;
  std::chrono::steady_clock::time_point began_;
  bool hit_ = false;
};
