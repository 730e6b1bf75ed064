// The free set's screen pictures: the character select, the HUD's pieces, shops, cards, the opening
// and the other screens outside play.
#include "tools/placeholder_paint.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace placeholder_paint {

// The ink of a locked character's question mark and of the words saying how it opens.
constexpr uint32_t kLockedInk = 0xFFB8BCC8u;

// A character on the select screen: the figure standing on a lit panel; the small frames (the one
// not under the cursor) dimmer, a locked one a dark shape with a question mark.
void paint_select_figure(Canvas* canvas, const Box& b, int character, bool locked, bool small) {
  const uint32_t body = character_colour(character);
  canvas->fill_rect(b.x, b.y, b.w, b.h, small ? 0xFF182038u : 0xFF202C4Cu);
  const int rim = std::max(1, std::min(b.w, b.h) / 40);
  canvas->frame_rect(b.x, b.y, b.w, b.h, rim, locked ? 0xFF505868u : shade(body, small ? 3 : 5, 4));
  const int fh = b.h * 7 / 8, fw = std::max(6, fh * 3 / 5);
  const Box figure{b.x + (b.w - fw) / 2, b.y + b.h - fh - rim - 1, fw, fh};
  canvas->fill_ellipse(figure.x - fw / 4, b.y + b.h - rim - 1 - fh / 10, fw * 3 / 2, fh / 8, 0xFF101828u);
  if (locked) {
    // The figure's shape alone: drawn, then every painted pixel of it darkened.
    paint_character(canvas, figure, character);
    for (int y = figure.y; y < figure.y + figure.h; ++y)
      for (int x = figure.x; x < figure.x + figure.w; ++x)
        if (canvas->at(x, y) != (small ? 0xFF182038u : 0xFF202C4Cu) && canvas->at(x, y) != 0xFF101828u)
          canvas->put(x, y, 0xFF303848u);
    // The second character opens with the first trophy, a clear with the first: the shape says so.
    paint_words(canvas, b.x, b.y + b.h / 16, b.w, b.h * 3 / 8, "?", kLockedInk, false, 8, true);
    // The small frame holds the long words only at a size too small to read: it says it shorter.
    paint_words(canvas, b.x + b.w / 32, b.y + b.h / 2, b.w * 15 / 16, b.h / 2 - rim - 1,
                small ? "Clear game\nwith char 1" : "Locked\nClear the game\nwith character 1", kLockedInk, false, 4,
                true);
    return;
  }
  paint_character(canvas, figure, character);
}

// ---- screens met in the first hour: pictures instead of sheet labels ---------------------------

// Clears a frame's box to the transparent ground: pictures cut from overlapping spots must not keep
// what a neighbour painted there.
void clear_box(Canvas* canvas, const Box& b) { canvas->fill_rect(b.x, b.y, b.w, b.h, kGround); }

// The notice that the treasure now pays for a power-up stays over the top of the play field for seconds. The
// game draws it 24 view pixels above the top edge, so its first 72 rows are never seen; it is a slim
// translucent strip just under them and clear below, so the player and the enemies stay in sight.
void paint_notice_banner(Canvas* canvas, const char* words) {
  const int w = canvas->width, h = canvas->height;
  const int top = h * 3 / 16, band = h / 8;
  canvas->fill_rect(0, 0, w, h, kGround);
  tint_box(canvas, {0, top, w, band}, kPanel, 168);
  const int line = std::max(1, band / 16);
  canvas->fill_rect(0, top, w, line, with_alpha(kGold, 224));
  canvas->fill_rect(0, top + band - line, w, line, with_alpha(kGold, 224));
  paint_words(canvas, 0, top + line, w, band - 2 * line, words, kGold, false, 3, true);
}

// A gem's shape in the box: its crown and pavilion, as paint_gem cuts them.
bool in_gem(const Box& frame, int x, int y) {
  const Box b = inset(frame, std::max(1, std::min(frame.w, frame.h) / 8));
  const int crown = b.h / 3;
  if (x < b.x || x >= b.x + b.w || y < b.y || y >= b.y + b.h) return false;
  const int dx = std::abs(2 * (x - b.x) + 1 - b.w);  // 0 at the middle, b.w at the sides
  if (y - b.y < crown) return dx * crown <= b.w * (y - b.y + 1) + b.w * crown / 2;
  return dx * (b.h - crown) <= b.w * (b.y + b.h - y);
}

