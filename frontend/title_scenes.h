// State of the loading screen, the opening, the title menu and the object viewer, kept between frames.
#pragma once

// ---- title menu ----
extern int g_title_menu_badges_shown;  // 1 once this visit's new-item badges are out
// Rows of the title menu: 4, or 6 once the game has been cleared with character 0.
int title_menu_rows();

// ---- opening ----
constexpr int kOpeningFrames = 4590;
extern int g_opening_frame;      // frame of the timeline
// Layer counters: 0 not started, then frames since start; 100000 and up while closing.
enum OpeningLayer { kLayerEmblem = 0, kLayerPicture = 1, kLayerStrips = 2, kLayerGallery = 3 };
extern int g_opening_layers[4];
extern int g_opening_strip_x[3];  // screen x of the three scrolling strips

// ---- object viewer ----
extern int g_object_viewer_ready;
extern int g_object_viewer_offset_x;
extern int g_object_viewer_offset_y;
extern int g_object_viewer_timer;
constexpr int kViewerKinds = 256;  // kind numbers the viewer can name, 0..255
// The name the viewer shows for a kind number; empty for kinds without one.
const char* object_viewer_kind_name(int kind);
