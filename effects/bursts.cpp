// Bursts, particles and dust: the short-lived decorations other behaviours scatter. None of them
// harms or is harmed; they move, spin, grow or shrink, and remove themselves.
#include <initializer_list>

#include "effects/effect_helpers.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Kinds this family spawns.
constexpr int kParticle01 = 8;
constexpr int kBurst = 9;
constexpr int kRay = 10;
constexpr int kSmoke = 18;
constexpr int kSubSpaceLand = 64;
constexpr int kFreezeEnd = 128;

// A child whose spawner names no related row keeps the parent its row last held.
constexpr int kNoParent = -1;
constexpr int kPlayerRow = 0;

// The dust clouds (kinds 89 and 112) end on a frame their animation reaches only while drawn, and
// objects animate only within 64 px around the view while the cull allows 100. A cloud left in
// between would never end, so past this age it ends anyway (the longer chain is 32 ticks).
constexpr int kDustLifetimeCap = 64;

// Set-up of a kind whose picture can be unknown (an mtyp or mty2 without a frame leaves img at -1,
// drawing nothing): `act` marks the set-up as done, so it still runs once and the effect moves and
// ends like the others instead of drawing new directions every frame.
template <typename SetUp>
bool set_up_once(int row, SetUp set_up) {
  GameObject& o = g_objects[row];
  if (o.act != 0) return true;
  o.act = 1;
  return set_up_effect(row, set_up);
}

// Removes a root that spawned its children. A child spawned while the table was full may have
// taken the root's own row (row 255); that child stays.
void remove_root(int row, bool child_took_row) {
  if (!child_took_row) clear_object(row);
}

// ---- kind 9, the burst -------------------------------------------------------------------------

constexpr int kBurstRoot = 0;
constexpr int kBurstRing = 1;
constexpr int kBurstSpark = 2;
constexpr int kBurstFlash = 3;
constexpr int kBurstPasses = 3;
constexpr int kBurstFadeFrames = 25;  // rings and flashes

void burst_root(int row) {
  const float cx = g_objects[row].cx;
  const float cy = g_objects[row].cy;
  bool took_row = false;
  auto child = [&](int mtyp, float x, float y, int mty2) {
    took_row |= spawn_effect(kBurst, mtyp, x, y, mty2, 0) == row;
  };
  for (int pass = 0; pass < kBurstPasses; ++pass) {
    child(kBurstRing, cx, cy, pass);
    for (int speed_step : {0, 2, 4}) child(kBurstSpark, cx, cy, speed_step);
    const int a = GetRandomUpTo(255);
    const int r = GetRandomUpTo(3);
    child(kBurstFlash, cx + static_cast<float>(r) * g_cos_table[a], cy + static_cast<float>(r) * g_sin_table[a], a);
  }
  remove_root(row, took_row);
}

void burst_ring(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [](GameObject& r) {
    r.img = 1;
    r.ext = 0.5f;
    r.visibility = 64;
    r.angl = 1.0471976f * static_cast<float>(r.mty2);
  });
  if (!go_on) return;
  o.ext += 0.08f;
  o.visibility -= 10;
  end_when(row, o.afra >= kBurstFadeFrames);
}

void burst_spark(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& s) {
    s.img = 260;
    s.ext = 0.7f;
    s.visibility = 192;
    set_velocity_from_angle(-9999, static_cast<float>(10 - s.mty2), row);
  });
  if (!go_on) return;
  scale_object_velocity(row, 0.9f);
  o.ext -= 0.02f;
  end_when(row, o.ext < 0.05f || o.visibility < 10);
}

// Frame 0 holds itself, so "not frame 0" is the flash's first call.
void burst_flash(int row) {
  GameObject& o = g_objects[row];
  if (o.img != 0) {
    o.type = kEffectClass;
    o.img = 0;
    o.fram = 0;
    o.ext = 0.1f;
    o.angl = static_cast<float>(o.mty2);
    o.visibility = 192;
  }
  o.ext += 0.04f;
  o.visibility -= 10;
  end_when(row, o.afra >= kBurstFadeFrames);
}

// ---- kind 10, the ray --------------------------------------------------------------------------

constexpr int kRayRoot = 0;
constexpr int kRayRing = 1;
constexpr int kRayInner = 2;  // keeps its screen place only while attached to the player
constexpr int kRayOuter = 3;  // always keeps its screen place
constexpr int kRayRootFrames = 30;
constexpr int kRayColours = 2;

// Frames by mty2, the colour.
constexpr int kRayRingFrames[kRayColours] = {2, 3};
constexpr int kRayInnerFrames[kRayColours] = {262, 270};
constexpr int kRayOuterFrames[kRayColours] = {274, 272};

int ray_frame(const int (&frames)[kRayColours], int colour) {
  return colour >= 0 && colour < kRayColours ? frames[colour] : -1;
}

