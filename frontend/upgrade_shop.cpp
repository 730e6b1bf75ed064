// Upgrade shop (scene 24): ten permanent upgrades of the slot in play, three levels each, in a grid
// of two rows of five, bought with the slot's treasure. B or Y goes back to the map position the
// stage select had.
#include <algorithm>
#include <cstdint>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "frontend/shops.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

// Non-zero while the buy question is shown. run_upgrade_shop then sends input to run_question
// instead of the grid.
int g_upgrade_confirm_open;
int g_upgrade_confirm_answer;
// Treasure spent but not yet counted off on screen. draw_treasure_window adds it back, and
// count_down_money shrinks it.
int g_upgrade_money_countdown;
// Drives the turns of the guide pictures. B resets it, while Y keeps it for the next visit.
int g_upgrade_ticker_frame;

namespace {

constexpr int kTitleBaseSheet = 3;
constexpr int kStageItemSheet = 13;
constexpr int kUiSheet = 27;
constexpr int kNumberSheet = 28;
constexpr int kSkillNameSheet = 29;
constexpr int kExpTextSheet = 38;
constexpr int kTextSheet = 40;
constexpr int kTextVariant = 1;

constexpr int kColumns = 5;
constexpr int kStageItems = 6;  // items 0-5 are sold once their stage is cleared
constexpr int kUpgradeTrophy = 12;
constexpr int kSoundMoneyTick = 9;
constexpr int kShownTreasureMax = 99999;  // five places
constexpr int kShownPriceMax = 9999;      // four places

constexpr int kYes = 0;
constexpr int kNo = 1;

SaveSlot& slot() { return g_save_slots[checked_current_slot()]; }

// A level from a changed file reads as the nearest valid one.
int level_of(int item) { return std::clamp(slot().upgrade_levels[item], 0, kUpgradeMaxLevel); }
// A stage item stays locked unless slot value 32 + item is exactly 1; items 6 and above never
// lock.
bool locked(int item) { return item < kStageItems && get_slot_int(32 + item) != 1; }
bool at_max(int item) { return level_of(item) >= kUpgradeMaxLevel; }
// Price of the next level; only asked for below the maximum.
int next_price(int item) { return g_shop_prices[item][level_of(item)]; }
// Treasure equal to the price is enough.
bool affordable(int item) { return slot().treasure >= next_price(item); }

bool all_at_max() {
  for (int i = 0; i < kUpgradeItems; ++i)
    if (!at_max(i)) return false;
  return true;
}

// ---- drawing -----------------------------------------------------------------------------------

int icon_frame(int item) {
  // Locked items show frame 30. Character 1 has its own icons for items 6 and 7, and every other
  // item shows frame 20 + item.
  if (locked(item)) return 30;
  if (checked_slot_character() == 1) {
    if (item == 6) return 33;
    if (item == 7) return 50;
  }
  return 20 + item;
}

void draw_grid() {
  for (int i = 0; i < kUpgradeItems; ++i) {
    // Item 7 gives column 2 and row 1, with its icon centred at (200, 88).
    const int c = i % kColumns;
    const int r = i / kColumns;
    if (i == g_menu_cursor) draw_window_frame(4, 83 + 50 * c, 14 + 52 * r, 117 + 50 * c, 48 + 52 * r, 0);
    draw_centred(kSkillNameSheet, 0, icon_frame(i), 100 + 50 * c, 36 + 52 * r, 0.6f);
    // Smooth filtering for the scaled pips only; nearest is restored afterwards for later draws.
    SetDrawFilter(kFilterBilinear);
    for (int j = 0; j < kUpgradeMaxLevel; ++j)
      draw_centred(kStageItemSheet, 0, j < level_of(i) ? 91 : 92, 88 + 50 * c + 12 * j, 8 + 52 * r, 0.5f);
    SetDrawFilter(kFilterNearest);
  }
}

// The treasure still counting down is shown as not yet spent.
void draw_treasure_window() {
  draw_window_frame(3, 210, 110, 380, 144, 0);
  SetDrawFilter(kFilterBilinear);
  draw_centred(kUiSheet, 0, 60, 260, 127, 0.8f);
  // Summed in 64 bits and then clamped. Treasure 1200 with 300 still counting shows 01500; all
  // five places are always drawn.
  const int64_t shown = static_cast<int64_t>(slot().treasure) + g_upgrade_money_countdown;
  const int value = static_cast<int>(std::clamp<int64_t>(shown, 0, kShownTreasureMax));
  for (int k = 0; k < 5; ++k)
    draw_centred(kNumberSheet, 0, get_decimal_digit(value, 4 - k), 285 + 12 * k, 127, 0.6f);
  SetDrawFilter(kFilterNearest);
}

void draw_price_window(int item) {
  draw_window_frame(4, 20, 110, 190, 144, 0);
  SetDrawFilter(kFilterBilinear);
  draw_centred(kStageItemSheet, 0, 88, 80, 127, 0.5f);
  if (at_max(item) || locked(item)) {
    draw_centred(kStageItemSheet, 0, 89, 144, 127, 0.5f);
  } else {
    const int price = std::clamp(next_price(item), 0, kShownPriceMax);
    for (int k = 0; k < 4; ++k)
      draw_centred(kNumberSheet, 0, 32 + get_decimal_digit(price, 3 - k), 130 + 8 * k, 127, 0.5f);
  }
  SetDrawFilter(kFilterNearest);
}

// Frame numbers on text sheet variant 1: a heading, then an inclusive range of lines.
struct Description {
  int heading, first_line, last_line;
};

Description description_of(int item) {
  static constexpr Description kItems[kUpgradeItems] = {
      {0, 1, 3},    {4, 5, 8},    {9, 10, 13},  {14, 15, 18}, {19, 20, 23},
      {24, 25, 28}, {29, 30, 31}, {32, 33, 34}, {35, 36, 38}, {39, 40, 43},
  };
  // A locked item and item 6 for character 1 replace the table's text.
  if (locked(item)) return {44, 45, 45};
  if (item == 6 && checked_slot_character() == 1) return {29, 46, 47};
  return kItems[item];
}

void draw_description(int item) {
  draw_window_frame(2, 20, 145, 380, 218, 1);
  const Description d = description_of(item);
  draw_sprite(kTextSheet, kTextVariant, d.heading, 42, 152, 0, 0);
  // Lines step 12 from y 168 and stop before 264, so at most eight are drawn.
  for (int line = d.first_line, y = 168; line <= d.last_line && y < 264; ++line, y += 12)
    draw_sprite(kTextSheet, kTextVariant, line, 42, y, 0, 0);
}

// Two guides take turns, each sliding the other out to the left.
void draw_guide_pictures() {
  constexpr int kFirst = 4;
  constexpr int kSecond = 5;
  // 380-frame cycle: first picture until 180, then a 10-frame slide of 32 per frame. At r 185 the
  // first is at -144 and the second at 176. The second then shows until 370, followed by the slide
  // back.
  const int r = ((g_upgrade_ticker_frame % 380) + 380) % 380;
  if (r < 180) {
    draw_sprite(kExpTextSheet, 0, kFirst, 16, 226, 0, 0);
  } else if (r < 190) {
    draw_sprite(kExpTextSheet, 0, kFirst, 16 - 32 * (r - 180), 226, 0, 0);
    draw_sprite(kExpTextSheet, 0, kSecond, 336 - 32 * (r - 180), 226, 0, 0);
  } else if (r < 370) {
    draw_sprite(kExpTextSheet, 0, kSecond, 16, 226, 0, 0);
  } else {
    draw_sprite(kExpTextSheet, 0, kSecond, 16 - 32 * (r - 370), 226, 0, 0);
    draw_sprite(kExpTextSheet, 0, kFirst, 336 - 32 * (r - 370), 226, 0, 0);
  }
}

void draw_question() {
  struct Placing {
    int question_x, yes_x, no_x;
  };
  static constexpr Placing kByLanguage[3] = {{103, 125, 245}, {160, 128, 252}, {145, 125, 250}};
  // A language outside 0 to 2 uses the first placing.
  const Placing& p = kByLanguage[g_language >= 0 && g_language <= 2 ? g_language : 0];
  draw_screen_veil(g_color_red, 64);
  draw_framed_box(60, 20, 340, 100, -1);
  draw_side_arrows(64, 78, 140 + 120 * std::clamp(g_upgrade_confirm_answer, kYes, kNo));
  draw_sprite(kTextSheet, kTextVariant, 49, p.question_x, 34, 0, 0);
  draw_sprite(kTextSheet, kTextVariant, 50, p.yes_x, 70, 0, 0);
  draw_sprite(kTextSheet, kTextVariant, 51, p.no_x, 70, 0, 0);
}

void draw_upgrade_shop() {
  const int item = g_menu_cursor;
  draw_stretched_smooth(kTitleBaseSheet, 0, 0, -13, 0, 534, 256);
  draw_grid();
  draw_objects_in_layer(0);
  draw_treasure_window();
  draw_price_window(item);
  draw_description(item);
  draw_guide_bar_back();
  draw_guide_pictures();
  if (g_upgrade_confirm_open) draw_question();
}

// ---- logic -------------------------------------------------------------------------------------

void count_down_money() {
  if (g_upgrade_money_countdown <= 0) {
    g_upgrade_money_countdown = 0;
    return;
  }
  // Steps of 100 while 1000 or more, then steps of 10. 1050 becomes 950, and from there it counts
  // down by 10.
  g_upgrade_money_countdown -= g_upgrade_money_countdown >= 1000 ? 100 : 10;
  if (g_upgrade_money_countdown < 0) g_upgrade_money_countdown = 0;
  // The tick plays only on even frames.
  if (GameCount % 2 == 0) play_menu_sound(kSoundMoneyTick);
}

void close_question() {
  g_upgrade_confirm_open = 0;
  // The answer is reset to Yes so the next question starts there.
  g_upgrade_confirm_answer = kYes;
}

void buy(int item) {
  // The grid only asks for what can be paid; a question left open over a change is refused.
  if (locked(item) || at_max(item) || !affordable(item)) {
    play_menu_sound(kSoundMenuRefused);
    close_question();
    return;
  }
  const int price = next_price(item);
  SaveSlot& s = slot();
  s.treasure -= price;
  s.upgrade_levels[item] = level_of(item) + 1;
  // Adding the price to the countdown keeps the shown treasure unchanged until count_down_money
  // runs it down.
  g_upgrade_money_countdown += price;
  play_menu_sound(kSoundMenuStored);
  close_question();
  // The trophy is awarded only on the purchase that completes every item, and only if it is not
  // already held.
  if (all_at_max() && g_trophy_flags[kUpgradeTrophy] == 0) award_trophy(kUpgradeTrophy);
}

void run_question(int item) {
  // Left and right are read before A, so A on the same frame acts on the new answer.
  if (menu_pressed(kButtonLeft) && g_upgrade_confirm_answer != kYes) {
    g_upgrade_confirm_answer = kYes;
    play_menu_sound(kSoundMenuCursor);
    g_cursor_idle_frames = 0;
  } else if (menu_pressed(kButtonRight) && g_upgrade_confirm_answer == kYes) {
    g_upgrade_confirm_answer = kNo;
    play_menu_sound(kSoundMenuCursor);
    g_cursor_idle_frames = 0;
  }
  if (menu_pressed(kButtonA)) {
    if (g_upgrade_confirm_answer == kYes) {
      buy(item);
    } else {
      play_menu_sound(kSoundMenuConfirm);
      close_question();
    }
  } else if (menu_pressed(kButtonB)) {
    play_menu_sound(kSoundMenuBack);
    close_question();
  }
}

void cursor_moved() {
  play_menu_sound(kSoundMenuCursor);
  g_cursor_idle_frames = 0;
}

void leave(bool reset_ticker) {
  g_front_end_scene = kSceneStageSelect;
  g_cursor_idle_frames = 0;
  // Returns to the stage select's remembered cursor.
  g_menu_cursor = g_saved_stage_cursor;
  play_menu_sound(kSoundMenuBack);
  if (reset_ticker) g_upgrade_ticker_frame = 0;
  // The next visit shows the true treasure at once.
  g_upgrade_money_countdown = 0;
}

void run_grid() {
  int& item = g_menu_cursor;
  if (menu_pressed(kButtonDown) || menu_pressed(kButtonUp)) {
    // Up and down both toggle rows, so item 7 becomes 2 and item 2 becomes 7.
    item = (item + kColumns) % kUpgradeItems;
    cursor_moved();
  }
  if (menu_pressed(kButtonLeft)) {
    // Wraps within the row: item 0 becomes 4, item 5 becomes 9 and item 7 becomes 6.
    item = item < kColumns ? (item + 4) % kColumns : (item - 1) % kColumns + kColumns;
    cursor_moved();
  } else if (menu_pressed(kButtonRight)) {
    // Item 4 becomes 0, item 9 becomes 5 and item 7 becomes 8.
    item = item < kColumns ? (item + 1) % kColumns : (item - 4) % kColumns + kColumns;
    cursor_moved();
  }
  if (menu_pressed(kButtonA)) {
    // Same checks as buy, so the question opens only for something that can be bought.
    if (locked(item) || at_max(item) || !affordable(item)) {
      play_menu_sound(kSoundMenuRefused);
    } else {
      play_menu_sound(kSoundMenuConfirm);
      g_upgrade_confirm_open = 1;
      g_upgrade_confirm_answer = kYes;
    }
  } else if (menu_pressed(kButtonB)) {
    leave(true);
  } else if (menu_pressed(kButtonY)) {
    leave(false);
  }
}

}  // namespace

void run_upgrade_shop() {
  // A cursor left out of the grid by another screen starts on the first item.
  if (g_menu_cursor < 0 || g_menu_cursor >= kUpgradeItems) g_menu_cursor = 0;
  SaveSlot& s = slot();
  // Play time keeps counting while in the shop, and stops at kPlayTimeCap.
  s.play_time = s.play_time < kPlayTimeCap ? s.play_time + 1 : kPlayTimeCap;

  draw_upgrade_shop();

  g_cursor_idle_frames += 1;
  g_upgrade_ticker_frame += 1;
  count_down_money();
  // While the question is open it takes all input, and the grid does not move.
  if (g_upgrade_confirm_open) {
    run_question(g_menu_cursor);
    return;
  }
  run_grid();
}
