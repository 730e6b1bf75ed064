// The final boss of the first character, in both fights.
//
// First fight: shots raining in from above, lobbed volleys, an option circling it, charged shots
// and, on difficulty 2, a dash as every third choice. Second fight: a huge figure behind the stage
// that nothing can harm, firing rings that come faster as its life drops; it calls stage objects in
// on a fixed schedule and loses one life every 30 frames until it dies by itself.
#include <algorithm>

#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Attack kinds.
constexpr int kTreasure = 1;
constexpr int kBurst = 9;
constexpr int kMiniShotLead = 55;
constexpr int kRainSeed = 79;
constexpr int kRainDrop = 80;
constexpr int kDirectShot = 81;
constexpr int kChargeGlow = 82;
constexpr int kChargeShot = 83;
constexpr int kOption = 84;
constexpr int kBossDead = 92;
constexpr int kEnemyAppear = 104;
constexpr int kShadow = 117;
constexpr int kRainBeam = 118;

// Sounds.
constexpr int kSoundRaise = 16;
constexpr int kSoundBurst = 18;
constexpr int kSoundShot = 23;
constexpr int kSoundThrow = 29;
constexpr int kSoundCharge = 36;
constexpr int kSoundBeam = 39;
constexpr int kSoundOption = 40;

constexpr int kRestFrame = 1;
constexpr int kIntroFrame = 65;  // the set-up repeats while the intro pose shows it
constexpr int kSecondFightFrame = 96;

// ---- first fight -------------------------------------------------------------------------------

constexpr int kDashAct = 10;

// The boss's own values: the count of its choices on difficulty 2, and act 1's rain offset.
struct FirstFight {
  int choices = 0;
  int rain_offset = 0;
};
FirstFight g_first;

// On difficulty 2 every third choice is the dash, and the dash does not count as an attack.
BossChoice choose_act(int row, int k) {
  BossChoice c{boss_next_act_by_life(g_objects[row].life, k)};
  if (in_boss_book() || boss_difficulty() != 2) return c;
  if (g_first.choices % 3 == 2) c = BossChoice{kDashAct, false};
  g_first.choices += 1;
  return c;
}

constexpr BossWait kBossWait{60, 120, false, choose_act};

void set_up_first_fight(int row) {
  GameObject& o = g_objects[row];
  if (o.img == kIntroFrame) {
    o.img = -1;
    set_up_boss(row);
    o.img = kIntroFrame;
    g_first = {};
    return;
  }
  if (!set_up_boss(row)) return;
  o.img = kRestFrame;
  g_first = {};
}

// Act 1: a seed thrown up, warning lines on four columns 92 px apart, the drops 40 frames later.
void rain(int row) {
  GameObject& o = g_objects[row];
  const float s = get_facing_sign(row);
  switch (o.afra) {
    case 1:
      show(o, 25);
      boss_sound(kSoundRaise);
      break;
    case 30: show(o, 30); break;
    case 46:
      show(o, 102);
      spawn_boss_attack(kRainSeed, o.cx - 2 * s, o.cy - 20);
      g_first.rain_offset = GetRandomUpTo(92);
      boss_sound(kSoundShot);
      break;
    case 158: show(o, 36); break;
    default: break;
  }
  const float column = wx + 16 + static_cast<float>(g_first.rain_offset);
  if (o.afra >= 60 && o.afra <= 78 && (o.afra - 60) % 6 == 0) {
    boss_sound(kSoundBeam);
    spawn_boss_attack(kRainBeam, column + 92 * static_cast<float>((o.afra - 60) / 6), wy - 48);
  }
  if (o.afra >= 100 && o.afra <= 118 && (o.afra - 100) % 6 == 0)
    spawn_boss_attack(kRainDrop, column + 92 * static_cast<float>((o.afra - 100) / 6), wy - 48);
  if (o.afra >= 190) {
    o.act = 0;
    o.afra = 0;
  }
}

