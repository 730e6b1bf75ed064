// Stage gimmicks and hazards: the stage's machinery rather than fighters.
#include <cmath>

#include "enemies/stage_objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kCommonSheet = 23;
constexpr int kStageSheet = 22;

constexpr int kPlayerRow = 0;
constexpr int kFromRowZero = 0;
constexpr int kNoParent = 0;

// Effect kinds the gimmicks leave behind.
constexpr int kWaterShotEffect = 5;
constexpr int kGroundSkillEffect = 50;
constexpr int kSandCloudEffect = 89;
constexpr int kRainEffect = 119;

constexpr float kSoundLevel = -1.0f;

// The two-sided timer compared with the lightning timer: the flash, and so the disarm, is shorter
// on the harder difficulties.
int lightning_rearm_time() { return difficulty_period(240, 60); }

// Largest multiple of 32 not above v, for negative v as well.
int floor_to_row(int v) { return v >= 0 ? v / 32 * 32 : -((-v + 31) / 32) * 32; }

// ---- hazards on the area clock --------------------------------------------------------------------

constexpr int kClockPeriod = 84;

struct ClockHazard {
  int idle_img, active_img;
  int show_at, harm_at, calm_at, idle_at;  // AreaCount mod 84
};
constexpr ClockHazard kHazardA = {310, 155, 49, 51, 81, 83};
constexpr ClockHazard kHazardB = {309, 157, 7, 9, 39, 41};

void run_clock_hazard(int row, const ClockHazard& h) {
  set_up_stage_object(row, {.type = kCommonSheet, .img = h.idle_img, .width = 24, .height = 50}, 16.0f, 0.0f);
  GameObject& o = g_objects[row];
  // Read from the area clock, not the object's age, so every hazard of a kind moves together.
  const int t = ((AreaCount % kClockPeriod) + kClockPeriod) % kClockPeriod;
  if (t == h.show_at) show(o, h.active_img);
  if (t == h.harm_at) o.contact = 1;
  if (t == h.calm_at) {
    o.contact = 0;
    show(o, h.active_img);
  }
  if (t == h.idle_at) show(o, h.idle_img);
}

// ---- air pads ----------------------------------------------------------------------------------

constexpr int kPadSoundEvery = 20;

void run_air_pad(int row, int img, float push, int sound) {
  set_up_stage_object(row, {.type = kCommonSheet, .img = img, .width = 50, .height = 28}, 0.0f, 16.0f);
  GameObject& o = g_objects[row];
  if (check_objects_overlap(row, kPlayerRow) == 1) {
    GameObject& p = player_object();
    p.jump = 100;
    p.ymov = push;
    if (o.afra % kPadSoundEvery == 1) play_sound_effect(sound, kSoundLevel);
  } else {
    // The age counts the contact, so the first frame of the next one sounds.
    o.afra = 0;
  }
}

// ---- the emerger's flicker -------------------------------------------------------------------------

// Half seen while it rises or sinks, kicking up dirt at its feet every fourth frame.
void flicker_in_ground(int row) {
  GameObject& o = g_objects[row];
  const bool beat = o.afra % 4 == 0;
  o.visibility = beat ? 0 : 255;
  if (beat) spawn_stage_shot(row, kGroundSkillEffect, o.cx, o.bottom, 2, kNoParent, 0, kFromRowZero);
}

}  // namespace

