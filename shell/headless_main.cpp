// quillmoor-headless --dir DIR --frames N [--script FILE] [--seed N] [--screenshot FILE.png]
// Runs the game without a window for N passes of the main loop with DIR as the working folder,
// then writes the last presented frame. Exit status: 0 done, 1 run failure, 2 bad arguments.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "shell/key_script.h"
#include "shell/shell.h"

namespace {

struct RunnerOptions {
  std::string dir;
  long frames = -1;
  std::string script_path;
  uint32_t seed = 1;
  std::string screenshot;
};

RunnerOptions g_options;
KeyScript g_script;
bool g_screenshot_failed = false;

int usage(const std::string& message) {
  std::fprintf(stderr, "quillmoor-headless: %s\n", message.c_str());
  std::fprintf(stderr,
               "usage: quillmoor-headless --dir DIR --frames N [--script FILE] [--seed N] "
               "[--screenshot FILE.png]\n");
  return 2;
}

bool parse_number(const char* text, unsigned long max, unsigned long& value) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  errno = 0;
  value = std::strtoul(text, nullptr, 10);
  return errno == 0 && value <= max;
}

// Paths given on the command line are relative to where the runner was started, not to DIR.
std::string absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

void frame_hook(int passes_done) {
  if (passes_done == 0) SetRandomSeed(g_options.seed);
  if (passes_done >= g_options.frames) {
    if (!g_options.screenshot.empty() && HeadlessSaveScreenshot(g_options.screenshot.c_str()) != 0) {
      g_screenshot_failed = true;
    }
    HeadlessRequestClose();
    return;
  }
  uint8_t keys[256];
  key_script_keys_for_pass(g_script, passes_done + 1, keys);
  HeadlessSetKeyboard(keys);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return usage("missing value after " + flag);
    const char* value = argv[++i];
    unsigned long number = 0;
    if (flag == "--dir") {
      g_options.dir = value;
    } else if (flag == "--frames") {
      if (!parse_number(value, INT_MAX, number)) return usage("--frames needs a whole number");
      g_options.frames = static_cast<long>(number);
    } else if (flag == "--script") {
      g_options.script_path = value;
    } else if (flag == "--seed") {
      if (!parse_number(value, UINT32_MAX, number)) return usage("--seed needs a whole number below 2^32");
      g_options.seed = static_cast<uint32_t>(number);
    } else if (flag == "--screenshot") {
      g_options.screenshot = absolute(value);
    } else {
      return usage("unknown option " + flag);
    }
  }
  if (g_options.dir.empty()) return usage("--dir is required");
  if (g_options.frames < 0) return usage("--frames is required");

  if (!g_options.script_path.empty()) {
    std::string error;
    if (!load_key_script(g_options.script_path, g_script, error)) return usage(error);
  }

  if (mkdir(g_options.dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "quillmoor-headless: cannot create %s: %s\n", g_options.dir.c_str(), std::strerror(errno));
    return 1;
  }
  if (chdir(g_options.dir.c_str()) != 0) {
    std::fprintf(stderr, "quillmoor-headless: cannot enter %s: %s\n", g_options.dir.c_str(), std::strerror(errno));
    return 1;
  }

  SetHeadlessMode(1);
  SetRandomSeed(g_options.seed);
  g_loop_frame_hook = frame_hook;
  WinMain();

  if (g_screenshot_failed) {
    std::fprintf(stderr, "quillmoor-headless: cannot write the screenshot %s\n", g_options.screenshot.c_str());
    return 1;
  }
  return 0;
}
