// Bosses 0 and 1. Boss 0 stands still and fills the room with missile rings, wind waves, rain clouds
// and a bird; its weakness freezes it. Boss 1 throws shots and ice, jumps to hang in the air while
// scattering crystals that burst later, and lays a ring of freezing points around the player.
#include <algorithm>

#include "enemies/bosses.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Attack kinds.
constexpr int kDiaMissile = 16;
constexpr int kDiaMissile2 = 17;
constexpr int kKlinsyCloudAttack = 19;
constexpr int kKlinsyWindAttack = 20;
constexpr int kKlinsyBird = 21;
constexpr int kAlShot0 = 34;
constexpr int kAlShot1 = 35;
constexpr int kAlPerfectFreeze = 36;
constexpr int kAlFreeze = 37;
constexpr int kSunaKemuriMini = 112;
constexpr int kFreezeEnd = 128;

constexpr int kOwnFirstRow = 0;   // a spawn searches from its kind's first effect row
constexpr int kHighRows = 80;     // boss 0's waves and clouds keep clear of the busy low rows
constexpr int kPlayerRow = 0;

// Back to act 0 without a new frame.
void back_to_waiting(GameObject& o) {
  o.act = 0;
  o.afra = 0;
}

// ---- boss 0 --------------------------------------------------------------------------------------

constexpr BossWait kBoss0Wait{60, 120, true};
constexpr int kBoss0Rest = 30;
constexpr int kThawMuteki = 30;

// The frozen count-down stands in for all of act 0; the wait still grows meanwhile.
void boss0_act0(int row) {
  GameObject& o = g_objects[row];
  if (o.ice_count > 0) {
    o.ice_count -= 1;
    if (o.ice_count == 0) {
      show(o, 0);
      o.hittable = 1;
      o.muteki = kThawMuteki;
      spawn_boss_attack(kFreezeEnd, o.cx, o.cy, 0, 0, 0, kOwnFirstRow);
      boss_sound(33);
    }
    return;
  }
  o.hittable = 1;
  run_boss_act_zero(row, kBoss0Wait);
}

void boss0_missiles(int row) {
  GameObject& o = g_objects[row];
  switch (o.afra) {
    case 1:
      show(o, 16);
      boss_sound(16);
      break;
    case 75:
    case 315:
      spawn_boss_attack(kDiaMissile2, wx, wy, 0, 0, 0, kOwnFirstRow);
      break;
    case 195:
    case 435:
      spawn_boss_attack(kDiaMissile, wx, wy, 0, 0, 0, kOwnFirstRow);
      break;
    case 117:
    case 237:
    case 357:
    case 477:
      show(o, 24);
      break;
    case 163:
    case 283:
    case 403:
      show(o, 18);
      break;
    case 491:
      end_boss_act(row, kBoss0Rest);
      break;
    default:
      break;
  }
}

void boss0_wind_shot(int row) {
  GameObject& o = g_objects[row];
  show(o, 24);
  face_player(row);
  spawn_boss_attack(kKlinsyWindAttack, o.cx, o.cy, 0, 0, 0, kHighRows);
  boss_sound(23);
}

void boss0_wind(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  // The second and fourth shots come only from difficulty 1 on; difficulty 2 fires them sooner.
  const int t1 = d == 2 ? 100 : 130, t2 = d == 2 ? 150 : 210, t3 = d == 2 ? 200 : 290;
  const int a = o.afra;
  if (a == 1) {
    show(o, 16);
    boss_sound(16);
  } else if (a == 50) {
    boss0_wind_shot(row);
  } else if (a == t2 - 32 || (d >= 1 && (a == t1 - 32 || a == t3 - 32))) {
    show(o, 18);
  } else if (a == t2 || (d >= 1 && (a == t1 || a == t3))) {
    boss0_wind_shot(row);
  } else if (a == t3 + 60) {
    end_boss_act(row, kBoss0Rest);
  }
}

void boss0_clouds(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 16);
    boss_sound(16);
  } else if (o.afra == 50) {
    show(o, 24);
    boss_sound(22);
    spawn_boss_attack(kKlinsyCloudAttack, wx + 130, wy + 50, 0, 0, 0, kHighRows);
    spawn_boss_attack(kKlinsyCloudAttack, wx + 270, wy + 50, 0, 0, 0, kHighRows);
  } else if (o.afra == 74) {
    end_boss_act(row, kBoss0Rest);
  }
}

void boss0_bird(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    show(o, 16);
  } else if (o.afra == 50) {
    show(o, 24);
    boss_sound(23);
    boss_sound(26);
    spawn_boss_attack(kKlinsyBird, o.cx, o.cy, 0, 0, 0, kOwnFirstRow);
  } else if (o.afra == 98) {
    show(o, kBoss0Rest);
  } else if (o.afra == 100) {
    back_to_waiting(o);
  }
}

