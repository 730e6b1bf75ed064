// quillmoor-data: tools over the game's own data tables.
//   dump-frames   every staged frame of every frame table, one CSV line each
#include <cstdio>
#include <cstring>

#include "tools/frame_dump.h"

namespace {

int run_dump_frames(int, char**) {
  write_frame_dump(stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

constexpr Command kCommands[] = {
    {"dump-frames", run_dump_frames, "dump-frames"},
};

int usage() {
  std::fprintf(stderr, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  quillmoor-data %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "quillmoor-data: unknown command \"%s\"\n", argv[1]);
  return usage();
}
