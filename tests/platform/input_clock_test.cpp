// Keyboard scan codes, pad bits, the virtual clock and seeded random numbers in headless mode.
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/internal.h"
#include "platform/platform.h"

namespace {

TEST(Keys, TheGameKeysHaveTheirScanCodes) {
  // Each pair holds an SDL scancode and the game code expected for it; Return and keypad Enter are
  // checked against raw values.
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_DELETE, scan::kDelete}, {SDL_SCANCODE_UP, scan::kUp},       {SDL_SCANCODE_DOWN, scan::kDown},
      {SDL_SCANCODE_LEFT, scan::kLeft},     {SDL_SCANCODE_RIGHT, scan::kRight}, {SDL_SCANCODE_Z, scan::kZ},
      {SDL_SCANCODE_X, scan::kX},           {SDL_SCANCODE_C, scan::kC},         {SDL_SCANCODE_V, scan::kV},
      {SDL_SCANCODE_A, scan::kA},           {SDL_SCANCODE_S, scan::kS},         {SDL_SCANCODE_D, scan::kD},
      {SDL_SCANCODE_E, scan::kE},           {SDL_SCANCODE_O, scan::kO},         {SDL_SCANCODE_SPACE, scan::kSpace},
      {SDL_SCANCODE_ESCAPE, scan::kEscape}, {SDL_SCANCODE_RETURN, 0x1C},        {SDL_SCANCODE_KP_ENTER, 0x9C},
  };
  // The message names the SDL scancode that failed.
  for (const auto& [sdl, code] : cases) EXPECT_EQ(plat::scan_code_of_sdl(sdl), code) << "SDL scancode " << int(sdl);
}

TEST(Keys, EveryMappedKeyHasItsOwnCode) {
  std::set<int> codes;
  int mapped = 0;
  // Walks every SDL scancode; each result must lie in [0, 256) so it can index the 256-byte
  // keyboard snapshot, and 0 means the key is unmapped.
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const int code = plat::scan_code_of_sdl(sdl);
    ASSERT_GE(code, 0);
    ASSERT_LT(code, 256);
    if (code == 0) continue;
    ++mapped;
    // insert().second is false when the code was already seen, meaning two SDL keys share one game
    // code.
    EXPECT_TRUE(codes.insert(code).second) << "code " << code << " used twice";
  }
  // More than 100 SDL keys must map to distinct nonzero codes.
  EXPECT_GT(mapped, 100);
  EXPECT_EQ(plat::scan_code_of_sdl(SDL_SCANCODE_UNKNOWN), 0);
}

TEST(Keys, HeadlessKeyboardAndPadsComeFromTheCaller) {
  SetHeadlessMode(1);
  InitGameLibrary();
  // One byte per game scan code.
  uint8_t keys[256] = {};
  keys[scan::kZ] = 1;
  keys[scan::kDelete] = 1;
  HeadlessSetKeyboard(keys);
  uint8_t got[256];
  // Filled with 0xEE so any byte the snapshot leaves unwritten makes the comparison fail.
  std::memset(got, 0xEE, sizeof got);
  GetKeyboardSnapshot(got);
  EXPECT_EQ(std::memcmp(got, keys, 256), 0);
  // Exactly what the caller set, however often it is read: nothing is latched in headless runs.
  keys[scan::kZ] = 0;
  HeadlessSetKeyboard(keys);
  for (int read = 0; read < 2; ++read) {
    GetKeyboardSnapshot(got);
    EXPECT_EQ(std::memcmp(got, keys, 256), 0);
  }
  // Pad 3 reports exactly the bits set, on every read, while pad 1, never set, reads 0.
  HeadlessSetPadButtons(3, 0x21);
  EXPECT_EQ(GetPadButtons(3), 0x21);
  EXPECT_EQ(GetPadButtons(3), 0x21);
  EXPECT_EQ(GetPadButtons(1), 0);
  // Setting pad 4 has no visible effect, and pad 0 reads 0.
  HeadlessSetPadButtons(4, 1);
  EXPECT_EQ(GetPadButtons(4), 0);
  EXPECT_EQ(GetPadButtons(0), 0);
}

TEST(Clock, VirtualClockMovesOnlyBySleepAndAdvance) {
  SetHeadlessMode(1);
  InitGameLibrary();
  // The clock starts at 0 after InitGameLibrary, and reading it does not move it.
  EXPECT_EQ(GetMillisecondCount(), 0);
  EXPECT_EQ(GetMillisecondCount(), 0);
  Sleep(16);
  EXPECT_EQ(GetMillisecondCount(), 16);
  // Zero and negative sleeps leave the clock where it was.
  Sleep(0);
  Sleep(-5);
  EXPECT_EQ(GetMillisecondCount(), 16);
  HeadlessAdvanceClock(3);
  EXPECT_EQ(GetMillisecondCount(), 19);
  // sixty paced frames take no real time
  for (int i = 0; i < 60; ++i) Sleep(16);
  // 60 sleeps of 16 ms add 960, giving 979.
  EXPECT_EQ(GetMillisecondCount(), 19 + 960);
  EndGameLibrary();
}

TEST(Clock, WindowAndCloseRequestsInHeadlessMode) {
  SetHeadlessMode(1);
  InitGameLibrary();
  // Negative coordinates are kept as given.
  SetWindowTopLeft(120, -40);
  int x = 0, y = 0;
  GetWindowTopLeft(&x, &y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, -40);
  // Pumping returns 0 until a close is requested, then -1.
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(PresentFrame(), 0);
  HeadlessRequestClose();
  EXPECT_EQ(PumpWindowMessages(), -1);
  EXPECT_EQ(EndGameLibrary(), 0);
}

TEST(Random, SeededUniformAndInRange) {
  // Reseeding with the same value must replay the same 50 draws.
  SetRandomSeed(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(GetRandomUpTo(9));
  SetRandomSeed(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(GetRandomUpTo(9), first[i]);
  int counts[4] = {};
  // GetRandomUpTo(3) yields four values, 0 to 3; over 40000 draws each should come about 10000
  // times, with a standard deviation near 87, so the allowed 400 is about 4.6 deviations.
  for (int i = 0; i < 40000; ++i) {
    const int v = GetRandomUpTo(3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    ++counts[v];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
  // Zero and negative bounds give 0.
  EXPECT_EQ(GetRandomUpTo(0), 0);
  EXPECT_EQ(GetRandomUpTo(-3), 0);
}

}  // namespace
