// The attacks of bosses 0 and 1: missile rings that close in on the player, rain clouds, wind waves,
// the bird and its shots; straight shots, thrown ice, ice crystals that burst later and the ring of
// freezing points. Each sets itself up on its first call (img -1) and then runs its rules, the first
// call included. The boss is read only through live_boss_row(), so a shot that outlives its boss
// never reads a row that has been freed or taken by something else.
#include "effects/effect_helpers.h"
#include "enemies/bosses.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kPlayerRow = 0;

// Kinds this family spawns or watches for.
constexpr int kBurst = 9;
constexpr int kKlinsyBirdAttack = 22;
constexpr int kDivideShotSkill = 49;
constexpr int kBossCharge = 52;
constexpr int kSkillTorne = 106;

// Parts (mtyp).
constexpr int kMissileController = 0;
constexpr int kMissile = 1;
constexpr int kCloud = 0;
constexpr int kDrop = 1;
constexpr int kWave = 0;
constexpr int kWaveTrail = 1;
constexpr int kShot = 0;
constexpr int kBirdTrail = 1;
constexpr int kShard = 1;
constexpr int kCrystalBurst = 2;
constexpr int kSparkleSlow = 1;
constexpr int kSparkleSpin = 2;

constexpr int kBossChargeSpark = 2;  // the spark's own mtyp

bool live_effect_of(int i, int kind) {
  const GameObject& o = g_objects[i];
  return o.life > 0 && o.type == kEffectClass && o.kind == kind;
}

// A live effect of `kind` that overlaps the row and passes `wanted`.
template <typename Wanted>
bool touched_by(int row, int kind, Wanted wanted) {
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i) {
    if (i == row || !live_effect_of(i, kind)) continue;
    if (wanted(g_objects[i]) && check_objects_overlap(row, i) == 1) return true;
  }
  return false;
}

// The divide shot's two splitting pieces break the bird and its shots; its later pieces do not.
bool hit_by_divide_shot(int row) {
  return touched_by(row, kDivideShotSkill, [](const GameObject& s) { return s.mtyp < 2; });
}

// The whirlwind breaks ice only while it shows its spinning frames.
bool hit_by_spinning_torne(int row) {
  return touched_by(row, kSkillTorne, [](const GameObject& t) { return t.img >= 86 && t.img <= 93 && t.visibility > 0; });
}

bool hit_by_any_torne(int row) {
  return touched_by(row, kSkillTorne, [](const GameObject&) { return true; });
}

void burst(int row) {
  spawn_effect(kBurst, 0, g_objects[row].cx, g_objects[row].cy);
  clear_object(row);
}

// Bursts when `hit`; true when the row is gone.
bool burst_when(int row, bool hit) {
  if (hit) burst(row);
  return hit;
}

// The boss's facing, or `fallback` when no boss is left (a shot spawned without one keeps its own).
// The afra of the object in row `parent`, or -1 when the row is out of the table.
int afra_of_row(int parent) { return object_row_valid(parent) ? g_objects[parent].afra : -1; }

// ---- kinds 16 and 17, missile rings --------------------------------------------------------------

constexpr int kRingRadius = 130;
constexpr int kMissileStep = 5;  // afra between two missiles of a ring
constexpr int kMissilesPerRing = 5;
constexpr int kLaunchAt = 50;
constexpr int kControllerGoneAfter = 54;
constexpr float kMissileSpeed = 6;

// Where on the ring the k-th missile waits: kind 16 from the left over the top, kind 17 mirrored.
int missile_angle(int kind, int k) {
  return wrap_angle((kind == 16 ? k + 4 : 8 - k) * 32);
}

void run_missile_controller(int row) {
  GameObject& o = g_objects[row];
  const int d = boss_difficulty();
  if (o.afra >= 1 && (o.afra - 1) % kMissileStep == 0) {
    const int k = (o.afra - 1) / kMissileStep;
    // The easy ring has only its left, top and right missiles.
    if (k < kMissilesPerRing && (d >= 1 || k % 2 == 0)) {
      const int a = missile_angle(o.kind, k);
      const GameObject& p = g_objects[kPlayerRow];
      spawn_effect(o.kind, kMissile, p.cx + kRingRadius * g_cos_table[a], p.cy + kRingRadius * g_sin_table[a], k,
                   row);
      play_sound_effect(22, -1.0f);
    }
  }
  if (o.afra == kLaunchAt) play_sound_effect(23, -1.0f);
  if (o.afra > kControllerGoneAfter) clear_object(row);
}

