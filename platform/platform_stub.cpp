// Minimal headless stand-in of the game library: time, input, random numbers, logs and window state
// work; pictures, drawing and sounds do nothing yet. Replaced by the full layer.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "platform/platform.h"

namespace {
// Set only by SetHeadlessMode. Nothing else in this file reads it except IsHeadlessMode.
bool g_headless = false;
bool g_close_requested = false;
int64_t g_clock_ms = 0;
// Holds what HeadlessSetKeyboard last set, zero (all keys up) until then, as a namespace-scope
// array.
uint8_t g_keys[256];
// Indexed directly by pad number 1 to 3. Slot 0 is never written or read.
int g_pad_bits[4];
// Fixed seed 1, so random numbers repeat from run to run until SetRandomSeed reseeds the engine.
std::mt19937 g_rng(1);
std::vector<std::string> g_screen_log;
// Starts all zero; ClearTargetScreen fills it with opaque black 0xFF000000.
std::vector<uint32_t> g_back(kScreenWidth * kScreenHeight);
std::vector<uint32_t> g_presented(kScreenWidth * kScreenHeight);
int g_window_x = 0, g_window_y = 0;

// The id is the FILE* that plain_open returned, carried as an integer.
size_t plain_read(void* buffer, size_t size, size_t count, uintptr_t id) {
  return std::fread(buffer, size, count, reinterpret_cast<FILE*>(id));
}
// A failed fopen gives a null pointer, which becomes 0, the table's failure value.
uintptr_t plain_open(const char* path) { return reinterpret_cast<uintptr_t>(std::fopen(path, "rb")); }
int plain_close(uintptr_t id) { return std::fclose(reinterpret_cast<FILE*>(id)) == 0 ? 0 : -1; }
int64_t plain_tell(uintptr_t id) { return std::ftell(reinterpret_cast<FILE*>(id)); }
int plain_seek(uintptr_t id, int64_t offset, int whence) {
  return std::fseek(reinterpret_cast<FILE*>(id), static_cast<long>(offset), whence) == 0 ? 0 : -1;
}
const PlatformFileSource kPlainSource = {plain_open, plain_close, plain_tell, plain_seek, plain_read};
// SetPlatformFileSource copies the table into this variable, so the caller's struct need not
// outlive the call. nullptr puts the plain table back.
PlatformFileSource g_source = kPlainSource;
}  // namespace

