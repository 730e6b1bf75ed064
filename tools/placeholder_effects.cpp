// The free set's effects: soft bursts and flashes, and the player's attacks.
#include "tools/placeholder_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace placeholder_paint {

int isqrt(int64_t v) {
  int64_t r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return static_cast<int>(r);
}

// The direction of (dx, dy) in 256ths of a turn, near enough for patterns.
int rough_angle(int64_t dx, int64_t dy) {
  const int64_t ax = std::abs(dx), ay = std::abs(dy);
  if (ax == 0 && ay == 0) return 0;
  const int in_quarter = static_cast<int>(ax >= ay ? 32 * ay / ax : 64 - 32 * ax / ay);
  if (dx >= 0 && dy >= 0) return in_quarter;
  if (dx < 0 && dy >= 0) return 128 - in_quarter;
  if (dx < 0) return 128 + in_quarter;
  return (256 - in_quarter) & 255;
}

// The effect frames the game draws enlarged, with the most screen pixels it gives one of their pixels
// (three times the largest scale they are drawn at): the entrance flash and the rings of rays (2, 3),
// the boss's last burst (15), the clouds (16), the exit rings (145, 146), the guard ring (sheet 35,
// 95), and the screen flashes, white (186) and red (181, 191). Every other effect is drawn at most
// three times enlarged.
struct Enlarged {
  int sheet, frame, zoom;
};
constexpr Enlarged kEnlarged[] = {{36, 2, 7},       {36, 3, 6},       {36, 15, 6},       {36, 16, 14},
                                  {36, 145, 5},     {36, 146, 5},     {35, 95, 17},      {36, 186, 180},
                                  {36, 181, 360},   {36, 191, 360}};

int largest_zoom(int sheet, int frame) {
  for (const Enlarged& e : kEnlarged)
    if (e.sheet == sheet && e.frame == frame) return e.zoom;
  return 3;
}

// An effect: a faint glow with a small hot core and four thin rays; larger ones add one thin dashed
// ring (bursts, sparks, slashes). The game enlarges effects and draws some several times over one
// spot, so only the strokes and the core are strong and the stage stays visible through the rest.
// Enlarged past their size on the sheet, strokes and core grow with the picture; there they stay
// faint, and a line one pixel wide is only strong while that pixel covers at most four on screen.
void paint_burst(Canvas* canvas, const Box& frame, uint32_t h, int frame_number, int zoom) {
  if (std::max(frame.w, frame.h) <= 16) return paint_shot(canvas, frame, h);
  constexpr uint32_t kBright[] = {0xFFFFA830u, 0xFF60E0FFu, 0xFFFFF0A0u, 0xFFFF70C0u};
  const uint32_t c = pick(kBright, h);
  const uint32_t hot = 0xFFFFFFF0u;
  const int line_cap = zoom <= 4 ? 255 : 90 * 4 / zoom, core_cap = zoom <= 3 ? 255 : std::min(90, line_cap);
  // Shapes are laid out in a d x d square stretched over the frame; distances in 1/16 px of it.
  const int d = std::min(frame.w, frame.h);
  const int outer = d * 8 * 15 / 16;  // the glow's reach
  const int ray_end = d * 8 * 5 / 8;
  const bool ringed = d > 32;
  const int ring = d * 16 * (24 + 5 * (frame_number % 4)) / 100;  // neighbouring frames grow the ring
  const int stroke = 16 * std::max(1, d / 64);
  const int core = std::max(20, d * 16 / 10);
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x) {
      const int64_t dx = static_cast<int64_t>(2 * x + 1 - frame.w) * 8 * d / frame.w;
      const int64_t dy = static_cast<int64_t>(2 * y + 1 - frame.h) * 8 * d / frame.h;
      const int r = isqrt(dx * dx + dy * dy);
      int alpha = 0;
      uint32_t colour = c;
      if (r < outer) alpha = 24 * (outer - r) * (outer - r) / (outer * outer);
      if (ringed && rough_angle(dx, dy) / 8 % 3 != 2) {
        const int off_ring = std::abs(r - ring);
        if (off_ring * 2 < stroke)
          alpha = std::min(200, line_cap);
        else if (off_ring * 2 < stroke + 24 && zoom <= 3)
          alpha = std::max(alpha, 30);  // a soft edge either side of the stroke
      }
      if ((x == frame.w / 2 || y == frame.h / 2) && r > core / 2 && r < ray_end)
        alpha = std::max(alpha, std::min(line_cap, 40 + 170 * (ray_end - r) / ray_end));  // rays fade towards their tips
      if (r < core) {
        const int k = core - r;
        const int a = std::min(core_cap, 235 * k * k / (core * core));
        if (a > alpha) alpha = a, colour = hot;
      }
      if (alpha > 0) canvas->put(frame.x + x, frame.y + y, with_alpha(colour, alpha));
    }
}

