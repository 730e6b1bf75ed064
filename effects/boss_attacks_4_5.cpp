// The attacks of bosses 4 and 5: boss 4's two-coloured shots, lances, slow shots and orbiting
// pairs with their sparks, and the prop that drifts beside it; boss 5's tornado pieces and their
// warning sparks, magic orbs and their fragments, the breath and the big balls. The player's
// weakness skills put several of them out.
#include <algorithm>
#include <cmath>

#include "effects/effect_helpers.h"
#include "enemies/bosses.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kPlayerRow = 0;

// Kinds these attacks spawn or look for.
constexpr int kBurst = 9;
constexpr int kGroundSkill = 50;
constexpr int kBoundSkill = 51;
constexpr int kNoDamage = 87;
constexpr int kSandDust = 89;
constexpr int kTwoColourShot = 71;
constexpr int kLance = 72;
constexpr int kSlowShot = 73;
constexpr int kStojMini = 76;
constexpr int kBreath = 77;
constexpr int kOrbitSpark = 99;

constexpr int kGroundSkillWave = 1;  // the ground skill's piece that runs along the floor
// ziri_win orbits while its time is below this value. On the call where time equals it, the orb
// takes a random heading. From 90 past it, the orb fades.
constexpr int kDispersal = 900000;

constexpr int kSoundShotAppears = 33;
constexpr int kSoundBreath = 41;

// Defaults give a harmful piece that ignores blocks. `{0}` passes only contact 0, and `{1, 2}`
// also sets block_mode 2.
struct Flags {
  int contact = 1;
  int block_mode = 0;
};

// Used inside set-up lambdas. It sets the picture, sizes the touch box through set_effect_box, and
// copies both flags.
void set_up(GameObject& o, int row, int img, int w, int h, Flags f = {}) {
  o.img = img;
  set_effect_box(row, w, h);
  o.contact = f.contact;
  o.block_mode = f.block_mode;
}

// Removes the row unless a child spawned this frame has taken it over (row 255 is recycled when
// the table is full).
void leave(int row, int child) {
  if (child != row) clear_object(row);
}

void burst(int row) {
  const GameObject& o = g_objects[row];
  leave(row, spawn_effect(kBurst, 0, o.cx, o.cy));
}

// True when any live effect of `kind` overlaps the row.
bool touches(int row, int kind) { return find_overlapping_effect(row, kind) >= 0; }

// The parent's row, while it still holds what the child follows; -1 once it is gone.
int live_parent(const GameObject& o, int kind, int mtyp) {
  // Row 0 is never taken as a parent. A child whose parent has burst or been replaced gets -1 and
  // ends itself.
  const int p = o.parent;
  return object_row_valid(p) && p != 0 && still_holds(p, kind, mtyp) ? p : -1;
}

// Moves by the difference between the target and the current centre. For example, a centre at
// (100, 50) sent to (130, 40) shifts by (30, -10).
void move_centre_to(int row, float x, float y) {
  const GameObject& o = g_objects[row];
  shift_object(row, x - o.cx, y - o.cy);
}

// The angle is wrapped first, so sums such as `base + j` or `2 * t + 64` can index the tables
// directly.
float cos_of(int a) { return g_cos_table[wrap_angle(a)]; }
float sin_of(int a) { return g_sin_table[wrap_angle(a)]; }

// ---- kind 72 -----------------------------------------------------------------------------------

void lance(int row) {
  // The lance is aimed at the player once, at speed 5. It keeps that line afterwards.
  if (!set_up_effect(row, [row](GameObject& l) {
        set_up(l, row, 83, 2, 2, {1, 2});
        aim_at_player(row, 5.0f, 1);
      }))
    return;
  const GameObject& o = g_objects[row];
  // A trail piece is dropped on afra 2, 5, 8 and so on.
  if (o.afra % 3 == 2) spawn_effect(kLance, 1, o.cx, o.cy, 0, 0, 20);
  // The trail spawned just before may have taken this row when the table is full. The lance may
  // burst only while the row still holds it.
  if (still_holds(row, kLance, 0) && touches(row, kBoundSkill)) burst(row);
}

