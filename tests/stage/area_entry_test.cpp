// Entering an area on its three roads, with what each area places and patches.
#include <gtest/gtest.h>

#include <vector>

#include "support/stage_run.h"

namespace {

TEST(AreaEntry, FreshRoadHidesThePlayerUntilItDropsIn) {
  StageRun run;
  // A fresh start in area 0 puts the view at (128, 352) and the player 200 right and 110 below it,
  // at (328, 462).
  run.start(0);
  const GameObject& p = run.player();
  EXPECT_EQ(wx, 128);
  EXPECT_EQ(wy, 352);
  EXPECT_EQ(p.cx, 328);
  EXPECT_EQ(p.cy, 462);
  EXPECT_EQ(p.visibility, 0);
  EXPECT_EQ(p.frozen, 1);
  EXPECT_EQ(p.act, kActFall);
  EXPECT_EQ(AreaCount, 0);
  EXPECT_EQ(g_player_drop_timer, 115);
  EXPECT_EQ(count_effect_rows(15), 1);  // the start effect at the player
  EXPECT_EQ(count_effect_rows(13), 5);
  ASSERT_GE(find_effect_row(12), 0);
  EXPECT_EQ(g_objects[find_effect_row(12)].cx, 18560);

  // The player stays hidden while the drop timer runs down. The pass after it reaches 1 shows the
  // player, unfreezes it and starts it falling at −4.
  run.step_until([] { return g_player_drop_timer == 1; });
  EXPECT_EQ(run.player().visibility, 0);
  run.step(1);
  EXPECT_EQ(run.player().visibility, 255);
  EXPECT_EQ(run.player().frozen, 0);
  EXPECT_EQ(run.player().ymov, -4.0f);
}

TEST(AreaEntry, CarriedAndRespawnRoads) {
  StageRun run;
  // Writes room 1's tables before starting, because this test enters the boss room by hand.
  StageRun::write_room_tables(1);
  run.start(0);
  g_upgrade_rows[0].level = 2;
  g_upgrade_rows[5].level = 1;
  g_ring_item = 3;

  // Through the exit into the boss room: life, treasure and levels carry over.
  Area = 1;
  // Entry kind 1 with carried values: life, treasure and the power timer are taken from the
  // g_carried_ values. Those values are zeroed afterwards, and upgrade levels are kept.
  g_area_entry_kind = 1;
  g_carried_life = 3;
  g_carried_tres = 40;
  g_carried_power_timer = 77;
  fill_area_tables(1);
  enter_area();
  EXPECT_EQ(run.player().life, 3);
  EXPECT_EQ(run.player().tres, 40);
  EXPECT_EQ(g_power_timer, 77);
  EXPECT_EQ(g_carried_life, 0);
  EXPECT_EQ(g_carried_tres, 0);
  EXPECT_EQ(g_upgrade_rows[0].level, 2);
  EXPECT_EQ(AreaCount, -1);
  EXPECT_EQ(g_player_drop_timer, 0);
  EXPECT_EQ(run.player().visibility, 255);
  EXPECT_EQ(count_effect_rows(108), 1);  // the shield mark
  EXPECT_EQ(g_objects[g_boss_row].type, 24);
  EXPECT_EQ(g_objects[g_boss_row].cx, 504);

  // A death: the tres of the last hit, reset levels, no ring item, 48 px lower.
  g_tres_at_death = 17;
  // The same entry kind, called again now that the first entry has zeroed the carried values. The
  // player lands 48 lower, at cy 240, and takes its treasure from g_tres_at_death. Levels and the
  // ring item are reset, and the 108 row is gone.
  enter_area();
  EXPECT_EQ(run.player().tres, 17);
  EXPECT_EQ(run.player().cy, 192 + 48);
  EXPECT_EQ(g_upgrade_rows[0].level, 0);
  EXPECT_EQ(g_upgrade_rows[5].level, 0);
  EXPECT_EQ(g_ring_item, 0);
  EXPECT_EQ(count_effect_rows(108), 0);
}

TEST(AreaEntry, RespawnInAStagePartStartsAtTheCheckpoint) {
  StageRun run;
  run.start(12);
  g_area_entry_kind = 1;
  g_intro_passed = 1;
  // Each StartPoint picks a checkpoint view. The player goes 200 right and 158 below it, the fresh
  // road's 110 plus 48: point 1 views (8436, 320) and puts the player at (8636, 478). The intro
  // flag is kept.
  for (const auto& [point, x, y] : std::vector<std::tuple<int, float, float>>{{0, 32, 128}, {1, 8436, 320}, {2, 15576, 224}}) {
    StartPoint = point;
    enter_area();
    EXPECT_EQ(wx, x);
    EXPECT_EQ(wy, y);
    EXPECT_EQ(run.player().cx, x + 200);
    EXPECT_EQ(run.player().cy, y + 110 + 48);
    EXPECT_EQ(g_intro_passed, 1);
  }
}

TEST(AreaEntry, BossGaugeMaximumByAreaAndDifficulty) {
  StageRun run;
  // Difficulty 0 or 1 gives 150 in areas 1 and 11 and 250 in areas 13, 15 and 17; difficulty 2
  // doubles these, to 300 in area 1 and 500 in area 17.
  for (const auto& [area, difficulty, life] : std::vector<std::tuple<int, int, int>>{
           {1, 1, 150}, {11, 0, 150}, {13, 1, 250}, {15, 1, 250}, {17, 1, 250}, {1, 2, 300}, {17, 2, 500}}) {
    run.slot().difficulty = difficulty;
    Area = area;
    enter_area();
    EXPECT_EQ(g_boss_max_life, life) << area << " " << difficulty;
  }
}

TEST(AreaEntry, PortalHallShowsTheRematchesLeftOrTheFinalPortal) {
  StageRun run;
  run.start(16);
  // Area 16 opens with type 12 rows found for the indices 0 to 5 and none for 6, and row 4 sits at
  // cy 250.
  for (int k = 0; k < 6; ++k) EXPECT_GE(find_effect_row(12, -1, k), 0) << k;
  EXPECT_EQ(find_effect_row(12, -1, 6), -1);
  EXPECT_EQ(g_objects[find_effect_row(12, -1, 4)].cy, 250);

  // With every portal flag set, re-entering leaves a single type 12 row, found at index 6.
  for (int& flag : g_portal_flags) flag = 1;
  enter_area();
  EXPECT_EQ(count_effect_rows(12), 1);
  EXPECT_GE(find_effect_row(12, -1, 6), 0);
}

TEST(AreaEntry, LastStagePartChestNeedsEveryEarlierPureSyega) {
  StageRun run;
  run.start(12);
  EXPECT_EQ(count_effect_rows(133), 0);
  EXPECT_LT(g_chest_positions[0], 0);
  // The chest (type 133) appears only once pure_syega 0 to 11 are all set, at position 12704.
  // Setting index 12 as well removes it again on the next entry.
  for (int i = 0; i < 12; ++i) run.slot().pure_syega[i] = 1;
  enter_area();
  EXPECT_EQ(g_chest_positions[0], 12704);
  EXPECT_EQ(count_effect_rows(133), 1);
  run.slot().pure_syega[12] = 1;
  enter_area();
  EXPECT_EQ(count_effect_rows(133), 0);
  // In area 12, upgrade row 5 costs 150 and has a maximum level of 1.
  EXPECT_EQ(g_upgrade_rows[5].cost, 150);
  EXPECT_EQ(g_upgrade_rows[5].max_level, 1);
}

TEST(AreaEntry, RestoresBrokenBlocksAndSwitchArt) {
  StageRun run;
  run.start(0);
  g_block_coll_count = 2;
  // A block collision of type 9999 is restored to 1004 on entry, while 1009 is left as it is.
  g_block_colls[0] = {100, 100, 132, 228, 9999};
  g_block_colls[1] = {200, 100, 232, 228, 1009};
  g_block_position_count = 1;
  // This block position reads as not hidden after entry, and the key flag is cleared.
  g_block_positions[0] = {100, 100, 5, 0, -1, 0};
  g_key_flag = 1;
  enter_area();
  EXPECT_EQ(g_block_colls[0].type, 1004);
  EXPECT_EQ(g_block_colls[1].type, 1009);
  EXPECT_EQ(g_block_positions[0].hidden, 0);
  EXPECT_EQ(g_key_flag, 0);

  // Area 12 patches the switch art up to and including the first block past x 6000.
  Area = 12;
  g_block_position_count = 4;
  // Worked numbers for the area 12 patch: kind 100 at x 100 and at x 6001 become 101, and kind 201
  // at x 200 becomes 200. The row at x 7000 lies past the first block beyond 6000 and keeps kind
  // 100.
  g_block_positions[0] = {100, 0, 100, 0, 0, 0};
  g_block_positions[1] = {200, 0, 201, 0, 0, 0};
  g_block_positions[2] = {6001, 0, 100, 0, 0, 0};
  g_block_positions[3] = {7000, 0, 100, 0, 0, 0};
  enter_area();
  EXPECT_EQ(g_block_positions[0].kind, 101);
  EXPECT_EQ(g_block_positions[1].kind, 200);
  EXPECT_EQ(g_block_positions[2].kind, 101);
  EXPECT_EQ(g_block_positions[3].kind, 100);
}

TEST(AreaEntry, ARespawnAfterTheFightBeganReturnsToTheIntroPose) {
  StageRun run;
  StageRun::write_room_tables(17);
  run.start(17);
  g_boss_phase = kPhaseFight;
  g_stage_substate = 0;
  g_final_second_fight = 1;
  // Entry kind 2 during the fight: the boss goes back to the intro pose with substate 2, the
  // second-fight flag is cleared, and the player stands with no jump.
  g_area_entry_kind = 2;
  enter_area();
  EXPECT_EQ(g_boss_phase, kPhaseIntroPose);
  EXPECT_EQ(g_stage_substate, 2);
  EXPECT_EQ(g_final_second_fight, 0);
  EXPECT_EQ(run.player().act, kActStand);
  EXPECT_EQ(run.player().jump, 0);
}

}  // namespace
