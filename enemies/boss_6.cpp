// Boss 6, the swordsman: a leap at the player with a slash where it lands; a vanishing act that
// brings it back slashing beside the player; a wave sent along the ground; a spinning leap that
// fires three rings of air shots, again with a slash where it lands. Frames from 60 up are drawn
// from its second sheet.
#include "enemies/bosses.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr BossWait kBossWait{60, 120};
constexpr int kPlayerRow = 0;

// Attack kinds.
constexpr int kZerodShot = 93;
constexpr int kZerodSlash = 94;
constexpr int kZerodJumpSlash = 95;
constexpr int kZerodAirShot = 96;
constexpr int kSunaKemuriMini = 112;

constexpr int kLowEffectRow = 20;
constexpr int kEffectRow = 30;

// Sounds.
constexpr int kSoundLeap = 5;
constexpr int kSoundSpin = 11;
constexpr int kSoundLandingSlash = 24;
constexpr int kSoundDash = 29;
constexpr int kSoundWave = 30;
constexpr int kSoundSlash = 31;

// The behaviour's own memory: whether act 1 has landed, and act 4's aim for the current ring.
bool g_leap_landed;
int g_ring_aim;

void dust(const GameObject& o) { spawn_boss_attack(kSunaKemuriMini, o.cx, o.bottom, 0, 0, 0, kLowEffectRow); }

void unknown_act(int row) { back_to_wait(g_objects[row]); }

// ---- act 1, leaping slash ------------------------------------------------------------------------

constexpr int kLeapFrames = 55;  // the leap covers the distance to the player in this many frames

void leaping_slash(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1:
      face_player(row);
      show(o, 24);
      o.jump = 1;
      g_leap_landed = false;
      o.xmov = (g_objects[kPlayerRow].cx - o.cx) / kLeapFrames;
      o.ymov = -7;
      o.gravity = 0.5f;
      dust(o);
      boss_sound(kSoundLeap);
      break;
    case 38:
      show(o, 50);
      break;
    case 40:
      o.gravity = 0.02f;
      o.xmov = 0.2f * get_facing_sign(row);
      break;
    case 50:
      o.xmov = 0;
      o.ymov = 15;
      show(o, 27);
      boss_sound(kSoundDash);
      break;
    default:
      break;
  }
  // One landing slash per act, however often it touches down.
  if (o.afra >= 50 && o.jump == 0 && !g_leap_landed) {
    const float s = get_facing_sign(row);
    o.ymov = 0;
    g_leap_landed = true;
    o.gravity = 1.0f;
    spawn_boss_attack(kZerodJumpSlash, o.cx + 50 * s, o.cy + 8, 0, 0, 0, kLowEffectRow);
    dust(o);
    show(o, 31);
    boss_sound(kSoundLandingSlash);
  }
  if (o.afra >= 120) back_to_wait(o);
}

// ---- act 2, vanish and strike --------------------------------------------------------------------

constexpr float kDashSpeed = 6.0f;
constexpr float kReappearBeside = 105.0f;

void vanish_and_strike(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1:
      show(o, 10);
      o.xmov = kDashSpeed * get_facing_sign(row);
      o.hittable = 0;
      boss_sound(kSoundDash);
      break;
    case 8:
      o.visibility = 0;
      break;
    case 40: {
      show(o, 14);
      const GameObject& p = g_objects[kPlayerRow];
      // Onto the player's x, then to the side of the view that has more room.
      shift_object(row, -static_cast<float>(static_cast<int>(o.cx - p.cx)), 0);
      shift_object(row, p.cx < wx + 200 ? kReappearBeside : -kReappearBeside, 0);
      face_player(row);
      o.xmov = kDashSpeed * get_facing_sign(row);
      o.visibility = 255;
      break;
    }
    case 48:
      o.xmov = 0;
      show(o, 20);
      o.hittable = 1;
      spawn_boss_attack(kZerodSlash, o.cx + 40 * get_facing_sign(row), o.cy, 0, 0, 0, kEffectRow);
      boss_sound(kSoundSlash);
      break;
    default:
      break;
  }
  if (o.afra >= 90) back_to_wait(o);
}

