// Difficulty select (scene 21) and character select (scene 10) of a new game.
#include <algorithm>
#include <iterator>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/new_run.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"

// Tracks whether character select is entered (kNotEntered), running (kRunning) or being left by B
// (kLeftBackwards). It goes back to kNotEntered at the end of a backwards-leaving frame, on the
// way to start options, or once the new-game transition is over, so the next entry sets itself up
// again.
int g_character_select_state;

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleTextSheet = 11;
constexpr int kUi00Sheet = 27;
constexpr int kTextSheet = 40;
constexpr int kUi01Sheet = 42;
constexpr int kPlayerSelectSheet = 70;

// Index of the difficulty row that is refused until trophy 0 is earned.
constexpr int kHardest = 2;
constexpr int kDefaultDifficulty = 1;
constexpr int kFirstStartOptionItem = 4;  // unlock-shop items 4..18 are start options
constexpr int kLastStartOptionItem = 18;

// Label frame of each difficulty row; the highlighted version of each label is the frame after it.
constexpr int kDifficultyLabels[3] = {36, 28, 38};

enum CharacterSelectState { kNotEntered = 0, kRunning = 1, kLeftBackwards = 2 };
enum CharacterSubstate { kChoosingCharacter = 0, kChoosingPurchaseMode = 1 };

// Only a flag of exactly 1 counts as earned; any other stored value reads as not earned.
bool trophy0_earned() { return g_trophy_flags[0] == 1; }

// Always goes through checked_current_slot, so the slot index used here comes from that check and
// not from a raw stored value.
SaveSlot& current_slot() { return g_save_slots[checked_current_slot()]; }

// Stops at the first owned item in 4..18 inclusive. The answer decides whether a confirmed
// character goes on to the start-options scene or straight to the start curtain.
bool any_start_option_owned() {
  for (int item = kFirstStartOptionItem; item <= kLastStartOptionItem; ++item)
    if (g_common_data.unlock_bought[item] == 1) return true;
  return false;
}

// Reads the shared cursor into 0..rows-1 without writing it back. A cursor left over from a scene
// with more rows is still safe to use as an index; for example, a cursor of 4 with 3 rows reads as
// 2.
int cursor_in(int rows) { return std::clamp(g_menu_cursor, 0, rows - 1); }

// ---- scene 21 ----------------------------------------------------------------------------------

void draw_difficulty_select() {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  const int d = cursor_in(3);
  for (int i = 0; i < 3; ++i) {
    // Rows step 5 px right and 32 px down each. The cursor sprite is drawn only beside the
    // highlighted row.
    if (i == d) draw_sprite(kUi00Sheet, 0, 83, 92 + 5 * i, 35 + 32 * i, 0, 0);
    draw_sprite(kTitleTextSheet, 0, kDifficultyLabels[i], 116 + 5 * i, 32 + 32 * i, 0, 0);
    // The wipe uses label+1, the highlighted frame of the same label, at the same spot.
    if (i == d) draw_highlight_wipe(kTitleTextSheet, 0, kDifficultyLabels[i] + 1, 116 + 5 * i, 32 + 32 * i);
  }
  draw_objects_in_layer(0);
  // The window's frame takes the colour of the highlighted difficulty.
  draw_window_frame(d, 50, 138, 350, 214, 1);
  // Each difficulty has two description lines at frames 54+2d and 55+2d; for d = 1 they are 56 and
  // 57.
  draw_sprite(kTextSheet, 0, 54 + 2 * d, 72, 160, 0, 0);
  draw_sprite(kTextSheet, 0, 55 + 2 * d, 72, 176, 0, 0);
  draw_guide_bar(0);
}

// ---- scene 10 ----------------------------------------------------------------------------------

struct PortraitPlacement {
  int frame;
  int x;
  float scale;
};

// Every portrait sits on the same centre line, y 122; only its frame, x and scale change.
void draw_portrait(const PortraitPlacement& p) { draw_centred(kPlayerSelectSheet, 0, p.frame, p.x, 122, p.scale); }

