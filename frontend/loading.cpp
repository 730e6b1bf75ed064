// The loading screen: the logo and a growing "NOW LOADING" line while one group of pictures or
// sounds loads per frame, then the stored language and the opening.
#include <cstddef>

#include "frontend/frontend.h"
#include "frontend/scenes.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

namespace {

constexpr int kFadeInEnd = 30;
constexpr int kFadeOutStart = 62;
constexpr int kLastFrame = 90;
constexpr int kFirstDotFrame = 28;
constexpr int kLogoSheet = 64;
constexpr int kLogoFrame = 1;
constexpr int kFontSize = 20;

void set_fade(int f) {
  if (f <= kFadeInEnd) {
    SetBlendMode(kBlendAlpha, 9 * f);
  } else if (f >= kFadeOutStart && f <= kLastFrame) {
    SetBlendMode(kBlendAlpha, 814 - 9 * f);
  } else {
    SetBlendMode(kBlendNone, 0);
  }
}

// Only language 0 has the logo: the start-up loads nothing else.
void draw_logo() {
  int handle = get_sprite_handle(g_language, 0, kLogoSheet, kLogoFrame);
  if (handle <= 0) handle = get_sprite_handle(0, 0, kLogoSheet, kLogoFrame);
  if (handle > 0) DrawImage(39, 30, handle, 1);
}

void draw_loading_line(int f) {
  const uint32_t white = PackColor(255, 255, 255);
  const uint32_t black = PackColor(0, 0, 0);
  SetDefaultFontSize(kFontSize);
  DrawTextLine(10, 700, "NOW LOADING", white, black);
  for (int i = 0; i <= f - kFirstDotFrame; ++i) DrawTextLine(130 + 8 * i, 700, ".", white, black);
}

}  // namespace

void run_loading_scene() {
  const int f = g_scene_frame;
  set_fade(f);
  draw_logo();
  draw_loading_line(f);
  SetBlendMode(kBlendNone, 0);
  g_cursor_idle_frames += 1;

  run_loading_schedule(f);
  if (f == kLastFrame) {
    g_scene_frame = 0;
    g_front_end_scene = kSceneOpening;
  }
}
