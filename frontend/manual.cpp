// Manual (scene 15): eight full-screen pages turned with UP and DO.
#include <algorithm>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "objects/objects.h"
#include "shell/shell.h"

namespace {

constexpr int kManualSheet = 67;
constexpr int kNumberSheet = 28;
constexpr int kPages = 8;
constexpr int kTitleMenuManualRow = 2;

// A page number at its own size, like the page not clipped: the numbers stand right of the play
// field, the other pages' small ones from 392, half past its edge at 400.
void draw_page_number(int frame, int x, int y) {
  draw_picture_at_screen(kNumberSheet, 0, frame, (g_draw_offset_x + x) * 3, (g_draw_offset_y + y) * 3, 1, false);
}

// A page turn by holding comes on counters 17, 21, 25 ... and stops at the end it runs toward.
bool held_turn(int button) {
  const int n = g_buttons[button];
  return n > 15 && n % 4 == 1;
}

}  // namespace

void run_manual() {
  int& page = g_menu_cursor;
  page = std::clamp(page, 0, kPages - 1);

  draw_stretched_smooth(kManualSheet, 0, page, -13, 0, 387, 240);
  draw_objects_in_layer(0);
  for (int k = 0; k < kPages; ++k) {
    if (k == page) {
      draw_page_number(k + 1, 384, 26 * k - 2);
    } else {
      draw_page_number(101 + k, 392, 26 * k + 6);
    }
  }

  if (menu_pressed(kButtonUp) || (held_turn(kButtonUp) && page > 0)) {
    play_menu_sound(kSoundMenuCursor);
    page = (page + kPages - 1) % kPages;
  }
  if (menu_pressed(kButtonDown) || (held_turn(kButtonDown) && page < kPages - 1)) {
    play_menu_sound(kSoundMenuCursor);
    page = (page + 1) % kPages;
  }
  if (menu_pressed(kButtonB)) {
    play_menu_sound(kSoundMenuBack);
    g_front_end_scene = kSceneTitleMenu;
    g_menu_cursor = kTitleMenuManualRow;
  }
}
