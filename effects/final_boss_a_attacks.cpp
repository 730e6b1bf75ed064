// The attacks of the final boss of the first character, and the final area's figures: the rain
// (seed, warning lines, drops), lobbed shots, the charge and its shots, the orbiting option, the
// dash after-images, the background motes of the second fight and the two figures of the last
// conversation.
#include "effects/effect_helpers.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kPlayerRow = 0;

// Kinds this family spawns.
constexpr int kRay = 10;
constexpr int kMiniShot = 54;
constexpr int kRainSeed = 79;
constexpr int kRainDrop = 80;
constexpr int kCharge = 82;
constexpr int kChargeShot = 83;
constexpr int kOption = 84;
constexpr int kRainBeam = 118;

constexpr int kSoundSplash = 42;

// A root that spawns children ends only while its row still holds it: with the table full a
// child may have taken the row over (row 255 is recycled).
// The boss these attacks belong to, or null once it is gone.
const GameObject* the_boss() {
  const int row = live_boss_row();
  return row >= 0 ? &g_objects[row] : nullptr;
}

int boss_facing() {
  const GameObject* b = the_boss();
  return b ? b->facing : 0;
}

int random_facing() { return GetRandomUpTo(1); }
float random_angle(int n) { return static_cast<float>(GetRandomUpTo(n)); }

void blink(GameObject& o) { o.visibility = o.visibility != 255 ? 255 : 0; }

// A trail piece left a little to the left of its spawner.
void spawn_trail(int kind, const GameObject& o) {
  spawn_effect(kind, 1, o.cx + static_cast<float>(GetRandomUpTo(4) - 8), o.cy);
}

// Trails of the seed and the drop: shrink away.
void trail(int row) {
  if (!set_up_effect(row, [](GameObject& t) { t.img = 139; })) return;
  GameObject& o = g_objects[row];
  o.ext -= 0.1f;
  end_when(row, o.ext <= 0.1f);
}

// ---- kind 79, the rain seed --------------------------------------------------------------------

