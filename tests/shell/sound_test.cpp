#include <gtest/gtest.h>

#include "shell/shell.h"
#include "stage/stage.h"

namespace {

SettingsBlock& settings_in_play() { return g_save_slots[g_current_save_slot].settings; }

TEST(SoundVolume, LevelVolumesOfEveryKind) {
  struct Case {
    SoundKind kind;
    int per_level;
  };
  const Case cases[] = {{SoundKind::kMusic, 60},
                        {SoundKind::kEffect, 75},
                        {SoundKind::kActionVoice, 60},
                        {SoundKind::kTalkVoice, 100}};
  for (int level = 0; level <= 4; ++level) {
    SettingsBlock& s = settings_in_play();
    s.music_level = s.se_level = s.action_voice_level = s.voice_level = level;
    for (const Case& c : cases) {
      EXPECT_EQ(sound_volume(c.kind, -1.0f), c.per_level * level)
          << "kind " << static_cast<int>(c.kind) << " level " << level;
    }
  }
}

TEST(SoundVolume, CorruptLevelFallsBackToOne) {
  settings_in_play().se_level = 9;
  settings_in_play().music_level = -3;
  EXPECT_EQ(sound_volume(SoundKind::kEffect, -1.0f), 75);
  EXPECT_EQ(sound_volume(SoundKind::kMusic, -1.0f), 60);
}

TEST(SoundVolume, CallerFractionsIgnoreTheLevel) {
  settings_in_play().se_level = 0;
  settings_in_play().action_voice_level = 0;
  settings_in_play().voice_level = 0;
  EXPECT_EQ(sound_volume(SoundKind::kEffect, 0.3f), 75);
  EXPECT_EQ(sound_volume(SoundKind::kEffect, 1.0f), 250);
  EXPECT_EQ(sound_volume(SoundKind::kEffect, 0.0f), 0);
  EXPECT_EQ(sound_volume(SoundKind::kActionVoice, 0.15f), 59);  // 9 / 0.15000000596 = 59.99...
  EXPECT_EQ(sound_volume(SoundKind::kActionVoice, 0.5f), 199);  // 30 / 0.15000000596 = 199.99...
  EXPECT_EQ(sound_volume(SoundKind::kTalkVoice, 0.75f), 100);
  EXPECT_EQ(sound_volume(SoundKind::kTalkVoice, 1.5f), 200);
}

TEST(CharacterVoice, SecondCharacterUsesSetsTenHigherAndMissingFilesStayMissing) {
  g_save_slots[g_current_save_slot].character = 1;
  play_character_voice(2, 5, -1.0f);
  EXPECT_EQ(g_voice_handles[12][5], -1);  // no such file here: marked, never tried again
  EXPECT_EQ(g_voice_handles[2][5], 0);
  EXPECT_EQ(g_last_voice_set, 12);
  EXPECT_EQ(g_last_voice_line, 5);

  play_character_voice(2, 6, -1.0f);
  EXPECT_EQ(g_last_voice_set, 12);
  EXPECT_EQ(g_last_voice_line, 6);

  // Silencing changes nothing but the sound.
  play_character_voice(-1, -1, -1.0f);
  EXPECT_EQ(g_last_voice_set, 12);
  EXPECT_EQ(g_last_voice_line, 6);
  EXPECT_EQ(g_voice_handles[9][255], 0);
}

TEST(CharacterVoice, FirstCharacterKeepsItsSet) {
  g_save_slots[g_current_save_slot].character = 0;
  play_character_voice(3, 1, -1.0f);
  EXPECT_EQ(g_voice_handles[3][1], -1);
  EXPECT_EQ(g_last_voice_set, 3);
}

TEST(SoundIndices, OutOfRangeNumbersPlayNothing) {
  g_music_enabled = 1;
  g_current_music = 3;
  g_save_slots[g_current_save_slot].character = 1;
  play_sound_effect(-1, -1.0f);
  play_sound_effect(128, -1.0f);
  play_action_voice(-5, -1.0f);
  play_action_voice(256, -1.0f);
  play_music(64, 0);
  play_music(-1, 0);
  EXPECT_EQ(g_current_music, 3);
  play_character_voice(25, 0, -1.0f);  // set 35 does not exist
  play_character_voice(0, 256, -1.0f);
  EXPECT_EQ(g_last_voice_set, 0);
  EXPECT_EQ(g_last_voice_line, 0);
  // A corrupt last-voice pair is not used as an index.
  g_last_voice_set = 99;
  g_last_voice_line = -7;
  play_character_voice(-1, -1, -1.0f);
  g_current_music = 200;
  pause_or_resume_music(0);
  set_music_volume(1.0f);
}

TEST(Music, StartsOnlyWhileMusicIsEnabled) {
  g_music_enabled = 0;
  play_music(7, 0);
  EXPECT_EQ(g_current_music, 0);
  g_music_enabled = 1;
  play_music(7, 0);
  EXPECT_EQ(g_current_music, 7);
}

TEST(Music, AreaMusicFollowsTheStagePartAndKeepsItElsewhere) {
  g_music_enabled = 1;
  struct Case {
    int area;
    int track;
  };
  // Areas 14 and up keep the last stage-part track; track 0 while none was chosen.
  const Case cases[] = {{16, 0}, {0, 4}, {1, 4}, {5, 6}, {15, 11}, {16, 11}, {14, 11}, {2, 5}, {17, 5}};
  for (const Case& c : cases) {
    Area = c.area;
    play_area_music();
    EXPECT_EQ(g_current_music, c.track) << "area " << c.area;
  }
}

}  // namespace
