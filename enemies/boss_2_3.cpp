// Bosses 2 and 3.
//
// Boss 2 dashes and slashes, sends a ground wave, rains fireballs across the top of the view and
// vanishes for a while (it keeps fighting unseen). Boss 3 stands and shoots: a splitting shot, a
// rotating spray, a bouncing ball and boomerangs. Every attack act is a timeline on afra that ends
// back in act 0.
#include <cmath>

#include "enemies/bosses.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr BossWait kBossWait{60, 120};
constexpr int kPlayerRow = 0;

// Attack kinds.
constexpr int kRay = 10;
constexpr int kPaperuneSlash = 42;
constexpr int kPaperuneGrand = 43;
constexpr int kPaperuneBackFire = 44;
constexpr int kBladNormalShot = 45;
constexpr int kBladDivideShot = 46;
constexpr int kBladBoundShot = 47;
constexpr int kBladBoomShot = 48;
constexpr int kPaperuneShadow = 97;

constexpr int kLowEffectRow = 20;  // the sheet-35 attacks search from here
constexpr int kSprayRow = 40;

// Sounds.
constexpr int kSoundFireball = 23;
constexpr int kSoundDash = 29;
constexpr int kSoundSlash = 35;
constexpr int kSoundVanish = 37;
constexpr int kSoundWindUp = 38;
constexpr int kSoundRaise = 16;
constexpr int kSoundShot = 29;
constexpr int kSoundThrow = 23;

// An act the boss does not have: wait again rather than stand frozen in it.
void unknown_act(int row) { back_to_wait(g_objects[row]); }

// ---- boss 2 ------------------------------------------------------------------------------------

constexpr float kDashSpeed = 6.0f;
constexpr int kDashFrame = 18;
constexpr int kDashFramesEnd = 20;  // after-images while the frame is below this
constexpr int kSlashFrame = 22;
constexpr float kSlashReach = 30.0f;
constexpr int kSlashMinFrames = 29;  // act 1 ends on frame 0 only after this
constexpr int kHideShowEvery = 30;
constexpr int kHideFrames = 220;

void run_hide_timer(GameObject& o) {
  if (o.mty2 <= 0) return;
  o.mty2 += 1;
  o.visibility = o.mty2 % kHideShowEvery == 0 ? 255 : 0;
  if (o.mty2 > kHideFrames) {
    o.mty2 = 0;
    o.visibility = 255;
  }
}

// Dash in the facing act 0 gave, slash on coming within reach of the player.
void boss2_dash(int row) {
  GameObject& o = g_objects[row];
  const float s = get_facing_sign(row);
  if (o.afra == 1) {
    o.xmov = kDashSpeed * s;
    show(o, kDashFrame);
    boss_sound(kSoundDash);
  }
  if (o.img < kDashFramesEnd && o.afra % 2 == 0)
    spawn_boss_attack(kPaperuneShadow, o.cx - 10 * s, o.cy - 12);
  if (o.img == kDashFrame && std::fabs(g_objects[kPlayerRow].cx - o.cx) < kSlashReach) {
    o.xmov = 0;
    o.afra = 1;
    spawn_boss_attack(kPaperuneSlash, o.cx, o.cy, o.facing, 0, 0, kLowEffectRow);
    boss_sound(kSoundSlash);
    show(o, kSlashFrame);
  }
  // The slash animation runs back to frame 0.
  if (o.img == 0 && o.afra > kSlashMinFrames) back_to_wait(o);
}

void boss2_ground_wave(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1:
      show(o, 30);
      boss_sound(kSoundWindUp);
      break;
    case 28:
      face_player(row);
      show(o, 36);
      boss_sound(kSoundSlash);
      break;
    case 30:
      spawn_boss_attack(kPaperuneGrand, o.cx, o.cy, 0, o.facing);
      break;
    default:
      break;
  }
  if (o.afra >= 80) back_to_wait(o);
}

