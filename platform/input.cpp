// Keyboard and pads. The keyboard snapshot is indexed by the classic PC scan-code set the game's
// key codes come from (extended keys carry 0x80); pads 1-3 are SDL game controllers, plugged in
// and out while the game runs. Headless runs take both from the caller, and so does a window while
// a script plays in it.
//
// The game samples its controls once per frame, so a key or button pressed and released between
// two samples would never be seen. Every press is latched until the next sample reads it: a tap
// then counts as held for exactly one frame.
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/internal.h"

namespace {

// The one table from SDL key positions to the game's scan codes. Keys not listed have no code.
struct KeyCode {
  SDL_Scancode sdl;
  uint8_t code;
};
constexpr KeyCode kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_LANG3, 0x70},           // kana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // ro
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // convert
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // no convert
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
};

uint8_t g_headless_keys[256];
int g_headless_pads[4];
bool g_scripted = false;  // window mode reads the two above

// Window mode: keys down as the key events tell, and keys pressed since the last snapshot.
uint8_t g_keys_down[256];
uint8_t g_keys_pressed[256];

// Pads: slot 1-3 -> controller; a pad keeps its slot until it is unplugged.
constexpr int kPadSlots = 3;
SDL_GameController* g_pads[kPadSlots + 1] = {};
int g_pad_pressed[kPadSlots + 1];  // bits pressed since the pad's last read
constexpr int kStickDeadZone = 8000;
constexpr int kTriggerThreshold = 16000;

// Button bits above the four directions, chosen so the game's default assignment feels natural:
// bit 5 confirms (A), 6 goes back (B), 7 and 4 are the extra buttons (X, Y), 10 and 11 the
// shoulders, 12 start.
struct PadBit {
  SDL_GameControllerButton button;
  int bit;
};
constexpr PadBit kPadBits[] = {
    {SDL_CONTROLLER_BUTTON_Y, 4},          {SDL_CONTROLLER_BUTTON_A, 5},
    {SDL_CONTROLLER_BUTTON_B, 6},          {SDL_CONTROLLER_BUTTON_X, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 10}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 11},
    {SDL_CONTROLLER_BUTTON_START, 12},     {SDL_CONTROLLER_BUTTON_BACK, 13},
};
constexpr int kLeftTriggerBit = 14, kRightTriggerBit = 15;

int pad_slot_of(SDL_JoystickID id) {
  for (int s = 1; s <= kPadSlots; ++s)
    if (g_pads[s] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_pads[s])) == id) return s;
  return 0;
}

// The bit a button press sets; -1 for buttons without one.
int bit_of_button(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 0;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 3;
    default: break;
  }
  for (const PadBit& b : kPadBits)
    if (b.button == button) return b.bit;
  return -1;
}

// The bit an axis position sets, as pad_bits reads it; -1 inside the dead zone.
int bit_of_axis(int axis, int value) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return value < -kStickDeadZone ? 1 : value > kStickDeadZone ? 2 : -1;
    case SDL_CONTROLLER_AXIS_LEFTY: return value > kStickDeadZone ? 0 : value < -kStickDeadZone ? 3 : -1;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return value > kTriggerThreshold ? kLeftTriggerBit : -1;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return value > kTriggerThreshold ? kRightTriggerBit : -1;
    default: return -1;
  }
}

void latch_pad_bit(SDL_JoystickID id, int bit) {
  const int slot = pad_slot_of(id);
  if (slot && bit >= 0) g_pad_pressed[slot] |= 1 << bit;
}

void add_pad(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  if (pad_slot_of(SDL_JoystickGetDeviceInstanceID(device_index))) return;
  for (int s = 1; s <= kPadSlots; ++s) {
    if (!g_pads[s]) {
      g_pads[s] = SDL_GameControllerOpen(device_index);
      g_pad_pressed[s] = 0;
      return;
    }
  }
}

void remove_pad(SDL_JoystickID id) {
  if (const int s = pad_slot_of(id)) {
    SDL_GameControllerClose(g_pads[s]);
    g_pads[s] = nullptr;
    g_pad_pressed[s] = 0;
  }
}

