// The picture that closes the road into a run: strips slide in from the left, the chosen character
// follows, and the last frames wash out to white. The scene that shows it counts its frames.
#include "frontend/new_run.h"
#include "shell/shell.h"

namespace {

constexpr int kStartSheet = 65;
constexpr int kUpperHalf = 0;
constexpr int kLowerHalf = 1;
constexpr int kWashOut = 2;
constexpr int kFirstStrip = 10;
constexpr int kStripPairs = 8;
constexpr int kStripHeight = 16;
constexpr int kArrival = 20;
constexpr int kWashOutFrom = 54;

}  // namespace

void draw_start_curtain() {
  const int t = g_curtain_timer;
  const int v = checked_slot_character();
  for (int i = 0; i < kStripPairs; ++i) {
    // Before its start a strip's right edge lies left of its left edge: drawn mirrored, off screen.
    const int right = 20 * (t - i);
    const int top = kStripHeight * i;
    draw_sprite_stretched(kStartSheet, v, kFirstStrip + i, -13, top, right, top + kStripHeight);
    draw_sprite_stretched(kStartSheet, v, kFirstStrip + i, -13, 224 - top, right, 240 - top);
  }
  const int slide = t < kArrival ? 400 - 20 * t : 0;
  draw_sprite(kStartSheet, v, kUpperHalf, 10 + slide, 0, 0, 0);
  draw_sprite(kStartSheet, v, kLowerHalf, 114 + slide, 178, 0, 0);
  if (t >= kWashOutFrom) {
    // Each copy adds its translucency: 2 copies on the first frame up to 14 at frame 60.
    for (int n = 0; n < 2 * t - 106; ++n) draw_sprite_stretched(kStartSheet, v, kWashOut, -20, -10, 440, 250);
  }
}
