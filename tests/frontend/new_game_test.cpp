// The road from the new-game screen into play, the continue of a saved slot, the slot list, and an
// overwritten slot that comes back when the player backs out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "frontend/new_run.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "stage/stage.h"
#include "support/front_end_road.h"

namespace {

// The slot is in use, with the given character and difficulty and the first `cleared` stage flags
// set. Fixed power-up mode and play time give the byte comparisons fields that differ from a
// cleared slot.
SaveSlot used_slot(int character, int difficulty, int cleared) {
  SaveSlot s = cleared_save_slot();
  s.in_use = 1;
  s.character = character;
  s.difficulty = difficulty;
  s.power_up_mode = 1;
  s.play_time = 123456;
  for (int i = 0; i < cleared; ++i) s.stage_cleared[i] = 1;
  return s;
}

// Compares the raw record with memcmp: the file must be exactly sizeof(SaveSlot) bytes and equal
// to it byte for byte.
bool same_bytes(const std::vector<uint8_t>& file, const SaveSlot& record) {
  return file.size() == sizeof record && std::memcmp(file.data(), &record, sizeof record) == 0;
}

TEST(NewGame, FreshSlotThroughDifficultyCharacterAndPreviewIntoPlay) {
  FrontEndRoad road;
  road.start();
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneDataSelect);
  EXPECT_EQ(g_slot_select_mode, 0);
  // Two Down presses from slot 0 select slot 2.
  road.press(key::Down, 2);
  EXPECT_EQ(g_current_save_slot, 2);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneDifficultySelect);
  EXPECT_EQ(g_menu_cursor, 1) << "the difficulty select opens on normal";
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneCharacterSelect);
  road.press(key::A);  // character 0
  road.press(key::Down);
  // Once the purchase is made, the start curtain is up, but the slot is in use neither in memory
  // nor on disk: the file's int 8 still reads 0.
  road.press(key::A);  // buy with the button too; nothing from the unlock shop is owned
  EXPECT_EQ(g_start_curtain, 1);
  EXPECT_EQ(g_save_slots[2].in_use, 0) << "the slot is in use only once the transition ends";
  EXPECT_EQ(read_save_int(slot_file_path(2), 8), 0);

  // The transition gets at most 70 passes to reach the map.
  ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneStageSelect; }, 70));
  const SaveSlot& slot = g_save_slots[2];
  EXPECT_EQ(slot.in_use, 1);
  EXPECT_EQ(slot.difficulty, 1);
  EXPECT_EQ(slot.character, 0);
  EXPECT_EQ(slot.power_up_mode, 1);
  EXPECT_EQ(g_common_data.last_slot, 2);
  // Ints 8 and 7 of the slot file now read 1, and int 207 of the common data file holds the last
  // slot, 2, so both files were written when the transition ended.
  EXPECT_EQ(read_save_int(slot_file_path(2), 8), 1);
  EXPECT_EQ(read_save_int(slot_file_path(2), 7), 1);
  EXPECT_EQ(read_save_int(slot_file_path(2), 12), 1);
  EXPECT_EQ(read_save_int(kCommonDataFile, 207), 2);
  EXPECT_EQ(g_menu_cursor, 0);
  // road.music() lists the tracks started so far; by the map only track 2 has been started.
  EXPECT_EQ(road.music(), (std::vector<int>{2}));

  // A on the map opens the preview for Area 0. The preview is waited through to state 2 and
  // preview frame 35, and then A starts play within 40 passes.
  road.press(key::A);
  EXPECT_EQ(g_stage_preview_state, 1);
  EXPECT_EQ(Area, 0);
  ASSERT_TRUE(road.step_until([] { return g_stage_preview_state == 2 && g_preview_frame == 35; }, 300));
  road.press(key::A);
  ASSERT_TRUE(road.step_until([] { return g_main_mode == 1; }, 40));
  EXPECT_EQ(g_front_end_scene, kSceneStageSelect) << "the front end comes back to the map";
  EXPECT_EQ(g_scene_frame, 1) << "set to 0 at the start of play, then counted for that frame";
  EXPECT_EQ(g_stage_preview_state, 0);
  EXPECT_EQ(g_boss_phase, 0);
  EXPECT_GT(g_objects[0].life, 0) << "the player is in the area";
  // Starting play adds track 20 and then track 3 after the menus' track 2.
  EXPECT_EQ(road.music(), (std::vector<int>{2, 20, 3}));
  // Five more passes confirm that play goes on and does not drop back to the front end.
  road.step(5);
  EXPECT_EQ(g_main_mode, 1);
}

