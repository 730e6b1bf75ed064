// The ring-item skills, the shield emblem and the skill-set sparkles. Each skill is a player attack
// that hands its row to resolve_player_attack while it is dangerous; the resolver applies the
// skill's power and the weakness bonus of the boss it is made for.
#include <algorithm>

#include "effects/effect_helpers.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "stage/stage.h"

namespace {

// Kinds of this family.
constexpr int kDiaSkill = 23;
constexpr int kDivideShotSkill = 49;
constexpr int kGroundSkill = 50;
constexpr int kSkillCircle = 105;

// Kinds other families own that these spawn.
constexpr int kParticle00 = 7;
constexpr int kAlPerfectFreeze = 36;
constexpr int kSunaKemuri = 89;
constexpr int kZiriWinParticle = 99;
constexpr int kBeforeTorne = 107;

// The ring item whose skill is each kind; its level is that of shop item (ring item - 1).
constexpr int kDiaShopItem = 0;
constexpr int kDivideShopItem = 1;
constexpr int kGroundShopItem = 2;
constexpr int kBoundShopItem = 3;
constexpr int kCircleShopItem = 4;
constexpr int kTorneShopItem = 5;  // also sets how fast launched circle orbs fly
constexpr int kSkillCircleItem = 5;
constexpr int kTopLevel = 3;

constexpr int kPlayerRow = 0;
constexpr int kSoundPillar = 36;

// The player row while it holds a live player; followers of the player leave it alone otherwise.
const GameObject* live_player() {
  const GameObject& p = g_objects[kPlayerRow];
  return p.life > 0 && p.type == kPlayerClass ? &p : nullptr;
}

// The row's parent while it still holds a live effect of this kind and mtyp, else -1.
int live_parent(const GameObject& child, int kind, int mtyp) {
  const int r = child.parent;
  if (!object_row_valid(r)) return -1;
  const GameObject& p = g_objects[r];
  return p.life > 0 && p.type == kEffectClass && p.kind == kind && p.mtyp == mtyp ? r : -1;
}

// Moves the row (box and centre) so its centre is at (x, y).
void centre_on(int row, float x, float y) {
  shift_object(row, x - g_objects[row].cx, y - g_objects[row].cy);
}

float cos_of(int a) { return g_cos_table[wrap_angle(a)]; }
float sin_of(int a) { return g_sin_table[wrap_angle(a)]; }

// Clears a root that has spawned its pieces, unless a piece spawned into a full table took its row.
void remove_root(int row, bool piece_took_row) {
  if (!piece_took_row) clear_object(row);
}

// ---- kind 23: crystal bolts converging on the target of ring item 1 ----------------------------

constexpr int kDiaCore = 0;
constexpr int kDiaSpoke = 1;
constexpr int kDiaShard = 2;
constexpr int kDiaBolt = 3;
constexpr float kDiaRadius = 60.0f;
constexpr int kDiaShardScatter = 6;
constexpr int kDiaShardFlightFrame = 60;  // the core's afra at which shards fly off, whatever T
constexpr float kDiaBoltSpeed = 6.0f;

// The core's afra at which the spokes turn into bolts, by level.
int dia_fire_frame(int level) {
  constexpr int kFireFrame[kTopLevel + 1] = {60, 55, 50, 30};
  return kFireFrame[level];
}

void dia_core(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  const int level = shop_level(kDiaShopItem);
  const int spokes = level == kTopLevel ? 8 : 4;
  const int step = level == kTopLevel ? 32 : 64;
  const int k = o.afra / 3;
  if (o.afra % 3 == 1 && k < spokes) {
    const int a = step * k;
    spawn_effect(kDiaSkill, kDiaSpoke, o.cx - kDiaRadius * cos_of(a), o.cy - kDiaRadius * sin_of(a), a, row);
  }
  const GameObject& now = g_objects[row];
  if (now.kind == kDiaSkill && now.mtyp == kDiaCore && now.afra > dia_fire_frame(level) + 30) clear_object(row);
}

void dia_spoke(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  const int core = live_parent(o, kDiaSkill, kDiaCore);
  if (core < 0) {
    clear_object(row);
    return;
  }
  const int level = shop_level(kDiaShopItem);
  const float cx = o.cx, cy = o.cy;
  const int a = o.mty2;
  if (o.afra % 3 == 1 && o.afra < 12 - level) {
    const float r = static_cast<float>(GetRandomUpTo(kDiaShardScatter));
    const int b = GetRandomUpTo(255);
    spawn_effect(kDiaSkill, kDiaShard, cx + r * cos_of(b), cy + r * sin_of(b), a, core);
  }
  if (g_objects[core].afra >= dia_fire_frame(level)) {
    spawn_effect(kParticle00, 0, cx, cy);
    const bool took_row = spawn_effect(kDiaSkill, kDiaBolt, cx, cy, a, core) == row;
    remove_root(row, took_row);
  }
}

void dia_shard(int row) {
  GameObject& o = g_objects[row];
  const int core = live_parent(o, kDiaSkill, kDiaCore);
  if (core < 0) {
    clear_object(row);
    return;
  }
  const int level = shop_level(kDiaShopItem);
  const bool go_on = set_up_effect(row, [level](GameObject& s) {
    s.img = level == kTopLevel ? 290 : 278;
    s.angl = static_cast<float>(s.mty2);
    s.ext = 0.0f;
  });
  if (!go_on) return;
  const int core_afra = g_objects[core].afra;
  const int fire = dia_fire_frame(level);
  if (core_afra == kDiaShardFlightFrame) set_velocity_from_angle(-9999, 8.0f, row);
  // Grown to full size while the spokes gather, spinning away once they have fired.
  if (core_afra > fire) {
    o.angl += 32.0f;
    o.ext -= 0.1f;
  } else {
    o.ext = std::min(1.0f, o.ext + 0.2f);
  }
  if (core_afra >= fire + 10) clear_object(row);
}

// Set off 60 px from the core toward it, it crosses the core's centre 10 frames later.
void dia_bolt(int row) {
  const int level = shop_level(kDiaShopItem);
  const bool go_on = set_up_effect(row, [row, level](GameObject& b) {
    b.img = level == kTopLevel ? 151 : 150;
    b.angl = static_cast<float>(wrap_angle(b.mty2 + 128));
    set_effect_box(row, 10, 10);
    set_velocity_from_angle(b.mty2, kDiaBoltSpeed, row);
  });
  if (!go_on) return;
  resolve_player_attack(row);
}

// ---- kind 49: the lobbed orb of ring item 2 and its pieces ---------------------------------------

constexpr int kDivideOrb = 0;
constexpr int kDivideSplinter = 1;
constexpr int kDivideShard = 2;
constexpr int kAlPerfectFreezePiece = 2;  // the mtyp of the burst piece

void divide_orb(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& b) {
    b.img = 159;
    set_effect_box(row, 20, 20);
    b.gravity = 0.2f;
    b.ymov = -4.0f;
    b.xmov = 4.0f * get_facing_sign(kPlayerRow);
  });
  if (!go_on) return;
  if (check_object_touches_block(row) != 0 || g_ring2_skill_state == 2) {
    const float cx = o.cx, cy = o.cy;
    const int splinters = shop_level(kDivideShopItem) + 2;
    bool took_row = spawn_effect(kAlPerfectFreeze, kAlPerfectFreezePiece, cx, cy) == row;
    for (int look : {0, 0, 1, 1}) took_row |= spawn_effect(kDivideShotSkill, kDivideShard, cx, cy, look) == row;
    for (int k = 0; k < splinters; ++k) took_row |= spawn_effect(kDivideShotSkill, kDivideSplinter, cx, cy) == row;
    remove_root(row, took_row);
    g_ring2_skill_state = 0;
    return;
  }
  resolve_player_attack(row);
  if (g_objects[row].life > 0) scale_object_velocity(row, 0.98f);
}

