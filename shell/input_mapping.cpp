// Keyboard and pad state turned into the hold counters of the logical buttons.
#include "platform/platform.h"
#include "shell/shell.h"

// Column 0 of the first 11 rows holds each assignment's scan code; column 1 of row k holds scan
// code k's hold counter. g_pad_state is laid out the same way for pad bits.
int g_key_state[256][2];
int g_pad_state[256][2];
// -1 until some pad reports input. After that it stays on the chosen pad.
int g_pad_id = -1;
int g_buttons[32];
int g_button_locks[32];

namespace {

constexpr int kAssignedButtons = 11;
constexpr int kPadBits = 14;

struct Assignment {
  int button_index;
  int key;
  int pad_bit;
};

constexpr Assignment kAssignments[kAssignedButtons] = {
    {kButtonUp, scan::kUp, 3},    {kButtonDown, scan::kDown, 0},   {kButtonLeft, scan::kLeft, 1},
    {kButtonRight, scan::kRight, 2}, {kButtonA, scan::kZ, 5},      {kButtonB, scan::kX, 6},
    {kButtonY, scan::kC, 7},      {kButtonX, scan::kV, 4},         {kButtonL, scan::kA, 10},
    {kButtonR, scan::kS, 11},     {kButtonStart, scan::kSpace, 12},
};

// Saturates instead of wrapping, so a button held for a very long time still reads as held.
int counted(int counter) { return counter < 0x7fffffff ? counter + 1 : counter; }

}  // namespace

void init_button_assignment() {
  for (int i = 0; i < kAssignedButtons; ++i) {
    g_key_state[i][0] = kAssignments[i].key;
    g_pad_state[i][0] = kAssignments[i].pad_bit;
  }
}

void update_input() {
  int pads[4] = {0, GetPadButtons(1), GetPadButtons(2), GetPadButtons(3)};

  if (g_pad_id == -1) {
    // When several pads report input on the same pass, the highest-numbered one wins.
    for (int pad = 1; pad <= 3; ++pad) {
      if (pads[pad] != 0) g_pad_id = pad;
    }
  }

  if (g_pad_id >= 1 && g_pad_id <= 3) {
    const int bits = pads[g_pad_id];
    for (int k = 0; k < kPadBits; ++k) {
      // Counts the passes the bit has been down, and drops to 0 on release.
      g_pad_state[k][1] = (bits >> k) & 1 ? counted(g_pad_state[k][1]) : 0;
    }
  }

  for (int k = 0; k < 256; ++k) g_key_state[k][1] = g_key_hold[k];

  // Any pad with input takes over unless the player chose the keyboard alone.
  const bool keyboard = g_common_data.keyboard_only != 0 || (pads[1] == 0 && pads[2] == 0 && pads[3] == 0);
  for (int i = 0; i < kAssignedButtons; ++i) {
    const int source = keyboard ? g_key_state[i][0] : g_pad_state[i][0];
    const int counter = keyboard ? g_key_state[source & 255][1] : g_pad_state[source & 255][1];
    g_buttons[kAssignments[i].button_index] = counter;
  }

  // While a button's lock is positive, the button reads 0 and the lock counts down one per pass; a
  // negative lock is cleared to 0.
  for (int n = 0; n < 32; ++n) {
    if (g_button_locks[n] > 0) {
      g_button_locks[n] -= 1;
      g_buttons[n] = 0;
    }
    if (g_button_locks[n] < 0) g_button_locks[n] = 0;
  }
}
