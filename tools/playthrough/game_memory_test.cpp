// The machine player's copies of the globals: the containers that play grows on the heap (the
// on-screen log, the paths already logged as missing) come back with the copy they were taken with,
// however the search changed them in between. A plain program, not a GoogleTest one: putting a copy
// back also puts back every global of the program, a test framework's own among them.
//
//   test_game_memory   (exit status 0 when every check holds)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "archive/archive.h"
#include "archive/archive_internal.h"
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

void open_missing(int branch) {
  const std::string path = "missing/branch" + std::to_string(branch) + ".ogg";
  g_stream_functions.open(path.c_str(), 0, 1, 0);
}

std::string line_of(int branch, int i) { return "branch " + std::to_string(branch) + " line " + std::to_string(i); }

}  // namespace

int main() {
  char dir[] = "/tmp/qm_game_memory_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 2;
  Checks checks;
  PrintScreenLog("before the search");
  open_missing(9);
  {
    Memory memory;
    BestFirst search(memory, 1);
    // Three branches from the start, as a search takes them: each prints lines (enough to move the
    // vector's block on the heap) and asks for a missing file of its own.
    std::vector<GameState> branches;
    for (int b = 0; b < 3; ++b) {
      search.put_start();
      for (int i = 0; i <= b * 40; ++i) PrintScreenLog(line_of(b, i).c_str());
      open_missing(b);
      branches.push_back(memory.take());
    }
    // Back and forth between them: each brings back its own lines, and the paths it had logged are
    // not logged again while another branch's are.
    for (int round = 0; round < 4; ++round) {
      for (int b = 2; b >= 0; --b) {
        memory.put(branches[b]);
        const std::string at = "round " + std::to_string(round) + " branch " + std::to_string(b);
        checks.expect(ScreenLogLineCount() == size_t(2 + b * 40), at + ": line count");
        checks.expect(std::string(ScreenLogLine(0)) == "before the search", at + ": first line");
        checks.expect(ScreenLogLine(1 + b * 40) == line_of(b, b * 40), at + ": last line");
        const long before = log_file_size();
        open_missing(b);
        open_missing(9);
        checks.expect(log_file_size() == before, at + ": a path logged in its branch logged again");
        open_missing((b + 1) % 3);
        checks.expect(log_file_size() > before, at + ": a path of another branch not logged");
        PrintScreenLog("a line the next copy put back drops");
      }
    }
    search.put_start();
    checks.expect(ScreenLogLineCount() == 1, "the start: line count");
    const long before = log_file_size();
    open_missing(9);
    checks.expect(log_file_size() == before, "the start: a path logged before the search logged again");
  }
  unlink("Log.txt");
  rmdir(dir);
  for (const std::string& f : checks.failed) std::fprintf(stderr, "failed: %s\n", f.c_str());
  std::printf("%zu checks failed\n", checks.failed.size());
  return checks.failed.empty() ? 0 : 1;
}