void divide_splinter(int row) {
  const bool go_on = set_up_effect(row, [row](GameObject& s) {
    s.img = 291;
    set_effect_box(row, 10, 10);
    const int level = shop_level(kDivideShopItem);
    const float speed = level == kTopLevel ? 3.5f : 1.5f + 0.5f * static_cast<float>(level);
    set_velocity_from_angle(-9999, speed, row);
  });
  if (!go_on) return;
  resolve_player_attack(row);
}

void divide_shard(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& s) {
    s.img = 277 + s.mty2;
    s.gravity = 0.5f;
    set_velocity_from_angle(128 + GetRandomUpTo(128), 3.0f, row);
    s.ext = 2.0f;
  });
  if (!go_on) return;
  scale_object_velocity(row, 0.95f);
  o.angl += 32.0f;
  o.ext -= 0.05f;
  if (o.ext < 0.1f) clear_object(row);
}

// ---- kind 50: the wave of pillars of ring item 3 -------------------------------------------------

constexpr int kGroundRunner = 0;
constexpr int kGroundPillar = 1;
constexpr int kGroundDebris = 2;
constexpr int kGroundProbe = 4;
constexpr float kProbeDepth = 32.0f;  // below the runner's centre: where the ground must go on
constexpr int kRunnerFrames = 30;

