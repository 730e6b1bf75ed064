// The picture and sound writers, read back through the platform's own loaders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/encoders.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("qm_encoders_" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = (path / name).string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
  }
};

void start_headless() {
  SetHeadlessMode(1);
  InitGameLibrary();
  SetBlendMode(kBlendNone, 0);
  ResetClipRect();
}

uint32_t back(int x, int y) { return HeadlessBackBuffer()[size_t(y) * kScreenWidth + x]; }

// 24 x 16: three 8-px columns of red, blue and half-transparent white over the top half; the
// bottom half pure green, which the colour key makes transparent.
std::vector<uint32_t> test_pixels() {
  std::vector<uint32_t> pixels(24 * 16);
  const uint32_t columns[3] = {0xFFFF0000u, 0xFF0000FFu, 0x80FFFFFFu};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) pixels[size_t(y) * 24 + x] = y < 8 ? columns[x / 8] : 0xFF00FF00u;
  return pixels;
}

TEST(Encoders, PicturesReadBackWithTheirSizeAndColours) {
  start_headless();
  TempFolder folder;
  const std::vector<uint32_t> pixels = test_pixels();
  struct Case {
    const char* name;
    int tolerance;  // JPEG is lossy and has no alpha
    bool alpha;
  };
  for (const Case c : {Case{"p.png", 0, true}, Case{"t.tga", 0, true}, Case{"j.jpg", 24, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = {1, 2, 3};  // output is appended
    const std::string ext = fs::path(c.name).extension().string();
    bool ok = false;
    if (ext == ".png") ok = encode_png(pixels.data(), 24, 16, &bytes);
    if (ext == ".tga") ok = encode_tga(pixels.data(), 24, 16, &bytes);
    if (ext == ".jpg") ok = encode_jpeg(pixels.data(), 24, 16, 95, &bytes);
    ASSERT_TRUE(ok);
    ASSERT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));
    bytes.erase(bytes.begin(), bytes.begin() + 3);
    const int handle = LoadImageFile(folder.write(c.name, bytes).c_str(), 0);
    ASSERT_GT(handle, 0);
    int w = 0, h = 0;
    GetGraphSize(handle, &w, &h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 16);
    // Drawn over black: the colours, the half-transparent white blended, then the green ground.
    DrawBox(0, 0, 64, 64, PackColor(0, 0, 0), 1);
    DrawImage(0, 0, handle, 1);
    const uint32_t want[4] = {0xFFFF0000u, 0xFF0000FFu, c.alpha ? 0xFF808080u : 0xFFFFFFFFu, 0xFF00FF00u};
    const int at[4][2] = {{4, 4}, {12, 4}, {20, 4}, {12, 12}};
    for (int i = 0; i < 4; ++i) {
      const uint32_t got = back(at[i][0], at[i][1]);
      for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((got >> shift) & 255), int((want[i] >> shift) & 255), c.tolerance + (i == 2 && c.alpha ? 2 : 0))
            << "sample " << i;
    }
  }
}

// More than 256 colours cannot take a palette: the PNG is written in full colour and reads back exact.
TEST(Encoders, PngOfManyColoursReadsBackExactly) {
  start_headless();
  TempFolder folder;
  std::vector<uint32_t> pixels(24 * 16);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 97 % 256) << 16 | uint32_t(i) << 4;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encode_png(pixels.data(), 24, 16, &bytes));
  const int handle = LoadImageFile(folder.write("many.png", bytes).c_str(), 0);
  ASSERT_GT(handle, 0);
  DrawImage(0, 0, handle, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(back(x, y), pixels[size_t(y) * 24 + x]) << x << ", " << y;
}

TEST(Encoders, RefuseWhatTheyCannotWrite) {
  const uint32_t pixel = 0xFF000000u;
  std::vector<uint8_t> out = {7};
  EXPECT_FALSE(encode_png(&pixel, 0, 1, &out));
  EXPECT_FALSE(encode_png(nullptr, 1, 1, &out));
  EXPECT_FALSE(encode_tga(&pixel, 1, -1, &out));
  EXPECT_FALSE(encode_tga(&pixel, 70000, 1, &out));  // TGA sizes are 16-bit
  EXPECT_FALSE(encode_jpeg(&pixel, 1, 1, 0, &out));
  ToneSpec tone;
  tone.seconds = 0.0;
  EXPECT_FALSE(encode_ogg_tone(tone, &out));
  tone.seconds = 0.1;
  tone.sample_rate = 100;
  EXPECT_FALSE(encode_ogg_tone(tone, &out));
  EXPECT_EQ(out, std::vector<uint8_t>{7});
}

// RMS of the left channel over [from, to) seconds of mixed output, as a fraction of full scale.
double rms(const std::vector<int16_t>& pcm, double from, double to) {
  const size_t a = size_t(from * kMixRate), b = std::min(pcm.size() / 2, size_t(to * kMixRate));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(pcm[2 * i]) * pcm[2 * i];
  return b > a ? std::sqrt(sum / double(b - a)) / 32768.0 : 0.0;
}

TEST(Encoders, ToneSoundsForItsLengthThenStops) {
  start_headless();
  TempFolder folder;
  ToneSpec tone;
  tone.frequency_hz = 500.0;
  tone.seconds = 0.6;
  tone.sample_rate = 22050;
  tone.amplitude = 0.5f;
  tone.serial = 42;
  std::vector<uint8_t> first, second;
  ASSERT_TRUE(encode_ogg_tone(tone, &first));
  ASSERT_TRUE(encode_ogg_tone(tone, &second));
  EXPECT_EQ(first, second);  // the same arguments give the same bytes

  const int sound = LoadSoundFile(folder.write("tone.ogg", first).c_str(), 1, -1);
  ASSERT_GT(sound, 0);
  SetSoundVolume255(255, sound);
  StartSound(sound, kPlayOnce, 1);
  std::vector<int16_t> pcm(size_t(kMixRate) * 2);
  HeadlessMixAudio(pcm.data(), pcm.size() / 2);
  EXPECT_NEAR(rms(pcm, 0.1, 0.5), 0.5 / std::sqrt(2.0), 0.05);
  EXPECT_LT(rms(pcm, 0.65, 1.0), 0.01);
}

}  // namespace