// The root shows no picture, so `act` rather than img marks its first call.
void ray_root(int row) {
  GameObject& o = g_objects[row];
  if (o.act == 0) {
    o.type = kEffectClass;
    o.act = 1;
    const float cx = o.cx, cy = o.cy;
    const int colour = o.mty2, parent = o.parent;
    spawn_effect(kRay, kRayRing, cx, cy, colour, parent);
    for (int k = 0; k < 4; ++k) spawn_effect(kRay, kRayInner, cx, cy, colour, parent);
    for (int k = 0; k < 4; ++k) spawn_effect(kRay, kRayOuter, cx, cy, colour, parent);
  }
  // A child may have taken this row when the table was full; only the root itself times out.
  const GameObject& now = g_objects[row];
  if (now.kind == kRay && now.mtyp == kRayRoot) end_when(row, now.afra > kRayRootFrames);
}

void ray_ring(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_once(row, [](GameObject& r) {
    r.img = ray_frame(kRayRingFrames, r.mty2);
    r.ext = 0.0f;
  });
  if (!go_on) return;
  o.ext += 0.08f;
  if (o.afra > 10) o.visibility -= 20;
  if (o.parent == kPlayerRow) {
    const GameObject& p = g_objects[kPlayerRow];
    o.cx = o.left = o.right = p.cx;
    o.cy = o.top = o.bottom = p.cy;
  }
  end_when(row, o.visibility < 10);
}

void ray_particle(int row, const int (&frames)[kRayColours], int base_speed, int extra_speed, float shrink,
                  bool keeps_place) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_once(row, [&](GameObject& p) {
    p.img = ray_frame(frames, p.mty2);
    set_velocity_from_angle(-9999, static_cast<float>(base_speed + GetRandomUpTo(extra_speed)), row);
  });
  if (!go_on) return;
  o.ext -= shrink;
  scale_object_velocity(row, 0.9f);
  o.angl += 10.0f;
  // Moved by the camera's last scroll, it keeps its place on the screen.
  if (keeps_place) shift_object(row, wx - g_prev_wx, wy - g_prev_wy);
  end_when(row, o.ext < 0.1f || o.visibility < 10);
}

// ---- kind 128, the freeze end ------------------------------------------------------------------

constexpr int kFreezeRoot = 0;
constexpr int kFreezeSparkle = 1;
constexpr int kFreezeShard = 2;
constexpr int kSparkleSteadyFrames = 60;  // after this a sparkle may vanish on any call

void freeze_root(int row) {
  const float cx = g_objects[row].cx;
  const float cy = g_objects[row].cy;
  bool took_row = false;
  for (int k = 0; k < 4; ++k) took_row |= spawn_effect(kFreezeEnd, kFreezeShard, cx, cy, 0, kNoParent) == row;
  for (int k = 0; k < 8; ++k) took_row |= spawn_effect(kFreezeEnd, kFreezeSparkle, cx, cy, 0, kNoParent) == row;
  remove_root(row, took_row);
}

void freeze_sparkle(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& s) {
    s.img = 306;
    set_velocity_from_angle(-9999, 1.0f + 0.1f * static_cast<float>(GetRandomUpTo(70)), row);
  });
  if (!go_on) return;
  scale_object_velocity(row, 0.9f);
  if (o.afra >= kSparkleSteadyFrames && GetRandomUpTo(4) == 0) clear_object(row);
}

// Flies out on its facing side and breaks on the first collision rectangle.
void freeze_shard(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& s) {
    s.img = 275;
    s.ext = 0.5f;
    s.angl = static_cast<float>(GetRandomUpTo(255));
    s.facing = GetRandomUpTo(1);
    s.gravity = 0.5f;
    s.block_mode = 2;
    const int direction = 192 + 128 * s.facing + GetRandomUpTo(128);
    set_velocity_from_angle(direction, 1.0f + 0.1f * static_cast<float>(GetRandomUpTo(40)), row);
  });
  if (!go_on) return;
  o.angl += 8.0f;
}

// ---- kind 64, the landing puffs of the intro section -------------------------------------------

constexpr int kLandBurst = 0;
constexpr int kLandPuff = 1;
constexpr int kLandRisingPuff = 2;
constexpr int kLandRestingPuff = 3;

void land_burst(int row) {
  const float cx = g_objects[row].cx;
  const float cy = g_objects[row].cy;
  bool took_row = false;
  for (int k = 0; k < 6; ++k) took_row |= spawn_effect(kSubSpaceLand, kLandPuff, cx, cy, 0, 0) == row;
  remove_root(row, took_row);
}

