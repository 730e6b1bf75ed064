// The shots and projectiles of stage objects: spears, arrows, books, drops, fire, wind, ice, a
// boomerang, bubbles, bones, rings of magic and the blue bird's shots. Each sets itself up on its
// first call and then flies, spins or fades until a block, the cull, its timer or a guard ends it.
// Their block reactions (splash, particles, ice pieces, the landed bone) belong to the block
// collision.
#include <initializer_list>

#include "effects/effect_helpers.h"
#include "shell/shell.h"

namespace {

// Effect kinds this family spawns or recognises.
constexpr int kArea03KoakumaShot = 39;
constexpr int kMiniShot = 54;
constexpr int kArea04Magic = 67;
constexpr int kBlueBirdAttack = 103;

// Stage-object kinds that spawn shots whose set-up reads them, and the skeleton the skull becomes.
constexpr int kSpearThrowerKinds[] = {7, 25};
constexpr int kBookKind = 9;
constexpr int kBlowerKind = 14;
constexpr int kArcherKind = 24;
constexpr int kKoakumaKind = 30;
constexpr int kSkeletonKind = 33;
constexpr int kCrabKind = 47;
constexpr int kBoneThrowerKind = 53;

constexpr int kPlayerRow = 0;
constexpr int kPlacementMtypBase = 3000;  // an mtyp that ties a stage object to a placement row

// Sub-kinds (mtyp) of the kinds that have a shot and a decoration.
constexpr int kShot = 0;
constexpr int kTrail = 1;
constexpr int kMagicRoot = 0;
constexpr int kMagicRing = 1;
constexpr int kBoneFlying = 0;

float sgn(const GameObject& o) { return o.facing != 0 ? 1.0f : -1.0f; }

bool is_stage_object(const GameObject& o) { return o.type >= 21 && o.type <= 23; }

// A shot that takes its facing from its spawner: the spawner must still be the live object of an
// expected kind; a row that has been freed or reused is no spawner.
bool parent_is(const GameObject& child, std::initializer_list<int> kinds, bool effect) {
  const int p = child.parent;
  if (!object_row_valid(p)) return false;
  const GameObject& o = g_objects[p];
  if (o.life <= 0 || (effect ? o.type != kEffectClass : !is_stage_object(o))) return false;
  for (int k : kinds)
    if (o.kind == k) return true;
  return false;
}

// Copies the spawner's facing, or ends the shot when the spawner is stale. False when ended.
bool take_parent_facing(int row, std::initializer_list<int> kinds, bool effect = false) {
  GameObject& o = g_objects[row];
  if (!parent_is(o, kinds, effect)) {
    clear_object(row);
    return false;
  }
  o.facing = g_objects[o.parent].facing;
  return true;
}

// A set-up that may end the shot (a stale spawner): runs `s`, and reports whether the row still
// holds the shot and goes on to its every-frame rules.
template <typename SetUp>
bool set_up_shot(int row, SetUp s) {
  const int kind = g_objects[row].kind;
  const bool go_on = set_up_effect(row, s);
  return go_on && g_objects[row].life > 0 && g_objects[row].kind == kind;
}

// ---- kind 41, the skull ------------------------------------------------------------------------

constexpr int kSkullShakeFrom = 180;
constexpr int kSkullHatchAt = 240;

}  // namespace

void effect::yari_shot(int row) {
  struct Launch {
    float x, y, angl;
  };
  static constexpr Launch kLaunches[] = {{4, -4, 32}, {3, -8, 56}, {3.5f, -6, 44}};
  GameObject& o = g_objects[row];
  if (!set_up_shot(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 20, 10, 2, {1, 0, 1, 2});
        if (!take_parent_facing(row, {kSpearThrowerKinds[0], kSpearThrowerKinds[1]})) return;
        // Three throws; any other mtyp is held to the nearest.
        const Launch& l = kLaunches[s.mtyp < 0 ? 0 : s.mtyp > 2 ? 2 : s.mtyp];
        s.xmov = l.x * sgn(s);
        s.ymov = l.y;
        s.angl = l.angl;
      }))
    return;
  o.angl -= 2;  // the spear tips over along its arc
}

void effect::down_shot(int row) {
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 184, 2, 20, {1, 0, 0, 2});
    s.ymov = 8;
  });
}

void effect::area0_book_shot(int row) {
  set_up_shot(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 18, 30, 26, {1, 0, 0, 2});
    if (!take_parent_facing(row, {kBookKind})) return;
    s.xmov = 6 * sgn(s);
  });
}

void effect::water_shot(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp == kShot) {
    if (!set_up_effect(row, [row](GameObject& s) {
          set_up_effect_frame(s, row, 182, 20, 6, {1, 2, 1, 2});
          s.ymov = -6;
        }))
      return;
    if (o.ymov > 0) o.angl = 128;  // the drop turns over as it falls
    return;
  }
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 270, 0, 0, {0, 0, 1, 2});
    fly(row, 144 + GetRandomUpTo(96), 3);
    s.ext = 0.75f;
  });
}