// The HUD's item pair: frames 68-74 (32 x 48) drawn half size centred at (6, 233) and (18, 233), over
// the portrait's lower corner (0-32 x 204-236) and the bottom of the screen. The gem keeps to columns
// 6-26 and rows 6-30 of its frame, which show at 1-11 (13-23) across and 224-236 down: inside the
// portrait, clear of the other slot and of the face above.
Box hud_slot(const Box& frame) {
  const int k = std::max(1, frame.w / 32);
  return {frame.x + 6 * k, frame.y + 6 * k, 20 * k, 24 * k};
}

// The HUD's portrait (0-32 x 204-236): the face in its upper left, clear of the item pair below it
// and of the lives digit, whose glyph the game draws over the portrait from x 16 (frame g_lives
// centred at (23, 213) at 0.6).
void paint_hud_portrait(Canvas* canvas, const Box& b, int who) {
  const int k = std::max(1, b.w / 32);
  const Box head{b.x + 1 * k, b.y + 1 * k, 13 * k, 13 * k};
  paint_portrait(canvas, b, who, &head);
}

// An empty slot of the HUD's item pair: only the outline of the gem it will hold and a faint shade
// inside.
void paint_empty_gem_slot(Canvas* canvas, const Box& frame) {
  clear_box(canvas, frame);
  const Box gem = hud_slot(frame);
  for (int y = gem.y; y < gem.y + gem.h; ++y)
    for (int x = gem.x; x < gem.x + gem.w; ++x) {
      if (!in_gem(gem, x, y)) continue;
      const bool rim = !in_gem(gem, x - 1, y) || !in_gem(gem, x + 1, y) || !in_gem(gem, x, y - 1) ||
                       !in_gem(gem, x, y + 1) || !in_gem(gem, x - 2, y) || !in_gem(gem, x + 2, y);
      canvas->put(x, y, rim ? with_alpha(0xFFC8D0E0u, 224) : with_alpha(0xFF101828u, 64));
    }
}

// The results screen's item plate: 161 its left end, 162 the middle stretched under the item's icon
// and name, 163 its right end. The three are cut from one spot, so each paints the plate alike and
// only its own end gets a rim, no deeper than the ends reach past the middle (a seventh of their
// width): the pieces join whichever is painted last.
void paint_item_plate(Canvas* canvas, const Box& b, int frame) {
  const int u = std::max(1, b.h / 24), reach = std::max(1, b.w / 7);
  const uint32_t soft = midway(kGold, kPanel);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      const int d = std::min(y, b.h - 1 - y);
      const int end = frame == 161 ? x : frame == 163 ? b.w - 1 - x : reach;
      const uint32_t c = d < u ? kEdge : d < 2 * u ? kGold : d < 3 * u ? soft : kPanel;
      canvas->put(b.x + x, b.y + y, end < (reach + 1) / 2 ? kEdge : end < reach && d >= u ? kGold : c);
    }
}

// Syega, the currency trophies pay: a violet medal with an S (13) in the pop-up that counts it in,
// and its pulse (12), drawn up to four times over the medal, a faint ring round it.
void paint_syega(Canvas* canvas, const Box& cell, int f) {
  clear_box(canvas, cell);
  // A five-digit count starts its first digit 27 pixels into this cell: the mark and its glow keep to
  // the left seven eighths, so the digit stands clear of both.
  const Box frame{cell.x, cell.y + cell.h / 16, cell.w * 7 / 8, cell.h * 7 / 8};
  const Box b = inset(frame, std::max(1, frame.w / 8));
  if (f == 12) {
    const int64_t rx2 = int64_t{frame.w} * frame.w, ry2 = int64_t{frame.h} * frame.h;
    for (int y = 0; y < frame.h; ++y)
      for (int x = 0; x < frame.w; ++x) {
        const int64_t dx = 2 * x + 1 - frame.w, dy = 2 * y + 1 - frame.h;
        const int64_t r = dx * dx * ry2 + dy * dy * rx2, whole = rx2 * ry2;
        if (r <= whole && 2 * r >= whole) canvas->put(frame.x + x, frame.y + y, with_alpha(0xFFE0B0FFu, 40));
      }
    return;
  }
  canvas->fill_ellipse(b.x, b.y, b.w, b.h, 0xFF7040C0u);
  const Box face = inset(b, std::max(1, b.w / 8));
  canvas->fill_ellipse(face.x, face.y, face.w, face.h, 0xFFA070F0u);
  paint_words(canvas, face.x, face.y, face.w, face.h, "S", 0xFFFFFFFFu, false, 6, true);
  outline(canvas, frame, kEdge);
}

