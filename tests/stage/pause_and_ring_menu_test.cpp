// The in-stage menus played through the real main loop with keys: the pause menu's pages, what its
// dialogs store and save, leaving stage play, and the ring item menu's choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "frontend/frontend.h"
#include "stage/in_stage_menus.h"
#include "stage/stage_kinds.h"
#include "support/ogg_fixture.h"
#include "support/stage_run.h"

namespace {

// The sounds the menus play. Each gets a short tone so `played` can tell them apart, and `press`
// stops all of them first so that `played` reports only what the last press started.
constexpr int kMenuSounds[] = {kSoundBack, kSoundAccepted, kSoundCursor, kSoundMenuOpen, kSoundPage, kSoundRefused};
// A second save slot, prepared by the dialog test to show what an every-save answer writes into
// slots other than slot 0, the slot in play.
constexpr int kOtherSlot = 5;
// The int index where the settings block starts in a slot's save file, so that
// `read_save_int(slot_file_path(s), kSettingsInt + i)` reads entry i as `entry` numbers it.
constexpr int kSettingsInt = 800;
// The same index for the common data file: the byte offset of `default_settings` in `CommonData`,
// divided by the 4-byte size of the ints that `entry` reads.
constexpr int kCommonSettingsInt = static_cast<int>(offsetof(CommonData, default_settings) / 4);
// A settings entry the volumes dialog does not edit. The dialog test sets it to 7 only in the
// defaults and expects an every-save answer to carry that 7 into the other slot.
constexpr int kUnusedEntry = 22;

// SettingsBlock entry i, as the save files number them.
int& entry(SettingsBlock& s, int i) { return reinterpret_cast<int32_t*>(&s)[i]; }

// Stage part 0 in play once the player has dropped in, with short tones loaded for the menu sounds
// so a test can tell which played.
class MenuRun {
 public:
  // Builds a playable stage: it resets the menu globals, loads one tone per menu sound, starts
  // stage part 0, waits for the drop-in to finish and then runs two more passes before any test
  // key is pressed.
  explicit MenuRun(int character = 0) : run_(character) {
    // The menus' state as at program start, for cases that run one after another in a process.
    g_pause_page = g_pause_cursor = g_pause_answer = 0;
    // The dialog test expects every one of these values back at 0 after storing, so they must
    // start at 0.
    for (int& v : g_pause_values) v = 0;
    g_ring_open_frames = g_ring_turn_frames = g_ring_turn_direction = g_ring_cursor = 0;
    // Writes one tone file per sound, named after its number (for example "se3.ogg" for sound 3),
    // and keeps its handle where the game looks up that sound.
    for (int n : kMenuSounds) {
      const std::string path = "se" + std::to_string(n) + ".ogg";
      EXPECT_TRUE(fixture::write_ogg(path, kMixRate, {{1.0, 0.5}}));
      g_se_handles[n] = LoadSoundFile(path.c_str(), 3, -1);
    }
    run_.start(0);
    // Menus are opened only once the drop-in timer has reached 0, so the player stands still in
    // play before the first key.
    EXPECT_TRUE(run_.step_until([] { return g_player_drop_timer == 0; }));
    run_.step(2);
  }

  StageRun& run() { return run_; }
  GameObject& player() { return run_.player(); }

  // One press of the keys together: held for one pass, read by the handler on the next.
  void press(std::initializer_list<int> keys) {
    // Stopping every menu sound first means a sound found playing afterwards was started by this
    // press alone.
    for (int n : kMenuSounds) StopSound(g_se_handles[n]);
    run_.step(1, keys);
    // The empty second pass both lets the handler act on the press and releases the keys, so the
    // next press starts fresh instead of being read as a held key.
    run_.step(1);
  }
  // Each key becomes its own press-and-release, in the order given; keys held together go through
  // `press` instead.
  void presses(std::initializer_list<int> keys) {
    for (int key : keys) press({key});
  }
  bool played(int sound) const { return IsSoundPlaying(g_se_handles[sound]) == 1; }

  // ST (Space) opens the pause menu: the stage substate becomes 1 and the main page is shown.
  void open_pause() {
    press({scan::kSpace});
    ASSERT_EQ(g_stage_substate, 1);
    ASSERT_EQ(g_pause_page, kPauseMain);
  }
  // The options list, then the option page of `row`.
  void open_option_page(int row) {
    open_pause();
    // From row 0 of the main page, two DOWN presses reach the options row.
    presses({scan::kDown, scan::kDown, scan::kZ});
    ASSERT_EQ(g_pause_page, kPauseOptions);
    // On the options list, row k is reached by k DOWN presses from row 0. Option page k is then
    // `kFirstOptionPage + k`.
    for (int i = 0; i < row; ++i) press({scan::kDown});
    press({scan::kZ});
    ASSERT_EQ(g_pause_page, kFirstOptionPage + row);
  }