// The map cursor and the position count follow progress and character. Five cleared gives cursor 0
// of 6 positions, six cleared gives 3 of 7, and seven or eight cleared give 4 of 8.
TEST(DataSelect, ContinueOpensTheMapOnTheEntryForItsProgressAndSavesTheSlotUnchanged) {
  struct Case {
    int cleared, character;
    int map_cursor, positions;
  };
  const Case cases[] = {{5, 0, 0, 6}, {6, 1, 3, 7}, {7, 1, 4, 8}, {8, 0, 4, 8}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    const SaveSlot fixture = used_slot(c.character, 2, c.cleared);
    // Slot 5 is on disk and named as the last slot played, so continue opens on it.
    write_save_slot_file(5, fixture);
    CommonData common = default_common_data();
    common.last_slot = 5;
    write_common_data_file(common);
    road.start();
    road.press(key::Down);
    road.press(key::A);
    ASSERT_EQ(g_front_end_scene, kSceneDataSelect);
    EXPECT_EQ(g_slot_select_mode, 1);
    EXPECT_EQ(g_current_save_slot, 5) << "continue opens on the last slot played";
    road.press(key::A);
    // Substate 10 is where A on a used slot in continue mode leads; from there the map comes
    // within 70 passes.
    EXPECT_EQ(g_menu_substate, 10);
    ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneStageSelect; }, 70));
    EXPECT_EQ(g_menu_cursor, c.map_cursor) << c.cleared << " cleared";
    EXPECT_TRUE(same_bytes(read_bytes(slot_file_path(5)), fixture)) << "a continue writes nothing into the slot";
    EXPECT_EQ(read_save_int(kCommonDataFile, 207), 5);
    EXPECT_EQ(road.music(), (std::vector<int>{2}));
    road.step(1);
    // The position count is only filled in on the pass after the map opens.
    EXPECT_EQ(g_stage_list_count, c.positions);
  }
}

// In continue mode, A on the empty slot 0 leaves the list as it is, with substate 0.
TEST(DataSelect, ContinueRefusesAnEmptySlot) {
  FrontEndRoad road;
  road.start();
  road.press(key::Down);
  road.press(key::A);
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneDataSelect);
  EXPECT_EQ(g_menu_substate, 0);
  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneNewOrContinue);
  EXPECT_EQ(g_menu_cursor, 1) << "back on the item that led there";
}

// A stored last slot from 0 to 15 opens on itself, with list tops 2→0, 7→6 and 15→13. Both 16 and
// -3 fall back to slot 0 with top 0.
TEST(DataSelect, ListOpensAroundTheLastSlotAndABrokenOneFallsBackToTheFirst) {
  struct Case {
    int last_slot, slot, top;
  };
  const Case cases[] = {{0, 0, 0}, {2, 2, 0}, {7, 7, 6}, {15, 15, 13}, {16, 0, 0}, {-3, 0, 0}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    CommonData common = default_common_data();
    common.last_slot = c.last_slot;
    write_common_data_file(common);
    road.start();
    road.press(key::Down);
    road.press(key::A);
    // One more pass lets the list set its cursor and top from the chosen slot.
    road.step(1);
    EXPECT_EQ(g_current_save_slot, c.slot) << "last slot " << c.last_slot;
    EXPECT_EQ(g_menu_cursor, c.slot);
    EXPECT_EQ(g_slot_list_top, c.top);
  }
}

TEST(DataSelect, CursorWrapsOnPressesButHeldRepeatStopsAtTheEnds) {
  FrontEndRoad road;
  road.start();
  road.press(key::A);
  road.press(key::Up);
  // Up from slot 0 wraps to slot 15 and moves the list top to 13.
  EXPECT_EQ(g_menu_cursor, 15);
  EXPECT_EQ(g_slot_list_top, 13);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_slot_list_top, 0);
  road.hold(key::Down, 40);  // the press, then repeats on held counts 18, 24, 30 and 36
  // The press plus four repeats move the cursor from 0 to 5, and the top follows to 3.
  EXPECT_EQ(g_menu_cursor, 5);
  EXPECT_EQ(g_current_save_slot, 5);
  EXPECT_EQ(g_slot_list_top, 3);
  // A free pass releases Down, so the Up hold starts as a fresh press.
  road.step(1);
  road.hold(key::Up, 120);
  EXPECT_EQ(g_menu_cursor, 0) << "held, the list stops at the first slot";
  EXPECT_EQ(g_slot_list_top, 0);
}

