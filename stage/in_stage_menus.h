// The in-stage menus' own state, page codes and sounds: the pause menu with its option pages and
// the ring item menu. What the rest of stage play reads of them is in stage/stage.h.
#pragma once

#include "shell/shell.h"

// Pause-menu pages. An option page is its options-list row + 7; a save-scope dialog is its option
// page + 100.
enum PausePage {
  kPauseMain = 0,
  kPauseConfirmFrontEnd = 1,
  kPauseOptions = 2,
  kPauseConfirmTitle = 3,
  kPauseManual = 6,
  kPausePowerUpMode = 7,
  kPauseButtonLayout = 8,
  kPauseVariableJump = 9,
  kPauseCamera = 10,
  kPauseVolumes = 11,
  kPauseCustomButtons = 18,
  kPauseDialogOffset = 100,
  kPauseLayoutDialog = 108,
  kPauseJumpDialog = 109,
  kPauseCameraDialog = 110,
  kPauseVolumeDialog = 111,
  kPauseCustomDialog = 118,
};
constexpr int kFirstOptionPage = kPausePowerUpMode;

// Main-page rows.
enum PauseMainRow { kRowResume = 0, kRowFrontEnd = 1, kRowOptions = 2, kRowManual = 3, kRowTitle = 4 };
constexpr int kOptionsBackRow = 5;

// g_pause_answer.
constexpr int kAnswerNone = 100;
constexpr int kAnswerEverySave = 0;
constexpr int kAnswerThisSave = 1;

extern int g_pause_values[6];
extern int g_pause_answer;
extern int g_pause_buttons[8];
extern int g_button_label_frames[10];

// The fixed button layouts 0 and 1 of actions 0-5 (attack, jump, power-up, ring menu, L, R).
constexpr int kLayoutButtons[2][6] = {{kButtonY, kButtonB, kButtonA, kButtonX, kButtonL, kButtonR},
                                      {kButtonB, kButtonA, kButtonY, kButtonX, kButtonL, kButtonR}};
constexpr int kCustomLayout = 2;

// Ring item menu.
constexpr int kRingPositions = 7;
extern int g_ring_open_frames;
extern int g_ring_turn_frames;
extern int g_ring_turn_direction;

// Menu sounds.
constexpr int kSoundBack = 1;
constexpr int kSoundAccepted = 2;
constexpr int kSoundCursor = 3;
constexpr int kSoundMenuOpen = 6;
constexpr int kSoundPage = 7;
constexpr int kSoundRefused = 12;

// Frames a button that closed a menu reads as released.
constexpr int kCloseButtonLock = 3;

// The red tint both menus lay over the play field (not the HUD strip below it).
void draw_menu_tint();
