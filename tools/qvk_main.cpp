// qvk: packs a folder into a data archive, lists an archive, extracts one.
//   qvk pack SRC OUT [--format 0-6] [--compress] [--key STRING | --default-key]
//   qvk list ARCHIVE [--key STRING | --default-key]
//   qvk extract ARCHIVE TARGET [--key STRING | --default-key]
//   qvk --help
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_cipher.h"
#include "shell/command_line.h"
#include "tools/archive_writer.h"

namespace {

// Every message quotes its outside text (names, paths, words given) through printable_name.
int fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "qvk: %s\n", message.c_str());
  return status;
}

const char kUsage[] =
    "usage: qvk pack SRC OUT [--format 0-6] [--compress] [--key STRING | --default-key]\n"
    "       qvk list ARCHIVE [--key STRING | --default-key]\n"
    "       qvk extract ARCHIVE TARGET [--key STRING | --default-key]\n"
    "Packs the folder SRC into the data archive OUT (OUT itself left out), lists an archive, or\n"
    "unpacks one into the folder TARGET.\n"
    "  --format N     archive format 0 to 6 (default 5)\n"
    "  --compress     packs entries compressed (formats 2 to 6)\n"
    "  --key STRING   the key string (default: the game's); --default-key: none\n"
    "  -h, --help     shows this and exits\n";

// Errors stay one line each; the usage is a --help away. Status 2, as in the other programs.
int usage_error(const std::string& message) { return fail(message + " (qvk --help shows the usage)", 2); }

}  // namespace

static int program_main(int argc, char** argv) {
  std::vector<std::string> positional;
  qvk::PackOptions options;
  options.key_string = archive_cipher::kGameKeyString;
  bool key_given = false;
  if (command_line::asks_for_help(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--format") {
      std::string why;
      const char* value = command_line::take_value(argc, argv, &i, "a value 0 to 6", &why);
      unsigned long long format = 0;
      if (!value) return usage_error(why);
      if (!command_line::parse_whole(value, 6, &format)) return usage_error("--format needs a value 0 to 6");
      options.format = static_cast<int>(format);
    } else if (arg == "--compress") {
      options.compress = true;
    } else if (arg == "--key") {
      // Never an option as the key: "--key --default-key" is a missing key, not the key "--default-key".
      std::string why;
      const char* value = command_line::take_value(argc, argv, &i, "a key string (--default-key: none)", &why);
      if (!value) return usage_error(why);
      if (key_given) return usage_error("give one of --key and --default-key");
      options.key_string = value;
      options.use_key = true;
      key_given = true;
    } else if (arg == "--default-key") {
      if (key_given) return usage_error("give one of --key and --default-key");
      options.use_key = false;
      key_given = true;
    } else if (command_line::is_option(argv[i])) {
      return usage_error(command_line::unknown(argv[i]));
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) return usage_error("no command given");
  const std::string& command = positional[0];
  // The command's words after its name, as the usage names them and what each must name: fewer is
  // a missing one, a word more is not the command's, and an empty one names nothing.
  struct Operand {
    const char* name;
    const char* what;
  };
  auto wrong_words = [&](std::initializer_list<Operand> operands) -> int {
    std::string names;
    for (const Operand& o : operands) {
      if (!names.empty()) names += ' ';
      names += o.name;
    }
    if (positional.size() < operands.size() + 1) return usage_error("missing " + names + " after " + command);
    if (positional.size() > operands.size() + 1)
      return usage_error(command_line::unknown(positional[operands.size() + 1].c_str()));
    size_t at = 1;
    for (const Operand& o : operands)
      if (std::string why = command_line::empty_operand(positional[at++], o.name, o.what); !why.empty())
        return usage_error(why);
    return 0;
  };
  constexpr Operand kArchive{"ARCHIVE", "a file name"};
  const char* key = options.use_key ? options.key_string.c_str() : nullptr;
  std::string error;
  if (command == "pack") {
    if (const int bad = wrong_words({{"SRC", "a folder name"}, {"OUT", "a file name"}})) return bad;
    if (options.compress && options.format < 2) return usage_error("formats 0 and 1 cannot hold compressed entries");
    const std::string& out_path = positional[2];
    // OUT's folder is held from here, so the archive goes there however long the packing takes.
    HeldOutput out;
    if (!qvk::hold_pack_output(out_path, &out, &error)) return fail(error);
    if (!qvk::pack_folder(positional[1], out, options, &error)) return fail(error);
    return 0;
  }
  if (command == "list") {
    if (const int bad = wrong_words({kArchive})) return bad;
    // Printed as the walk goes: the open has checked the whole table and how deep its folders
    // nest, so the walk does not fail part way on an archive that opened.
    const auto print = [](const qvk::ListedEntry& e) {
      if (e.folder) {
        std::printf("%s/\n", e.shown.c_str());
      } else {
        std::printf("%s\t%llu\t%llu\n", e.shown.c_str(), static_cast<unsigned long long>(e.size),
                    static_cast<unsigned long long>(e.stored_size));
      }
    };
    if (!qvk::list_archive(positional[1], key, print, &error)) return fail(error);
    return 0;
  }
  if (command == "extract") {
    if (const int bad = wrong_words({kArchive, {"TARGET", "a folder name"}})) return bad;
    if (!qvk::extract_archive(positional[1], positional[2], key, &error)) return fail(error);
    return 0;
  }
  return usage_error("unknown command \"" + printable_name(command) + "\"");
}

int main(int argc, char** argv) {
  return run_main(program_main, argc, argv);
}