// Act 2: a shot every 4 frames, with a throwing pose every third.
void lobbed_shots(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  const float s = get_facing_sign(row);
  if (o.afra == 1) {
    show(o, 9);
    boss_sound(kSoundRaise);
  }
  if (o.afra >= 30 && o.afra < 90 + 20 * d && o.afra % 4 == 0) {
    if (o.afra % 12 == 8) {
      boss_sound(kSoundThrow);
      show(o, 17);
    }
    spawn_boss_attack(kDirectShot, o.cx + 20 * s, o.cy - 10);
  }
  if (o.afra >= 180) {
    o.act = 0;
    o.afra = 0;
  }
}

void option(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 25);
    boss_sound(kSoundRaise);
  }
  if (o.afra == 31) {
    boss_sound(kSoundOption);
    show(o, 41);
    spawn_boss_attack(kOption, o.cx, o.cy);
  }
  if (o.afra >= 67) end_boss_act(row, kRestFrame);
}

// Act 4: a charge, then one shot on difficulty 0, two on 1 and three on 2, each fired 20 frames
// after its charging pose.
void charged_shots(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  const float s = get_facing_sign(row);
  if (o.afra == 1) {
    boss_sound(kSoundRaise);
    show(o, 49);
    spawn_boss_attack(kChargeGlow, o.cx + 24 * s, o.cy);
  }
  const int last_shot = 60 + 40 * d;
  if (o.afra >= 80 && o.afra <= last_shot && o.afra % 40 == 0) show(o, 49);
  if (o.afra >= 60 && o.afra <= last_shot && o.afra % 40 == 20) {
    show(o, 57);
    boss_sound(kSoundShot);
    boss_sound(kSoundCharge);
    spawn_boss_attack(kChargeShot, o.cx + 24 * s, o.cy - 4);
  }
  if (o.afra >= 120 + 40 * d) {
    o.act = 0;
    o.afra = 0;
  }
}

void dash(int row) {
  GameObject& o = g_objects[row];
  const float s = get_facing_sign(row);
  if (o.afra == 1) {
    show(o, 54);
    o.xmov = 10 * s;
    boss_sound(kSoundThrow);
  }
  spawn_boss_attack(kShadow, o.cx - 10 * s, o.cy - 12);
  if (o.afra > 10 && GetRandomUpTo(9) == 0) {
    o.act = 0;
    o.afra = 0;
    o.xmov = 0;
    show(o, kRestFrame);
  }
}

// ---- second fight ------------------------------------------------------------------------------

// Frames between rings: shorter as the life falls and on higher difficulties.
int ring_period(const GameObject& o, int d) {
  const float life = static_cast<float>(o.life);
  const float max_life = static_cast<float>(g_boss_max_life);
  int band = 60;
  if (life < 0.25f * max_life) band = 30;
  else if (life < 0.5f * max_life) band = 40;
  else if (life < 0.75f * max_life) band = 50;
  return std::max(1, 15 * (2 - d) + band);
}

void fire_ring(const GameObject& o, int d) {
  const int n = std::max(1, 2 * d + 4);
  for (int i = 0; i < n; ++i) {
    const int direction = wrap_angle(o.afra / 20 + i * (256 / n));
    spawn_boss_attack(kMiniShotLead, o.cx, o.cy, direction);
  }
}

struct Summon {
  int kind;
  float x, y;  // from the view's top-left
};

constexpr float kRight = 370, kLeft = 30, kFloor = 180;

void summon(const Summon& s) { spawn_boss_attack(kEnemyAppear, wx + s.x, wy + s.y, 0, s.kind); }

