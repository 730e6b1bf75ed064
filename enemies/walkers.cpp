// Walkers, hoppers and runners: the stage objects that move along the ground.
#include <algorithm>
#include <cmath>

#include "enemies/stage_objects.h"
#include "stage/stage.h"

namespace stage_object {

namespace {

// Effects these kinds release.
constexpr int kDustPuff = 64;       // before the intro section is passed
constexpr int kSandPuff = 112;      // after it
constexpr int kMiniShot = 54;
constexpr int kMiniShotLead = 55;

// A frame chain started afresh.
bool on_ground(const GameObject& o) { return o.jump == 0; }

float player_distance_x(const GameObject& o) { return std::fabs(player_object().cx - o.cx); }

// The runners leap when the player is this close horizontally.
constexpr float kRunnerReach = 100.0f;
constexpr float kRunnerSpeed = 6.0f;

}  // namespace

void walker(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 23, .img = 0, .width = 24, .height = 40, .life = 1, .tres = 4,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1})) {
    face_player(row);
    o.xmov = sgn(o) * (effective_difficulty() == 2 ? 2.0f : 1.0f);
  }
  // Nothing else: it holds its speed, walls included.
}

void hopper(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 23, .img = 8, .width = 24, .height = 40, .life = 5, .tres = 5,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1, .jump = 1})) {
    face_player(row);
    o.xmov = 0;
  }
  if (on_ground(o) && o.img == 11) {
    if (g_intro_passed == 0) spawn_stage_shot(row, kDustPuff, o.cx, o.bottom, 0, 0, 0, 30);
    else spawn_stage_shot(row, kSandPuff, o.cx, o.bottom, 0, 0, 0, 20);
    o.jump += 1;
    o.ymov = -4.0f;
  }
}

void run_leap(int row) {
  GameObject& o = g_objects[row];
  if (o.img <= 66 && o.ymov > 0) show(o, 67);  // past the top of the leap
  if (on_ground(o) && o.img == 68) {
    o.xmov = 0;
    show(o, 69);
  }
  if (on_ground(o) && o.img == 62) {
    o.jump = 1;
    o.xmov = 1.5f * sgn(o);
    o.ymov = -7.0f;
  }
}

void leaper(int row) {
  GameObject& o = g_objects[row];
  // A nest's child drops a single piece of treasure.
  const int tres = o.mtyp != 0 ? 1 : 4;
  if (set_up_stage_object(row, {.type = 23, .img = 62, .width = 18, .height = 18, .life = 1, .tres = tres,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1, .jump = 1})) {
    o.xmov = -1.5f;
    o.ymov = -7.0f;
  }
  run_leap(row);
}

void slow_walker(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 23, .img = 16, .width = 24, .height = 40, .life = 12, .tres = 8,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1})) {
    o.xmov = -0.5f;  // leftward whatever it faces
  }
}

void runner(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 23, .img = 104, .width = 42, .height = 22, .life = 1, .tres = 4,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1})) {
    o.xmov = kRunnerSpeed * sgn(o);
  }
  if (!on_ground(o)) return;
  if (o.img >= 108 && o.img <= 111) {
    show(o, 112);  // landed
  } else if (o.img == 107 && player_distance_x(o) < kRunnerReach) {
    o.jump = 1;
    o.ymov = -6.0f;
    show(o, 108);
  }
}

void slammer(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, {.type = 21, .img = 20, .width = 24, .height = 48, .life = 12, .tres = 5,
                            .contact = 1, .hittable = 1, .gravity = 0.0f, .block_mode = 1});
  switch (o.afra % 80) {
    case 10:
      o.xmov = 0;
      o.ymov = 0;
      break;
    case 30:
      show(o, 0);
      o.xmov = 2.0f * sgn(o);
      o.ymov = -2.0f;
      break;
    case 50:
      o.jump += 1;
      o.xmov = 0;
      o.ymov = 8.0f;  // the floor stops the slam
      show(o, 2);
      break;
    default:
      break;
  }
  // Shielded through the slam.
  o.hittable = (o.img >= 5 && o.img <= 12) ? 0 : 1;
}