 private:
  StageRun run_;
};

SettingsBlock& my_settings() { return g_save_slots[0].settings; }

// ---- the pause menu: opening and resuming -------------------------------------------------------

TEST(PauseMenu, EveryWayOfResumingUnfreezesAndLocksTheButtonThatClosed) {
  struct Case {
    const char* name;
    std::initializer_list<int> keys;
    int locked;  // -1: none
  };
  // Space (ST) closes the menu without locking either button. A, B and ST pressed together are
  // handled as A, so A is the one that gets locked.
  const Case cases[] = {
      {"A on resume", {scan::kZ}, kButtonA},
      {"B", {scan::kX}, kButtonB},
      {"ST", {scan::kSpace}, -1},
      {"A, B and ST act as A", {scan::kZ, scan::kX, scan::kSpace}, kButtonA},
  };
  for (const Case& c : cases) {
    MenuRun m;
    m.open_pause();
    EXPECT_TRUE(m.played(kSoundMenuOpen));
    EXPECT_EQ(m.player().frozen, 1);
    const float x = m.player().cx;
    // While paused, 20 passes change neither the substate nor the player's x, which shows the
    // field is frozen.
    m.run().step(20);
    EXPECT_EQ(g_stage_substate, 1) << c.name;
    EXPECT_FLOAT_EQ(m.player().cx, x) << c.name;

    m.press(c.keys);
    EXPECT_EQ(g_stage_substate, 0) << c.name;
    EXPECT_EQ(m.player().frozen, 0) << c.name;
    EXPECT_TRUE(m.played(kSoundBack)) << c.name;
    EXPECT_EQ(g_pause_page, kPauseMain);
    EXPECT_EQ(g_pause_cursor, 0);
    // After closing, the lock is set only on the button that closed the menu; ST leaves both
    // buttons unlocked.
    EXPECT_EQ(g_button_locks[kButtonA] > 0, c.locked == kButtonA) << c.name;
    EXPECT_EQ(g_button_locks[kButtonB] > 0, c.locked == kButtonB) << c.name;
  }
}

// The closing key is held on and on. The first pass carries the press, the second closes the menu
// and sets the lock, and the next three passes read 0. The fifth pass reads 5, because the hold
// count kept rising under the lock and appears once the lock runs out.
TEST(PauseMenu, TheClosingButtonReadsReleasedForThreeFrames) {
  for (const auto& [key, button] : {std::pair{scan::kZ, kButtonA}, std::pair{scan::kX, kButtonB}}) {
    MenuRun m;
    m.open_pause();
    m.run().step(1, {key});  // the handler reads the press on the next pass
    std::vector<int> reads;
    for (int i = 0; i < 4; ++i) {
      m.run().step(1, {key});
      reads.push_back(g_buttons[button]);
    }
    EXPECT_EQ(g_stage_substate, 0);
    EXPECT_EQ(reads, (std::vector<int>{0, 0, 0, 5})) << button;  // the hold count goes on under the lock
  }
}

// The main page has five rows, and UP wraps from row 0 to row 4. So 1 UP reaches the title row, 2
// the manual, 3 the options and 4 the front-end row. Both confirmation pages open with the cursor
// on 1 ("no").
TEST(PauseMenu, MainPageWrapsAndOpensEachPageOnItsRow) {
  struct Case {
    int up_presses;  // from row 0
    int page;
    int cursor;
  };
  for (const Case& c : {Case{4, kPauseConfirmFrontEnd, 1}, Case{3, kPauseOptions, 0}, Case{2, kPauseManual, 0},
                        Case{1, kPauseConfirmTitle, 1}}) {
    MenuRun m;
    m.open_pause();
    for (int i = 0; i < c.up_presses; ++i) m.press({scan::kUp});
    EXPECT_TRUE(m.played(kSoundCursor));
    m.press({scan::kZ});
    EXPECT_EQ(g_pause_page, c.page);
    EXPECT_EQ(g_pause_cursor, c.cursor);
    EXPECT_TRUE(m.played(kSoundPage));
    EXPECT_EQ(g_stage_substate, 1);
  }
}

// The manual has eight pictures, cursors 0 to 7; UP from 0 wraps to 7. When DOWN and B come in the
// same press, the move uses up that frame and B is ignored. A does nothing on this page, and B
// goes back to the main page on the manual row.
TEST(PauseMenu, ManualTurnsItsEightPicturesAndBReturnsToItsRow) {
  MenuRun m;
  m.open_pause();
  // Three DOWN presses from row 0 reach the manual row.
  m.presses({scan::kDown, scan::kDown, scan::kDown, scan::kZ});
  ASSERT_EQ(g_pause_page, kPauseManual);
  m.press({scan::kUp});
  EXPECT_EQ(g_pause_cursor, 7);
  m.press({scan::kDown, scan::kX});  // a move ends the frame
  EXPECT_EQ(g_pause_cursor, 0);
  EXPECT_EQ(g_pause_page, kPauseManual);
  m.press({scan::kZ});
  EXPECT_EQ(g_pause_page, kPauseManual);
  m.press({scan::kX});
  EXPECT_EQ(g_pause_page, kPauseMain);
  EXPECT_EQ(g_pause_cursor, kRowManual);
}

// ---- leaving stage play ----------------------------------------------------------------------------

TEST(PauseMenu, LeavingToTheFrontEndOrTheTitleEndsPlayAndSaves) {
  struct Case {
    const char* name;
    int row;
    int scene_after;
    int menu_cursor_after;
  };
  // Leaving to the front end keeps its scene and cursor (stage select, 3). Leaving to the title
  // sets the title scene and cursor 0.
  for (const Case& c : {Case{"front end", kRowFrontEnd, kSceneStageSelect, 3}, Case{"title", kRowTitle, kSceneTitle, 0}}) {
    MenuRun m;
    g_front_end_scene = kSceneStageSelect;
    g_menu_cursor = 3;
    // This treasure value must turn up as int 0 of slot 0's save file, which proves that leaving
    // wrote the slot.
    g_save_slots[0].treasure = 4321;
    m.open_pause();
    for (int i = 0; i < c.row; ++i) m.press({scan::kDown});
    // A opens the confirmation with the cursor on "no" (1). RIGHT cannot move further, and LEFT
    // moves to "yes" (0).
    m.press({scan::kZ});
    m.press({scan::kRight});  // already on no: no move
    EXPECT_FALSE(m.played(kSoundCursor));
    m.press({scan::kLeft});
    EXPECT_EQ(g_pause_cursor, 0) << c.name;
    m.press({scan::kZ});

    EXPECT_EQ(g_main_mode, 0) << c.name;
    EXPECT_EQ(g_stage_substate, 0) << c.name;
    EXPECT_EQ(g_front_end_scene, c.scene_after) << c.name;
    EXPECT_EQ(g_menu_cursor, c.menu_cursor_after) << c.name;
    EXPECT_EQ(g_pause_page, kPauseMain);
    EXPECT_EQ(g_pause_cursor, 0);
    // Every object row must end with life 0, so no live objects are left once play ends.
    int live_rows = 0;
    for (const GameObject& o : g_objects) live_rows += o.life > 0;
    EXPECT_EQ(live_rows, 0) << c.name;
    EXPECT_TRUE(m.played(kSoundAccepted));
    EXPECT_EQ(read_save_int(slot_file_path(0), 0), 4321) << c.name;
  }
}

// On either confirmation, A on "no" or B goes back to the main page on the row that opened it,
// with play still on (main mode 1).
TEST(PauseMenu, NoOrBOnAConfirmationReturnsToTheItemThatAsked) {
  for (const auto& [row, key] : {std::pair{kRowFrontEnd, scan::kZ}, std::pair{kRowFrontEnd, scan::kX},
                                 std::pair{kRowTitle, scan::kZ}, std::pair{kRowTitle, scan::kX}}) {
    MenuRun m;
    m.open_pause();
    for (int i = 0; i < row; ++i) m.press({scan::kDown});
    m.presses({scan::kZ, key});  // the confirmation opens on no
    EXPECT_EQ(g_main_mode, 1);
    EXPECT_EQ(g_pause_page, kPauseMain);
    EXPECT_EQ(g_pause_cursor, row);
    EXPECT_TRUE(m.played(kSoundBack));
  }
}

// ---- options and what the dialogs store ------------------------------------------------------

TEST(PauseMenu, OptionsListOpensEachPageWithTheSlotsValuesAndBackGoesToItsRow) {
  MenuRun m;
  g_save_slots[0].power_up_mode = 2;
  my_settings().assignment_type = 1;
  my_settings().variable_jump = 0;
  my_settings().camera_lead = 1;
  my_settings().camera_delay = 2;
  my_settings().music_level = 3;
  my_settings().se_level = 4;
  my_settings().voice_level = 0;
  my_settings().action_voice_level = 2;
  struct Case {
    int row;
    int cursor;
    std::vector<int> values;
  };
  // Each option page opens with the cursor or the values taken from the slot. Power-up mode 2
  // gives cursor 2, layout type 1 gives cursor 1, variable jump 0 gives cursor 0, camera gives
  // {lead 1, delay 2} and volumes give {3, 4, 0, 2}.
  const Case cases[] = {{0, 2, {}}, {1, 1, {}}, {2, 0, {}}, {3, 0, {1, 2}}, {4, 0, {3, 4, 0, 2}}};
  m.open_pause();
  m.presses({scan::kDown, scan::kDown, scan::kZ});
  for (const Case& c : cases) {
    m.press({scan::kZ});
    EXPECT_EQ(g_pause_page, kFirstOptionPage + c.row);
    EXPECT_EQ(g_pause_cursor, c.cursor) << c.row;
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(g_pause_values[i], c.values[i]) << c.row << " " << i;
    // B goes back to the options list on the same row and clears the working values.
    m.press({scan::kX});
    EXPECT_EQ(g_pause_page, kPauseOptions);
    EXPECT_EQ(g_pause_cursor, c.row);
    EXPECT_EQ(g_pause_values[0] | g_pause_values[1], 0);
    m.press({scan::kDown});
  }
  // After the five option rows, the cursor rests on row 5, the back row.
  m.press({scan::kZ});  // back
  EXPECT_EQ(g_pause_page, kPauseMain);
  EXPECT_EQ(g_pause_cursor, kRowOptions);
}

TEST(PauseMenu, PowerUpModeAndCameraKeepTheirChangeInThisSaveWithoutADialog) {
  MenuRun m;
  m.open_option_page(0);
  // Mode 0 is the default, so UP wraps the cursor to row 2. A then stores mode 2 straight into the
  // slot, and the page stays open.
  m.presses({scan::kUp, scan::kZ});  // mode 0 -> row 2
  EXPECT_EQ(g_save_slots[0].power_up_mode, 2);
  EXPECT_TRUE(m.played(kSoundAccepted));
  EXPECT_EQ(g_pause_page, kPausePowerUpMode);

  // B goes back to the options list on row 0, and three DOWN presses reach the camera row.
  m.presses({scan::kX, scan::kDown, scan::kDown, scan::kDown, scan::kZ});
  ASSERT_EQ(g_pause_page, kPauseCamera);
  // Lead 2 and delay 1 by default; both wrap within 0-2, and UP on row 0 stays.
  m.presses({scan::kRight, scan::kUp, scan::kDown, scan::kDown, scan::kLeft, scan::kLeft});
  // Worked through: RIGHT wraps lead 2 to 0, UP on row 0 stays, the first DOWN moves to row 1, the
  // second DOWN on the last row stays, and two LEFT presses take delay from 1 to 0 and then wrap
  // it to 2.
  EXPECT_EQ(g_pause_cursor, 1);
  EXPECT_EQ(g_pause_values[0], 0);
  EXPECT_EQ(g_pause_values[1], 2);
  // B stores the camera values into this slot only; the defaults keep lead 2.
  m.press({scan::kX});
  EXPECT_EQ(my_settings().camera_lead, 0);
  EXPECT_EQ(my_settings().camera_delay, 2);
  EXPECT_EQ(g_common_data.default_settings.camera_lead, 2);
  EXPECT_EQ(g_pause_page, kPauseOptions);
  EXPECT_EQ(g_pause_cursor, 3);
}

TEST(PauseMenu, DialogsStoreForThisSaveOrForEverySaveAndTheDefaults) {
  using Entries = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    int row;
    std::initializer_list<int> edits;  // on the option page, before A
    bool every_save;
    Entries mine;    // entries of the slot in play
    Entries others;  // entries of other slots and of the defaults, for every save
    Entries other_only;
    Entries defaults_only;
  };
  // Each pair is (entry index, value). "mine" is checked both in memory and in slot 0's file.
  // "others" is checked in the other slot, the common data file and slot 15. The last two lists
  // are checked only in the other slot or only in the defaults.
  const Case cases[] = {
      {"layout 1, this save", 1, {scan::kDown}, false, {{16, 1}, {0, 5}, {1, 4}, {2, 6}, {3, 7}, {4, 8}, {5, 9}}, {}, {}, {}},
      {"layout 1, every save", 1, {scan::kDown}, true, {{16, 1}, {0, 5}, {1, 4}, {2, 6}, {3, 7}, {4, 8}, {5, 9}},
       {{0, 5}, {1, 4}, {2, 6}, {3, 7}, {4, 8}, {5, 9}},
       {{6, -1}, {7, -1}, {16, 2}},  // another slot keeps its type and takes the defaults' 6 and 7
       {{16, 1}}},
      {"jump, every save", 2, {scan::kUp}, true, {{17, 0}}, {{17, 0}}, {}, {}},
      {"camera, this save", 3, {scan::kLeft, scan::kDown, scan::kRight, scan::kRight}, false, {{18, 1}, {19, 0}}, {}, {}, {}},
      {"volumes, every save", 4,
       {scan::kLeft, scan::kDown, scan::kRight, scan::kRight, scan::kRight, scan::kRight, scan::kDown, scan::kDown,
        scan::kLeft, scan::kLeft},
       true, {{20, 0}, {21, 4}, {23, 1}, {24, 0}}, {{20, 0}, {21, 4}, {23, 1}, {24, 0}}, {{kUnusedEntry, 7}}, {}},
  };
  for (const Case& c : cases) {
    MenuRun m;
    // The other slot starts as a copy of the defaults, with entries 6 and 7 set to 9 and type 2.
    // The defaults' unused entry is set to 7. Snapshots of both are kept for the this-save cases.
    SettingsBlock& other = g_save_slots[kOtherSlot].settings;
    other = g_common_data.default_settings;
    entry(other, 6) = entry(other, 7) = 9;
    other.assignment_type = 2;
    entry(g_common_data.default_settings, kUnusedEntry) = 7;
    const SettingsBlock other_before = other;
    const SettingsBlock defaults_before = g_common_data.default_settings;

    m.open_option_page(c.row);
    m.presses(c.edits);
    // A on an option page opens its dialog page, `kPauseDialogOffset` above the option page, with
    // no answer chosen yet.
    m.press({scan::kZ});
    EXPECT_EQ(g_pause_page, kFirstOptionPage + c.row + kPauseDialogOffset) << c.name;
    EXPECT_EQ(g_pause_answer, kAnswerNone);
    m.press({scan::kZ});  // no answer yet: nothing
    EXPECT_EQ(g_pause_page, kFirstOptionPage + c.row + kPauseDialogOffset) << c.name;
    // Going by the expected answers, the last direction decides: UP leaves every save chosen and
    // DOWN leaves this save. The first key only moves off the no-answer state.
    m.presses({c.every_save ? scan::kDown : scan::kUp, c.every_save ? scan::kUp : scan::kDown});
    EXPECT_EQ(g_pause_answer, c.every_save ? kAnswerEverySave : kAnswerThisSave);
    m.press({scan::kZ});

    // Storing returns to the options list on the same row, with the answer and all working values
    // cleared.
    EXPECT_EQ(g_pause_page, kPauseOptions) << c.name;
    EXPECT_EQ(g_pause_cursor, c.row) << c.name;
    EXPECT_EQ(g_pause_answer, 0);
    for (int v : g_pause_values) EXPECT_EQ(v, 0) << c.name;
    EXPECT_TRUE(m.played(kSoundAccepted));
    for (const auto& [i, v] : c.mine) {
      EXPECT_EQ(entry(my_settings(), i), v) << c.name << " entry " << i;
      EXPECT_EQ(read_save_int(slot_file_path(0), kSettingsInt + i), v) << c.name << " entry " << i;
    }
    // A this-save answer must leave the other slot and the defaults byte for byte as they were.
    if (!c.every_save) {
      EXPECT_EQ(std::memcmp(&other, &other_before, sizeof other), 0) << c.name;
      EXPECT_EQ(std::memcmp(&g_common_data.default_settings, &defaults_before, sizeof other), 0) << c.name;
      continue;
    }
    for (const auto& [i, v] : c.others) {
      EXPECT_EQ(read_save_int(slot_file_path(kOtherSlot), kSettingsInt + i), v) << c.name << " entry " << i;
      EXPECT_EQ(read_save_int(kCommonDataFile, kCommonSettingsInt + i), v) << c.name << " entry " << i;
      EXPECT_EQ(read_save_int(slot_file_path(15), kSettingsInt + i), v) << c.name << " entry " << i;
    }
    for (const auto& [i, v] : c.other_only) {
      EXPECT_EQ(read_save_int(slot_file_path(kOtherSlot), kSettingsInt + i), v) << c.name << " entry " << i;
    }
    for (const auto& [i, v] : c.defaults_only) {
      EXPECT_EQ(read_save_int(kCommonDataFile, kCommonSettingsInt + i), v) << c.name << " entry " << i;
    }
  }
}