namespace stage_object {

// Kind 2: spins as it falls and drifts; a block takes it away.
void falling_spinner(int row) {
  const float gravity = effective_difficulty() == 2 ? 0.2f : 0.1f;
  if (set_up_stage_object(row, {.type = kCommonSheet, .img = 30, .width = 16, .height = 16, .contact = 1,
                                .hittable = 1, .gravity = gravity, .block_mode = 2})) {
    GameObject& s = g_objects[row];
    s.xmov = static_cast<float>(GetRandomUpTo(10)) * 0.1f - 1.0f;
    s.ymov = 0.0f;
  }
  g_objects[row].angl -= 4.0f;
}

// Kind 8: rises and sinks on a 128-frame cycle; attacks go straight through it.
void bobber(int row) {
  set_up_stage_object(row, {.type = kCommonSheet, .img = 26, .width = 24, .height = 28, .tres = 4, .contact = 1});
  GameObject& o = g_objects[row];
  o.ymov = 2.0f * sin256(2 * o.afra);
}

// Kind 10: never seen or touched; only its drops act, a steady spray and, for part of each
// 210 frames, a drop that can hurt.
void hidden_fountain(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = o.type, .img = 28, .width = 18, .height = 27, .life = 10,
                                .gravity = 1.0f, .block_mode = 1})) {
    o.visibility = 0;
  }
  if (o.afra % 6 != 0) return;
  spawn_stage_shot(row, kWaterShotEffect, o.cx, o.cy - 2, 1, kNoParent, 0, kFromRowZero);
  if (o.afra % 210 >= 90) spawn_stage_shot(row, kWaterShotEffect, o.cx, o.cy, 0, kNoParent, 0, kFromRowZero);
}

// Kind 16: falls until a block breaks it.
void falling_piece(int row) {
  set_up_stage_object(row, {.type = kStageSheet, .img = 81, .width = 16, .height = 16, .contact = 1, .hittable = 1,
                            .gravity = 1.0f, .block_mode = 2});
}

// Kind 18: hangs until the player walks under it, lets go, and once on the ground shrugs off
// attacks.
void ceiling_dropper(int row) {
  constexpr int kHanging = 88, kLettingGo = 90, kLetGo = 89, kLanded = 94;
  constexpr float kReach = 80.0f;
  set_up_stage_object(row, {.type = kCommonSheet, .img = kHanging, .width = 20, .height = 12, .life = 9, .tres = 5,
                            .contact = 1, .hittable = 1, .block_mode = 1},
                      0.0f, 8.0f);
  GameObject& o = g_objects[row];
  if (o.img == kHanging && std::fabs(player_object().cx - o.cx) < kReach) {
    o.jump += 1;
    show(o, kLettingGo);
    o.afra = 0;
  }
  if (o.gravity == 0.0f && o.jump == 1 && o.img == kLetGo) {
    shift_object(row, 0.0f, 26.0f);
    set_object_width(row, 20, row);
    set_object_height(row, 20, row);
    o.gravity = 1.0f;
    o.ymov = 2.0f;
  }
  if (o.jump == 0 && o.img == kLetGo) {
    show(o, kLanded);
    set_object_width(row, 20, row);
    set_object_height(row, 16, row);
    o.gravity = 1.0f;
    o.block_mode = 1;
    o.hittable = 2;
  }
}

// Kind 19: falls onto the ground and stays there, hurting on touch and absorbing attacks.
void falling_hazard(int row) {
  set_up_stage_object(row, {.type = kCommonSheet, .img = 58, .width = 20, .height = 16, .contact = 1, .hittable = 2,
                            .gravity = 1.0f, .block_mode = 1});
}

void timed_hazard_a(int row) { run_clock_hazard(row, kHazardA); }
void timed_hazard_b(int row) { run_clock_hazard(row, kHazardB); }

void air_pad_up(int row) { run_air_pad(row, 54, -7.0f, 52); }
void air_pad_down(int row) { run_air_pad(row, 55, 7.0f, 53); }

// Kind 32: bounces from side to side, raising dust where it lands.
void bouncer(int row) {
  constexpr float kSideSpeed = 1.5f;
  set_up_stage_object(row, {.type = kCommonSheet, .img = 234, .width = 32, .height = 32, .contact = 1,
                            .hittable = 2, .gravity = 0.4f, .block_mode = 1, .jump = 1});
  GameObject& o = g_objects[row];
  if (o.jump != 0) return;
  o.jump = 1;
  o.ymov = -4.0f;
  o.xmov = o.xmov == kSideSpeed ? -kSideSpeed : kSideSpeed;
  // The dust sits on the top of the 32-px row under it.
  const float ground = static_cast<float>(floor_to_row(static_cast<int>(o.bottom + 10.0f)));
  spawn_stage_shot(row, kSandCloudEffect, o.cx, ground, 0, kNoParent);
}

