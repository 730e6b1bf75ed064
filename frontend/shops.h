// The two shops: the upgrade shop of a save slot (scene 24, bought with the slot's treasure) and the
// unlock shop of the whole game (scene 25, bought with Syega).
#pragma once

// Upgrade shop.
constexpr int kUpgradeItems = 10;
constexpr int kUpgradeMaxLevel = 3;
extern int g_upgrade_confirm_open;       // 1 while the purchase question is shown
extern int g_upgrade_confirm_answer;     // 0 yes, 1 no; the question opens on yes
extern int g_upgrade_money_countdown;    // treasure still to count down on the display
extern int g_upgrade_ticker_frame;       // clock of the alternating guide pictures

// Unlock shop: items 0-18, then the poker row and the way out.
constexpr int kUnlockItems = 19;
constexpr int kUnlockPokerRow = 19;
constexpr int kUnlockExitRow = 20;
constexpr int kUnlockRows = 21;
extern int g_unlock_prices[kUnlockItems];
extern int g_unlock_row_count;
extern int g_unlock_shop_frame;   // frames since the shop opened; 0 once it is left
extern int g_unlock_shop_scroll;  // first of the five rows shown
