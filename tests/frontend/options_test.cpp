// The options menu and its pages played with keys: each page opening on the slot in use, the store
// question (every slot or defaults only), button reassignment, the sound levels heard at once, and
// the system options that act as they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "front_end_run.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "resources/sprite_tables.h"
#include "support/front_end_road.h"
#include "support/ogg_fixture.h"

namespace {

// The slot the menu is opened on; its settings are given values unlike the defaults so a page can
// be seen to load from it.
constexpr int kSlotInUse = 3;
// A slot the setup leaves alone, so it shows what the defaults-only answer keeps and what
// every-slot overwrites.
constexpr int kOtherSlot = 5;
// Index, as read by read_save_int, of the first settings entry in a slot file; the tests add an
// entry number to it, such as 18 for the camera lead.
constexpr int kSettingsInSlot = 800;
// The same starting index for the settings block in the common data file.
constexpr int kSettingsInCommon = 233;

// Slot 3 in play with options unlike the defaults, then the options menu reached from the title menu.
void open_options_menu(FrontEndRoad& road) {
  // The slot and menu globals are written only after start, so they are the values the run reads.
  road.start();
  g_current_save_slot = kSlotInUse;
  SettingsBlock& s = g_save_slots[kSlotInUse].settings;
  // Assignment type 1 as kButtonB, kButtonA, kButtonY, kButtonX; the ButtonConfig tests read these
  // as 5, 4, 6, 7, with the last two entries unused at -1.
  const int type1[8] = {kButtonB, kButtonA, kButtonY, kButtonX, kButtonL, kButtonR, -1, -1};
  std::copy(std::begin(type1), std::end(type1), s.action_buttons);
  s.assignment_type = 1;
  s.variable_jump = 0;
  s.camera_lead = 0;
  s.camera_delay = 2;
  s.music_level = 3;
  s.se_level = 4;
  s.voice_level = 0;
  s.action_voice_level = 2;
  // Window size 3 and language 1 are set so the system page can be seen to open on them.
  g_common_data.window_size = 3;
  g_language = 1;
  g_front_end_scene = kSceneTitleMenu;
  g_menu_cursor = 0;
  // From row 0 of the title menu, Down reaches row 1, the Options row, which is the row B later
  // returns to.
  road.press(key::Down);
  road.press(key::A);
  ASSERT_EQ(g_front_end_scene, kSceneOptionsMenu);
  ASSERT_EQ(g_menu_cursor, 0);
}

void open_page(FrontEndRoad& road, int item) {
  open_options_menu(road);
  // Each item's page is reached by pressing Down `item` times from row 0, so item numbers are menu
  // rows.
  road.press(key::Down, item);
  road.press(key::A);
}

// Both keys down on the same pass.
void press_together(FrontEndRoad& road, std::initializer_list<int> keys) {
  // Both keys are held for a single pass, and two passes are run so that pass is read before the
  // test checks the result.
  road.harness().hold_next(1, keys);
  road.step(2);
}

// For example, entry 18 is the camera lead and entry 20 the music level, as the tests below read
// them.
int stored_setting(int entry) { return read_save_int(kCommonDataFile, kSettingsInCommon + entry); }
// Entries read this way include 0 for the first action button and 17 for the variable jump.
int stored_slot_setting(int slot, int entry) { return read_save_int(slot_file_path(slot), kSettingsInSlot + entry); }

// The brace list holds two pointers, which cannot become ints, so this is the range constructor: a
// copy of the first four entries, the face-button rows.
std::vector<int> custom_rows() { return {g_custom_assignment, g_custom_assignment + 4}; }

// Short tones for sound effects, so a test can tell which one a press started.
class MenuSounds {
 public:
  explicit MenuSounds(std::initializer_list<int> numbers) : numbers_(numbers) {
    for (int n : numbers_) {
      const std::string path = "se_test/se" + std::to_string(n) + ".ogg";
      write_bytes(path, "", 0);
      // Each number gets its own tone file, and its handle goes into g_se_handles[n], the table
      // the menu plays from.
      EXPECT_TRUE(fixture::write_ogg(path, kMixRate, {{0.5, 0.2}}));
      g_se_handles[n] = LoadSoundFile(path.c_str(), 3, -1);
      EXPECT_GT(g_se_handles[n], 0);
    }
  }
  // The sounds that a press of `key` started.
  std::vector<int> of_press(FrontEndRoad& road, int key) const {
    // Everything is stopped first, so a sound still ringing from an earlier press is not counted.
    for (int n : numbers_) StopSound(g_se_handles[n]);
    road.press(key);
    std::vector<int> playing;
    for (int n : numbers_) {
      // Only a return of exactly 1 counts as playing.
      if (IsSoundPlaying(g_se_handles[n]) == 1) playing.push_back(n);
    }
    return playing;
  }