int InitGameLibrary() {
  archive_library_start();
  return 0;
}
int EndGameLibrary() {
  archive_library_end();
  return 0;
}
int ChangeWindowMode(int) { return 0; }
int SetWindowResizable(int, int) { return 0; }
int SetRunWhenInactive(int) { return 0; }
int SetScreenMode(int, int, int, int) { return 0; }
int SetWindowScale(double, double) { return 0; }
int SetWindowTitle(const char*) { return 0; }
int SetWindowTopLeft(int x, int y) {
  g_window_x = x;
  g_window_y = y;
  return 0;
}
int GetWindowTopLeft(int* x, int* y) {
  if (x) *x = g_window_x;
  if (y) *y = g_window_y;
  return 0;
}
int SetDrawTarget(int) { return 0; }
int ClearTargetScreen() {
  std::fill(g_back.begin(), g_back.end(), 0xFF000000u);
  return 0;
}
// Once a close is requested, every later pump answers -1. Nothing here clears the flag.
int PumpWindowMessages() { return g_close_requested ? -1 : 0; }
int PresentFrame() {
  // Copies the whole buffer, so later drawing into the back buffer leaves the presented frame
  // unchanged.
  g_presented = g_back;
  return 0;
}
int SetColorKey(int, int, int) { return 0; }
int LoadImageFile(const char*, int) { return -1; }
int CreateSubImage(int, int, int, int, int) { return -1; }
int DeleteImage(int) { return 0; }
int GetGraphSize(int, int* w, int* h) {
  if (w) *w = 0;
  if (h) *h = 0;
  return -1;
}
int DrawImage(int, int, int, int) { return 0; }
int DrawImageStretched(int, int, int, int, int, int) { return 0; }
int DrawImageRectStretched(int, int, int, int, int, int, int, int, int, int) { return 0; }
int DrawImageRotated(int, int, double, double, int, int, int) { return 0; }
int DrawBox(int, int, int, int, uint32_t, int) { return 0; }
int DrawColourBox(int, int, int, int, uint32_t, int) { return 0; }
int SetBlendMode(int, int) { return 0; }
int SetDrawFilter(int) { return 0; }
int SetClipRect(int, int, int, int) { return 0; }
int ResetClipRect() { return 0; }
// Each channel keeps only its low 8 bits: r = 300 gives 300 & 255 = 44, and r = 256 gives 0.
uint32_t PackColor(int r, int g, int b) {
  return 0xFF000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
int SetDefaultFontSize(int) { return 0; }
int DrawTextLine(int, int, const char*, uint32_t, uint32_t) { return 0; }
int PrintScreenLog(const char* text) {
  g_screen_log.emplace_back(text ? text : "");
  return 0;
}
int AppendLogFile(const char* text) {
  // Binary append, and no line break is added. Failing to open returns -1 and writes nothing.
  FILE* f = std::fopen("Log.txt", "ab");
  if (!f) return -1;
  std::fputs(text ? text : "", f);
  std::fclose(f);
  return 0;
}
int LoadSoundFile(const char*, int, int) { return -1; }
int DeleteSound(int) { return 0; }
int SetSoundVolume255(int, int) { return 0; }
int SetSoundLoopStartMs(int, int) { return 0; }
int StartSound(int, int, int) { return 0; }
int StopSound(int) { return 0; }
int IsSoundPlaying(int) { return 0; }
// keys must hold 256 bytes. Taps are not latched: this copies exactly what HeadlessSetKeyboard
// last set.
int GetKeyboardSnapshot(uint8_t keys[256]) {
  std::memcpy(keys, g_keys, 256);
  return 0;
}
int GetPadButtons(int pad) { return pad >= 1 && pad <= 3 ? g_pad_bits[pad] : 0; }
int64_t GetMillisecondCount() { return g_clock_ms; }
void Sleep(int64_t ms) {
  // Zero or negative waits leave the clock where it is, so time never goes backwards.
  if (ms > 0) g_clock_ms += ms;
}
int GetRandomUpTo(int n) {
  if (n <= 0) return 0;
  // Scales a 32-bit draw into 0..n by multiply and shift. With n = 9, draw 0 gives 0, and draw
  // 0xFFFFFFFF gives (4294967295 × 10) >> 32 = 9.
  return static_cast<int>((static_cast<uint64_t>(g_rng()) * (static_cast<uint64_t>(n) + 1)) >> 32);
}
void SetRandomSeed(uint32_t seed) { g_rng.seed(seed); }
void SetPlatformFileSource(const PlatformFileSource* source) { g_source = source ? *source : kPlainSource; }
const PlatformFileSource& GetPlatformFileSource() { return g_source; }
void SetHeadlessMode(int on) { g_headless = on != 0; }
int IsHeadlessMode() { return g_headless ? 1 : 0; }
void HeadlessSetKeyboard(const uint8_t keys[256]) { std::memcpy(g_keys, keys, 256); }
void HeadlessSetPadButtons(int pad, int bits) {
  if (pad >= 1 && pad <= 3) g_pad_bits[pad] = bits;
}
void HeadlessRequestClose() { g_close_requested = true; }
// Shares the one clock with Sleep, with the same rule for non-positive values.
void HeadlessAdvanceClock(int64_t ms) { Sleep(ms); }
const uint32_t* HeadlessBackBuffer() { return g_back.data(); }
const uint32_t* HeadlessPresentedFrame() { return g_presented.data(); }
int HeadlessSaveScreenshot(const char*) { return -1; }
// Writes 2 × frames zero samples: every frame is silent left and right.
void HeadlessMixAudio(int16_t* out, size_t frames) { std::memset(out, 0, frames * 2 * sizeof(int16_t)); }
size_t ScreenLogLineCount() { return g_screen_log.size(); }
// An index past the end gives an empty string. The returned pointer can become invalid when
// PrintScreenLog grows the log.
const char* ScreenLogLine(size_t index) { return index < g_screen_log.size() ? g_screen_log[index].c_str() : ""; }