TEST(DataSelect, OverwriteThatIsBackedOutOfKeepsTheOldSlot) {
  FrontEndRoad road;
  SaveSlot fixture = used_slot(1, 2, 3);
  fixture.treasure = 1234;
  write_save_slot_file(0, fixture);
  road.start();
  road.press(key::A);
  road.press(key::A);  // slot 0 is used: first question, on no
  EXPECT_EQ(g_menu_substate, 1);
  EXPECT_EQ(g_menu_values[0], 1);
  // A on that default no leaves the question.
  road.press(key::A);
  EXPECT_EQ(g_menu_substate, 0) << "no goes back to the list";
  // A again, Left to yes and A reach the second question in substate 2.
  road.press(key::A);
  road.press(key::Left);
  road.press(key::A);
  EXPECT_EQ(g_menu_substate, 2);
  EXPECT_EQ(g_menu_values[0], 1) << "the second question opens on no again";
  // B on the second question goes back to the list and leaves the stored slot untouched.
  road.press(key::B);
  EXPECT_EQ(g_menu_substate, 0);
  EXPECT_EQ(g_save_slots[0].treasure, 1234);

  // Two yeses lead to the difficulty select with the slot cleared in memory.
  road.press(key::A);
  road.press(key::Left);
  road.press(key::A);
  road.press(key::Left);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneDifficultySelect);
  EXPECT_EQ(g_save_slots[0].in_use, 0) << "the new game works on a cleared slot";
  road.press(key::A);  // on to the character select, then all the way back
  ASSERT_EQ(g_front_end_scene, kSceneCharacterSelect);
  // Two B presses go from the character select back through the difficulty select to the list. The
  // slot must then match the fixture byte for byte, both in memory and in the file.
  road.press(key::B);
  road.press(key::B);
  ASSERT_EQ(g_front_end_scene, kSceneDataSelect);
  EXPECT_EQ(std::memcmp(&g_save_slots[0], &fixture, sizeof fixture), 0) << "the old slot is back";
  EXPECT_TRUE(same_bytes(read_bytes(slot_file_path(0)), fixture));

  // Carried through to the start, the overwrite stands.
  road.press(key::A);
  // Two yeses, then A on the difficulty, the character and the purchase mode, run the new game
  // through to the map.
  road.press(key::Left);
  road.press(key::A);
  road.press(key::Left);
  road.press(key::A);
  road.press(key::A);
  road.press(key::A);
  road.press(key::A);
  ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneStageSelect; }, 70));
  // The new game replaced the slot: treasure and character are 0, the file's int 0 is 0 and its
  // int 7 is 1.
  EXPECT_EQ(g_save_slots[0].treasure, 0);
  EXPECT_EQ(g_save_slots[0].character, 0);
  EXPECT_EQ(read_save_int(slot_file_path(0), 0), 0);
  EXPECT_EQ(read_save_int(slot_file_path(0), 7), 1);
  // B on the map, then Left to yes and A, leave for the new-game screen.
  road.press(key::B);
  road.press(key::Left);
  road.press(key::A);  // quit to the new-game screen: the new slot stays
  EXPECT_EQ(g_front_end_scene, kSceneNewOrContinue);
  EXPECT_EQ(g_save_slots[0].treasure, 0);
}

}  // namespace

namespace {

// The whole road a player takes after switching the game on: loading, the opening (skipped), the
// title and its menu, a new game in the first slot, difficulty, character, the map and the preview.
// The player has earned the first trophy, which opens the hardest difficulty and the second character.
TEST(NewGame, FromPowerOnIntoPlayWithTheKeys) {
  // power_on starts from the loading screen. The trophy flag is set right after it, before the
  // menus that read it are reached.
  FrontEndRoad road;
  road.power_on();
  g_trophy_flags[0] = 1;
  ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneOpening; }, 200));
  // Sixty passes into the opening, then ST skips it to the title within 10 passes.
  road.step(60);
  road.press(key::ST);
  ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneTitle; }, 10));
  road.step(20);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneTitleMenu);
  road.press(key::A);  // the first row: a new game
  ASSERT_EQ(g_front_end_scene, kSceneNewOrContinue);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneDataSelect);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneDifficultySelect);
  // Down from normal, where the select opens, reaches hard, the row the trophy opens.
  road.press(key::Down);
  road.press(key::A);  // hard
  ASSERT_EQ(g_front_end_scene, kSceneCharacterSelect);
  // Right moves to character 1, also opened by the trophy.
  road.press(key::Right);
  road.press(key::A);  // character 1
  road.press(key::A);  // the first purchase mode
  ASSERT_TRUE(road.step_until([] { return g_front_end_scene == kSceneStageSelect; }, 70));
  const SaveSlot& slot = g_save_slots[0];
  EXPECT_EQ(slot.in_use, 1);
  EXPECT_EQ(slot.difficulty, 2);
  EXPECT_EQ(slot.character, 1);
  EXPECT_EQ(g_common_data.last_slot, 0);
  EXPECT_EQ(read_save_int(slot_file_path(0), 8), 1);
  road.press(key::A);
  ASSERT_TRUE(road.step_until([] { return g_stage_preview_state == 2 && g_preview_frame == 35; }, 300));
  road.press(key::A);
  ASSERT_TRUE(road.step_until([] { return g_main_mode == 1; }, 40));
  EXPECT_EQ(Area, 0);
  EXPECT_EQ(stage_character(), 1);
  // Track 0 (the opening's) is already the current one at power-on; then come the title's, the
  // menus', the preview's and the second character's stage track.
  std::string tracks;
  for (int t : road.music()) tracks += std::to_string(t) + " ";
  EXPECT_EQ(tracks, "1 2 20 17 ");
  // Thirty more passes must keep the game in play with the player alive.
  road.step(30);
  EXPECT_EQ(g_main_mode, 1);
  EXPECT_GT(g_objects[0].life, 0);
}

}  // namespace
