/*
 * Tests update_player_contacts, called directly with a code: 1 in most tests and 99 for the kill
 * request. A Touch fixture places the player at x 300, settles and zeroes every g_buttons entry,
 * and harmful objects are then placed on the player's own spot with a contact value. Across the
 * tests, contact 1 damages and can be guarded, contact 2 pushes the player away without damage,
 * and contact 3 freezes. Results are read from player fields, from effects counted by kind and
 * mtyp, from slot statistics, and from globals such as g_hit_stop_counter and g_death_counter.
 */
#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

// Buttons are written straight into g_buttons here; update_player_contacts is called directly.
struct Touch {
  explicit Touch(const ScenarioSetup& setup = {}) : s(setup) {
    s.place_player(300);
    s.settle();
    std::fill(std::begin(g_buttons), std::end(g_buttons), 0);
  }
  // A live object touching the player.
  int harm(int type, int contact, int kind = 200) {
    // The kind defaults to 200, and the row sits exactly where the player stands, x 300 y 176.
    const int row = s.place_object(type, kind, 300, 176);
    g_objects[row].contact = contact;
    return row;
  }
  // An mtyp of -1 counts effects of every mtyp.
  int count_effects(int kind, int mtyp = -1) const {
    int n = 0;
    for (int i = 1; i < kObjectRows; ++i) {
      const GameObject& o = g_objects[i];
      if (o.life > 0 && o.type == 36 && o.kind == kind && (mtyp < 0 || o.mtyp == mtyp)) ++n;
    }
    return n;
  }
  ObjectsScenario s;
};

TEST(PlayerContacts, DamageByDifficultyAndOptions) {
  struct Case {
    int difficulty;
    bool longer_invincibility, one_hit;
    int life_lost, muteki, spilled, kept;
  };
  const Case cases[] = {
      {0, false, false, 1, 300, 5, 5}, {1, false, false, 1, 120, 3, 3}, {2, false, false, 1, 60, 7, 0},
      {0, true, false, 1, 450, 5, 5},  {1, true, false, 1, 180, 3, 3},  {2, true, false, 1, 90, 7, 0},
      {1, false, true, 99, 120, 3, 3},
  };
  for (const Case& c : cases) {
    ScenarioSetup setup{.difficulty = c.difficulty};
    // Start option 9 raises muteki by half again, 120 to 180 on difficulty 1. Option 8 makes the
    // single hit take 99 of the 200 life.
    if (c.longer_invincibility) setup.start_options.push_back({9, 1});
    if (c.one_hit) setup.start_options.push_back({8, 1});
    Touch t(setup);
    GameObject& p = t.s.player();
    p.life = 200;
    // From tres 7: difficulty 0 leaves 5 and spills five kind-1 effects with mtyp 1, difficulty 1
    // leaves 3 and spills three, and difficulty 2 spills seven and leaves none. g_tres_at_death
    // must equal what is left.
    p.tres = 7;
    t.harm(36, 1);
    update_player_contacts(1);
    EXPECT_EQ(p.life, 200 - c.life_lost) << c.difficulty;
    EXPECT_EQ(p.muteki, c.muteki) << c.difficulty;
    EXPECT_EQ(p.tres, c.kept) << c.difficulty;
    EXPECT_EQ(g_tres_at_death, c.kept);
    EXPECT_EQ(t.count_effects(1, 1), c.spilled) << c.difficulty;
    EXPECT_EQ(p.act, 4);
    EXPECT_EQ(p.mtyp, 1);
    EXPECT_EQ(g_damage_count, 1);
    EXPECT_EQ(t.s.slot().hits_taken, 1);
  }
}