 private:
  std::vector<int> numbers_;
};

// ---- options menu ----

TEST(OptionsMenu, EachItemOpensItsPageOnTheSlotInUseAndBComesBackToIt) {
  struct Case {
    int item, scene, cursor;
    // Only the first values.size() entries are compared, so an empty list checks nothing.
    std::vector<int> values;  // the page's first work values
  };
  const Case cases[] = {
      {0, kSceneButtonConfig, 1, {}},
      {1, kSceneJumpOption, 0, {}},
      {2, kSceneCameraOptions, 0, {0, 2}},
      {3, kSceneSoundOptions, 0, {3, 4, 0, 2}},
      {4, kSceneSystemOptions, 0, {3, 1, 0}},  // window size, language, keyboard only
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_page(road, c.item);
    EXPECT_EQ(g_front_end_scene, c.scene) << "item " << c.item;
    EXPECT_EQ(g_menu_cursor, c.cursor) << "item " << c.item;
    // Camera gives lead and delay, sound gives the four levels, and system gives the three values,
    // all from slot 3 and the common data.
    EXPECT_EQ(std::vector<int>(g_menu_values, g_menu_values + c.values.size()), c.values) << "item " << c.item;
    road.press(key::B);
    EXPECT_EQ(g_front_end_scene, kSceneOptionsMenu) << "item " << c.item;
    // B returns the cursor to the row of the page it came from.
    EXPECT_EQ(g_menu_cursor, c.item);
  }
}

TEST(OptionsMenu, CursorWrapsBothWays) {
  FrontEndRoad road;
  open_options_menu(road);
  // The menu has five rows, so Up from row 0 wraps to row 4 and Down from row 4 wraps back to 0.
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 4);
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0);
}

TEST(OptionsMenu, BWritesEverySaveFileEvenWithNothingChanged) {
  FrontEndRoad road;
  open_options_menu(road);
  // Memory holds what no file has yet.
  g_common_data.Syega = 4321;
  // Slots 5 and 15, and trophy flag 3, are changed only in memory; B on the options menu must
  // write each of these files for the reads below to match.
  g_save_slots[kOtherSlot].treasure = 77;
  g_save_slots[15].treasure = 15;
  g_trophy_flags[3] = 1;
  road.press(key::B);
  EXPECT_EQ(g_front_end_scene, kSceneTitleMenu);
  EXPECT_EQ(g_menu_cursor, 1) << "on the title menu's Options row";
  // Entry 0 of the common file holds the Syega, and entry 0 of a slot file holds its treasure.
  EXPECT_EQ(read_save_int(kCommonDataFile, 0), 4321);
  EXPECT_EQ(read_save_int(slot_file_path(kOtherSlot), 0), 77);
  EXPECT_EQ(read_save_int(slot_file_path(15), 0), 15);
  EXPECT_EQ(read_save_int(kTrophyFile, 3), 1);
}

// ---- the store question (camera page: slot 3 has lead 0, the defaults and other slots 2) ----