void lance_trail(int row) {
  if (!set_up_effect(row, [](GameObject& t) {
        t.img = 76;
        t.angl = static_cast<float>(GetRandomUpTo(255));
      }))
    return;
  GameObject& o = g_objects[row];
  o.ext -= 0.01f;
  if (o.afra >= 6) clear_object(row);
}

// ---- kind 73 -----------------------------------------------------------------------------------

constexpr int kSlowShotBlinkFrames = 100;

void slow_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        // Contact 0 keeps the shot harmless while it blinks and grows.
        set_up(s, row, 173, 10, 10, {0});
        s.ext = 0;
      }))
    return;
  GameObject& o = g_objects[row];
  if (o.afra < kSlowShotBlinkFrames) {
    // Visibility flips between 0 and 255 on every call, which makes the shot blink.
    o.visibility = o.visibility > 0 ? 0 : 255;
    o.ext += 0.01f;
    if (o.afra % 6 == 5) {
      const float cx = o.cx, cy = o.cy;
      // Every sixth frame, three motes are spaced 85 apart (a third of a turn) on a radius of 25.
      // The starting angle steps by 233 each time, so successive triples land at scattered angles.
      const int base = 233 * o.afra;
      for (int j : {0, 85, 170})
        spawn_object_row(30, kParticleClass, 2, cx + 25 * cos_of(base + j), cy + 25 * sin_of(base + j), kSlowShot,
                         0, row);
    }
    return;
  }
  // On frame 100 the shot turns live. The flash is spawned first, so the row is rechecked before
  // it is changed. The shot is then aimed slowly at the player.
  if (o.afra == kSlowShotBlinkFrames) {
    o.visibility = 255;
    spawn_effect(kSlowShot, 1, o.cx, o.cy);
    if (!still_holds(row, kSlowShot, 0)) return;
    o.contact = 1;
    o.img = 162;
    o.fram = 0;
    aim_at_player(row, 1.0f, 1);
    play_sound_effect(kSoundShotAppears, -1.0f);
  }
  // This is reached only from frame 100 on, so the bound skill cannot break the shot while it
  // blinks.
  if (touches(row, kBoundSkill)) burst(row);
}

void slow_shot_flash(int row) {
  if (!set_up_effect(row, [](GameObject& f) {
        f.img = 3;
        f.ext = 0;
      }))
    return;
  GameObject& o = g_objects[row];
  o.visibility -= 20;
  o.ext += 0.2f;
  if (o.afra > 10) clear_object(row);
}

// Flies into the spot it was sent from; gone with it.
void slow_shot_mote(int row) {
  // The aim is taken once at set-up. If the shot is already gone, the mote keeps no heading and
  // ends on its next call.
  if (!set_up_effect(row, [row](GameObject& m) {
        m.img = 274;
        m.ext = 0.3f;
        const int p = live_parent(m, kSlowShot, 0);
        if (p >= 0) aim_at_object(row, p, 2.0f);
      }))
    return;
  const int p = live_parent(g_objects[row], kSlowShot, 0);
  // The mote ends when it reaches its shot or when the shot no longer holds its row.
  if (p < 0 || check_objects_overlap(row, p) == 1) clear_object(row);
}

// ---- kind 77 -----------------------------------------------------------------------------------

constexpr int kBreathLife = 300;
// The pause clears contact only on that one call. The next call sets contact back to 1.
constexpr int kBreathPauseAt = 280;
// Measured on the breath's afra. Puffs read it through their parent.
constexpr int kPuffsFadeAt = 240;

