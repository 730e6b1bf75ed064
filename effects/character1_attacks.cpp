// Character 1's attacks: the fire blast with its muzzle flash, the sword rain with its rising slash,
// the charge auras with their sparks, and the after-image either character leaves while dashing.
#include <algorithm>
#include <iterator>

#include "effects/effect_helpers.h"
#include "effects/effects.h"
#include "shell/shell.h"
#include "stage/stage.h"

int g_cobalt_charge_release;
int g_sword_charge_release;

namespace {

constexpr int kCobaltFire = 120;
constexpr int kSwordRain = 121;
constexpr int kCobaltCharge = 123;
constexpr int kSwordCharge = 126;
constexpr int kSwordRainUpper = 129;

constexpr int kPlayerRow = 0;
constexpr int kPlayerClass = 20;

// Roles by mtyp.
constexpr int kEmitter = 0;  // sword rain
constexpr int kSword = 1;
constexpr int kSlash = 0;  // rising slash
constexpr int kTrail = 1;
constexpr int kAura = 0;  // charge auras
constexpr int kSpark = 2;

constexpr int kFramesPerLevel = 30;  // of holding the button
constexpr int kTopLevel = 4;
constexpr float kGone = 0.1f;  // a shrinking piece below this scale is removed

// The alternative costume (start option 14) has its own dash frames.
constexpr int kCostumeOption = 690;

// The player row still holds a live player: what the followers below read.
bool player_present() {
  const GameObject& p = g_objects[kPlayerRow];
  return p.life > 0 && p.type == kPlayerClass;
}

// An attack row the resolver may have consumed.
bool still_live(int row, int kind) { return g_objects[row].life > 0 && g_objects[row].kind == kind; }

// Level of an attack carrying a charge count: a level per 30 frames held, capped at one above the
// attack upgrade.
int charged_level(int charge) {
  const int level = std::min(charge / kFramesPerLevel, shop_level(6) + 1);
  return std::clamp(level, 0, kTopLevel);
}

void place_centre(int row, float x, float y) {
  const GameObject& o = g_objects[row];
  shift_object(row, x - o.cx, y - o.cy);
}

// ---- kind 120, the fire blast ------------------------------------------------------------------

struct BlastLook {
  int frame;
  int w, h;
};
constexpr BlastLook kBlastLooks[kTopLevel + 1] = {{135, 4, 4}, {136, 14, 14}, {12, 14, 14}, {17, 40, 40}, {40, 40, 40}};
constexpr float kTopBlastAngle = 64.0f;
constexpr float kBlastBrake = 0.9f;
constexpr float kBlastShrink = 0.1f;
constexpr float kBlastHarmlessScale = 0.5f;  // it stops hitting once shrunk to half

// ---- kind 121, the sword rain ------------------------------------------------------------------

struct SwordLook {
  int flying;
  int w, h;
  int stuck;
};
constexpr SwordLook kSwordLooks[kTopLevel + 1] = {
    {137, 4, 10, 141}, {138, 4, 18, 142}, {24, 4, 24, 46}, {31, 4, 32, 44}, {7, 6, 30, 22}};
constexpr int kFirstDrop = 7;
constexpr int kStuckStart = 1000;
constexpr int kStuckFrames = 40;
constexpr int kLandedVisibility = 254;  // records the landing, so it is done once
constexpr int kMaxSwordRows = 3;        // the weapon row's highest level; more would only widen the rain

void run_sword_emitter(int row) {
  GameObject& o = g_objects[row];
  if (!player_present()) {
    clear_object(row);
    return;
  }
  const int level = charged_level(o.mty2);
  const GameObject& p = g_objects[kPlayerRow];
  const int step = o.afra - 4;
  if (o.afra >= kFirstDrop && step % 4 == 3) {
    const float reach = static_cast<float>(32 + 24 * (step / 2));
    const float y = p.bottom - 96 - 8 * level;
    spawn_effect(kSwordRain, kSword, p.cx + reach, y, level);
    spawn_effect(kSwordRain, kSword, p.cx - reach, y, level);
  }
  const int rows = std::min(g_upgrade_rows[3].level, kMaxSwordRows);
  if (o.afra > 1 && step / 4 - 1 >= rows) clear_object(row);
}

void run_sword(int row) {
  GameObject& o = g_objects[row];
  const int level = std::clamp(o.mty2, 0, kTopLevel);
  const SwordLook& look = kSwordLooks[level];
  if (!set_up_effect(row, [&](GameObject& s) {
        s.life = level + 1;
        s.img = look.flying;
        set_effect_box(row, look.w, look.h);
        s.facing = g_objects[kPlayerRow].facing;
        s.ymov = static_cast<float>(level + 8);
      }))
    return;
  if (o.visibility == 255 && o.afra > 3 && land_object_on_block(row)) {
    o.ymov = 0;
    o.visibility = kLandedVisibility;
    o.afra = kStuckStart;
    o.img = look.stuck;
    o.fram = 0;
  }
  resolve_player_attack(row);
  if (!still_live(row, kSwordRain)) return;
  if (o.afra > kStuckStart + kStuckFrames + 8 * level) clear_object(row);
}

// ---- kind 129, the rising slash ----------------------------------------------------------------

constexpr int kSlashFrame = 13;
constexpr int kTrailFrame = 139;
constexpr int kSlashLastFrame = 6;

void run_slash(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [&](GameObject& s) {
        s.ymov = -10;
        s.img = kSlashFrame;
        set_effect_box(row, 16, 20);
      }))
    return;
  o.visibility = o.visibility == 255 ? 0 : 255;
  if (o.afra % 5 == 2) spawn_effect(kSwordRainUpper, kTrail, o.cx + GetRandomUpTo(4) - 8, o.cy);
  resolve_player_attack(row);
  if (!still_live(row, kSwordRainUpper)) return;
  if (o.afra > kSlashLastFrame) clear_object(row);
}