// The bar across the middle of the boss cut-in: the two opponents' names stand either side of it.
void paint_cut_in_bar(Canvas* canvas, const Box& b) {
  tint_box(canvas, b, kPanel, 208);
  const int line = std::max(1, b.h / 16);
  canvas->fill_rect(b.x, b.y, b.w, line, kGold);
  canvas->fill_rect(b.x, b.y + b.h - line, b.w, line, kGold);
  paint_words(canvas, b.x, b.y + line, b.w, b.h - 2 * line, "VS", kGold, false, 12, true);
}

// The stage select's info window: 78-81 its corners (NW, SW, NE, SE), 82-85 its edges (W, N, S, E),
// 86 the panel stretched inside; 75 the band under the stage icons, stretched across the screen.
bool paint_stage_select_window(Canvas* canvas, const Box& b, int f) {
  constexpr int kPieceOf[] = {0, 2, 1, 3, 4, 6, 7, 5};  // frames 78-85 as window pieces
  if (f >= 78 && f <= 85) {
    paint_window_piece(canvas, b, kPieceOf[f - 78], kWindowRims[1]);
    return true;
  }
  if (f == 86) {
    canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
    return true;
  }
  if (f == 75) {
    const int u = std::max(1, b.h / 80);
    canvas->fill_rect(b.x, b.y, b.w, b.h, kPanel);
    canvas->fill_rect(b.x, b.y, b.w, u, kEdge);
    canvas->fill_rect(b.x, b.y + u, b.w, u, kWindowRims[1]);
    return true;
  }
  return false;
}

// A diamond filling the box.
void diamond(Canvas* canvas, const Box& b, uint32_t colour) {
  triangle(canvas, {b.x, b.y, b.w, b.h / 2 + 1}, -2, colour);
  triangle(canvas, {b.x, b.y + b.h / 2, b.w, b.h - b.h / 2}, 2, colour);
}

// The upgrade shop's level marks over each cell: 91 a level bought (a gold diamond), 92 one still to
// buy (a dark hollow one).
void paint_level_mark(Canvas* canvas, const Box& frame, bool bought) {
  clear_box(canvas, frame);
  const Box b = inset(frame, std::max(1, frame.w / 6));
  if (bought) {
    diamond(canvas, b, kGold);
    diamond(canvas, inset(b, std::max(1, b.w / 4)), 0xFFFFF0A0u);
  } else {
    diamond(canvas, b, 0xFF8088A0u);
    diamond(canvas, inset(b, std::max(1, b.w / 6)), 0xFF202838u);
  }
  outline(canvas, frame, kEdge);
}

// A sword pointing up: the blade, a gold guard and the grip.
void paint_sword(Canvas* canvas, const Box& b) {
  const int blade = std::max(2, b.w / 5), cx = b.x + b.w / 2;
  const int tip = std::max(2, b.h / 6), guard_y = b.y + b.h * 2 / 3;
  triangle(canvas, {cx - blade / 2, b.y, blade, tip}, -2, 0xFFE8F0FFu);
  canvas->fill_rect(cx - blade / 2, b.y + tip, blade, guard_y - b.y - tip, 0xFFD0D8E8u);
  canvas->fill_rect(b.x + b.w / 6, guard_y, b.w * 2 / 3, std::max(2, b.h / 12), kGold);
  canvas->fill_rect(cx - blade / 3, guard_y, std::max(1, blade * 2 / 3), b.y + b.h - guard_y, 0xFF8A5A2Au);
  outline(canvas, b, kEdge);
}

