// Hit marks, the guard flash, the screen flashes and the search reticle of ring item 1.
#include "effects/effect_helpers.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kEnemySearchEffect = 24;
constexpr int kBlockingEffect = 110;

// Parts of the search reticle (mtyp).
constexpr int kSearchController = 0;
constexpr int kSearchBlip = 1;
constexpr int kSearchSparkle = 2;

// Parts of the hit marks (mtyp).
constexpr int kHitRoot = 0;
constexpr int kHitChip = 1;

// Parts of the guard flash (mtyp).
constexpr int kGuardRoot = 0;
constexpr int kGuardCore = 1;
constexpr int kGuardSpinningSpark = 2;
constexpr int kGuardPlainSpark = 3;
constexpr int kGuardRing = 4;

constexpr int kNoParent = -1;  // the child keeps whatever parent its row held

constexpr float kGone = 0.1f;  // a fading mark below this scale is removed

// Lowers the row's scale by `step`; removes the row once it is too small to see. True when removed.
bool fade_out(int row, float step) {
  GameObject& o = g_objects[row];
  o.ext -= step;
  if (o.ext >= kGone) return false;
  clear_object(row);
  return true;
}

// ---- search reticle ----------------------------------------------------------------------------

constexpr float kSearchReach = 150.0f;
constexpr int kSearchBlipPeriod = 3;
constexpr int kCrossArms[4] = {0, 128, 64, 192};  // spawn order of the four sparkles

// The controller never sets itself up (no picture): it lays the turning cross around the player and
// rides on the nearest target, marking it every few frames.
void run_search_controller(int row) {
  if (g_ring_item != 1) return;
  const GameObject& p = g_objects[0];
  const int turn = wrap_angle(GameCount);  // the pass count runs past 255 and may wrap negative
  for (const int arm : kCrossArms) {
    const int a = wrap_angle(turn + arm);
    spawn_effect(kEnemySearchEffect, kSearchSparkle, p.cx + kSearchReach * g_cos_table[a],
                 p.cy + kSearchReach * g_sin_table[a], 0, kNoParent);
  }

  // The slot is kept by the stage once a frame; the row may have gone since.
  const int target = g_nearest_enemy_slot;
  if (target <= 0 || target >= kObjectRows || g_objects[target].life <= 0) return;
  GameObject& o = g_objects[row];
  o.left = o.right = o.cx = g_objects[target].cx;
  o.top = o.bottom = o.cy = g_objects[target].cy;
  if (o.afra % kSearchBlipPeriod == 0) spawn_effect(kEnemySearchEffect, kSearchBlip, o.cx, o.cy, 0, kNoParent);
}

// ---- hit marks -----------------------------------------------------------------------------------

// A root shows a flash that shrinks away and scatters four children of its own kind on its first
// call; the children fly off by themselves.
void run_hit_root(int row, int frame, float scale, int child_mty2) {
  if (!set_up_effect(row, [&](GameObject& o) {
        o.img = frame;
        o.ext = scale;
        for (int i = 0; i < 4; ++i) spawn_effect(o.kind, kHitChip, o.cx, o.cy, child_mty2, 0);
      }))
    return;
  fade_out(row, 0.05f);
}

struct HitLook {
  int root_frame;
  int chip_frame;
};

// Kinds 98 and 134: the chips fly off to the side the attack was travelling (mty2 = its facing) and
// fall.
void run_damage_mark(int row, HitLook look) {
  GameObject& o = g_objects[row];
  if (o.mtyp == kHitRoot) {
    run_hit_root(row, look.root_frame, 0.8f, o.mty2);
    return;
  }
  if (o.mtyp != kHitChip) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [&](GameObject& c) {
        c.img = look.chip_frame;
        c.gravity = 0.4f;
        // 80..192 sweeps the left half, 192..304 the right half.
        const int direction = (c.mty2 == 0 ? 80 : 192) + GetRandomUpTo(112);
        const float speed = 1.0f + 0.1f * static_cast<float>(GetRandomUpTo(60));
        set_velocity_from_angle(wrap_angle(direction), speed, row);
      }))
    return;
  fade_out(row, 0.04f);
}

// ---- guard flash ---------------------------------------------------------------------------------

void spawn_guard_flash(const GameObject& root) {
  const GameObject& p = g_objects[0];
  spawn_effect(kBlockingEffect, kGuardRing, p.cx, p.cy - 24, 0, kNoParent);  // from row 20
  spawn_effect(kBlockingEffect, kGuardCore, root.cx, root.cy, 0, 0);
  for (int i = 0; i < 6; ++i) {
    spawn_effect(kBlockingEffect, kGuardSpinningSpark, root.cx, root.cy, 0, 0);
    spawn_effect(kBlockingEffect, kGuardPlainSpark, root.cx, root.cy, 0, 0);
  }
}