TEST(OptionsConfirmation, AnswersStoreIntoTheDefaultsAndOnRequestEverySlot) {
  // kEverySlot is reached with Up on the question and kDefaultsOnly with Down; with neither
  // chosen, A does nothing.
  enum Outcome { kNothing, kEverySlot, kDefaultsOnly };
  struct Case {
    std::initializer_list<int> keys;  // after Right (lead 1) and A (question open)
    Outcome outcome;
    int scene, dialog_open;
  };
  const Case cases[] = {
      {{key::A}, kNothing, kSceneCameraOptions, 1},  // no answer chosen yet
      {{key::Up, key::A}, kEverySlot, kSceneOptionsMenu, 0},
      {{key::Down, key::A}, kDefaultsOnly, kSceneOptionsMenu, 0},
      {{key::Down, key::Up, key::A}, kEverySlot, kSceneOptionsMenu, 0},
      {{key::Up, key::Down, key::Down, key::A}, kDefaultsOnly, kSceneOptionsMenu, 0},
      {{key::Down, key::B}, kNothing, kSceneCameraOptions, 0},  // B keeps the page and its edits
      {{key::B, key::B}, kNothing, kSceneOptionsMenu, 0},
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_page(road, kOptionCamera);
    road.press(key::Right);
    road.press(key::A);
    ASSERT_EQ(g_option_dialog_open, 1);
    for (int k : c.keys) road.press(k);
    // The case's index in the array, found by pointer difference, labels each failure.
    const int n = static_cast<int>(&c - cases);
    EXPECT_EQ(g_front_end_scene, c.scene) << "case " << n;
    EXPECT_EQ(g_option_dialog_open, c.dialog_open) << "case " << n;
    if (g_front_end_scene == kSceneCameraOptions) {
      EXPECT_EQ(g_menu_values[0], 1) << "the edit stays on the page";
    } else {
      EXPECT_EQ(g_menu_cursor, kOptionCamera) << "case " << n;
    }
    // The defaults start at lead 2; a stored answer writes the edited lead 1.
    const int defaults = c.outcome == kNothing ? 2 : 1;
    EXPECT_EQ(g_common_data.default_settings.camera_lead, defaults) << "case " << n;
    // Slot 3 started at lead 0, so it reads 1 only when every slot was written.
    EXPECT_EQ(g_save_slots[kSlotInUse].settings.camera_lead, c.outcome == kEverySlot ? 1 : 0) << "case " << n;
    EXPECT_EQ(g_save_slots[kOtherSlot].settings.camera_lead, c.outcome == kEverySlot ? 1 : 2) << "case " << n;
    // The delay row is stored too, as the page showed it: slot 3's 2.
    EXPECT_EQ(g_common_data.default_settings.camera_delay, c.outcome == kNothing ? 1 : 2) << "case " << n;
    // The other slot's delay starts at 1 and becomes 2 only with every slot, since the page showed
    // slot 3's delay of 2.
    EXPECT_EQ(g_save_slots[kOtherSlot].settings.camera_delay, c.outcome == kEverySlot ? 2 : 1) << "case " << n;
    if (c.outcome != kNothing) {
      // Entry 18 is the camera lead; either answer writes the file at once, not when the menu is
      // left.
      EXPECT_EQ(stored_setting(18), 1) << "saved at once";
      EXPECT_EQ(stored_slot_setting(kOtherSlot, 18), c.outcome == kEverySlot ? 1 : 2);
      EXPECT_EQ(stored_slot_setting(kSlotInUse, 18), c.outcome == kEverySlot ? 1 : 0);
    }
  }
}

// ---- jump and camera pages ----

