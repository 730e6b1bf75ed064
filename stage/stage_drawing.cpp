// Drawing one frame of stage play, back to front: background, blocks or the intro look, the unlit
// zone, the boss gauge, the ring sparkle, objects, the trail ghost, block decorations, the lower
// HUD pieces, then the HUD, menus, talk window, markers, cut-in and the manual page.
#include <algorithm>
#include <tuple>

#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "stage/view_drawing.h"

namespace {

// Used as a rotation in radians: the second pair of sky copies is drawn turned half a turn, so it
// appears upside down.
constexpr double kPi = 3.1415927410125732;
constexpr double kFullTurn = 6.2831854820251465;

// Sheet numbers passed as the first argument of draw_sprite and the draw_view_* helpers.
constexpr int kBackgroundSheet = 0;
constexpr int kSkySheet = 1;
constexpr int kBlockSheet = 2;
constexpr int kStageItemSheet = 13;
constexpr int kBossGaugeSheet = 19;
constexpr int kPlayerSheet = 20;
constexpr int kHudSheet = 27;
constexpr int kNumberSheet = 28;
constexpr int kEffectSheet = 36;
constexpr int kBlockDecorSheet = 37;
constexpr int kRingIconSheet = 42;
constexpr int kManualSheet = 67;

constexpr int kSkyFrame = 0;
constexpr int kVeilVariant = 5;
constexpr int kVeilFrame = 53;
constexpr int kLightFrame = 93;
constexpr int kGaugeFrame = 0;
constexpr int kGaugeFillFull = 1;
constexpr int kGaugeFillHalf = 2;
constexpr int kGaugeFillLow = 3;
constexpr int kRingIconBase = 149;
constexpr int kDoorHintFrame = 206;
constexpr int kDoorDecorFrame = 0;
constexpr int kBlinkingPieceFrame = 48;
constexpr int kIntroGateFrame = 183;
constexpr int kUnlitGateFrame = 187;
constexpr int kFullHeartFrame = 21;
constexpr int kEmptyHeartFrame = 22;
constexpr int kMeterSlotFrame = 10;
constexpr int kMeterMaxFrame = 11;
constexpr int kMeterFullFrame = 12;
constexpr int kMeterPointedFrame = 13;
// Indexed by stage_character(), so only characters 0 and 1 have an air icon.
constexpr int kAirIconFrame[2] = {16, 85};
constexpr int kAirPipFrame = 17;
constexpr int kKeyFrame = 147;
constexpr int kItemBannerFrame = 84;
constexpr int kItemBannerIconBase = 110;
constexpr int kManualPageMark = 1;
constexpr int kManualOtherPageMark = 101;

// Passed as the kind argument of spawn_object for the ring sparkle, alongside kEffectClass.
constexpr int kSetSkillEffect = 138;
constexpr int kThunderSound = 29;
constexpr int kManualPage = 6;
// The chest banner counter goes back to 0 when it reaches this value, which hides the banner.
constexpr int kItemBannerFrames = 140;

// Unlit zone of area 12: where the dimming starts and ends, and where the light circle shows.
constexpr float kUnlitFrom = 9216, kUnlitTo = 15648;
// The lit range sits 100 px inside each end of the unlit range, so entering or leaving crosses ten
// 10 px fade steps.
constexpr float kLitFrom = 9316, kLitTo = 15548;

// The player is always row 0 of the object table.
const GameObject& player() { return g_objects[0]; }

// World to view coordinates: the field is 400 by 220 view px, and wyof is an extra vertical camera
// offset.
int view_x(float world_x) { return static_cast<int>(world_x - wx); }
int view_y(float world_y) { return static_cast<int>(world_y - wy - wyof); }

// The after-intro look starts 10 frames after the intro is passed.
bool intro_look_over() { return g_intro_passed == 1 && g_intro_passed_frames >= 10; }

bool final_fight_sky() {
  return g_final_second_fight > 0 && (g_boss_phase >= kPhaseIntroPose ||
                                      (g_boss_phase == kPhaseCutIn && g_boss_phase_timer > 20));
}

// Row counts are capped at the table sizes, so a larger stored count never reads past the tables.
int block_rows() { return std::min(g_block_position_count, kBlockPositionRows); }
int coll_rows() { return std::min(g_block_coll_count, kBlockCollRows); }
int block_draw_start() { return std::max(g_block_draw_start, 0); }
int coll_scan_start() { return std::max(g_block_coll_scan_start, 0); }

// ---- background ---------------------------------------------------------------------------------

void draw_sky_tiles(int r) {
  // Two 512 px copies side by side cover the 400 px view for any r in 0..511, and two more are
  // drawn centred at y 208, tripled and turned upside down.
  draw_sprite(kSkySheet, 0, kSkyFrame, -r, 0, 0, 0);
  draw_sprite(kSkySheet, 0, kSkyFrame, 512 - r, 0, 0, 0);
  draw_view_centred(kSkySheet, 0, kSkyFrame, 256 - r, 208, 3.0, kPi, 0);
  draw_view_centred(kSkySheet, 0, kSkyFrame, 768 - r, 208, 3.0, kPi, 0);
}

void draw_background() {
  // Areas 14, 15 and 16 never get a background. Area 17 gets one only through the final-fight sky
  // checked below.
  if (Area == 14 || Area == 15 || Area == 16) return;
  // A quarter of the camera's speed, repeating every 512 px.
  const int r = (static_cast<int>(wx) / 4) % 512;
  if (final_fight_sky()) {
    draw_sprite(kSkySheet, 0, kSkyFrame, 0, 0, 0, 0);
    draw_view_centred(kSkySheet, 0, kSkyFrame, 144, 188, 3.0, kPi, 0);
    return;
  }
  if (Area == 17) return;
  const float cx = player().cx;
  if (Area == 12 && cx >= kLitFrom && cx <= kLitTo) {
    draw_sky_tiles(r);
  } else if (intro_look_over()) {
    // Frame Area/2, so each pair of areas shares a picture. For example, wx 2100 gives r = 525 %
    // 512 = 13, so the tiles sit at -13 and 499.
    draw_sprite(kBackgroundSheet, 0, Area / 2, -r, 0, 0, 0);
    draw_sprite(kBackgroundSheet, 0, Area / 2, 512 - r, 0, 0, 0);
  } else {
    // Before the after-intro look, the field is blacked out first, so only the sky tiles show
    // behind the intro.
    draw_view_box(0, 0, 400, 220, g_color_black, 1);
    draw_sky_tiles(r);
  }
}

// ---- blocks and the intro look -------------------------------------------------------------------

bool coll_in_view(const BlockColl& b) {
  // True when the row's rectangle overlaps the 400 by 220 field, counting edges that just touch.
  return b.right - wx >= 0 && b.left - wx <= 400 && b.top - wy - wyof <= 220 && b.bottom - wy - wyof >= 0;
}

// A light band over every collision row that spans world x q; bright at its left edge, fading over
// 21 px. Rows past cx_limit end the scan too.
void draw_light_band(int q, float cx_limit) {
  // Both breaks rely on the rows being ordered by left edge: once a row starts right of q or past
  // cx_limit, no later row is examined.
  for (int i = coll_scan_start(); i < coll_rows(); ++i) {
    const BlockColl& b = g_block_colls[i];
    if (q < b.left || b.left > cx_limit) break;
    if (!(b.left <= q && q < b.right)) continue;
    const int y1 = view_y(b.top);
    const int y2 = view_y(b.bottom);
    // The eight boxes span widths 21, 18, ... down to 0. The first 3 px are covered by seven boxes
    // at alpha 64, the last 3 px by one, so the band dims in 3 px steps.
    for (int n = 21; n >= 0; n -= 3) draw_view_box_alpha(view_x(q), y1, view_x(q + n), y2, g_color_sky, 64);
  }
}

// Bands at origins first, first + 960, ... (ten of them), moving 8 px left per area step.
void draw_light_bands(int first_origin, float end_x, float cx_limit) {
  // C++ % keeps the sign, so shift runs from 0 down to -952 and repeats every 120 counts. For
  // example, AreaCount 125 gives -1000 % 960 = -40.
  const int shift = (-8 * AreaCount) % 960;
  for (int k = 0; k < 10; ++k) {
    const int q = first_origin + 960 * k + shift;
    // A band whose origin lies left of wx is skipped even if its 21 px reach into the view.
    if (q > wx + 400 || q >= end_x) break;
    if (q < wx) continue;
    draw_light_band(q, cx_limit);
  }
}

void draw_lightning_veil() {
  // With difficulty d = 1: for t below 150 two copies are drawn, for 150..179 one, at exactly 180
  // the thunder plays once, and after that nothing is drawn. A higher d makes every step come 60
  // frames earlier.
  const int t = g_flash_timer;
  const int d = stage_difficulty();
  int copies = 0;
  if (t < 210 - 60 * d) copies = 2;
  else if (t < 240 - 60 * d) copies = 1;
  else if (t == 240 - 60 * d) play_sound_effect(kThunderSound, -1);
  // The copies are stacked over the field with a 10 px margin on the left and top, so a second
  // copy darkens it further.
  for (int c = 0; c < copies; ++c) draw_view_stretched(kBlockSheet, kVeilVariant, kVeilFrame, -10, -10, 410, 220);
}

void draw_blocks() {
  if (final_fight_sky()) return;
  // Layer -1 is drawn before layer 0, so layer 0 ends up in front.
  if (intro_look_over()) {
    draw_block_layer(-1);
    draw_block_layer(0);
    if (Area == 10) draw_lightning_veil();
    return;
  }
  // During the intro only highlights of the in-view collision rows are drawn. The break assumes
  // the rows are ordered by left edge.
  for (int i = coll_scan_start(); i < coll_rows(); ++i) {
    const BlockColl& b = g_block_colls[i];
    if (coll_in_view(b)) draw_block_highlight(i);
    if (b.left - wx > 400) break;
  }
  // The huge cx_limit means no player-based limit applies, and the bands stop at the intro's end
  // x.
  clip_view(0, 0, 400, 220);
  draw_light_bands(0, static_cast<float>(g_intro_end_x), 1e30f);
  ResetClipRect();
}

// ---- the unlit zone of area 12 --------------------------------------------------------------------

void draw_fade_layers(float layers) {
  // The float comparison rounds a positive fraction up: 3.7 draws four boxes, while zero or a
  // negative value draws none. Each box is black at alpha 32.
  for (int k = 0; k < layers; ++k) draw_view_box_alpha(0, 0, 400, 220, g_color_black, 32);
}

void draw_unlit_zone() {
  const float cx = player().cx;
  // Nothing is drawn outside area 12 or while the player is outside the unlit range.
  if (Area != 12 || cx < kUnlitFrom || cx > kUnlitTo) return;
  for (int i = coll_scan_start(); i < coll_rows(); ++i) {
    const BlockColl& b = g_block_colls[i];
    // Only rows whose left edge lies inside the unlit range count. The scan stops past the view or
    // more than 128 px ahead of the player.
    if (b.left < kUnlitFrom || b.left >= kUnlitTo) continue;
    if (b.left > wx + 400 || b.left > cx + 128) break;
    if (coll_in_view(b)) draw_block_highlight(i);
  }
  // The bands are limited to the unlit zone and stop 128 px ahead of the player.
  draw_light_bands(8640, kUnlitTo, cx + 128);

  const float px = cx - wx;
  const float py = player().cy - wy - wyof;
  // The light picture covers a 256 px square centred on the player. Each black box covers the
  // field outside one side of that square, overlapping it by 1 px. A box is skipped when that side
  // of the square lies beyond the field edge.
  if (cx >= kLitFrom && cx <= kLitTo) {
    draw_view_stretched(kStageItemSheet, 0, kLightFrame, static_cast<int>(px - 128), static_cast<int>(py - 128),
                        static_cast<int>(px + 128), static_cast<int>(py + 128));
    if (py - 128 >= 0) draw_view_box(0, 0, 400, static_cast<int>(py - 128 + 1), g_color_black, 1);
    if (py + 128 <= 220) draw_view_box(0, static_cast<int>(py + 128 - 1), 400, 220, g_color_black, 1);
    if (px - 128 >= 0) draw_view_box(0, 0, static_cast<int>(px - 128 + 1), 220, g_color_black, 1);
    if (px + 128 <= 400) draw_view_box(static_cast<int>(px + 128 - 1), 0, 400, 220, g_color_black, 1);
  } else if (cx < kLitFrom) {
    // The fade deepens from 0 to 10 layers across 9216..9316. For example, cx 9255 gives 3.9,
    // which draws four layers.
    draw_fade_layers((cx - kUnlitFrom) / 10);
  } else {
    // This mirrors the entry fade: 10 layers at 15548, falling to none at 15648.
    draw_fade_layers(10 - (cx - kLitTo) / 10);
  }
}

// ---- boss gauge -------------------------------------------------------------------------------------

void draw_boss_gauge_fill(int life, int max_life) {
  // For max_life 40: life 21 or more uses the full fill, 11..20 the half fill, and 10 or less the
  // low fill.
  const int fill = life > max_life / 2 ? kGaugeFillFull : life > max_life / 4 ? kGaugeFillHalf : kGaugeFillLow;
  int language = 0;
  // The language actually used by the lookup is needed below to read the matching frame record.
  const int handle = view_picture(kBossGaugeSheet, 0, fill, &language);
  if (handle == 0) return;
  // The gauge is 100 view px tall, and its empty part sits above the fill. For max 40 and life 30,
  // top = 10 × 2.5 + 8 = 33, and the top three quarters of the picture are drawn from there.
  const float q = 100.0f / static_cast<float>(max_life);
  const int top = static_cast<int>(static_cast<float>(max_life - life) * q + 8);
  const float f = static_cast<float>(life) / static_cast<float>(max_life);
  const SpriteFrame& rec = get_sprite_frame(language, 0, kBossGaugeSheet, fill);
  int w = 0, h = 0;
  GetGraphSize(handle, &w, &h);
  const int x1 = view_to_screen_x(373);
  const int y1 = view_to_screen_y(top);
  // The clip is the whole 400 by 240 view, including the lower HUD strip.
  clip_view(0, 0, 400, 240);
  DrawImageRectStretched(x1, y1, x1 + w * 3, y1 + static_cast<int>(f * static_cast<float>(h) * 3), 0, 0, rec.w,
                         static_cast<int>(static_cast<float>(rec.h) * f), handle, 1);
  ResetClipRect();
}

void draw_boss_gauge() {
  // Only odd areas from kPhaseIntroPose on show the gauge. The frame is drawn even when no boss
  // row is live.
  if (Area % 2 != 1 || g_boss_phase < kPhaseIntroPose) return;
  const int boss = live_boss_row();
  const int max_life = g_boss_max_life;
  if (boss >= 0 && max_life > 0) {
    // Held to 0..max so the fill never leaves its frame, whatever the boss's life says.
    const int life = std::clamp(g_objects[boss].life, 0, max_life);
    // During the intro pose the fill is hidden while life is exactly 1.
    if (!(g_boss_phase == kPhaseIntroPose && life == 1)) draw_boss_gauge_fill(life, max_life);
  }
  draw_sprite(kBossGaugeSheet, 0, kGaugeFrame, 363, 1, 0, 0);
}

// ---- ring item sparkle ------------------------------------------------------------------------------

void draw_ring_sparkle() {
  const GameObject& p = player();
  // Skipped while frozen, outside substate 0, when dead, or with no ring item.
  if (p.frozen != 0 || g_stage_substate != 0 || p.life <= 0 || g_ring_item <= 0) return;
  // On even counts two effects spawn at table angles a and a + 128, on an ellipse 20 px wide and
  // 25 px tall, lifted 6 px.
  if (AreaCount % 2 == 0) {
    const int a = 3 * AreaCount;
    for (const int angle : {wrap_angle(a), wrap_angle(a + 128)}) {
      spawn_object(0, kEffectClass, g_ring_item, p.cx + g_cos_table[angle] * 20, p.cy + g_sin_table[angle] * 25 - 6,
                   kSetSkillEffect, 0, 0);
    }
  }
  // Ring icons are grouped 20 frames per character, offset by the ring item number.
  const int frame = kRingIconBase + 20 * stage_character() + g_ring_item;
  // The float count is rounded up by the loop, so the number of stacked copies pulses with the
  // sine; for example, 2.6 draws three copies.
  const float copies = (g_sin_table[wrap_angle(8 * AreaCount)] + 1) * 2;
  for (int k = 0; k < copies; ++k)
    draw_view_centred(kPlayerSheet, 0, frame, view_x(p.cx), static_cast<int>(p.cy - wy - wyof - 6), 3.0, 0.0, 0);
}

// ---- trail ghost -----------------------------------------------------------------------------------

void draw_trail_ghost() {
  // The ghost shows only in even areas, while no drop is timing and while trail recording is on.
  if (Area % 2 != 0 || g_player_drop_timer != 0 || g_trail_recording == 0) return;
  const int ch = stage_character();
  // Each character has eight slots, one per pair of areas. Slots past the table are ignored.
  const int trail_slot = 8 * ch + Area / 2;
  if (trail_slot >= kSavedTrails) return;
  const auto& trail = g_saved_trails[trail_slot];
  // A zero first x sample marks an empty trail.
  if (trail[0][0] == 0) return;
  // Nothing was recorded past the last sample: the ghost ends there.
  const int s = AreaCount / 2;
  if (s < 0 || s > kTrailLastSample) return;
  // Rows 0 and 1 hold the sample's x and y, row 2 its sprite frame, and row 3 its facing. The
  // frame's offsets are added to place it.
  const int frame = trail[2][s];
  const SpriteFrame& rec = get_sprite_frame(0, ch, kPlayerSheet, frame);
  const int x = static_cast<int>(static_cast<float>(trail[0][s]) - wx + static_cast<float>(rec.offset_x));
  const int y = static_cast<int>(static_cast<float>(trail[1][s]) - wy - wyof + static_cast<float>(rec.offset_y));
  const bool right = trail[3][s] != 0;
  // The ghost is drawn at half alpha, and blending is reset afterwards.
  SetBlendMode(kBlendAlpha, 128);
  // Facing right is drawn with the mirror flag. The full-turn rotation leaves its orientation
  // unchanged.
  draw_view_centred(kPlayerSheet, ch, frame, x, y, 3.0, right ? kFullTurn : 0.0, right ? 1 : 0);
  SetBlendMode(kBlendNone, 0);
}

// ---- block decorations -----------------------------------------------------------------------------

void draw_door_hint() {
  // Only areas 0 and 1 get the hint.
  if (Area / 2 != 0) return;
  const GameObject& p = player();
  for (int i = block_draw_start(); i < block_rows(); ++i) {
    const BlockPosition& b = g_block_positions[i];
    // The hint needs the player's centre within 2 px left to 18 px right of the block. The
    // player's top must lie within 128 px below the block's y; for kinds 40..45 the first 32 px of
    // that span do not count.
    const bool near_x = b.x - 2 <= p.cx && p.cx <= b.x + 18;
    const bool door = b.kind >= 40 && b.kind <= 45 && near_x && b.y + 32 < p.top && p.top < b.y + 128;
    const bool low_door = b.kind >= 86 && b.kind <= 91 && near_x && b.y < p.top && p.top < b.y + 128;
    if (!door && !low_door) continue;
    // For frames 9..26 the hint shifts 4 px toward the facing side. The hint alternates between
    // two frames every 3 counts, and only the first matching block shows it.
    const int s = (p.img >= 9 && p.img <= 26) ? (p.facing != 0 ? 1 : -1) : 0;
    draw_sprite(kEffectSheet, 0, kDoorHintFrame + (AreaCount / 3) % 2, static_cast<int>(p.cx - wx - 16 + 4 * s),
                static_cast<int>(p.cy - wy - wyof - 42), 0, 0);
    break;
  }
  // The door decoration of kind 85 appears only in area 0, 16 px above the block.
  if (Area != 0) return;
  for (int i = block_draw_start(); i < block_rows(); ++i) {
    const BlockPosition& b = g_block_positions[i];
    if (b.kind == 85) draw_sprite(kBlockDecorSheet, 0, kDoorDecorFrame, view_x(b.x), view_y(b.y - 16), 0, 0);
  }
}

// Snow cap laid over a block of areas 2 and 3; -1 for kinds without one.
int snow_cap_frame(int kind) {
  // Kinds 3 and 16 share cap 7, and kinds 4 and 17 share cap 11.
  switch (kind) {
    case 3: case 16: return 7;
    case 2: return 8;
    case 1: return 9;
    case 0: return 10;
    case 4: case 17: return 11;
    case 9: return 12;
    case 10: return 13;
    case 23: return 14;
    case 106: return 15;
    case 107: return 16;
    case 108: return 17;
    case 109: return 18;
    case 18: return 19;
    case 20: return 20;
    case 19: return 22;
    case 21: return 23;
    default: return -1;
  }
}

// One decoration: the area it applies to, the block kind, the frame in the decoration sheet, and a
// downward offset in px.
struct Decoration {
  int area;
  int kind;
  int frame;
  int dy;
};
// Only areas 4 and 8 appear here. Kinds 16 and 17 also have snow caps, but those apply only in
// areas 2 and 3, so the two never meet.
constexpr Decoration kDecorations[] = {
    {4, 25, 1, 16}, {4, 32, 2, 16}, {4, 33, 3, 16}, {8, 57, 4, 32}, {8, 17, 5, 0}, {8, 16, 6, 0},
};

void draw_block_decorations() {
  // Snow caps appear only in areas 2 and 3, from 21 frames after the intro is passed.
  const bool snow = (Area == 2 || Area == 3) && g_intro_passed > 0 && g_intro_passed_frames > 20;
  const bool decor = g_intro_passed > 0 && (Area == 4 || Area == 8);
  const bool final_pieces = Area == 12 || Area == 13 || Area == 14 || Area == 15 || Area == 17;
  for (int i = block_draw_start(); i < block_rows(); ++i) {
    const BlockPosition& b = g_block_positions[i];
    if (snow) {
      const int frame = snow_cap_frame(b.kind);
      if (frame >= 0) {
        // The cap is placed at the block sprite's own offset, read from block sheet variant 1 in
        // the current language.
        const SpriteFrame& rec = get_sprite_frame(g_language, 1, kBlockSheet, b.kind);
        draw_sprite(kBlockDecorSheet, 0, frame, view_x(b.x + static_cast<float>(rec.offset_x)),
                    view_y(b.y + static_cast<float>(rec.offset_y)), 0, 0);
      }
    }
    if (decor) {
      // Every matching table entry is drawn, not just the first.
      for (const Decoration& d : kDecorations)
        if (d.area == Area && d.kind == b.kind)
          draw_sprite(kBlockDecorSheet, 0, d.frame, view_x(b.x), view_y(b.y + static_cast<float>(d.dy)), 0, 0);
    }
    // Area 6 kinds 70..73 alternate between two frames every 4 counts.
    if (Area == 6 && b.kind >= 70 && b.kind <= 73)
      draw_sprite(kEffectSheet, 0, kBlinkingPieceFrame + (AreaCount / 4) % 2, view_x(b.x), view_y(b.y), 0, 0);
  }
  if (!final_pieces) return;
  for (int i = block_draw_start(); i < block_rows(); ++i) {
    // Once the final second fight is past kPhaseFinalEvent, the loop ends at its first row, so no
    // final piece is drawn.
    if (g_final_second_fight > 0 && g_boss_phase > kPhaseFinalEvent) break;
    const BlockPosition& b = g_block_positions[i];
    // Here the frame depends on the kind's parity rather than on time: 41 and 43 use the first
    // frame, 42 and 44 the second.
    if (b.kind >= 41 && b.kind <= 44)
      draw_sprite(kEffectSheet, 0, kBlinkingPieceFrame + (b.kind - 41) % 2, static_cast<int>(b.x - wx - 32),
                  static_cast<int>(b.y - wy - wyof + 4), 0, 0);
  }
}

void draw_gates() {
  // Before the intro is passed, a column of seven gate sprites, 32 px apart, stands 16 px left of
  // the intro's end x.
  if (g_intro_passed == 0) {
    for (int y = 0; y <= 192; y += 32)
      draw_sprite(kEffectSheet, 0, kIntroGateFrame, static_cast<int>(static_cast<float>(g_intro_end_x - 16) - wx), y,
                  0, 0);
  }
  // The area 12 gate columns are drawn while the span 9200..15664 overlaps the view.
  if (Area == 12 && 9200 - wx <= 400 && 15664 - wx >= 0) {
    for (int y = 0; y <= 192; y += 32) {
      draw_sprite(kEffectSheet, 0, kUnlitGateFrame, static_cast<int>(9200 - wx), y, 0, 0);
      draw_sprite(kEffectSheet, 0, kUnlitGateFrame, static_cast<int>(15632 - wx), y, 0, 0);
    }
  }
}

// ---- lower HUD pieces -------------------------------------------------------------------------------

void draw_hearts() {
  // One heart per starting life point, 12 px apart from x 32. Heart k is full while life exceeds
  // k.
  const int hearts = player_start_life();
  for (int k = 0; k < hearts; ++k)
    draw_view_unclipped(kRingIconSheet, 0, player().life > k ? kFullHeartFrame : kEmptyHeartFrame, 32 + 12 * k, 207);
}

void draw_power_timer_bar() {
  // The bar is t/8 px long. From 1080 up it is white, 720..1079 green, and 360..719 yellow, all
  // outlined in red; below 360 it is red outlined in white. For example, t 800 gives a 100 px
  // green bar.
  const int t = g_power_timer;
  if (t <= 0) return;
  uint32_t fill = g_color_white;
  uint32_t outline = g_color_red;
  if (t < 360) {
    fill = g_color_red;
    outline = g_color_white;
  } else if (t < 720) {
    fill = g_color_yellow;
  } else if (t < 1080) {
    fill = g_color_green;
  }
  draw_view_box(0, 190, t / 8, 193, fill, 1);
  draw_view_box(0, 190, t / 8, 193, outline, 0);
}

void draw_white_outs() {
  const int f = g_intro_passed_frames;
  // The intro white-out starts at alpha 216 when f is 10 and falls to 4 by f 63.
  if (g_intro_passed == 1 && f >= 10 && f <= 63) draw_view_box_alpha(0, 0, 400, 220, g_color_white, (64 - f) * 4);
  // The goal's white fades over ten steps of eight counts.
  if (g_goal_counter >= 87 && g_goal_counter <= 166) {
    // For example, counter 87 gives 10 steps (alpha 250) and 166 gives 1 step (alpha 25).
    const int steps_left = 10 - (g_goal_counter - 87) / 8;
    draw_view_box_alpha(0, 0, 400, 220, g_color_white, steps_left * 25);
  }
}

int meter_icon(int slot) {
  // Slots 0 and 5 have fixed icons. The others start at 100 for character 0 and 105 otherwise, so
  // character 1 slot 2 gives 107.
  if (slot == 0) return 100;
  if (slot == 5) return 105;
  return (stage_character() == 0 ? 100 : 105) + slot;
}

void draw_power_meter() {
  // A sixth slot appears only when save slot 300 holds 1.
  const int slots = get_slot_int(300) == 1 ? 6 : 5;
  const int T = player().tres;
  for (int k = 0; k < slots; ++k) {
    const int X = 24 + 36 * k;
    const UpgradeRow& row = g_upgrade_rows[k];
    int icon = meter_icon(k);
    draw_view_unclipped(kHudSheet, 0, kMeterSlotFrame, X, 224);
    // A reached slot shows the pointed frame, with icon + 10, when it can still level and the next
    // slot's cost is not reached yet. Otherwise it shows the full frame.
    if (T >= row.cost) {
      if (row.level < row.max_level && T < g_upgrade_rows[k + 1].cost) {
        draw_view_unclipped(kHudSheet, 0, kMeterPointedFrame, X, 224);
        icon += 10;
      } else {
        draw_view_unclipped(kHudSheet, 0, kMeterFullFrame, X, 224);
      }
    } else if (k == 0) {
      // Partial fill grows by 0.04 per tres above the previous slot's cost, so 25 tres give 1.0.
      // For example, previous cost 50 and T 60 give 0.4.
      draw_gauge_part(static_cast<float>(X), 0, 0, static_cast<float>(T) * 0.04f, 1.0f);
    } else if (T >= g_upgrade_rows[k - 1].cost) {
      draw_gauge_part(static_cast<float>(X), 0, 0, static_cast<float>(T - g_upgrade_rows[k - 1].cost) * 0.04f, 1.0f);
    }
    draw_view_unclipped(kHudSheet, 0, icon, X - 7, 220);
    // The max frame is drawn over the slot once its level reaches the cap.
    if (row.level >= row.max_level) draw_view_unclipped(kHudSheet, 0, kMeterMaxFrame, X, 224);
  }
}

void draw_air_stock() {
  // Shown only once upgrade row 1 has a level. Each of the three pips holds 30 units: air 45 draws
  // pip 0 full, pip 1 half, and pip 2 not at all.
  if (g_upgrade_rows[1].level <= 0) return;
  draw_sprite(kHudSheet, 0, kAirIconFrame[stage_character()], 34, 196, 0, 0);
  for (int j = 0; j < 3; ++j) {
    if (g_air_stock >= 30 * (j + 1)) {
      draw_sprite(kHudSheet, 0, kAirPipFrame + j, 34, 204, 0, 0);
    } else if (g_air_stock > 30 * j) {
      draw_sprite_part(kHudSheet, 0, kAirPipFrame + j, 34, 204, 0, 0,
                       static_cast<float>(g_air_stock - 30 * j) * (1.0f / 30), 1.0f);
    }
  }
}

void draw_item_banner() {
  // For t 1..9 the banner slides in from bx -117, for 10..129 it rests at bx 0 and ix 38, and for
  // 130..139 it slides back out to -117 and -79. Because the counter advances here, each
  // draw_stage call counts one step.
  const int t = g_chest_banner_frame;
  if (t <= 0) return;
  int bx = 0, ix = 38;
  if (t <= 9) {
    bx = (t - 10) * 13;
    ix = 13 * t - 92;
  } else if (t >= 130) {
    bx = (130 - t) * 13;
    ix = 1728 - 13 * t;
  }
  draw_sprite(kHudSheet, 0, kItemBannerFrame, bx, 188, 0, 0);
  draw_sprite_rotated(kHudSheet, 0, kItemBannerIconBase + g_chest_banner_icon, ix, 194, 1.5f, 0, 0);
  g_chest_banner_frame = t + 1 >= kItemBannerFrames ? 0 : t + 1;
}

// ---- menus and the manual page ----------------------------------------------------------------------

void draw_open_menu() {
  // Only substates 1 and 3 draw a menu.
  if (g_stage_substate == 1) {
    // Holding D on the main page shows the paused picture alone.
    if (!(g_key_hold[scan::kD] > 0 && g_pause_page == 0)) draw_pause_menu();
  } else if (g_stage_substate == 3) {
    draw_item_ring_menu();
  }
}

void draw_manual_page() {
  // The black box and the page use screen coordinates. The page is chosen by the pause cursor, and
  // the current page's mark uses a different frame set, placed 8 px left and 8 px higher. The
  // nearest filter is restored afterwards.
  DrawBox(0, 0, kScreenWidth, kScreenHeight, g_color_black, 1);
  SetDrawFilter(kFilterBilinear);
  draw_sprite_stretched(kManualSheet, 0, g_pause_cursor, -13, 0, 387, 240);
  for (int k = 0; k < 8; ++k) {
    if (k == g_pause_cursor) draw_view_unclipped(kNumberSheet, 0, kManualPageMark + k, 384, 26 * k - 2);
    else draw_view_unclipped(kNumberSheet, 0, kManualOtherPageMark + k, 392, 26 * k + 6);
  }
  SetDrawFilter(kFilterNearest);
}

}  // namespace

