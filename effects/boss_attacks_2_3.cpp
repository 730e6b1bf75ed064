// Bosses 2 and 3's attacks. Boss 2: its slash, a wave along the ground, fireballs from above
// and the after-images of its dash. Boss 3: a spray, a shot that splits, a ball that bounces, a
// boomerang. Only the after-image is harmless on touch; most fly until the cull takes them.
#include "effects/effect_helpers.h"
#include "enemies/bosses.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kPlayerRow = 0;

// Kinds these attacks spawn or look for.
constexpr int kBurst = 9;
constexpr int kGroundSkill = 50;
constexpr int kSkillCircle = 105;
constexpr int kPaperuneGrand = 43;
constexpr int kPaperuneBackFire = 44;
constexpr int kBladDivideShot = 46;

constexpr int kGroundSkillDebris = 2;  // the flying-rock piece of the ground skill

constexpr int kSoundPillar = 36;
constexpr int kSoundSplit = 22;

struct Flags {
  int contact = 1;
  int block_mode = 0;
};

void set_up(GameObject& o, int row, int img, int w, int h, Flags f = {}) {
  o.img = img;
  set_effect_box(row, w, h);
  o.contact = f.contact;
  o.block_mode = f.block_mode;
}

// A root that spawns children ends only while its row still holds it: with the table full a
// child may have taken the row over (row 255 is recycled).
float facing_sign(int facing) { return facing != 0 ? 1.0f : -1.0f; }

// The three colours of boss 3's shots.
int colour_frame(int colour) { return colour == 0 ? 152 : colour == 1 ? 154 : 160; }

// ---- kind 43, the ground wave --------------------------------------------------------------------

constexpr int kWaveRunner = 0;
constexpr int kWavePillar = 1;
constexpr float kWaveSpeed = 12.0f;
constexpr int kPillarEvery = 6;

// Shows nothing and keeps img -1: its first frame is the one with no speed yet.
void wave_runner(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  if (o.xmov == 0) {
    o.facing = o.mty2 != 0 ? 1 : 0;
    o.xmov = kWaveSpeed * facing_sign(o.facing);
  }
  if (o.afra % kPillarEvery == 1) {
    const float cx = o.cx, cy = o.cy;
    spawn_effect(kPaperuneGrand, kWavePillar, cx, cy);
    for (int k = 0; k < 3; ++k) spawn_effect(kGroundSkill, kGroundSkillDebris, cx, cy + 4);
    play_sound_effect(kSoundPillar, -1.0f);
  }
  const int d = boss_difficulty();
  if (still_holds(row, kPaperuneGrand, kWaveRunner)) end_when(row, g_objects[row].afra > 2 * (3 * d + 6));
}

// Rises until the cull takes it.
void wave_pillar(int row) {
  set_up_effect(row, [row](GameObject& p) {
    set_up(p, row, 156, 16, 16);
    p.ymov = -12.0f;
  });
}

// ---- kind 44, the falling fireball -----------------------------------------------------------------

constexpr int kFireball = 0;
constexpr int kFireTrail = 1;

void fireball(int row) {
  if (!set_up_effect(row, [row](GameObject& b) {
        set_up(b, row, 87, 2, 2);
        fly(row, 64, 2.0f);
        b.angl = 64;
      }))
    return;
  if (g_objects[row].afra % 3 == 2) {
    spawn_effect(kPaperuneBackFire, kFireTrail, g_objects[row].cx, g_objects[row].cy, 0, 0, row + 1);
  }
  if (!still_holds(row, kPaperuneBackFire, kFireball)) return;
  // The skill circle's orbs put fireballs out.
  if (find_overlapping_effect(row, kSkillCircle) >= 0) {
    if (spawn_effect(kBurst, 0, g_objects[row].cx, g_objects[row].cy) != row) clear_object(row);
  }
}

