/*
 * Parses key scripts, loads them from plain files, and turns them into one keyboard state per
 * pass; it also reads a stored movie's pass count from its "# run:" line. load_key_script reads
 * the file with read_named_file and hands the text to parse_key_script, which builds one
 * KeyScriptLine per non-empty line. The runner then asks key_script_keys_for_pass for each pass in
 * turn. movie_word escapes a header argument with printable_name, and movie_run_passes reads such
 * words back with read_printable.
 */
#include "shell/key_script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "platform/platform.h"
#include "shell/command_line.h"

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

// Some editors save a text file with a byte-order mark first: the text is read as without it.
std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view kMark = "\xef\xbb\xbf";
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

}  // namespace

int key_code_from_name(const std::string& name) {
  for (const NamedKey& key : kKeyNames) {
    if (name == key.name) return key.code;
  }
  return -1;
}

bool parse_key_script(const std::string& text, KeyScript& out, std::string& error) {
  // Cleared first, so after a failure out holds only the lines before the bad one.
  out.clear();
  std::istringstream lines{std::string(without_byte_order_mark(text))};
  std::string line;
  // Every line is counted, blank and comment-only ones included, so messages name the line as it
  // appears in the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    const size_t hash = line.find('#');
    // The comment is cut off before splitting, so "10 20 Z # hold" yields three words.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty()) continue;

    // What the line cannot take is quoted, escaped.
    const std::string where = "line " + std::to_string(number) + ": ";
    long from = 0, to = 0;
    if (parts.size() < 3) {
      std::string given = parts[0];
      for (size_t i = 1; i < parts.size(); ++i) given += " " + parts[i];
      error = where + "expected FROM TO KEY..., not '" + printable_name(given) + "'";
      return false;
    }
    // The message quotes FROM when FROM itself failed, otherwise TO.
    const bool from_read = command_line::parse_pass_count(parts[0].c_str(), &from) && from >= 1;
    if (!from_read || !command_line::parse_pass_count(parts[1].c_str(), &to)) {
      error = where + "FROM and TO must be pass numbers from 1, not '" + printable_name(parts[from_read ? 1 : 0]) + "'";
      return false;
    }
    if (to < from) {
      error = where + "TO is before FROM";
      return false;
    }
    KeyScriptLine entry{static_cast<int>(from), static_cast<int>(to), {}};
    for (size_t i = 2; i < parts.size(); ++i) {
      int code = key_code_from_name(parts[i]);
      unsigned long long number_code = 0;
      // A name is tried first, then a decimal code up to 255. Repeated codes are kept and simply
      // set the same key again.
      if (code < 0 && command_line::parse_whole(parts[i].c_str(), 255, &number_code)) code = static_cast<int>(number_code);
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
    // The limit is shown in MiB: 16 << 20 shifted back gives 16.
    error = too_long ? shown + ": longer than a script may be (" + std::to_string(kMaxKeyScriptBytes >> 20) + " MiB)"
                     : "cannot read " + shown + ": " + why;
    return false;
  }
  if (!parse_key_script(text, out, error)) {
    error = shown + ": " + error;
    return false;
  }
  // The text is handed over only once it has parsed.
  if (text_read) *text_read = std::move(text);
  return true;
}

bool movie_run_passes(const std::string& text, long* passes, std::string& why) {
  constexpr char kRunLine[] = "# run: ";
  std::istringstream lines{std::string(without_byte_order_mark(text))};
  std::string line;
  // Stops at the first line that starts with "# run: "; later ones are never read.
  while (std::getline(lines, line) && line.rfind(kRunLine, 0) != 0) {
  }
  if (line.rfind(kRunLine, 0) != 0) {
    why = "no '# run:' line says how many passes it covers";
    return false;
  }
  // Its words are written escaped, as every argument in a movie is.
  std::istringstream words(line.substr(sizeof kRunLine - 1));
  std::vector<std::string> args;
  // A word is pushed only after read_printable succeeds, since the increment runs after the body.
  for (std::string word, arg; words >> word; args.push_back(arg)) {
    if (!read_printable(word, &arg)) {
      why = "its '# run:' line holds a broken escape in '" + printable_name(word) + "'";
      return false;
    }
  }
  bool found = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--frames") continue;
    // Read as the runner reads --frames: the last one given counts.
    if (i + 1 == args.size() || !command_line::parse_pass_count(args[++i].c_str(), passes)) {
      why = "its '# run:' line needs a whole number of passes up to 2147483647 after --frames";
      return false;
    }
    found = true;
  }
  if (!found) why = "its '# run:' line has no --frames";
  return found;
}

// The space is escaped as well, so the argument stays one word on the "# run:" line.
std::string movie_word(std::string_view arg) { return printable_name(arg, " "); }

void key_script_keys_for_pass(const KeyScript& script, int pass, uint8_t keys[256]) {
  // Every key starts up on each call, and lines that overlap add their keys together: with "1 10
  // Z" and "5 20 X", pass 7 holds both Z and X.
  std::memset(keys, 0, 256);
  for (const KeyScriptLine& line : script) {
    if (pass < line.from || pass > line.to) continue;
    for (int code : line.codes) keys[code & 255] = 1;
  }
}
