// Trophy list (scene 8): the trophies by name with a sign on the earned ones, the description of
// the one under the cursor, an earned trophy's picture on A, and a help pop-up on the first visit.
#include <algorithm>

#include "frontend/collection.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "shell/shell.h"
#include "stage/stage.h"

int g_trophy_list[kTrophyCount];
int g_trophy_list_count;
int g_trophy_list_top;

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleCommonSheet = 8;
constexpr int kEarnedSignFrame = 2;
constexpr int kPointerSheet = 27;
constexpr int kPointerFrame = 83;
constexpr int kTextSheet = 40;
constexpr int kDescriptionVariant = 2;
constexpr int kTrophyTextSheet = 45;
constexpr int kGameManualSheet = 46;
constexpr int kHelpFrame = 4;
constexpr int kOmakeSheet = 47;

enum Substate { kList = 0, kPicture = 1, kHelp = 2 };

constexpr int kVisibleRows = 5;  // rows above the description window
constexpr int kListWithoutTrophy0 = 19;
constexpr int kHiddenWithoutTrophy0[] = {1, 3, 21, 22};
constexpr int kTitleMenuTrophyRow = 3;

// The help pop-up's counter: wipes in over 20 frames, waits, wipes out over 20 from kHelpClosing.
constexpr int kHelpWipeFrames = 20;
constexpr int kHelpClosing = 100000;
constexpr int kHelpClosed = kHelpClosing + kHelpWipeFrames;

// Set while the list is open, so the trophies are checked once per visit rather than every frame
// (each check saves).
bool g_visit_open = false;

bool earned(int trophy) { return trophy >= 0 && trophy < kTrophyFlagCount && g_trophy_flags[trophy] == 1; }

int row_x(int d) { return 76 + 5 * d; }
int row_y(int d) { return 10 + 22 * d; }

void draw_help_popup(int b) {
  draw_screen_veil(g_color_blue, 128);
  float k = 1.0f;
  if (b < kHelpWipeFrames) k = 0.05f * static_cast<float>(b);
  else if (b >= kHelpClosing) k = 1.0f - 0.05f * static_cast<float>(b - kHelpClosing);
  if (k <= 0.0f) return;
  draw_sprite_part(kGameManualSheet, 0, kHelpFrame, 72, 56, 0.0f, 0.0f, k, 1.0f);
}

void draw_trophy_list(int r, int s) {
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  for (int i = 0; i < g_trophy_list_count; ++i) {
    const int d = i - s;
    // Rows from three above the top to eight below it, partly off the screen or behind the window.
    if (!(-16 < 22 * d + 60 && 22 * d + 47 < 240)) continue;
    const int t = g_trophy_list[i];
    draw_sprite(kTrophyTextSheet, 0, 2 * t, row_x(d), row_y(d), 0, 0);
    if (earned(t)) {
      const int w = frame_record_width(kTrophyTextSheet, 0, 2 * t);
      draw_sprite(kTitleCommonSheet, 0, kEarnedSignFrame, 91 + 5 * d + w / 3, row_y(d), 0, 0);
    }
    if (i == r) draw_sprite(kPointerSheet, 0, kPointerFrame, 52 + 5 * d, 13 + 22 * d, 0, 0);
  }
  const int t = trophy_at_row(r);
  draw_highlight_wipe(kTrophyTextSheet, 0, 2 * t + 1, row_x(r - s), row_y(r - s));
  draw_window_frame(2, 10, 146, 390, 214, 1);
  for (int k = 0; k < 3; ++k) draw_sprite(kTextSheet, kDescriptionVariant, 3 * t + k, 32, 156 + 16 * k, 0, 0);
  draw_guide_bar(0);
  if (g_menu_substate == kPicture) draw_stretched_smooth(kOmakeSheet, 0, t, -13, 0, 414, 240);
  if (g_banner_counter > 0) draw_help_popup(g_banner_counter);
}

void run_list_input() {
  const int count = g_trophy_list_count;
  int& r = g_menu_cursor;
  int& s = g_trophy_list_top;
  move_list_cursor(r, s, count, kVisibleRows);
  if (menu_pressed(kButtonA)) {
    if (earned(trophy_at_row(r))) {
      g_menu_substate = kPicture;
      play_menu_sound(kSoundMenuConfirm);
    } else {
      play_menu_sound(kSoundMenuRefused);
    }
  } else if (menu_pressed(kButtonB)) {
    g_front_end_scene = kSceneTitleMenu;
    g_menu_cursor = kTitleMenuTrophyRow;
    g_cursor_idle_frames = 0;
    s = 0;
    play_menu_sound(kSoundMenuBack);
    g_visit_open = false;
  }
}

}  // namespace

void build_trophy_list() {
  if (g_trophy_flags[0] == 1) {
    for (int t = 0; t < kTrophyCount; ++t) g_trophy_list[t] = t;
    g_trophy_list_count = kTrophyCount;
    return;
  }
  int n = 0;
  for (int t = 0; t < kTrophyCount; ++t) {
    if (std::find(std::begin(kHiddenWithoutTrophy0), std::end(kHiddenWithoutTrophy0), t) ==
        std::end(kHiddenWithoutTrophy0)) {
      g_trophy_list[n++] = t;
    }
  }
  g_trophy_list_count = n;
  static_assert(kTrophyCount - std::size(kHiddenWithoutTrophy0) == kListWithoutTrophy0);
}

int trophy_at_row(int row) {
  if (g_trophy_list_count <= 0) return 0;
  return g_trophy_list[std::clamp(row, 0, g_trophy_list_count - 1)];
}

void run_trophy_list() {
  build_trophy_list();
  if (!g_visit_open) {
    g_visit_open = true;
    check_all_trophies();
  }
  const int count = g_trophy_list_count;
  // Values left out of range elsewhere are brought back into the list; an unknown sub-state, or the
  // help's without its pop-up, is the list itself.
  g_menu_cursor = std::clamp(g_menu_cursor, 0, count - 1);
  g_trophy_list_top = std::clamp(g_trophy_list_top, 0, count - kVisibleRows);
  if (g_menu_substate < kList || g_menu_substate > kHelp) g_menu_substate = kList;
  if (g_menu_substate == kHelp && g_banner_counter == 0) g_menu_substate = kList;

  draw_trophy_list(g_menu_cursor, g_trophy_list_top);
  g_cursor_idle_frames += 1;

  int& b = g_banner_counter;
  if (g_menu_substate == kList && b == 0 && g_common_data.trophy_help_seen == 0) {
    play_menu_sound(kSoundMenuNotice);
    g_menu_substate = kHelp;
    b = 2;  // started at 1 and counted once this frame
    g_common_data.trophy_help_seen = 1;
    return;
  }
  if (b >= kHelpClosed) {
    g_menu_substate = kList;
    b = 0;
  } else {
    if (b > 0) b += 1;
    if (g_menu_substate == kPicture) {
      if (menu_pressed(kButtonB)) {
        g_menu_substate = kList;
        play_menu_sound(kSoundMenuBack);
      }
      return;
    }
    if (g_menu_substate == kHelp) {
      const bool wiping = (b >= 1 && b < kHelpWipeFrames) || b >= kHelpClosing;
      if (!wiping) {
        if (menu_pressed(kButtonA) || menu_pressed(kButtonStart)) {
          play_menu_sound(kSoundMenuStored);
          b = kHelpClosing;
        } else if (menu_pressed(kButtonB)) {
          play_menu_sound(kSoundMenuBack);
          b = kHelpClosing;
        }
      }
      return;
    }
  }
  run_list_input();
}
