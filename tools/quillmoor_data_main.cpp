// quillmoor-data: tools over the game's own data tables.
//   dump-frames         every staged frame of every frame table, one CSV line each
//   dump-layouts        every row the built-in layouts fill, area by area, as CSV
//   check-layouts       the built-in stage layouts against their facts files
//   build-placeholder   the placeholder data set, pictures, sounds and tables, into a folder
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "layouts/layout_facts.h"
#include "shell/command_line.h"
#include "tools/frame_dump.h"
#include "tools/layout_dump.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_folder.h"

namespace {

int run_dump_frames(int argc, char** argv) {
  if (argc != 0) {
    std::fprintf(stderr, "quillmoor-data dump-frames: %s\n", command_line::unknown(argv[0]).c_str());
    return 2;
  }
  write_frame_dump(stdout);
  return 0;
}

int run_dump_layouts(int argc, char** argv) {
  if (argc != 0) {
    std::fprintf(stderr, "quillmoor-data dump-layouts: %s\n", command_line::unknown(argv[0]).c_str());
    return 2;
  }
  write_layout_dump(stdout);
  return 0;
}

int run_check_layouts(int argc, char** argv) {
  std::vector<int> stages;
  std::string facts_dir = layout_facts_path(0);
  facts_dir = facts_dir.substr(0, facts_dir.rfind('/'));
  for (int i = 0; i < argc; ++i) {
    unsigned long long stage = 0;
    if (std::strcmp(argv[i], "--facts") == 0) {
      std::string why;
      const char* value = command_line::take_value(argc, argv, &i, "a folder name", &why);
      if (!value) {
        std::fprintf(stderr, "quillmoor-data check-layouts: %s\n", why.c_str());
        return 2;
      }
      facts_dir = value;
    } else if (command_line::parse_whole(argv[i], 7, &stage)) {
      stages.push_back(static_cast<int>(stage));
    } else if (std::string why = command_line::empty_operand(argv[i], "STAGE", "a number 0-7"); !why.empty()) {
      std::fprintf(stderr, "quillmoor-data check-layouts: %s\n", why.c_str());
      return 2;
    } else {
      std::fprintf(stderr, "quillmoor-data check-layouts: %s\n",
                   command_line::is_option(argv[i]) ? command_line::unknown(argv[i]).c_str()
                                                    : ("no stage " + printable_name(argv[i]) + " (0-7)").c_str());
      return 2;
    }
  }
  if (stages.empty())
    for (int stage = 0; stage <= 7; ++stage) stages.push_back(stage);
  const int violations = write_layout_check(stdout, stages, facts_dir);
  if (violations < 0) return 2;
  return violations == 0 ? 0 : 1;
}

int run_build_placeholder(int argc, char** argv) {
  PlaceholderOptions options;
  const char* dir = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--loose") == 0) {
      options.loose = true;
    } else if (std::strcmp(argv[i], "--short-sounds") == 0) {
      options.short_sounds = true;
    } else if (std::strcmp(argv[i], "--language-0-only") == 0) {
      options.languages = {0};
    } else if (command_line::is_option(argv[i]) || dir) {
      std::fprintf(stderr, "quillmoor-data build-placeholder: %s\n", command_line::unknown(argv[i]).c_str());
      return 2;
    } else {
      dir = argv[i];
    }
  }
  if (!dir || !*dir) {
    std::fprintf(stderr, "quillmoor-data build-placeholder: no folder given\n");
    return 2;
  }
  // A folder above DIR that is something else is named before anything is tried: the build could
  // only say that DIR is not there.
  if (const std::string above = folder_above_words(dir, true); !above.empty()) {
    std::fprintf(stderr, "quillmoor-data build-placeholder: %s: %s\n", printable_name(dir).c_str(),
                 printable_name(above).c_str());
    return 1;
  }
  options.notice = [](const std::string& line) {
    std::printf("%s\n", printable_name(line).c_str());
    std::fflush(stdout);
  };
  const auto start = std::chrono::steady_clock::now();
  PlaceholderSummary summary;
  std::string error;
  hold_stop_signals();
  bool built = false;
  try {
    built = build_placeholder_data(dir, options, &summary, &error);
  } catch (...) {
    // The build took what it made with it on the way out; a stop asked for meanwhile still ends
    // the program by its signal.
    end_if_stop_signal_held();
    throw;
  }
  if (!built) {
    // A failure of its own (a full disk at the swap, say) is said even when a stop came meanwhile;
    // a build that stopped for the signal says nothing, as the signal itself tells.
    // The message names paths below DIR, which is outside text; the rest of it has nothing to escape.
    if (error != kStoppedBySignal || stop_signal_held() == 0)
      std::fprintf(stderr, "quillmoor-data build-placeholder: %s\n", printable_name(error).c_str());
    end_if_stop_signal_held();
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char took[32];
  std::snprintf(took, sizeof took, "%.1f s", seconds);
  std::string line = "placeholder data in " + std::string(dir) + ": " + std::to_string(summary.files) + " files, " +
                     size_words(summary.bytes) + ", " + took;
  // A stop that came once the swap had begun found the new set going in: it stands, which the user
  // would not guess from a program ended by a signal.
  if (const int stop = stop_signal_held(); stop != 0) {
    std::string kept;
    for (const std::string& part : summary.kept)
      kept += (kept.empty() ? "" : ", ") + (std::filesystem::path(dir) / part).string();
    line += std::string("; stopped by ") + stop_signal_name(stop) + " after the new set went in, so it stands" +
            (kept.empty() ? "" : ", beside the old parts kept (" + kept + ")");
  }
  std::printf("%s\n", printable_name(line).c_str());
  std::fflush(stdout);
  end_if_stop_signal_held();
  return 0;
}

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

constexpr Command kCommands[] = {
    {"dump-frames", run_dump_frames, "dump-frames          every frame of every sprite sheet, as CSV"},
    {"dump-layouts", run_dump_layouts, "dump-layouts         every row the built-in layouts fill, area by area"},
    {"check-layouts", run_check_layouts,
     "check-layouts [STAGE...] [--facts DIR]  the built-in layouts against their facts"},
    {"build-placeholder", run_build_placeholder,
     "build-placeholder DIR [--loose] [--short-sounds] [--language-0-only]  the free data set into DIR"},
};

int usage(FILE* to) {
  std::fprintf(to, "usage: quillmoor-data COMMAND [ARGUMENTS]\n");
  for (const Command& c : kCommands) std::fprintf(to, "  quillmoor-data %s\n", c.usage);
  std::fprintf(to, "  quillmoor-data -h | --help\n");
  return to == stdout ? 0 : 2;
}

}  // namespace

static int program_main(int argc, char** argv) {
  if (command_line::asks_for_help(argc, argv)) return usage(stdout);
  if (argc < 2) return usage(stderr);
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "quillmoor-data: %s\n",
               command_line::is_option(argv[1]) ? command_line::unknown(argv[1]).c_str()
                                                : ("unknown command \"" + printable_name(argv[1]) + "\"").c_str());
  return usage(stderr);
}

int main(int argc, char** argv) {
  return run_main(program_main, argc, argv);
}