void fire_trail(int row) {
  if (!set_up_effect(row, [](GameObject& t) { t.img = 78; })) return;
  GameObject& o = g_objects[row];
  o.ext -= 0.01f;
  end_when(row, o.afra > 5);
}

// ---- kind 46, the splitting shot ---------------------------------------------------------------

constexpr int kDivideRoot = 0;
constexpr int kDivideSplitAt = 80;

}  // namespace

void effect::paperune_slash(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up(s, row, 0, 70, 20);
        s.facing = s.mtyp != 0 ? 1 : 0;
      }))
    return;
  end_when(row, g_objects[row].afra > 6);
}

void effect::paperune_grand(int row) {
  switch (g_objects[row].mtyp) {
    case kWaveRunner: wave_runner(row); return;
    case kWavePillar: wave_pillar(row); return;
    default: clear_object(row); return;
  }
}

void effect::paperune_back_fire_shot(int row) {
  switch (g_objects[row].mtyp) {
    case kFireball: fireball(row); return;
    case kFireTrail: fire_trail(row); return;
    default: clear_object(row); return;
  }
}

// After-image of boss 2's dash: its picture and facing are the boss's, and a boss on no dash
// frame (or no boss) leaves it hidden.
void effect::paperune_shadow(int row) {
  if (!set_up_effect(row, [](GameObject& s) {
        s.img = 80;
        const int boss = live_boss_row();
        const int boss_img = boss >= 0 ? g_objects[boss].img : -1;
        if (boss >= 0) s.facing = g_objects[boss].facing;
        if (boss_img == 19) s.img = 81;
        if (boss_img != 18 && boss_img != 19) s.visibility = 0;
      }))
    return;
  GameObject& o = g_objects[row];
  o.visibility -= 20;
  end_when(row, o.visibility <= 9);
}

void effect::blad_normal_shot(int row) {
  const int mtyp = g_objects[row].mtyp;
  if (mtyp != 0 && mtyp != 1) {
    clear_object(row);
    return;
  }
  set_up_effect(row, [row, mtyp](GameObject& s) {
    if (mtyp == 0) {
      set_up(s, row, colour_frame(s.parent), 8, 8);
      fly(row, s.mty2 + 128, 6.0f);
    } else {
      set_up(s, row, 8, 30, 12);
      aim_at_player(row, 3.0f, 0);
    }
  });
}

void effect::blad_divide_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up(s, row, colour_frame(s.mtyp), 8, 8);
        if (s.mtyp == kDivideRoot) {
          fly(row, 30 * s.mty2 + 98, 3.0f);
        } else {
          // Toward the player, fanned by mty2.
          const int toward = static_cast<int>(get_angle_between_objects(row, kPlayerRow)) + 128;
          fly(row, toward - 30 + 30 * s.mty2, 3.0f - 0.5f * static_cast<float>(s.mtyp));
        }
      }))
    return;
  const GameObject& o = g_objects[row];
  if (o.mtyp != kDivideRoot || o.afra < kDivideSplitAt) return;
  const float cx = o.cx, cy = o.cy;
  bool took_row = false;
  for (int k = 0; k < 3; ++k) took_row |= spawn_effect(kBladDivideShot, 1, cx, cy, k) == row;
  if (!took_row) clear_object(row);
  play_sound_effect(kSoundSplit, -1.0f);
}

void effect::blad_bound_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& b) {
        set_up(b, row, 152, 8, 8, {1, 3});
        const float speed = static_cast<float>(boss_difficulty() + 4);
        fly(row, 156 + GetRandomUpTo(8), speed);
      }))
    return;
  const GameObject& o = g_objects[row];
  if (o.afra < 600) return;
  if (spawn_effect(kBurst, 0, o.cx, o.cy) != row) clear_object(row);
}

// Thrown out to the left, it slows, turns and comes back faster.
void effect::blad_boom_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& b) {
        set_up(b, row, 8, 30, 12);
        b.xmov = -16.0f;
      }))
    return;
  g_objects[row].xmov += 0.4f;
}
