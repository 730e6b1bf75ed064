/*
 * Checks the sound layer in two ways: the volume arithmetic, index bounds and music choice by
 * setting globals directly and reading back the handle tables and last-voice fields, then real
 * output through the headless mixer by loading generated Ogg tones and measuring the RMS of the
 * mixed PCM. State is carried between steps inside a test through globals such as g_save_slots,
 * g_current_music, g_music_enabled and Area, so the order of calls within a test matters. The last
 * test also checks which lines Log.txt gains when a sound file is cut short.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "support/game_harness.h"
#include "support/ogg_fixture.h"

namespace {

// Returns a reference, so writes here change the levels sound_volume reads for the slot in play.
SettingsBlock& settings_in_play() { return g_save_slots[g_current_save_slot].settings; }

// A caller fraction of -1.0f makes the volume come from the level: it is per_level times level, so
// level 3 of the effects gives 75 * 3 = 225.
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
    // All four kinds get the same level at once, so one loop over the cases covers every kind at
    // that level.
    s.music_level = s.se_level = s.action_voice_level = s.voice_level = level;
    for (const Case& c : cases) {
      EXPECT_EQ(sound_volume(c.kind, -1.0f), c.per_level * level)
          << "kind " << static_cast<int>(c.kind) << " level " << level;
    }
  }
}

// Both an out-of-range high level (9) and a negative one (-3) give the level-1 volume: 75 for
// effects and 60 for music.
TEST(SoundVolume, CorruptLevelFallsBackToOne) {
  settings_in_play().se_level = 9;
  settings_in_play().music_level = -3;
  EXPECT_EQ(sound_volume(SoundKind::kEffect, -1.0f), 75);
  EXPECT_EQ(sound_volume(SoundKind::kMusic, -1.0f), 60);
}

// With a non-negative fraction the level, here 0, plays no part: effects scale by 250 per whole
// unit (0.3 gives 75, 1.0 gives 250) and talk voices by about 133 (0.75 gives 100, 1.5 gives 200).
TEST(SoundVolume, CallerFractionsIgnoreTheLevel) {
  settings_in_play().se_level = 0;
  settings_in_play().action_voice_level = 0;
  settings_in_play().voice_level = 0;
  EXPECT_EQ(sound_volume(SoundKind::kEffect, 0.3f), 75);
  EXPECT_EQ(sound_volume(SoundKind::kEffect, 1.0f), 250);
  EXPECT_EQ(sound_volume(SoundKind::kEffect, 0.0f), 0);
  EXPECT_EQ(sound_volume(SoundKind::kActionVoice, 0.5f), 199);  // 30 / 0.15000000596 = 199.99...
  EXPECT_EQ(sound_volume(SoundKind::kTalkVoice, 0.75f), 100);
  EXPECT_EQ(sound_volume(SoundKind::kTalkVoice, 1.5f), 200);
}

// Fractions whose volume differs by one when the product is rounded to single precision first;
// the single-precision result is in the comment.
TEST(SoundVolume, FractionsAreWidenedBeforeTheProduct) {
  using Volume = int (*)(float);
  // Lambdas that capture nothing convert to plain function pointers, so all three kinds share the
  // Volume type with music_fade_volume.
  const Volume effect = [](float v) { return sound_volume(SoundKind::kEffect, v); };
  const Volume action_voice = [](float v) { return sound_volume(SoundKind::kActionVoice, v); };
  const Volume talk_voice = [](float v) { return sound_volume(SoundKind::kTalkVoice, v); };
  const Volume music_fade = music_fade_volume;
  struct Case {
    const char* kind;
    Volume volume;
    float v;
    int expected;
  };
  const Case cases[] = {
      {"action voice", action_voice, 0.15f, 60},   // 59
      {"action voice", action_voice, 0.3f, 120},   // 119
      {"action voice", action_voice, 0.6f, 240},   // 239
      {"action voice", action_voice, 0.215f, 85},  // 86
      {"effect", effect, 0.02f, 4},                // 5
      {"effect", effect, 0.12f, 29},               // 30
      {"talk voice", talk_voice, 0.015f, 1},       // 2
      {"talk voice", talk_voice, 0.12f, 15},       // 16
      {"music fade", music_fade, 0.175f, 41},      // 42
      {"music fade", music_fade, 0.225f, 53},      // 54
  };
  // Each expected value is the result with the fraction widened first; the trailing comments give
  // what single precision would yield, one off in each case.
  for (const Case& c : cases) EXPECT_EQ(c.volume(c.v), c.expected) << c.kind << " " << c.v;
}

// Character 1 shifts set 2 to set 12; with no sound/cv file for it the handle becomes -1, while
// the unshifted entry [2][5] keeps 0.
TEST(CharacterVoice, SecondCharacterUsesSetsTenHigherAndMissingFilesStayMissing) {
  g_save_slots[g_current_save_slot].character = 1;
  play_character_voice(2, 5, -1.0f);
  EXPECT_EQ(g_voice_handles[12][5], -1);  // no such file here: marked, never tried again
  EXPECT_EQ(g_voice_handles[2][5], 0);
  EXPECT_EQ(g_last_voice_set, 12);
  EXPECT_EQ(g_last_voice_line, 5);

  // A second line from the same set is shifted the same way and only the line number changes.
  play_character_voice(2, 6, -1.0f);
  EXPECT_EQ(g_last_voice_set, 12);
  EXPECT_EQ(g_last_voice_line, 6);

  // Silencing changes nothing but the sound.
  play_character_voice(-1, -1, -1.0f);
  EXPECT_EQ(g_last_voice_set, 12);
  EXPECT_EQ(g_last_voice_line, 6);
  // Silencing with -1 writes nothing into the handle table, not even at its last entry.
  EXPECT_EQ(g_voice_handles[9][255], 0);
}

TEST(CharacterVoice, FirstCharacterKeepsItsSet) {
  g_save_slots[g_current_save_slot].character = 0;
  play_character_voice(3, 1, -1.0f);
  EXPECT_EQ(g_voice_handles[3][1], -1);
  EXPECT_EQ(g_last_voice_set, 3);
}

// Every call here is out of range and must leave the state as it was: g_current_music stays 3
// through both bad play_music calls.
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
  // Neither out-of-range voice call played, so the last-voice pair keeps its 0 values.
  EXPECT_EQ(g_last_voice_set, 0);
  EXPECT_EQ(g_last_voice_line, 0);
  // A corrupt last-voice pair is not used as an index.
  g_last_voice_set = 99;
  g_last_voice_line = -7;
  play_character_voice(-1, -1, -1.0f);
  // A track number far past the table must not be used as an index by pause, resume or the volume
  // change; the test passes by ending without a fault.
  g_current_music = 200;
  pause_or_resume_music(0);
  set_music_volume(1.0f);
}

// While music is disabled, play_music leaves g_current_music at 0; once enabled, the same call
// sets it to 7.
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
  // The cases run in order and share state: the first 16 finds no stage-part track yet (0), 14 to
  // 16 keep 11 from area 15, and 17 keeps 5 from area 2.
  for (const Case& c : cases) {
    Area = c.area;
    play_area_music();
    EXPECT_EQ(g_current_music, c.track) << "area " << c.area;
  }
}

// ---- through the mixer -----------------------------------------------------------------------------

constexpr double kToneRms = 0.5 / 1.41421356;  // a sine of amplitude 0.5
constexpr double kSilent = 0.01;

// The length is in frames at kMixRate, doubled because the samples are interleaved stereo;
// HeadlessMixAudio is given the frame count.
std::vector<int16_t> mix_seconds(double seconds) {
  std::vector<int16_t> out(static_cast<size_t>(std::lround(seconds * kMixRate)) * 2);
  HeadlessMixAudio(out.data(), out.size() / 2);
  return out;
}

// RMS of the left channel between two times, as a fraction of full scale.
double rms(const std::vector<int16_t>& pcm, double from, double to) {
  // Times become frame indices; the end is clamped to the buffer, and an empty range gives 0
  // rather than a division by zero.
  const size_t a = static_cast<size_t>(from * kMixRate);
  const size_t b = std::min(pcm.size() / 2, static_cast<size_t>(to * kMixRate));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(pcm[2 * i]) * pcm[2 * i];
  return b > a ? std::sqrt(sum / double(b - a)) / 32768.0 : 0.0;
}

// SetUp starts the game, creates sound/cv for talk-voice files and enables music; load writes a
// tone file under sound/ and returns the handle LoadSoundFile gives it.
class SoundMixing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.start(), 0);
    std::filesystem::create_directories("sound/cv");
    g_music_enabled = 1;
  }
  static int load(const std::string& name, const std::vector<fixture::ToneSegment>& segments) {
    const std::string path = "sound/" + name;
    EXPECT_TRUE(fixture::write_ogg(path, kMixRate, segments));
    return LoadSoundFile(path.c_str(), 3, -1);
  }
  static SettingsBlock& levels() { return g_save_slots[checked_current_slot()].settings; }
  GameHarness game;
};

// Each measurement starts at 0.05 s to skip the onset, and each sound is stopped before the next
// plays so the two never mix.
TEST_F(SoundMixing, EffectsAndVoicesPlayAtTheirLevelVolumes) {
  g_se_handles[4] = load("se04.ogg", {{1.0, 0.5}});
  g_action_voice_handles[2] = load("act02.ogg", {{1.0, 0.5}});
  ASSERT_GT(g_se_handles[4], 0);
  for (int level = 0; level <= 4; ++level) {
    levels().se_level = level;
    levels().action_voice_level = level;
    play_sound_effect(4, -1.0f);
    const double effect = rms(mix_seconds(0.3), 0.05, 0.3);
    StopSound(g_se_handles[4]);
    play_action_voice(2, -1.0f);
    const double voice = rms(mix_seconds(0.3), 0.05, 0.3);
    StopSound(g_action_voice_handles[2]);
    // Level 4 of the effects asks for 300, which plays at full volume.
    const double effect_gain = std::min(75 * level, 255) / 255.0;
    // The tolerance is 3% of the expected gain plus 0.002, so level 0 is held near silence; voices
    // reach at most 240 and need no clamp.
    EXPECT_NEAR(effect, kToneRms * effect_gain, 0.03 * effect_gain + 0.002) << level;
    EXPECT_NEAR(voice, kToneRms * 60 * level / 255.0, 0.03 * 60 * level / 255.0 + 0.002) << level;
  }
}

// bgm05 is 0.5 s of tone followed by 0.5 s of silence, so its position shows whether a track was
// restarted.
TEST_F(SoundMixing, MusicStartsAtItsLevelAndIsNotRestartedWhilePlaying) {
  g_music_handles[5] = load("bgm05.ogg", {{0.5, 0.5}, {0.5, 0.0}});
  g_music_handles[4] = load("bgm04.ogg", {{2.0, 0.5}});
  levels().music_level = 2;
  play_music(4, 0);
  EXPECT_NEAR(rms(mix_seconds(0.3), 0.05, 0.3), kToneRms * 120 / 255.0, 0.03);
  play_music(5, 0);  // stops track 4
  EXPECT_EQ(IsSoundPlaying(g_music_handles[4]), 0);
  EXPECT_EQ(g_current_music, 5);
  mix_seconds(0.3);
  levels().music_level = 0;
  play_music(5, 0);  // already playing: neither restarted nor made silent
  const auto pcm = mix_seconds(0.4);
  // The track is 0.3 s in, so its tone lasts about 0.2 s more, still at level 2 (120), and the
  // part after 0.23 s is its silent half.
  EXPECT_NEAR(rms(pcm, 0.02, 0.17), kToneRms * 120 / 255.0, 0.03);
  EXPECT_LT(rms(pcm, 0.23, 0.4), kSilent);
}

TEST_F(SoundMixing, ResumeContinuesALoopedTrackAndRestartsATrackPlayedOnce) {
  g_music_handles[6] = load("bgm06.ogg", {{0.5, 0.5}, {0.5, 0.0}});
  g_music_handles[16] = load("bgm16.ogg", {{0.5, 0.5}, {0.5, 0.0}});
  levels().music_level = 4;
  Area = 3;
  play_music(6, 0);
  mix_seconds(0.3);
  pause_or_resume_music(0);
  EXPECT_EQ(IsSoundPlaying(g_music_handles[6]), 0);
  pause_or_resume_music(1);
  auto pcm = mix_seconds(0.4);
  // The tone ends near 0.2 s and silence follows, which proves playback went on from 0.3 s instead
  // of starting over.
  EXPECT_GT(rms(pcm, 0.02, 0.17), kToneRms * 0.8);
  EXPECT_LT(rms(pcm, 0.23, 0.4), kSilent);  // it went on from 0.3 s

  play_music(16, 0);
  mix_seconds(0.3);
  pause_or_resume_music(0);
  pause_or_resume_music(1);
  pcm = mix_seconds(0.4);
  // Track 16 starts over, so its 0.5 s tone covers the whole 0.02 to 0.4 s window.
  EXPECT_GT(rms(pcm, 0.02, 0.4), kToneRms * 0.8);  // from the top again
}

// Level 0 gives a volume of zero but the track still counts as playing.
TEST_F(SoundMixing, MusicLevelZeroPlaysSilently) {
  g_music_handles[9] = load("bgm09.ogg", {{1.0, 0.5}});
  levels().music_level = 0;
  play_music(9, 0);
  EXPECT_LT(rms(mix_seconds(0.3), 0.0, 0.3), kSilent);
  EXPECT_EQ(IsSoundPlaying(g_music_handles[9]), 1);
}

// The -1 handle at track 0 must not stop the volume change before it reaches track 1.
TEST_F(SoundMixing, FadeReachesTracksAfterAMissingOne) {
  g_music_handles[0] = -1;
  g_music_handles[1] = load("bgm01.ogg", {{1.0, 0.5}});
  levels().music_level = 4;
  play_music(1, 0);
  set_music_volume(0.25f);  // 60 of 255
  EXPECT_NEAR(rms(mix_seconds(0.3), 0.05, 0.3), kToneRms * 60 / 255.0, 0.02);
}

// The handle loaded on the first play is cached, so the second play reuses it instead of loading
// the file again.
TEST_F(SoundMixing, TalkVoiceLoadsOnceFromItsFileAndPlays) {
  ASSERT_TRUE(fixture::write_ogg("sound/cv/02_05.ogg", kMixRate, {{1.0, 0.5}}));
  levels().voice_level = 2;
  g_save_slots[checked_current_slot()].character = 0;
  play_character_voice(2, 5, -1.0f);
  const int handle = g_voice_handles[2][5];
  ASSERT_GT(handle, 0);
  EXPECT_GT(rms(mix_seconds(0.3), 0.05, 0.3), kToneRms * 0.7);
  play_character_voice(-1, -1, -1.0f);  // silences it
  EXPECT_EQ(IsSoundPlaying(handle), 0);
  play_character_voice(2, 5, -1.0f);
  EXPECT_EQ(g_voice_handles[2][5], handle);
}

// Where each Ogg page starts, in file order.
std::vector<size_t> ogg_page_starts(const std::vector<unsigned char>& ogg) {
  // An Ogg page header is 27 bytes; byte 26 holds the segment count, and the lacing table after it
  // sums to the body size. The walk stops once fewer than 27 bytes remain.
  std::vector<size_t> starts;
  for (size_t at = 0; at + 27 <= ogg.size();) {
    starts.push_back(at);
    const size_t segments = ogg[at + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += ogg[at + 27 + i];
    at += size;
  }
  return starts;
}

// The lines of Log.txt about sound files.
std::string sound_lines_of_log() {
  // Only lines containing " sound/" are kept, so log lines about anything else do not affect the
  // comparison.
  const std::vector<uint8_t> bytes = read_bytes("Log.txt");
  std::istringstream log(std::string(bytes.begin(), bytes.end()));
  std::string lines;
  for (std::string line; std::getline(log, line);)
    if (line.find(" sound/") != std::string::npos) lines += line + "\n";
  return lines;
}

// A sound that ends before its last page still plays as far as it goes, and Log.txt names it as cut
// short; a whole sound is not named.
TEST_F(SoundMixing, OnlyASoundCutShortIsNamedInTheLog) {
  // A 4 s tone fills several sound pages, so cuts at whole-page and mid-page boundaries both fall
  // inside the sound.
  const std::vector<unsigned char> whole = fixture::ogg_bytes(kMixRate, {{4.0, 0.5}});
  const std::vector<size_t> pages = ogg_page_starts(whole);
  ASSERT_GE(pages.size(), 5u) << "two header pages and several of sound";
  struct Case {
    const char* name;
    size_t size;
    const char* logged;  // nullptr: nothing
  };
  // before_last_page ends exactly where the last page begins, so every page is whole but the end
  // mark is gone; inside_a_page stops 100 bytes into the second-to-last page.
  const Case cases[] = {
      {"whole.ogg", whole.size(), nullptr},
      {"before_last_page.ogg", pages.back(), "it is cut short (its Ogg stream has no end mark)"},
      {"inside_a_page.ogg", pages[pages.size() - 2] + 100, "it is cut short (it does not end with a whole Ogg page)"},
  };
  std::string expected;
  for (const Case& c : cases) {
    const std::string path = std::string("sound/") + c.name;
    write_bytes(path, whole.data(), c.size);
    // Loading succeeds and returns a handle even when the file is cut short.
    EXPECT_GT(LoadSoundFile(path.c_str(), 1, -1), 0) << c.name;
    if (c.logged) expected += "cannot read " + path + ": " + c.logged + "\n";
  }
  // The whole file adds no line, and the other two appear in the order of the cases.
  EXPECT_EQ(sound_lines_of_log(), expected);
}

}  // namespace