// The breath itself is never drawn: it keeps no frame, so every call is also its set-up.
void breath(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  o.fram = 0;
  set_effect_box(row, 40, 40);
  o.contact = 1;
  GameObject& p = g_objects[kPlayerRow];
  const bool player = p.life > 0 && p.type == kPlayerClass;
  // The player is pushed left on every call while alive. The push is cleared on any call where the
  // breath is not blowing.
  if (player) p.conveyor_push = -1.0f;
  const float cx = o.cx, cy = o.cy;
  if (o.afra % 30 == 1) play_sound_effect(kSoundBreath, -1.0f);
  // There is one gust on frame 1. Puffs come at afra 5, 15, …, 105, eleven in all.
  if (o.afra == 1) spawn_effect(kBreath, 2, cx, cy, 0, 0, 20);
  if (o.afra < 110 && o.afra % 10 == 5) spawn_effect(kBreath, 1, cx, cy, 0, row);
  // Spawning a child can hand this row over, so the breath's own timers run only while the row
  // still holds it.
  if (still_holds(row, kBreath, 0)) {
    if (o.afra == kBreathPauseAt) o.contact = 0;
    if (o.afra >= kBreathLife) clear_object(row);
  }
  if (!player) return;
  const bool blowing = still_holds(row, kBreath, 0) && o.contact > 0;
  if (blowing) {
    // The fall action is set only on entry. After that, jump stays pinned at 100 and the player is
    // lifted slightly.
    if (p.jump < 100) set_player_action(kActFall);
    p.jump = 100;
    p.ymov = -0.5f;
  } else {
    p.conveyor_push = 0;
  }
}

// Circles the breath; the smaller the puff, the faster it turns.
void breath_puff(int row) {
  if (!set_up_effect(row, [](GameObject& f) {
        f.img = 200;
        // Puff sizes run from 0.1 to 0.7.
        f.ext = 0.1f * static_cast<float>(1 + GetRandomUpTo(6));
        f.mty2 = GetRandomUpTo(255);
      }))
    return;
  GameObject& o = g_objects[row];
  const int p = live_parent(o, kBreath, 0);
  if (p < 0) {
    clear_object(row);
    return;
  }
  const int m = wrap_angle(o.mty2);
  // The orbit radius scales with size: 4 px for the smallest puff, 28 px for the largest.
  const float reach = 40.0f * o.ext;
  move_centre_to(row, g_objects[p].cx + reach * cos_of(m), g_objects[p].cy + reach * sin_of(m));
  // The angle drops by 8 * (1.4 - ext) each call. That is 10.4 for ext 0.1 and 5.6 for ext 0.7.
  // Adding 256 keeps the value positive before wrapping.
  o.mty2 = wrap_angle(static_cast<int>(static_cast<float>(m) + 256.0f - 8.0f * (1.4f - o.ext)));
  // A quarter turn ahead of its place on the circle, so the puff faces along its path.
  o.angl = static_cast<float>(wrap_angle(o.mty2 + 64));
  if (g_objects[p].afra >= kPuffsFadeAt) {
    o.ext -= 0.1f;
    if (o.ext <= 0.1f) clear_object(row);
  }
}

void breath_gust(int row) {
  if (!set_up_effect(row, [](GameObject& g) { g.img = 4; })) return;
  GameObject& o = g_objects[row];
  if (o.afra < 290) return;
  o.ext -= 0.1f;
  if (o.ext <= 0.1f) clear_object(row);
}

}  // namespace

// Bursts out of the boss, spinning; turns into a shot that slows to a hover; on the boss's signal
// falls, drifting right or left by its colour.
void effect::ziri2_color_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 82;
        // The shot leaves at an angle of 150 to 180 and a speed of 2.0 to 7.0, under gravity.
        const int a = 150 + GetRandomUpTo(30);
        const float speed = 2.0f + 0.1f * static_cast<float>(GetRandomUpTo(50));
        set_velocity_from_angle(a, speed, row);
        s.facing = GetRandomUpTo(1);
        s.angl = static_cast<float>(GetRandomUpTo(63));
        s.gravity = 0.2f;
      }))
    return;
  GameObject& o = g_objects[row];
  if (o.afra < 30) {
    o.angl += 8;
    if (GetRandomUpTo(5) == 0) spawn_effect(kNoDamage, 1, o.cx, o.cy);
    // The no-damage sparkle may have taken this row over.
    if (!still_holds(row, kTwoColourShot, o.mtyp)) return;
  }
  // On frame 30 the spinner becomes a harmful 10 by 10 shot, picture 80 or 81 by mtyp. It regrows
  // to full size over frames 30 to 39.
  if (o.afra == 30) {
    o.img = o.mtyp == 0 ? 80 : 81;
    o.fram = 0;
    set_effect_box(row, 10, 10);
    o.angl = 0;
    o.ext = 0;
    o.contact = 1;
  }
  if (o.afra >= 30 && o.afra <= 39 && o.ext < 1.0f) o.ext += 0.1f;
  const bool shot = o.img == 80 || o.img == 81;
  if (shot) scale_object_velocity(row, 0.99f);
  // mty2 1 is the fall signal. Picture 73 or 74 ends the `shot` test, so this runs once. mtyp 1
  // also moves mty2 to 2, which reverses its spin below.
  if (shot && o.mty2 == 1) {
    o.ymov = 0;
    o.gravity = 0.3f;
    o.ext = 1.0f;
    o.fram = 0;
    if (o.mtyp == 0) {
      o.xmov = 1.0f;
      o.img = 73;
    } else {
      o.xmov = -1.0f;
      o.img = 74;
      o.mty2 = 2;
    }
  }
  if (o.img == 73 || o.img == 74) o.angl += o.mty2 == 2 ? -8.0f : 8.0f;
  // The bound skill breaks the shot only after the signal has set mty2.
  if (o.mty2 > 0 && touches(row, kBoundSkill)) burst(row);
}

