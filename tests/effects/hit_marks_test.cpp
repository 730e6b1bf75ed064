#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "support/objects_scenario.h"

namespace {

constexpr int kEffectRow = 30;  // where an effect's spawn search starts

// The player stands at (200, 176) in a view whose top-left corner is (0, 0); the effects are
// stepped with the object update alone (no drawing, which would move their frames along).
struct Marks {
  explicit Marks(const ScenarioSetup& setup = {}) : s(setup) {
    s.place_player(200);
    GameCount = 0;
  }
  int spawn(int kind, int mtyp, float x, float y, int mty2 = 0) {
    const int row = spawn_object_row(0, 36, mtyp, x, y, kind, mty2, 0);
    count_live_objects();
    return row;
  }
  // One pass of the stage's share: the objects, then the nearest target while ring item 1 is on.
  void step(bool search_target = true) {
    update_objects();
    if (search_target && g_ring_item == 1) find_nearest_target();
    GameCount += 1;
  }
  static std::vector<int> rows_of(int kind, int mtyp) {
    std::vector<int> rows;
    for (int i = 1; i < kObjectRows; ++i) {
      const GameObject& o = g_objects[i];
      if (o.life > 0 && o.type == 36 && o.kind == kind && o.mtyp == mtyp) rows.push_back(i);
    }
    return rows;
  }
  static bool holds(int row, int kind, int mtyp) {
    const GameObject& o = g_objects[row];
    return o.life > 0 && o.kind == kind && o.mtyp == mtyp;
  }
  ObjectsScenario s;
};

// Direction of a velocity in 256ths of a turn, 0..256.
float direction_of(float x, float y) {
  const double a = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 128.0 / 3.14159265358979323846;
  return static_cast<float>(a < 0 ? a + 256.0 : a);
}

// ---- lifetimes -----------------------------------------------------------------------------------

// Each mark alone: its frame, how many passes it is still there after, and its scale and
// visibility on the last of them. Fading marks count in 32-bit floats: 0.5 less eight times 0.05
// falls just below 0.1.
TEST(HitMarks, LifetimesAndLastLook) {
  struct Case {
    const char* what;
    int kind, mtyp, character;
    int img, shown;
    float last_ext;
    int last_visibility;
  };
  const Case cases[] = {
      {"orbit sparkle", 24, 2, 0, 306, 4, 0.2f, 255},
      {"target blip", 24, 1, 0, 140, 3, 1.0f, 255},
      {"unknown reticle part", 24, 3, 0, -1, 0, 0, 0},
      {"whip", 31, 0, 0, 7, 11, 1.0f, 255},
      {"white-out", 66, 0, 0, 186, 10, 60.0f, 255},
      {"red-out, character 0", 115, 0, 0, 191, 130, 260.0f, 32 + 4 * 130},
      {"red-out, character 1", 115, 0, 1, 181, 130, 260.0f, 32 + 4 * 130},
      {"no-damage root", 87, 0, 0, 146, 7, 0.15f, 255},
      {"no-damage spark", 87, 1, 0, 270, 8, 0.2f, 255},
      {"damage root", 98, 0, 0, 145, 13, 0.15f, 255},
      {"damage chip", 98, 1, 0, 290, 22, 0.12f, 255},
      {"item-hit root", 134, 0, 0, 172, 13, 0.15f, 255},
      {"item-hit chip", 134, 1, 0, 310, 22, 0.12f, 255},
      {"guard core", 110, 1, 0, 19, 10, 1.0f, 255},
      {"guard spinning spark", 110, 2, 0, 311, 22, 0.12f, 255},
      {"guard plain spark", 110, 3, 0, 272, 22, 0.12f, 255},
      {"guard ring", 110, 4, 0, 95, 30, 6.0f, 15},
  };
  for (const Case& c : cases) {
    Marks m({.character = c.character});
    const int row = m.spawn(c.kind, c.mtyp, 200, 110);
    int shown = 0, img = -1, visibility = 0;
    float ext = 0;
    for (int pass = 0; pass < 200; ++pass) {
      m.step();
      if (!Marks::holds(row, c.kind, c.mtyp)) break;
      if (shown == 0) img = g_objects[row].img;
      ext = g_objects[row].ext;
      visibility = g_objects[row].visibility;
      ++shown;
    }
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(img, c.img) << c.what;
    if (c.shown == 0) continue;
    EXPECT_NEAR(ext, c.last_ext, 1e-4) << c.what;
    EXPECT_EQ(visibility, c.last_visibility) << c.what;
  }
}

// ---- search reticle ------------------------------------------------------------------------------

struct ReticleCase {
  const char* what;
  int ring_item;
  float target_x;  // the target moves right and up by (1, -0.5) a frame; 0: no target
  int game_count;
  bool cross, blips;
};

// The controller as the area entry places it, and (optionally) a moving hittable target.
struct Reticle : Marks {
  explicit Reticle(const ReticleCase& c) {
    controller = spawn_object_row(0, 27, 0, 0, 0, 24, 0, 0);
    if (c.target_x > 0) {
      target = s.place_object(22, 200, c.target_x, 150);
      g_objects[target].hittable = 1;
      g_objects[target].xmov = 1.0f;
      g_objects[target].ymov = -0.5f;
    }
    g_ring_item = c.ring_item;
    if (g_ring_item == 1) find_nearest_target();  // the stage's search of the frame before
    GameCount = c.game_count;
  }
  int controller = 0;
  int target = 0;
};

TEST(SearchReticle, CrossBlipsAndFollowing) {
  const ReticleCase cases[] = {
      {"ring 1, target in reach", 1, 300, 0, true, true},
      {"ring 1, target in reach, count past 255", 1, 300, 254, true, true},
      {"ring 1, count wrapped negative", 1, 300, -2, true, true},
      {"ring 1, target out of reach", 1, 380, 40, true, false},
      {"ring 1, no target", 1, 0, 40, true, false},
      {"ring 2", 2, 300, 40, false, false},
      {"no ring item", 0, 300, 40, false, false},
  };
  for (const ReticleCase& c : cases) {
    Reticle r(c);
    const GameObject& p = g_objects[0];
    const GameObject& ctl = g_objects[r.controller];
    for (int k = 0; k < 10; ++k) {
      std::set<int> before;
      for (int i = 0; i < kObjectRows; ++i)
        if (g_objects[i].life > 0) before.insert(i);
      const int count = GameCount;
      r.step();
      // Children of this pass take rows that were free before it (the controller runs first).
      std::vector<int> sparkles, blips;
      for (int i : Marks::rows_of(24, 2))
        if (!before.count(i)) sparkles.push_back(i);
      for (int i : Marks::rows_of(24, 1))
        if (!before.count(i)) blips.push_back(i);

      ASSERT_EQ(sparkles.size(), c.cross ? 4u : 0u) << c.what << " frame " << k;
      const int arms[4] = {0, 128, 64, 192};
      for (int n = 0; n < static_cast<int>(sparkles.size()); ++n) {
        const int a = ((count + arms[n]) % 256 + 256) % 256;
        const GameObject& o = g_objects[sparkles[n]];
        EXPECT_NEAR(o.cx, p.cx + 150 * g_cos_table[a], 1e-3) << c.what << " frame " << k << " arm " << n;
        EXPECT_NEAR(o.cy, p.cy + 150 * g_sin_table[a], 1e-3) << c.what << " frame " << k << " arm " << n;
      }

      ASSERT_EQ(blips.size(), c.blips && k % 3 == 0 ? 1u : 0u) << c.what << " frame " << k;
      if (c.blips) {
        const GameObject& t = g_objects[r.target];
        EXPECT_EQ(ctl.cx, t.cx) << c.what << " frame " << k;
        EXPECT_EQ(ctl.cy, t.cy) << c.what << " frame " << k;
        EXPECT_EQ(ctl.left, ctl.right);
        EXPECT_EQ(ctl.top, ctl.bottom);
        if (!blips.empty()) {
          EXPECT_EQ(g_objects[blips[0]].cx, t.cx) << c.what << " frame " << k;
          EXPECT_EQ(g_objects[blips[0]].cy, t.cy) << c.what << " frame " << k;
        }
      } else {
        EXPECT_EQ(ctl.cx, 0) << c.what;
        EXPECT_EQ(ctl.cy, 0) << c.what;
      }
      EXPECT_EQ(ctl.img, -1) << c.what << ": the controller shows nothing";
    }
    EXPECT_EQ(ctl.life, 1) << c.what;
  }
}

// The slot is the stage's note of a row; a row that has gone or a number outside the table is not
// followed.
TEST(SearchReticle, StaleOrOutOfRangeSlotIsNotFollowed) {
  for (const int slot : {300, 5, kObjectRows}) {
    Reticle r({"", 1, 300, 0, true, true});
    for (int k = 0; k < 4; ++k) {
      g_nearest_enemy_slot = slot;
      g_objects[5].cx = 250;  // a freed row keeps no life
      r.step(false);
    }
    EXPECT_EQ(g_objects[r.controller].cx, 0) << slot;
    EXPECT_EQ(g_objects[r.controller].cy, 0) << slot;
    EXPECT_TRUE(Marks::rows_of(24, 1).empty()) << slot;
    EXPECT_FALSE(Marks::rows_of(24, 2).empty()) << slot;
  }
}

// ---- ice shards ----------------------------------------------------------------------------------

// Thrown from up-right of the player (its direction from the player is 230): the first shard flies
// back at the player, the others spread by half, third or quarter turns.
TEST(IceShards, DirectionsByDifficulty) {
  struct Case {
    int difficulty;
    std::vector<int> directions;
  };
  const Case cases[] = {
      {0, {102, 230}},
      {1, {102, 187, 16}},
      {2, {102, 166, 230, 38}},
  };
  for (const Case& c : cases) {
    Marks m({.difficulty = c.difficulty});
    const GameObject& p = g_objects[0];
    std::vector<int> rows;
    for (int i = 0; i < c.difficulty + 2; ++i) rows.push_back(m.spawn(26, i, p.cx + 40, p.cy - 30));
    ASSERT_EQ(static_cast<int>(get_angle_between_objects(rows[0], 0)), 230);
    m.step();
    for (size_t i = 0; i < rows.size(); ++i) {
      const GameObject& o = g_objects[rows[i]];
      const int a = c.directions[i];
      EXPECT_NEAR(o.xmov, 5 * g_cos_table[a], 1e-5) << c.difficulty << " shard " << i;
      EXPECT_NEAR(o.ymov, 5 * g_sin_table[a], 1e-5) << c.difficulty << " shard " << i;
      EXPECT_EQ(o.img, 163);
      EXPECT_EQ(o.contact, 1);
      EXPECT_EQ(o.block_mode, 3);
      EXPECT_EQ(o.right - o.left, 10);
      EXPECT_EQ(o.bottom - o.top, 10);
    }
    // Set once: a frame later, with the player unmoved, the shards keep their course.
    const float xmov = g_objects[rows[0]].xmov;
    m.step();
    EXPECT_EQ(g_objects[rows[0]].xmov, xmov);
  }
}

TEST(IceShards, BounceStopHarmingAt140GoneAt150) {
  Marks m({.difficulty = 0});
  const GameObject& p = g_objects[0];
  m.s.add_block(300, 0, 340, 192, 0);  // a wall ahead of the shard thrown away from the player
  const int away = m.spawn(26, 1, p.cx + 60, p.cy);  // direction 0 from the player: right
  m.step();
  ASSERT_GT(g_objects[away].xmov, 4.9f);
  for (int k = 0; k < 12; ++k) m.step();
  EXPECT_LT(g_objects[away].xmov, -4.9f) << "bounced off the wall";

  // Held in place from here, so only the clock matters.
  const int row = away;
  for (int afra = g_objects[row].afra; afra <= 150; ++afra) {
    g_objects[row].xmov = g_objects[row].ymov = 0;
    m.step();
    const GameObject& o = g_objects[row];
    if (afra >= 150) {
      EXPECT_FALSE(Marks::holds(row, 26, 1));
      break;
    }
    ASSERT_TRUE(Marks::holds(row, 26, 1)) << afra;
    EXPECT_EQ(o.contact, afra < 140 ? 1 : 0) << afra;
    EXPECT_NEAR(o.ext, afra < 140 ? 1.0f : 1.0f - 0.1f * static_cast<float>(afra - 139), 1e-5) << afra;
  }
}

TEST(Whip, BumpsWithAWideFlatBox) {
  Marks m;
  const int row = m.spawn(31, 0, 200, 110);
  m.step();
  const GameObject& o = g_objects[row];
  EXPECT_EQ(o.contact, 2);
  EXPECT_EQ(o.right - o.left, 60);
  EXPECT_EQ(o.bottom - o.top, 4);  // half of 5 is 2 each way
}

// ---- guard flash ---------------------------------------------------------------------------------

TEST(GuardFlash, RootLeavesRingCoreAndSixPairsOfSparks) {
  Marks m;
  const GameObject& p = g_objects[0];
  const int root = m.spawn(110, 0, p.cx, p.cy);
  ASSERT_EQ(root, kEffectRow);
  m.step();
  EXPECT_FALSE(Marks::holds(root, 110, 0)) << "the root removes itself";

  const std::vector<int> rings = Marks::rows_of(110, 4);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_GE(rings[0], 20);
  EXPECT_LT(rings[0], kEffectRow);
  EXPECT_EQ(g_objects[rings[0]].cx, p.cx);
  EXPECT_EQ(g_objects[rings[0]].cy, p.cy - 24);

  // From row 30 in spawn order: the core, then spinning and plain sparks by turns.
  std::vector<int> mtyps;
  for (int i = kEffectRow; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life <= 0) continue;
    mtyps.push_back(o.mtyp);
    EXPECT_EQ(o.kind, 110);
    EXPECT_EQ(o.parent, 0);
    EXPECT_EQ(o.cx, p.cx);
    EXPECT_EQ(o.cy, p.cy);
  }
  EXPECT_EQ(mtyps, (std::vector<int>{1, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3}));
}