// A padlock: a grey body under a hoop.
void paint_padlock(Canvas* canvas, const Box& b) {
  const int bw = b.w * 3 / 4, bh = b.h / 2, bx = b.x + (b.w - bw) / 2, by = b.y + b.h - bh;
  const int t = std::max(2, b.w / 8);
  canvas->fill_ellipse(bx + bw / 8, b.y, bw * 3 / 4, bh + bh / 2, 0xFFA0A8B8u);
  canvas->fill_ellipse(bx + bw / 8 + t, b.y + t, bw * 3 / 4 - 2 * t, bh + bh / 2 - 2 * t, kGround);
  canvas->fill_rect(bx, by, bw, bh, 0xFF707888u);
  canvas->fill_rect(bx + bw / 2 - t / 2, by + bh / 3, t, bh / 3, kEdge);
  outline(canvas, b, kEdge);
}

// An upgrade shop cell: the upgrade's picture over its short name. `item` is the upgrade (0-5 the
// ring items, 6 attack, 7 extra lives, 8 maximum life, 9 boss treasure), -1 a locked one, -2 a
// blank cell; `character` picks the figure of the extra lives.
void paint_upgrade_cell(Canvas* canvas, const Box& b, int item, int character) {
  // Five letters at most: what the cell's width holds in the small font at twice its size, which
  // stands taller than the large font at its own.
  constexpr const char* kNames[] = {"Bolt", "Split", "Wave", "Ball", "Orbs", "Storm",
                                    "Power", "Lives", "Life", "Boss+"};
  constexpr uint32_t kGems[] = {0xFF40D0F0u, 0xFFFF9040u, 0xFF60D060u, 0xFFFF60B0u, 0xFFB080FFu, 0xFFE0F0F0u};
  // A thin rim leaves the name the most room: the shop draws the cell at 0.6.
  const int u = std::max(1, b.w / 48);
  canvas->fill_rect(b.x, b.y, b.w, b.h, kEdge);
  canvas->fill_rect(b.x + u, b.y + u, b.w - 2 * u, b.h - 2 * u, item == -1 ? 0xFF505868u : 0xFF8088A0u);
  canvas->fill_rect(b.x + 2 * u, b.y + 2 * u, b.w - 4 * u, b.h - 4 * u, kPanel);
  if (item == -2) return;
  const int name_h = b.h / 4;
  const Box picture = inset({b.x, b.y, b.w, b.h - name_h}, b.w / 10);
  if (item >= 0 && item <= 5)
    paint_gem(canvas, picture, kGems[item]);
  else if (item == 6)
    paint_sword(canvas, picture);
  else if (item == 7)
    paint_character(canvas, picture, character);
  else if (item == 8)
    paint_heart(canvas, picture, 0xFFFF3060u);
  else if (item == 9)
    paint_coin(canvas, picture);
  else
    paint_padlock(canvas, picture);
  const Box name{b.x + 2 * u, b.y + b.h - name_h - u, b.w - 4 * u, name_h};
  const TextLayout t = fit_words(item >= 0 ? kNames[item] : "Lock", name.w, name.h, 2 * u, false);
  for (const bool edge : {true, false})
    stamp_text(canvas, t, name.x, name.y, name.w, name.h, false, item == -1 ? 0xFFB8BCC8u : kInk, edge);
}

// The upgrade shop's cells (SkillName 18-33 and 50, 48 x 64), the shop picks 20 + item, 30 for a
// locked one, 33 and 50 for the second character's attack and extra lives. Frames 34-49 and 51 are
// cut from the tops of the same cells, so they paint the cell they lie in.
bool paint_upgrade_frame(Canvas* canvas, const Box& b, int f) {
  const bool top = (f >= 34 && f <= 49) || f == 51;
  if (!(f >= 18 && f <= 33) && f != 50 && !top) return false;
  const int cell = top ? (f == 51 ? 50 : f - 16) : f;
  const Box whole{b.x, b.y, b.w, top ? b.h * 4 / 3 : b.h};
  const int item = cell == 30 ? -1 : cell == 33 ? 6 : cell == 50 ? 7 : cell >= 20 && cell <= 29 ? cell - 20 : -2;
  paint_upgrade_cell(canvas, whole, item, cell == 33 || cell == 50 ? 1 : 0);
  return true;
}

