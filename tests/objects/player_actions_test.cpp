/*
 * Checks the player's action state machine through set_player_action and update_player_action.
 * Each case builds a fresh ObjectsScenario, writes player fields, g_dash_active and upgrade levels
 * straight into globals, makes one call and reads act, img, fram, jump or mtyp back. Which weapon
 * row is in use is set by giving one of g_upgrade_rows[2] and g_upgrade_rows[3] level 0 and the
 * other -1, and several expected pictures change with that choice alone. The last two tests run
 * whole frames instead: one shows that afra does not advance while g_stage_substate is nonzero,
 * the other that walking off a ledge makes the player airborne without any jump press.
 */
#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

TEST(PlayerAnimation, StartFramesOfBothCharacters) {
  struct Case {
    int character;
    bool row3;  // the row-3 weapon is in use
    int act, img, fram;
    int img_after, fram_after;
  };
  // Reading two rows: {0, false, 1, 20, 3, 11, 3} has character 0 enter act 1 from img 20 fram 3
  // and expects img 11 with fram kept at 3, while {0, false, 1, 5, 3, 9, 0} starts from img 5 and
  // expects img 9 with fram reset to 0. So the starting picture depends on the picture being left
  // as well as on the action. The final row uses character 2 and expects img and fram unchanged.
  const Case cases[] = {
      {0, false, 0, 12, 3, 0, 0},    {0, false, 1, 20, 3, 11, 3},   {0, false, 1, 5, 3, 9, 0},
      {0, false, 2, 32, 2, 28, 2},   {0, false, 2, 40, 2, 27, 0},   {0, false, 3, 33, 1, 29, 1},
      {0, false, 3, 28, 1, 29, 0},   {0, false, 4, 3, 3, 52, 0},    {0, false, 5, 27, 2, 31, 2},
      {0, false, 6, 31, 2, 31, 2},   {0, false, 7, 0, 2, 7, 0},     {0, false, 8, 12, 2, 21, 2},
      {0, false, 9, 0, 2, 36, 0},    {0, false, 10, 0, 2, 54, 0},   {0, false, 11, 5, 2, 5, 2},
      {1, false, 1, 56, 2, 40, 2},   {1, false, 1, 47, 2, 39, 2},   {1, false, 1, 3, 2, 38, 0},
      {1, false, 2, 66, 1, 63, 1},   {1, false, 2, 69, 1, 63, 1},   {1, false, 2, 70, 1, 62, 0},
      {1, false, 3, 66, 1, 74, 1},   {1, false, 3, 62, 1, 70, 0},   {1, false, 4, 0, 1, 94, 0},
      {1, false, 5, 62, 1, 65, 1},   {1, true, 5, 62, 1, 68, 1},    {1, false, 5, 64, 1, 64, 1},
      {1, false, 6, 70, 1, 73, 1},   {1, true, 6, 71, 1, 77, 1},    {1, false, 7, 0, 1, 7, 0},
      {1, true, 7, 0, 1, 10, 0},     {1, false, 8, 40, 1, 48, 1},   {1, true, 8, 40, 1, 56, 1},
      {1, false, 9, 0, 1, 98, 0},    {1, false, 10, 0, 1, 134, 0},  {1, false, 11, 82, 1, 79, 1},
      {1, true, 11, 85, 1, 79, 1},   {1, false, 11, 3, 1, 78, 0},   {1, false, 12, 78, 1, 81, 1},
      {1, true, 12, 79, 1, 85, 1},   {1, false, 13, 0, 1, 12, 0},   {1, true, 13, 0, 1, 23, 0},
      {1, false, 14, 0, 1, 17, 0},   {1, true, 14, 0, 1, 31, 0},    {2, false, 4, 5, 1, 5, 1},
  };
  for (const Case& c : cases) {
    ObjectsScenario s({.character = c.character});
    // Exactly one of rows 2 and 3 gets level 0 and the other -1, so the row3 flag decides which of
    // them is in use.
    g_upgrade_rows[2].level = c.row3 ? -1 : 0;
    g_upgrade_rows[3].level = c.row3 ? 0 : -1;
    s.player().img = c.img;
    s.player().fram = c.fram;
    // afra starts at 9 so that the check below proves set_player_action zeroes it for every
    // action.
    s.player().afra = 9;
    set_player_action(c.act);
    EXPECT_EQ(s.player().img, c.img_after) << c.character << " act " << c.act << " img " << c.img;
    EXPECT_EQ(s.player().fram, c.fram_after) << c.character << " act " << c.act << " img " << c.img;
    EXPECT_EQ(s.player().act, c.act);
    EXPECT_EQ(s.player().afra, 0);
  }
}