// On the volumes page, RIGHT raises music from 1 to 2 and A opens the dialog. UP picks an answer,
// and B goes back to the page. The answer is cleared, but the edit stays and the slot keeps music
// 1.
TEST(PauseMenu, BOnADialogGoesBackWithoutStoring) {
  MenuRun m;
  m.open_option_page(4);
  m.presses({scan::kRight, scan::kZ, scan::kUp, scan::kX});
  EXPECT_EQ(g_pause_page, kPauseVolumes);
  EXPECT_EQ(g_pause_answer, 0);
  EXPECT_EQ(g_pause_values[0], 2);  // the edit is still there to confirm
  EXPECT_EQ(my_settings().music_level, 1);
  EXPECT_TRUE(m.played(kSoundBack));
}

TEST(PauseMenu, VolumesStayWithinZeroToFourAndThePageSoundsAtTheEditedEffectLevel) {
  MenuRun m;
  m.open_option_page(4);
  // The highest sample level of this frame's audio, over two samples per frame.
  const auto peak = [] {
    size_t frames = 0;
    const int16_t* audio = HeadlessFrameAudio(&frames);
    int most = 0;
    for (size_t i = 0; i < 2 * frames; ++i) most = std::max(most, std::abs(static_cast<int>(audio[i])));
    return most;
  };
  // DOWN moves to the effects row and LEFT drops it from 1 to 0. The cursor sound is played at the
  // new level 0, so the frame stays silent.
  m.presses({scan::kDown, scan::kLeft});  // sound effects 1 -> 0: the change sounds at level 0
  EXPECT_EQ(g_pause_values[1], 0);
  EXPECT_TRUE(m.played(kSoundCursor));
  EXPECT_EQ(peak(), 0);
  m.press({scan::kLeft});  // at the end: no change, no sound
  EXPECT_FALSE(m.played(kSoundCursor));
  // Raising the level back to 1 makes the cursor sound audible.
  m.press({scan::kRight});
  EXPECT_EQ(g_pause_values[1], 1);
  EXPECT_GT(peak(), 0);
  m.press({scan::kUp});
  // Six RIGHT presses from music 3 stop at 4. The slot's effects level stays 1, because nothing is
  // stored without the dialog.
  for (int i = 0; i < 6; ++i) m.press({scan::kRight});
  EXPECT_EQ(g_pause_values[0], 4);
  EXPECT_EQ(my_settings().se_level, 1);
}