void set_key(SDL_Scancode sdl, bool down) {
  const int code = plat::scan_code_of_sdl(sdl);
  if (code == 0) return;
  g_keys_down[code] = down ? 1 : 0;
  if (down) g_keys_pressed[code] = 1;
}

int pad_bits(SDL_GameController* pad) {
  if (!pad) return 0;
  int bits = 0;
  const int sx = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int sy = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || sy > kStickDeadZone) bits |= 1 << 0;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || sx < -kStickDeadZone) bits |= 1 << 1;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || sx > kStickDeadZone) bits |= 1 << 2;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) || sy < -kStickDeadZone) bits |= 1 << 3;
  for (const PadBit& b : kPadBits)
    if (SDL_GameControllerGetButton(pad, b.button)) bits |= 1 << b.bit;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold) bits |= 1 << kLeftTriggerBit;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold) bits |= 1 << kRightTriggerBit;
  return bits;
}

}  // namespace

namespace plat {

int scan_code_of_sdl(int sdl_scancode) {
  for (const KeyCode& k : kKeyTable)
    if (k.sdl == sdl_scancode) return k.code;
  return 0;
}

void input_open_pads() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) add_pad(i);
}

void input_close() {
  for (int s = 1; s <= kPadSlots; ++s) {
    if (g_pads[s]) SDL_GameControllerClose(g_pads[s]);
    g_pads[s] = nullptr;
    g_pad_pressed[s] = 0;
  }
  std::memset(g_keys_down, 0, sizeof g_keys_down);
  std::memset(g_keys_pressed, 0, sizeof g_keys_pressed);
}

void input_handle_event(const void* event) {
  const SDL_Event* e = static_cast<const SDL_Event*>(event);
  switch (e->type) {
    case SDL_CONTROLLERDEVICEADDED: add_pad(e->cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: remove_pad(e->cdevice.which); break;
    // Losing focus sends key-up events for the keys held, so the state never sticks.
    case SDL_KEYDOWN: set_key(e->key.keysym.scancode, true); break;
    case SDL_KEYUP: set_key(e->key.keysym.scancode, false); break;
    case SDL_CONTROLLERBUTTONDOWN: latch_pad_bit(e->cbutton.which, bit_of_button(e->cbutton.button)); break;
    case SDL_CONTROLLERAXISMOTION: latch_pad_bit(e->caxis.which, bit_of_axis(e->caxis.axis, e->caxis.value)); break;
    default: break;
  }
}

}  // namespace plat

int GetKeyboardSnapshot(uint8_t keys[256]) {
  if (!keys) return -1;
  if (plat::headless() || !plat::library_running() || g_scripted) {
    std::memcpy(keys, g_headless_keys, 256);
    // A tap made while a script plays is not kept for the first frame after it.
    std::memset(g_keys_pressed, 0, sizeof g_keys_pressed);
    return 0;
  }
  for (int k = 0; k < 256; ++k) keys[k] = g_keys_down[k] | g_keys_pressed[k];
  std::memset(g_keys_pressed, 0, sizeof g_keys_pressed);
  return 0;
}

int GetPadButtons(int pad) {
  if (pad < 1 || pad > kPadSlots) return 0;
  if (plat::headless() || !plat::library_running() || g_scripted) {
    g_pad_pressed[pad] = 0;
    return g_headless_pads[pad];
  }
  const int bits = pad_bits(g_pads[pad]) | g_pad_pressed[pad];
  g_pad_pressed[pad] = 0;
  return bits;
}

void HeadlessSetKeyboard(const uint8_t keys[256]) {
  if (keys) std::memcpy(g_headless_keys, keys, 256);
}

void SetScriptedInput(int on) { g_scripted = on != 0; }

void HeadlessSetPadButtons(int pad, int bits) {
  if (pad >= 1 && pad <= kPadSlots) g_headless_pads[pad] = bits;
}