// A flash the game grows over the whole screen (white, or red for the final area's event, drawn up to
// eight times over): one soft round glow, a tint rather than a picture.
void paint_screen_flash(Canvas* canvas, const Box& frame, bool red) {
  const int peak = red ? 12 : 40;
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x) {
      const int64_t dx = (2 * x + 1 - frame.w) * 256 / frame.w, dy = (2 * y + 1 - frame.h) * 256 / frame.h;
      const int r = isqrt(dx * dx + dy * dy);
      if (r < 256) canvas->put(frame.x + x, frame.y + y, with_alpha(red ? 0xFFFF3030u : 0xFFFFFFFFu, std::min(peak, peak * (256 - r) / 96)));
    }
}

// The gate at the end of a stage part's intro, stacked down the view over the player: an upright
// shaft of pale light, brightest on its middle line and fading to nothing at the frame's sides, so he
// and his shots show through it. Every row is alike, so the stacked frames join into one shaft.
void paint_light_gate(Canvas* canvas, const Box& frame) {
  for (int x = 0; x < frame.w; ++x) {
    const int from_middle = std::abs(2 * x + 1 - frame.w) * 256 / std::max(1, frame.w);  // 0..256
    if (from_middle >= 224) continue;
    const int alpha = from_middle < 24 ? 150 : 120 * (224 - from_middle) / 200;
    const uint32_t colour = from_middle < 24 ? 0xFFF0FCFFu : 0xFF90D8FFu;
    for (int y = 0; y < frame.h; ++y) canvas->put(frame.x + x, frame.y + y, with_alpha(colour, alpha));
  }
}

// The light the player carries through the unlit stretch, stretched round him over the ground boxes:
// clear in its middle, darkening from 60% of its radius to black at its edge, and black in the
// corners so it meets the black the game fills the rest of the view with.
void paint_light_circle(Canvas* canvas, const Box& frame) {
  constexpr double kClear = 0.6;  // of the radius
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x) {
      const double r = std::hypot((x + 0.5) / frame.w - 0.5, (y + 0.5) / frame.h - 0.5) * 2;
      if (r <= kClear) continue;
      // Smoothstep, so the light has no visible inner ring.
      const double t = std::min(1.0, (r - kClear) / (1 - kClear));
      const int alpha = static_cast<int>(std::lround(255 * t * t * (3 - 2 * t)));
      canvas->put(frame.x + x, frame.y + y, with_alpha(0xFF000000u, alpha));
    }
}

// ---- the player's attacks ------------------------------------------------------------------------

// The player's shots and strikes are what a player must see at once: solid and bright, filling their
// frames, in the character's own cool colours round a white-hot core (enemy shots are hot balls). The
// art faces left, the way the game draws it before mirroring.
// The frames of the two characters' attacks: the first character's spread shots (128-130, 10, 11)
// and wave shots (256, 131-134); the second's fire blast (135, 136, 12, 17, 40-43), falling swords in
// flight (137, 138, 24, 31, 7) and stuck in the ground (141, 142, 46-47, 44-45, 22-23), its rising
// slash (13) and, on the second effect sheet, the muzzle flash (91-94).
bool attack_look(int sheet, int frame, AttackLook* look) {
  auto any_of = [frame](std::initializer_list<int> frames) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  };
  if (sheet == 35) {
    if (frame < 91 || frame > 94) return false;
    *look = {Attack::kFlash, 1, frame - 91};
    return true;
  }
  if (sheet != 36) return false;
  if (any_of({128, 129, 130, 10, 11}))
    *look = {Attack::kBolt, 0, 0};
  else if (any_of({256, 131, 132, 133, 134}))
    *look = {Attack::kStar, 0, 0};
  else if (any_of({135, 136, 12, 17}) || (frame >= 40 && frame <= 43))
    *look = {Attack::kFlame, 1, frame & 3};
  else if (any_of({137, 138, 24, 31, 7, 141, 142, 22, 23}) || (frame >= 44 && frame <= 47))
    *look = {Attack::kSword, 1, 0};
  else if (frame == 13)
    *look = {Attack::kSlash, 1, 0};
  else
    return false;
  return true;
}