TEST(PlayerActions, TimedExitsAndSpeedChecks) {
  struct Case {
    int act, afra;
    float ymov;
    int dash;
    int act_after, jump_after;
  };
  // Each row is one call. Act 0 becomes 9 at afra 480 but not at 479. On acts 0, 1 and 11 a ymov
  // of 2.5 switches to act 3 and sets jump, while 2.0 does not. Act 2 turns into 3 once ymov is
  // positive. Act 7 ends at afra 8 and act 6 at afra 5. Act 12 goes to 11 with g_dash_active set
  // and to 8 without it. Acts 3, 4, 10 and 13 stay as they are even at afra 900.
  const Case cases[] = {
      {0, 479, 0, 0, 0, 0},  {0, 480, 0, 0, 9, 0},  {0, 10, 2.5f, 0, 3, 1},  {0, 10, 2.0f, 0, 0, 0},
      {1, 10, 2.5f, 0, 3, 1}, {11, 0, 2.5f, 1, 3, 1}, {2, 0, 0.1f, 0, 3, 0},  {2, 0, 0, 0, 2, 0},
      {5, 0, 0.5f, 0, 6, 0},  {5, 5, -1, 0, 2, 0},   {6, 4, 1, 0, 6, 0},     {6, 5, 1, 0, 3, 0},
      {7, 7, 0, 0, 7, 0},     {7, 8, 0, 0, 0, 0},    {8, 8, 0, 0, 1, 0},     {8, 3, 3, 0, 3, 1},
      {12, 8, 0, 1, 11, 0},   {12, 2, 0, 0, 8, 0},   {3, 900, 9, 0, 3, 0},   {4, 900, 0, 0, 4, 0},
      {13, 900, 0, 0, 13, 0}, {10, 900, 0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    ObjectsScenario s({.character = 1});
    s.place_player(100);
    GameObject& p = s.player();
    p.act = c.act;
    p.afra = c.afra;
    p.ymov = c.ymov;
    // jump is cleared before the call, so a 1 afterwards can only come from update_player_action.
    p.jump = 0;
    g_dash_active = c.dash;
    update_player_action();
    EXPECT_EQ(p.act, c.act_after) << "act " << c.act << " afra " << c.afra << " ymov " << c.ymov;
    EXPECT_EQ(p.jump, c.jump_after) << "act " << c.act;
  }
}

TEST(PlayerActions, DashAttackEndingWithTheDashAddsTheWeaponOffset) {
  for (bool row3 : {false, true}) {
    ObjectsScenario s({.character = 1});
    s.place_player(100);
    g_upgrade_rows[2].level = row3 ? -1 : 0;
    g_upgrade_rows[3].level = row3 ? 0 : -1;
    s.player().act = 12;
    s.player().img = row3 ? 84 : 81;
    g_dash_active = 0;
    update_player_action();
    EXPECT_EQ(s.player().act, 8);
    // The picture moves by 8 without the row-3 weapon (81 to 89) and by 16 with it (84 to 100).
    EXPECT_EQ(s.player().img, row3 ? 100 : 89);
  }
}

TEST(PlayerActions, ReleaseEndsOnTheFourthFrameOfItsWeaponsLastPicture) {
  struct Case {
    bool row3;
    int img, fram;
    int act_after;
  };
  // Act 14 ends only when img matches the weapon in use (22 without the row-3 weapon, 37 with it)
  // and fram is 3. The other weapon's picture, or fram 2, keeps act 14. mtyp is expected to be
  // cleared in every case, whether or not the action ended.
  for (const Case c : {Case{false, 22, 3, 0}, Case{false, 22, 2, 14}, Case{true, 37, 3, 0},
                       Case{true, 22, 3, 14}, Case{false, 37, 3, 14}}) {
    ObjectsScenario s({.character = 1});
    s.place_player(100);
    g_upgrade_rows[2].level = c.row3 ? -1 : 0;
    g_upgrade_rows[3].level = c.row3 ? 0 : -1;
    GameObject& p = s.player();
    p.act = 14;
    p.afra = 13;
    p.mtyp = 5;
    p.img = c.img;
    p.fram = c.fram;
    update_player_action();
    EXPECT_EQ(p.act, c.act_after) << c.row3 << " " << c.img << " " << c.fram;
    EXPECT_EQ(p.mtyp, 0);
  }
}

TEST(PlayerActions, LongIdleCountsOnlyFramesOfPlay) {
  ObjectsScenario s;
  s.place_player(100);
  s.settle();
  g_stage_substate = 2;  // an event: everything moves and animates, but afra stands still
  s.frames(600);
  EXPECT_EQ(s.player().act, 0);
  g_stage_substate = 0;
  const int afra = s.player().afra;
  // After the event frames, exactly 480 - afra further frames still leave act 0 and one more
  // switches to act 9. This pins the switch to the frame on which afra reaches 480.
  s.frames(480 - afra);
  EXPECT_EQ(s.player().act, 0);
  s.frame();
  EXPECT_EQ(s.player().act, 9);
  EXPECT_EQ(s.player().img, 36);
}

TEST(PlayerActions, WalkingOffALedgeCountsAsAirborne) {
  ObjectsScenario s;
  // The ledge's top is at y 100 and it ends at x 200, so running right from x 180 carries the
  // player past its end.
  s.add_block(-64, 100, 200, 110, 0);
  s.place_player(180, 84);  // feet on the ledge at y 100
  s.settle();
  ASSERT_EQ(s.player().jump, 0);
  bool fell = false;
  for (int i = 0; i < 60; ++i) {
    s.frame({kButtonRight});
    // Every frame spent in act 3 must also have jump at 1, even though B is never pressed.
    if (s.player().act == 3) {
      fell = true;
      EXPECT_EQ(s.player().jump, 1);
    }
  }
  EXPECT_TRUE(fell);
  EXPECT_EQ(s.player().jump, 0) << "landed on the floor again";
  // Right is still held on landing, so the player is back in act 1.
  EXPECT_EQ(s.player().act, 1);
  EXPECT_GT(s.player().bottom, 190);
}

}  // namespace