// These are the same rules the drawing applies: the area 0 door piece, the area 4 and 8 table, and
// the area 2..3 snow caps for kinds 0..511. The final flag is true only for snow caps.
std::vector<BlockDecorationRule> block_decoration_rules() {
  std::vector<BlockDecorationRule> rules = {{0, 0, 85, kDoorDecorFrame, -16, false}};
  for (const Decoration& d : kDecorations) rules.push_back({d.area, d.area, d.kind, d.frame, d.dy, false});
  for (int kind = 0; kind < 512; ++kind)
    if (snow_cap_frame(kind) >= 0) rules.push_back({2, 3, kind, snow_cap_frame(kind), 0, true});
  return rules;
}

// Every sheet and frame pair drawn over the blocks here, sorted by sheet then frame. std::unique
// needs that sorting so that repeated frames, such as shared snow caps, are kept only once.
std::vector<FrontPiece> front_pieces() {
  std::vector<FrontPiece> pieces;
  for (const BlockDecorationRule& d : block_decoration_rules()) pieces.push_back({kBlockDecorSheet, d.frame});
  for (int k = 0; k < 2; ++k) pieces.push_back({kEffectSheet, kBlinkingPieceFrame + k});
  pieces.push_back({kEffectSheet, kIntroGateFrame});
  pieces.push_back({kEffectSheet, kUnlitGateFrame});
  std::sort(pieces.begin(), pieces.end(),
            [](const FrontPiece& a, const FrontPiece& b) { return std::tie(a.sheet, a.frame) < std::tie(b.sheet, b.frame); });
  pieces.erase(std::unique(pieces.begin(), pieces.end(),
                           [](const FrontPiece& a, const FrontPiece& b) { return a.sheet == b.sheet && a.frame == b.frame; }),
               pieces.end());
  return pieces;
}

