// The ring item menu: seven icons on a circle around the player; LE and RI turn it; A equips the
// top item if the player has any treasure; B or X leave without a change.
#include <cmath>

#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/in_stage_menus.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

int g_ring_open_frames;
int g_ring_turn_frames;
int g_ring_turn_direction;

namespace {

constexpr int kUiSheet = 42;
constexpr int kTopSlotFrame = 9;
constexpr int kOpeningFrames = 5;  // the ring grows for this many frames
constexpr int kTurnFrames = 3;     // icons slide back to their places after a turn
constexpr int kAngleUp = 192;      // of 256 steps a turn
constexpr int kPositionStep = 36;
constexpr int kOpeningSpin = 37;
constexpr int kTurnSlideStep = 17;
constexpr int kOpeningRadiusStep = 10;
constexpr int kRadius = 50;
constexpr int kFullCharge = 10000;

bool pressed(int button) { return g_buttons[button] == 1; }

// Ring item p needs stage p - 1 cleared in this save.
bool owned(int position) { return get_slot_int(31 + position) != 0; }

void reset_ring_counters() {
  g_ring_open_frames = 0;
  g_ring_turn_frames = 0;
  g_ring_cursor = 0;
}

void close_with_item(int item) {
  g_stage_substate = 0;
  set_objects_frozen(0);
  play_sound_effect(kSoundAccepted, -1.0f);
  g_ring_item = item;
  reset_ring_counters();
  g_button_locks[kButtonA] = kCloseButtonLock;
}

void choose_item_at_top() {
  const int p = g_ring_cursor;
  if (p == 0) {
    close_with_item(0);
  } else if (!owned(p) || g_objects[0].tres <= 0) {
    play_sound_effect(kSoundRefused, -1.0f);
  } else {
    // The charge glows belong to the old weapon; a running timed power keeps the charge full.
    g_charge_counter = g_power_timer != 0 ? kFullCharge : 0;
    remove_objects_of_kind(kEffectClass, kSwordChargeEffect);
    remove_objects_of_kind(kEffectClass, kCobaltChargeEffect);
    close_with_item(p);
  }
}

}  // namespace

void update_item_ring_menu() {
  g_ring_open_frames += 1;
  g_ring_turn_frames += 1;
  if (pressed(kButtonLeft)) {
    play_sound_effect(kSoundCursor, -1.0f);
    g_ring_cursor = (g_ring_cursor + 1) % kRingPositions;
    g_ring_turn_frames = 0;
    g_ring_turn_direction = -1;
  }
  if (pressed(kButtonRight)) {
    play_sound_effect(kSoundCursor, -1.0f);
    g_ring_cursor = (g_ring_cursor + kRingPositions - 1) % kRingPositions;
    g_ring_turn_frames = 0;
    g_ring_turn_direction = 1;
  }
  if (pressed(kButtonA)) choose_item_at_top();
  if (pressed(kButtonB) || pressed(kButtonX)) {
    g_stage_substate = 0;
    set_objects_frozen(0);
    play_sound_effect(kSoundBack, -1.0f);
    reset_ring_counters();
    g_button_locks[kButtonB] = kCloseButtonLock;
  }
}

void draw_item_ring_menu() {
  set_ring_icons();
  draw_menu_tint();
  const GameObject& player = g_objects[0];
  const float x0 = player.cx - wx;
  const float y0 = player.cy - wy - wyof;
  if (g_ring_open_frames >= kOpeningFrames) {
    draw_sprite(kUiSheet, 0, kTopSlotFrame, static_cast<int>(x0 - 16), static_cast<int>(y0 - 66), 0, 1);
  }
  for (int k = 0; k < kRingPositions; ++k) {
    const int a = kPositionStep * k;
    int angle = kAngleUp + a;
    int radius = kRadius;
    if (g_ring_open_frames < kOpeningFrames) {
      angle += kOpeningSpin * g_ring_open_frames;
      radius = kOpeningRadiusStep * g_ring_open_frames;
    } else if (g_ring_turn_frames < kTurnFrames) {
      angle += (kTurnSlideStep * g_ring_turn_frames - kOpeningSpin) * g_ring_turn_direction;
    }
    angle = ((angle % 256) + 256) % 256;
    const int icon = g_ring_icons[(g_ring_cursor + k) % kRingPositions];
    const int x = static_cast<int>(x0 + radius * g_cos_table[angle]);
    const int y = static_cast<int>(y0 + radius * g_sin_table[angle]);
    draw_sprite_rotated(kUiSheet, 0, icon, x, y, 1.0f, 0, 0);
  }
}