void effect::ziri_lance(int row) {
  switch (g_objects[row].mtyp) {
    case 0: lance(row); return;
    case 1: lance_trail(row); return;
    default: clear_object(row); return;
  }
}

void effect::ziri_slow_shot(int row) {
  switch (g_objects[row].mtyp) {
    case 0: slow_shot(row); return;
    case 1: slow_shot_flash(row); return;
    case 2: slow_shot_mote(row); return;
    default: clear_object(row); return;
  }
}

// Sits on its ring around the boss while the rings turn; scattered by the boss's signal, it flies
// off trailing sparks and fades out.
void effect::ziri_win(int row) {
  if (!set_up_effect(row, [row](GameObject& w) {
        // The picture, 166 or 167, follows the ring's parity. The orb stays harmless until grown.
        set_up(w, row, 166 + (w.mty2 & 1), 10, 10, {0});
        w.ext = 0;
      }))
    return;
  GameObject& o = g_objects[row];
  // The orb grows only while time is under 60. Full size turns on contact and makes it hittable.
  if (o.ext < 1.0f && o.time < 60) o.ext += 0.1f;
  if (o.ext >= 1.0f) {
    o.ext = 1.0f;
    o.contact = 1;
    o.hittable = 2;
  }
  if (o.time < kDispersal) {
    const int boss = live_boss_row();
    // With no boss left, the orb stays where it last was.
    if (boss < 0) return;
    const GameObject& b = g_objects[boss];
    // Ring 0 orbits at 25 px and ring 1 at 75 px. The two mtyp values sit half a turn apart on the
    // same ring. The angle advances 2 per boss afra.
    const float radius = 50.0f * static_cast<float>(o.mty2) + 25.0f;
    const int angle = wrap_angle(2 * b.afra + 128 * o.mtyp);
    o.cx = b.cx + radius * cos_of(angle);
    o.cy = b.cy - radius * sin_of(angle);
    // cx and cy are written directly, so the box is reset to follow them.
    set_effect_box(row, 10, 10);
    return;
  }
  if (o.time == kDispersal) {
    set_velocity_from_angle(GetRandomUpTo(255), 3.0f, row);
    set_effect_box(row, 10, 10);
  }
  // Sparks come every third time value, their kind chosen by the ring's parity.
  if (o.time % 3 == 0) spawn_effect(kOrbitSpark, o.mty2 & 1, o.cx, o.cy);
  if (o.time >= kDispersal + 90 && still_holds(row, 74, o.mtyp)) {
    o.contact = 0;
    o.ext -= 0.05f;
    if (o.ext <= 0.1f && o.time > kDispersal) clear_object(row);
  }
}

void effect::ziri_win_particle(int row) {
  if (!set_up_effect(row, [](GameObject& s) { s.img = 168 + (s.mtyp & 1); })) return;
  GameObject& o = g_objects[row];
  o.ext -= 0.05f;
  if (o.ext <= 0.1f) clear_object(row);
}