void effect::fire(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 32, 24, 24, {1, 0, -0.2f, 0});
        // Down and away from its own facing, which is 0 as spawned: 109, down and to the left.
        fly(row, static_cast<int>(64 - 45 * sgn(s)), 6);
        s.ext = 0.5f;
      }))
    return;
  scale_object_velocity(row, 0.95f);
  if (o.ext < 1) o.ext += 0.05f;
  if (o.afra == 24) {
    o.img = 36;
    o.fram = 0;
  }
  if (o.afra >= 36) o.contact = 0;
  end_when(row, o.afra >= 40);
}

void effect::wind(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_shot(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 4, 20, 12, {0, 0, 0, 0});
        if (!take_parent_facing(row, {kBlowerKind})) return;
        s.xmov = 8 * sgn(s);
        s.ext = 0;
      }))
    return;
  if (o.ext < 1) o.ext += 0.2f;
  if (o.afra >= 9) o.visibility -= 6;
  if (check_objects_overlap(row, kPlayerRow) == 1) g_objects[kPlayerRow].conveyor_push = sgn(o);
  end_when(row, o.visibility < 10);
}

void effect::drop_ice(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 275, 12, 12, {1, 0, 1, 2});
        fly(row, 16 * (s.mtyp + 11), 5);  // 176, 192 or 208
        if (s.mtyp == 0) s.facing = 1;
      }))
    return;
  o.angl += 20;
}

void effect::arrow(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_shot(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 174, 6, 6, {1, 0, 0, 2});
        if (!take_parent_facing(row, {kArcherKind})) return;
        s.angl = static_cast<float>(wrap_angle(32 * s.mtyp - 32));
      }))
    return;
  // Re-aimed from its own heading only, so it keeps flying whatever happens to the archer.
  const int a = static_cast<int>(o.angl);
  fly(row, o.facing == 0 ? a + 128 : 256 - a, 6);
}

void effect::boom(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) { set_up_effect_frame(s, row, 69, 6, 6, {1, 0, 0, 0}); })) return;
  o.xmov = -9 * g_cos_table[wrap_angle(4 * o.afra)];
  o.ymov = -3 * g_cos_table[wrap_angle(8 * o.afra)];
  o.angl -= 16;
  end_when(row, o.afra > 31);
}

void effect::straight_yari(int row) {
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 20, 4, 4, {1, 0, 0, 2});
    s.facing = s.mtyp;
    s.xmov = 6 * sgn(s);
  });
}

void effect::area03_koakuma_shot(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp == kShot) {
    if (!set_up_shot(row, [row](GameObject& s) {
          set_up_effect_frame(s, row, 148, 12, 12, {1, 0, 0, 2});
          if (!take_parent_facing(row, {kKoakumaKind})) return;
          s.xmov = 4 * sgn(s);
          s.ymov = 4;
        }))
      return;
    if (o.afra % 2 == 1) {
      const int a = GetRandomUpTo(255);
      const float r = static_cast<float>(GetRandomUpTo(5));
      spawn_effect(kArea03KoakumaShot, kTrail, o.cx + r * g_cos_table[a], o.cy + r * g_sin_table[a], 0, row);
    }
    return;
  }
  if (!set_up_shot(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 290, 0, 0, {0, 0, 0, 0});
        if (!take_parent_facing(row, {kArea03KoakumaShot}, true)) return;
        s.ext = 0.8f;
      }))
    return;
  o.angl += 248;
  o.ext -= 0.03f;
  end_when(row, o.ext < 0.1f);
}

void effect::kakashi_shot(int row) {
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 297, 4, 4, {1, 0, 0, 2});
    s.ext = 2;
    s.angl = static_cast<float>(wrap_angle(32 * s.mtyp));
    fly(row, 32 * (s.mtyp + 4), 4);  // 128 left through 192 up to 256 right
  });
}

void effect::skall(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 175, 16, 16, {0, 0, 1, 1});
        face_player(row);
        s.facing = s.mtyp;
        s.ymov = -5;
        s.jump = 1;
      }))
    return;
  if (o.jump > 0) o.angl += 16;  // tumbles until it lands
  if (o.afra >= kSkullShakeFrom) o.xmov = o.afra % 2 == 0 ? 2.0f : -2.0f;
  if (o.afra == kSkullHatchAt) {
    const float cx = o.cx, cy = o.cy;
    const int placement = o.parent;
    const int skeleton =
        spawn_object_row(0, kStageObjectClass, placement + kPlacementMtypBase, cx, cy, kSkeletonKind, 0, 0);
    if (skeleton != row) clear_object(row);
  }
}

void effect::mini_shot(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 300, 0, 0, {1, 0, 0, 2});
        // From the player toward the shot, turned round: toward the player.
        fly(row, static_cast<int>(get_angle_between_objects(row, kPlayerRow) + 128), 2);
      }))
    return;
  o.angl += 248;
}

