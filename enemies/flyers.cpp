// Flyers and hovering casters: stage objects that fly or hover without gravity and pass through
// blocks, some firing at set frames of their own timeline.
#include <cmath>

#include "enemies/stage_objects.h"
#include "stage/stage.h"

namespace stage_object {

namespace {

// Effect kinds these flyers release.
constexpr int kWindShot = 27;
constexpr int kArrowShot = 32;
constexpr int kImpShot = 39;
constexpr int kScrewShot = 56;
constexpr int kMagicShot = 67;
constexpr int kBirdAttack = 103;

constexpr int kPlayerRow = 0;

// Every flyer harms on touch, can be hit, ignores gravity and passes through blocks.
StageObjectSetUp flyer_set_up(int type, int img, int width, int height, int life, int tres) {
  StageObjectSetUp s{type, img, width, height};
  s.life = life;
  s.tres = tres;
  s.contact = 1;
  s.hittable = 1;
  return s;
}

// ymov stepped the way the fields hold it: the float value moved by a double step.
void add_ymov(GameObject& o, double step) { o.ymov = static_cast<float>(o.ymov + step); }

// The 80-frame wave: sinks for the middle 40 frames, rises for the 20 at each end, so ymov swings
// between −20·step and +20·step and the path closes every 80 frames.
void wave(GameObject& o, double step) {
  const int t = o.afra % 80;
  add_ymov(o, t >= 20 && t < 60 ? step : -step);
}

// The first frame shown of `img`: the animation step has just moved to it.
bool first_shown(const GameObject& o, int img) { return o.img == img && o.fram == 0; }

}  // namespace

// Kind 3.
void wave_flyer(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, flyer_set_up(23, 48, 26, 32, 1, 4))) {
    o.xmov = effective_difficulty() == 2 ? -2.0f : -1.0f;  // always leftward, whatever its facing
  }
  wave(o, 0.1);
}

// Kind 14.
void wind_blower(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, flyer_set_up(23, 82, 26, 32, 15, 4))) face_player(row);
  wave(o, 0.05);
  if (o.afra % difficulty_period(10, 1) == 0) spawn_stage_shot(row, kWindShot, o.cx + 10 * sgn(o), o.cy + 4, 0, row);
}

// Kind 24: one arrow on each of three frames of its 96-frame loop, high, level and low.
void hovering_archer(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, flyer_set_up(23, 175, 32, 32, 1, 4))) face_player(row);
  o.ymov = 0.3f * sin256(6 * o.afra);
  struct Release {
    int img;
    float dy;
    int mtyp;
  };
  static constexpr Release kReleases[] = {{179, 2, 2}, {187, 4, 1}, {195, 6, 0}};
  for (const Release& r : kReleases) {
    if (first_shown(o, r.img)) spawn_stage_shot(row, kArrowShot, o.cx + 5 * sgn(o), o.cy + r.dy, r.mtyp, row);
  }
}

// Kind 30.
void hovering_shooter(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, flyer_set_up(23, 220, 32, 36, 1, 4))) face_player(row);
  const int t = o.afra % difficulty_period(140, 20);
  if (t == 50) {
    o.img = 222;  // the cast, which leads back to the hover loop
    o.fram = 0;
  }
  if (t == 74) spawn_stage_shot(row, kImpShot, o.cx + 14 * sgn(o), o.cy + 14, 0, row);
  o.ymov = -0.35f * sin256(2 * o.afra);
  face_player(row);
}

// Kind 34: flies left and may turn once toward a player ahead of it; never doubles back.
void diving_flyer(int row) {
  GameObject& o = g_objects[row];
  const bool easy = effective_difficulty() == 0;
  if (set_up_stage_object(row, flyer_set_up(22, 271, 24, 24, 1, 2))) o.xmov = easy ? -2.0f : -3.0f;
  if (o.afra == 59 && player_object().cx < o.cx) {
    // The angle from the player to it, turned half a turn to point at the player.
    const int angle = static_cast<int>(get_angle_between_objects(row, kPlayerRow) + 128);
    set_velocity_from_angle(angle, easy ? 2.0f : 3.0f, row);
  }
}

// Kind 39: turns to the player, then casts and fires one to three screws by difficulty.
void screw_shooter(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, flyer_set_up(21, 0, 26, 26, 1, 3));
  const int t = o.afra % 90;
  const int d = effective_difficulty();
  if (t < 46) face_player(row);
  o.ymov = -0.2f * sin256(2 * o.afra);
  if (t == 46) {
    o.img = 6;  // the cast, which leads back to the hover loop
    o.fram = 0;
  }
  if (t == 70 || (t == 76 && d >= 1) || (t == 82 && d == 2))
    spawn_stage_shot(row, kScrewShot, o.cx + 10 * sgn(o), o.cy, 0, row);
}

// Kind 40: swoops up and down toward the player's height and keeps at least 150 px to the
// player's right, so a player walking into it pushes it along.
void bird(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, flyer_set_up(22, 40, 16, 24, 60, 18));
  const GameObject& p = player_object();
  if (o.afra % 120 == 119) {
    const int first = effective_difficulty() == 0 ? 1 : 0;
    const int last = effective_difficulty() == 0 ? 1 : 2;
    for (int k = first; k <= last; ++k) spawn_stage_shot(row, kBirdAttack, o.cx, o.cy + 8, 0, 0, k);
  }
  o.ymov = -2.0f * cos256(3 * o.afra);
  const float below = o.cy - p.cy;
  if (o.ymov < 0 && below > 64) add_ymov(o, -0.5);
  if (o.ymov > 0 && -below > 64) add_ymov(o, 0.5);
  const int dx = static_cast<int>(o.cx - p.cx);
  if (dx < 150) shift_object(row, static_cast<float>(150 - dx), 0.0f);
}

// Kind 45.
void hovering_caster(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, flyer_set_up(22, 0, 24, 24, 9, 8));
  o.ymov = -0.3f * sin256(3 * o.afra);
  if (o.afra % difficulty_period(80, 20) == 0) spawn_stage_shot(row, kMagicShot, o.cx, o.cy);
}

// Kind 46: hangs asleep until the player comes within 90 px horizontally, then zig-zags toward
// the player: eight frames closing in on the player's height, eight frames easing back.
void dormant_flyer(int row) {
  constexpr int kAsleep = 270, kAwake = 271;
  GameObject& o = g_objects[row];
  set_up_stage_object(row, flyer_set_up(23, kAsleep, 24, 24, 1, 1), 16.0f, 16.0f);
  const GameObject& p = player_object();
  if (o.afra % 20 == 0) face_player(row);
  if (o.img == kAsleep) {
    if (std::fabs(p.cx - o.cx) >= 90) return;
    o.img = kAwake;
    o.fram = 0;
  }
  o.xmov = 0.6f * sgn(o);
  const bool player_above = p.cy < o.cy;
  if (o.afra % 16 <= 7) {
    o.ymov = player_above ? -0.7f : 0.7f;
  } else {
    o.ymov = player_above ? 0.1f : -0.1f;
  }
}

// Kind 48: keeps the diagonal line it starts on.
void diagonal_flyer(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, flyer_set_up(23, 279, 32, 42, 9, 8))) {
    if (Area > 14) face_player(row);
    o.xmov = 1.5f * sgn(o);
    o.ymov = 0.75f;
  }
}

}  // namespace stage_object