TEST(OptionsJump, ChoiceStopsAtBothEndsAndIsStoredEverywhere) {
  FrontEndRoad road;
  open_page(road, kOptionJump);
  // Up on row 0 stays there and Down twice stops at row 1: this page clamps its cursor, unlike the
  // options menu.
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 0);
  road.press(key::Down, 2);
  EXPECT_EQ(g_menu_cursor, 1);
  road.press(key::Up);
  // A on row 0 opens the question; Up then chooses every slot and the second A stores a variable
  // jump of 0.
  road.press(key::A);
  road.press(key::Up);
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneOptionsMenu);
  EXPECT_EQ(g_menu_cursor, kOptionJump);
  EXPECT_EQ(g_common_data.default_settings.variable_jump, 0);
  // Each slot file's entry 17, the variable jump, is checked for that 0.
  for (int slot = 0; slot < kSavedSlots; ++slot) EXPECT_EQ(stored_slot_setting(slot, 17), 0) << slot;
}

TEST(OptionsCamera, ValuesWrapOnTheRowUnderTheCursor) {
  struct Case {
    std::initializer_list<int> keys;
    int lead, delay, row;
  };
  const Case cases[] = {
      {{key::Left}, 2, 2, 0},  {{key::Right, key::Right}, 2, 2, 0},  // lead 0: Left wraps to 2
      {{key::Down, key::Right}, 0, 0, 1},                           // delay 2: Right wraps to 0
      {{key::Down, key::Left, key::Up, key::Right}, 1, 1, 0},       {{key::Up, key::Down, key::Down}, 0, 2, 1},
  };
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_page(road, kOptionCamera);
    for (int k : c.keys) road.press(k);
    EXPECT_EQ(g_menu_values[0], c.lead);
    EXPECT_EQ(g_menu_values[1], c.delay);
    EXPECT_EQ(g_menu_cursor, c.row);
  }
  FrontEndRoad road;
  open_page(road, kOptionCamera);
  // Down and Left on one pass: the delay drops from 2 to 1 and the lead stays 0, so the move is
  // applied before the value change.
  press_together(road, {key::Down, key::Left});
  EXPECT_EQ(g_menu_values[1], 1) << "the value change acts on the row the move reached";
  EXPECT_EQ(g_menu_values[0], 0);
}

// ---- sound page (slot 3: music 3, effects 4, voice 0, action voice 2) ----

TEST(OptionsSound, LevelsWrapAndUpWithDownOnOneFrameStays) {
  FrontEndRoad road;
  open_page(road, kOptionSound);
  road.press(key::Right);  // music 3 -> 4
  road.press(key::Right);  // -> 0
  EXPECT_EQ(g_menu_values[0], 0);
  road.press(key::Down);
  road.press(key::Right);  // effects 4 -> 0
  EXPECT_EQ(g_menu_values[1], 0);
  // From row 1, Up twice gives row 0 and then wraps to row 3, the last of four.
  road.press(key::Up, 2);  // row 3
  road.press(key::Left);   // action voice 2 -> 1
  EXPECT_EQ(g_menu_cursor, 3);
  EXPECT_EQ(g_menu_values[3], 1);
  // Down from row 3 wraps to row 0.
  road.press(key::Down);
  road.press(key::Left);  // music 0 -> 4
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_menu_values[0], 4);
  press_together(road, {key::Up, key::Down});
  // Up and Down on one pass cancel out, leaving row 0.
  EXPECT_EQ(g_menu_cursor, 0) << "each moved once";
}

TEST(OptionsSound, StoringDefaultsOnlyLeavesTheSlotsLevels) {
  FrontEndRoad road;
  open_page(road, kOptionSound);
  // Music level 3 to 2, then Down and Left take the effects level from 4 to 3.
  road.press(key::Left);  // music 2
  road.press(key::Down);
  road.press(key::Left);  // effects 3
  road.press(key::A);
  ASSERT_EQ(g_option_dialog_open, 1);
  EXPECT_EQ(g_menu_values[6], 100) << "the sound page keeps its answer after the levels";
  // Down on the question chooses defaults only.
  road.press(key::Down);
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneOptionsMenu);
  EXPECT_EQ(g_menu_cursor, kOptionSound);
  const SettingsBlock& d = g_common_data.default_settings;
  // The defaults take the edited levels, while the voice levels keep slot 3's 0 and 2 as the page
  // loaded them.
  EXPECT_EQ(std::vector<int>({d.music_level, d.se_level, d.voice_level, d.action_voice_level}),
            std::vector<int>({2, 3, 0, 2}));
  // Entry 20 is the music level in the common file; slot 3's file keeps its own 3.
  EXPECT_EQ(stored_setting(20), 2);
  EXPECT_EQ(stored_setting(22), 0) << "entry 22 is not a level";
  EXPECT_EQ(stored_slot_setting(kSlotInUse, 20), 3);
  EXPECT_EQ(stored_slot_setting(kOtherSlot, 21), 1);
}