// Where a point lies in an attack's shape, in 256ths: 256 and less inside, below kCore in the white
// core, up to kGlow in the soft glow around it. (dx, dy) run from -256 to 256 across the frame.
constexpr int kCore = 128, kGlow = 330;
int attack_depth(const AttackLook& look, int dx, int dy) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  switch (look.shape) {
    case Attack::kBolt: {
      // A comet lying along the frame: a round head at the tip (left), a tail thinning to the right.
      const int t = std::clamp((dx + 240) * 256 / 480, 0, 256);
      const int thick = 112;
      const int half = t < 80 ? thick * isqrt(80 * 80 - (80 - t) * (80 - t)) / 80 : thick * (256 - (t - 80) * 200 / 176) / 256;
      if (dx < -240 || dx > 240) return 1 << 12;
      return ay * 256 / std::max(1, half);
    }
    case Attack::kStar:
    case Attack::kFlash: {
      // Four long rays round a small round middle; the flash shrinks a little as it fades out.
      const int reach = look.shape == Attack::kFlash ? 250 - 16 * look.step : 250;
      const int s = isqrt(static_cast<int64_t>(ax) * 256) + isqrt(static_cast<int64_t>(ay) * 256);
      const int star = s * s / std::max(1, reach);
      const int round = isqrt(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy) * 256 / (reach * 2 / 5);
      return std::min(star * 3 / 4, round);
    }
    case Attack::kFlame: {
      // A ball with tongues of flame that turn from frame to frame.
      const int r = isqrt(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy);
      const int wave = std::abs(((rough_angle(dx, dy) * 5 + 16 * look.step) & 63) - 32);  // 0..32
      return r * 256 / (180 + 2 * wave);
    }
    case Attack::kSlash: {
      // An arc over the frame, the edge of a blade swung up: thickest at its top, thinning to points.
      const int64_t oy = dy - 110;
      const int r = isqrt(static_cast<int64_t>(dx) * dx + oy * oy);
      if (oy >= 0 || r == 0) return 1 << 12;
      const int half = 8 + static_cast<int>(72 * -oy / r);
      return std::abs(r - 240) * 256 / half;
    }
    case Attack::kSword:
      break;
  }
  return 1 << 12;
}

void paint_attack(Canvas* canvas, const Box& frame, const AttackLook& look) {
  const uint32_t glow = look.character == 0 ? 0xFF2890FFu : 0xFF20C860u;
  const uint32_t body = look.character == 0 ? 0xFF80D8FFu : 0xFF70F0A0u;
  constexpr uint32_t kWhite = 0xFFF4FFFFu;
  canvas->fill_rect(frame.x, frame.y, frame.w, frame.h, kGround);
  if (look.shape == Attack::kSword) {
    // A sword falling point first: a long white blade in a glow, a guard and a grip in the
    // character's colour.
    const int w = frame.w, h = frame.h, cx = frame.x + w / 2;
    const int blade = std::max(2, w / 8), top = frame.y + h * 3 / 10, point = std::max(2, h / 6);
    canvas->fill_rect(cx - blade, top, 2 * blade, frame.y + h - point - top, kWhite);
    triangle(canvas, {cx - blade, frame.y + h - point, 2 * blade, point}, 2, kWhite);
    canvas->fill_rect(cx - std::max(1, blade / 3), top, std::max(1, 2 * (blade / 3)), h - point - h * 3 / 10, body);
    canvas->fill_rect(cx - w * 3 / 10, top - std::max(2, h / 14), w * 3 / 5, std::max(2, h / 14), glow);
    canvas->fill_rect(cx - std::max(1, blade * 2 / 3), frame.y + h / 20, std::max(2, blade * 4 / 3),
                      top - std::max(2, h / 14) - frame.y - h / 20, shade(glow, 2, 3));
    // A glow hugging the sword, a pixel deep in the small frames and two in the large.
    outline(canvas, frame, with_alpha(glow, 200));
    if (w > 32) outline(canvas, frame, with_alpha(glow, 110));
    return;
  }
  for (int y = 0; y < frame.h; ++y)
    for (int x = 0; x < frame.w; ++x) {
      const int dx = (2 * x + 1 - frame.w) * 256 / frame.w, dy = (2 * y + 1 - frame.h) * 256 / frame.h;
      const int depth = attack_depth(look, dx, dy);
      if (depth >= kGlow) continue;
      const uint32_t c = depth < kCore  ? kWhite
                         : depth <= 256 ? body
                                        : with_alpha(glow, 200 - 120 * (depth - 256) / (kGlow - 256));
      canvas->put(frame.x + x, frame.y + y, c);
    }
}

}  // namespace placeholder_paint