// Invisible; its first frame is the one with no speed yet.
void ground_runner(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  if (o.xmov == 0) {
    o.xmov = 10.0f * get_facing_sign(kPlayerRow);
    o.block_mode = 2;
    spawn_effect(kGroundSkill, kGroundProbe, o.cx, o.cy + kProbeDepth, 0, row);
  }
  const int level = shop_level(kGroundShopItem);
  if (g_objects[row].afra % (13 - 3 * level) == 2) {
    const float cx = g_objects[row].cx, cy = g_objects[row].cy;
    spawn_effect(kGroundSkill, kGroundPillar, cx, cy);
    for (int k = 0; k < 3; ++k) spawn_effect(kGroundSkill, kGroundDebris, cx, cy + 4);
    play_sound_effect(kSoundPillar, -1.0f);
  }
  const GameObject& now = g_objects[row];
  if (now.kind == kGroundSkill && now.mtyp == kGroundRunner && now.afra > kRunnerFrames) clear_object(row);
}

// A point under the runner: where the ground ends, the wave ends.
void ground_probe(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  const int runner = live_parent(o, kGroundSkill, kGroundRunner);
  if (runner < 0) {
    clear_object(row);
    return;
  }
  o.cx = o.left = o.right = g_objects[runner].cx;
  o.cy = o.top = o.bottom = g_objects[runner].cy + kProbeDepth;
  if (check_object_touches_block(row) == 0) {
    clear_object(runner);
    clear_object(row);
  }
}

// Shoots upward and ends by the cull.
void ground_pillar(int row) {
  const bool go_on = set_up_effect(row, [row](GameObject& p) {
    p.img = 156;
    set_effect_box(row, 20, 20);
    p.ymov = -12.0f;
  });
  if (!go_on) return;
  resolve_player_attack(row);
}

void ground_debris(int row) {
  const bool go_on = set_up_effect(row, [row](GameObject& d) {
    d.img = 292;
    d.facing = GetRandomUpTo(1);
    set_velocity_from_angle(160 + GetRandomUpTo(64), 4.0f, row);
    d.ext = 0.3f + 0.1f * static_cast<float>(GetRandomUpTo(4));
    d.gravity = 1.0f;
    d.angl = static_cast<float>(GetRandomUpTo(255));
    d.block_mode = 2;
  });
  if (!go_on) return;
  g_objects[row].angl += 16.0f;
}

// ---- kind 105: the orbs of ring item 5 that circle the player and are launched ----------------

constexpr int kCircleCaster = 0;
constexpr int kOrbSpawnRow = 70;

void circle_caster(int row) {
  GameObject& o = g_objects[row];
  o.type = kEffectClass;
  const GameObject* p = live_player();
  const float x = p ? p->cx : o.cx;
  const float y = p ? p->cy : o.cy;
  const int pairs = shop_level(kCircleShopItem) + 1;
  bool took_row = false;
  for (int k = 0; k < pairs; ++k) {
    for (int side : {1, 2}) took_row |= spawn_effect(kSkillCircle, side, x, y, k, 0, kOrbSpawnRow) == row;
  }
  remove_root(row, took_row);
}

// As the second press launches them.
void launch_orb(GameObject& o) {
  o.act = 1;
  o.xmov = get_facing_sign(kPlayerRow) * static_cast<float>(get_upgrade_level(kTorneShopItem) + 3);
}

void circle_orb(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& b) {
    b.img = 166 + b.mty2 % 2;
    set_effect_box(row, 16, 16);
    b.ext = 0.0f;
  });
  if (!go_on) return;
  if (o.act == 0 && g_ring_item != kSkillCircleItem) launch_orb(o);
  if (o.act == 0) {
    const GameObject* p = live_player();
    if (g_ring5_skill_state == 1 && p != nullptr) {
      const float r = 40.0f * static_cast<float>(o.mty2) + 25.0f;
      const int a = wrap_angle(2 * (64 * o.mtyp + GameCount));
      centre_on(row, p->cx + r * cos_of(a), p->cy + r * sin_of(a));
    }
  } else {
    o.ext = 1.0f;
    o.block_mode = 2;
    if (o.time % 3 == 0) spawn_effect(kZiriWinParticle, o.mty2 % 2, o.cx, o.cy);
  }
  // An orb hurts only once fully grown.
  if (o.ext < 1.0f) o.ext += 0.1f;
  if (o.ext >= 1.0f) {
    o.ext = 1.0f;
    resolve_player_attack(row);
  }
}

// ---- kind 106: the tornado columns of ring item 6 ------------------------------------------------

constexpr int kTorneAnimation = 84;
constexpr int kTorneCollapse = 92;