// Worked through: the working buttons start at {6, 5, 4} for attack, jump and power-up. A onto
// attack swaps, giving {4, 5, 6}. B on jump is refused because jump already has it. B onto
// power-up swaps with jump, giving {4, 6, 5}. None of this touches the slot until the dialog
// stores it.
TEST(PauseMenu, CustomButtonsSwapRefuseTheirOwnButtonAndStoreThroughTheDialog) {
  MenuRun m;
  m.open_option_page(1);
  m.presses({scan::kUp, scan::kZ});  // custom
  ASSERT_EQ(g_pause_page, kPauseCustomButtons);
  EXPECT_EQ(std::vector<int>(g_pause_buttons, g_pause_buttons + 8), (std::vector<int>{6, 5, 4, 7, 8, 9, -1, -1}));

  m.press({scan::kC});  // Y on attack, which already has it
  EXPECT_TRUE(m.played(kSoundRefused));
  m.press({scan::kZ});  // A onto attack: power-up takes Y
  EXPECT_TRUE(m.played(kSoundPage));
  m.presses({scan::kDown, scan::kX});  // B on jump: its own, refused; the page stays
  EXPECT_TRUE(m.played(kSoundRefused));
  m.press({scan::kDown});
  m.press({scan::kX});  // B onto power-up: jump takes Y
  EXPECT_EQ(g_pause_page, kPauseCustomButtons);
  EXPECT_EQ(std::vector<int>(g_pause_buttons, g_pause_buttons + 8), (std::vector<int>{4, 6, 5, 7, 8, 9, -1, -1}));
  EXPECT_EQ(my_settings().action_buttons[0], 6);

  // ST on the custom page opens its dialog. B there goes back to the layout page, with the cursor
  // on the slot's type.
  m.press({scan::kSpace});
  ASSERT_EQ(g_pause_page, kPauseCustomDialog);
  m.press({scan::kX});  // back to the layout page on the slot's type
  EXPECT_EQ(g_pause_page, kPauseButtonLayout);
  EXPECT_EQ(g_pause_cursor, 0);

  // Reopening the custom page starts the working copy again from the slot's buttons.
  m.presses({scan::kUp, scan::kZ});
  EXPECT_EQ(g_pause_buttons[0], 6);  // the working copy starts again from the slot
  // A onto attack gives {4, 5, 6}. ST opens the dialog, DOWN answers this save and A stores,
  // returning to options row 0.
  m.presses({scan::kZ, scan::kSpace, scan::kDown, scan::kZ});
  EXPECT_EQ(g_pause_page, kPauseOptions);
  EXPECT_EQ(g_pause_cursor, 0);
  EXPECT_EQ(my_settings().assignment_type, kCustomLayout);
  const int expected[8] = {4, 5, 6, 7, 8, 9, -1, -1};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(my_settings().action_buttons[i], expected[i]) << i;
    EXPECT_EQ(read_save_int(slot_file_path(0), kSettingsInt + i), expected[i]) << i;
  }
  EXPECT_EQ(g_common_data.default_settings.action_buttons[0], 6);  // this save only
}

