// Character 0's shot, its arm pose and the glide wings.
#include "effects/effect_helpers.h"
#include "shell/shell.h"

namespace {

constexpr int kLinerShotParticle = 113;  // trail spark of the spread shots
constexpr int kCometShotParticle = 114;  // trail spark of the wave shots

constexpr float kShotSpeed = 10.0f;
constexpr int kFirstWaveShot = 10;  // mtyp 10 and above: the wave form; below: the spread
constexpr int kFirstWavingShot = 11;

struct ShotLook {
  int frame;
  int size;  // square box, px
};
// By mty2 0-4 (spread) and 10-14 (wave).
constexpr ShotLook kSpreadLooks[5] = {{128, 8}, {129, 16}, {130, 24}, {10, 24}, {11, 24}};
constexpr ShotLook kWaveLooks[5] = {{256, 8}, {131, 10}, {132, 20}, {133, 24}, {134, 26}};
constexpr int kLooks = 5;

struct ShotDirection {
  int bend;  // the flight angle is 64 - bend * s
  int angl;  // the picture's initial rotation
};
// Spread shots by mtyp 0-4: straight, then pairs bending up and down.
constexpr ShotDirection kSpreadDirections[5] = {{64, 0}, {71, 7}, {57, -7}, {78, 14}, {50, -14}};

int clamp_to(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The look comes from the level of an upgrade row, which a save may hold out of range; read it
// clamped, as it also divides the spark period.
int look_of(const GameObject& o) {
  return o.mty2 >= kFirstWaveShot ? kFirstWaveShot + clamp_to(o.mty2 - kFirstWaveShot, 0, kLooks - 1)
                                  : clamp_to(o.mty2, 0, kLooks - 1);
}

void set_up_shot(int row, GameObject& o) {
  const GameObject& player = g_objects[0];
  o.facing = player.facing;
  o.block_mode = 2;
  const int s = o.facing != 0 ? 1 : -1;
  // mtyp 5-9 are never fired; read clamped, they fly as mtyp 4.
  const ShotDirection d = o.mtyp >= kFirstWaveShot ? ShotDirection{64, 0}
                                                   : kSpreadDirections[clamp_to(o.mtyp, 0, 4)];
  set_velocity_from_angle(64 - d.bend * s, kShotSpeed, row);
  o.angl = static_cast<float>(d.angl);
  const int look = look_of(o);
  const ShotLook l = look >= kFirstWaveShot ? kWaveLooks[look - kFirstWaveShot] : kSpreadLooks[look];
  o.img = l.frame;
  set_effect_box(row, l.size, l.size);
}

}  // namespace

void effect::player_shot(int row) {
  if (!set_up_effect(row, [&](GameObject& o) { set_up_shot(row, o); })) return;
  GameObject& o = g_objects[row];
  const int look = look_of(o);
  if (o.mtyp < kFirstWaveShot) {
    // Half of the period's frames leave a spark, a little below the centre at most.
    if (o.afra % (6 - look) == 0 && GetRandomUpTo(1) == 0) {
      const int r = GetRandomUpTo(6);
      spawn_effect(kLinerShotParticle, look, o.cx, o.cy + 3 - r, 0, 0);
    }
  } else {
    if (o.mtyp >= kFirstWavingShot) {
      // A 32-frame weave whose swing grows with the shot's index.
      o.ymov = g_cos_table[wrap_angle(8 * o.afra)] * static_cast<float>(9 - o.mtyp) * 3.5f;
    }
    o.angl += 248;
    if (o.afra % (18 - look) == 0) spawn_effect(kCometShotParticle, look, o.cx, o.cy);
  }
  resolve_player_attack(row);
}

namespace {

constexpr int kArmPoseFrame = 135;
constexpr int kArmPoseLastAfra = 4;
constexpr int kWingLastAfra = 6;
constexpr int kWingFrame = 29;
constexpr int kAlternativeCostumeInt = 690;  // save-slot int: 1 = alternative costume

// The player that kinds 6 and 60 read must still be in row 0; otherwise they end.
bool player_present() {
  const GameObject& p = g_objects[0];
  return p.life > 0 && p.type == kPlayerClass;
}

// The wing frame for the player's picture: the falling frames 29/30 and their shooting versions
// 33/34 give the two wing beats; -1 for any other picture.
int wing_frame_for(int player_frame) {
  const bool alternative = get_slot_int(kAlternativeCostumeInt) == 1;
  switch (player_frame) {
    case 29: case 30: return alternative ? player_frame - 4 : player_frame;
    case 33: case 34: return alternative ? player_frame - 8 : player_frame - 4;
    default: return -1;
  }
}

}  // namespace

void effect::shot_ude(int row) {
  if (!player_present()) {
    clear_object(row);
    return;
  }
  const GameObject& p = g_objects[0];
  if (!set_up_effect(row, [&](GameObject& o) {
        o.img = kArmPoseFrame;
        o.facing = p.facing;
      }))
    return;
  GameObject& o = g_objects[row];
  const float s = get_facing_sign(0);
  const float x = p.cx + 16 * s, y = p.cy - 2;
  shift_object(row, x - o.cx, y - o.cy);
  if (o.afra > kArmPoseLastAfra) clear_object(row);
}

void effect::wing(int row) {
  if (g_objects[row].img == -1 && !player_present()) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [&](GameObject& o) {
        const int frame = wing_frame_for(g_objects[0].img);
        if (frame >= 0) {
          o.img = frame;
        } else {
          o.img = kWingFrame;  // never -1, which would run the set-up again
          o.visibility = 0;
        }
        o.facing = o.mtyp;
      }))
    return;
  if (g_objects[row].afra > kWingLastAfra) clear_object(row);
}