TEST(PlayerContacts, KnockBackSpeeds) {
  struct Case {
    int difficulty, area, facing;
    float xmov, ymov;
  };
  // Difficulty 0 throws the player 1 across and 3 up, and difficulties 1 and 2 throw 2 across and
  // 6 up. Facing 1 gives a negative xmov and facing 0 a positive one. Area 3 scales across by 0.75
  // and up by 0.8, so difficulty 2 there gives -1.5 and -4.8.
  for (const Case c : {Case{0, 2, 1, -1.0f, -3.0f}, Case{1, 2, 0, 2.0f, -6.0f},
                       Case{2, 3, 1, -1.5f, -4.8f}, Case{0, 3, 0, 0.75f, -2.4f}}) {
    Touch t({.difficulty = c.difficulty, .area = c.area});
    t.s.player().facing = c.facing;
    t.s.player().life = 10;
    t.harm(22, 1);
    update_player_contacts(1);
    EXPECT_FLOAT_EQ(t.s.player().xmov, c.xmov) << c.difficulty << " area " << c.area;
    EXPECT_FLOAT_EQ(t.s.player().ymov, c.ymov) << c.difficulty << " area " << c.area;
  }
}

TEST(PlayerContacts, GuardWindow) {
  struct Case {
    int held, option;
    int type, contact;
    bool guards;
  };
  // held is the left button's frame count. With option 13 at 0, counts 1 to 3 guard and 4 does
  // not; option 13 at 1 widens the window so 5 guards and 6 does not. A count of 0 never guards.
  const Case cases[] = {
      {1, 0, 36, 1, true},  {3, 0, 36, 1, true},  {4, 0, 36, 1, false}, {0, 0, 36, 1, false},
      {5, 1, 36, 1, true},  {6, 1, 36, 1, false},
      {2, 0, 22, 1, false},  // an enemy body cannot be guarded
      {2, 0, 36, 2, false},  // nor a bump or freeze effect
  };
  for (const Case& c : cases) {
    Touch t({.difficulty = 1, .start_options = {{13, c.option}}});
    GameObject& p = t.s.player();
    p.life = 10;
    const int shot = t.harm(c.type, c.contact);
    // A distant object shows that a guard freezes other rows as well as the player.
    const int bystander = t.s.place_object(23, 3, 500, 100);
    g_buttons[kButtonLeft] = c.held;
    update_player_contacts(1);
    EXPECT_EQ(g_hit_stop_counter == 1, c.guards) << c.held << " option " << c.option << " type " << c.type;
    if (c.guards) {
      EXPECT_EQ(p.life, 10);
      EXPECT_EQ(p.muteki, 10);
      EXPECT_EQ(p.img, 92);
      EXPECT_EQ(g_objects[shot].life, 0);
      EXPECT_EQ(g_objects[bystander].frozen, 1);
      EXPECT_EQ(p.frozen, 1);
      // A guard spills five kind-1 effects with mtyp 0, unlike the mtyp-1 spill of a hit, and adds
      // one kind-110 effect.
      EXPECT_EQ(t.count_effects(1, 0), 5);
      EXPECT_EQ(t.count_effects(110), 1);
      EXPECT_EQ(t.s.slot().guards, 1);
      EXPECT_EQ(g_common_data.guard_count, 1);
    }
  }
}

TEST(PlayerContacts, GuardHitStopUnfreezesAfterNineFrames) {
  Touch t;
  t.s.player().life = 10;
  t.harm(36, 1);
  g_buttons[kButtonRight] = 1;
  update_player_contacts(1);
  ASSERT_EQ(g_hit_stop_counter, 1);
  // Counting frames from the guard: img changes from 92 to 93 on the third, the player stays
  // frozen through the eighth, and the ninth clears both g_hit_stop_counter and frozen.
  t.s.frames(2);
  EXPECT_EQ(t.s.player().img, 92);
  t.s.frame();
  EXPECT_EQ(t.s.player().img, 93);
  t.s.frames(5);
  EXPECT_EQ(t.s.player().frozen, 1);
  t.s.frame();
  EXPECT_EQ(g_hit_stop_counter, 0);
  EXPECT_EQ(t.s.player().frozen, 0);
}

