// Start options of a new run (scene 6).
#pragma once

extern int g_start_option_top;       // first of the six rows shown
extern int g_start_option_tiers[3];  // tier shown on the three tier rows, 0 off
extern int g_guide_ticker;           // picks the guide picture

// Every start option of the slot in play off.
void clear_start_options();
