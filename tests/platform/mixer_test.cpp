// The mixer, pulled as a headless run pulls it: volume, loop start, resume, concurrent copies,
// resampling and damaged files, for sounds decoded at load and sounds decoded while playing.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ogg_fixture.h"
#include "picture_fixture.h"
#include "platform/internal.h"

using namespace fixture;

namespace {

std::vector<int16_t> mix_seconds(double seconds) {
  std::vector<int16_t> out(size_t(std::lround(seconds * kMixRate)) * 2);
  HeadlessMixAudio(out.data(), out.size() / 2);
  return out;
}

// RMS of the left channel between two times, as a fraction of full scale.
double rms(const std::vector<int16_t>& pcm, double from, double to) {
  const size_t a = size_t(from * kMixRate), b = std::min(pcm.size() / 2, size_t(to * kMixRate));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(pcm[2 * i]) * pcm[2 * i];
  return b > a ? std::sqrt(sum / double(b - a)) / 32768.0 : 0.0;
}

constexpr double kToneRms = 0.5 / 1.41421356;  // a sine of amplitude 0.5
constexpr double kSilent = 0.01;

int load_sound(const std::string& name, int rate, const std::vector<ToneSegment>& segments, int buffers = 3) {
  const std::string path = temp_path(name);
  EXPECT_TRUE(write_ogg(path, rate, segments));
  return LoadSoundFile(path.c_str(), buffers, -1);
}

class Mixer : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    start_headless();
    plat::set_stream_threshold_ms(GetParam() ? 0 : 20000);
  }
};

TEST_P(Mixer, VolumeScalesAndClamps) {
  const int s = load_sound("tone.ogg", kMixRate, {{1.0, 0.5}});
  ASSERT_GT(s, 0);
  struct Case {
    int volume;
    double gain;
  };
  for (const Case c : {Case{255, 1.0}, Case{64, 64 / 255.0}, Case{1000, 1.0}, Case{0, 0.0}}) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(SetSoundVolume255(c.volume, s), 0);
    StartSound(s, kPlayOnce, 1);
    const auto pcm = mix_seconds(0.5);
    StopSound(s);
    EXPECT_NEAR(rms(pcm, 0.1, 0.4), kToneRms * c.gain, 0.03 * c.gain + 0.002);
  }
}

TEST_P(Mixer, LoopedSoundReturnsToItsLoopStart) {
  // half a second of silence, then half a second of tone
  const int s = load_sound("loop.ogg", kMixRate, {{0.5, 0.0}, {0.5, 0.5}});
  const int plain = load_sound("loop0.ogg", kMixRate, {{0.5, 0.0}, {0.5, 0.5}});
  ASSERT_GT(s, 0);
  SetSoundLoopStartMs(500, s);
  StartSound(s, kPlayLoop, 1);
  auto pcm = mix_seconds(2.0);
  EXPECT_LT(rms(pcm, 0.1, 0.4), kSilent);
  for (double t : {0.6, 1.1, 1.6}) EXPECT_NEAR(rms(pcm, t, t + 0.3), kToneRms, 0.04) << t;
  EXPECT_EQ(IsSoundPlaying(s), 1);
  StopSound(s);
  // without a loop start the whole sound repeats; played once it ends
  StartSound(plain, kPlayLoop, 1);
  pcm = mix_seconds(1.5);
  EXPECT_LT(rms(pcm, 1.1, 1.4), kSilent);
  StopSound(plain);
  StartSound(plain, kPlayOnce, 1);
  mix_seconds(0.9);
  EXPECT_EQ(IsSoundPlaying(plain), 1);
  mix_seconds(0.2);
  EXPECT_EQ(IsSoundPlaying(plain), 0);
}

