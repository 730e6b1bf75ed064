// Fuzz input: Ogg Vorbis files through the mixer's loader. The first byte chooses decoding
// at load or while playing and the number of copies, the next two a loop start in milliseconds;
// the rest is the file. A loaded sound is played looped, stopped, resumed and played over itself.
// The same input is replayed by the regression tests.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace fuzz {

inline void run_sound_input(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t flags = in.byte();
  const int loop_ms = in.byte() | (in.byte() << 8);
  write_file("sound.ogg", in.data, in.size);

  plat::set_stream_threshold_ms((flags & 1) ? 0 : 20000);
  const int handle = LoadSoundFile("sound.ogg", 1 + ((flags >> 1) & 3), 0);
  if (handle <= 0) return;
  std::vector<int16_t> out(2 * 4800);
  SetSoundLoopStartMs(loop_ms, handle);
  SetSoundVolume255(flags, handle);
  StartSound(handle, kPlayLoop, 1);
  for (int i = 0; i < 3; ++i) HeadlessMixAudio(out.data(), 4800);
  StopSound(handle);
  StartSound(handle, kPlayOnce, 0);
  StartSound(handle, kPlayOnce, 1);
  for (int i = 0; i < 3; ++i) HeadlessMixAudio(out.data(), 4800);
  IsSoundPlaying(handle);
  DeleteSound(handle);
  return;
}

}  // namespace fuzz
