// The 23 music tracks, the same for every language, and the points looped tracks return to.
#include <cstdio>

#include "platform/platform.h"
#include "resources/loaders.h"
#include "shell/sound.h"

namespace {

constexpr int kTrackCount = 23;
// Loop start in milliseconds; 0 for the tracks that play once.
constexpr int kLoopStartMs[kTrackCount] = {
    0,     17454, 3759, 12779, 9629,  7116, 3692, 766, 747, 1714, 1251, 7502,
    10313, 5058,  32953, 8470, 0,     13892, 0,   0,   0,   6997, 0,
};

}  // namespace

void load_music() {
  for (int t = 0; t < kTrackCount; ++t) {
    std::snprintf(g_path_buffer, sizeof g_path_buffer, "sound/bgm%02d.ogg", t);
    g_music_handles[t] = LoadSoundFile(g_path_buffer, 3, -1);
    SetSoundVolume255(127, g_music_handles[t]);
  }
  for (int t = 0; t < kTrackCount; ++t) {
    if (kLoopStartMs[t] > 0) SetSoundLoopStartMs(kLoopStartMs[t], g_music_handles[t]);
  }
}