// The sound page plays its tests at the levels being edited, not the stored ones.
TEST(OptionsSound, EditedLevelsPlayAtTheVolumeOfTheLevel) {
  struct Case {
    SoundKind kind;
    int per_level;
  };
  // Volume per level step: music 60, effects 75, action voice 60, talk voice 100. Level 4 thus
  // gives 240, 300, 240 and 400.
  for (const Case c : {Case{SoundKind::kMusic, 60}, Case{SoundKind::kEffect, 75},
                       Case{SoundKind::kActionVoice, 60}, Case{SoundKind::kTalkVoice, 100}}) {
    for (int level = 0; level <= 4; ++level) {
      const float f = level_volume_fraction(c.kind, level);
      // Music goes through the fade volume; the other kinds go through sound_volume with their
      // kind.
      const int volume = c.kind == SoundKind::kMusic ? music_fade_volume(f) : sound_volume(c.kind, f);
      EXPECT_EQ(volume, c.per_level * level) << static_cast<int>(c.kind) << " level " << level;
    }
  }
}

// Music heard on the sound page: the edited level at once, the slot's level again after B.
TEST(OptionsSound, MusicFollowsTheEditedLevelAndBRestoresTheSlots) {
  auto peak = [] {
    size_t frames = 0;
    const int16_t* audio = HeadlessFrameAudio(&frames);
    int p = 0;
    // Two samples per frame are scanned, and the largest magnitude is kept.
    for (size_t i = 0; i < 2 * frames; ++i) p = std::max(p, std::abs(static_cast<int>(audio[i])));
    return p;
  };
  FrontEndRun run;
  FrontEndRun::write_music(1, 10.0);
  run.start_in(kSceneOptionsMenu);
  // Level 1 is the slot's own music level, the one B should restore.
  g_save_slots[0].settings.music_level = 1;
  play_music(1, 0);
  // Ten passes let the music play before its peak is measured.
  run.step(10);
  const int slot_level = peak();
  ASSERT_GT(slot_level, 0);
  // Three Downs reach row 3, the sound page, and Z confirms.
  run.press({scan::kDown});
  run.press({scan::kDown});
  run.press({scan::kDown});
  run.press({scan::kZ});
  ASSERT_EQ(g_front_end_scene, kSceneSoundOptions);
  // Left takes the music level from 1 to 0 on the first row.
  run.press({scan::kLeft});
  run.step(5);
  EXPECT_EQ(peak(), 0) << "level 0 silences the music at once";
  // Two Rights give level 2, twice the slot's 1, so the peak must be over 1.5 times the slot's
  // peak.
  run.press({scan::kRight});
  run.press({scan::kRight});
  run.step(5);
  EXPECT_GT(peak(), slot_level * 3 / 2) << "level 2 is louder than the slot's 1";
  // X backs out like B: the page closes with no question, and the music returns to the slot's
  // level.
  run.press({scan::kX});
  run.step(5);
  EXPECT_EQ(g_front_end_scene, kSceneOptionsMenu);
  EXPECT_NEAR(peak(), slot_level, slot_level / 10) << "back at the slot's level";
  EXPECT_TRUE(FrontEndRun::music_playing(1));
}

// ---- button assignment (slot 3 on type 1; the defaults are type 0: Y, B, A, X) ----

