// The options menu (scene 7), its five pages and the store question the first four pages share.
#pragma once

#include "shell/sound.h"

// Items of the options menu, in the order of its rows.
enum OptionItem {
  kOptionButtons = 0,
  kOptionJump = 1,
  kOptionCamera = 2,
  kOptionSound = 3,
  kOptionSystem = 4,
};
constexpr int kOptionItems = 5;

extern int g_option_dialog_open;      // 1 while the store question is shown over a page
extern int g_custom_assignment[8];    // the custom button assignment being edited
extern int g_button_icon_frames[8];   // TitleCommon frame of each face button, by button index

// Answers of the store question.
constexpr int kAnswerUnset = 100;       // nothing chosen yet: A does nothing
constexpr int kAnswerEverySlot = 0;     // the defaults and every save slot
constexpr int kAnswerDefaultsOnly = 1;

// ---- the store question ----

// Opens the question over the page with no answer chosen.
void open_option_dialog(int& answer);
void draw_option_dialog(int answer);
enum class OptionDialogResult { kOpen, kStore, kBack };
// One frame of the open question. Up/Down choose, A stores once an answer is chosen, B closes it
// (answer 0, the page stays open with its edits). Sounds play at `se_volume` (-1: the option level).
OptionDialogResult run_option_dialog(int& answer, float se_volume = -1.0f);
// What follows every store: the stored sound, the question closed, the options menu back on `item`
// and every file saved.
void finish_option_store(int& answer, int item, float se_volume = -1.0f);

// Writes one settings entry into the defaults and, for answer 0, into the copy of every save slot.
void store_setting(int entry, int value, int answer);

// ---- settings as the pages read them ----

// Entry n of the settings copy of the slot in g_current_save_slot.
int current_slot_setting(int entry);
// A settings value of the current slot inside lo..hi, else `fallback`.
int current_slot_setting_in(int entry, int lo, int hi, int fallback);

// The volume fraction that the sound calls turn into the volume of `level` (music: the fraction
// set_music_volume takes).
float level_volume_fraction(SoundKind kind, int level);
// Every loaded music track at volume level x 60.
void set_music_level_volume(int level);
