// Bosses 4 and 5.
//
// Boss 4 stands its ground: a fan of shots in two colours that hang, then fall, a rise with a
// volley of lances, slow shots that appear around the player, and rings of orbiting pairs. Boss 5
// raises tornado columns where the player stood, hovers casting orbs, breathes from the corner of
// the view and rolls big balls in from the right. Every attack act is a timeline on afra that ends
// back in act 0, by time or on landing.
#include <algorithm>

#include "enemies/bosses.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kPlayerRow = 0;

// Attack kinds.
constexpr int kTwoColourShot = 71;
constexpr int kLance = 72;
constexpr int kSlowShot = 73;
constexpr int kOrbitShot = 74;
constexpr int kTornado = 75;
constexpr int kBreath = 77;
constexpr int kBigBall = 78;
constexpr int kTornadoWarning = 107;
constexpr int kMagicOrb = 111;
constexpr int kLandingDust = 112;

constexpr int kLowEffectRow = 20;
constexpr int kDispersal = 900000;  // the orbiting shots leave their rings at this time

// Sounds.
constexpr int kSoundRaise = 16;
constexpr int kSoundThrow = 23;
constexpr int kSoundLand = 28;
constexpr int kSoundShot = 29;
constexpr int kSoundTornado = 30;
constexpr int kSoundRelease = 33;
constexpr int kSoundWindUp = 38;
constexpr int kSoundSlowShot = 39;
constexpr int kSoundCast = 40;

// Periods come from the difficulty; a period below 1 would divide by zero.
int period(int p) { return std::max(p, 1); }

// An act the boss does not have: wait again rather than stand frozen in it.
void unknown_act(int row) { back_to_wait(g_objects[row]); }

// Signals every live attack of one kind, also ones left from an earlier act.
template <typename Signal>
void signal_all(int kind, Signal signal) {
  for (int i = 1; i < kObjectRows; ++i) {
    GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == kEffectClass && o.kind == kind) signal(o);
  }
}

// Down on the floor: gravity back, dust at the feet.
void land(GameObject& o) {
  o.gravity = 1.0f;
  back_to_wait(o);
  spawn_boss_attack(kLandingDust, o.cx, o.bottom, 0, 0, 0, kLowEffectRow);
}

// ---- boss 4 ------------------------------------------------------------------------------------

constexpr BossWait kBoss4Wait{100, 60};

void boss4_fan(int row) {
  GameObject& o = g_objects[row];
  const int q = period(6 - boss_difficulty());
  if (o.afra == 1) {
    show(o, 6);
    boss_sound(kSoundWindUp);
  }
  if (o.afra == 30) show(o, 12);
  if (o.afra >= 30 && o.afra <= 89 && o.afra % q == 1) {
    spawn_boss_attack(kTwoColourShot, o.cx, o.cy, o.afra / q % 2, 0, 0, kLowEffectRow);
    boss_sound(kSoundShot);
  }
  if (o.afra == 90) show(o, 18);
  if (o.afra == 120) {
    show(o, 24);
    boss_sound(kSoundRelease);
    signal_all(kTwoColourShot, [](GameObject& s) { s.mty2 = 1; });
  }
  if (o.afra == 144) show(o, 30);
  if (o.afra >= 180) back_to_wait(o);
}

// Floats up, throws lances from on high, and the act lasts until it is down again.
void boss4_lances(int row) {
  GameObject& o = g_objects[row];
  if (o.afra >= 1 && o.afra <= 7) {
    o.jump += 1;
    o.gravity = 0;
    show(o, 34);
    o.ymov = -0.35f * static_cast<float>(o.afra);
    boss_sound(kSoundRaise);
  }
  if (o.afra >= 60 && o.afra <= 69) scale_object_velocity(row, 0.9f);
  if (o.afra == 70) {
    show(o, 40);
    o.ymov = 0;
  }
  if (o.afra == 94) show(o, 46);
  if (o.afra >= 80 && o.afra <= 179 && o.afra % 11 == 1) {
    spawn_boss_attack(kLance, o.cx, o.cy, 0, 0, 0, kLowEffectRow);
    boss_sound(kSoundThrow);
  }
  if (o.afra == 180) show(o, 52);
  if (o.afra >= 180 && o.afra <= 187) o.ymov = 0.35f * static_cast<float>(o.afra - 180);
  if (o.afra >= 240 && o.afra <= 249) scale_object_velocity(row, 0.9f);
  if (o.jump == 0) {
    boss_sound(kSoundLand);
    show(o, 58);
    land(o);
  }
}

void boss4_slow_shots(int row) {
  GameObject& o = g_objects[row];
  const int r = period(80 - 15 * boss_difficulty());
  if (o.afra == 1) {
    show(o, 24);
    boss_sound(kSoundRaise);
  }
  if (o.afra >= 30 && o.afra <= 459 && o.afra % r == 0) {
    const int a = GetRandomUpTo(255);
    const float radius = static_cast<float>(GetRandomUpTo(20));
    const GameObject& p = g_objects[kPlayerRow];
    spawn_boss_attack(kSlowShot, p.cx + radius * g_cos_table[wrap_angle(a)], p.cy + radius * g_sin_table[wrap_angle(a)]);
    boss_sound(kSoundSlowShot);
  }
  if (o.afra >= 550) {
    show(o, 30);
    back_to_wait(o);
  }
}