// ---- the ring item menu -------------------------------------------------------------------------

class RingRun : public MenuRun {
 public:
  explicit RingRun(int character = 0) : MenuRun(character) {}
  // Item n counts as owned when stage n-1 is marked cleared in slot 0.
  void own(int item) { g_save_slots[0].stage_cleared[item - 1] = 1; }
  void open_ring() {
    // V opens the ring menu, shown by stage substate 3.
    press({scan::kV});
    ASSERT_EQ(g_stage_substate, 3);
  }
};

// The ring has seven positions, 0 to 6, and opens on the equipped item. LEFT raises the cursor (3
// to 4), and RIGHT lowers it and wraps from 0 to 6. LEFT and RIGHT together leave the cursor where
// it was, turning as RIGHT does.
TEST(RingMenu, OpensOnTheEquippedItemFrozenAndTurnsBothWays) {
  RingRun m;
  m.own(3);
  g_ring_item = 3;
  m.open_ring();
  EXPECT_EQ(g_ring_cursor, 3);
  EXPECT_EQ(m.player().frozen, 1);
  EXPECT_TRUE(m.played(kSoundMenuOpen));
  m.press({scan::kLeft});
  EXPECT_EQ(g_ring_cursor, 4);
  EXPECT_EQ(g_ring_turn_direction, -1);
  m.presses({scan::kRight, scan::kRight, scan::kRight, scan::kRight});
  EXPECT_EQ(g_ring_cursor, 0);
  m.press({scan::kRight});
  EXPECT_EQ(g_ring_cursor, 6);
  m.press({scan::kLeft, scan::kRight});  // both: back where it was, turning as after RI
  EXPECT_EQ(g_ring_cursor, 6);
  EXPECT_EQ(g_ring_turn_direction, 1);
  EXPECT_EQ(g_ring_turn_frames, 0);
  EXPECT_GT(g_ring_open_frames, 10);
}