void run_trail(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [](GameObject& t) { t.img = kTrailFrame; })) return;
  o.ext -= 0.1f;
  if (o.ext < kGone) clear_object(row);
}

// ---- kinds 123 and 126, the charge auras --------------------------------------------------------

struct Offset {
  int dx, dy;
};

// Where the hand is, by the player's frame.
Offset hand_offset(int frame, int kind) {
  switch (frame) {
    case 38: return {-8, 3};
    case 39: case 45: return {-3, 4};
    case 40: case 44: return {2, 7};
    case 41: case 43: return {12, 3};
    case 42: return {13, -2};
    case 62: case 63: return {0, -5};
    case 70: case 71: return {-4, -19};
    case 78: case 79: return {-9, 0};
    case 94: case 95: return {-16, -1};
    default: return kind == kCobaltCharge ? Offset{18, -2} : Offset{12, 6};
  }
}

Offset sword_tip_offset(int frame) {
  switch (frame) {
    case 38: return {16, 0};
    case 39: return {10, 3};
    case 45: return {11, 3};
    case 62: case 63: return {9, 0};
    case 94: case 95: return {15, -2};
    default: return {-12, 6};
  }
}

// Frames in which the sword is out of sight behind the player.
bool sword_hidden(int frame) {
  return (frame >= 40 && frame <= 44) || frame == 70 || frame == 71 || frame == 78 || frame == 79;
}

struct SparkTier {
  int upgrade;  // attack upgrade needed
  int charge;   // counter needed
  int phase;    // counter mod 8
};
constexpr SparkTier kSparkTiers[] = {{0, 30, 0}, {1, 60, 4}, {2, 90, 2}, {3, 120, 6}};
constexpr float kSparkReach = 50.0f;
constexpr float kSparkSpeed = 4.0f;
constexpr int kSparkLastFrame = 9;

struct AuraKind {
  int kind;
  int aura_frame;
  int spark_frame;
  int release_frames;  // the hidden aura goes once its kind's release counter exceeds this
  int* release;
};

void spawn_sparks(int row, int kind) {
  const int n = g_charge_counter;
  const int upgrade = shop_level(6);
  const GameObject& o = g_objects[row];
  for (int tier = 0; tier < static_cast<int>(std::size(kSparkTiers)); ++tier) {
    const SparkTier& t = kSparkTiers[tier];
    if (upgrade < t.upgrade || n < t.charge || n % 8 != t.phase) continue;
    const int a = wrap_angle(15 * n);
    for (const int angle : {a, wrap_angle(a + 128)}) {
      spawn_effect(kind, kSpark, o.cx + kSparkReach * g_cos_table[angle], o.cy - kSparkReach * g_sin_table[angle],
                   tier, row);
    }
  }
}

void run_aura(int row, const AuraKind& k) {
  GameObject& o = g_objects[row];
  if (!player_present()) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [&](GameObject& a) { a.img = k.aura_frame; })) return;
  const GameObject& p = g_objects[kPlayerRow];
  const bool on_sword = k.kind == kSwordCharge && o.mty2 != 0;
  const Offset off = on_sword ? sword_tip_offset(p.img) : hand_offset(p.img, k.kind);
  const float s = get_facing_sign(kPlayerRow);
  place_centre(row, p.cx + static_cast<float>(off.dx) * s, p.cy + static_cast<float>(off.dy));
  if (on_sword) o.visibility = sword_hidden(p.img) ? 0 : 255;

  // The release: once the button lets go the aura hides, and goes a few frames later.
  if (g_charge_counter == 0) {
    o.visibility = 0;
    *k.release += 1;
    if (*k.release > k.release_frames) clear_object(row);
    return;
  }
  *k.release = 0;

  const bool shown = k.kind != kSwordCharge || o.visibility > 0;
  if (p.mtyp == 0 && shown) spawn_sparks(row, k.kind);
}