// ---- act 3, ground wave --------------------------------------------------------------------------

constexpr int kWindUpEnd = 65;  // held until the wave goes
constexpr int kWaveAt = 30;
constexpr int kLastWaveFrame = 74;

void ground_wave(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) show(o, 60);
  // Holding the frame's clock keeps the animation from leaving it.
  if (o.afra < kWaveAt && o.img == kWindUpEnd) o.fram = 0;
  if (o.afra == kWaveAt) {
    show(o, 66);
    spawn_boss_attack(kZerodShot, o.cx + 40 * get_facing_sign(row), o.cy, 0, 0, 0, kLowEffectRow);
    boss_sound(kSoundWave);
  }
  if (o.img == kLastWaveFrame && o.fram >= 3) show(o, 0);
  if (o.afra >= 90) back_to_wait(o);
}

// ---- act 4, spinning leap with rings of air shots ------------------------------------------------

constexpr int kSpinFrame = 40;
constexpr int kSpinFrame2 = 41;
constexpr int kRingWindows[] = {150, 180, 210};
constexpr int kWindowFrames = 15;  // a window runs from its start to start + 15, both included
constexpr int kFallFrom = 226;
constexpr float kSpinStep = 16.0f;
constexpr int kLastSlashFrame = 23;

// The window of `afra`, or -1.
int ring_window(int afra) {
  for (int start : kRingWindows)
    if (afra >= start && afra <= start + kWindowFrames) return start;
  return -1;
}

void spin(GameObject& o) {
  o.angl -= kSpinStep;
  if (o.afra % 4 == 0) boss_sound(kSoundSpin);
}

void spinning_leap(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1:
      show(o, 24);
      o.xmov = 0.1f * get_facing_sign(row);
      o.ymov = -6.5f;
      o.gravity = 0.53f;
      dust(o);
      break;
    case 40:
      o.gravity = 0.01f;
      break;
    case 150:
    case 180:
    case 210:
      show(o, kSpinFrame);
      break;
    case 165:
    case 195:
      o.angl = 0;
      show(o, 24);
      break;
    default:
      break;
  }
  const int window = ring_window(o.afra);
  if (window >= 0) {
    // Each ring has one of its eight directions on the line through the player.
    if (o.afra == window) g_ring_aim = wrap_angle(static_cast<int>(get_angle_between_objects(row, kPlayerRow)));
    if (o.afra % 2 == 0) {
      const int direction = 16 * (o.afra - window) + g_ring_aim % 32;
      spawn_boss_attack(kZerodAirShot, o.cx, o.cy, direction, 0, 0, kLowEffectRow);
    }
    spin(o);
  }
  if (o.afra >= kFallFrom && (o.img == kSpinFrame || o.img == kSpinFrame2)) spin(o);
  if (o.afra == kFallFrom) {
    o.jump = 1;
    o.gravity = 1.0f;
  }
  // The landing is taken on a frame that shows 40.
  if (o.afra > kFallFrom && o.img == kSpinFrame && o.jump == 0) {
    spawn_boss_attack(kZerodSlash, o.cx + 40 * get_facing_sign(row), o.cy, 0, 0, 0, kEffectRow);
    show(o, 20);
    o.angl = 0;
    o.xmov = 0;
    dust(o);
    boss_sound(kSoundSlash);
  }
  if (o.img == kLastSlashFrame && o.fram == 3) {
    o.xmov = 0;
    back_to_wait(o);
  }
}

}  // namespace

void boss::boss_6(int row) {
  set_up_boss(row);
  switch (g_objects[row].act) {
    case 0: run_boss_act_zero(row, kBossWait); break;
    case 1: leaping_slash(row); break;
    case 2: vanish_and_strike(row); break;
    case 3: ground_wave(row); break;
    case 4: spinning_leap(row); break;
    default: unknown_act(row); break;
  }
}