TEST(RingMenu, AEquipsTheTopItemOnlyWhenOwnedAndTreasureIsLeft) {
  struct Case {
    const char* name;
    int item;
    bool owned;
    int tres;
    int power_timer;
    bool closes;
    int item_after;
    int charge_after;
  };
  // With no treasure the power meter drops the equipped item 5 in the stage update.
  const Case cases[] = {
      {"none, no treasure", 0, false, 0, 0, true, 0, 55},
      {"not owned", 2, false, 10, 0, false, 5, 55},
      {"owned, no treasure", 2, true, 0, 0, false, 0, 55},
      {"owned", 2, true, 10, 0, true, 2, 0},
      {"owned, timed power", 6, true, 1, 120, true, 6, 10000},
      {"the item already equipped", 5, true, 1, 0, true, 5, 0},
  };
  for (const Case& c : cases) {
    RingRun m;
    if (c.owned) m.own(c.item);
    m.own(5);
    g_ring_item = 5;
    m.open_ring();
    while (g_ring_cursor != c.item) m.press({scan::kLeft});
    m.player().tres = c.tres;
    g_power_timer = c.power_timer;
    g_charge_counter = 55;
    // Two frozen charge effects are put in place. They are removed only when a nonzero item is
    // equipped.
    for (int kind : {kSwordChargeEffect, kCobaltChargeEffect}) {
      g_objects[spawn_object_row(0, kEffectClass, 0, m.player().cx, m.player().cy, kind, 0, 0)].frozen = 1;
    }
    m.press({scan::kZ});
    EXPECT_EQ(g_stage_substate, c.closes ? 0 : 3) << c.name;
    EXPECT_EQ(g_ring_item, c.item_after) << c.name;
    EXPECT_EQ(m.played(kSoundAccepted), c.closes) << c.name;
    EXPECT_EQ(m.played(kSoundRefused), !c.closes) << c.name;
    EXPECT_EQ(g_charge_counter, c.charge_after) << c.name;
    const bool equipped_item = c.closes && c.item != 0;
    EXPECT_EQ(count_effect_rows(kSwordChargeEffect) + count_effect_rows(kCobaltChargeEffect), equipped_item ? 0 : 2)
        << c.name;
    // A close leaves the player unfrozen, resets the ring cursor and open frames, and locks A.
    if (c.closes) {
      EXPECT_EQ(m.player().frozen, 0) << c.name;
      EXPECT_EQ(g_ring_cursor, 0);
      EXPECT_EQ(g_ring_open_frames, 0);
      EXPECT_GT(g_button_locks[kButtonA], 0) << c.name;
    }
  }
}