// first_direction + random 0..spread, speed 4.
void land_puff(int row, int first_direction, int spread) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [&](GameObject& p) {
    p.img = 270;
    p.ext = 0.5f;
    p.facing = GetRandomUpTo(1);
    p.angl = static_cast<float>(GetRandomUpTo(64));
    set_velocity_from_angle(first_direction + GetRandomUpTo(spread), 4.0f, row);
    p.gravity = 0.4f;
    p.block_mode = 2;
  });
  if (!go_on) return;
  scale_object_velocity(row, 0.95f);
  o.angl += 8.0f;
  o.ext -= 0.02f;
  end_when(row, o.ext < 0.1f);
}

void land_resting_puff(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [](GameObject& p) {
    p.img = 270;
    p.ext = 0.5f - 0.1f * static_cast<float>(GetRandomUpTo(4));
    p.facing = GetRandomUpTo(1);
    p.angl = static_cast<float>(GetRandomUpTo(64));
    p.gravity = 0.4f;
  });
  if (!go_on) return;
  o.angl += 8.0f;
  o.ext -= 0.02f;
  end_when(row, o.ext < 0.1f);
}

// ---- kinds 89 and 112, the dust clouds ---------------------------------------------------------

void dust_cloud(int row, int first_frame, int last_frame) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [first_frame](GameObject& d) { d.img = first_frame; });
  if (!go_on) return;
  // Ends on the last tick of its last frame.
  end_when(row, (o.img == last_frame && o.fram == 3) || o.afra >= kDustLifetimeCap);
}

}  // namespace

// Kind 7: a spinning spark of treasure, switches, skills and the entrance burst; mtyp picks its look.
void effect::particle00(int row) {
  static constexpr int kFrames[] = {262, 277, 278, 290};
  GameObject& o = g_objects[row];
  const bool go_on = set_up_once(row, [row](GameObject& p) {
    p.img = p.mtyp >= 0 && p.mtyp < 4 ? kFrames[p.mtyp] : -1;
    set_velocity_from_angle(-9999, static_cast<float>(10 + GetRandomUpTo(2)), row);
    p.facing = GetRandomUpTo(1);
    p.ext = 1.0f;
  });
  if (!go_on) return;
  o.visibility -= 2;
  o.angl += 30.0f;
  o.ext -= 0.03f;
  scale_object_velocity(row, 0.8f);
  end_when(row, o.ext < 0.1f || o.visibility < 10);
}

// Kind 8: mtyp 0 places one fading sparkle near itself and goes; mtyp 1 is the sparkle.
void effect::particle01(int row) {
  GameObject& o = g_objects[row];
  switch (o.mtyp) {
    case 0: {
      const float x = o.cx - 15 + static_cast<float>(GetRandomUpTo(30));
      const float y = o.cy - 15 + static_cast<float>(GetRandomUpTo(30));
      remove_root(row, spawn_effect(kParticle01, 1, x, y, o.mty2, kNoParent, row) == row);
      return;
    }
    case 1: {
      const bool go_on = set_up_effect(row, [](GameObject& p) {
        p.img = 139;
        p.ext = 1.0f;
        p.visibility = 255;
      });
      if (!go_on) return;
      o.visibility -= 10;
      o.ext *= 0.9f;
      end_when(row, o.ext < 0.1f || o.visibility < 10);
      return;
    }
    default:
      return;
  }
}

// Kind 9: the burst of every defeat and death.
void effect::player_damage(int row) {
  switch (g_objects[row].mtyp) {
    case kBurstRoot: burst_root(row); return;
    case kBurstRing: burst_ring(row); return;
    case kBurstSpark: burst_spark(row); return;
    case kBurstFlash: burst_flash(row); return;
    default: return;
  }
}

// Kind 10: the ray of a power-up or level change; parent 0 keeps it on the player.
void effect::ray(int row) {
  const GameObject& o = g_objects[row];
  switch (o.mtyp) {
    case kRayRoot: ray_root(row); return;
    case kRayRing: ray_ring(row); return;
    case kRayInner: ray_particle(row, kRayInnerFrames, 8, 4, 0.02f, o.parent == kPlayerRow); return;
    case kRayOuter: ray_particle(row, kRayOuterFrames, 6, 6, 0.015f, true); return;
    default: return;
  }
}

// Kind 18: mtyp 0 puffs two clouds of smoke a frame for five frames; mtyp 1 is a cloud.
void effect::smoke(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp == 0) {
    if (o.afra < 5) {
      for (int k = 0; k < 2; ++k) spawn_effect(kSmoke, 1, o.cx, o.cy, 0, kNoParent);
    } else {
      clear_object(row);
    }
    return;
  }
  if (o.mtyp != 1) return;
  const bool go_on = set_up_effect(row, [row](GameObject& p) {
    p.img = 156;
    p.angl = static_cast<float>(GetRandomUpTo(255));
    p.visibility = 128;
    p.ext = 1.0f - 0.01f * static_cast<float>(GetRandomUpTo(40));
    const int direction = 170 + GetRandomUpTo(190);
    set_velocity_from_angle(direction, static_cast<float>(5 - GetRandomUpTo(4)), row);
  });
  if (!go_on) return;
  o.visibility -= 10;
  scale_object_velocity(row, 0.8f);
  end_when(row, o.visibility < 10);
}

