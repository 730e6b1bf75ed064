// The file source the picture and sound loaders read through: plain files until the data-archive
// layer installs its own.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "archive/archive.h"
#include "platform/internal.h"
#include "platform/service_state.h"

namespace {
// Only a plain file, opened without waiting on anything: a picture named on a command line may be
// a pipe or a device.
uintptr_t plain_open(const char* path) {
  std::string why;
  const int fd = open_named_file(path, &why);
  if (fd < 0) return 0;
  FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return reinterpret_cast<uintptr_t>(f);
}
int plain_close(uintptr_t id) { return std::fclose(reinterpret_cast<FILE*>(id)) == 0 ? 0 : -1; }
int64_t plain_tell(uintptr_t id) { return std::ftell(reinterpret_cast<FILE*>(id)); }
int plain_seek(uintptr_t id, int64_t offset, int whence) {
  return std::fseek(reinterpret_cast<FILE*>(id), static_cast<long>(offset), whence) == 0 ? 0 : -1;
}
size_t plain_read(void* buffer, size_t size, size_t count, uintptr_t id) {
  return std::fread(buffer, size, count, reinterpret_cast<FILE*>(id));
}
const PlatformFileSource kPlainSource = {plain_open, plain_close, plain_tell, plain_seek, plain_read};
SERVICE_STATE PlatformFileSource g_source = kPlainSource;
}  // namespace

void SetPlatformFileSource(const PlatformFileSource* source) { g_source = source ? *source : kPlainSource; }
const PlatformFileSource& GetPlatformFileSource() { return g_source; }

namespace plat {

void log_undecodable(const char* path, const char* why) { log_unreadable_data(path, why ? why : "it is damaged"); }

bool read_whole_file(const char* path, std::vector<uint8_t>* out) {
  out->clear();
  if (!path) return false;
  const PlatformFileSource src = g_source;
  uintptr_t id = src.open(path);
  if (id == 0) return false;
  bool ok = false;
  int64_t size = -1;
  if (src.seek(id, 0, SEEK_END) == 0) size = src.tell(id);
  if (src.seek(id, 0, SEEK_SET) != 0) size = -1;
  if (size >= 0 && size <= kMostPictureOrSoundBytes) {
    out->resize(static_cast<size_t>(size));
    ok = size == 0 || src.read(out->data(), 1, out->size(), id) == out->size();
  } else if (size < 0) {
    // A source that cannot tell its size is read in pieces until it stops.
    ok = true;
    uint8_t chunk[65536];
    for (;;) {
      size_t got = src.read(chunk, 1, sizeof chunk, id);
      if (got == 0) break;
      out->insert(out->end(), chunk, chunk + got);
      if (static_cast<int64_t>(out->size()) > kMostPictureOrSoundBytes) {
        ok = false;
        break;
      }
    }
  }
  src.close(id);
  if (!ok) out->clear();
  return ok;
}

}  // namespace plat