TEST(PlayerContacts, ShieldAbsorbsAnyContactOnce) {
  for (int contact : {1, 2, 3}) {
    Touch t({.difficulty = 1});
    GameObject& p = t.s.player();
    p.life = 10;
    // Upgrade row 5 is at level 1 and a live kind-108 row exists. One contact of any value uses up
    // the level, ends both the sign and the shot, and gives muteki 60 without any loss of life or
    // freezing.
    g_upgrade_rows[5].level = 1;
    const int sign = spawn_object_row(0, 36, 0, 300, 176, 108, 0, 0);
    count_live_objects();
    const int shot = t.harm(36, contact);
    update_player_contacts(1);
    EXPECT_EQ(g_upgrade_rows[5].level, 0);
    EXPECT_EQ(p.muteki, 60);
    EXPECT_EQ(p.life, 10);
    EXPECT_EQ(p.ice_count, 0);
    EXPECT_EQ(g_objects[sign].life, 0);
    EXPECT_EQ(g_objects[shot].life, 0);
  }
}

TEST(PlayerContacts, FreezeBumpAndTheLowestRowFirst) {
  Touch t;
  GameObject& p = t.s.player();
  p.life = 10;
  g_charge_counter = 40;
  g_dash_active = 1;
  const int ice = t.harm(22, 3);
  // Both rows touch the player. The contact-3 row was placed first, and only it takes effect, so
  // no damage is done on this call.
  t.harm(22, 1);
  update_player_contacts(1);
  EXPECT_EQ(p.ice_count, 1);
  EXPECT_EQ(p.life, 10);
  EXPECT_EQ(p.muteki, 0) << "freezing gives no invincibility";
  EXPECT_EQ(g_charge_counter, 0);
  EXPECT_EQ(g_dash_active, 0);
  // Frozen in ice, a damage contact breaks the ice and hurts.
  g_objects[ice].contact = 0;
  update_player_contacts(1);
  EXPECT_EQ(p.ice_count, 0);
  EXPECT_EQ(p.life, 9);

  Touch b;
  b.s.player().life = 10;
  b.s.player().facing = 0;
  // With facing 0 and upgrade row 0 at level 2, a contact-2 bump gives xmov -8 and ymov -4 and
  // sets mtyp 1 without costing life.
  g_upgrade_rows[0].level = 2;
  b.harm(22, 2);
  update_player_contacts(1);
  EXPECT_FLOAT_EQ(b.s.player().xmov, -8.0f);
  EXPECT_FLOAT_EQ(b.s.player().ymov, -4.0f);
  EXPECT_EQ(b.s.player().mtyp, 1);
  EXPECT_EQ(b.s.player().life, 10);
}

TEST(PlayerContacts, NoContactWhileInvincibleOrBackSteppingButTheKillAlwaysLands) {
  Touch t({.character = 0});
  GameObject& p = t.s.player();
  p.life = 10;
  p.tres = 30;
  t.harm(22, 1);
  p.muteki = 5;
  update_player_contacts(1);
  EXPECT_EQ(p.life, 10);
  p.muteki = 0;
  // With muteki back at 0, img 91 alone is enough for the contact to be skipped.
  p.img = 91;
  update_player_contacts(1);
  EXPECT_EQ(p.life, 10);
  // Code 99 still lands with img at 91. It sets life and tres to 0, starts g_death_counter and
  // freezes the player, with one kind-9 effect.
  update_player_contacts(99);
  EXPECT_EQ(p.life, 0);
  EXPECT_EQ(p.tres, 0);
  EXPECT_EQ(g_death_counter, 1);
  EXPECT_EQ(p.frozen, 1);
  EXPECT_EQ(t.s.slot().deaths, 1);
  EXPECT_EQ(t.count_effects(9), 1);
  update_player_contacts(99);
  EXPECT_EQ(t.s.slot().deaths, 1) << "the death starts once";
}

}  // namespace