// A small view of a stage: its sky, a far range of hills, and bricks of the stage's own stone with a
// lit top, a figure on them and an enemy ahead.
void paint_stage_view(Canvas* canvas, const Box& b, int variant, int character) {
  for (int y = 0; y < b.h; ++y)
    canvas->fill_rect(b.x, b.y + y, b.w, 1, rgb(14, 18, 40 + static_cast<uint32_t>(24 * y / std::max(1, b.h))));
  const int ground = b.y + b.h * 3 / 4;
  for (int x = 0; x < b.w; ++x) {
    const int period = std::max(8, b.w / 3), phase = x % period;
    const int rise = b.h / 5 * (period - std::abs(2 * phase - period)) / period;
    canvas->fill_rect(b.x + x, ground - rise, 1, rise, rgb(30, 36, 60));
  }
  const uint32_t stone = stone_of(variant, 0);
  for (int y = ground; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      canvas->put(x, y, y - ground < std::max(2, b.h / 40) ? rgb(232, 236, 220) : brick_at(x - b.x, y - ground, stone));
  const int fh = b.h / 3;
  paint_character(canvas, {b.x + b.w / 6, ground - fh, fh * 3 / 5, fh}, character);
  const int eh = b.h / 5;
  paint_stage_object(canvas, {b.x + b.w * 3 / 5, ground - eh, eh, eh}, static_cast<uint32_t>(variant));
}

// The card before a stage (StageDecide, one picture a stage): 0 a view of the stage sliding in at
// the left, 1 the band stretched across the screen, 2 the stage's title at the top right. The name
// plates and the boss are drawn over the band and beside the view, so those keep clear of them.
bool paint_stage_card(Canvas* canvas, const Box& b, int variant, int f) {
  clear_box(canvas, b);
  const bool final_stage = variant >= 7;
  if (f == 0) {
    const Box view{b.x + b.w / 8, b.y + b.h / 12, b.w / 2, b.h * 5 / 12};
    paint_stage_view(canvas, view, variant, 0);
    canvas->frame_rect(view.x - 3, view.y - 3, view.w + 6, view.h + 6, 3, kWindowRims[0]);
    return true;
  }
  if (f == 1) {
    paint_gold_band(canvas, b, std::max(1, b.h / 32));
    return true;
  }
  if (f == 2) {
    const std::string title = final_stage ? "Final stage" : "Stage " + std::to_string(variant + 1);
    paint_words(canvas, b.x, b.y, b.w, b.h / 2, title.c_str(), kGold, false, 12, true);
    paint_words(canvas, b.x, b.y + b.h / 2, b.w, b.h / 4, final_stage ? "Beat the last boss" : "Beat its boss",
                kInk, false, 4, true);
    return true;
  }
  return false;
}

// The rows of an opening picture that stay clear of the captions: the game writes them from 180
// down (their dark edge from 178) across the screen's middle, over whatever picture is shown then.
// The picture drawn from y 0 at its top keeps to the rows above; the others drawn that far down
// are: 4 at 140, 6 at 105, 8 at 48 and 11 at 87.
constexpr int kCaptionTop = 178;
Box above_captions(const Box& b, int drawn_y) {
  const int k = 3;  // picture pixels to one pixel of the 400
  return {b.x, b.y, b.w, std::min(b.h, (kCaptionTop - drawn_y) * k)};
}

// The opening's pictures (OpGraph). The game fades most of them in by drawing them again and again,
// so they are translucent and build up; 7 is a white veil stretched over the screen, 10 a light
// stretched over the strips four to eight times, so it stays faint. 8, 9 and 11 are drawn one
// picture pixel to a screen pixel.
bool paint_opening_picture(Canvas* canvas, const Box& whole, int f) {
  if (f > 12) return false;
  clear_box(canvas, whole);
  constexpr int kDrawnY[13] = {36, 0, 0, 0, 140, 11, 105, 0, 48, 0, 0, 87, 0};
  const Box b = f == 7 || f == 10 ? whole : above_captions(whole, kDrawnY[f]);
  auto panel = [&](const Box& p, int alpha) {
    tint_box(canvas, p, kPanel, alpha);
    canvas->frame_rect(p.x, p.y, p.w, p.h, std::max(2, p.w / 64), with_alpha(kWindowRims[0], alpha + 40));
  };
  const Box in = inset(b, std::min(b.w, b.h) / 6);
  const Box square{in.x + (in.w - std::min(in.w, in.h)) / 2, in.y, std::min(in.w, in.h), std::min(in.w, in.h)};
  switch (f) {
    case 0: {  // the emblem: a quill
      const Box vane{b.x + b.w / 4, b.y + b.h / 12, b.w / 2, b.h * 2 / 3};
      for (int y = vane.y; y < vane.y + vane.h; ++y)
        for (int x = vane.x; x < vane.x + vane.w; ++x) {
          const int64_t dx = 2 * (x - vane.x) + 1 - vane.w, dy = 2 * (y - vane.y) + 1 - vane.h;
          if (dx * dx * vane.h * vane.h + dy * dy * vane.w * vane.w <= int64_t{vane.w} * vane.w * vane.h * vane.h)
            canvas->put(x, y, with_alpha(std::abs(static_cast<int>(dx)) < 3 ? 0xFFFFF0C0u : kGold, 96));
        }
      canvas->fill_rect(b.x + b.w / 2 - 2, vane.y + vane.h, 4, b.h / 5, with_alpha(0xFFFFF0C0u, 96));
      triangle(canvas, {b.x + b.w / 2 - 4, vane.y + vane.h + b.h / 5, 8, b.h / 20}, 2, with_alpha(0xFF303848u, 96));
      return true;
    }
    case 1: {  // the two characters under the night sky
      paint_stage_view(canvas, b, 1, 0);
      const int fh = b.h / 3, ground = b.y + b.h * 3 / 4;
      paint_character(canvas, {b.x + b.w * 5 / 12, ground - fh, fh * 3 / 5, fh}, 1);
      paint_words(canvas, b.x, b.y + b.h / 16, b.w, b.h / 6, "QUILLMOOR", kGold, false, 8, true);
      canvas->frame_rect(b.x, b.y, b.w, b.h, std::max(2, b.w / 96), kWindowRims[0]);
      return true;
    }
    case 3:  // treasure
      panel(b, 100);
      paint_coin(canvas, {in.x, in.y, in.w / 2, in.h / 2});
      paint_coin(canvas, {in.x + in.w / 2, in.y + in.h / 4, in.w / 2, in.h / 2});
      paint_coin(canvas, {in.x + in.w / 4, in.y + in.h / 2, in.w / 2, in.h / 2});
      return true;
    case 4:  // an enemy
      panel(b, 100);
      paint_stage_object(canvas, square, 3);
      return true;
    case 5:  // the player
      panel(b, 100);
      paint_character(canvas, {in.x + in.w / 5, in.y, in.w * 3 / 5, in.h}, 0);
      return true;
    case 6:  // a boss
      panel(b, 100);
      paint_boss(canvas, square, 1);
      return true;
    case 7:
      canvas->fill_rect(b.x, b.y, b.w, b.h, with_alpha(0xFFFFFFFFu, 40));
      return true;
    case 8: {  // a stretch of a stage drifting by
      paint_stage_view(canvas, {b.x, b.y + b.h / 3, b.w, b.h * 2 / 3}, 0, 1);
      const int eh = b.h / 6;
      for (int k = 0; k < 3; ++k)
        paint_stage_object(canvas, {b.x + b.w * (2 * k + 1) / 7, b.y + b.h / 5 + (k % 2) * eh, eh, eh},
                           static_cast<uint32_t>(k + 1));
      return true;
    }
    case 9:  // a row of treasure and gems
      for (int x = b.x + b.h / 4, k = 0; x + b.h / 2 <= b.x + b.w; x += b.h, ++k) {
        const Box spot{x, b.y + b.h / 4, b.h / 2, b.h / 2};
        if (k % 3 == 2)
          paint_gem(canvas, spot, 0xFF40D0F0u);
        else
          paint_coin(canvas, spot);
      }
      return true;
    case 10:  // a faint light
      canvas->fill_rect(b.x, b.y, b.w, b.h, with_alpha(0xFFB0D0FFu, 6));
      return true;
    case 11:  // the first character, drifting in from the right
      paint_character(canvas, {square.x + square.w / 5, square.y, square.w * 3 / 5, square.h}, 0);
      return true;
    case 12: {  // the band across the top, under the row of treasure
      for (int y = 0; y < b.h; ++y) canvas->fill_rect(b.x, b.y + y, b.w, 1, rgb(10, 14, 30 + 20 * y / b.h));
      canvas->fill_rect(b.x, b.y + b.h - std::max(1, b.h / 24), b.w, std::max(1, b.h / 24), kGold);
      return true;
    }
    default:  // 2: not shown
      return true;
  }
}

// The frames above, by sheet; false for the others.
bool paint_screen_picture(Canvas* canvas, const FrameSpot& s, const Box& b) {
  const int f = s.frame;
  switch (s.sheet) {
    case 12:
      return paint_stage_card(canvas, b, s.variant, f);
    case 13:
      if (f == 91 || f == 92) {
        paint_level_mark(canvas, b, f == 91);
        return true;
      }
      return paint_stage_select_window(canvas, b, f);
    case 17:
      return paint_opening_picture(canvas, b, f);
    case 27:
      if (f == 74) {
        paint_empty_gem_slot(canvas, b);
        return true;
      }
      if (f >= 161 && f <= 163) {
        paint_item_plate(canvas, b, f);
        return true;
      }
      return false;
    case 29:
      return paint_upgrade_frame(canvas, b, f);
    case 34:
      if (f == 4) {
        paint_cut_in_bar(canvas, b);
        return true;
      }
      return false;
    case 42:
      if (f == 12 || f == 13) {
        paint_syega(canvas, b, f);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// ---- the other screens' pictures: the card table, the clear times, the road into a run, the ending

// A card table's cloth, laid in columns across the screen: dark green with a faint diamond.
void paint_card_table(Canvas* canvas, const Box& b) {
  canvas->fill_rect(b.x, b.y, b.w, b.h, 0xFF0E3424u);
  const int r = std::max(2, b.w / 3), cx = b.x + b.w / 2;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (std::abs(x - cx) + std::abs((y - b.y) % (2 * r) - r) == r) canvas->put(x, y, 0xFF164632u);
}

// The character beside the clear statistics, a frame drawn at (190, 0) over the screen's right half.
// The play time, the counts and "None!" run from 180 to about 330 on the rows from 116 down, and the
// title's words end near 80: the figure stands in the top right, above the figures' first row.
void paint_statistics_figure(Canvas* canvas, const Box& b, int character) {
  const int k = std::max(1, b.w / 218);  // picture pixels to one pixel of the 400
  const int fh = 100 * k, fw = fh * 3 / 5;
  const Box figure{b.x + 196 * k - fw, b.y + 8 * k, fw, fh};
  paint_character(canvas, figure, character);
}

// Pictures of screens outside play and the first hour; false for the other frames.
// The trophy banner's pieces (TrophyText 64-66), drawn from 4 (the third 5) above the screen's top
// around the name's plate, whose band takes rows 4-11 of the screen: 64 and 65 gold studs either
// side of the band, 66 a badge beside it, a cup and the word, on the rows the screen shows.
void paint_trophy_banner_piece(Canvas* canvas, const Box& b, int frame) {
  const int k = b.h / 25;  // picture pixels to one pixel of the 400
  const int above = frame == 66 ? 5 : 4, band_top = b.y + (above + 4) * k, band_h = 8 * k;
  if (frame != 66) {
    const int d = std::min(b.w - 2 * k, band_h + 2 * k), mid = band_top + band_h / 2;
    const Box stud{b.x + (b.w - d) / 2, mid - d / 2, d, d};
    triangle(canvas, {stud.x, stud.y, stud.w, d / 2}, -2, kEdge);
    triangle(canvas, {stud.x, stud.y + d / 2, stud.w, d - d / 2}, 2, kEdge);
    const Box face = inset(stud, k);
    triangle(canvas, {face.x, face.y, face.w, face.h / 2}, -2, kGold);
    triangle(canvas, {face.x, face.y + face.h / 2, face.w, face.h - face.h / 2}, 2, 0xFFC89010u);
    return;
  }
  const Box badge{b.x, band_top - 3 * k, b.w, band_h + 6 * k};
  canvas->fill_rect(badge.x, badge.y, badge.w, badge.h, kEdge);
  canvas->fill_rect(badge.x + k, badge.y + k, badge.w - 2 * k, badge.h - 2 * k, kGold);
  canvas->fill_rect(badge.x + 2 * k, badge.y + 2 * k, badge.w - 4 * k, badge.h - 4 * k, kPanel);
  // The cup: a bowl with handles on a stem and a foot.
  const Box cup = inset({badge.x + 2 * k, badge.y + 2 * k, badge.h - 4 * k, badge.h - 4 * k}, k);
  const int bowl_w = cup.w * 2 / 3, bowl_x = cup.x + (cup.w - bowl_w) / 2, bowl_h = cup.h / 2;
  const int handle = bowl_w / 3;
  for (const int hx : {bowl_x - handle / 2, bowl_x + bowl_w - handle / 2 - 1}) {
    canvas->fill_ellipse(hx, cup.y + 1, handle, bowl_h * 2 / 3, kGold);
    canvas->fill_ellipse(hx + handle / 4, cup.y + 1 + handle / 4, handle / 2, bowl_h * 2 / 3 - handle / 2, kPanel);
  }
  canvas->fill_rect(bowl_x, cup.y, bowl_w, bowl_h / 2, kGold);
  canvas->fill_ellipse(bowl_x, cup.y, bowl_w, bowl_h, kGold);
  const int stem = std::max(1, bowl_w / 6);
  canvas->fill_rect(cup.x + (cup.w - stem) / 2, cup.y + bowl_h - 1, stem, cup.h / 4, 0xFFC89010u);
  canvas->fill_rect(bowl_x + bowl_w / 6, cup.y + cup.h * 3 / 4, bowl_w * 2 / 3, cup.h / 4, kGold);
  const int words_x = cup.x + cup.w + 2 * k;
  paint_words(canvas, words_x, badge.y + 2 * k, badge.x + badge.w - 3 * k - words_x, badge.h - 4 * k, "Trophy!", kGold,
              false, 3, true);
}

bool paint_scene_picture(Canvas* canvas, const FrameSpot& s, const Box& b) {
  const int f = s.frame;
  switch (s.sheet) {
    case 5:  // Card: 72 the table, 75 the band under the hand's result
      if (f == 72) {
        paint_card_table(canvas, b);
        return true;
      }
      if (f == 75) {
        clear_box(canvas, b);
        paint_gold_band(canvas, b, std::max(1, b.h / 16));
        return true;
      }
      return false;
    case 45:  // TrophyText: 64-66 the banner's pieces beside the name
      if (f < 64 || f > 66) return false;
      paint_trophy_banner_piece(canvas, b, f);
      return true;
    case 16:  // Clear: 10 and 11 the bands stretched under the clear time and the best time
      if (f == 10 || f == 11) {
        clear_box(canvas, b);
        paint_gold_band(canvas, b, std::max(1, b.h / 12));
        return true;
      }
      return false;
    case 14:  // Ending: 6 and 11 the first and second character beside the clear statistics
      if (f == 6 || f == 11) {
        clear_box(canvas, b);
        paint_statistics_figure(canvas, b, f == 6 ? 0 : 1);
        return true;
      }
      return false;
    case 65: {  // Start%02d (variant = character): the road into a run
      const int character = s.variant % 2;
      if (f == 0) {  // the character sliding in
        clear_box(canvas, b);
        paint_character(canvas, inset(b, b.w / 8), character);
      } else if (f == 1) {  // the band below it
        clear_box(canvas, b);
        paint_gold_band(canvas, b, std::max(1, b.h / 24));
      } else if (f == 2) {  // the wash to white, stretched over the screen up to 14 times
        canvas->fill_rect(b.x, b.y, b.w, b.h, with_alpha(0xFFFFFFFFu, 40));
      } else if (f >= 10 && f <= 17) {  // the strips sliding in, in the character's colour
        canvas->fill_rect(b.x, b.y, b.w, b.h, shade(character_colour(character), 4 + (f % 2), 8));
      } else {
        return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace placeholder_paint