TEST(GuardFlash, CoreBlinksAfterFrame5) {
  Marks m;
  const int core = m.spawn(110, 1, 200, 176);
  std::vector<int> visibility;
  while (Marks::holds(core, 110, 1) && visibility.size() < 20) {
    m.step();
    if (Marks::holds(core, 110, 1)) visibility.push_back(g_objects[core].visibility);
  }
  EXPECT_EQ(visibility, (std::vector<int>{255, 255, 255, 255, 255, 255, 0, 255, 0, 255}));
}

TEST(GuardFlash, SparksSlowTurnAndShrink) {
  Marks m;
  std::vector<int> spinning, plain;
  for (int i = 0; i < 6; ++i) {
    spinning.push_back(m.spawn(110, 2, 200, 110));
    plain.push_back(m.spawn(110, 3, 200, 110));
  }
  m.step();
  for (const int row : spinning) {
    const GameObject& o = g_objects[row];
    EXPECT_EQ(o.img, 311);
    const float speed = std::hypot(o.xmov, o.ymov) / 0.9f;  // slowed once already
    EXPECT_NEAR(speed, std::round(speed), 1e-4);
    EXPECT_GE(speed, 1 - 1e-4);
    EXPECT_LE(speed, 4 + 1e-4);
    EXPECT_EQ(o.angl, std::floor(o.angl));
    EXPECT_GE(o.angl, 4);
    EXPECT_LE(o.angl, 255 + 4);
    EXPECT_TRUE(o.facing == 0 || o.facing == 1);
  }
  for (const int row : plain) {
    const GameObject& o = g_objects[row];
    EXPECT_EQ(o.img, 272);
    const float steps = (std::hypot(o.xmov, o.ymov) / 0.9f - 0.5f) / 0.1f;  // 0.5 + 0.1 x 0..15
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_GE(steps, -1e-3);
    EXPECT_LE(steps, 15 + 1e-3);
    EXPECT_EQ(o.angl, 0);
  }
  // The next call slows them by a tenth again, turns the spinning ones by 4 and shrinks them all.
  const GameObject& s0 = g_objects[spinning[0]];
  const GameObject& p0 = g_objects[plain[0]];
  const float angl = s0.angl, sx = s0.xmov, px = p0.xmov;
  m.step();
  EXPECT_EQ(s0.angl, angl + 4);
  EXPECT_FLOAT_EQ(s0.xmov, sx * 0.9f);
  EXPECT_FLOAT_EQ(p0.xmov, px * 0.9f);
  EXPECT_EQ(p0.angl, 0);
  EXPECT_NEAR(s0.ext, 0.92f, 1e-6);
  EXPECT_NEAR(p0.ext, 0.92f, 1e-6);
}

