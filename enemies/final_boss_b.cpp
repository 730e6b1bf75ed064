// The final boss of the second character, in both fights. The first form alternates two acts, each
// two shots on the ground and two in a jump. The second form answers with the attacks of the bosses
// before it, chosen by how much life it has left. An act it does not have leaves it standing: that
// is how it waits, between the fights, for the second one.
#include <algorithm>

#include "enemies/bosses.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kPlayerRow = 0;

// Attack kinds.
constexpr int kDiaMissile = 16;
constexpr int kDiaMissile2 = 17;
constexpr int kAlPerfectFreeze = 36;
constexpr int kPaperuneGrand = 43;
constexpr int kBladBoundShot = 47;
constexpr int kZiriWin = 74;
constexpr int kStojTorne = 75;
constexpr int kZerodShot = 93;
constexpr int kBeforeTorne = 107;
constexpr int kSunaKemuriMini = 112;
constexpr int kLinerShot = 130;
constexpr int kCometShot = 131;

constexpr int kOwnFirstRow = 0;  // a spawn searches from its kind's first effect row
constexpr int kLowEffectRow = 20;

// Sounds.
constexpr int kSoundShot = 0;
constexpr int kSoundJump = 5;
constexpr int kSoundRaise = 16;
constexpr int kSoundCrystalsBurst = 22;
constexpr int kSoundThrow = 23;
constexpr int kSoundLand = 28;
constexpr int kSoundCrystal = 29;
constexpr int kSoundColumn = 30;
constexpr int kSoundHover = 32;
constexpr int kSoundDisperse = 33;
constexpr int kSoundPair = 40;

// Frames.
constexpr int kRest = 0;
constexpr int kCast = 95;
constexpr int kPoint = 88;

// The behaviour's own memory: where act 6's next column rises.
int g_column_x;

void end_act(GameObject& o, int img) {
  show(o, img);
  back_to_wait(o);
}

// ---- first fight ---------------------------------------------------------------------------------

constexpr BossWait kFirstWait{60, 120, false, [](int, int k) { return BossChoice{k % 2 + 1}; }};

bool is_falling_frame(int img) { return img == 29 || img == 30; }

// Act 1 fires straight shots, act 2 comet shots.
void shots_around_a_jump(int row) {
  GameObject& o = g_objects[row];
  const int shot = o.act == 1 ? kLinerShot : kCometShot;
  const float s = get_facing_sign(row);
  if (o.afra == 1) show(o, o.act == 1 ? 70 : 72);
  if (o.jump == 0 && is_falling_frame(o.img)) {
    boss_sound(kSoundLand);
    show(o, kRest);
  }
  switch (o.afra) {
    case 50:
    case 140:
      show(o, 7);
      spawn_boss_attack(shot, o.cx + 15 * s, o.cy);
      boss_sound(kSoundShot);
      break;
    case 65:
    case 155:
      o.ymov = -7;
      boss_sound(kSoundJump);
      o.jump = 1;
      show(o, 27);
      break;
    case 80:
    case 170:
      show(o, 31);
      spawn_boss_attack(shot, o.cx + 15 * s, o.cy);
      boss_sound(kSoundShot);
      break;
    case 88:
    case 178:
      show(o, 29);
      break;
    default:
      break;
  }
  if (o.afra >= 170 && o.jump == 0) end_act(o, kRest);
}

// ---- second fight: the choice --------------------------------------------------------------------

// The life bands, with m doubling them on difficulty 2 where the life is doubled too.
BossChoice second_fight_choice(int row, int k) {
  const int m = boss_difficulty() == 2 ? 2 : 1;
  const int life = g_objects[row].life;
  if (life > 800 * m) return {k % 2 == 0 ? 2 : 5};
  if (life >= 600 * m) return {k % 2 == 0 ? 6 : 3};
  if (life >= 400 * m) return {k % 2 == 0 ? 1 : 4};
  if (life >= 200 * m) return {7};
  if (life >= 100 * m) {
    constexpr int kActs[] = {7, 2, 6, 5};
    return {kActs[k % 4]};
  }
  constexpr int kActs[] = {4, 1, 3, 5};
  return {kActs[k % 4]};
}

constexpr BossWait kSecondWait{60, 120, false, second_fight_choice};

// ---- second fight: the acts ----------------------------------------------------------------------

void raise_hand(GameObject& o) {
  show(o, kCast);
  boss_sound(kSoundRaise);
}

// Act 1: two rings of missiles of each kind around the player, from the view's corner.
void missiles(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1: raise_hand(o); break;
    case 75:
    case 315: spawn_boss_attack(kDiaMissile2, wx, wy, 0, 0, 0, kOwnFirstRow); break;
    case 195:
    case 435: spawn_boss_attack(kDiaMissile, wx, wy, 0, 0, 0, kOwnFirstRow); break;
    case 117:
    case 237:
    case 357:
    case 477: show(o, 7); break;
    case 163:
    case 283:
    case 403: show(o, kCast); break;
    case 491: end_act(o, kRest); break;
    default: break;
  }
}

