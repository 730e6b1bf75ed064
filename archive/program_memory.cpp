// How every program starts and ends: a write past a file-size limit fails as on a full disk, memory
// running short is one line and status 1 rather than an abort, and standard output is checked
// before the program ends, so output that went nowhere is never a success.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "archive/archive.h"

namespace {

// The program's name for its last lines, from argv[0] without allocating: its last element when
// plain; anything else there is left out rather than escaped.
const char* plain_program_name(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] ? argv[0] : "";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  for (const char* p = name; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && !std::strchr("._+-", *p)) return "";
  return name;
}

void say(const char* name, const char* what) { std::fprintf(stderr, "%s%s%s\n", name, *name ? ": " : "", what); }

int run_reporting_memory(int (*body)(int, char**), int argc, char** argv) {
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing more may be allocated here: the name is written straight from argv.
    say(plain_program_name(argc, argv), "not enough memory");
    return 1;
  }
}

int finish_standard_output(int status, const char* name) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = flushed ? 0 : errno;
  if (flushed && !std::ferror(stdout)) return status;
  // A failure flushed away earlier left no reason behind.
  char what[160];
  std::snprintf(what, sizeof what, "cannot write to standard output%s%s", error != 0 ? ": " : "",
                error != 0 ? std::strerror(error) : "");
  say(name, what);
  // A program that failed already keeps its own status; the failure is said all the same.
  return status == 0 ? 1 : status;
}

}  // namespace

int run_main(int (*body)(int, char**), int argc, char** argv) {
  ignore_file_size_signal();
  const int status = run_reporting_memory(body, argc, argv);
  return finish_standard_output(status, plain_program_name(argc, argv));
}
