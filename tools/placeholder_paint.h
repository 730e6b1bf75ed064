// What the free set's painters share: colours, shapes, the figures and the font, and the painters one
// part of the set calls in another. Private to the tools' picture code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/placeholder_art.h"
#include "tools/placeholder_data.h"

namespace placeholder_paint {

inline constexpr uint32_t kGround = kPlaceholderGround;
inline constexpr uint32_t kInk = 0xFFFFFFFFu;
inline constexpr uint32_t kEdge = 0xFF101018u;
inline constexpr uint32_t kPanel = 0xFF141C34u;
inline constexpr uint32_t kGold = 0xFFFFC830u;
inline constexpr uint32_t kSkin = 0xFFF4C8A0u;

// The rim colours of the window styles.
inline constexpr uint32_t kWindowRims[] = {0xFFF0E6C8u, 0xFF90C8F0u, 0xFFF0C850u, 0xFFF0A0C0u,
                                           0xFFA0E0A0u, 0xFFF8F8F8u, 0xFFF0A050u, 0xFFC0A0F0u};

// ---- colours

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b);
uint32_t shade(uint32_t c, int num, int den);
uint32_t mix32(uint32_t h);
uint32_t spot_hash(int sheet, int variant, int n);
uint32_t with_alpha(uint32_t c, int alpha);
uint32_t midway(uint32_t a, uint32_t b);
template <size_t N>
uint32_t pick(const uint32_t (&palette)[N], uint32_t h) {
  // Any hash lands inside the palette. With eight entries, h = 13 picks entry 5.
  return palette[h % N];
}

// ---- the font

struct FontShape {
  int columns, rows;
};
FontShape font_shape(bool small);
int line_width(const std::string& s, int scale, bool small);
int edge_of(int scale);

struct TextLayout {
  std::vector<std::string> lines;
  int scale;
  bool small;
};
TextLayout fit_words(const char* words, int w, int h, int largest_scale, bool large_font = true);
TextLayout fit_unbroken(const char* words, int w, int h, int largest_scale);
bool smaller_than(const TextLayout& a, const TextLayout& b);
void stamp_text(Canvas* canvas, const TextLayout& t, int x, int y, int w, int h, bool left_aligned, uint32_t ink,
                bool edge_pass);

// ---- shapes, figures and tiles

struct Box {
  int x, y, w, h;
};
Box inset(const Box& b, int d);
void outline(Canvas* canvas, const Box& b, uint32_t colour);
void triangle(Canvas* canvas, const Box& b, int dir, uint32_t colour);
void ball(Canvas* canvas, const Box& b, uint32_t outer, uint32_t inner);
void paint_shot(Canvas* canvas, const Box& b, uint32_t h);
void eyes(Canvas* canvas, int x, int y, int size, int gap, uint32_t white, uint32_t pupil);
uint32_t character_colour(int character);
void paint_character(Canvas* canvas, const Box& frame, int character);
void paint_stage_object(Canvas* canvas, const Box& frame, uint32_t h);
void paint_boss(Canvas* canvas, const Box& frame, uint32_t h);
uint32_t stone_of(int variant, uint32_t h);
uint32_t brick_at(int x, int y, uint32_t base);
void paint_tile(Canvas* canvas, const Box& b, int variant, uint32_t h);
void paint_heart(Canvas* canvas, const Box& frame, uint32_t colour);
void paint_coin(Canvas* canvas, const Box& frame);
void paint_treasure_mark(Canvas* canvas, const Box& frame);
void paint_gem(Canvas* canvas, const Box& frame, uint32_t colour);
void paint_key(Canvas* canvas, const Box& frame);
void paint_chest(Canvas* canvas, const Box& frame);
bool paint_role(Canvas* canvas, const FrameSpot& s, const Box& b);

// ---- effects and the player's attacks

int largest_zoom(int sheet, int frame);
void paint_burst(Canvas* canvas, const Box& frame, uint32_t h, int frame_number, int zoom);
void paint_screen_flash(Canvas* canvas, const Box& frame, bool red);
void paint_light_gate(Canvas* canvas, const Box& frame);
void paint_light_circle(Canvas* canvas, const Box& frame);
enum class Attack { kBolt, kStar, kFlame, kSword, kSlash, kFlash };

struct AttackLook {
  Attack shape;
  int character;
  int step;  // the frame's place in its animation, for shapes that change
};
bool attack_look(int sheet, int frame, AttackLook* look);
void paint_attack(Canvas* canvas, const Box& frame, const AttackLook& look);

// ---- panels, pointers, highlighted frames, meter cells and gauges