// Drawn into the aura that sent it, travelling along with the player.
void run_spark(int row, const AuraKind& k) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [&](GameObject& s) {
        s.img = k.spark_frame;
        const bool parent_is_aura = object_row_valid(s.parent) && g_objects[s.parent].life > 0 &&
                                    g_objects[s.parent].type == kEffectClass && g_objects[s.parent].kind == k.kind &&
                                    g_objects[s.parent].mtyp == kAura;
        // A spark whose aura has gone has nothing to fly into.
        if (parent_is_aura) aim_at_object(row, s.parent, kSparkSpeed);
        else s.life = 0;
      }))
    return;
  if (o.life <= 0 || !player_present()) {
    clear_object(row);
    return;
  }
  const GameObject& p = g_objects[kPlayerRow];
  shift_object(row, p.xmov, p.ymov);
  o.angl += 16;
  o.ext -= 0.05f;
  if (o.afra > kSparkLastFrame) clear_object(row);
}

void run_charge_effect(int row, const AuraKind& k) {
  switch (g_objects[row].mtyp) {
    case kAura: run_aura(row, k); break;
    case kSpark: run_spark(row, k); break;
    default: break;
  }
}

const AuraKind kCobaltAura = {kCobaltCharge, 192, 278, 5, &g_cobalt_charge_release};
const AuraKind kSwordAura = {kSwordCharge, 236, 262, 30, &g_sword_charge_release};

// ---- kind 125, the dash after-image --------------------------------------------------------------

int shadow_frame(int player_frame) {
  const bool costume = get_slot_int(kCostumeOption) == 1;
  switch (player_frame) {
    case 78: return costume ? 27 : 82;
    case 79: return costume ? 28 : 83;
    case 62: case 63: return costume ? 50 : 78;
    case 70: case 71: return costume ? 51 : 79;
    default: return -1;
  }
}

constexpr int kShadowFade = 20;
constexpr int kShadowGone = 10;

}  // namespace

// Flies forward, brakes, then shrinks away; it stops hitting at half size.
void effect::cobalt_fire(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != 0) return;
  if (!set_up_effect(row, [&](GameObject& b) {
        const int level = charged_level(b.mty2);
        const BlastLook& look = kBlastLooks[level];
        b.mty2 = level;
        b.life = level + 1;
        b.img = look.frame;
        set_effect_box(row, look.w, look.h);
        if (level == kTopLevel) b.angl = kTopBlastAngle;
        b.facing = g_objects[kPlayerRow].facing;
        b.xmov = static_cast<float>(2 * g_upgrade_rows[2].level + 5) * get_facing_sign(kPlayerRow);
      }))
    return;
  if (o.ext > kBlastHarmlessScale) {
    resolve_player_attack(row);
    if (!still_live(row, kCobaltFire)) return;
  }
  const int form = g_upgrade_rows[2].level;
  if (o.afra > 3 * form + 5) scale_object_velocity(row, kBlastBrake);
  if (o.afra > 3 * form + 10) o.ext -= kBlastShrink;
  if (o.ext < kGone) clear_object(row);
}

void effect::sword_rain(int row) {
  switch (g_objects[row].mtyp) {
    case kEmitter: run_sword_emitter(row); break;
    case kSword: run_sword(row); break;
    default: break;
  }
}

void effect::cobalt_charge(int row) { run_charge_effect(row, kCobaltAura); }

// The muzzle flash keeps pace with the player until its animation ends or the player turns.
void effect::cobalt_shoot(int row) {
  constexpr int kFirstFrame = 91;
  constexpr int kLastFrame = 94;
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [](GameObject& f) {
        f.img = kFirstFrame;
        f.facing = g_objects[kPlayerRow].facing;
      }))
    return;
  const GameObject& p = g_objects[kPlayerRow];
  if (!player_present() || o.facing != p.facing || (o.img == kLastFrame && o.fram > 2)) {
    clear_object(row);
    return;
  }
  o.xmov = p.xmov;
}

// Stands where the player dashed, copying its dash frame, and fades out.
void effect::zazi_player_shadow(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [&](GameObject& s) {
        const GameObject& p = g_objects[kPlayerRow];
        s.facing = p.facing;
        place_centre(row, s.cx, p.cy - 15);
        // Outside the dash frames it shows nothing and goes on its first call.
        const int frame = shadow_frame(p.img);
        s.img = std::max(frame, 0);
        if (frame < 0) s.visibility = 0;
      }))
    return;
  o.visibility -= kShadowFade;
  if (o.visibility < kShadowGone) clear_object(row);
}

void effect::sword_charge(int row) { run_charge_effect(row, kSwordAura); }

void effect::sword_rain_upper(int row) {
  switch (g_objects[row].mtyp) {
    case kSlash: run_slash(row); break;
    case kTrail: run_trail(row); break;
    default: break;
  }
}
