// The machine player's copies of the globals: what the game keeps (its object rows, its sprite
// tables) comes back with the copy it was taken with, while what the layers beneath it keep (the
// on-screen log, the paths already logged as missing) stays as they left it, however often copies are
// put back. And the best-first search over those copies: the order it takes states in, how often a
// key counts as new, and the memory it counts. A plain program, not a GoogleTest one: putting a copy
// back also puts back every global of the program, a test framework's own among them.
//
//   test_game_memory   (exit status 0 when every check holds)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "resources/sprite_tables.h"
#include "platform/platform.h"
#include "tools/playthrough/best_first.h"

namespace {

// Lives on the stack, out of the globals that are put back.
struct Checks {
  std::vector<std::string> failed;
  void expect(bool ok, const std::string& what) {
    if (!ok) failed.push_back(what);
  }
};

long log_file_size() {
  FILE* f = std::fopen("Log.txt", "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// A file missing from a folder that is there: a missing folder would be named once in its place.
void open_missing(int branch) {
  const std::string path = "missing-branch" + std::to_string(branch) + ".ogg";
  g_stream_functions.open(path.c_str(), 0, 1, 0);
}

std::string line_of(int branch, int i) { return "branch " + std::to_string(branch) + " line " + std::to_string(i); }

constexpr int kSheet = 5, kFrame = 3;

// Three branches from the start, as a search takes them, and back and forth between their copies.
void game_comes_back_layers_stay(Checks& checks) {
  PrintScreenLog("before the search");
  open_missing(9);
  sprite_frame_slot(0, 0, kSheet, kFrame)->wait = 7;  // a page written before the search
  {
    Memory memory;
    BestFirst search(memory, 1);
    std::vector<GameState> branches;
    size_t lines = 1;
    for (int b = 0; b < 3; ++b) {
      search.put_start();
      g_objects[0].life = 100 + b;
      sprite_frame_slot(0, 0, kSheet, kFrame)->wait = 10 + b;
      set_sprite_handle(1, 2, kSheet, b, 50 + b);  // a page first written in a branch
      // Enough lines to move the log's block on the heap.
      for (int i = 0; i <= b * 40; ++i, ++lines) PrintScreenLog(line_of(b, i).c_str());
      open_missing(b);
      branches.push_back(memory.take());
    }
    for (int round = 0; round < 4; ++round) {
      for (int b = 2; b >= 0; --b) {
        memory.put(branches[b]);
        const std::string at = "round " + std::to_string(round) + " branch " + std::to_string(b);
        checks.expect(g_objects[0].life == 100 + b, at + ": the player's life");
        checks.expect(get_sprite_frame(0, 0, kSheet, kFrame).wait == 10 + b, at + ": a frame's wait");
        for (int other = 0; other < 3; ++other)
          checks.expect(get_sprite_handle(1, 2, kSheet, other) == (other == b ? 50 + other : 0),
                        at + ": the handle written by branch " + std::to_string(other));
        checks.expect(ScreenLogLineCount() == lines, at + ": the screen log lost lines");
        checks.expect(std::string(ScreenLogLine(0)) == "before the search", at + ": first line");
        const long before = log_file_size();
        for (int other : {0, 1, 2, 9}) open_missing(other);
        checks.expect(log_file_size() == before, at + ": a path logged once logged again");
        PrintScreenLog("a line after a copy was put back");
        ++lines;
      }
    }
    search.put_start();
    checks.expect(g_objects[0].life != 100 && g_objects[0].life != 101 && g_objects[0].life != 102, "the start: life");
    checks.expect(get_sprite_frame(0, 0, kSheet, kFrame).wait == 7, "the start: a frame's wait");
    checks.expect(get_sprite_handle(1, 2, kSheet, 0) == 0, "the start: a handle of a branch");
    checks.expect(ScreenLogLineCount() == lines, "the start: the screen log lost lines");
  }
}

// Of equal priorities, the state added first is taken first, so a search runs the same every time;
// a lower priority still goes before them, whenever it was added.
void equal_priorities_in_order(Checks& checks) {
  Memory memory;
  BestFirst search(memory, 1);
  checks.expect(search.take_next() == 0, "order: the root taken first");
  const float priorities[] = {5, 3, 5, 5, 4, 3, 5, 3, 4, 5, 5, 3};
  std::vector<int> wanted;
  for (float p : priorities) wanted.push_back(search.add(0, 0, 1, p));
  std::stable_sort(wanted.begin(), wanted.end(),
                   [&](int a, int b) { return search.node(a).priority < search.node(b).priority; });
  std::vector<int> taken;
  for (int at; (at = search.take_next()) >= 0;) taken.push_back(at);
  checks.expect(taken == wanted, "order: equal priorities not taken in the order they were added");
}

// A key is new as often as the search allows visits of it (at least once), and no more; each key
// counts on its own.
void visits_per_key(Checks& checks) {
  const struct {
    int visits, allowed;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}};
  for (const auto& c : cases) {
    Memory memory;
    BestFirst search(memory, c.visits);
    const std::string at = "visits " + std::to_string(c.visits);
    int news = 0;
    for (int i = 0; i < c.allowed + 2; ++i) news += search.is_new(7);
    checks.expect(news == c.allowed, at + ": times key 7 was new");
    checks.expect(search.is_new(8), at + ": another key new after key 7 was used up");
    checks.expect(search.keys_seen() == 2, at + ": keys told apart");
  }
}

// The memory counted is the bytes of the copies the search holds: the root's from the start, and
// nothing once every state is taken or dropped, whatever the root held.
void memory_counted(Checks& checks) {
  Memory memory;
  g_objects[0].life = 1234;  // the root differs from the base, so its copy holds bytes
  BestFirst search(memory, 1);
  const size_t root = search.node(0).state.size();
  checks.expect(root > 0, "memory: the root's copy holds bytes");
  checks.expect(search.bytes() == root, "memory: the root not counted");
  const int at = search.take_next();
  checks.expect(search.bytes() == 0, "memory: the root taken, bytes still counted");
  size_t held = 0;
  for (int i = 0; i < 8; ++i) {
    search.restore_taken();
    g_objects[1 + i].life = 100 + i;
    held += search.node(search.add(at, i, 1, static_cast<float>(i))).state.size();
  }
  search.add(at, 8, 1, 0, true, 1);  // the goal, which holds no copy
  checks.expect(search.bytes() == held, "memory: the states added");
  search.drop_worst_half();
  while (search.take_next() >= 0) {}
  checks.expect(search.bytes() == 0, "memory: not back to nothing once every state is taken or dropped");
  search.put_start();
}

// A copy of the search would order its queue by the first one's nodes.
static_assert(!std::is_copy_constructible_v<BestFirst> && !std::is_copy_assignable_v<BestFirst>);

}  // namespace

int main() {
  char dir[] = "/tmp/qm_game_memory_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 2;
  Checks checks;
  game_comes_back_layers_stay(checks);
  equal_priorities_in_order(checks);
  visits_per_key(checks);
  memory_counted(checks);
  unlink("Log.txt");
  rmdir(dir);
  for (const std::string& f : checks.failed) std::fprintf(stderr, "failed: %s\n", f.c_str());
  std::printf("%zu checks failed\n", checks.failed.size());
  return checks.failed.empty() ? 0 : 1;
}