TEST_P(Mixer, StartWithoutFromTopResumesWhereStopLeftIt) {
  // tone for half a second, then silence
  const int s = load_sound("resume.ogg", kMixRate, {{0.5, 0.5}, {0.5, 0.0}});
  ASSERT_GT(s, 0);
  StartSound(s, kPlayLoop, 1);
  mix_seconds(0.3);
  StopSound(s);
  EXPECT_EQ(IsSoundPlaying(s), 0);
  EXPECT_LT(rms(mix_seconds(0.1), 0.0, 0.1), kSilent);
  StopSound(s);  // a second stop keeps the place
  StartSound(s, kPlayLoop, 0);
  auto pcm = mix_seconds(0.4);
  EXPECT_NEAR(rms(pcm, 0.02, 0.17), kToneRms, 0.04);
  EXPECT_LT(rms(pcm, 0.23, 0.4), kSilent);
  StopSound(s);
  StartSound(s, kPlayLoop, 1);
  pcm = mix_seconds(0.4);
  EXPECT_NEAR(rms(pcm, 0.02, 0.4), kToneRms, 0.04);
  StopSound(s);
  // a sound that played to its end starts again from the top
  StartSound(s, kPlayOnce, 1);
  mix_seconds(1.1);
  StartSound(s, kPlayOnce, 0);
  EXPECT_NEAR(rms(mix_seconds(0.3), 0.02, 0.3), kToneRms, 0.04);
}

TEST_P(Mixer, CopiesSoundTogetherAndTheOldestRestartsWhenAllAreBusy) {
  // 440 Hz repeats every 1/440 s, so copies started 0.2 s apart are in phase and add up
  const int s = load_sound("copies.ogg", kMixRate, {{0.5, 0.3}, {0.5, 0.0}}, 2);
  ASSERT_GT(s, 0);
  StartSound(s, kPlayOnce, 1);
  mix_seconds(0.2);
  StartSound(s, kPlayOnce, 1);
  auto pcm = mix_seconds(0.2);
  EXPECT_NEAR(rms(pcm, 0.02, 0.2), 2 * 0.3 / 1.41421356, 0.05);
  StartSound(s, kPlayOnce, 1);  // both copies busy: the first restarts
  pcm = mix_seconds(0.2);
  EXPECT_NEAR(rms(pcm, 0.02, 0.1), 2 * 0.3 / 1.41421356, 0.05);
  EXPECT_NEAR(rms(pcm, 0.12, 0.2), 2 * 0.3 / 1.41421356, 0.05);
  EXPECT_EQ(IsSoundPlaying(s), 1);
  StopSound(s);
  EXPECT_EQ(IsSoundPlaying(s), 0);
}

TEST_P(Mixer, OtherRatesAreResampledToTheMixRate) {
  const int s = load_sound("slow.ogg", 22050, {{0.5, 0.5, 441.0}});
  ASSERT_GT(s, 0);
  StartSound(s, kPlayOnce, 1);
  const auto pcm = mix_seconds(0.45);
  EXPECT_EQ(IsSoundPlaying(s), 1);
  int crossings = 0;
  for (size_t i = size_t(0.1 * kMixRate); i < size_t(0.4 * kMixRate); ++i)
    crossings += (pcm[2 * i] < 0) != (pcm[2 * i + 2] < 0);
  EXPECT_NEAR(crossings, 2 * 441 * 0.3, 6) << "pitch kept";
  mix_seconds(0.1);
  EXPECT_EQ(IsSoundPlaying(s), 0);
}

