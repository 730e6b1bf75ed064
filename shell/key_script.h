// Scripted keyboard input for headless runs: lines "FROM TO KEY..." hold the keys from pass FROM
// through pass TO (passes count from 1, digits only, as --frames is read). Keys are names (UP DOWN
// LEFT RIGHT Z X C V A S D E O SPACE DELETE) or decimal scan codes 0..255; '#' starts a comment. A
// byte-order mark before the first line is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KeyScriptLine {
  int from;
  int to;
  std::vector<int> codes;
};

using KeyScript = std::vector<KeyScriptLine>;

// False with a message naming the line on a malformed script; out then holds the lines before it.
bool parse_key_script(const std::string& text, KeyScript& out, std::string& error);
// The longest script file taken: the longest movie is well under a megabyte.
constexpr size_t kMaxKeyScriptBytes = size_t{16} << 20;
// Refuses anything but a plain file (a pipe, a device, a folder) without opening it, and a file
// longer than kMaxKeyScriptBytes, with a message naming the path. text, when given, receives the
// file as read.
bool load_key_script(const std::string& path, KeyScript& out, std::string& error, std::string* text = nullptr);
// The passes a stored movie covers: the --frames of its "# run: ARGS" line (the first line that
// starts so; the runner's other arguments beside it, each written as movie_word writes it), 0 to
// 2^31 - 1. Nothing else in the text counts, a comment that mentions --frames included. False with
// why when there is no such line or number.
bool movie_run_passes(const std::string& text, long* passes, std::string& why);
// An argument as a movie's header lines hold it: escaped as printable_name escapes it, spaces too,
// so it stays one word and cannot begin a line of its own; read_printable reads it back.
std::string movie_word(std::string_view arg);
// The keyboard state of pass `pass`: every key of every line covering it is down.
void key_script_keys_for_pass(const KeyScript& script, int pass, uint8_t keys[256]);
// Scan code of a key name, or -1.
int key_code_from_name(const std::string& name);