// Drawing order sets what covers what. The black strip at y 220..240 hides anything drawn there
// earlier, before the meter, air stock, key and banner are drawn on it. Layer 1 objects come after
// the menus, and the manual page covers everything.
void draw_stage() {
  draw_background();
  if (stage_character() == 0) draw_final_area_extras();
  draw_blocks();
  draw_unlit_zone();
  draw_boss_gauge();
  draw_ring_sparkle();
  draw_area10_overlay();
  draw_objects_in_layer(0);
  draw_trail_ghost();
  draw_door_hint();
  draw_block_decorations();
  draw_gates();
  draw_hearts();
  draw_power_timer_bar();
  draw_white_outs();
  draw_view_box(0, 220, 400, 240, g_color_black, 1);
  draw_power_meter();
  draw_air_stock();
  if (g_key_flag != 0) draw_sprite(kEffectSheet, 0, kKeyFrame, 0, 167, 0, 0);
  draw_item_banner();
  draw_hud_and_debug();
  draw_open_menu();
  draw_talk_window();
  draw_offscreen_markers();
  if (g_boss_phase == kPhaseCutIn) draw_boss_cut_in();
  draw_objects_in_layer(1);
  if (g_pause_page == kManualPage) draw_manual_page();
}

// ---- view drawing helpers -----------------------------------------------------------------------------

