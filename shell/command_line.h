// What every program's argument reading shares: --help and -h, telling an option from a value,
// taking the value after a flag, and numbers read whole and range-checked (never atoi's silent 0).
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive.h"

namespace command_line {

inline bool is_help(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// Help wins wherever it stands, even after a bad option.
inline bool asks_for_help(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (is_help(argv[i])) return true;
  return false;
}

// "-x" and "--name" are options; "-" alone and a negative number are not.
inline bool is_option(const char* arg) {
  if (arg[0] != '-' || arg[1] == '\0') return false;
  return !((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

// The value after the flag at argv[*i], stepping over it. nullptr with why set when there is none
// ("missing value after --dump": the flag is the last argument, or another option follows it) or
// when it is empty, which no option takes ("--dump needs a file name", `what` naming what it needs).
inline const char* take_value(int argc, char** argv, int* i, const char* what, std::string* why) {
  const std::string flag = printable_name(argv[*i]);
  if (*i + 1 >= argc || is_option(argv[*i + 1])) {
    *why = "missing value after " + flag;
    return nullptr;
  }
  const char* value = argv[++*i];
  if (*value == '\0') {
    *why = flag + " needs " + what;
    return nullptr;
  }
  return value;
}

// A word standing by its place (qvk's SRC, ARCHIVE) that is empty names nothing, and is refused as
// an empty option value is: "SRC needs a folder name". "" when it is given.
inline std::string empty_operand(const std::string& value, const char* name, const char* what) {
  return value.empty() ? std::string(name) + " needs " + what : std::string();
}

// A whole decimal number of digits only, at most max.
inline bool parse_whole(const char* text, unsigned long long max, unsigned long long* value) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  errno = 0;
  const unsigned long long v = std::strtoull(text, nullptr, 10);
  if (errno != 0 || v > max) return false;
  *value = v;
  return true;
}

// A count of passes (--frames, a movie's "# run:" line, a script's FROM and TO), read one way
// wherever it is: digits only, leading zeros allowed, at most 2^31 - 1.
inline constexpr long kMostPasses = 0x7fffffff;

// parse_whole into a long, for a max that fits one.
inline bool parse_count(const char* text, long max, long* value) {
  unsigned long long v = 0;
  if (!parse_whole(text, static_cast<unsigned long long>(max), &v)) return false;
  *value = static_cast<long>(v);
  return true;
}

inline bool parse_pass_count(const char* text, long* value) { return parse_count(text, kMostPasses, value); }

// A decimal number within [lo, hi]: an optional sign, digits with an optional fraction, and an
// optional exponent; nothing else around it (no spaces, hex, "inf" or "nan").
inline bool parse_decimal(const char* text, double lo, double hi, double* value) {
  if (!text || !*text) return false;
  auto digits = [](const char*& p) {
    const char* start = p;
    while (*p >= '0' && *p <= '9') ++p;
    return p != start;
  };
  const char* p = text;
  if (*p == '-' || *p == '+') ++p;
  bool mantissa = digits(p);
  if (*p == '.') {
    ++p;
    mantissa = digits(p) || mantissa;
  }
  if (!mantissa) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '-' || *p == '+') ++p;
    if (!digits(p)) return false;
  }
  if (*p != '\0') return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  *value = v;
  return true;
}

// The message for an argument that is not one of a program's options, quoted as outside text.
inline std::string unknown(const char* arg) {
  const std::string shown = printable_name(arg);
  return is_option(arg) ? "unknown option " + shown : "unknown argument \"" + shown + "\"";
}

// A bad command line: what is wrong and the usage on stderr, and the status that says so.
inline int refuse(const char* program, const std::string& message, const char* usage) {
  std::fprintf(stderr, "%s: %s\n%s", program, message.c_str(), usage);
  return 2;
}

}  // namespace command_line
