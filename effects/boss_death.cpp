// The boss charge glow with its sparks, and the boss death sequence: it swells and flashes while
// spraying sparks and treasure from a widening ring, then clears the screen (every harmful object
// bursts, attacks that would outlast the boss go, the screen flashes white) and, after the first
// final fight, brings on what follows it.
#include "effects/effect_helpers.h"
#include "frontend/frontend.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Kinds this family spawns or clears.
constexpr int kTreasure = 1;
constexpr int kBurst = 9;
constexpr int kBossCharge = 52;
constexpr int kWhiteOut = 66;
constexpr int kEventFigure = 91;
constexpr int kBossDead = 92;
constexpr int kLifeUp = 137;

constexpr int kFinalBossB = 8;
constexpr int kFinalRoom = 17;
constexpr int kRematchRoom = 15;
constexpr int kWaitForSecondFight = 100;  // boss 8's act until the second fight

constexpr int kSoundBurst = 18;

// (cx + r cos a, cy + r sin a), the angle wrapped into the tables.
void point_on_ring(const GameObject& o, int r, int a, float& x, float& y) {
  const int w = wrap_angle(a);
  x = o.cx + static_cast<float>(r) * g_cos_table[w];
  y = o.cy + static_cast<float>(r) * g_sin_table[w];
}

// ---- kind 52 -----------------------------------------------------------------------------------

constexpr int kGlow = 0;
constexpr int kGlowFrames = 50;
constexpr int kSparkFrames = 20;

void charge_glow(int row) {
  set_up_effect(row, [](GameObject& g) {
    g.img = 180;
    g.ext = 0.0f;
  });
  // In play the glow belongs to a standing boss.
  if (g_main_mode == 1 && live_boss_row() < 0) {
    clear_object(row);
    return;
  }
  GameObject& o = g_objects[row];
  o.visibility = 64;
  if (o.afra < kGlowFrames) {
    o.ext += 0.03f;
    if (o.afra % 6 == 0) spawn_effect(kBossCharge, GetRandomUpTo(1) + 1, o.cx, o.cy);
  }
  if (still_holds(row, kBossCharge, kGlow)) end_when(row, g_objects[row].afra >= kGlowFrames);
}

void charge_spark(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = s.mtyp == 1 ? 277 : 278;
        const int r = GetRandomUpTo(3);
        set_velocity_from_angle(-9999, static_cast<float>(r + 3), row);
      }))
    return;
  GameObject& o = g_objects[row];
  o.angl += 32;
  scale_object_velocity(row, 0.9f);
  end_when(row, o.afra >= kSparkFrames);
}

// ---- kind 92 -----------------------------------------------------------------------------------

constexpr int kSequence = 0;
constexpr int kDeathSpark = 1;
constexpr int kDeathParticle = 2;
constexpr float kEndScale = 2.0f;  // the sequence's clock runs on its scale
constexpr int kEndSparks = 8;

// Attacks harmless on touch that would outlive their boss, so the fight's end removes them: the
// missile controllers, the clouds, wind waves and freeze points, and the attacks of bosses 4, 5, 7.
bool is_lingering_attack(int kind) {
  switch (kind) {
    case 16: case 17: case 19: case 20: case 37: case 71: case 73: case 75: case 77: case 84: case 111:
    case 118:
      return true;
    default:
      return false;
  }
}

// Every harmful object becomes a burst, then the lingering attacks go; frozen rows too.
void clear_the_field() {
  for (int i = 0; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.contact > 0) {
      const float x = o.cx, y = o.cy;
      clear_object(i);
      spawn_effect(kBurst, 0, x, y);
    }
  }
  for (int i = 0; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == kEffectClass && is_lingering_attack(o.kind)) clear_object(i);
  }
}

// After the first final fight: character 0 meets the event figure, character 1 the next boss,
// which waits where the first one fell until the second fight. Only in play: a sequence shown in
// the front end brings on nothing, whatever area was left behind.
void bring_on_second_fight(const GameObject& o) {
  if (g_main_mode == 0 || Area != kFinalRoom || g_final_second_fight != 0) return;
  if (stage_character() == 0) {
    spawn_effect(kEventFigure, 0, o.cx, o.cy - 16);
    return;
  }
  const int row = spawn_object_row(0, kBossClass, 0, o.cx, o.cy - 1, kFinalBossB, 0, 0);
  GameObject& b = g_objects[row];
  b.act = kWaitForSecondFight;
  b.img = 0;
  b.fram = 0;
  b.hittable = 0;
}

void end_sequence(int row) {
  const GameObject o = g_objects[row];
  clear_the_field();
  bring_on_second_fight(o);
  for (int k = 0; k < kEndSparks; ++k) {
    spawn_effect(kBossDead, kDeathSpark, o.cx, o.cy, k * 256 / kEndSparks);
    spawn_effect(kBossDead, kDeathParticle, o.cx, o.cy);
  }
  spawn_effect(kWhiteOut, 0, o.cx, o.cy);
  const bool book = g_main_mode == 0 && g_front_end_scene == 14;
  if (!book && stage_difficulty() == 0 && Area == kRematchRoom) spawn_effect(kLifeUp, 0, o.cx, o.cy);
  if (still_holds(row, kBossDead, kSequence)) clear_object(row);
}

void death_sequence(int row) {
  set_up_effect(row, [](GameObject& s) {
    s.img = 15;
    s.ext = 0.5f;
  });
  GameObject& o = g_objects[row];
  o.ext += 0.02f;
  o.visibility = o.visibility != 255 ? 255 : 0;
  if (o.afra % 2 == 0) {
    const int a = GetRandomUpTo(255);
    float x, y;
    point_on_ring(o, o.afra / 4, a, x, y);
    spawn_effect(kBossDead, kDeathSpark, x, y, a);
    spawn_effect(kTreasure, 0, x, y);
  }
  if (!still_holds(row, kBossDead, kSequence)) return;
  if (g_main_mode != 0 && g_final_second_fight > 0 && o.afra % 10 == 0) {
    play_sound_effect(kSoundBurst, -1.0f);
    const int r = GetRandomUpTo(30);
    const int a = GetRandomUpTo(255);
    float x, y;
    point_on_ring(o, r, a, x, y);
    spawn_effect(kBurst, 0, x, y);
  }
  if (still_holds(row, kBossDead, kSequence) && g_objects[row].ext >= kEndScale) end_sequence(row);
}

void death_spark(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 15;
        s.ext = 0.3f;
        set_velocity_from_angle(s.mty2, 8.0f, row);
      }))
    return;
  GameObject& o = g_objects[row];
  scale_object_velocity(row, 0.95f);
  o.ext -= 0.01f;
  end_when(row, o.ext < 0.1f);
}

void death_particle(int row) {
  if (!set_up_effect(row, [row](GameObject& p) {
        p.img = 270;
        const int r = GetRandomUpTo(8);
        set_velocity_from_angle(-9999, static_cast<float>(r + 4), row);
      }))
    return;
  GameObject& o = g_objects[row];
  scale_object_velocity(row, 0.95f);
  o.ext -= 0.01f;
  end_when(row, o.ext < 0.1f);
}

}  // namespace

void effect::boss_charge(int row) {
  switch (g_objects[row].mtyp) {
    case kGlow: charge_glow(row); return;
    case 1:
    case 2: charge_spark(row); return;
    default: clear_object(row); return;
  }
}

void effect::boss_dead(int row) {
  switch (g_objects[row].mtyp) {
    case kSequence: death_sequence(row); return;
    case kDeathSpark: death_spark(row); return;
    case kDeathParticle: death_particle(row); return;
    default: clear_object(row); return;
  }
}
