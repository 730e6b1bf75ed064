#include "archive/archive.h"

#include "platform/platform.h"

// Until the archive reader exists the platform reads plain files.
void archive_library_start() { SetPlatformFileSource(nullptr); }
void archive_library_end() {}