void run_missile(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 150, 1, 1, {1, 0, 0, 0});
        s.angl = static_cast<float>(missile_angle(s.kind, s.mty2));
        s.ext = 0;
      }))
    return;
  if (o.ext < 1.0f) o.ext += 0.2f;
  // All missiles of a ring fly together, back through the ring's centre.
  if (afra_of_row(o.parent) == kLaunchAt) fly(row, missile_angle(o.kind, o.mty2) + 128, kMissileSpeed);
}

void run_missile_ring(int row) {
  if (g_objects[row].mtyp == kMissileController) run_missile_controller(row);
  else run_missile(row);
}

}  // namespace

void effect::dia_missile(int row) { run_missile_ring(row); }
void effect::dia_missile2(int row) { run_missile_ring(row); }

// ---- kind 19, rain cloud -------------------------------------------------------------------------

void effect::klinsy_cloud_attack(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != kCloud) {
    set_up_effect(row, [row](GameObject& s) { set_up_effect_frame(s, row, 304, 2, 2, {1, 0, 2.0f, 2}); });
    return;
  }
  if (!set_up_effect(row, [](GameObject& s) {
        s.img = 60;
        s.ext = 0;
      }))
    return;
  const int d = boss_difficulty();
  if (o.ext < 1.0f && o.afra < 140 + 30 * d) o.ext += 0.05f;
  if (o.afra % 5 == 4 && o.afra > 19 && o.afra < 100 + 60 * d)
    spawn_effect(o.kind, kDrop, o.cx + 15 - GetRandomUpTo(30), o.cy);
  if (o.afra >= 110 + 60 * d) o.ext -= 0.05f;
  if (o.afra >= 130 + 60 * d) clear_object(row);
}

// ---- kind 20, wind wave --------------------------------------------------------------------------

namespace {

constexpr int kWaveSpeed = 7;
constexpr int kWavePauseAt = 15;
constexpr int kWaveRunsAgainAt = 40;
constexpr int kTrailGoneAfter = 3;

void set_up_wave_piece(GameObject& o, int row) {
  set_up_effect_frame(o, row, 157, 16, 2, {1, 0, 0, 0});
}

}  // namespace

void effect::klinsy_wind_attack(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != kWave) {
    if (!set_up_effect(row, [row](GameObject& s) {
          set_up_wave_piece(s, row);
          s.facing = s.mty2 != 0 ? 1 : 0;
        }))
      return;
    if (o.afra > kTrailGoneAfter) clear_object(row);
    return;
  }
  // The set-up runs again after the pause, turning the wave to the boss's facing of that moment.
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_wave_piece(s, row);
        s.angl = 0;
        s.facing = boss_facing(s.facing);
      }))
    return;
  if (o.act == 0) {
    o.xmov = kWaveSpeed * sign_of(o.facing);
    o.ymov = 0;
    spawn_effect(o.kind, kWaveTrail, o.cx, o.cy, o.facing);
  } else {
    // Act 1 spins in place, 2 and 3 drift upward.
    o.xmov = 0;
    o.ymov = static_cast<float>(1 - o.act);
    o.angl += 16;
  }
  if (o.afra == kWavePauseAt) {
    o.act = GetRandomUpTo(2) + 1;
    o.img = 158;
    o.fram = 0;
  }
  if (o.afra == kWaveRunsAgainAt) {
    o.act = 0;
    o.img = -1;
  }
}

// ---- kinds 21 and 22, the bird and its shots -----------------------------------------------------

void effect::klinsy_bird(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 64, 32, 32, {1, 2, -0.05f, 0});
        s.xmov = -1;
      }))
    return;
  if (boss_difficulty() >= 1 && o.afra % 40 == 9) spawn_effect(kKlinsyBirdAttack, kShot, o.cx - 10, o.cy - 10);
  if (hit_by_divide_shot(row)) {
    play_sound_effect(18, -1.0f);
    burst(row);
  }
}

void effect::klinsy_bird_attack(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != kShot) {
    if (!set_up_effect(row, [](GameObject& s) {
          s.img = 78;
          s.angl = static_cast<float>(GetRandomUpTo(255));
        }))
      return;
    o.ext -= 0.01f;
    if (o.afra > 5) clear_object(row);
    return;
  }
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 87, 2, 2, {1, 0, 0, 2});
        aim_at_player(row, 4, 1);
      }))
    return;
  if (o.afra % 3 == 2) spawn_effect(o.kind, kBirdTrail, o.cx, o.cy);
  burst_when(row, hit_by_divide_shot(row));
}

// ---- kinds 34 and 35, boss 1's shots -------------------------------------------------------------