// The sparks slow down and shrink away; only the spinning ones turn.
void run_guard_spark(int row, bool spinning) {
  if (!set_up_effect(row, [&](GameObject& o) {
        if (spinning) {
          o.img = 311;
          o.angl = static_cast<float>(GetRandomUpTo(255));
          o.facing = GetRandomUpTo(1);
          const int direction = GetRandomUpTo(255);
          const float speed = 1.0f + static_cast<float>(GetRandomUpTo(3));
          set_velocity_from_angle(direction, speed, row);
        } else {
          o.img = 272;
          const int direction = GetRandomUpTo(255);
          const float speed = 0.5f + 0.1f * static_cast<float>(GetRandomUpTo(15));
          set_velocity_from_angle(direction, speed, row);
        }
      }))
    return;
  GameObject& o = g_objects[row];
  if (spinning) o.angl += 4.0f;
  scale_object_velocity(row, 0.9f);
  fade_out(row, 0.04f);
}

void run_guard_core(int row) {
  if (!set_up_effect(row, [](GameObject& o) {
        o.img = 19;
        o.ext = 0.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  o.ext += 0.1f;
  if (o.afra > 5) o.visibility = o.visibility > 0 ? 0 : 255;  // blinks
  if (o.afra >= 10) clear_object(row);
}

// Grows while it thins: drawn as visibility / 32 stacked copies.
void run_guard_ring(int row) {
  if (!set_up_effect(row, [](GameObject& o) {
        o.img = 95;  // of the second effect sheet
        o.ext = 0.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  o.ext += 0.2f;
  o.visibility -= 8;
  if (o.visibility < 10) clear_object(row);
}

}  // namespace

// ---- the kinds -----------------------------------------------------------------------------------

void effect::enemy_serch(int row) {
  GameObject& o = g_objects[row];
  switch (o.mtyp) {
    case kSearchController:
      run_search_controller(row);
      return;
    case kSearchBlip:
      if (!set_up_effect(row, [](GameObject& b) { b.img = 140; })) return;
      if (o.afra >= 3) clear_object(row);
      return;
    case kSearchSparkle:
      if (!set_up_effect(row, [](GameObject& s) { s.img = 306; })) return;
      fade_out(row, 0.2f);
      return;
    default:
      clear_object(row);  // nothing else would ever end a row that is never culled
      return;
  }
}

// Shards thrown back by a defeated ice spirit, aimed from the player's side: a line through the
// player on difficulty 0, a third- or quarter-turn fan on the harder ones, the first at the player.
void effect::ice(int row) {
  if (!set_up_effect(row, [row](GameObject& o) {
        o.img = 163;
        set_effect_box(row, 10, 10);
        o.contact = 1;
        o.block_mode = 3;  // bounces off walls
        const int away = static_cast<int>(get_angle_between_objects(row, 0));
        const int index = wrap_angle(o.mtyp);  // every spread below repeats within 256 shards
        int direction;
        switch (stage_difficulty()) {
          case 0: direction = away + 128 * (index + 1); break;
          case 1: direction = away + 128 + 85 * index; break;
          default: direction = away + 64 * (index + 2); break;
        }
        set_velocity_from_angle(wrap_angle(direction), 5.0f, row);
      }))
    return;
  GameObject& o = g_objects[row];
  if (o.afra >= 140) {
    o.contact = 0;
    o.ext -= 0.1f;
  }
  if (o.afra >= 150) clear_object(row);
}

void effect::whip(int row) {
  if (!set_up_effect(row, [row](GameObject& o) {
        o.img = 7;
        set_effect_box(row, 60, 5);
        o.contact = 2;  // bumps the player
      }))
    return;
  if (g_objects[row].afra > 10) clear_object(row);
}

void effect::white_out(int row) {
  if (!set_up_effect(row, [](GameObject& o) {
        o.img = 186;
        o.ext = 0.0f;
      }))
    return;
  GameObject& o = g_objects[row];
  o.ext += 6.0f;
  if (o.afra >= 10) clear_object(row);
}

void effect::no_damage(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp == kHitRoot) {
    run_hit_root(row, 146, 0.5f, 0);
    return;
  }
  if (o.mtyp != kHitChip) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 270;
        const int direction = GetRandomUpTo(255);
        const float speed = 0.1f * static_cast<float>(GetRandomUpTo(20));
        set_velocity_from_angle(direction, speed, row);
      }))
    return;
  fade_out(row, 0.1f);
}

void effect::damage(int row) { run_damage_mark(row, {145, 290}); }

void effect::syega_damage(int row) { run_damage_mark(row, {172, 310}); }

void effect::blocking(int row) {
  GameObject& o = g_objects[row];
  switch (o.mtyp) {
    case kGuardRoot:
      spawn_guard_flash(o);
      clear_object(row);
      return;
    case kGuardCore: run_guard_core(row); return;
    case kGuardSpinningSpark: run_guard_spark(row, true); return;
    case kGuardPlainSpark: run_guard_spark(row, false); return;
    case kGuardRing: run_guard_ring(row); return;
    default: clear_object(row); return;
  }
}

void effect::red_out(int row) {
  if (!set_up_effect(row, [](GameObject& o) {
        o.img = stage_character() == 0 ? 191 : 181;
        o.ext = 0.0f;
        o.visibility = 32;
      }))
    return;
  GameObject& o = g_objects[row];
  o.ext += 2.0f;
  o.visibility += 4;
  if (o.afra >= 130) clear_object(row);
}
