// qvk: packs a folder into a data archive, lists an archive, extracts one.
//   qvk pack DIR OUT [--format 0-6] [--compress] [--key STRING | --default-key]
//   qvk list ARCHIVE [--key STRING | --default-key]
//   qvk extract ARCHIVE DIR [--key STRING | --default-key]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_cipher.h"
#include "tools/archive_writer.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "qvk: %s\n", message.c_str());
  return 1;
}

const char kUsage[] =
    "usage: qvk pack DIR OUT [--format 0-6] [--compress] [--key STRING | --default-key] | "
    "qvk list ARCHIVE [--key ...] | qvk extract ARCHIVE DIR [--key ...]";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  qvk::PackOptions options;
  options.key_string = archive_cipher::kGameKeyString;
  bool key_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--format") {
      if (i + 1 >= argc) return fail("--format needs a value 0 to 6");
      const std::string value = argv[++i];
      if (value.size() != 1 || value[0] < '0' || value[0] > '6') return fail("--format needs a value 0 to 6");
      options.format = value[0] - '0';
    } else if (arg == "--compress") {
      options.compress = true;
    } else if (arg == "--key") {
      if (i + 1 >= argc) return fail("--key needs a string");
      if (key_given) return fail("give one of --key and --default-key");
      options.key_string = argv[++i];
      options.use_key = !options.key_string.empty();
      key_given = true;
    } else if (arg == "--default-key") {
      if (key_given) return fail("give one of --key and --default-key");
      options.use_key = false;
      key_given = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return fail("unknown option " + arg + "; " + kUsage);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) return fail(kUsage);
  const std::string& command = positional[0];
  const char* key = options.use_key ? options.key_string.c_str() : nullptr;
  std::string error;
  if (command == "pack") {
    if (positional.size() != 3) return fail(kUsage);
    if (options.compress && options.format < 2) return fail("formats 0 and 1 cannot hold compressed entries");
    if (!qvk::pack_folder(positional[1], positional[2], options, &error)) return fail(error);
    return 0;
  }
  if (command == "list") {
    if (positional.size() != 2) return fail(kUsage);
    std::vector<qvk::ListedEntry> entries;
    if (!qvk::list_archive(positional[1], key, &entries, &error)) return fail(error);
    for (const qvk::ListedEntry& e : entries) {
      if (e.folder) {
        std::printf("%s/\n", e.path.c_str());
      } else {
        std::printf("%s\t%llu\t%llu\n", e.path.c_str(), static_cast<unsigned long long>(e.size),
                    static_cast<unsigned long long>(e.stored_size));
      }
    }
    return 0;
  }
  if (command == "extract") {
    if (positional.size() != 3) return fail(kUsage);
    if (!qvk::extract_archive(positional[1], positional[2], key, &error)) return fail(error);
    return 0;
  }
  return fail("unknown command " + command + "; " + kUsage);
}
