// Stand-in for the trophy banner and the Syega pop-up until they are built: keeps their state and
// the banner's lifetime (140 frames, then its flags are cleared and 30 Syega paid), draws nothing.
#include "shell/shell.h"

int g_trophy_requests[32];
int g_trophy_banner_active[32];
int g_trophy_banner_frame;
int g_trophy_banner_x;
int g_syega_popup_visible;
int g_syega_popup_frame;
int g_syega_counting;

void show_trophy_banner(int j) {
  if (j < 0 || j >= 32) return;
  if (g_trophy_banner_frame == 0) g_trophy_banner_x = 405;
  g_trophy_banner_frame += 1;
  if (g_trophy_banner_frame >= 140) {
    g_common_data.Syega += 30;
    g_common_data.syega_earned += 30;
    g_trophy_banner_frame = 0;
    g_trophy_requests[j] = 0;
    g_trophy_banner_active[j] = 0;
    g_syega_popup_visible = 1;
    g_syega_counting = 30;
  }
}

void show_syega_counter() {}