// B, or V again, closes the menu with the item unchanged. When A and B come in the same press, A
// still equips position 0, but B is locked too.
TEST(RingMenu, BOrXCloseUnchangedAndBIsLockedAlsoAfterAInTheSameFrame) {
  struct Case {
    std::initializer_list<int> keys;
    int item_after;
    bool accepted;
  };
  for (const Case& c : {Case{{scan::kX}, 4, false}, Case{{scan::kV}, 4, false}, Case{{scan::kZ, scan::kX}, 0, true}}) {
    RingRun m;
    m.own(4);
    g_ring_item = 4;
    m.open_ring();
    m.presses({scan::kRight, scan::kRight, scan::kRight, scan::kRight});  // to position 0
    m.press(c.keys);
    EXPECT_EQ(g_stage_substate, 0);
    EXPECT_EQ(m.player().frozen, 0);
    EXPECT_EQ(g_ring_item, c.item_after);
    EXPECT_EQ(g_ring_cursor, 0);
    EXPECT_EQ(g_ring_turn_frames, 0);
    EXPECT_TRUE(m.played(kSoundBack));
    EXPECT_EQ(m.played(kSoundAccepted), c.accepted);
    EXPECT_GT(g_button_locks[kButtonB], 0);
    EXPECT_EQ(g_button_locks[kButtonA] > 0, c.accepted);
  }
}

