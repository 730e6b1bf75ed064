// The front end's decorations: rising particles, the hopping new-item badge and the opening's
// drifting rays. None touches, harms or can be hit.
#include "effects/effect_helpers.h"
#include "shell/shell.h"

namespace {

constexpr int kParticleFrame = 270;
constexpr int kBadgeFrame = 208;
constexpr int kRayFrame = 314;
constexpr float kBadgeHop = -2.0f;
constexpr int kRayDirection = 16;

}  // namespace

void effect::title_particle(int row) {
  set_up_effect(row, [](GameObject& o) {
    o.img = kParticleFrame;
    o.ext = 0.5f + 0.1f * static_cast<float>(GetRandomUpTo(5));
    o.ymov = -(0.5f * (1.5f - o.ext) + 0.5f);
  });
  GameObject& o = g_objects[row];
  o.angl += 16;
  o.visibility = o.visibility == 255 ? 0 : 255;  // shown every second frame
}

void effect::new_effect(int row) {
  set_up_effect(row, [](GameObject& o) {
    o.ymov = kBadgeHop;
    o.img = kBadgeFrame;
    o.gravity = 0.5f;
    o.mtyp = static_cast<int>(o.cy);  // home height
  });
  GameObject& o = g_objects[row];
  const float fall = o.gravity * 0.3f;
  const int hop = fall > 0 ? static_cast<int>(4.0f / fall) : 0;
  if (hop > 0 && o.afra % hop == 0) {
    const float h = (o.bottom - o.top) * 0.5f;
    o.cy = static_cast<float>(o.mtyp);
    o.top = o.cy - h;
    o.bottom = o.cy + h;
    o.ymov = kBadgeHop;
  }
}

void effect::mini_ray(int row) {
  set_up_effect(row, [](GameObject& o) {
    o.ext = 0.3f;
    o.img = kRayFrame;
    o.xmov = 0.2f * g_cos_table[kRayDirection];
    o.ymov = 0.2f * g_sin_table[kRayDirection];
    o.mtyp = GetRandomUpTo(10);  // removal group
  });
  GameObject& o = g_objects[row];
  o.visibility = static_cast<int>((g_sin_table[wrap_angle(8 * o.afra)] + 1.0f) * 32.0f);
}