TEST(ButtonConfig, PresetTypesStoreTheirButtonsButSlotsKeepTheirType) {
  struct Case {
    std::initializer_list<int> keys;
    int type, answer;
  };
  const Case cases[] = {
      {{key::A, key::Up, key::A}, 1, 0},
      {{key::Up, key::A, key::Down, key::A}, 0, 1},
  };
  // The buttons of types 0 and 1: Y, B, A, X and B, A, Y, X, then 8 and 9, then two unused
  // entries.
  const std::vector<int> presets[2] = {{6, 5, 4, 7, 8, 9, -1, -1}, {5, 4, 6, 7, 8, 9, -1, -1}};
  for (const Case& c : cases) {
    FrontEndRoad road;
    open_page(road, kOptionButtons);
    // Type 2 is given to the other slot so the test can see that no answer rewrites a slot's type.
    g_save_slots[kOtherSlot].settings.assignment_type = 2;
    for (int k : c.keys) road.press(k);
    EXPECT_EQ(g_front_end_scene, kSceneOptionsMenu);
    EXPECT_EQ(g_menu_cursor, kOptionButtons);
    const SettingsBlock& d = g_common_data.default_settings;
    EXPECT_EQ(std::vector<int>(d.action_buttons, d.action_buttons + 8), presets[c.type]);
    EXPECT_EQ(d.assignment_type, c.type);
    EXPECT_EQ(stored_setting(16), c.type);
    const SettingsBlock& other = g_save_slots[kOtherSlot].settings;
    // Every slot gives the other slot the chosen type's buttons; defaults only leaves it on the
    // type 0 buttons it started with.
    EXPECT_EQ(std::vector<int>(other.action_buttons, other.action_buttons + 8), presets[c.answer == 0 ? c.type : 0]);
    EXPECT_EQ(other.assignment_type, 2) << "a slot's type is not rewritten";
    EXPECT_EQ(stored_slot_setting(kOtherSlot, 0), presets[c.answer == 0 ? c.type : 0][0]);
  }
}

TEST(ButtonConfig, FacePressSwapsWithTheActionHoldingItAndTheRowsOwnIsRefused) {
  FrontEndRoad road;
  open_page(road, kOptionButtons);
  MenuSounds sounds({kSoundMenuConfirm, kSoundMenuRefused});
  // Down moves from type 1 to row 2, and A starts editing the custom rows (substate 1).
  road.press(key::Down);
  road.press(key::A);
  ASSERT_EQ(g_menu_substate, 1);
  ASSERT_EQ(custom_rows(), std::vector<int>({6, 5, 4, 7})) << "editing starts from the defaults";

  struct Step {
    int key;
    std::vector<int> rows;
    int sound;
  };
  const Step steps[] = {
      {key::A, {4, 5, 6, 7}, kSoundMenuConfirm},  // row 0 takes A, row 2 gets row 0's Y
      {key::A, {4, 5, 6, 7}, kSoundMenuRefused},  // its own button
      {key::B, {5, 4, 6, 7}, kSoundMenuConfirm},  // B assigns, it does not leave
      {key::X, {7, 4, 6, 5}, kSoundMenuConfirm},
  };
  for (const Step& s : steps) {
    // Exactly one of the two sounds is playing: confirm for a swap, and refused for the row's own
    // button.
    EXPECT_EQ(sounds.of_press(road, s.key), std::vector<int>({s.sound}));
    EXPECT_EQ(custom_rows(), s.rows);
    EXPECT_EQ(g_front_end_scene, kSceneButtonConfig);
  }
  // Up from row 0 wraps to row 3; Y there takes 6 from row 2, which gets row 3's 5.
  road.press(key::Up);  // row 3
  road.press(key::Y);
  EXPECT_EQ(custom_rows(), std::vector<int>({7, 4, 5, 6}));
  EXPECT_EQ(g_common_data.default_settings.action_buttons[0], 6) << "nothing stored while editing";
}