// The schedule's entry k (one entry every 60 frames from frame 659).
void run_summons(int k, int d) {
  constexpr int kWalker = 0, kWindBlower = 14, kIceDropper = 15, kRunner = 17, kCeilingDropper = 18;
  constexpr int kArcher = 24, kSitter = 31, kHopper = 43, kDiagonalFlyer = 48;
  const bool hard = d == 2;
  if (k >= 0 && k <= 7) {
    summon({kWalker, k % 2 == 0 ? kRight : kLeft, kFloor});
  } else if (k == 20) {
    summon({kCeilingDropper, 50, 8});
    summon({kCeilingDropper, 350, 8});
  } else if (k >= 30 && k <= 37) {
    summon({kRunner, k % 2 == 0 ? kRight : kLeft, kFloor});
  } else if (k == 42 || k == 46) {
    summon({kSitter, kRight, kFloor});
    summon({kSitter, kLeft, kFloor});
  } else if (k == 50 || k == 56) {
    summon({kHopper, kRight, kFloor});
  } else if (k == 53 || k == 59) {
    summon({kHopper, kLeft, kFloor});
  } else if (k == 70) {
    if (d == 0) {
      summon({kHopper, kRight, kFloor});
      summon({kHopper, kLeft, kFloor});
    } else {
      if (hard) summon({kIceDropper, 60, 40});
      summon({kIceDropper, 130, 40});
      summon({kIceDropper, 270, 40});
      if (hard) summon({kIceDropper, 340, 40});
    }
  } else if (k >= 80 && k <= 87) {
    summon({kDiagonalFlyer, k % 2 == 0 ? kRight : kLeft, 105});
  } else if (k == 95 || k == 99) {
    summon({hard ? kArcher : kWindBlower, kRight, kFloor});
  } else if (k == 96 || k == 100) {
    summon({hard ? kArcher : kWindBlower, kLeft, kFloor});
  } else if ((k == 97 || k == 101) && hard) {
    summon({kArcher, kRight, 10});
  } else if ((k == 98 || k == 102) && hard) {
    summon({kArcher, kLeft, 10});
  }
}

void set_up_second_fight(int row) {
  GameObject& o = g_objects[row];
  if (o.img != -1) return;
  o.type = kBossClass;
  o.life = 1;
  o.facing = 0;
  show(o, kSecondFightFrame);
  g_boss_attack_counter = 0;
  if (g_main_mode > 0) o.visibility = 0;
}

}  // namespace

void boss::final_boss_a_first(int row) {
  set_up_first_fight(row);
  switch (g_objects[row].act) {
    case 0: run_boss_act_zero(row, kBossWait); break;
    case 1: rain(row); break;
    case 2: lobbed_shots(row); break;
    case 3: option(row); break;
    case 4: charged_shots(row); break;
    case kDashAct: dash(row); break;
    default: end_boss_act(row, kRestFrame); break;  // an act it does not have: wait again
  }
}

// No acts: afra is the fight's clock and life the time left.
void boss::final_boss_a_second(int row) {
  set_up_second_fight(row);
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  const bool fires = o.afra % ring_period(o, d) == 9;
  o.ymov = -0.2f * g_sin_table[wrap_angle(o.afra)];
  if (fires && o.life > 1) fire_ring(o, d);
  if (o.afra % 60 == 59) run_summons(o.afra / 60 - 10, d);

  const bool fight = g_boss_phase == kPhaseFight;
  if (fight && o.life < 5 && o.afra % 10 == 0) {
    boss_sound(kSoundBurst);
    const int r = GetRandomUpTo(30);
    const int a = wrap_angle(GetRandomUpTo(255));
    spawn_boss_attack(kBurst, o.cx + static_cast<float>(r) * g_cos_table[a],
                      o.cy + static_cast<float>(r) * g_sin_table[a]);
  }
  if (fight && g_main_mode > 0 && o.afra % 30 == 29) {
    spawn_boss_attack(kTreasure, o.cx, o.cy);
    o.life -= 1;
    if (o.life == 1) spawn_boss_attack(kBossDead, o.cx, o.cy);
  }
}
