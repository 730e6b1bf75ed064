#include "shell/key_script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sstream>

#include "archive/archive.h"
#include "platform/platform.h"

namespace {

struct NamedKey {
  const char* name;
  int code;
};

constexpr NamedKey kKeyNames[] = {
    {"UP", scan::kUp}, {"DOWN", scan::kDown}, {"LEFT", scan::kLeft}, {"RIGHT", scan::kRight},
    {"Z", scan::kZ},   {"X", scan::kX},       {"C", scan::kC},       {"V", scan::kV},
    {"A", scan::kA},   {"S", scan::kS},       {"D", scan::kD},       {"E", scan::kE},
    {"O", scan::kO},   {"SPACE", scan::kSpace}, {"DELETE", scan::kDelete},
};

// A decimal number without sign or trailing characters, at most max.
bool parse_decimal(const std::string& word, long max, long& value) {
  if (word.empty() || word.size() > 10) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  value = std::strtol(word.c_str(), nullptr, 10);
  return value <= max;
}

}  // namespace

int key_code_from_name(const std::string& name) {
  for (const NamedKey& key : kKeyNames) {
    if (name == key.name) return key.code;
  }
  return -1;
}

bool parse_key_script(const std::string& text, KeyScript& out, std::string& error) {
  out.clear();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty()) continue;

    const std::string where = "line " + std::to_string(number) + ": ";
    long from = 0, to = 0;
    if (parts.size() < 3) {
      error = where + "expected FROM TO KEY...";
      return false;
    }
    if (!parse_decimal(parts[0], 0x7fffffff, from) || from < 1 ||
        !parse_decimal(parts[1], 0x7fffffff, to)) {
      error = where + "FROM and TO must be pass numbers from 1";
      return false;
    }
    if (to < from) {
      error = where + "TO is before FROM";
      return false;
    }
    KeyScriptLine entry{static_cast<int>(from), static_cast<int>(to), {}};
    for (size_t i = 2; i < parts.size(); ++i) {
      int code = key_code_from_name(parts[i]);
      long number_code = 0;
      if (code < 0 && parse_decimal(parts[i], 255, number_code)) code = static_cast<int>(number_code);
      if (code < 0) {
        error = where + "unknown key '" + printable_name(parts[i]) + "'";
        return false;
      }
      entry.codes.push_back(code);
    }
    out.push_back(std::move(entry));
  }
  return true;
}

bool load_key_script(const std::string& path, KeyScript& out, std::string& error, std::string* text_read) {
  out.clear();
  // Only a plain file: /dev/zero would be read forever, a pipe would hold the start. Its size is
  // looked at first, so a file too long is refused unopened; the read still stops past the limit
  // should the file grow in between.
  const std::string shown = printable_name(path);
  std::string text, why;
  bool too_long = false;
  if (!read_named_file(path.c_str(), kMaxKeyScriptBytes, &text, &why, &too_long)) {
    error = too_long ? shown + ": longer than a script may be (" + std::to_string(kMaxKeyScriptBytes >> 20) + " MiB)"
                     : "cannot read " + shown + ": " + why;
    return false;
  }
  if (!parse_key_script(text, out, error)) {
    error = shown + ": " + error;
    return false;
  }
  if (text_read) *text_read = std::move(text);
  return true;
}

bool movie_run_passes(const std::string& text, long* passes, std::string& why) {
  constexpr char kRunLine[] = "# run: ";
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line) && line.rfind(kRunLine, 0) != 0) {
  }
  if (line.rfind(kRunLine, 0) != 0) {
    why = "no '# run:' line says how many passes it covers";
    return false;
  }
  std::istringstream words(line.substr(sizeof kRunLine - 1));
  bool found = false;
  for (std::string word; words >> word;) {
    if (word != "--frames") continue;
    std::string count;
    // Read as the runner reads --frames: the last one given counts.
    if (!(words >> count) || !parse_decimal(count, 0x7fffffff, *passes)) {
      why = "its '# run:' line needs a whole number of passes up to 2147483647 after --frames";
      return false;
    }
    found = true;
  }
  if (!found) why = "its '# run:' line has no --frames";
  return found;
}

void key_script_keys_for_pass(const KeyScript& script, int pass, uint8_t keys[256]) {
  std::memset(keys, 0, 256);
  for (const KeyScriptLine& line : script) {
    if (pass < line.from || pass > line.to) continue;
    for (int code : line.codes) keys[code & 255] = 1;
  }
}
