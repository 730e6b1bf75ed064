// The camera: the bounded scroll, the lead drift of the follower and the player's camera steps.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

// View position before the latest scroll_view call; scroll_view overwrites both at its start,
// including when its vertical step is refused.
float g_prev_wx;
float g_prev_wy;
int g_follow_delay_counter;
int g_follow_last_facing = 1;

// The horizontal step is clamped to g_camera_min_x..g_camera_max_x. A vertical step that would
// carry the view top (wy + wyof) past either limit is dropped whole. While wyof is nonzero, the
// look offset takes the step instead of wy and stops at 0 if it would change sign. For example,
// wyof 2 and dy -3 gives -1, which snaps to 0, so that frame wy does not move.
void scroll_view(float dx, float dy) {
  g_prev_wy = wy;
  g_prev_wx = wx;
  if (dx < 0) {
    if (wx + dx <= g_camera_min_x) wx = static_cast<float>(g_camera_min_x);
    else wx += dx;
  }
  if (dx > 0) {
    if (wx + dx >= g_camera_max_x) wx = static_cast<float>(g_camera_max_x);
    else wx += dx;
  }
  const float top = wy + wyof;
  if (dy < 0 && top + dy <= g_camera_top_limit) return;
  if (dy > 0 && top + dy >= g_camera_bottom_limit) return;
  if (wyof == 0) {
    wy += dy;
  } else {
    const float before = wyof;
    wyof += dy;
    if ((before > 0 && wyof < 0) || (before < 0 && wyof > 0)) wyof = 0;
  }
}

namespace {
// Camera lead and delay of the slot's settings, 0..2; other stored values read as the defaults.
int camera_setting(int n, int fallback) {
  const int v = get_slot_int(n);
  return v >= 0 && v <= 2 ? v : fallback;
}
}  // namespace

void follow_player_horizontally() {
  GameObject& p = g_objects[0];
  const int lead = camera_setting(818, 2);
  const int delay = camera_setting(819, 1);
  // A change of facing restarts the delay. Frames where the player moves count twice until 59 *
  // delay is reached, because the counter is also stored plus one at the end.
  int counter = p.facing != g_follow_last_facing ? 0 : g_follow_delay_counter;
  g_follow_last_facing = p.facing;
  // With delay 1 this passes the 60 * delay test at once. With delay 2 (threshold 120) it does
  // not.
  if (g_dash_active != 0) counter = 60;
  if (p.xmov != 0 && counter < 59 * delay) counter += 1;
  if (counter >= 60 * delay) {
    // Facing left keeps the player between 200 + 40 * lead and 214 + 40 * lead from the view's
    // left edge, moving 1 pixel a frame. With lead 2 that is 280..294. Facing right uses 106..120.
    if (p.facing == 0) {
      if (p.cx - wx <= 200 + 40 * lead) scroll_view(-1, 0);
      if (p.cx - wx >= 214 + 40 * lead) scroll_view(1, 0);
    } else {
      if (p.cx - wx >= 200 - 40 * lead) scroll_view(1, 0);
      if (p.cx - wx <= 186 - 40 * lead) scroll_view(-1, 0);
    }
  }
  g_follow_delay_counter = counter + 1;
}

void run_player_camera_steps() {
  GameObject& p = g_objects[0];
  follow_player_horizontally();
  scroll_view(p.xmov, 0);
  const float d = p.cy - (wy + wyof);
  if ((d > 120 && p.ymov > 0) || (d < 100 && p.ymov < 0)) scroll_view(0, p.ymov);
  if (p.jump == 0) {
    // On the ground wy moves 4 pixels directly, without scroll_view's limits or its g_prev_wy
    // record.
    if (p.top - 8 < wy + wyof) wy -= 4;
    if (p.bottom + 4 > wy + wyof + 220) wy += 4;
  }
}