// Kind 61: a rising column (mtyp 0) or a droplet (mtyp 1) that falls onto the ground; the cull
// removes it.
void effect::water_attack(int row) {
  switch (g_objects[row].mtyp) {
    case 0:
      set_up_effect(row, [](GameObject& c) {
        c.img = 182;
        c.ymov = -5.0f;
        c.gravity = 1.0f;
        c.block_mode = 1;
      });
      return;
    case 1:
      set_up_effect(row, [row](GameObject& d) {
        d.img = 278;
        d.ext = 0.2f;
        set_velocity_from_angle(144 + GetRandomUpTo(96), 3.0f, row);
        d.gravity = 1.0f;
        d.block_mode = 1;
      });
      return;
    default:
      return;
  }
}

// Kind 64: landing puffs of the intro section; mtyp 0 bursts into six.
void effect::sub_space_land(int row) {
  switch (g_objects[row].mtyp) {
    case kLandBurst: land_burst(row); return;
    case kLandPuff: land_puff(row, 128, 128); return;       // anywhere in the upper half-turn
    case kLandRisingPuff: land_puff(row, 160, 64); return;  // mostly upward
    case kLandRestingPuff: land_resting_puff(row); return;
    default: return;
  }
}

// Kind 65: a shrinking puff of the intro section.
void effect::sub_space(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [](GameObject& p) {
    p.img = 270;
    p.ext = 0.5f + 0.1f * static_cast<float>(GetRandomUpTo(5));
    p.facing = GetRandomUpTo(1);
    p.angl = static_cast<float>(GetRandomUpTo(64));
  });
  if (!go_on) return;
  o.ext -= 0.02f;
  o.angl += 4.0f;
  end_when(row, o.ext < 0.1f);
}

// Kind 88: a square that stands for 49 frames.
void effect::square(int row) {
  const bool go_on = set_up_effect(row, [](GameObject& s) { s.img = 209; });
  if (!go_on) return;
  end_when(row, g_objects[row].afra > 48);
}

// Kind 89: a dust cloud (frames 52-59, the last of which would loop back).
void effect::suna_kemuri(int row) { dust_cloud(row, 52, 59); }

// Kind 90: a red spark that flickers, drawn every second frame.
void effect::red_particle(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& p) {
    p.img = 277;
    const int direction = 128 + GetRandomUpTo(127);
    set_velocity_from_angle(direction, static_cast<float>(GetRandomUpTo(3)), row);
    p.ext = 1.0f - 0.1f * static_cast<float>(GetRandomUpTo(3));
    p.facing = GetRandomUpTo(1);
  });
  if (!go_on) return;
  scale_object_velocity(row, 0.9f);
  o.visibility = o.visibility == 255 ? 0 : 255;
  o.ext -= 0.04f;
  o.angl += 8.0f;
  end_when(row, o.ext < 0.1f);
}

// Kind 112: the small dust cloud of landings and dashes (frames 40-45 of the second sheet).
void effect::suna_kemuri_mini(int row) { dust_cloud(row, 40, 45); }

// Kind 116: a large red spark of the final area's events, shrinking away.
void effect::red_big_particle(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [](GameObject& p) { p.img = stage_character() == 0 ? 143 : 188; });
  if (!go_on) return;
  o.ext -= 0.1f;
  end_when(row, o.ext < 0.1f);
}

// Kind 122: a block-shaped spark, shrinking away.
void effect::sub_space_block(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [](GameObject& b) {
    b.img = 311;
    b.ext = 1.0f;
  });
  if (!go_on) return;
  o.ext -= 0.05f;
  end_when(row, o.ext < 0.1f || o.visibility < 10);
}

// Kind 128: shards and sparkles when a freeze ends.
void effect::freeze_end(int row) {
  switch (g_objects[row].mtyp) {
    case kFreezeRoot: freeze_root(row); return;
    case kFreezeSparkle: freeze_sparkle(row); return;
    case kFreezeShard: freeze_shard(row); return;
    default: return;
  }
}

// Kind 132: a falling star of the intro section; the block it lands on turns it into a kind-64
// burst (the block reaction does that), and one that misses every block falls out of the cull.
void effect::sub_space_star(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != 0) return;
  const bool go_on = set_up_effect(row, [](GameObject& s) {
    s.img = 270;
    s.xmov = -1.0f;
    s.ymov = 3.0f;
    s.block_mode = 2;
  });
  if (!go_on) return;
  o.angl -= 16.0f;
}