// Drifts on a slow loop near boss 4 and is pulled back when it strays 30 px above or below it.
void effect::ziri_churro(int row) {
  const int boss = live_boss_row();
  if (boss < 0) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [](GameObject& c) { c.img = 308; })) return;
  GameObject& o = g_objects[row];
  const int t = o.time;
  // With time at or below 0, the prop is held still.
  if (t <= 0) {
    o.xmov = 0;
    o.ymov = 0;
    return;
  }
  const float boss_cy = g_objects[boss].cy;
  const float s = sin_of(2 * t + 64);
  o.xmov = 0.5f * cos_of(t);
  // Past the 30 px band, vertical speed is a fixed 1.2 instead of the loop's 0.5 * s. For example,
  // with the boss at cy 200, a prop at cy 240 with s < 0 gets ymov -1.2.
  if (s < 0) o.ymov = o.cy - 30 > boss_cy ? -1.2f : 0.5f * s;
  else o.ymov = o.cy + 30 < boss_cy ? 1.2f : 0.5f * s;
}

void effect::stoj_torne(int row) {
  // The column is harmless until frame 10.
  if (!set_up_effect(row, [row](GameObject& t) { set_up(t, row, 84, 40, 60, {0}); })) return;
  GameObject& o = g_objects[row];
  if (o.afra >= 10 && o.afra <= 229) {
    o.contact = 1;
    // Only mtyp 0 raises dust, on afra 4, 20, 36 and so on. The last argument is row + 10 held
    // within 30 to 255.
    if (o.mtyp == 0 && o.afra % 16 == 4)
      spawn_effect(kSandDust, 0, o.cx, o.cy + 32, 0, row, std::clamp(row + 10, 30, 255));
    // Only the ground skill's running wave breaks a column.
    for (int i = 0; i < ObjectMax && i < kObjectRows; ++i) {
      if (still_holds(i, kGroundSkill, kGroundSkillWave) && check_objects_overlap(row, i) == 1) {
        burst(row);
        return;
      }
    }
  }
  // From frame 232 the column is harmless and shows its closing picture. It is removed at 240.
  if (o.afra == 232) {
    o.contact = 0;
    o.img = 92;
    o.fram = 0;
  }
  if (o.afra >= 240) clear_object(row);
}

void effect::before_torne(int row) {
  if (!set_up_effect(row, [row](GameObject& w) {
        w.img = 310;
        // Size ranges from 0.3 to 0.6, and the heading from 188 to 196, at speed 8.
        w.ext = 0.6f - 0.1f * static_cast<float>(GetRandomUpTo(3));
        set_velocity_from_angle(188 + GetRandomUpTo(8), 8.0f, row);
      }))
    return;
  g_objects[row].angl += 16;
}

void effect::stoj_magic(int row) {
  if (!set_up_effect(row, [](GameObject& m) {
        m.img = 46;
        m.ext = 0;
      }))
    return;
  GameObject& o = g_objects[row];
  // The orb reaches full size in ten 0.1 steps within its first 15 frames. On frame 30 it is
  // replaced by a mini.
  if (o.afra < 15 && o.ext < 1.0f) o.ext += 0.1f;
  if (o.afra == 30) leave(row, spawn_effect(kStojMini, 0, o.cx, o.cy, 0, 0, 20));
}

void effect::stoj_mini(int row) {
  set_up_effect(row, [row](GameObject& f) {
    set_up(f, row, 50, 20, 20);
    // The mini is hittable and carries treasure 1. It faces whichever side the player is on at
    // set-up.
    f.tres = 1;
    f.hittable = 1;
    aim_at_player(row, 4.0f, 0);
    f.facing = g_objects[kPlayerRow].cx > f.cx ? 1 : 0;
  });
}

void effect::stoj_breathe(int row) {
  switch (g_objects[row].mtyp) {
    case 0: breath(row); return;
    case 1: breath_puff(row); return;
    case 2: breath_gust(row); return;
    default: clear_object(row); return;
  }
}

void effect::stoj_oodama(int row) {
  if (!set_up_effect(row, [row](GameObject& b) {
        set_up(b, row, 164, 16, 20);
        // It starts at -1 and speeds up 3% per call, reaching about -2 after 23 calls.
        b.xmov = -1.0f;
        b.ext = 0.75f;
      }))
    return;
  scale_object_velocity(row, 1.03f);
  if (touches(row, kGroundSkill)) burst(row);
}