void rain_seed(int row) {
  if (!set_up_effect(row, [](GameObject& s) {
        s.img = 13;
        s.ymov = -8.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  blink(o);
  if (o.afra % 5 == 2) spawn_trail(kRainSeed, o);
}

// ---- kind 80, the drop -------------------------------------------------------------------------

constexpr float kDropFloorLine = 184.0f;  // from the view's top
constexpr float kDropSettlesBelow = 50.0f;
constexpr int kSplashFrame = 22;
constexpr int kDropFrames = 300;

void rain_drop(int row) {
  if (!set_up_effect(row, [row](GameObject& d) {
        d.img = 7;
        d.ymov = 10.0f;
        set_effect_box(row, 2, 48);
        d.contact = 1;
      }))
    return;
  GameObject& o = g_objects[row];
  if (o.cy > wy + kDropSettlesBelow && check_object_touches_block(row)) {
    o.ymov = 0.0f;
    shift_object(row, 0.0f, -static_cast<float>(static_cast<int>(o.cy - (wy + kDropFloorLine))));
    if (o.img < kSplashFrame) {
      play_sound_effect(kSoundSplash, -1.0f);
      o.img = kSplashFrame;
      o.fram = 0;
    }
  }
  if (o.afra % 3 == 2 && o.ymov > 0) spawn_trail(kRainDrop, o);
  if (still_holds(row, kRainDrop, 0)) end_when(row, g_objects[row].afra >= kDropFrames);
}

// ---- kind 118, the warning line ----------------------------------------------------------------

constexpr int kLineHead = 0;
constexpr int kLineSegment = 1;
constexpr int kLineGlow = 2;

// Never set up: it draws nothing and lays a segment behind it each frame.
void line_head(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  set_effect_box(row, 2, 32);
  o.ymov = 10.0f;
  const float cx = o.cx, cy = o.cy;
  const int afra = o.afra;
  spawn_effect(kRainBeam, kLineSegment, cx, cy, afra);
  if (still_holds(row, kRainBeam, kLineHead) && afra >= 13) g_objects[row].block_mode = 2;
}

void line_segment(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  o.img = 199;
  o.fram = 0;
  o.visibility = o.afra % 3 == o.mty2 ? 0 : 255;
  end_when(row, o.afra > 15);
}

void line_glow(int row) {
  if (!set_up_effect(row, [](GameObject& g) {
        g.img = 6;
        g.ext = 0.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  if (o.ext < 0.8f && o.afra < 10) o.ext += 0.1f;
  if (o.afra > 30) {
    o.ext -= 0.1f;
    end_when(row, o.ext <= 0.1f);
  }
}

// ---- kind 81, the lobbed shot ------------------------------------------------------------------

constexpr int kShotDriftsAt = 60;

void direct_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 295;
        s.facing = boss_facing();
        fly(row, static_cast<int>(192 + 20 * sign_of(s.facing)), 5.0f);
        s.gravity = 0.3f;
        s.contact = 1;
        set_effect_box(row, 2, 2);
        s.block_mode = 1;
      }))
    return;
  GameObject& o = g_objects[row];
  o.angl += o.img == 39 ? 16.0f : 8.0f;
  if (o.afra == kShotDriftsAt) {
    o.gravity = 0.0f;
    o.block_mode = 0;
    o.img = 300;
    o.fram = 0;
    aim_at_player(row, 2.0f, 0);
  }
}

// ---- kind 82, the charge -----------------------------------------------------------------------

constexpr int kGlow = 0;
constexpr int kGlowSpark = 1;
constexpr int kGlowMaxFrames = 60;  // the boss turns to its shot by then

// The glow lasts while the boss shows its charging frames.
bool boss_charging() {
  const GameObject* b = the_boss();
  return b && b->img >= 49 && b->img <= 52;
}

void charge_glow(int row) {
  if (!set_up_effect(row, [](GameObject& g) {
        g.img = 259;
        g.ext = 0.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  o.ext += 0.05f;
  blink(o);
  const int r = wrap_angle(GetRandomUpTo(255));
  if (o.afra % 8 == 7) {
    spawn_effect(kCharge, kGlowSpark, o.cx + 90 * g_cos_table[r], o.cy + 90 * g_sin_table[r], 0, row);
  }
  if (still_holds(row, kCharge, kGlow)) end_when(row, !boss_charging() || g_objects[row].afra >= kGlowMaxFrames);
}

void charge_spark(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 278;
        s.angl = random_angle(64);
        s.facing = random_facing();
        if (s.parent >= 0 && s.parent < kObjectRows && still_holds(s.parent, kCharge, kGlow))
          aim_at_object(row, s.parent, 4.5f);
        s.ext = 2.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  o.angl += 16;
  o.ext -= 0.05f;
  end_when(row, o.afra > 20 || o.ext <= 0.1f);
}

// ---- kind 83, the charged shot -----------------------------------------------------------------

void charge_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 40;
        s.angl = 64;
        s.facing = boss_facing();
        s.xmov = 10 * sign_of(s.facing);
        s.contact = 1;
        set_effect_box(row, 24, 24);
      }))
    return;
  const GameObject& o = g_objects[row];
  if (o.afra % 4 == 1) {
    spawn_effect(kChargeShot, 1, o.cx, o.cy + 10 - static_cast<float>(GetRandomUpTo(20)));
  }
}

void charge_debris(int row) {
  if (!set_up_effect(row, [row](GameObject& d) {
        d.img = 270;
        d.angl = random_angle(64);
        d.facing = random_facing();
        fly(row, GetRandomUpTo(255), 2.0f);
      }))
    return;
  GameObject& o = g_objects[row];
  scale_object_velocity(row, 0.95f);
  o.angl += 16;
  o.ext -= 0.02f;
  end_when(row, o.ext <= 0.1f);
}

// ---- kind 84, the option -----------------------------------------------------------------------

constexpr int kOrb = 0;
constexpr int kHalo = 1;
constexpr int kOrbShot = 2;
constexpr int kOrbRadius = 60;
constexpr int kOrbFrames = 420;

void orb(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 296;
        set_effect_box(row, 10, 10);
        s.contact = 1;
      }))
    return;
  GameObject& o = g_objects[row];
  if (o.afra == 1) spawn_effect(kOption, kHalo, o.cx, o.cy, 0, row);
  if (!still_holds(row, kOption, kOrb)) return;
  // Circles the boss, widening for its first 30 frames; with the boss gone it holds its place.
  if (const GameObject* b = the_boss()) {
    const int a = wrap_angle(2 * o.afra);
    const float radius = static_cast<float>(o.afra < 30 ? 2 * o.afra : kOrbRadius);
    o.cx = b->cx + radius * g_cos_table[a];
    o.cy = b->cy - radius * g_sin_table[a];
    set_effect_box(row, 10, 10);
  }
  if (o.afra >= 60 && o.afra < 360 && o.afra % 80 == 0) spawn_effect(kMiniShot, 0, o.cx, o.cy);
  if (still_holds(row, kOption, kOrb)) end_when(row, g_objects[row].afra > kOrbFrames);
}

