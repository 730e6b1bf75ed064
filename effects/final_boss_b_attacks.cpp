// The two shots of the final boss's first form, their sparks, and the summon through which stage
// objects are brought into the final room: motes gather on a shrinking circle, a burst, and the
// stage object stands where the summon was.
#include "effects/effect_helpers.h"
#include "enemies/stage_objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kLinerSpark = 113;
constexpr int kCometSpark = 114;
constexpr int kEnemyApper = 104;

// The boss spawns mtyp 0, which turns into the flying mtyp 1 on its first call.
constexpr int kShotSpawned = 0;
constexpr int kShotFlying = 1;

constexpr int kLinerSparkMtyp = 4;
constexpr int kCometSparkMtyp = 14;

constexpr int kSummoner = 0;
constexpr int kMote = 1;
constexpr int kSummonBurst = 2;
constexpr int kSummonAt = 60;  // afra
constexpr int kSummonBurstPieces = 8;
constexpr int kSummonedClass = 23;

// ---- kinds 130 and 131, the shots ----------------------------------------------------------------

// Hands over to the flying shot, level (mty2 1) and facing as the boss does, and leaves.
void convert_to_flying_shot(int row) {
  GameObject& o = g_objects[row];
  const int facing = boss_facing(o.facing);
  const int shot = spawn_effect(o.kind, kShotFlying, o.cx, o.cy, 1, row);
  g_objects[shot].facing = facing;
  if (shot != row) clear_object(row);
}

void liner_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.facing = boss_facing(s.facing);
        s.img = 11;
        set_effect_box(row, 16, 16);
        const float sign = sign_of(s.facing);
        const float tilt = 78.0f - 14.0f * static_cast<float>(s.mty2);
        set_velocity_from_angle(wrap_angle(static_cast<int>(64.0f - sign * tilt)), 8.0f, row);
        s.angl = static_cast<float>(14 - 14 * s.mty2);
        s.contact = 1;
        s.block_mode = 2;
      }))
    return;
  const GameObject& o = g_objects[row];
  if (o.afra % 2 == 0 && GetRandomUpTo(1) == 0) {
    const float x = o.cx, y = o.cy + 3 - static_cast<float>(GetRandomUpTo(6));
    spawn_effect(kLinerSpark, kLinerSparkMtyp, x, y);
  }
}

// Weaves about its line once a 32-frame wave, trailing falling sparks.
void comet_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 134;
        set_effect_box(row, 16, 16);
        s.contact = 1;
        s.block_mode = 2;
        set_velocity_from_angle(wrap_angle(static_cast<int>(64.0f - 64.0f * sign_of(s.facing))), 10.0f, row);
      }))
    return;
  GameObject& o = g_objects[row];
  if (o.mty2 > 0)
    o.ymov = -3.5f * static_cast<float>(o.mty2) * g_cos_table[wrap_angle(8 * o.afra)];
  o.angl = static_cast<float>(wrap_angle(static_cast<int>(o.angl) + 248));
  if (o.afra % 4 == 0) spawn_effect(kCometSpark, kCometSparkMtyp, o.cx, o.cy);
}

void run_boss_shot(int row, void (*flying)(int)) {
  switch (g_objects[row].mtyp) {
    case kShotSpawned: convert_to_flying_shot(row); return;
    case kShotFlying: flying(row); return;
    default: clear_object(row); return;
  }
}

// ---- kinds 113 and 114, the sparks -----------------------------------------------------------------

// Frames by mtyp; -1: no spark of that mtyp.
int liner_spark_frame(int mtyp) {
  constexpr int kFrames[] = {260, 318, 310, 277, 302};
  return mtyp >= 0 && mtyp < 5 ? kFrames[mtyp] : -1;
}

bool is_comet_spark(int mtyp) { return mtyp >= 10 && mtyp <= 14; }

// mtyp 14 draws its frame at random.
int comet_spark_frame(int mtyp) {
  constexpr int kFrames[] = {290, 318, 310, 277};
  constexpr int kMixed[] = {277, 310, 318, 290};
  return mtyp < 14 ? kFrames[mtyp - 10] : kMixed[GetRandomUpTo(3)];
}

void shrink_spark(int row) {
  GameObject& o = g_objects[row];
  o.ext -= 0.05f;
  end_when(row, o.ext <= 0.1f);
}

// ---- kind 104, the summon ------------------------------------------------------------------------

// Four motes on a circle that shrinks and turns toward the summoner; at its end a burst and the
// stage object of kind mty2. A kind that is not a stage object's brings nothing.
void summoner(int row) {
  GameObject& o = g_objects[row];
  const float d = static_cast<float>(kSummonAt - o.afra);
  for (int j = 0; j < 256; j += 64) {
    const int a = wrap_angle(4 * o.afra + j);
    spawn_effect(kEnemyApper, kMote, o.cx + d * g_cos_table[a], o.cy - d * g_sin_table[a]);
  }
  if (o.afra < kSummonAt) return;
  const float x = o.cx, y = o.cy;
  const int kind = o.mty2;
  for (int k = 0; k < kSummonBurstPieces; ++k) spawn_effect(kEnemyApper, kSummonBurst, x, y);
  if (!still_holds(row, kEnemyApper, kSummoner)) return;
  if (kind >= 0 && kind < kStageObjectKinds) spawn_object(0, kSummonedClass, 0, x, y, kind, 0, 0);
  if (still_holds(row, kEnemyApper, kSummoner)) clear_object(row);
}

void summon_mote(int row) {
  if (!set_up_effect(row, [](GameObject& m) {
        m.ext = 1.5f;
        m.img = 259;
      }))
    return;
  GameObject& o = g_objects[row];
  o.ext -= 0.07f;
  end_when(row, o.ext <= 0.1f);
}

void summon_burst(int row) {
  if (!set_up_effect(row, [row](GameObject& p) {
        p.img = 270;
        p.ext = 1.0f - 0.1f * static_cast<float>(GetRandomUpTo(5));
        p.facing = GetRandomUpTo(1);
        p.angl = static_cast<float>(GetRandomUpTo(64));
        const int a = GetRandomUpTo(255);
        set_velocity_from_angle(a, 5.0f * p.ext, row);
      }))
    return;
  GameObject& o = g_objects[row];
  scale_object_velocity(row, 0.95f);
  o.angl += 8;
  o.ext -= 0.01f;
  end_when(row, o.ext <= 0.1f);
}

}  // namespace

void effect::vovov_liner_shot(int row) { run_boss_shot(row, liner_shot); }
void effect::vovov_comet_shot(int row) { run_boss_shot(row, comet_shot); }

void effect::liner_shot_particle(int row) {
  const int img = liner_spark_frame(g_objects[row].mtyp);
  if (img < 0) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [img](GameObject& s) {
        s.img = img;
        s.ext = 0.2f + 0.1f * static_cast<float>(GetRandomUpTo(8));
      }))
    return;
  shrink_spark(row);
}

void effect::comet_shot_particle(int row) {
  GameObject& o = g_objects[row];
  o.gravity = 1.0f;
  if (!is_comet_spark(o.mtyp)) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [](GameObject& s) {
        s.img = comet_spark_frame(s.mtyp);
        s.ext = 0.5f + 0.1f * static_cast<float>(GetRandomUpTo(5));
      }))
    return;
  shrink_spark(row);
}

void effect::enemy_apper(int row) {
  switch (g_objects[row].mtyp) {
    case kSummoner: summoner(row); return;
    case kMote: summon_mote(row); return;
    case kSummonBurst: summon_burst(row); return;
    default: clear_object(row); return;
  }
}
