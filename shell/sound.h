// Music, sound effects and voices: handle tables and the calls every screen uses.
#pragma once

extern int g_music_handles[64];
extern int g_se_handles[128];
extern int g_action_voice_handles[256];
extern int g_voice_handles[32][256];
extern int g_current_music;
extern int g_area_music;
extern int g_last_voice_set;
extern int g_last_voice_line;

void play_music(int track, int restart);
void stop_all_music();
void pause_or_resume_music(int resume);
void set_music_volume(float fraction);
void play_area_music();
// v < 0 takes the volume of the option level.
void play_sound_effect(int n, float v);
void play_action_voice(int n, float v);
void play_character_voice(int set, int line, float v);

// The volume (0..255 scale, larger values passed on as they are) a sound of this kind starts at:
// the option level's volume for v < 0, else the caller's fraction.
enum class SoundKind { kMusic, kEffect, kActionVoice, kTalkVoice };
int sound_volume(SoundKind kind, float v);
// The volume set_music_volume gives every track: the fraction of 240.
int music_fade_volume(float fraction);
