// The opening: a fixed timeline of story pictures in four layers, ten captions, music, particles,
// a spray of small rays and a flash to white; A, B or ST skips to the title.
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/scenes.h"
#include "frontend/title_scenes.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

// Frame counter of the opening timeline. At 0, run_opening clears the layer counters and starts
// the music, and leave_for_title puts it back to 0, so every entry starts over.
int g_opening_frame;
// One counter per layer. 0 means not started, caption events raise or set them, and kClosing or
// above means the layer is closing.
int g_opening_layers[4];
int g_opening_strip_x[3];

namespace {

constexpr int kPictureSheet = 17;
constexpr int kCaptionSheet = 48;
constexpr int kClosing = 100000;  // a layer counter from here on counts its closing frames
constexpr int kOpeningMusic = 0;
constexpr int kTitleParticle = 57;
constexpr int kMiniRay = 136;
constexpr int kBossDead = 92;
constexpr int kWhiteOut = 66;
constexpr int kSkipAfter = 10;

// Bound once to the layer counters, so the layer functions and caption events write
// g_opening_layers directly.
int& E = g_opening_layers[kLayerEmblem];
int& P = g_opening_layers[kLayerPicture];
int& R = g_opening_layers[kLayerStrips];
int& G = g_opening_layers[kLayerGallery];

uint32_t colour(int v) { return PackColor(v, v, v); }

// The blend mode goes back to none afterwards, so the frame's later sprites are not blended.
void full_screen_box(int grey, int alpha) {
  SetBlendMode(kBlendAlpha, alpha);
  DrawColourBox(0, 0, kScreenWidth, kScreenHeight, colour(grey), 1);
  SetBlendMode(kBlendNone, 0);
}

void draw_copies(int frame, int x, int y, int copies) {
  for (int i = 0; i < copies; ++i) draw_sprite(kPictureSheet, 0, frame, x, y, 0, 1);
}

void draw_stretched_copies(int frame, int x1, int y1, int x2, int y2, int copies) {
  for (int i = 0; i < copies; ++i) draw_sprite_stretched(kPictureSheet, 0, frame, x1, y1, x2, y2);
}

// How many whole numbers k >= 0 lie below v.
int count_below(float v) {
  // For v = 10.5 this returns 11, for v = 10 it returns 10, and for v of 0 or less it returns 0.
  int n = 0;
  while (n < v) n += 1;
  return n;
}

// Language 0's picture, 1:1 at a screen position.
void draw_language0_strip(int frame, int x, int y) {
  const int handle = get_sprite_handle(0, 0, kPictureSheet, frame);
  if (handle > 0) DrawImage(x, y, handle, 1);
}

// ---- the layers ----

void run_emblem(int T) {
  if (E == 0 || E == 1) {
    // The copy count rises from 0 to 9 over the first 60 frames, then follows the table entry for
    // T modulo 256, rounded up.
    const int copies = T < 60 ? T / 6 : count_below((g_sin_table[T % 256] + 1) * 2 + 10);
    draw_copies(0, 168, 36, copies);
  } else if (E >= 11 && E < kClosing) {
    // E holds the last frame at which caption event 4 set it (1810 to 1869). Copies are 9 while E
    // tracks T, then fall by one a frame: with E = 1869, T = 1879 gives 0, E jumps to kClosing,
    // and drawing stops.
    draw_copies(0, 168, 36, E - T + 10);
    if (E - T + 10 <= 0) E = kClosing;
  }
  // Particles spawn only while E is 0, that is before frame 1650.
  if (E == 0 && T % 30 == 29) {
    spawn_object(30, kEffectClass, 0, wx + GetRandomUpTo(400), wy + 245, kTitleParticle, 0, 0);
  }
}

void run_large_picture() {
  // P counts from frame 2160, so P = 61 falls on frame 2220.
  if (P < 61 || P >= kClosing + 120) return;
  draw_copies(1, 80, 0, 1);
  if (P < kClosing) {
    // Copies drop from 10 at P = 61 to 1 at P = 119.
    if (P < 120) draw_stretched_copies(7, -10, -10, 410, 250, 20 - P / 6);
  } else {
    // While closing, one more copy every 6 frames, up to 19.
    draw_stretched_copies(7, 0, 0, 400, 240, (P - kClosing) / 6);
  }
}

void run_strips(int T) {
  int* x = g_opening_strip_x;
  // Positions are reset every frame until R starts counting at frame 3180.
  if (R == 0) {
    x[0] = 0;
    x[1] = -304;
    x[2] = 450;
  }
  if (R >= 1 && R < kClosing + 120) {
    draw_sprite_stretched(kPictureSheet, 0, 12, -13, 0, 413, 48);
    draw_language0_strip(9, x[1], 0);
    draw_language0_strip(8, x[0], 48);
    draw_language0_strip(11, x[2], 87);
    // Screen (0, 0) to (1278, 720).
    draw_stretched_copies(10, -13, 0, 413, 240, count_below((g_sin_table[(4 * T) % 256] + 1) * 2 + 4));
    if (R < 120) {
      // The black cover fades out: alpha 252 at R = 1, 4 at R = 63, and none from 64.
      if (64 - R > 0) full_screen_box(0, (64 - R) * 4);
    } else if (R >= kClosing) {
      if (4 * R - 4 * kClosing > 0) full_screen_box(0, 4 * R - 4 * kClosing);
    }
  }
  // Scrolling goes on after drawing stops, as long as R is at least 1.
  if (R >= 1) {
    if (T % 3 == 0) x[0] -= 1;
    if (T % 4 == 0) {
      x[1] += 1;
      x[2] += 1;
    }
  }
  if (R == 100 || R == 116) {
    for (int i = 0; i < 24; ++i) {
      const float rx = wx - 64 + GetRandomUpTo(464);
      const float ry = wy - 32 + GetRandomUpTo(272);
      spawn_object(30, kEffectClass, 0, rx, ry, kMiniRay, 0, 0);
    }
  }
  // Each 3-frame step clears the rays whose mtyp equals the step number: group 0 on kClosing + 15
  // to 17, group 1 on kClosing + 18 to 20.
  if (R > kClosing + 14) {
    const int group = (R - (kClosing + 15)) / 3;
    for (int row = 0; row < kObjectRows; ++row) {
      const GameObject& o = g_objects[row];
      if (o.life > 0 && o.type == kEffectClass && o.kind == kMiniRay && o.mtyp == group) clear_object(row);
    }
  }
}

void run_gallery() {
  struct Story {
    int frame, x, y;
  };
  constexpr Story kStory[4] = {{5, 25, 11}, {6, 275, 105}, {4, 60, 140}, {3, 245, 0}};
  for (int j = 0; j < 4; ++j) {
    int copies = 0;
    // Picture j fades in with 0 to 9 copies over G = 60j to 60j + 59, then holds 10. Closing takes
    // all four to 0 at kClosing + 60; negative counts draw nothing.
    if (G >= kClosing) {
      copies = 10 - (G - kClosing) / 6;
    } else if (G >= 60 * j + 60) {
      copies = 10;
    } else if (G >= 60 * j) {
      copies = (G - 60 * j) / 6;
    }
    draw_copies(kStory[j].frame, kStory[j].x, kStory[j].y, copies);
  }
}

// ---- captions ----

struct Caption {
  int start;
  int length;
  int first_frame;
  int lines;
};
// Each caption shows for 120 + length frames from its start. Caption 0, for example, fades in over
// frames 0 to 59, holds until 299 and fades out by 359.
constexpr Caption kCaptions[10] = {
    {0, 240, 0, 1},     {360, 300, 1, 2},   {780, 300, 3, 2},   {1200, 330, 5, 3},  {1650, 390, 8, 1},
    {2160, 300, 9, 2},  {2580, 300, 11, 3}, {3360, 270, 14, 1}, {3750, 270, 15, 2}, {4140, 270, 17, 2},
};
constexpr int kHeldCaption = 2;        // caption 3 is drawn 10 times over while it holds
constexpr int kFirstLineWideCaption = 8;  // caption 9 is placed by its first line

// Width in screen pixels of the caption's block, from the current language's frame records (even
// when the picture itself comes from language 0).
int caption_width(int index) {
  const Caption& c = kCaptions[index];
  const int lines = index == kFirstLineWideCaption ? 1 : c.lines;
  int w = 0;
  for (int i = 0; i < lines; ++i) {
    const int line_w = get_sprite_frame(g_language, 0, kCaptionSheet, c.first_frame + i).w;
    if (line_w > w) w = line_w;
  }
  return w;
}

void draw_caption(int index, int T) {
  const Caption& c = kCaptions[index];
  const int S = c.start, L = c.length;
  if (T < S || T >= S + 120 + L) return;
  int copies = 1;
  if (T < S + 60) {
    SetBlendMode(kBlendAlpha, (T - S) / 6 * 30);
  } else if (T < S + 60 + L) {
    SetBlendMode(kBlendNone, 0);
    if (index == kHeldCaption) copies = 10;
  } else {
    // Alpha falls by 30 every 6 frames and is held at 0 below that.
    const int alpha = 255 - (T - S - L - 60) / 6 * 30;
    SetBlendMode(kBlendAlpha, alpha < 0 ? 0 : alpha);
  }
  // A block 600 wide gives x = 100.
  const int x = 200 - caption_width(index) / 6;
  for (int i = 0; i < c.lines; ++i)
    for (int n = 0; n < copies; ++n) draw_sprite(kCaptionSheet, 0, c.first_frame + i, x, 180 + 16 * i, 0, 1);
  SetBlendMode(kBlendNone, 0);
}

// The counter changes and events that go with each caption, after it is drawn.
void run_caption_events(int index, int T) {
  // Events key on T alone, not on whether the caption is showing. Cases run in index order, so at
  // frame 1650 case 2 adds 1 to G before case 4 sets it to kClosing.
  switch (index) {
    case 2:
      if (T >= 780) G += 1;
      break;
    case 4:
      if (T == 1650) G = kClosing;
      if (T >= 1650 && T <= 1709) E = 1;
      if (T == 1770) spawn_object(30, kEffectClass, 0, 200, 100, kBossDead, 0, 0);
      if (T == 1800) spawn_object(30, kEffectClass, 0, 200, 120, kWhiteOut, 0, 0);
      if (T >= 1810 && T <= 1869) {
        E = T;
        full_screen_box(255, 255);
      }
      // The white cover fades: alpha 255 at T = 1870 and 19 at T = 1929.
      if (T >= 1870 && T <= 1929) full_screen_box(255, (1650 - T) * 4 + 1135);
      break;
    case 5:
      if (T >= 2160) P += 1;
      break;
    case 6:
      if (T == 3000) P = kClosing;
      if (T >= 3180) R += 1;
      break;
    case 8:
      // Case 6 runs earlier in the frame, so R ends each of these frames at kClosing and starts
      // its closing count at frame 4080.
      if (T >= 3810 && T <= 4079) R = kClosing;
      break;
    default:
      break;
  }
}

void leave_for_title() {
  g_opening_frame = 0;
  g_front_end_scene = kSceneTitle;
  g_scene_frame = 0;
}

}  // namespace

void run_opening() {
  int& T = g_opening_frame;
  if (T == 0) {
    for (int& layer : g_opening_layers) layer = 0;
    play_music(kOpeningMusic, 0);
  }
  run_emblem(T);
  run_large_picture();
  run_strips(T);
  run_gallery();
  for (int k = 0; k < 10; ++k) {
    draw_caption(k, T);
    run_caption_events(k, T);
  }
  draw_objects_in_layer(0);

  T += 1;
  if (T >= kOpeningFrames) leave_for_title();
  // The test follows the increment, so presses are ignored until T has passed kSkipAfter. After a
  // natural end T is already 0, so a press on that frame is not acted on twice. Only a skip clears
  // the objects.
  if ((menu_pressed(kButtonA) || menu_pressed(kButtonB) || menu_pressed(kButtonStart)) && T > kSkipAfter) {
    play_menu_sound(kSoundMenuConfirm);
    leave_for_title();
    clear_all_objects();
  }
}