void effect::mini_shot_lead(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 300, 0, 0, {1, 0, 0, 2});
        fly(row, s.mtyp, 2);
      }))
    return;
  o.angl += 16;
}

void effect::screw_shot(int row) {
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 210, 8, 8, {1, 0, 0, 2});
    aim_at_player(row, 2, 0);
    s.angl = 0;
  });
}

void effect::snow_ball(int row) {
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 67, 6, 6, {1, 1, 1, 2});
    s.tres = 1;
    s.facing = s.mtyp;
    fly(row, static_cast<int>(192 + 45 * sgn(s)), 5);  // 237 or 147
  });
}

void effect::drop_ice_big(int row) {
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 189, 16, 16, {1, 1, 1, 2});
    s.tres = 1;
  });
}

void effect::area04_magic(int row) {
  constexpr int kRingShots = 16;
  GameObject& o = g_objects[row];
  if (o.mtyp == kMagicRoot) {
    o.type = kEffectClass;
    const float cx = o.cx, cy = o.cy;
    bool took_row = false;
    for (int k = 0; k < kRingShots; ++k) took_row |= spawn_effect(kArea04Magic, kMagicRing, cx, cy, k, 0) == row;
    // With the table full a shot may have taken this row (row 255); that shot stays.
    if (!took_row) clear_object(row);
    return;
  }
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 271, 2, 2, {1, 0, 0, 0});
      }))
    return;
  if (o.xmov == 0 && o.ymov == 0) {
    o.img = 271;
    fly(row, 16 * o.mty2, 5);
  }
  if (o.afra >= 8) o.ext -= 0.2f;
  if (o.afra >= 10) o.contact = 0;  // only the first ten frames hurt
  end_when(row, o.afra >= 12);
}

void effect::kani_shot(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_shot(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 299, 12, 12, {1, 0, -0.25f, 2});
        if (!take_parent_facing(row, {kCrabKind})) return;
        s.xmov = static_cast<float>(5 + GetRandomUpTo(5)) * sgn(s);
        s.ymov = 0.05f * static_cast<float>(GetRandomUpTo(20));
      }))
    return;
  scale_object_velocity(row, 0.95f);
  if (o.afra > 60) {
    o.contact = 0;
    o.ext -= 0.1f;
  }
  end_when(row, o.afra > 70);
}

void effect::bone_shot(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp == kBoneFlying) {
    if (!set_up_shot(row, [row](GameObject& s) {
          set_up_effect_frame(s, row, 69, 18, 18, {1, 0, 1, 2});
          if (!take_parent_facing(row, {kBoneThrowerKind})) return;
          s.xmov = 3 * sgn(s);
          s.ymov = -8;
        }))
      return;
    o.angl -= 16;
    return;
  }
  // Landed: lies still and harmful for 31 frames.
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 75, 14, 14, {1, 0, 0, 0});
        s.facing = s.mty2;
      }))
    return;
  end_when(row, o.afra > 30);
}

void effect::candle_shot(int row) {
  set_up_effect(row, [row](GameObject& s) { set_up_effect_frame(s, row, 274, 2, 2, {1, 0, 1, 2}); });
}

void effect::monkey_shot(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 301, 16, 16, {1, 2, 1, 2});
        s.xmov = -3;
        s.ymov = -2;
      }))
    return;
  o.angl += 248;
}

void effect::area05_fire(int row) {
  if (!set_up_effect(row, [row](GameObject& s) { set_up_effect_frame(s, row, 32, 32, 32, {1, 0, 0, 0}); })) return;
  end_when(row, !parent_is(g_objects[row], {kMiniShot}, true));
}

void effect::area05_drop_fire(int row) {
  set_up_effect(row, [row](GameObject& s) {
    set_up_effect_frame(s, row, 32, 2, 2, {1, 0, 1, 2});
    s.ext = 0.4f;
  });
}

void effect::blue_bird_attack(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp == kShot) {
    if (!set_up_effect(row, [row](GameObject& s) {
          set_up_effect_frame(s, row, 83, 2, 2, {1, 0, 0, 2});
          fly(row, 28 * s.mty2 + 100, 5);  // 100, 128 or 156
          s.angl = static_cast<float>(wrap_angle(28 * s.mty2 + 228));
        }))
      return;
    if (o.afra % 3 == 2) spawn_effect(kBlueBirdAttack, kTrail, o.cx, o.cy, 0, 0, 20);
    return;
  }
  if (!set_up_effect(row, [row](GameObject& s) {
        set_up_effect_frame(s, row, 76, 0, 0, {0, 0, 0, 0});
        s.angl = static_cast<float>(GetRandomUpTo(255));
      }))
    return;
  o.ext -= 0.01f;
  end_when(row, o.afra >= 6);
}