INSTANTIATE_TEST_SUITE_P(DecodedAndStreamed, Mixer, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Streamed" : "Decoded"; });

TEST(MixerFiles, DamagedOggGivesMinusOne) {
  start_headless();
  const std::vector<unsigned char> good = ogg_bytes(kMixRate, {{0.3, 0.5}});
  ASSERT_GT(good.size(), 200u);
  std::vector<unsigned char> bad_magic = good;
  bad_magic[0] = 'X';
  const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
      {"empty.ogg", {}},
      {"header_cut.ogg", std::vector<unsigned char>(good.begin(), good.begin() + 40)},
      {"bad_magic.ogg", bad_magic},
      {"noise.ogg", std::vector<unsigned char>(4000, 0xA7)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    write_bytes(temp_path(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(LoadSoundFile(temp_path(name).c_str(), 3, -1), -1);
  }
  EXPECT_EQ(LoadSoundFile(temp_path("missing.ogg").c_str(), 3, -1), -1);
}

TEST(MixerFiles, BadAndReleasedHandlesDoNothing) {
  start_headless();
  const int s = load_sound("gone.ogg", kMixRate, {{0.5, 0.5}});
  ASSERT_GT(s, 0);
  StartSound(s, kPlayLoop, 1);
  EXPECT_EQ(DeleteSound(s), 0);
  EXPECT_EQ(IsSoundPlaying(s), 0);
  EXPECT_LT(rms(mix_seconds(0.1), 0, 0.1), 1e-9);
  for (int bad : {0, -1, s}) {
    EXPECT_EQ(StartSound(bad, kPlayOnce, 1), -1);
    EXPECT_EQ(StopSound(bad), -1);
    EXPECT_EQ(SetSoundVolume255(100, bad), -1);
    EXPECT_EQ(SetSoundLoopStartMs(100, bad), -1);
    EXPECT_EQ(IsSoundPlaying(bad), 0);
  }
  const int again = load_sound("gone.ogg", kMixRate, {{0.5, 0.5}});
  EXPECT_GT(again, s) << "handles are not reused";
}

// The Ogg page CRC: polynomial 0x04C11DB7, not reflected, over the page with its CRC field zeroed.
uint32_t ogg_crc(const unsigned char* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= uint32_t(p[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The same stream with its last page stating another position, so the length it states is a lie.
std::vector<unsigned char> with_last_granule(std::vector<unsigned char> ogg, int64_t granule) {
  size_t last = 0;
  for (size_t at = 0; at + 27 <= ogg.size();) {
    last = at;
    const size_t segments = ogg[at + 26];
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
    at += 27 + segments + body;
  }
  unsigned char* page = ogg.data() + last;
  for (int i = 0; i < 8; ++i) page[6 + i] = static_cast<unsigned char>(uint64_t(granule) >> (8 * i));
  std::memset(page + 22, 0, 4);
  const uint32_t crc = ogg_crc(page, ogg.size() - last);
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
  return ogg;
}

// A damaged last page can state a length shorter than its pages hold. A sound decoded at load
// stops at the stated length: decoding no further is what bounds the work of loading it.
TEST(MixerFiles, DecodingAtLoadStopsAtTheStatedLength) {
  start_headless();
  plat::set_stream_threshold_ms(20000);
  const std::vector<unsigned char> lying = with_last_granule(ogg_bytes(kMixRate, {{0.5, 0.5}}), 2400);
  const std::string path = temp_path("short_stated.ogg");
  write_bytes(path, std::vector<uint8_t>(lying.begin(), lying.end()));
  const int s = LoadSoundFile(path.c_str(), 1, -1);
  ASSERT_GT(s, 0);
  StartSound(s, kPlayOnce, 1);
  const std::vector<int16_t> heard = mix_seconds(0.15);
  EXPECT_GT(rms(heard, 0, 0.04), kToneRms * 0.5);
  EXPECT_EQ(IsSoundPlaying(s), 0) << "played past its stated 50 ms";
}

}  // namespace

// A headless run hears its frames: every PresentFrame mixes one frame's worth of samples.
TEST(HeadlessFrameAudio, EachPresentedFrameMixesOneFrame) {
  start_headless();
  const int s = load_sound("frame_tone.ogg", kMixRate, {{1.0, 0.5}});
  ASSERT_GT(s, 0);
  SetSoundVolume255(255, s);
  StartSound(s, kPlayOnce, 1);
  double energy = 0;
  for (int f = 0; f < 30; ++f) {
    ASSERT_EQ(PresentFrame(), 0);
    size_t frames = 0;
    const int16_t* pcm = HeadlessFrameAudio(&frames);
    ASSERT_EQ(frames, size_t(kMixRate / 60));
    for (size_t i = 0; i < frames; ++i) energy += double(pcm[2 * i]) * pcm[2 * i];
  }
  EXPECT_GT(std::sqrt(energy / (30.0 * kMixRate / 60)) / 32768.0, kToneRms * 0.8);
  // One second of sound has run out after sixty frames.
  for (int f = 0; f < 31; ++f) PresentFrame();
  EXPECT_EQ(IsSoundPlaying(s), 0);
}

// Silenced, a readable sound still gets its own handle (so later handles number as before) but
// never plays; a file that cannot be read still fails.
TEST(MixerFiles, SilencedSoundsGetHandlesAndNeverPlay) {
  start_headless();
  HeadlessSilence(1);
  const int a = load_sound("quiet.ogg", kMixRate, {{0.5, 0.5}});
  const int b = load_sound("quiet2.ogg", kMixRate, {{0.5, 0.5}});
  EXPECT_GT(a, 0);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(LoadSoundFile(temp_path("missing.ogg").c_str(), 3, -1), -1);
  StartSound(a, kPlayLoop, 1);
  EXPECT_EQ(IsSoundPlaying(a), 0);
  EXPECT_LT(rms(mix_seconds(0.2), 0.0, 0.2), kSilent);
  HeadlessSilence(0);
}