// Kind 49: drawn with the area's blocks, never by the object pass; it hurts until the lightning
// strikes and again once the flash is over.
void lightning_hazard(int row) {
  constexpr int kArmedLast = 183, kDisarm = 184, kRearm = 191, kDisarmAt = 10;
  set_up_stage_object(row, {.type = kStageSheet, .img = 180, .width = 16, .height = 24}, 16.0f, 16.0f);
  GameObject& o = g_objects[row];
  o.visibility = 0;
  o.contact = o.img <= kArmedLast ? 1 : 0;
  if (g_flash_timer == kDisarmAt) show(o, kDisarm);
  if (g_flash_timer == lightning_rearm_time()) show(o, kRearm);
}

// Kind 50: lies hidden, rises flickering, walks at the player for a while, sinks back and creeps
// unseen until it rises again.
void emerger(int row) {
  constexpr int kRiseFrom = 60, kRiseFramesFrom = 94, kSurface = 150, kSinkFrom = 280, kSunkAt = 336,
                kCycle = 370;
  constexpr int kHidden = 8, kWalk = 0, kRiseFirst = 10, kRiseLast = 23;
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = kStageSheet, .img = kHidden, .width = 16, .height = 38, .gravity = 1.0f,
                                .block_mode = 1})) {
    o.visibility = 0;
  }
  const int a = o.afra;
  if (a >= kRiseFrom && a < kSurface) {
    if (a >= kRiseFramesFrom) o.img = kRiseFirst + (a - kRiseFramesFrom) / 4;
    o.xmov = 0.0f;
    o.facing = 0;
    flicker_in_ground(row);
  } else if (a == kSurface) {
    o.visibility = 255;
    face_player(row);
    show(o, kWalk);
    o.xmov = (effective_difficulty() == 2 ? 2.5f : 1.5f) * sgn(o);
    o.hittable = 1;
    o.contact = 1;
  } else if (a >= kSinkFrom && a < kCycle) {
    if (a < kSunkAt) o.img = kRiseLast - (a - kSinkFrom) / 4;
    if (a == kSunkAt) show(o, kHidden);
    o.xmov = 0.0f;
    o.hittable = 0;
    o.contact = 0;
    flicker_in_ground(row);
  } else if (a == kCycle) {
    show(o, kHidden);
    o.visibility = 0;
    o.afra = 0;
    o.xmov = 0.1f * sgn(o);
  }
}

// Kind 51: a touch starts the lightning (the flash, the storm); it cannot be touched again until
// the flash is over.
void lightning_switch(int row) {
  constexpr int kLit = 228, kDimming = 236, kTouchableAgain = 240;
  constexpr int kSwitchSound = 13;
  set_up_stage_object(row, {.type = kStageSheet, .img = 220, .width = 16, .height = 48, .gravity = 1.0f,
                            .block_mode = 1});
  GameObject& o = g_objects[row];
  if ((o.img < kLit || o.img >= kTouchableAgain) && check_objects_overlap(row, kPlayerRow) == 1) {
    g_flash_timer = 0;
    show(o, kLit);
    spawn_stage_shot(row, kRainEffect, wx, wy, 0, kNoParent, 0, kFromRowZero);
    play_sound_effect(kSwitchSound, kSoundLevel);
  }
  if (g_flash_timer == lightning_rearm_time()) show(o, kDimming);
}

// Kind 54: every 128 frames it leaps down and back up to where it rests.
void leaping_fire(int row) {
  constexpr int kIdleLast = 203, kLeap = 204, kFallBack = 216, kCycle = 128, kFallBackAt = 56;
  constexpr int kQuiet = 10;
  set_up_stage_object(row, {.type = kStageSheet, .img = 200, .width = 24, .height = 24, .contact = 1, .hittable = 2});
  GameObject& o = g_objects[row];
  if (o.afra <= kQuiet) return;
  const int t = o.afra % kCycle;
  if (t == 0) show(o, kLeap);
  if (t == kFallBackAt && o.img >= kLeap) show(o, kFallBack);
  o.ymov = o.img <= kIdleLast ? 0.0f : 6.0f * sin256(4 * ((o.afra - 64) % kCycle));
}

}  // namespace stage_object