void skill_torne_column(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [row](GameObject& c) {
    c.img = kTorneAnimation;
    set_effect_box(row, 40, 60);
  });
  if (!go_on) return;
  const int level = shop_level(kTorneShopItem);
  const int wind_up = (6 - level) * 5;
  const int strike_period = (5 - level) * 2;
  const bool first = o.mtyp == 0;
  const float cx = o.cx, cy = o.cy;
  if (first && o.afra < wind_up) spawn_effect(kBeforeTorne, 0, cx, cy + 32);
  if (o.afra == wind_up) {  // the column rises
    o.img = kTorneAnimation;
    o.fram = 0;
  }
  if (o.afra >= wind_up + 10 && o.afra < wind_up + 90 + 32 * level && o.afra % strike_period == 0)
    resolve_player_attack(row);
  if (first && o.afra % 16 == 4) spawn_effect(kSunaKemuri, 0, cx, cy + 32, 0, row);
  const int end = wind_up + 32 * level + 100;
  if (o.afra == end - 8) {  // the column collapses
    o.img = kTorneCollapse;
    o.fram = 0;
  }
  if (o.afra >= end) clear_object(row);
}

// ---- kind 138: the sparkles of an equipped ring item ---------------------------------------------

// By mtyp, the equipped ring item 1-6.
int sparkle_frame(int ring_item) {
  constexpr int kFrames[6] = {296, 278, 310, 277, 290, 318};
  return ring_item >= 1 && ring_item <= 6 ? kFrames[ring_item - 1] : -1;
}

}  // namespace

void effect::dia_skill(int row) {
  switch (g_objects[row].mtyp) {
    case kDiaCore: dia_core(row); return;
    case kDiaSpoke: dia_spoke(row); return;
    case kDiaShard: dia_shard(row); return;
    case kDiaBolt: dia_bolt(row); return;
    default: clear_object(row); return;
  }
}

void effect::divide_shot_skill(int row) {
  switch (g_objects[row].mtyp) {
    case kDivideOrb: divide_orb(row); return;
    case kDivideSplinter: divide_splinter(row); return;
    case kDivideShard: divide_shard(row); return;
    default: clear_object(row); return;
  }
}

void effect::ground_skill(int row) {
  switch (g_objects[row].mtyp) {
    case kGroundRunner: ground_runner(row); return;
    case kGroundPillar: ground_pillar(row); return;
    case kGroundDebris: ground_debris(row); return;
    case kGroundProbe: ground_probe(row); return;
    default: clear_object(row); return;
  }
}

// Thrown up and forward (mtyp 3) or, with DOWN held, down and forward (mtyp 1); bounces off blocks.
void effect::bound_skill(int row) {
  const bool go_on = set_up_effect(row, [row](GameObject& b) {
    b.img = 152;
    set_effect_box(row, 22, 22);
    const int s = static_cast<int>(get_facing_sign(kPlayerRow));
    const int level = shop_level(kBoundShopItem);
    const int angle = b.mtyp == 1 ? 64 - 32 * s : 192 + 32 * s;
    set_velocity_from_angle(angle, 5.0f + 0.5f * static_cast<float>(level), row);
    b.block_mode = 3;
  });
  if (!go_on) return;
  resolve_player_attack(row);
}

void effect::skill_circle(int row) {
  if (g_objects[row].mtyp == kCircleCaster) circle_caster(row);
  else circle_orb(row);
}

void effect::skill_torne(int row) { skill_torne_column(row); }

// The shield emblem of the guard upgrade: it flickers on the player until the guard is used up.
void effect::guard(int row) {
  GameObject& o = g_objects[row];
  const bool go_on = set_up_effect(row, [](GameObject& e) { e.img = 14; });
  if (!go_on) return;
  if (const GameObject* p = live_player()) {
    o.cx = o.left = o.right = p->cx;
    o.cy = o.top = o.bottom = p->cy;
  }
  o.visibility = o.afra % 2 == 0 ? 255 : 0;
}

// Rides along with the player while it shrinks away.
void effect::set_skill(int row) {
  GameObject& o = g_objects[row];
  const int frame = sparkle_frame(o.mtyp);
  if (frame < 0) {
    clear_object(row);
    return;
  }
  const bool go_on = set_up_effect(row, [frame](GameObject& s) { s.img = frame; });
  if (!go_on) return;
  o.ext -= 0.1f;
  if (o.ext < 0.1f) {
    clear_object(row);
    return;
  }
  if (const GameObject* p = live_player()) {
    o.xmov = p->xmov;
    o.ymov = p->ymov;
  }
}