// ---- hit marks -----------------------------------------------------------------------------------

// A root scatters four children of its kind at its centre; the chips of a damaging hit fly to the
// side the attack travelled (mty2 = its facing, 1 right) and fall, the no-damage sparks anywhere.
TEST(HitMarks, RootsScatterChildrenToTheAttacksSide) {
  struct Case {
    int kind, mty2;
    int root_img, child_img, child_mty2;
    float root_ext;                // after the first call
    float min_dir, max_dir;        // the children's directions (256ths, lifted past 256 on the right)
    float min_speed, max_speed;
    float gravity;
  };
  const Case cases[] = {
      {98, 0, 145, 290, 0, 0.75f, 80, 192, 1, 7, 0.4f},
      {98, 1, 145, 290, 1, 0.75f, 192, 304, 1, 7, 0.4f},
      {134, 0, 172, 310, 0, 0.75f, 80, 192, 1, 7, 0.4f},
      {134, 1, 172, 310, 1, 0.75f, 192, 304, 1, 7, 0.4f},
      {87, 1, 146, 270, 0, 0.45f, 0, 256, 0, 2, 0},
  };
  for (const Case& c : cases) {
    Marks m;  // random seed 1
    const int root = m.spawn(c.kind, 0, 200, 110, c.mty2);
    m.step();
    EXPECT_EQ(g_objects[root].img, c.root_img) << c.kind;
    EXPECT_NEAR(g_objects[root].ext, c.root_ext, 1e-6) << c.kind;
    const std::vector<int> children = Marks::rows_of(c.kind, 1);
    ASSERT_EQ(children.size(), 4u) << c.kind;
    for (const int row : children) {
      EXPECT_EQ(g_objects[row].mty2, c.child_mty2) << c.kind;
      EXPECT_EQ(g_objects[row].parent, 0) << c.kind;
      EXPECT_EQ(g_objects[row].cx, 200);
      EXPECT_EQ(g_objects[row].cy, 110);
    }
    m.step();
    for (const int row : children) {
      const GameObject& o = g_objects[row];
      EXPECT_EQ(o.img, c.child_img) << c.kind;
      EXPECT_EQ(o.gravity, c.gravity) << c.kind;
      const float ymov = o.ymov - o.gravity * 0.3f;  // the fall after the set-up call
      float dir = direction_of(o.xmov, ymov);
      if (c.min_dir >= 192 && dir < 64) dir += 256;
      EXPECT_GE(dir, c.min_dir - 0.01f) << c.kind << " mty2 " << c.mty2;
      EXPECT_LE(dir, c.max_dir + 0.01f) << c.kind << " mty2 " << c.mty2;
      const float speed = std::hypot(o.xmov, ymov);
      EXPECT_GE(speed, c.min_speed - 1e-4) << c.kind;
      EXPECT_LE(speed, c.max_speed + 1e-4) << c.kind;
    }
    if (c.gravity == 0) continue;
    // Ten frames on, every chip is on the attack's side of the hit.
    for (int k = 0; k < 10; ++k) m.step();
    for (const int row : children) {
      ASSERT_TRUE(Marks::holds(row, c.kind, 1));
      const float cx = g_objects[row].cx;
      EXPECT_TRUE(c.mty2 == 1 ? cx >= 200 - 1e-3f : cx <= 200 + 1e-3f) << c.kind << " mty2 " << c.mty2 << " x " << cx;
    }
  }
}

}  // namespace