// ---- boss 1 --------------------------------------------------------------------------------------

constexpr BossWait kBoss1Wait{60, 120, false};

void boss1_shots(int row) {
  GameObject& o = g_objects[row];
  const int a = o.afra;
  if (a == 1) show(o, 10);
  if (a == 9) boss_sound(31);
  // The turn comes before that frame's shot.
  if (a == 12) face_player(row);
  const int period = boss_difficulty() == 0 ? 12 : 6;
  if (a >= 11 && a <= 39 && a % period == 0) {
    boss_sound(23);
    spawn_boss_attack(kAlShot0, o.cx + 30 * get_facing_sign(row), o.cy + 5, GetRandomUpTo(1), 0, 0, kOwnFirstRow);
  }
  if (a == 60) back_to_waiting(o);
}

void boss1_ice_volley(int row) {
  GameObject& o = g_objects[row];
  const int a = o.afra;
  if (a == 1) {
    show(o, 36);
    boss_sound(16);
    boss_sound(32);
  } else if (a == 32) {
    face_player(row);
    show(o, 46);
  } else if (a == 105) {
    show(o, 50);
    boss_sound(32);
  } else if (a == 142) {
    back_to_waiting(o);
  }
  const int period = boss_difficulty() == 0 ? 20 : 10;
  if (a >= 40 && a <= 100 && a % period == 0) {
    boss_sound(33);
    // Shot n of the volley flies 1 + 1.5 n px a frame: the easy volley skips every other distance.
    const int n = (a - 40) / 10;
    spawn_boss_attack(kAlShot1, o.cx + 25 * get_facing_sign(row), o.cy + 10, n, 0, 0, kOwnFirstRow);
  }
}

void boss1_jump(int row) {
  GameObject& o = g_objects[row];
  const int a = o.afra;
  const int d = boss_difficulty();
  if (a == 1) {
    show(o, 12);
    o.ymov = -9;
    o.jump += 1;
    boss_sound(5);
  } else if (a >= 2 && a <= 39) {
    if (o.ymov > 0 && o.img < 14) show(o, 15);
  } else if (a == 40) {
    boss_sound(16);
    boss_sound(32);
    o.ymov = 0;
    o.gravity = 0;  // it hangs in the air
    show(o, 28);
  } else if (a == 120) {
    show(o, 16);
    boss_sound(22);
  } else if (a == 200) {
    show(o, 14);
    o.gravity = 1.0f;
  } else if (a > 200 && o.jump == 0 && o.img != 0) {
    boss_sound(28);
    show(o, 0);
    back_to_waiting(o);
    spawn_boss_attack(kSunaKemuriMini, o.cx, o.bottom, 0, 0, 0, kOwnFirstRow);
    return;
  }
  const int period = std::max(1, 4 - d);
  if (a >= 51 && a <= 79 && a % period == 0) {
    boss_sound(29);
    spawn_boss_attack(kAlPerfectFreeze, o.cx, o.cy, 0, 0, row, kOwnFirstRow);
  }
}

constexpr int kRingRadius = 80;

void boss1_freezing_ring(int row) {
  GameObject& o = g_objects[row];
  const int a = o.afra;
  if (a >= 26 && a <= 126 && a % 2 == 0) {
    boss_sound(3);
    const int angle = wrap_angle(4 * a);
    const GameObject& p = g_objects[kPlayerRow];
    spawn_boss_attack(kAlFreeze, p.cx + kRingRadius * g_cos_table[angle], p.cy + kRingRadius * g_sin_table[angle], 0,
                      0, 0, kOwnFirstRow);
    return;
  }
  if (a == 1) {
    show(o, 38);
    boss_sound(16);
    boss_sound(32);
  } else if (a == 25) {
    show(o, 46);
  } else if (a == 160) {
    end_boss_act(row, 50);
    boss_sound(32);
  }
}

}  // namespace

void boss::boss_0(int row) {
  set_up_boss(row);
  switch (g_objects[row].act) {
    case 0: boss0_act0(row); break;
    case 1: boss0_missiles(row); break;
    case 2: boss0_wind(row); break;
    case 3: boss0_clouds(row); break;
    case 4: boss0_bird(row); break;
    default: break;
  }
}

void boss::boss_1(int row) {
  set_up_boss(row);
  switch (g_objects[row].act) {
    case 0: run_boss_act_zero(row, kBoss1Wait); break;
    case 1: boss1_shots(row); break;
    case 2: boss1_ice_volley(row); break;
    case 3: boss1_jump(row); break;
    case 4: boss1_freezing_ring(row); break;
    default: break;
  }
}