// Seven pairs, one ring further out every P frames; then they scatter.
void boss4_rings(int row) {
  GameObject& o = g_objects[row];
  const int p = period(30 * (3 - boss_difficulty()));
  if (o.afra == 1) {
    show(o, 24);
    boss_sound(kSoundRaise);
  }
  if (o.afra >= 10 && o.afra < 6 * p + 30 && (o.afra - 10) % p == 0) {
    const int ring = (o.afra - 10) / p;
    spawn_boss_attack(kOrbitShot, o.cx, o.cy, 0, ring, 0, p);
    spawn_boss_attack(kOrbitShot, o.cx, o.cy, 1, ring, 0, p);
    boss_sound(kSoundCast);
  }
  if (o.afra == 7 * p + 13) {
    boss_sound(kSoundRelease);
    show(o, 12);
    signal_all(kOrbitShot, [](GameObject& s) { s.time = kDispersal; });
  }
  if (o.afra >= 7 * p + 27) {
    show(o, 18);
    back_to_wait(o);
  }
}

// ---- boss 5 ------------------------------------------------------------------------------------

constexpr BossWait kBoss5Wait{90, 80};

// Where the next tornado column rises: the player's x at the aiming frame.
int g_tornado_x;

bool in_window(int afra, int from) { return afra >= from && afra < from + 40; }

void boss5_tornadoes(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 12);
    boss_sound(kSoundRaise);
  }
  if (o.afra == 20 || o.afra == 100 || o.afra == 160) {
    show(o, 18);
    g_tornado_x = static_cast<int>(g_objects[kPlayerRow].cx);
  }
  const float x = static_cast<float>(g_tornado_x);
  if (in_window(o.afra, 20) || in_window(o.afra, 100) || in_window(o.afra, 160))
    spawn_boss_attack(kTornadoWarning, x, 256);
  if (o.afra == 60 || o.afra == 140 || o.afra == 200) {
    boss_sound(kSoundTornado);
    for (int piece = 0; piece < 4; ++piece) spawn_boss_attack(kTornado, x, 224.0f - 64.0f * static_cast<float>(piece), piece);
  }
  if (o.afra >= 300) {
    show(o, 0);
    back_to_wait(o);
  }
}

// Rises, hovers casting orbs below it, and the act lasts until it is down again.
void boss5_hover(int row) {
  GameObject& o = g_objects[row];
  const int every = period(30 - 10 * boss_difficulty());
  if (o.afra == 1) {
    show(o, 28);
    o.ymov = -3.1f;
    o.gravity = 0;
  }
  if (o.afra == 45) show(o, 30);
  if (o.afra >= 45 && o.afra <= 59) scale_object_velocity(row, 0.85f);
  if (o.afra == 60) o.ymov = 0;
  if (o.afra == 90) {
    boss_sound(kSoundRaise);
    show(o, 34);
  }
  if (o.afra >= 90 && o.afra <= 269 && o.afra % every == 0) {
    boss_sound(kSoundCast);
    const int a = wrap_angle(48 + GetRandomUpTo(64));
    spawn_boss_attack(kMagicOrb, o.cx + 40 * g_cos_table[a], o.cy + 40 * g_sin_table[a], 0, 0, 0, kLowEffectRow);
  }
  if (o.afra == 270) {
    o.ymov = 3.3f;
    o.jump += 1;
    show(o, 38);
  }
  if (o.afra >= 310) scale_object_velocity(row, 0.9f);
  if (o.afra == 310) show(o, 42);
  if (o.afra >= 270 && o.jump == 0) land(o);
}

void boss5_breath(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 12);
    boss_sound(kSoundRaise);
  }
  if (o.afra == 25) show(o, 18);
  if (o.afra == 49) spawn_boss_attack(kBreath, wx + 40, wy + 32);
  if (o.afra >= 210) {
    show(o, 0);
    back_to_wait(o);
  }
}

void boss5_big_balls(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  if (o.afra == 1) {
    show(o, 12);
    boss_sound(kSoundRaise);
  }
  if (o.afra == 76) show(o, 18);
  const int every = o.afra < 200 ? period(80 - 20 * d) : period(60 - 20 * d);
  if (o.afra > 0 && o.afra % every == 0) {
    boss_sound(kSoundThrow);
    spawn_boss_attack(kBigBall, wx + 432, wy + 220 - static_cast<float>(GetRandomUpTo(120)));
  }
  if (o.afra >= 290 + 60 * d) {
    show(o, 0);
    back_to_wait(o);
  }
}

}  // namespace

void boss::boss_4(int row) {
  set_up_boss(row);
  switch (g_objects[row].act) {
    case 0: run_boss_act_zero(row, kBoss4Wait); break;
    case 1: boss4_fan(row); break;
    case 2: boss4_lances(row); break;
    case 3: boss4_slow_shots(row); break;
    case 4: boss4_rings(row); break;
    default: unknown_act(row); break;
  }
}

void boss::boss_5(int row) {
  GameObject& o = g_objects[row];
  // Its act 0 puts it back on its feet every frame, so the set-up leaves both alone.
  const float gravity = o.gravity;
  const int block_mode = o.block_mode;
  if (set_up_boss(row)) {
    o.gravity = gravity;
    o.block_mode = block_mode;
  }
  switch (o.act) {
    case 0:
      o.gravity = 1.0f;
      o.block_mode = 1;
      if (run_boss_act_zero(row, kBoss5Wait)) o.ymov = 0;
      break;
    case 1: boss5_tornadoes(row); break;
    case 2: boss5_hover(row); break;
    case 3: boss5_breath(row); break;
    case 4: boss5_big_balls(row); break;
    default: unknown_act(row); break;
  }
}
