// Unlock shop (scene 25): extras screens and start options bought once for every save slot with
// Syega, the door to the poker game and the way back to the title menu. Leaving saves.
#include <algorithm>
#include <iterator>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/screen_drawing.h"
#include "frontend/shops.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

// One price per buyable item, by row. run_unlock_shop copies kPrices in every frame, and
// draw_list, choose_row and buy read it.
int g_unlock_prices[kUnlockItems];
int g_unlock_row_count;
// Frames since entering the shop, reset to 0 by leave_shop. The wipe is drawn while it is below
// 10, the list from 5 and input from 11.
int g_unlock_shop_frame;
// Index of the top row shown. keep_list_in_range keeps the cursor among the five rows below it.
int g_unlock_shop_scroll;

namespace {

// Nineteen prices for rows 0 to 18. Rows from kUnlockItems on have no entry, so draw_list shows
// only their label.
constexpr int kPrices[kUnlockItems] = {10,  100, 100,  50,  100, 300, 1500, 500, 1500, 5000,
                                       200, 700, 10,   200, 50,  400, 200,  100, 50};

constexpr int kTitleBaseSheet = 3;
constexpr int kTitleCommonSheet = 8;
constexpr int kTitleTextSheet = 11;
constexpr int kUiSheet = 27;
constexpr int kNumberSheet = 28;
constexpr int kTextSheet = 40;
constexpr int kTextSyegaSheet = 41;
constexpr int kGameManualSheet = 46;

// Values of g_menu_substate on this screen. kHelp is entered only by run_first_visit_help.
enum Substate { kList = 0, kQuestion = 1, kNotEnough = 2, kHelp = 3 };
constexpr int kYes = 0;
constexpr int kNo = 1;

constexpr int kShownRows = 5;
// Largest scroll. At this value the down arrow is hidden.
constexpr int kLastScroll = kUnlockRows - kShownRows;
constexpr int kWipeFrames = 10;
constexpr int kListShownFrom = 5;  // the wipe covers the field here
constexpr int kInputFrom = 11;
constexpr int kPokerTrophy = 0;
constexpr int kPokerMusic = 21;
constexpr int kTitleMenuShopRow = 4;
constexpr int kShownPriceMax = 9999;

// Help counter: 1 to 19 is the opening wipe, and 20 until input is the open picture. Input jumps
// it to kHelpClosing, and it then counts up to kHelpClosed, where help ends.
constexpr int kHelpWipeFrames = 20;
constexpr int kHelpClosing = 100000;
constexpr int kHelpClosed = 100020;

// Only a stored value of exactly 1 counts as bought; any other value is for sale.
bool bought(int item) { return g_common_data.unlock_bought[item] == 1; }
bool poker_open() { return g_trophy_flags[kPokerTrophy] == 1; }

// A cursor or scroll left out of range by another screen: the cursor starts at the top and the
// five rows shown always hold it.
void keep_cursor_in_range() {
  if (g_menu_cursor < 0 || g_menu_cursor >= kUnlockRows) g_menu_cursor = 0;
  keep_list_in_range(g_menu_cursor, g_unlock_shop_scroll, kUnlockRows, kShownRows);
}

// ---- drawing -----------------------------------------------------------------------------------

// Up to four digits at fixed places, leading zeros left out.
void draw_price(int price, int y) {
  // A price of 10 gives the digits 0,0,1,0, so "1" is drawn at x 223 and "0" at 237. A price of 0
  // or below draws nothing at all.
  const int value = std::clamp(price, 0, kShownPriceMax);
  bool started = false;
  for (int j = 0; j < 4; ++j) {
    const int digit = get_decimal_digit(value, 3 - j);
    started = started || digit != 0;
    if (started) draw_sprite(kNumberSheet, 0, 100 + digit, 195 + 14 * j, y, 0, 0);
  }
}

void draw_list() {
  draw_menu_window(3, 0, 27, 300, 163);
  for (int k = 0; k < kShownRows; ++k) {
    // The row index is relative to the scroll, so with scroll 3 the top row shown is row 3.
    const int row = g_unlock_shop_scroll + k;
    const int y = 40 + 24 * k;
    draw_sprite(kTextSheet, 0, 74 + row, 35, y, 0, 0);
    if (row >= kUnlockItems) continue;
    // A bought row shows frame 98 in place of its price.
    if (bought(row)) draw_sprite(kTextSheet, 0, 98, 195, y, 0, 0);
    else draw_price(g_unlock_prices[row], y);
  }
  // The cursor arrow sits at 40 + 24 times its place among the shown rows. keep_cursor_in_range
  // keeps that place between 0 and 4.
  draw_sprite(kUiSheet, 0, 83, 12, 40 + 24 * (g_menu_cursor - g_unlock_shop_scroll), 0, 0);
}

void draw_syega() {
  draw_menu_window(3, 300, 127, 400, 163);
  draw_centred(kTitleCommonSheet, 0, 106, 318, 144, 0.8f);
  // The glow pulses: up to four copies as the sine swells.
  const float glow = 4.0f * g_sin_table[(2u * static_cast<unsigned>(GameCount)) & 255u];
  // One copy is drawn for each whole step below the glow value. A glow of 2.5 draws three copies,
  // and a zero or negative sine draws none.
  for (int i = 0; i < 4 && static_cast<float>(i) < glow; ++i) draw_centred(kTitleCommonSheet, 0, 107, 318, 144, 0.8f);
  int digits[5];
  split_syega_digits(digits);
  // The count of non-negative entries is taken as the digit count. Digits are drawn from the front
  // of the array, centred about x 374 - 9m; three digits land at 347, 359 and 371.
  const int m = static_cast<int>(std::count_if(std::begin(digits), std::end(digits), [](int d) { return d >= 0; }));
  for (int k = 0; k < m; ++k) draw_sprite(kNumberSheet, 0, 100 + digits[k], 374 + 12 * k - 9 * m, 138, 0, 0);
}

void draw_scroll_arrows() {
  // Cycles 0 to 4, one step every 8 frames. The second modulo keeps it non-negative if GameCount
  // is negative, and both arrows bob outward by it.
  const int b = ((GameCount / 8) % 5 + 5) % 5;
  if (g_unlock_shop_scroll > 0) draw_sprite(kTextSheet, 0, 132, 274, 42 - b, 0, 0);
  if (g_unlock_shop_scroll < kLastScroll) draw_sprite(kTextSheet, 0, 133, 274, 137 + b, 0, 0);
}

// A black band 400 wide crosses the field from the left, swapping the background for the shop
// while it covers everything.
void draw_wipe() {
  const int f = g_unlock_shop_frame;
  // At frame 0 the band ends at the left offset. At frame 5 it spans 3×offset to 3×(offset+400),
  // and at frame 9 it has moved on by 320 more units.
  const int left = 3 * (g_draw_offset_x + 80 * f - 400);
  const int right = 3 * (g_draw_offset_x + 80 * f);
  draw_screen_box(left, -30, right, 900, g_color_black);
}

void draw_description() {
  draw_window_frame(2, 0, 166, 400, 214, 1);
  // Each row has two description lines, at frames 8 + 2×row and 9 + 2×row, so the exit and poker
  // rows have them too.
  draw_sprite(kTextSyegaSheet, 0, 8 + 2 * g_menu_cursor, 32, 174, 0, 0);
  draw_sprite(kTextSyegaSheet, 0, 9 + 2 * g_menu_cursor, 32, 190, 0, 0);
}

void draw_popup_frame() {
  draw_screen_veil(g_color_red, 128);
  draw_framed_box(60, 80, 340, 160, -1);
}

void draw_help() {
  const int n = g_banner_counter;
  draw_screen_veil(g_color_blue, 128);
  float k = 1.0f;
  // Width fraction: frame 10 of the opening gives 0.5, and 10 frames into closing also gives 0.5.
  // At kHelpClosed it reaches 0, and nothing is drawn.
  if (n < kHelpWipeFrames) k = 0.05f * static_cast<float>(n);
  else if (n >= kHelpClosing) k = 1.0f - 0.05f * static_cast<float>(n - kHelpClosing);
  if (k <= 0.0f) return;
  draw_sprite_part(kGameManualSheet, 0, 2, 72, 56, 0.0f, 0.0f, k, 1.0f);
}

void draw_unlock_shop() {
  // Until frame 5 the wipe has not yet covered the field, so the title background is kept under
  // it.
  if (g_unlock_shop_frame < kListShownFrom) {
    draw_sprite(kTitleBaseSheet, 0, 0, 0, 0, 0, 0);
  } else {
    draw_sprite(kTitleTextSheet, 0, 48, 0, 2, 0, 0);
    draw_list();
    draw_syega();
    draw_scroll_arrows();
  }
  // Drawing order puts the wipe over the list, the popups over the description, and help over
  // everything.
  if (g_unlock_shop_frame < kWipeFrames) draw_wipe();
  draw_description();
  draw_guide_bar(0);
  if (g_menu_substate == kQuestion) {
    draw_popup_frame();
    // The answer is clamped to Yes or No, so the arrows sit at x 140 or 260.
    draw_side_arrows(64, 138, 140 + 120 * std::clamp(g_menu_values[0], kYes, kNo));
    draw_text_centred(kTextSheet, 0, 100, 200, 94);
    draw_text_centred(kTextSheet, 0, 22, 141, 130);
    draw_text_centred(kTextSheet, 0, 23, 261, 130);
  } else if (g_menu_substate == kNotEnough) {
    draw_popup_frame();
    draw_text_centred(kTextSheet, 0, 99, 200, 112);
  }
  if (g_banner_counter > 0) draw_help();
}

// ---- logic -------------------------------------------------------------------------------------

void run_first_visit_help() {
  // Opens help only from the idle list, and only while the shared flag is unset. Setting the flag
  // here keeps it from opening again.
  if (g_menu_substate == kList && g_banner_counter == 0 && g_common_data.shop_help_seen == 0) {
    play_menu_sound(kSoundMenuNotice);
    g_menu_substate = kHelp;
    g_banner_counter = 1;
    g_common_data.shop_help_seen = 1;
  }
  // Reaching kHelpClosed ends help and frees the counter for the next opening.
  if (g_banner_counter >= kHelpClosed) {
    g_menu_substate = kList;
    g_banner_counter = 0;
  } else if (g_banner_counter > 0) {
    // The counter runs every frame once started; only input moves it from the open range to
    // kHelpClosing.
    g_banner_counter += 1;
  } else if (g_menu_substate == kHelp) {
    // The counter was cleared under an open help picture: the picture is gone, the list listens.
    g_menu_substate = kList;
  }
}

// Returns true when the cursor moved, and run_input then ignores A and B for that frame.
bool move_cursor() { return move_list_cursor(g_menu_cursor, g_unlock_shop_scroll, kUnlockRows, kShownRows); }

void leave_shop() {
  // Zeroing the frame makes the next entry replay the wipe and delay input again.
  g_unlock_shop_frame = 0;
  g_unlock_shop_scroll = 0;
  g_menu_values[0] = 0;
}

void back_to_title_menu(int sound) {
  play_menu_sound(sound);
  g_front_end_scene = kSceneTitleMenu;
  g_menu_cursor = kTitleMenuShopRow;
  leave_shop();
  // Saving comes after the scene and cursor change, so the saved state already holds the title
  // menu.
  if (g_autosave == 1) save_all();
}

void choose_row() {
  const int row = g_menu_cursor;
  // Exit and poker rows are checked before bought(), since they are not items.
  if (row == kUnlockExitRow) {
    back_to_title_menu(kSoundMenuConfirm);
  } else if (row == kUnlockPokerRow) {
    // A closed poker row only refuses, and the shop stays open.
    if (!poker_open()) {
      play_menu_sound(kSoundMenuRefused);
      return;
    }
    play_menu_sound(kSoundMenuConfirm);
    play_music(kPokerMusic, 0);
    g_front_end_scene = kScenePoker;
    g_menu_cursor = 0;
    leave_shop();
  } else if (bought(row)) {
    play_menu_sound(kSoundMenuRefused);
  } else {
    play_menu_sound(kSoundMenuConfirm);
    // A price equal to the Syega is enough; only a larger price shows the not-enough popup.
    if (g_unlock_prices[row] > g_common_data.Syega) {
      g_menu_substate = kNotEnough;
    } else {
      g_menu_substate = kQuestion;
      open_yes_no(kNo);
    }
  }
}

void buy(int item) {
  const int price = g_unlock_prices[item];
  // The question is closed before the checks, so a refusal also returns to the list.
  g_menu_substate = kList;
  g_menu_values[0] = kNo;
  // Only an affordable item opens the question; Syega changed under it is refused.
  if (price > g_common_data.Syega || bought(item)) {
    play_menu_sound(kSoundMenuRefused);
    return;
  }
  play_menu_sound(kSoundMenuStored);
  g_common_data.Syega -= price;
  g_common_data.unlock_bought[item] = 1;
}

void run_question() {
  switch (run_yes_no()) {
    case YesNoAnswer::kYes:
      // A cursor on a non-item row never reaches buy; the question simply closes.
      if (g_menu_cursor < kUnlockItems) buy(g_menu_cursor);
      else g_menu_substate = kList;
      break;
    case YesNoAnswer::kNo:
      play_menu_sound(kSoundMenuConfirm);
      g_menu_substate = kList;
      break;
    case YesNoAnswer::kBack:
      g_menu_substate = kList;
      break;
    case YesNoAnswer::kPending: break;
  }
}

void run_input() {
  switch (g_menu_substate) {
    case kList:
      if (move_cursor()) return;
      if (menu_pressed(kButtonA)) choose_row();
      else if (menu_pressed(kButtonB)) back_to_title_menu(kSoundMenuBack);
      break;
    case kQuestion:
      run_question();
      break;
    case kNotEnough:
      if (menu_pressed(kButtonA) || menu_pressed(kButtonB)) {
        // When A and B are pressed together, A's sound wins.
        play_menu_sound(menu_pressed(kButtonA) ? kSoundMenuConfirm : kSoundMenuBack);
        g_menu_substate = kList;
        g_menu_values[0] = kNo;
      }
      break;
    case kHelp:
      // Buttons are ignored during the opening wipe and once closing has begun, so one press
      // cannot close help twice.
      if (g_banner_counter >= kHelpWipeFrames && g_banner_counter < kHelpClosing) {
        if (menu_pressed(kButtonA) || menu_pressed(kButtonStart)) {
          play_menu_sound(kSoundMenuStored);
          g_banner_counter = kHelpClosing;
        } else if (menu_pressed(kButtonB)) {
          play_menu_sound(kSoundMenuBack);
          g_banner_counter = kHelpClosing;
        }
      }
      break;
    default:
      g_menu_substate = kList;
      break;
  }
}

}  // namespace

void run_unlock_shop() {
  // Prices and row count are rewritten every frame before any drawing or logic reads them.
  std::copy(std::begin(kPrices), std::end(kPrices), g_unlock_prices);
  g_unlock_row_count = kUnlockRows;
  keep_cursor_in_range();

  // Drawing comes before the frame count and input, so a press shows its result on the next frame.
  draw_unlock_shop();

  g_unlock_shop_frame += 1;
  run_first_visit_help();
  // Help runs before input, so help opened this frame already takes that frame's buttons under
  // kHelp.
  if (g_unlock_shop_frame >= kInputFrom) run_input();
}