void skeleton(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, {.type = 22, .img = 50, .width = 20, .height = 48, .life = 1, .tres = 1,
                            .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1});
  if (o.img <= 57) o.xmov = 1.5f * sgn(o);
  // Defeat drops it to frame 58 out of reach; it lies at 69, shakes at 70-71 and rises at 72-77.
  if (o.img == 69 && o.afra > 160) {
    show(o, 70);
    o.afra = 0;
  } else if (o.img == 70 && o.afra > 60) {
    show(o, 72);
  }
  if (o.img == 77 && o.fram > 2) {
    o.hittable = 1;
    o.contact = 1;
  }
}

void fan_jumper(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 22, .img = 2, .width = 18, .height = 18, .life = 21, .tres = 7,
                                .contact = 1, .hittable = 1, .gravity = 2.0f, .block_mode = 1, .jump = 1})) {
    o.xmov = -1.5f;
    o.ymov = -7.0f;
    o.mtyp = 0;  // counts the jumps from the ground
  }
  // Frames 2-13 are the small jump, 22-33 the high one; 6 or 26 is held rising, 8 or 28 falling.
  if (o.img % 20 == 6 && o.ymov > 0) show(o, o.img + 1);
  if (on_ground(o) && o.img % 20 == 8) {
    if (o.img > 20) {
      // Left, up-left, up, up-right, right.
      for (int k = 0; k < 5; ++k) spawn_stage_shot(row, kMiniShotLead, o.cx, o.cy, 128 + 32 * k);
    }
    show(o, o.img + 1);
    o.xmov = 0;
  }
  if (on_ground(o) && o.img % 20 == 2) {
    if (o.mtyp % 6 == 5) {
      o.ymov = -10.0f;
      show(o, 22);
      face_player(row);
      o.xmov = 0;
    } else {
      show(o, 2);
      o.xmov = 1.8f * sgn(o);
      o.ymov = -7.0f;
    }
    o.jump += 1;
    o.mtyp += 1;
  }
}

void shooting_runner(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 22, .img = 204, .width = 42, .height = 22, .life = 1, .tres = 4,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1})) {
    o.xmov = -kRunnerSpeed;
  }
  if (on_ground(o)) {
    if (o.img >= 208 && o.img <= 211) {
      show(o, 212);
      face_player(row);
      o.xmov = kRunnerSpeed * sgn(o);
    } else if (o.img == 207 && player_distance_x(o) < kRunnerReach) {
      o.jump = 1;
      o.ymov = -6.0f;
      show(o, 208);
    }
  }
  // One shot at the top of the leap, then it hangs in the air while jump counts the frames.
  if (o.jump == 1 && o.ymov > 0) {
    spawn_stage_shot(row, kMiniShot, o.cx, o.cy);
    o.gravity = 0;
    o.ymov = 0;
    o.xmov = 0;
  }
  if (o.gravity == 0) {
    o.jump += 1;
    if (o.jump >= 60) {
      o.gravity = 1.0f;
      o.xmov = kRunnerSpeed * sgn(o);
    }
  }
}

void heavy_hopper(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, {.type = 23, .img = 250, .width = 30, .height = 48, .life = 9, .tres = 4,
                            .contact = 1, .hittable = 1, .gravity = 2.0f, .block_mode = 1});
  // No speed yet on its first frame, so it turns to the player from the second on.
  if (o.xmov != 0 && on_ground(o)) face_player(row);
  o.xmov = (o.jump > 0 ? 1.5f : 0.5f) * sgn(o);
  if (o.img == 251 && on_ground(o)) {
    o.jump = 1;
    o.ymov = -4.0f;
  }
}

void small_hopper(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 23, .img = 258, .width = 14, .height = 18, .life = 1, .tres = 1,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1, .jump = 1})) {
    // The four pieces of a heavy hopper fly apart: low right, low left, high right, high left.
    constexpr float kLaunch[4][2] = {{2, -2}, {-2, -2}, {2, -6}, {-2, -6}};
    const int k = std::clamp(o.mtyp, 0, 3);
    o.xmov = kLaunch[k][0];
    o.ymov = kLaunch[k][1];
  }
  if (o.xmov != 0 && on_ground(o)) face_player(row);
  if (o.img > 261) o.xmov = (o.jump > 0 ? 1.5f : 0.5f) * sgn(o);
  if (on_ground(o) && o.img < 262) show(o, 262);
  if (on_ground(o) && o.img == 263) {
    o.jump = 1;
    o.ymov = -1.0f;
  }
}

}  // namespace stage_object