// Swaps the two portraits over the first five idle frames after the cursor moves, then shows them
// settled. When the cursor is on 0 and d = 4, the front portrait is at x 294 with scale 0.6 and
// the other at x 124 with scale 0.9. With trophy 0 earned, t is 1 and the character-1 frames drop
// by one.
void draw_character_portraits() {
  const int t = trophy0_earned() ? 1 : 0;
  const int d = g_cursor_idle_frames;
  const float f = static_cast<float>(d);
  if (cursor_in(2) == 0) {
    if (d < 5) {
      draw_portrait({2 - t, 270 + 6 * d, 1.0f - 0.1f * f});
      draw_portrait({0, 100 + 6 * d, 0.5f + 0.1f * f});
    } else {
      draw_portrait({5 - t, 300, 1.0f});
      draw_portrait({0, 130, 1.0f});
    }
  } else if (d < 5) {
    draw_portrait({0, 130 - 6 * d, 1.0f - 0.1f * f});
    draw_portrait({2 - t, 300 - 6 * d, 0.5f + 0.1f * f});
  } else {
    draw_portrait({3, 100, 1.0f});
    draw_portrait({2 - t, 270, 1.0f});
  }
}

void draw_purchase_modes() {
  // The mode value is clamped only for drawing, so an out-of-range value cannot pick a frame
  // outside the three rows.
  const int m = std::clamp(g_menu_values[0], 0, 2);
  draw_screen_veil(g_color_red, 64);
  draw_window_frame(3, 50, 20, 350, 145, 1);
  draw_sprite(kTextSheet, 0, 140, 78, 40, 0, 0);
  for (int i = 0; i < 3; ++i) draw_sprite(kTextSheet, 0, 151 + i, 120, 70 + 20 * i, 0, 0);
  // The mode cursor moves 20 px per row, matching the three mode labels drawn just before it.
  draw_sprite(kUi01Sheet, 0, 14, 90, 70 + 20 * m, 0, 0);
  draw_window_frame(3, 50, 146, 350, 210, 1);
  // The two description lines of mode m are frames 141+2m and 142+2m.
  draw_sprite(kTextSheet, 0, 141 + 2 * m, 70, 161, 0, 0);
  draw_sprite(kTextSheet, 0, 142 + 2 * m, 70, 181, 0, 0);
}

void draw_character_select(bool curtain) {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  draw_menu_window(1, 0, -8, 400, 26);
  draw_sprite(kTitleTextSheet, 0, 63, 4, -1, 0, 0);
  draw_character_portraits();
  // The purchase-mode window is laid over the portraits only in the second substate.
  if (g_menu_substate == kChoosingPurchaseMode) draw_purchase_modes();
  draw_guide_bar(2);
  // The curtain is drawn last so it covers everything else on the screen.
  if (curtain) draw_start_curtain();
}