void paint_window_piece(Canvas* canvas, const Box& b, int piece, uint32_t rim);
// Frames from 100 up, and any frame ending in 8 or 9, get only the plain panel. Otherwise frame %
// 10 picks the piece and frame / 10 the rim, wrapping after eight styles, so frame 23 is the SE
// corner in the third rim colour.
void paint_game_window_piece(Canvas* canvas, const Box& b, int frame);
// Returns false for frames outside the five styles' runs of eight and the four backgrounds,
// leaving them to the caller. For example, frame 70 is piece 3 (SE) of style 1, whose top pieces
// also get the inner top rule.
bool paint_menu_window_piece(Canvas* canvas, const Box& b, int frame);
void paint_scroll_arrow(Canvas* canvas, const Box& frame, int dir);
void paint_hollow(Canvas* canvas, const Box& b, uint32_t rim);
// The halo is drawn only when glow is set and the pointer is a side arrow (dir -1 or 1 in a frame
// over 64 wide), and only over pixels still equal to kGround.
void paint_pointer(Canvas* canvas, const Box& frame, int dir, uint32_t colour, bool glow = false);
void paint_warning_sign(Canvas* canvas, const Box& frame);
// kLitBare: the lit ink with no band behind it.
enum class Look { kOrdinary, kPlain, kLit, kLitBare };
inline constexpr uint32_t kLitInk = 0xFFFFD040u;
// paint_lit_marks lays this colour see-through at alpha 72 (or puts a dark plate there instead)
// and draws it solid as the bar at the left and the line below.
inline constexpr uint32_t kLitMark = 0xFFFFB020u;
inline constexpr uint32_t kPlainInk = 0xFF8890A8u;
// Sheets 11, 45 and 66 look the frame up in kFrameWords, and only the second frame of a two-frame
// row is kLit, so every frame of a longer row stays ordinary.
Look look_of(const FrameSpot& s);
// Returns b unchanged for any frame it does not name. The sizes are screen pixels times the
// sheet's scale factor, so with a factor of 2 the room of sheet 11 frame 73 is at most 240 wide.
Box words_room(const FrameSpot& s, const Box& b);
bool drawn_centred(const FrameSpot& s);
void tint_box(Canvas* canvas, const Box& b, uint32_t colour, int alpha);
// line is the thickness of each gold line, laid inside the box along its top and bottom edges.
void paint_gold_band(Canvas* canvas, const Box& b, int line);
void paint_lit_marks(Canvas* canvas, const Box& b, bool plate = false);
// A value of who below 2 gives a character's face with hair in its colour darkened, and any other
// value goes to paint_boss as the hash. A head box given sets the head's side to its shorter side,
// placed at the box's corner.
void paint_portrait(Canvas* canvas, const Box& b, int who, const Box* head_box = nullptr);
// A 200 by 20 strip gets bars 5 high with gaps of 6, each word 15 to 40 wide by the hash, ending
// 150 in. Any other opaque frame is left as it is.
void paint_quiet_frame(Canvas* canvas, const FrameSpot& s, const Box& b, bool opaque);
void paint_slot_panel(Canvas* canvas, const Box& b, int frame);
// Frame 11 paints only "Max" in the lower right over what is already there. Frames 10, 12 and 13
// paint a dark rim, then an inner rim (white for 13, grey otherwise), then an inside that is
// see-through for 10.
void paint_meter_cell(Canvas* canvas, const Box& b, int frame);
// n = (frame - 100) % 10 chooses the name: 0-5 from the first list, 6 and up from the second at n
// - 5. Frame 116 (a bought cell, n 6) therefore reads "Dash" in dark ink.
void paint_meter_name(Canvas* canvas, const Box& b, int frame);
// Frames 16 and 85 draw the holder with its name. Any other frame is a third, coloured by (frame -
// 17) % 3, filling about the top three of seven rows.
void paint_air_gauge(Canvas* canvas, const Box& b, int frame);
// Pixels whose |dx| + |dy| from the middle equals a third of the shorter side form a one-pixel
// diamond outline.
void paint_results_tile(Canvas* canvas, const Box& b);

// ---- screen pictures

void paint_select_figure(Canvas* canvas, const Box& b, int character, bool locked, bool small);
void clear_box(Canvas* canvas, const Box& b);
void paint_notice_banner(Canvas* canvas, const char* words);
Box hud_slot(const Box& frame);
void paint_hud_portrait(Canvas* canvas, const Box& b, int who);
void paint_empty_gem_slot(Canvas* canvas, const Box& frame);
bool paint_screen_picture(Canvas* canvas, const FrameSpot& s, const Box& b);
bool paint_scene_picture(Canvas* canvas, const FrameSpot& s, const Box& b);

}  // namespace placeholder_paint
