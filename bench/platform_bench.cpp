// Costs of the headless renderer and of the mixer.
//   SpriteFrame: 600 pixel-art sprites of 16-64 px drawn three times enlarged, clipped to the play
//     field as the sprite helpers do; goal: well under a quarter of a 16.7 ms frame.
//   Mixer: 16 voices; goal: under 1% of one core (the "core_percent" counter).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
// The Ogg writer of the tests, compiled in here so the benchmark makes its own sounds.
#include "../tests/support/ogg_fixture.cpp"

namespace {

std::string bench_dir() {
  auto dir = std::filesystem::temp_directory_path() / ("qm_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct BenchDirRemover {
  ~BenchDirRemover() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("qm_bench_" + std::to_string(::getpid())), ignored);
  }
} g_bench_dir_remover;

// Our own small generator, so the scene is the same on every machine.
uint32_t next_random(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state >> 8;
}

// A sprite: a disc of colour with a darker rim on a key-green background, as pixel art looks.
int make_sprite(const std::string& dir, int index, int size) {
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(size), 0, uint8_t(size), 0, 24, 0x20};
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
      uint8_t b = 0, g = 255, rr = 0;  // key green outside
      if (d < r - 2) {
        rr = uint8_t(60 + index * 37), g = uint8_t(90 + x * 2), b = uint8_t(120 + y * 2);
      } else if (d < r) {
        rr = 20, g = 20, b = 40;
      }
      tga.insert(tga.end(), {b, g, rr});
    }
  const std::string path = dir + "/sprite" + std::to_string(index) + ".tga";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), tga.size());
  return LoadImageFile(path.c_str(), 0);
}

struct Placed {
  int handle, x, y, w, h;
  bool mirror;
};

void BM_SpriteFrame(benchmark::State& state) {
  SetHeadlessMode(1);
  InitGameLibrary();
  SetColorKey(0, 255, 0);
  const std::string dir = bench_dir();
  std::vector<int> sprites;
  for (int i = 0; i < 16; ++i) sprites.push_back(make_sprite(dir, i, 16 + i * 48 / 15));
  uint32_t seed = 12345;
  std::vector<Placed> scene;
  for (int i = 0; i < 600; ++i) {
    const int h = sprites[next_random(&seed) % sprites.size()];
    int w = 0, hh = 0;
    GetGraphSize(h, &w, &hh);
    // positions reach past the play field on every side, so many sprites are cut by the clip
    const int x = int(next_random(&seed) % 1400) - 100, y = int(next_random(&seed) % 840) - 100;
    scene.push_back({h, x, y, w * 3, hh * 3, (next_random(&seed) & 1) != 0});
  }
  int64_t pixels = 0;
  for (auto _ : state) {
    ClearTargetScreen();
    for (const Placed& p : scene) {
      SetClipRect(39, 0, 1239, 720);
      if (p.mirror)
        DrawImageStretched(p.x + p.w, p.y, p.x, p.y + p.h, p.handle, 1);
      else
        DrawImageStretched(p.x, p.y, p.x + p.w, p.y + p.h, p.handle, 1);
      ResetClipRect();
      pixels += int64_t(p.w) * p.h;
    }
    benchmark::DoNotOptimize(HeadlessBackBuffer()[640 * 360]);
  }
  state.counters["sprite_px_per_s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
  EndGameLibrary();
}
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMillisecond);

// A title-screen background: one 427 x 240 picture stretched over the screen with smooth filtering,
// and 50 sprites turned and scaled, as effects draw them.
void BM_FilteredAndTurned(benchmark::State& state) {
  SetHeadlessMode(1);
  InitGameLibrary();
  const std::string dir = bench_dir();
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(427 & 255), uint8_t(427 >> 8), 240, 0, 24, 0x20};
  for (int i = 0; i < 427 * 240; ++i) tga.insert(tga.end(), {uint8_t(i), uint8_t(i >> 3), uint8_t(i >> 7)});
  std::ofstream(dir + "/back.tga", std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), tga.size());
  const int back = LoadImageFile((dir + "/back.tga").c_str(), 0);
  SetColorKey(0, 255, 0);
  const int sprite = make_sprite(dir, 3, 48);
  for (auto _ : state) {
    SetDrawFilter(kFilterBilinear);
    DrawImageStretched(-13 * 3, 0, 534 * 3, 256 * 3, back, 0);
    SetDrawFilter(kFilterNearest);
    for (int i = 0; i < 50; ++i) DrawImageRotated(100 + i * 22, 200 + (i % 7) * 60, 3.0, i * 0.37, sprite, 1, i & 1);
    benchmark::DoNotOptimize(HeadlessBackBuffer()[640 * 360]);
  }
  EndGameLibrary();
}
BENCHMARK(BM_FilteredAndTurned)->Unit(benchmark::kMillisecond);

// Mixes 1024 frames (21.3 ms of sound) with 16 voices playing; state.range(0) of them are a streamed
// music track, the rest short effects decoded at load, half of those at 44100 Hz (resampled).
void BM_Mixer(benchmark::State& state) {
  SetHeadlessMode(1);
  InitGameLibrary();
  const std::string dir = bench_dir();
  fixture::write_ogg(dir + "/fx48.ogg", 48000, {{1.0, 0.2, 440.0}, {0.5, 0.1, 660.0}});
  fixture::write_ogg(dir + "/fx44.ogg", 44100, {{1.0, 0.2, 330.0}, {0.5, 0.1, 550.0}});
  fixture::write_ogg(dir + "/music.ogg", 44100, {{25.0, 0.2, 220.0}});
  const int fx48 = LoadSoundFile((dir + "/fx48.ogg").c_str(), 8, -1);
  const int fx44 = LoadSoundFile((dir + "/fx44.ogg").c_str(), 8, -1);
  const int music = LoadSoundFile((dir + "/music.ogg").c_str(), 3, -1);
  const int streamed = int(state.range(0));
  for (int i = 0; i < 16 - streamed; ++i) {
    const int h = (i % 2) ? fx44 : fx48;
    SetSoundVolume255(100, h);
    StartSound(h, kPlayLoop, 1);
  }
  for (int i = 0; i < streamed; ++i) StartSound(music, kPlayLoop, 1);
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    HeadlessMixAudio(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["core_percent"] = benchmark::Counter(
      double(state.iterations()) * 1024.0 / (100.0 * kMixRate),  // elapsed / this = percent of one core
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  EndGameLibrary();
}
BENCHMARK(BM_Mixer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