int view_to_screen_x(int x) { return (g_draw_offset_x + x) * 3; }
int view_to_screen_y(int y) { return (g_draw_offset_y + y) * 3; }

void clip_view(int x1, int y1, int x2, int y2) {
  SetClipRect(view_to_screen_x(x1), view_to_screen_y(y1), view_to_screen_x(x2), view_to_screen_y(y2));
}

void draw_view_box(int x1, int y1, int x2, int y2, uint32_t colour, int filled) {
  DrawBox(view_to_screen_x(x1), view_to_screen_y(y1), view_to_screen_x(x2), view_to_screen_y(y2), colour, filled);
}

// Blending is always reset to none afterwards, so this cannot be used inside another blended draw.
void draw_view_box_alpha(int x1, int y1, int x2, int y2, uint32_t colour, int alpha) {
  SetBlendMode(kBlendAlpha, alpha);
  draw_view_box(x1, y1, x2, y2, colour, 1);
  SetBlendMode(kBlendNone, 0);
}

// A non-positive handle becomes 0, which every caller treats as nothing to draw. The language used
// may differ from g_language.
int view_picture(int sheet, int variant, int frame, int* used_language) {
  int language = g_language;
  const int handle = resolve_sprite_handle(g_language, variant, sheet, frame, &language);
  if (used_language != nullptr) *used_language = language;
  return handle > 0 ? handle : 0;
}