TEST(ButtonConfig, AnySequenceOfPressesKeepsTheFaceButtonsAPermutation) {
  FrontEndRoad road;
  open_page(road, kOptionButtons);
  road.press(key::Down);
  road.press(key::A);
  const int keys[] = {key::Up, key::Down, key::A, key::B, key::Y, key::X};
  // A fixed seed makes the 120 presses the same on every run.
  std::mt19937 random(5);
  for (int i = 0; i < 120; ++i) {
    const int k = keys[random() % 6];
    road.press(k);
    std::vector<int> rows = custom_rows();
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows, std::vector<int>({4, 5, 6, 7})) << "after press " << i;
    // Entries 4 and 5 are not face-button rows; they stay 8 and 9 through every press.
    EXPECT_EQ(g_custom_assignment[4], 8);
    EXPECT_EQ(g_custom_assignment[5], 9);
  }
}

TEST(ButtonConfig, CustomStoredThroughStartAndBOnTheQuestionKeepsTheEditUntilRefilled) {
  FrontEndRoad road;
  open_page(road, kOptionButtons);
  road.press(key::Down);
  road.press(key::A);
  road.press(key::A);  // row 0 takes A: {A, B, Y, X}
  // Start opens the store question from the editing rows.
  road.press(key::ST);
  ASSERT_EQ(g_option_dialog_open, 1);
  // B on the question closes it and returns to the type list, keeping the edited rows.
  road.press(key::B);
  EXPECT_EQ(g_option_dialog_open, 0);
  EXPECT_EQ(g_menu_substate, 0) << "back on the type list";
  EXPECT_EQ(custom_rows(), std::vector<int>({4, 5, 6, 7}));
  // A on the custom row restarts editing from the defaults.
  road.press(key::A);
  EXPECT_EQ(custom_rows(), std::vector<int>({6, 5, 4, 7})) << "refilled from the defaults";

  // Row 1 held B (5) and takes Y (6); row 0, which held Y, is given the 5, giving B, Y, A, X.
  road.press(key::Down);  // row 1 takes Y from row 0: {B, Y, A, X}
  road.press(key::Y);
  road.press(key::ST);
  // Down chooses defaults only, so the defaults take type 2 and the edited rows, and slot 3's file
  // keeps its kButtonB.
  road.press(key::Down);
  road.press(key::A);
  EXPECT_EQ(g_front_end_scene, kSceneOptionsMenu);
  EXPECT_EQ(g_menu_cursor, kOptionButtons);
  EXPECT_EQ(std::vector<int>(g_menu_values, g_menu_values + 3), std::vector<int>({0, 0, 0}));
  const SettingsBlock& d = g_common_data.default_settings;
  EXPECT_EQ(std::vector<int>(d.action_buttons, d.action_buttons + 8), std::vector<int>({5, 6, 4, 7, 8, 9, -1, -1}));
  EXPECT_EQ(d.assignment_type, 2);
  EXPECT_EQ(stored_slot_setting(kSlotInUse, 0), kButtonB) << "defaults only";
}

// ---- system options (window size 3 stored, language 1, keyboard only off) ----