// Act 2: up to the top of a jump, hover there scattering ice crystals that burst at afra 120 of
// this act, then drop.
void freeze_from_the_air(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  if (o.afra == 1) {
    show(o, 27);
    o.ymov = -9;
    o.jump += 1;
    boss_sound(kSoundJump);
  }
  if (o.afra < 40 && o.ymov > 0 && o.img < 29) o.ymov = 0;
  if (o.afra == 40) {
    boss_sound(kSoundRaise);
    boss_sound(kSoundHover);
    o.ymov = 0;
    o.gravity = 0;
    show(o, 111);
  }
  const int every = std::max(1, 4 - d);
  if (o.afra >= 51 && o.afra <= 79 && o.afra % every == 0) {
    boss_sound(kSoundCrystal);
    spawn_boss_attack(kAlPerfectFreeze, o.cx, o.cy, 0, 0, row);
  }
  if (o.afra == 120) boss_sound(kSoundCrystalsBurst);
  if (o.afra == 184) show(o, 115);
  if (o.afra == 200) {
    show(o, 29);
    o.gravity = 1.0f;
  }
  if (o.afra > 200 && o.jump == 0 && o.img != kRest) {
    boss_sound(kSoundLand);
    boss_sound(kSoundLand);
    end_act(o, kRest);
    spawn_boss_attack(kSunaKemuriMini, o.cx, o.bottom, 0, 0, 0, kLowEffectRow);
  }
}

// Act 3: a wave of pillars along the floor toward the player.
void pillar_wave(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1: raise_hand(o); break;
    case 28:
      face_player(row);
      show(o, kPoint);
      break;
    case 32: spawn_boss_attack(kPaperuneGrand, o.cx, o.cy, 0, o.facing); break;
    case 50: show(o, kRest); break;
    default: break;
  }
  if (o.afra >= 80) back_to_wait(o);
}

// Act 4: one ball that bounces about the room.
void bouncing_ball(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1: raise_hand(o); break;
    case 60:
      show(o, 26);
      spawn_boss_attack(kBladBoundShot, o.cx, o.cy);
      boss_sound(kSoundThrow);
      break;
    case 68: show(o, kRest); break;
    default: break;
  }
  if (o.afra >= 90) back_to_wait(o);
}

// Act 5: seven rings of orbiting pairs, one every P frames, scattered at the end.
void orbiting_pairs(int row) {
  GameObject& o = g_objects[row];
  const int p = std::max(1, 30 * (3 - boss_difficulty()));
  if (o.afra == 1) raise_hand(o);
  if (o.afra >= 10 && o.afra < 6 * p + 30 && (o.afra - 10) % p == 0) {
    const int ring = (o.afra - 10) / p;
    spawn_boss_attack(kZiriWin, o.cx, o.cy, 0, ring, 0, p);
    spawn_boss_attack(kZiriWin, o.cx, o.cy, 1, ring, 0, p);
    boss_sound(kSoundPair);
  }
  if (o.afra == 7 * p + 13) {
    boss_sound(kSoundDisperse);
    show(o, kPoint);
    for (int i = 1; i < kObjectRows; ++i) {
      GameObject& e = g_objects[i];
      if (e.type == kEffectClass && e.kind == kZiriWin) e.time = 900000;
    }
  }
  if (o.afra == 7 * p + 27) end_act(o, kRest);
}

// Act 6: three columns of tornadoes, each where the player stood 40 frames before.
void tornado_columns(int row) {
  GameObject& o = g_objects[row];
  const int a = o.afra;
  if (a == 1) raise_hand(o);
  if (a == 20 || a == 100 || a == 160) {
    show(o, kPoint);
    g_column_x = static_cast<int>(g_objects[kPlayerRow].cx);
  }
  const float x = static_cast<float>(g_column_x);
  if ((a >= 20 && a <= 59) || (a >= 100 && a <= 139) || (a >= 160 && a <= 199))
    spawn_boss_attack(kBeforeTorne, x, 256);
  if (a == 60 || a == 140 || a == 200) {
    show(o, kCast);
    boss_sound(kSoundColumn);
    for (int k = 0; k < 4; ++k) spawn_boss_attack(kStojTorne, x, 224 - 64 * static_cast<float>(k), k);
  }
  if (a == 300) end_act(o, kRest);
}

// Act 7: the ground wave.
void ground_wave(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1: show(o, kCast); break;
    case 30:
      show(o, kPoint);
      spawn_boss_attack(kZerodShot, o.cx + 40 * get_facing_sign(row), o.cy, 0, 0, 0, kLowEffectRow);
      boss_sound(kSoundColumn);
      break;
    case 60: show(o, kRest); break;
    default: break;
  }
  if (o.afra >= 90) back_to_wait(o);
}

}  // namespace

void boss::final_boss_b_first(int row) {
  set_up_boss(row);
  switch (g_objects[row].act) {
    case 0: run_boss_act_zero(row, kFirstWait); break;
    case 1:
    case 2: shots_around_a_jump(row); break;
    default: break;  // stands still
  }
}

void boss::final_boss_b_second(int row) {
  set_up_boss(row);
  switch (g_objects[row].act) {
    case 0: run_boss_act_zero(row, kSecondWait); break;
    case 1: missiles(row); break;
    case 2: freeze_from_the_air(row); break;
    case 3: pillar_wave(row); break;
    case 4: bouncing_ball(row); break;
    case 5: orbiting_pairs(row); break;
    case 6: tornado_columns(row); break;
    case 7: ground_wave(row); break;
    default: break;  // stands still
  }
}