void draw_view_centred(int sheet, int variant, int frame, int x, int y, double scale, double radians, int mirror,
                       bool clipped) {
  const int handle = view_picture(sheet, variant, frame);
  if (handle == 0) return;
  // When clipping is requested, the drawing is clipped to the 400 by 240 view and the clip is
  // cleared afterwards.
  if (clipped) clip_view(0, 0, 400, 240);
  DrawImageRotated(view_to_screen_x(x), view_to_screen_y(y), scale, radians, handle, 1, mirror);
  if (clipped) ResetClipRect();
}

void draw_view_stretched(int sheet, int variant, int frame, int x1, int y1, int x2, int y2) {
  const int handle = view_picture(sheet, variant, frame);
  if (handle == 0) return;
  clip_view(0, 0, 400, 240);
  DrawImageStretched(view_to_screen_x(x1), view_to_screen_y(y1), view_to_screen_x(x2), view_to_screen_y(y2), handle);
  ResetClipRect();
}

void draw_view_unclipped(int sheet, int variant, int frame, int x, int y) {
  const int handle = view_picture(sheet, variant, frame);
  if (handle == 0) return;
  int w = 0, h = 0;
  GetGraphSize(handle, &w, &h);
  // Picture sheets are drawn at their own size, while other sheets are tripled like every view
  // drawing.
  const int s = is_picture_sheet(sheet) ? 1 : 3;
  const int x1 = view_to_screen_x(x);
  const int y1 = view_to_screen_y(y);
  DrawImageStretched(x1, y1, x1 + w * s, y1 + h * s, handle);
}
