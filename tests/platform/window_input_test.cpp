// Window-mode keyboard and pads under SDL's dummy video driver: key events pushed as the window
// would get them and a virtual game controller, read once per frame as the main loop reads them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, without which SDL drops pad presses.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    SetHeadlessMode(0);
    ASSERT_EQ(InitGameLibrary(), 0);
  }
  void TearDown() override { EndGameLibrary(); }
};

void push_key(SDL_Scancode key, bool down) {
  SDL_Event e;
  SDL_zero(e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// A virtual game controller, pad 1 once the window's events are pumped.
struct VirtualPad {
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  ~VirtualPad() {
    if (stick) SDL_JoystickClose(stick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }
};

// One input of a device: pressing or releasing it, and whether the game reads it down.
struct Device {
  const char* name;
  std::function<void(bool down)> set;
  std::function<bool()> read;
};

// Frames of events: "+" press, "-" release, all before that frame's sample.
struct Sequence {
  const char* name;
  std::vector<std::string> frames;
  std::vector<int> read;
};
const Sequence kSequences[] = {
    {"a tap between two frames", {"+-", "", ""}, {1, 0, 0}},
    {"two taps between the same frames", {"+-+-", ""}, {1, 0}},
    {"held over frames, then released", {"+", "", "", "-", ""}, {1, 1, 1, 0, 0}},
    {"released and tapped again while held", {"+", "-+-", ""}, {1, 1, 0}},
    {"released and pressed again while held", {"+", "-+", "", "-"}, {1, 1, 1, 0}},
};

void run_sequences(const Device& device) {
  for (const Sequence& s : kSequences) {
    for (size_t f = 0; f < s.frames.size(); ++f) {
      for (char c : s.frames[f]) device.set(c == '+');
      ASSERT_EQ(PumpWindowMessages(), 0);
      EXPECT_EQ(device.read() ? 1 : 0, s.read[f]) << device.name << ", " << s.name << ", frame " << f;
    }
  }
}

TEST_F(WindowInput, AKeyTappedBetweenFramesIsDownForOneFrame) {
  for (const auto& [sdl, code] : {std::pair{SDL_SCANCODE_Z, scan::kZ}, std::pair{SDL_SCANCODE_UP, scan::kUp}}) {
    const Device key{SDL_GetScancodeName(sdl), [sdl = sdl](bool down) { push_key(sdl, down); },
                     [code = code] {
                       uint8_t keys[256];
                       GetKeyboardSnapshot(keys);
                       for (int k = 0; k < 256; ++k) {
                         if (k != code && keys[k]) ADD_FAILURE() << "key " << k << " down";
                       }
                       return keys[code] != 0;
                     }};
    run_sequences(key);
  }
}

TEST_F(WindowInput, APadButtonTappedBetweenFramesIsSetForOneFrame) {
  const VirtualPad pad;
  SDL_Joystick* stick = pad.stick;
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  ASSERT_EQ(PumpWindowMessages(), 0);  // the pad is plugged in as slot 1
  // Each change reaches SDL's pad state, and sends its event, when SDL pumps its events.
  auto button = [stick](SDL_GameControllerButton b) {
    return [stick, b](bool down) {
      SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
      SDL_PumpEvents();
    };
  };
  auto axis = [stick](SDL_GameControllerAxis a, int16_t value) {
    return [stick, a, value](bool down) {
      SDL_JoystickSetVirtualAxis(stick, a, down ? value : 0);
      SDL_PumpEvents();
    };
  };
  auto bit = [](int b) { return [b] { return (GetPadButtons(1) & (1 << b)) != 0; }; };
  const Device devices[] = {
      {"A button", button(SDL_CONTROLLER_BUTTON_A), bit(5)},
      {"start button", button(SDL_CONTROLLER_BUTTON_START), bit(12)},
      {"direction pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), bit(3)},
      {"stick left", axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), bit(1)},
      {"stick down", axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), bit(0)},
  };
  for (const Device& d : devices) run_sequences(d);
  EXPECT_EQ(GetPadButtons(1), 0);
  EXPECT_EQ(GetPadButtons(2), 0);
}

// A replay in a window: while scripted, the game reads the keys and pad bits it is given, not the
// real ones. A tap made meanwhile is dropped; what is still held shows once the real ones are back.
TEST_F(WindowInput, ScriptedInputStandsInForTheKeyboardAndPadsUntilHandedBack) {
  const VirtualPad pad;
  SDL_Joystick* stick = pad.stick;
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  ASSERT_EQ(PumpWindowMessages(), 0);
  auto keys_down = [] {
    uint8_t keys[256];
    GetKeyboardSnapshot(keys);
    std::vector<int> down;
    for (int k = 0; k < 256; ++k)
      if (keys[k]) down.push_back(k);
    return down;
  };
  auto set_button = [stick](SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    SDL_PumpEvents();
  };

  uint8_t given[256] = {};
  given[scan::kZ] = 1;
  HeadlessSetKeyboard(given);
  HeadlessSetPadButtons(1, 1 << 5);
  SetScriptedInput(1);
  push_key(SDL_SCANCODE_X, true);
  push_key(SDL_SCANCODE_C, true);
  push_key(SDL_SCANCODE_C, false);
  set_button(SDL_CONTROLLER_BUTTON_Y, true);
  set_button(SDL_CONTROLLER_BUTTON_B, true);
  set_button(SDL_CONTROLLER_BUTTON_B, false);
  ASSERT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(keys_down(), std::vector<int>{scan::kZ});
  EXPECT_EQ(GetPadButtons(1), 1 << 5);

  SetScriptedInput(0);
  ASSERT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(keys_down(), std::vector<int>{scan::kX});
  EXPECT_EQ(GetPadButtons(1), 1 << 4);
}

}  // namespace