void effect::al_shot0(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 189, 6, 6, {1, 0, 0, 0});
        s.angl = 64;
        s.facing = boss_facing(s.facing);
        s.xmov = (s.mtyp == 0 ? 5.0f : 3.0f) * sign_of(s.facing);
      }))
    return;
  burst_when(row, hit_by_spinning_torne(row));
}

void effect::al_shot1(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 68, 6, 6, {1, 0, 1.0f, 2});
        s.ymov = -8;
        s.xmov = (1 + 1.5f * static_cast<float>(s.mtyp)) * sign_of(boss_facing(s.facing));
        s.facing = 0;
      }))
    return;
  burst_when(row, hit_by_spinning_torne(row));
}

// ---- kind 36, ice crystals -----------------------------------------------------------------------

namespace {

constexpr int kCrystalStopsAt = 5;
constexpr int kBossBurstAfra = 120;
constexpr int kShardsPerCrystal = 3;

void run_crystal(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 159, 6, 6, {1, 0, 0, 0});
        s.xmov = -1 - 0.5f * static_cast<float>(GetRandomUpTo(120));
        s.ymov = 0.5f * static_cast<float>(GetRandomUpTo(32)) - 3;
      }))
    return;
  if (o.afra == kCrystalStopsAt) {
    o.xmov = 0;
    o.ymov = 0;
  }
  // Only a live boss in the crystal's own row sets it off; once the boss is gone the crystal waits
  // for the room's clearing pass.
  const int boss = live_boss_row();
  if (boss >= 0 && boss == o.parent && g_objects[boss].afra == kBossBurstAfra) {
    const float x = o.cx, y = o.cy;
    spawn_effect(o.kind, kCrystalBurst, x, y);
    for (int i = 0; i < kShardsPerCrystal; ++i) {
      spawn_effect(o.kind, kShard, x, y);
      spawn_effect(kBossCharge, kBossChargeSpark, x, y);
    }
    clear_object(row);
    return;
  }
  burst_when(row, hit_by_spinning_torne(row));
}

void run_shard(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 291, 2, 2, {1, 0, 0, 0});
        fly(row, GetRandomUpTo(255), 1);
      }))
    return;
  burst_when(row, hit_by_any_torne(row));
}

void run_crystal_burst(int row) {
  const GameObject& o = g_objects[row];
  if (!set_up_effect(row, [](GameObject& s) { s.img = 228; }))
    return;
  // The end of its animation.
  if (o.img == 231 && o.fram == 3) clear_object(row);
}

}  // namespace

void effect::al_perfect_freeze(int row) {
  switch (g_objects[row].mtyp) {
    case kShard: run_shard(row); break;
    case kCrystalBurst: run_crystal_burst(row); break;
    default: run_crystal(row); break;  // mtyp 0
  }
}

// ---- kind 37, freezing points ----------------------------------------------------------------

namespace {

constexpr int kShrinkFrom = 90;
constexpr float kGone = 0.1f;

void run_freeze_point(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 232, 24, 24, {0, 2, 0, 0});
        s.ext = 0;
      }))
    return;
  if (o.afra < kShrinkFrom) {
    if (o.ext < 1.0f) o.ext += 0.2f;
    // Harmless while it grows.
    if (o.ext >= 1.0f) o.contact = 3;
  }
  if (o.ext == 1.0f) {
    if (o.afra % 20 == 1) spawn_effect(o.kind, kSparkleSlow, o.cx, o.cy);
    if (o.afra % 20 == 11) spawn_effect(o.kind, kSparkleSpin, o.cx, o.cy);
  }
  if (o.afra >= kShrinkFrom) {
    o.ext -= 0.2f;
    if (o.ext < kGone) {
      clear_object(row);
      return;
    }
  }
  burst_when(row, hit_by_spinning_torne(row));
}

void run_sparkle_slow(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 306;
        fly(row, GetRandomUpTo(255), 3);
      }))
    return;
  scale_object_velocity(row, 0.9f);
  if (o.afra >= 21) o.ext -= 0.1f;
  if (o.ext < kGone) clear_object(row);
}

void run_sparkle_spin(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 278;
        fly(row, GetRandomUpTo(255), static_cast<float>(GetRandomUpTo(2) + 2));
      }))
    return;
  o.angl += 32;
  scale_object_velocity(row, 0.9f);
  if (o.afra > 19) clear_object(row);
}

}  // namespace

void effect::al_freeze(int row) {
  switch (g_objects[row].mtyp) {
    case kSparkleSlow: run_sparkle_slow(row); break;
    case kSparkleSpin: run_sparkle_spin(row); break;
    default: run_freeze_point(row); break;  // mtyp 0
  }
}
