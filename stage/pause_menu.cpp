// The pause menu: resume, leave to the front end or the title, the manual, and the option pages
// that change this save's settings (or every save's and the defaults) behind a save-scope dialog.
#include <initializer_list>

#include "frontend/frontend.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/in_stage_menus.h"
#include "stage/stage.h"

// Holds a PausePage value; a save-scope dialog page is its option page plus kPauseDialogOffset,
// and update_pause_menu dispatches on it.
int g_pause_page;
// The row on the current page. On the power-up, layout and jump pages the row is also the value
// being chosen, and on the manual page it is the picture number.
int g_pause_cursor;
// Working copies while a page is open: camera lead and delay in 0–1, or the four volume levels in
// 0–3. They are written to settings only on confirm (or on B from the camera page).
int g_pause_values[6];
// Stays kAnswerNone until UP or DOWN picks an answer, so A does nothing in a fresh dialog.
int g_pause_answer;
// Working copy of all eight action buttons, edited on the custom-buttons page and stored by its
// dialog.
int g_pause_buttons[8];

namespace {

constexpr int kFinalStagePart = 14;  // its track plays on through the menu
constexpr int kFrontEndTrack = 2;

constexpr int kMainRows = 5;
constexpr int kOptionsRows = 6;
constexpr int kPowerUpModeRows = 3;
constexpr int kLayoutRows = 3;
constexpr int kJumpRows = 2;
constexpr int kVolumeRows = 4;
constexpr int kCustomRows = 4;
constexpr int kManualPictures = 8;
constexpr int kCameraChoices = 3;
constexpr int kMaxVolumeLevel = 4;
constexpr int kSwappableActions = 6;  // actions 0-5 trade buttons; 6 and 7 hold none

// A button counts as pressed only when its g_buttons value is exactly 1.
bool pressed(int button) { return g_buttons[button] == 1; }

SettingsBlock& settings_in_play() { return g_save_slots[checked_current_slot()].settings; }

// The volume page sounds at the sound-effect level being edited, so the player hears the level
// before storing it.
void page_sound(int n) {
  if (g_pause_page != kPauseVolumes) {
    play_sound_effect(n, -1.0f);
    return;
  }
  // Sound numbers outside the handle table are ignored on this page. A level of 2, for example,
  // plays at volume 150.
  if (n < 0 || n >= static_cast<int>(sizeof g_se_handles / sizeof g_se_handles[0])) return;
  SetSoundVolume255(g_pause_values[1] * 75, g_se_handles[n]);
  StartSound(g_se_handles[n], kPlayOnce, 1);
}

// UP and DO with wrapping over `rows`. True when the cursor moved.
bool move_wrapping(int rows) {
  bool moved = false;
  if (pressed(kButtonUp)) {
    // Adding rows before the modulo keeps the result non-negative: from row 0 with 5 rows, UP goes
    // to row 4.
    g_pause_cursor = (g_pause_cursor + rows - 1) % rows;
    page_sound(kSoundCursor);
    moved = true;
  }
  // UP and DOWN pressed on the same frame cancel out, but the function still reports a move.
  if (pressed(kButtonDown)) {
    g_pause_cursor = (g_pause_cursor + 1) % rows;
    page_sound(kSoundCursor);
    moved = true;
  }
  return moved;
}

void open_page(int page, int cursor, int sound) {
  g_pause_page = page;
  g_pause_cursor = cursor;
  play_sound_effect(sound, -1.0f);
}

void resume_play() {
  // Substate 0 is normal play, which the clock and the off-screen markers depend on.
  g_stage_substate = 0;
  set_objects_frozen(0);
  play_sound_effect(kSoundBack, -1.0f);
  if (g_current_music > 0 && Area != kFinalStagePart) play_music(g_current_music, 1);
}

// B and ST also bring the track to the music level, which may have changed in the menu.
void resume_with_music_level() {
  resume_play();
  // Levels 0–4 become volumes 0 to 1.0 in steps of 0.25.
  if (g_current_music > 0) set_music_volume(checked_volume_level(0) * 0.25f);
  g_pause_cursor = 0;
}

// The steps both ways out of stage play share before they differ.
void leave_stage_play() {
  play_sound_effect(kSoundAccepted, -1.0f);
  set_objects_frozen(0);
  // All objects are cleared and mode 0 is set before either caller changes the scene or the music.
  clear_all_objects();
  g_main_mode = 0;
}

void save_if_autosave() {
  if (g_autosave == 1) save_all();
}

void leave_to_front_end() {
  leave_stage_play();
  g_stage_substate = 0;
  g_pause_values[0] = 0;
  // If the intro has not been passed, the area music is played first, then the front-end track is
  // started.
  if (g_intro_passed == 0) play_area_music();
  play_music(kFrontEndTrack, 0);
  g_pause_cursor = 0;
  g_pause_page = kPauseMain;
  g_banner_counter = 0;
  // Saving comes last, after the pause state has been reset.
  save_if_autosave();
}

void leave_to_title() {
  leave_stage_play();
  g_front_end_scene = kSceneTitle;
  g_stage_substate = 0;
  g_pause_values[0] = 0;
  g_pause_cursor = 0;
  g_pause_page = kPauseMain;
  save_if_autosave();
  g_menu_cursor = 0;
  if (g_intro_passed == 0) {
    play_area_music();
    stop_all_music();
  }
  g_banner_counter = 0;
}

void update_main_page() {
  move_wrapping(kMainRows);
  if (pressed(kButtonA)) {
    switch (g_pause_cursor) {
      case kRowResume:
        resume_play();
        // The lock makes the A that closed the menu read as released for kCloseButtonLock frames,
        // so it does not also attack or jump in play. Start is not locked.
        g_button_locks[kButtonA] = kCloseButtonLock;
        break;
      // Both confirmations open on row 1 (no), so a single A press on them goes back to the main
      // page.
      case kRowFrontEnd: open_page(kPauseConfirmFrontEnd, 1, kSoundPage); break;
      case kRowOptions: open_page(kPauseOptions, 0, kSoundPage); break;
      case kRowManual: open_page(kPauseManual, 0, kSoundPage); break;
      case kRowTitle: open_page(kPauseConfirmTitle, 1, kSoundPage); break;
      default: break;
    }
  } else if (pressed(kButtonB)) {
    resume_with_music_level();
    g_button_locks[kButtonB] = kCloseButtonLock;
  } else if (pressed(kButtonStart)) {
    resume_with_music_level();
  }
}

// Pages 1 and 3: row 0 yes, row 1 no.
void update_yes_no_page() {
  if (pressed(kButtonLeft) && g_pause_cursor != 0) {
    g_pause_cursor = 0;
    play_sound_effect(kSoundCursor, -1.0f);
  }
  if (pressed(kButtonRight) && g_pause_cursor != 1) {
    g_pause_cursor = 1;
    play_sound_effect(kSoundCursor, -1.0f);
  }
  const bool yes = pressed(kButtonA) && g_pause_cursor == 0;
  if (yes && g_pause_page == kPauseConfirmFrontEnd) {
    leave_to_front_end();
  } else if (yes) {
    leave_to_title();
  } else if (pressed(kButtonA) || pressed(kButtonB)) {
    // Row 1 or B returns to the main page on the row that opened the confirmation.
    open_page(kPauseMain, g_pause_page == kPauseConfirmFrontEnd ? kRowFrontEnd : kRowTitle, kSoundBack);
  }
}

void update_options_page() {
  move_wrapping(kOptionsRows);
  if (pressed(kButtonA)) {
    // The page sound plays before the Back row is checked, so Back sounds the same as opening a
    // page.
    play_sound_effect(kSoundPage, -1.0f);
    const SettingsBlock& s = settings_in_play();
    const int row = g_pause_cursor;
    if (row == kOptionsBackRow) {
      g_pause_page = kPauseMain;
      g_pause_cursor = kRowOptions;
      return;
    }
    // Rows 0–4 map to pages 7–11. The cursor is then preset to the stored value, so the current
    // setting starts highlighted.
    g_pause_page = kFirstOptionPage + row;
    switch (g_pause_page) {
      case kPausePowerUpMode: g_pause_cursor = get_slot_int(12); break;
      case kPauseButtonLayout: g_pause_cursor = s.assignment_type; break;
      case kPauseVariableJump: g_pause_cursor = s.variable_jump; break;
      case kPauseCamera:
        g_pause_cursor = 0;
        g_pause_values[0] = s.camera_lead;
        g_pause_values[1] = s.camera_delay;
        break;
      case kPauseVolumes:
        g_pause_cursor = 0;
        g_pause_values[0] = s.music_level;
        g_pause_values[1] = s.se_level;
        g_pause_values[2] = s.voice_level;
        g_pause_values[3] = s.action_voice_level;
        break;
      default: break;
    }
  } else if (pressed(kButtonB)) {
    open_page(kPauseMain, kRowOptions, kSoundBack);
  }
}

void open_dialog() {
  page_sound(kSoundPage);
  g_pause_page += kPauseDialogOffset;
  g_pause_answer = kAnswerNone;
}

// B on an option page: back to the options list on the row that opened it. True when it did.
bool leave_option_page() {
  if (!pressed(kButtonB)) return false;
  // Leaving the camera page stores its values into the slot in play directly, without a dialog.
  // Volume edits left this way are dropped.
  if (g_pause_page == kPauseCamera) {
    SettingsBlock& s = settings_in_play();
    s.camera_lead = g_pause_values[0];
    s.camera_delay = g_pause_values[1];
  }
  page_sound(kSoundBack);
  // Page minus 7 gives back the list row; for example, camera page 10 returns to row 3.
  g_pause_cursor = g_pause_page - kFirstOptionPage;
  g_pause_page = kPauseOptions;
  g_pause_values[0] = 0;
  g_pause_values[1] = 0;
  return true;
}

void update_power_up_mode_page() {
  move_wrapping(kPowerUpModeRows);
  if (leave_option_page()) return;
  if (pressed(kButtonA)) {
    // The power-up mode is written the moment A is pressed and has no save-scope dialog.
    g_save_slots[checked_current_slot()].power_up_mode = g_pause_cursor;
    play_sound_effect(kSoundAccepted, -1.0f);
  }
}

void update_layout_page() {
  move_wrapping(kLayoutRows);
  if (leave_option_page() || !pressed(kButtonA)) return;
  if (g_pause_cursor == 0 || g_pause_cursor == 1) {
    open_dialog();
  } else if (g_pause_cursor == kCustomLayout) {
    open_page(kPauseCustomButtons, 0, kSoundPage);
    // The copy is filled after open_page, so the custom page starts from the slot's current eight
    // buttons.
    for (int i = 0; i < 8; ++i) g_pause_buttons[i] = settings_in_play().action_buttons[i];
  }
}

void update_jump_page() {
  move_wrapping(kJumpRows);  // with two rows, UP and DO both go to the other one
  if (leave_option_page()) return;
  if (pressed(kButtonA)) open_dialog();
}

void update_camera_page() {
  // The camera page has two rows with no wrapping; LEFT and RIGHT cycle the row's value through
  // 0–2, so LEFT from 0 gives 2.
  if (pressed(kButtonUp) && g_pause_cursor == 1) {
    g_pause_cursor = 0;
    play_sound_effect(kSoundCursor, -1.0f);
  }
  if (pressed(kButtonDown) && g_pause_cursor == 0) {
    g_pause_cursor = 1;
    play_sound_effect(kSoundCursor, -1.0f);
  }
  if (g_pause_cursor == 0 || g_pause_cursor == 1) {
    int& value = g_pause_values[g_pause_cursor];
    if (pressed(kButtonLeft)) {
      value = (value + kCameraChoices - 1) % kCameraChoices;
      play_sound_effect(kSoundCursor, -1.0f);
    }
    if (pressed(kButtonRight)) {
      value = (value + 1) % kCameraChoices;
      play_sound_effect(kSoundCursor, -1.0f);
    }
  }
  if (leave_option_page()) return;
  if (pressed(kButtonA)) open_dialog();
}

void update_volume_page() {
  move_wrapping(kVolumeRows);
  if (g_pause_cursor >= 0 && g_pause_cursor < kVolumeRows) {
    int& level = g_pause_values[g_pause_cursor];
    // Levels stop at 0 and kMaxVolumeLevel rather than wrapping.
    if (pressed(kButtonLeft) && level > 0) {
      level -= 1;
      page_sound(kSoundCursor);
    }
    if (pressed(kButtonRight) && level < kMaxVolumeLevel) {
      level += 1;
      page_sound(kSoundCursor);
    }
  }
  if (leave_option_page()) return;
  if (pressed(kButtonA)) open_dialog();
}

// Each face button goes to one action: taking a button from another action hands that action the
// cursor row's old button.
void update_custom_buttons_page() {
  move_wrapping(kCustomRows);
  // Start opens the dialog here, because A, B, Y and X are the buttons being assigned on this
  // page.
  if (pressed(kButtonStart)) open_dialog();
  int button = -1;
  for (int b : {kButtonA, kButtonB, kButtonY, kButtonX}) {
    if (pressed(b)) {
      button = b;
      break;
    }
  }
  if (button < 0) return;
  const int row = g_pause_cursor;
  // Only actions 0–5 are searched. If no other action holds the button, including when the row
  // already holds it, the refused sound plays. For example, if row 0 holds Y and B is pressed
  // while row 1 holds B, row 0 gets B and row 1 gets Y.
  for (int other = 0; other < kSwappableActions; ++other) {
    if (other == row || g_pause_buttons[other] != button) continue;
    g_pause_buttons[other] = g_pause_buttons[row];
    g_pause_buttons[row] = button;
    play_sound_effect(kSoundPage, -1.0f);
    return;
  }
  play_sound_effect(kSoundRefused, -1.0f);
}

void store_layout(SettingsBlock& s, int layout) {
  // Only actions 0–5 are written; actions 6 and 7 keep their values.
  for (int i = 0; i < 6; ++i) s.action_buttons[i] = kLayoutButtons[layout][i];
}

void store_volumes(SettingsBlock& s) {
  s.music_level = g_pause_values[0];
  s.se_level = g_pause_values[1];
  s.voice_level = g_pause_values[2];
  s.action_voice_level = g_pause_values[3];
}

// What a confirmed dialog writes: the slot in play always, and for every save also the defaults
// and slots 0-15.
void store_dialog_choice(int dialog, bool every_save) {
  SettingsBlock& mine = settings_in_play();
  SettingsBlock& defaults = g_common_data.default_settings;
  switch (dialog) {
    case kPauseLayoutDialog: {
      const int layout = g_pause_cursor;
      mine.assignment_type = layout;
      store_layout(mine, layout);
      if (!every_save) break;
      store_layout(defaults, layout);
      defaults.assignment_type = layout;
      for (int slot = 0; slot < kSavedSlots; ++slot) {
        SettingsBlock& s = g_save_slots[slot].settings;
        store_layout(s, layout);
        // For every save, actions 6 and 7 of each slot are also reset to the defaults.
        s.action_buttons[6] = defaults.action_buttons[6];
        s.action_buttons[7] = defaults.action_buttons[7];
      }
      break;
    }
    case kPauseJumpDialog:
      mine.variable_jump = g_pause_cursor;
      if (!every_save) break;
      defaults.variable_jump = g_pause_cursor;
      for (int slot = 0; slot < kSavedSlots; ++slot) g_save_slots[slot].settings.variable_jump = g_pause_cursor;
      break;
    case kPauseCameraDialog:
      mine.camera_lead = g_pause_values[0];
      mine.camera_delay = g_pause_values[1];
      if (!every_save) break;
      defaults.camera_lead = g_pause_values[0];
      defaults.camera_delay = g_pause_values[1];
      for (int slot = 0; slot < kSavedSlots; ++slot) {
        g_save_slots[slot].settings.camera_lead = g_pause_values[0];
        g_save_slots[slot].settings.camera_delay = g_pause_values[1];
      }
      break;
    case kPauseVolumeDialog:
      store_volumes(mine);
      if (!every_save) break;
      store_volumes(defaults);
      for (int slot = 0; slot < kSavedSlots; ++slot) {
        store_volumes(g_save_slots[slot].settings);
        // Each slot also takes unused_22 from the defaults.
        g_save_slots[slot].settings.unused_22 = defaults.unused_22;
      }
      break;
    case kPauseCustomDialog:
      mine.assignment_type = kCustomLayout;
      for (int i = 0; i < 8; ++i) mine.action_buttons[i] = g_pause_buttons[i];
      if (!every_save) break;
      for (int i = 0; i < 8; ++i) defaults.action_buttons[i] = mine.action_buttons[i];
      defaults.assignment_type = kCustomLayout;
      for (int slot = 0; slot < kSavedSlots; ++slot) {
        for (int i = 0; i < 8; ++i) g_save_slots[slot].settings.action_buttons[i] = defaults.action_buttons[i];
      }
      break;
    default: break;
  }
}

void update_dialog() {
  // UP always chooses every save (0) and DOWN chooses this save (1), whatever was chosen before.
  if (pressed(kButtonUp) && (g_pause_answer == kAnswerNone || g_pause_answer == kAnswerThisSave)) {
    g_pause_answer = kAnswerEverySave;
    play_sound_effect(kSoundCursor, -1.0f);
  }
  if (pressed(kButtonDown) && (g_pause_answer == kAnswerNone || g_pause_answer == kAnswerEverySave)) {
    g_pause_answer = kAnswerThisSave;
    play_sound_effect(kSoundCursor, -1.0f);
  }
  const int dialog = g_pause_page;
  if (pressed(kButtonA) && g_pause_answer < kAnswerNone) {
    store_dialog_choice(dialog, g_pause_answer == kAnswerEverySave);
    play_sound_effect(kSoundAccepted, -1.0f);
    // After a confirm the answer is set to 0 rather than kAnswerNone; open_dialog sets it back to
    // none the next time.
    for (int& v : g_pause_values) v = 0;
    g_pause_answer = 0;
    // Back on the options-list row of the page; the custom-buttons dialog goes to the top row.
    g_pause_cursor = dialog == kPauseCustomDialog ? 0 : dialog - kPauseDialogOffset - kFirstOptionPage;
    g_pause_page = kPauseOptions;
    save_if_autosave();
  } else if (pressed(kButtonB)) {
    g_pause_answer = 0;
    // B on the custom dialog goes back to the layout page at the stored assignment type. Other
    // dialogs return to their own option page with the cursor and values unchanged, so editing can
    // carry on.
    if (dialog == kPauseCustomDialog) {
      g_pause_page = kPauseButtonLayout;
      g_pause_cursor = settings_in_play().assignment_type;
    } else {
      g_pause_page = dialog - kPauseDialogOffset;
    }
    play_sound_effect(kSoundBack, -1.0f);
  }
}

void update_manual_page() {
  // A move ends the update, so B pressed on the same frame is ignored.
  if (move_wrapping(kManualPictures)) return;
  if (pressed(kButtonB)) open_page(kPauseMain, kRowManual, kSoundBack);
}

}  // namespace

void update_pause_menu() {
  switch (g_pause_page) {
    case kPauseMain: update_main_page(); break;
    case kPauseConfirmFrontEnd:
    case kPauseConfirmTitle: update_yes_no_page(); break;
    case kPauseOptions: update_options_page(); break;
    case kPauseManual: update_manual_page(); break;
    case kPausePowerUpMode: update_power_up_mode_page(); break;
    case kPauseButtonLayout: update_layout_page(); break;
    case kPauseVariableJump: update_jump_page(); break;
    case kPauseCamera: update_camera_page(); break;
    case kPauseVolumes: update_volume_page(); break;
    case kPauseCustomButtons: update_custom_buttons_page(); break;
    case kPauseLayoutDialog:
    case kPauseJumpDialog:
    case kPauseCameraDialog:
    case kPauseVolumeDialog:
    case kPauseCustomDialog: update_dialog(); break;
    // Any other page value does nothing, leaving the menu where it is.
    default: break;
  }
}
