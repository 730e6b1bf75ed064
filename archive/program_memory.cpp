// Memory running short in a program: one line and status 1, never an abort.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "archive/archive.h"

int run_main_reporting_memory(int (*body)(int, char**), int argc, char** argv) {
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing more may be allocated here: the name is written straight from argv.
    const char* name = argc > 0 && argv[0] ? argv[0] : "";
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    // A program's own name is plain; anything else in argv[0] is left out rather than escaped.
    bool plain = true;
    for (const char* p = name; *p; ++p) plain = plain && (std::isalnum(static_cast<unsigned char>(*p)) || std::strchr("._+-", *p));
    std::fprintf(stderr, "%s%snot enough memory\n", plain ? name : "", plain && *name ? ": " : "");
    return 1;
  }
}
