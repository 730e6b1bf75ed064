// What the effect behaviours share: spawning children, boxes and the set-up call.
#pragma once

#include "effects/effect_kinds.h"
#include "objects/objects.h"
#include "platform/platform.h"

// An effect spawned as behaviours spawn their children: the first free row from `start_row`, raised
// to 30 (20 for the sheet-35 kinds). Returns its row.
int spawn_effect(int kind, int mtyp, float x, float y, int mty2 = 0, int parent = 0, int start_row = 0);

// Box of w x h (integer half-sizes) around the row's centre.
void set_effect_box(int row, int w, int h);

// The first call of an effect (img -1) runs `set_up`. Returns whether this call goes on to the
// kind's every-frame rules: always after the first call, on the first as the kind's record says.
template <typename SetUp>
bool set_up_effect(int row, SetUp set_up) {
  GameObject& o = g_objects[row];
  if (o.img != -1) return true;
  o.type = kEffectClass;
  o.fram = 0;
  set_up(o);
  return o.kind >= 0 && o.kind < kEffectKinds && kEffectKindTable[o.kind].setup_runs_frame_rules;
}

// The flags a set-up writes; unnamed ones are 0.
struct EffectFlags {
  int contact = 0;
  int hittable = 0;
  float gravity = 0;
  int block_mode = 0;
};
// Frame, box (0 x 0 keeps the zero-size box at the centre) and flags of a set-up.
void set_up_effect_frame(GameObject& o, int row, int img, int w, int h, EffectFlags f);

// Ends the effect when `done` holds.
void end_when(int row, bool done);
// Sets off at `speed` in `direction` (256ths of a turn, any int).
void fly(int row, int direction, float speed);
// The row still holds a live effect of that kind and mtyp (a freed or reused row does not).
bool still_holds(int row, int kind, int mtyp);
// +1 for a facing to the right, −1 to the left.
float sign_of(int facing);
// The live boss's facing, or `fallback` once no boss stands.
int boss_facing(int fallback);