TEST(RingMenu, IconsShowLockedItemsAndTheWeaponOfTheCharacter) {
  struct Case {
    int character;
    bool second_weapon;
    int weapon_icon;
  };
  // The first icon is the character's weapon: 0 or 1 for character 0, 10 or 11 for character 1. An
  // upgrade level of -1 picks the second weapon icon. Owned items 2 and 6 show icons 3 and 7, and
  // unowned items show 8.
  for (const Case& c : {Case{0, false, 0}, Case{0, true, 1}, Case{1, false, 10}, Case{1, true, 11}}) {
    RingRun m(c.character);
    m.own(2);
    m.own(6);
    m.open_ring();
    g_upgrade_rows[2].level = c.second_weapon ? -1 : 0;
    draw_item_ring_menu();
    EXPECT_EQ(std::vector<int>(g_ring_icons, g_ring_icons + 7), (std::vector<int>{c.weapon_icon, 8, 3, 8, 8, 8, 7}))
        << c.character << " " << c.second_weapon;
  }
}

// ---- drawing ---------------------------------------------------------------------------------------

// A pixel of the back buffer as (r, g, b).
std::vector<int> pixel(int x, int y) {
  // The back buffer holds one 32-bit pixel per point, with red in bits 16-23, green in bits 8-15
  // and blue in bits 0-7.
  const uint32_t p = HeadlessBackBuffer()[y * kScreenWidth + x];
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

void clear_screen() { DrawBox(0, 0, kScreenWidth, kScreenHeight, g_color_black, 1); }

TEST(MenuDrawing, PauseTintsThePlayFieldRedButNotTheHudStripAndDHidesOnlyTheMainPage) {
  MenuRun m;
  m.open_pause();
  clear_screen();
  draw_pause_menu();
  PresentFrame();
  // Saving the screenshot must succeed, and `shown` then reads the frame that `PresentFrame` put
  // out.
  ASSERT_EQ(HeadlessSaveScreenshot((m.run().harness().dir() + "/pause.png").c_str()), 0);
  const auto shown = [](int x, int y) {
    const uint32_t p = HeadlessPresentedFrame()[y * kScreenWidth + x];
    return std::vector<int>{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                            static_cast<int>(p & 255)};
  };
  // Inside the play field the pause tint is strongly red with almost no green. The HUD strip below
  // it and the area left of the field stay black.
  const std::vector<int> tinted = shown(600, 300);
  EXPECT_GT(tinted[0], 80);
  EXPECT_LT(tinted[1], 10);
  EXPECT_EQ(shown(600, 670), (std::vector<int>{0, 0, 0}));  // the HUD strip
  EXPECT_EQ(shown(20, 300), (std::vector<int>{0, 0, 0}));   // left of the field

  // After D is pressed, the main page draws nothing at this point. The options page is still
  // tinted exactly as before.
  m.run().step(1, {scan::kD});
  clear_screen();
  draw_pause_menu();
  EXPECT_EQ(pixel(600, 300), (std::vector<int>{0, 0, 0}));
  g_pause_page = kPauseOptions;
  draw_pause_menu();
  EXPECT_EQ(pixel(600, 300), tinted);
}

TEST(MenuDrawing, EveryPageAndTheRingDrawWithoutPictures) {
  MenuRun m;
  m.open_pause();
  // Every pause page, and the dialog pages from 100 up with an answer set, is drawn at cursors 0
  // and 2 with no pictures loaded. Each must still put the red tint at the same point.
  for (int page : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 18, 108, 109, 110, 111, 118}) {
    g_pause_page = page;
    g_pause_answer = page >= 100 ? 1 : 0;
    for (int cursor : {0, 2}) {
      g_pause_cursor = cursor;
      clear_screen();
      draw_pause_menu();
      EXPECT_GT(pixel(600, 300)[0], 80) << page;
    }
  }
  // Opened for two frames, the ring menu also tints the field red.
  g_ring_open_frames = 2;
  clear_screen();
  draw_item_ring_menu();
  EXPECT_GT(pixel(600, 300)[0], 80);
}

}  // namespace