TEST(OptionsSystem, WindowSizeChangesAtOnceKeepingItsCornerAndIsStoredByAOnly) {
  struct Case {
    int close_key;
    int stored_size;
  };
  for (const Case c : {Case{key::B, 3}, Case{key::A, 0}}) {
    FrontEndRoad road;
    open_page(road, kOptionSystem);
    // A known window corner is set, so the test can see that a size change keeps the top-left.
    SetWindowTopLeft(100, 200);
    road.press(key::Down);
    // Down reaches the window-size row; Right takes the size from 3 to 4, a scale of 1.5.
    road.press(key::Right);
    double x_rate = 0, y_rate = 0;
    GetWindowScale(&x_rate, &y_rate);
    EXPECT_DOUBLE_EQ(x_rate, 1.5);
    EXPECT_DOUBLE_EQ(y_rate, 1.5);
    // Right again wraps the size to 0, a scale of 0.5.
    road.press(key::Right);
    GetWindowScale(&x_rate, &y_rate);
    EXPECT_DOUBLE_EQ(x_rate, 0.5) << "the largest size wraps to the smallest";
    int x = 0, y = 0;
    GetWindowTopLeft(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    // The new size applies to the window at once, but the stored size stays 3 until A.
    EXPECT_EQ(g_common_data.window_size, 3);
    road.press(c.close_key);
    EXPECT_EQ(g_front_end_scene, kSceneOptionsMenu);
    EXPECT_EQ(g_menu_cursor, kOptionSystem);
    // B keeps 3 and A stores the 0 shown, while the window stays at 0.5 in both cases.
    EXPECT_EQ(g_common_data.window_size, c.stored_size);
    GetWindowScale(&x_rate, &y_rate);
    EXPECT_DOUBLE_EQ(x_rate, 0.5) << "the window keeps its size either way";
  }
}

TEST(OptionsSystem, LanguageAppliesAndIsKeptAsItChanges) {
  FrontEndRoad road;
  open_page(road, kOptionSystem);
  // Row 0 is the language: Right from 1 gives 2, which is applied and written to the common data
  // at once.
  road.press(key::Right);
  EXPECT_EQ(g_language, 2);
  EXPECT_EQ(g_common_data.language, 2);
  road.press(key::Right);
  EXPECT_EQ(g_language, 0) << "wraps";
  // Left twice: 0 wraps to 2, then 1; three languages in all.
  road.press(key::Left);
  road.press(key::Left);
  EXPECT_EQ(g_language, 1);
  road.press(key::Left);
  road.press(key::B);
  EXPECT_EQ(g_language, 0) << "B leaves the language chosen on the page";
  // The second B leaves the options menu and writes the common file, where entry 220 holds the
  // language.
  road.press(key::B);
  EXPECT_EQ(read_save_int(kCommonDataFile, 220), 0);
}

TEST(OptionsSystem, KeyboardOnlyActsOnceStored) {
  // Bit 9 stands for a pad button that no menu action uses; it is only there to give the pad some
  // input.
  constexpr int kUnmappedPadButton = 1 << 9;
  FrontEndRoad road;
  open_page(road, kOptionSystem);
  road.press(key::Down, 2);
  // Row 2 is the keyboard-only option; Right shows 1 on the page but stores nothing yet.
  road.press(key::Right);
  EXPECT_EQ(g_menu_values[2], 1);
  EXPECT_EQ(g_common_data.keyboard_only, 0);
  road.harness().set_pad(1, kUnmappedPadButton);
  // While the option is off, input from the pad replaces the keys, so Up is not seen and the
  // cursor stays on row 2.
  road.press(key::Up);
  EXPECT_EQ(g_menu_cursor, 2) << "a pad with input still takes over from the keys";
  road.harness().set_pad(1, 0);
  // A stores the option in memory and in entry 221 of the common file, and returns to the options
  // menu.
  road.press(key::A);
  EXPECT_EQ(g_common_data.keyboard_only, 1);
  EXPECT_EQ(read_save_int(kCommonDataFile, 221), 1);
  ASSERT_EQ(g_front_end_scene, kSceneOptionsMenu);
  road.harness().set_pad(1, kUnmappedPadButton);
  // With the option stored, Down is read despite the pad's input, and wraps the cursor from row 4
  // to 0.
  road.press(key::Down);
  EXPECT_EQ(g_menu_cursor, 0) << "the keys now serve whatever the pad does";
  road.harness().set_pad(1, 0);

  // Toggled and left with B: dropped.
  road.press(key::Up);
  // Up wraps back to the system row, and A opens the page again.
  road.press(key::A);
  road.press(key::Down, 2);
  road.press(key::Left);
  // Left takes the shown value from 1 to 0, but B leaves without storing it.
  road.press(key::B);
  EXPECT_EQ(g_common_data.keyboard_only, 1);
}

}  // namespace
