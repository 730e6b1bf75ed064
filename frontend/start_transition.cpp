// The picture that closes the road into a run: strips slide in from the left, the chosen character
// follows, and the last frames wash out to white. The scene that shows it counts its frames.
#include "frontend/frontend.h"
#include "frontend/new_run.h"
#include "shell/shell.h"
#include "shell/sound.h"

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
constexpr int kTransitionFrames = 60;
constexpr int kMapMusic = 2;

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

bool start_transition_over() {
  g_curtain_timer += 1;
  return g_curtain_timer > kTransitionFrames;
}

void open_map_for_new_run() {
  g_save_slots[checked_current_slot()].in_use = 1;
  g_front_end_scene = kSceneStageSelect;
  play_music(kMapMusic, 0);
  g_common_data.last_slot = checked_current_slot();
  forget_overwritten_slot();
  if (g_autosave == 1) save_all();
  g_menu_cursor = 0;
  g_menu_values[0] = 0;
  g_menu_substate = 0;
  g_start_curtain = 0;
  g_curtain_timer = 0;
  g_cursor_idle_frames = 0;
}