// Fireballs from the view's edge on the facing side, each 12 px further across.
void boss2_fireballs(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  const float s = get_facing_sign(row);
  if (o.afra == 1) {
    show(o, 48);
    boss_sound(kSoundRaise);
  }
  if (o.afra == 52) show(o, 54);
  if (o.afra >= 60 && o.afra % 6 == 0) {
    boss_sound(kSoundFireball);
    const float x = wx + 200 + 200 * s - 2 * s * static_cast<float>(o.afra - 60);
    spawn_boss_attack(kPaperuneBackFire, x, wy, 0, 0, 0, kLowEffectRow);
  }
  if (o.afra >= 100 + 24 * d) back_to_wait(o);
}

void boss2_vanish(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 48);
    boss_sound(kSoundRaise);
  }
  if (o.afra == 60) {
    boss_sound(kSoundVanish);
    spawn_boss_attack(kRay, o.cx, o.cy, 1, 0, 9999);
    o.visibility = 0;
  }
  if (o.afra >= 90) {
    o.mty2 = 1;
    show(o, 0);
    back_to_wait(o);
  }
}

// ---- boss 3 ------------------------------------------------------------------------------------

void boss3_splitting_shot(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 30);
    boss_sound(kSoundWindUp);
  }
  if (o.afra == 30) {
    spawn_boss_attack(kBladDivideShot, o.cx, o.cy);
    show(o, 36);
    boss_sound(kSoundShot);
  }
  if (o.afra >= 300) back_to_wait(o);
}

// Shots every 6 frames, 30 angle units apart, cycling three colours.
void boss3_spray(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  if (o.afra == 1) {
    show(o, 6);
    boss_sound(kSoundWindUp);
  }
  if (o.afra == 30) show(o, 12);
  if (o.afra >= 30 && o.afra % 6 == 0 && o.afra < 103 + 72 * d) {
    spawn_boss_attack(kBladNormalShot, o.cx, o.cy, 0, 5 * o.afra - 150, o.afra / 6 % 3, kSprayRow);
    boss_sound(kSoundShot);
  }
  if (o.afra == 188 + 72 * d) show(o, 18);
  if (o.afra >= 228 + 72 * d) back_to_wait(o);
}

void boss3_bouncing_ball(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 30);
    boss_sound(kSoundWindUp);
  }
  if (o.afra == 60) {
    show(o, 36);
    spawn_boss_attack(kBladBoundShot, o.cx, o.cy);
    boss_sound(kSoundThrow);
  }
  if (o.afra >= 90) back_to_wait(o);
}

// Four throws 70 frames apart; the last throw's picture runs on into act 0.
void boss3_boomerangs(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 6);
    boss_sound(kSoundWindUp);
  }
  if (o.afra % 70 == 50) {
    show(o, 12);
    boss_sound(kSoundThrow);
    spawn_boss_attack(kBladBoomShot, o.cx, o.cy);
  }
  if (o.afra % 70 == 66) {
    show(o, 6);
    boss_sound(kSoundWindUp);
  }
  if (o.afra >= 270) back_to_wait(o);
}

}  // namespace

void boss::boss_2(int row) {
  set_up_boss(row);
  GameObject& o = g_objects[row];
  run_hide_timer(o);
  switch (o.act) {
    case 0: run_boss_act_zero(row, kBossWait); break;
    case 1: boss2_dash(row); break;
    case 2: boss2_ground_wave(row); break;
    case 3: boss2_fireballs(row); break;
    case 4: boss2_vanish(row); break;
    default: unknown_act(row); break;
  }
}

void boss::boss_3(int row) {
  set_up_boss(row);
  switch (g_objects[row].act) {
    case 0: run_boss_act_zero(row, kBossWait); break;
    case 1: boss3_splitting_shot(row); break;
    case 2: boss3_spray(row); break;
    case 3: boss3_bouncing_ball(row); break;
    case 4: boss3_boomerangs(row); break;
    default: unknown_act(row); break;
  }
}
