// The test program's own renameat2 and renameat, which stand in for the C library's for every caller
// in it: a test makes a rename fail, or stops the process at one, to see what a build leaves.
#pragma once

#include <functional>

// While set, renameat2 with RENAME_EXCHANGE fails with EINVAL, as on a file system that cannot.
extern bool g_refuse_exchange;

// Called before every renameat2 and renameat in the test program with its arguments (flags 0 for
// renameat): 0 lets it run, any other value fails it with that errno. Tests put it back to empty.
using RenameFault = std::function<int(int from_dir, const char* from, int to_dir, const char* to, unsigned flags)>;
extern RenameFault g_rename_fault;
