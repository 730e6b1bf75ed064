// Stand-in for the archive settings until the archive layer provides them.
#include "archive/archive.h"

int SetUseArchiveFlag(int) { return 0; }
int SetArchiveExtension(const char*) { return 0; }
int SetArchiveKeyString(const char*) { return 0; }