void halo(int row) {
  if (!set_up_effect(row, [](GameObject& h) {
        h.img = 205;
        h.ext = 0.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  o.angl += 16;
  if (o.afra < 60 && o.ext < 1.0f) o.ext += 0.02f;
  if (o.afra >= 360) {
    o.ext -= 0.02f;
    if (o.ext <= 0.1f) {
      clear_object(row);
      return;
    }
  }
  const int p = o.parent;
  if (p < 0 || p >= kObjectRows || !still_holds(p, kOption, kOrb)) {
    clear_object(row);
    return;
  }
  shift_object(row, g_objects[p].cx - o.cx, g_objects[p].cy - o.cy);
}

void orb_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 261;
        s.gravity = 0.0f;
        s.block_mode = 0;
        s.contact = 1;
        set_effect_box(row, 2, 2);
        aim_at_player(row, 2.0f, 0);
      }))
    return;
  g_objects[row].angl += 64;
}

// ---- kind 117, the dash after-image ------------------------------------------------------------

void shadow(int row) {
  if (!set_up_effect(row, [](GameObject& s) {
        const GameObject* b = the_boss();
        s.facing = b ? b->facing : 0;
        s.img = 82;
        if (b && b->img == 55) s.img = 83;
        else if (!b || b->img != 54) s.visibility = 0;
      }))
    return;
  GameObject& o = g_objects[row];
  o.visibility -= 20;
  end_when(row, o.visibility < 10);
}

}  // namespace

void effect::zazi_rain_shot0(int row) {
  switch (g_objects[row].mtyp) {
    case 0: rain_seed(row); return;
    case 1: trail(row); return;
    default: clear_object(row); return;
  }
}

void effect::zazi_rain_shot1(int row) {
  switch (g_objects[row].mtyp) {
    case 0: rain_drop(row); return;
    case 1: trail(row); return;
    default: clear_object(row); return;
  }
}

void effect::zazi_rain_beam(int row) {
  switch (g_objects[row].mtyp) {
    case kLineHead: line_head(row); return;
    case kLineSegment: line_segment(row); return;
    case kLineGlow: line_glow(row); return;
    default: clear_object(row); return;
  }
}

void effect::zazi_direct_shot(int row) {
  if (g_objects[row].mtyp != 0) {
    clear_object(row);
    return;
  }
  direct_shot(row);
}

void effect::zazi_charge(int row) {
  switch (g_objects[row].mtyp) {
    case kGlow: charge_glow(row); return;
    case kGlowSpark: charge_spark(row); return;
    default: clear_object(row); return;
  }
}

void effect::zazi_charge_shot(int row) {
  switch (g_objects[row].mtyp) {
    case 0: charge_shot(row); return;
    case 1: charge_debris(row); return;
    default: clear_object(row); return;
  }
}

void effect::zazi_option(int row) {
  switch (g_objects[row].mtyp) {
    case kOrb: orb(row); return;
    case kHalo: halo(row); return;
    case kOrbShot: orb_shot(row); return;
    default: clear_object(row); return;
  }
}

void effect::zazi_shadow(int row) { shadow(row); }

// Drawn by the final area's own pass, not the object pass.
void effect::zazi2_back(int row) {
  if (!set_up_effect(row, [](GameObject& m) {
        constexpr int kFrames[3] = {277, 278, 290};
        m.img = kFrames[GetRandomUpTo(2)];
        m.ext = 1.0f - 0.1f * static_cast<float>(GetRandomUpTo(8));
        m.angl = random_angle(32);
        m.facing = random_facing();
        m.visibility = 0;
        m.ymov = -(2.0f - m.ext);  // small motes rise faster
      }))
    return;
  g_objects[row].angl += 16;
}

// Falls to the floor and stands there for the conversation.
void effect::zazi_event_chara(int row) {
  set_up_effect(row, [row](GameObject& f) {
    f.img = 76;
    f.gravity = 1.0f;
    set_effect_box(row, 10, 40);
    f.facing = g_objects[kPlayerRow].cx > f.cx ? 1 : 0;
    f.block_mode = 1;
  });
}

// Appears in a ray; once thrown, the first collision rectangle it meets bursts it.
void effect::zerod_event(int row) {
  set_up_effect(row, [row](GameObject& f) {
    f.img = 128;
    f.visibility = 0;
    f.facing = f.mtyp != 0 ? 1 : 0;
    spawn_effect(kRay, 0, f.cx, f.cy, 0, row);
  });
  GameObject& o = g_objects[row];
  if (still_holds(row, 127, o.mtyp) && o.mty2 != 0) {
    o.block_mode = 2;
    o.afra = 10;
  }
}
