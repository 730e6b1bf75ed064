// The archive layer's part of the game library's start and end, and the file source through which
// the platform's picture and sound loaders read.
#include <cstdio>
#include <string>

#include "archive/archive_internal.h"
#include "platform/platform.h"
#include "platform/service_state.h"

namespace {

SERVICE_STATE std::string g_saved_directory;

// A picture or sound larger than it may be is refused from its size, which the archive layer knows
// before it unpacks a byte.
uintptr_t source_open(const char* path) {
  const uintptr_t id = g_stream_functions.open(path, 0, 1, 0);
  if (id == 0 || g_stream_functions.seek(id, 0, SEEK_END) != 0) return id;
  const int64_t size = g_stream_functions.tell(id);
  g_stream_functions.seek(id, 0, SEEK_SET);
  if (size <= kMostPictureOrSoundBytes) return id;
  g_stream_functions.close(id);
  const std::string why = "it is " + size_words(static_cast<uint64_t>(size)) + " (" + std::to_string(size) +
                          " bytes), more than a picture or sound may be (" + std::to_string(kMostPictureOrSoundBytes) +
                          " bytes)";
  log_unreadable_data(path, why.c_str());
  return 0;
}
int source_close(uintptr_t id) { return g_stream_functions.close(id); }
int64_t source_tell(uintptr_t id) { return g_stream_functions.tell(id); }
int source_seek(uintptr_t id, int64_t offset, int whence) { return g_stream_functions.seek(id, offset, whence); }
size_t source_read(void* buffer, size_t size, size_t count, uintptr_t id) {
  return g_stream_functions.read(buffer, size, count, id);
}

constexpr PlatformFileSource kStreamSource = {source_open, source_close, source_tell, source_seek, source_read};

}  // namespace

void archive_library_start() {
  init_archive_layer();
  install_user_stream_functions(nullptr);
  g_stream_functions.get_current_dir(&g_saved_directory);
  init_file_system();
  SetPlatformFileSource(&kStreamSource);
}

void archive_library_end() {
  terminate_file_system();
  if (!g_saved_directory.empty()) g_stream_functions.set_current_dir(g_saved_directory.c_str());
  end_archive_layer();
  SetPlatformFileSource(nullptr);
}