void run_character_input() {
  SaveSlot& slot = current_slot();
  if (g_menu_substate == kChoosingCharacter) {
    // There is no wrap-around: left works only from 1 and right only from 0. Each move resets the
    // idle counter, which restarts the portrait swap.
    if (menu_pressed(kButtonLeft) && g_menu_cursor == 1) {
      g_menu_cursor = 0;
      play_menu_sound(kSoundMenuCursor);
      g_cursor_idle_frames = 0;
    } else if (menu_pressed(kButtonRight) && g_menu_cursor == 0) {
      g_menu_cursor = 1;
      play_menu_sound(kSoundMenuCursor);
      g_cursor_idle_frames = 0;
    }
    if (menu_pressed(kButtonA)) {
      // Character 1 is refused until trophy 0 is earned.
      if (g_menu_cursor == 1 && !trophy0_earned()) {
        play_menu_sound(kSoundMenuRefused);
      } else {
        play_menu_sound(kSoundMenuConfirm);
        g_menu_substate = kChoosingPurchaseMode;
        // The mode choice always opens on its first row.
        g_menu_values[0] = 0;
      }
    }
    // B is read even on the frame A opened the purchase modes.
    if (menu_pressed(kButtonB)) {
      g_character_select_state = kLeftBackwards;
      play_menu_sound(kSoundMenuBack);
      // The difficulty scene opens on the slot's stored difficulty. kLeftBackwards makes
      // run_character_select reset the state at the end of this frame.
      g_menu_cursor = checked_slot_difficulty();
      g_front_end_scene = kSceneDifficultySelect;
    }
    // The return keeps the purchase-mode input from running on the frame the substate changed, so
    // the same A press cannot also confirm a mode.
    return;
  }

  int& mode = g_menu_values[0];
  if (menu_pressed(kButtonUp)) {
    // Adding 2 modulo 3 is one step up with wrap-around, for example 0 becomes 2.
    mode = (mode + 2) % 3;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonDown)) {
    mode = (mode + 1) % 3;
    play_menu_sound(kSoundMenuCursor);
  }
  if (menu_pressed(kButtonA)) {
    slot.power_up_mode = mode;
    slot.character = cursor_in(2);
    // With any start option owned, the slot's start options are zeroed and the start-options scene
    // opens with its menu state reset. Otherwise the curtain rises here and the music stops.
    if (any_start_option_owned()) {
      play_menu_sound(kSoundMenuConfirm);
      std::fill(std::begin(slot.start_options), std::end(slot.start_options), 0);
      g_menu_cursor = 0;
      mode = 0;
      g_menu_substate = 0;
      g_start_curtain = 0;
      // Resetting the state makes the next entry set the idle counter up again.
      g_character_select_state = kNotEntered;
      g_front_end_scene = kSceneStartOptions;
    } else {
      // From the next frame on, run_character_select stops reading input and waits on the
      // transition instead.
      g_start_curtain = 1;
      play_menu_sound(kSoundMenuStored);
      stop_all_music();
    }
  } else if (menu_pressed(kButtonB)) {
    g_menu_substate = kChoosingCharacter;
    play_menu_sound(kSoundMenuBack);
  }
}

void finish_new_game_transition() {
  // Does nothing until the start transition reports it is over, so it runs again every frame until
  // then.
  if (!start_transition_over()) return;
  open_map_for_new_run();
  g_character_select_state = kNotEntered;
}

}  // namespace

void run_difficulty_select() {
  // Drawing comes before input, so each frame shows the cursor as it stood before this frame's
  // presses.
  draw_difficulty_select();
  g_cursor_idle_frames += 1;
  if (menu_pressed(kButtonDown)) {
    // Wraps downward, so 2 becomes 0. The cursor is clamped before the step.
    g_menu_cursor = (cursor_in(3) + 1) % 3;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  } else if (menu_pressed(kButtonUp)) {
    g_menu_cursor = (cursor_in(3) + 2) % 3;
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuCursor);
  }
  SaveSlot& slot = current_slot();
  if (menu_pressed(kButtonA)) {
    const int d = cursor_in(3);
    // A refused choice returns at once and leaves the cursor and the scene unchanged.
    if (d == kHardest && !trophy0_earned()) {
      play_menu_sound(kSoundMenuRefused);
      return;
    }
    slot.difficulty = d;
    // Character select always opens on character 0.
    g_menu_cursor = 0;
    play_menu_sound(kSoundMenuConfirm);
    g_front_end_scene = kSceneCharacterSelect;
  } else if (menu_pressed(kButtonB)) {
    // Backing out puts the slot back to the default difficulty, 1.
    slot.difficulty = kDefaultDifficulty;
    // A used slot the player agreed to overwrite comes back as it was.
    restore_overwritten_slot(checked_current_slot());
    // The data-select cursor returns to the slot that was being set up.
    g_menu_cursor = checked_current_slot();
    g_cursor_idle_frames = 0;
    play_menu_sound(kSoundMenuBack);
    g_front_end_scene = kSceneDataSelect;
  }
}

void run_character_select() {
  if (g_character_select_state == kNotEntered) {
    g_character_select_state = kRunning;
    // A value of 10 (5 or more) makes the portraits appear already settled instead of playing the
    // swap on entry.
    g_cursor_idle_frames = 10;
  }
  // The curtain is read before input. On the frame A raises it, input still runs and the
  // transition check waits until the next frame.
  const bool curtain = g_start_curtain != 0;
  draw_character_select(curtain);
  g_cursor_idle_frames += 1;
  if (!curtain) run_character_input();
  if (curtain) finish_new_game_transition();
  if (g_character_select_state == kLeftBackwards) g_character_select_state = kNotEntered;
}
