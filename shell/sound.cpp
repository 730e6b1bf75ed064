// Music, sound effects and voices: every sound starts here, at the volume of the option levels of
// the slot in play.
#include <cstdio>

#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

// Loaded handles indexed by track, effect number and action-voice number; set_music_volume treats
// -1 in the music table as a track that failed to load.
int g_music_handles[64];
int g_se_handles[128];
int g_action_voice_handles[256];
// Talk voices by set and line, loaded on first use by play_character_voice; a 0 marks a line not
// loaded yet.
int g_voice_handles[32][256];
int g_current_music;
int g_area_music;
// The voice that play_character_voice started last, so the next call can stop it first.
int g_last_voice_set;
int g_last_voice_line;

namespace {

constexpr int kMusicEntries = 64;
constexpr int kStoppedMusicEntries = 32;
constexpr int kVoiceSets = 32;
constexpr int kVoiceLines = 256;

// True when i indexes the array passed in; N comes from the array type, so the bound follows each
// table's own size.
template <typename T, int N>
constexpr bool in_table(const T (&)[N], int i) {
  return i >= 0 && i < N;
}

bool plays_once(int track) {
  switch (track) {
    case 0: case 16: case 18: case 19: case 20: case 22: return true;
    default: return false;
  }
}

void stop_last_voice() {
  if (g_last_voice_set >= 0 && g_last_voice_set < kVoiceSets && g_last_voice_line >= 0 &&
      g_last_voice_line < kVoiceLines) {
    StopSound(g_voice_handles[g_last_voice_set][g_last_voice_line]);
  }
}

}  // namespace

// The caller's fraction is widened before anything else: in single precision 0.15 x 60 rounds to
// exactly 9 and the voice comes out at 59 instead of 60.
int sound_volume(SoundKind kind, float v) {
  const double fraction = v;
  switch (kind) {
    case SoundKind::kMusic:
      // Music ignores v: an option level of 4 gives 4 x 240 x 0.25 = 240.
      return static_cast<int>(checked_volume_level(0) * 240 * 0.25);
    case SoundKind::kEffect:
      // Example: v = 0.3 gives 75, the same as option level 1 at 75 x 1; likewise v = 0.15 for an
      // action voice gives 60.
      return v < 0 ? 75 * checked_volume_level(1) : static_cast<int>(fraction * 75 / 0.3);
    case SoundKind::kActionVoice:
      return v < 0 ? 60 * checked_volume_level(3) : static_cast<int>(fraction * 60 / 0.15000000596046448);
    case SoundKind::kTalkVoice:
      return v < 0 ? 100 * checked_volume_level(2) : static_cast<int>(fraction * 100 / 0.75);
  }
  return 0;
}

int music_fade_volume(float fraction) { return static_cast<int>(static_cast<double>(fraction) * 240); }

void play_music(int track, int restart) {
  if (g_music_enabled != 1 || !in_table(g_music_handles, track)) return;
  const int handle = g_music_handles[track];
  // A track already playing is left running rather than restarted, so calling this every frame
  // does nothing more.
  if (IsSoundPlaying(handle)) return;
  // Other music stops before the new track starts; stop_all_music covers table entries 0-31.
  stop_all_music();
  SetSoundVolume255(sound_volume(SoundKind::kMusic, -1.0f), handle);
  if (plays_once(track)) {
    StartSound(handle, kPlayOnce, 1);
  } else {
    // restart 1, as pause_or_resume_music passes it, gives StartSound 0 as its last argument; any
    // other value gives 1.
    StartSound(handle, kPlayLoop, restart == 1 ? 0 : 1);
  }
  g_current_music = track;
}

void stop_all_music() {
  for (int t = 0; t < kStoppedMusicEntries; ++t) StopSound(g_music_handles[t]);
}

void pause_or_resume_music(int resume) {
  // In area 14 neither pausing nor resuming touches the music.
  if (Area == 14) return;
  if (resume == 0) {
    if (in_table(g_music_handles, g_current_music)) StopSound(g_music_handles[g_current_music]);
  } else if (resume == 1) {
    play_music(g_current_music, 1);
  }
}

// A track that failed to load (-1) is passed over, so the tracks after it still follow the fade.
void set_music_volume(float fraction) {
  const int volume = music_fade_volume(fraction);
  for (int t = 0; t < kMusicEntries; ++t) {
    if (g_music_handles[t] == -1) continue;
    SetSoundVolume255(volume, g_music_handles[t]);
  }
}

void play_area_music() {
  // Areas 0-15 pick track 4 + Area / 2, so areas 8 and 9 both get track 8; any other area replays
  // the last area track chosen.
  if (Area >= 0 && Area / 2 <= 7) g_area_music = 4 + Area / 2;
  play_music(g_area_music, 0);
}

void play_sound_effect(int n, float v) {
  if (!in_table(g_se_handles, n)) return;
  SetSoundVolume255(sound_volume(SoundKind::kEffect, v), g_se_handles[n]);
  StartSound(g_se_handles[n], kPlayOnce, 1);
}

void play_action_voice(int n, float v) {
  if (!in_table(g_action_voice_handles, n)) return;
  SetSoundVolume255(sound_volume(SoundKind::kActionVoice, v), g_action_voice_handles[n]);
  StartSound(g_action_voice_handles[n], kPlayOnce, 1);
}

void play_character_voice(int set, int line, float v) {
  stop_last_voice();
  // -1, -1 only silences the previous voice.
  if (set == -1 && line == -1) return;
  // Character 1 uses the sets ten above character 0's, and the bounds check runs after this shift.
  if (checked_slot_character() == 1) set += 10;
  if (set < 0 || set >= kVoiceSets || line < 0 || line >= kVoiceLines) return;
  int& handle = g_voice_handles[set][line];
  if (handle == 0) {
    char path[64];
    std::snprintf(path, sizeof path, "sound/cv/%02d_%02d.ogg", set, line);
    // The load's result stays in the table, so later calls reuse it.
    handle = LoadSoundFile(path, 3, -1);
  }
  SetSoundVolume255(sound_volume(SoundKind::kTalkVoice, v), handle);
  StartSound(handle, kPlayOnce, 1);
  g_last_voice_set = set;
  g_last_voice_line = line;
}
