// The effect dispatcher: each live effect row runs its kind's behaviour, then is dropped as soon as
// its centre strays beyond the margins around the screen that its kind allows.
#include "effects/effect_helpers.h"
#include "effects/effects.h"
#include "stage/stage.h"

namespace {

struct Range {
  float lo_x, hi_x, lo_y, hi_y;
};

// A group that is never culled gives an unbounded range.
Range range_of(const GameObject& o) {
  constexpr float kUnbounded = 3.0e38f;
  constexpr Range kNone = {-kUnbounded, kUnbounded, -kUnbounded, kUnbounded};
  constexpr Range kTight = {-10, 410, -10, 230};
  constexpr Range kTallerAbove = {-10, 410, -20, 230};
  constexpr Range kSwords = {-10, 410, -120, 230};
  constexpr Range kWide = {-200, 600, -100, 320};
  constexpr Range kDefault = {-100, 500, -100, 320};
  if (o.kind < 0 || o.kind >= kEffectKinds) return kDefault;
  switch (kEffectKindTable[o.kind].cull) {
    case CullGroup::kNever: return kNone;
    case CullGroup::kNeverUntilLaunched: return o.act <= 0 ? kNone : kTight;
    case CullGroup::kNeverWhileRoot: return o.mtyp <= 0 ? kNone : kTallerAbove;
    case CullGroup::kTight: return kTight;
    case CullGroup::kFallingSwords: return kSwords;
    case CullGroup::kWide: return kWide;
    case CullGroup::kDefault: break;
  }
  return kDefault;
}

}  // namespace

void update_effect(int kind, int row) {
  if (!object_row_valid(row)) return;
  if (kind >= 0 && kind < kEffectKinds) kEffectKindTable[kind].behaviour(row);
  cull_effect(row);
}

// The behaviour may have cleared its row: the zeroed row is tested as it stands.
void cull_effect(int row) {
  if (!object_row_valid(row)) return;
  const Range r = range_of(g_objects[row]);
  const float sx = g_objects[row].cx - wx;
  if (sx < r.lo_x || sx > r.hi_x) clear_object(row);
  const float sy = g_objects[row].cy - wy - wyof;
  if (sy < r.lo_y || sy > r.hi_y) clear_object(row);
}

int spawn_effect(int kind, int mtyp, float x, float y, int mty2, int parent, int start_row) {
  return spawn_object_row(start_row, kEffectClass, mtyp, x, y, kind, mty2, parent);
}

void set_effect_box(int row, int w, int h) {
  set_object_width(row, w, row);
  set_object_height(row, h, row);
}

void set_up_effect_frame(GameObject& o, int row, int img, int w, int h, EffectFlags f) {
  o.img = img;
  if (w > 0 || h > 0) set_effect_box(row, w, h);
  o.contact = f.contact;
  o.hittable = f.hittable;
  o.gravity = f.gravity;
  o.block_mode = f.block_mode;
}

void end_when(int row, bool done) {
  if (done) clear_object(row);
}

void fly(int row, int direction, float speed) { set_velocity_from_angle(wrap_angle(direction), speed, row); }

bool still_holds(int row, int kind, int mtyp) {
  if (!object_row_valid(row)) return false;
  const GameObject& o = g_objects[row];
  return o.life > 0 && o.type == kEffectClass && o.kind == kind && o.mtyp == mtyp;
}

float sign_of(int facing) { return facing != 0 ? 1.0f : -1.0f; }

int boss_facing(int fallback) {
  const int boss = live_boss_row();
  return boss >= 0 ? g_objects[boss].facing : fallback;
}
