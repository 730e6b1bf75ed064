// Shooters and throwers: stage objects that keep their place and attack on a cycle of afra
// (the snowball thrower's runs on time), plus the few that only react to being struck.
#include "enemies/stage_objects.h"

namespace {

// Effect kinds these objects throw.
constexpr int kYariShot = 2;
constexpr int kDownShot = 3;
constexpr int kBookShot = 4;
constexpr int kFire = 25;
constexpr int kBoom = 33;
constexpr int kStraightYari = 38;
constexpr int kSnowBall = 62;
constexpr int kDropIceBig = 63;
constexpr int kBoneShot = 69;
constexpr int kMonkeyShot = 86;

// Sheet classes.
constexpr int kSheetEnemy2 = 21;
constexpr int kSheetEnemy = 22;
constexpr int kSheetCommon = 23;

// Every attacker here harms on touch and can be struck; the rest differs by kind.
StageObjectSetUp attacker(int type, int img, int w, int h, int life, int tres, bool falls) {
  StageObjectSetUp s{type, img, w, h};
  s.life = life;
  s.tres = tres;
  s.contact = 1;
  s.hittable = 1;
  if (falls) {
    s.gravity = 1.0f;
    s.block_mode = 1;
  }
  return s;
}

// The moment t of a cycle of `period` frames of afra.
int cycle(const GameObject& o, int period) { return o.afra % period; }

// The spear throwers share one cycle: wind-up at 60, throw at 90, idle again at 110. They face the
// player anew each frame, so changing sides before the throw does not dodge the spear.
constexpr int kWindUpAt = 60;
constexpr int kThrowAt = 90;
constexpr int kIdleAt = 110;

int spear_cycle(GameObject& o, int row, int idle, int wind_up, int throw_img) {
  face_player(row);
  const int t = cycle(o, difficulty_period(190, 30));
  if (t == kWindUpAt) show(o, wind_up);
  if (t == kThrowAt) show(o, throw_img);
  if (t == kIdleAt) show(o, idle);
  return t;
}

}  // namespace

namespace stage_object {

// Kind 6: drops three shots straight down, then stays open a while (36-43, 40-43 looped).
void turret(int row) {
  constexpr int kClosed = 32, kOpening = 36, kLoopFirst = 40, kLoopLast = 43;
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetEnemy, kClosed, 16, 40, 21, 4, false));
  const int t = cycle(o, 140);
  if (t == 20) show(o, kOpening);
  if (t > 20 && t < 76 && o.img == kLoopLast && o.fram == 1) show(o, kLoopFirst);
  if (t == 130) show(o, kClosed);
  if (t == 30 || t == 40 || t == 50) spawn_stage_shot(row, kDownShot, o.cx, o.cy + 20);
}

// Kind 7.
void spear_thrower(int row) {
  GameObject& o = g_objects[row];
  StageObjectSetUp s = attacker(kSheetCommon, 32, 24, 34, 1, 4, true);
  s.jump = 1;
  set_up_stage_object(row, s);
  if (spear_cycle(o, row, 32, 40, 44) == kThrowAt) spawn_stage_shot(row, kYariShot, o.cx, o.cy - 10, 0, row);
}

// Kind 9: drops until it lands and then stays put, even if the ground goes. It can only be hurt
// while throwing (frames 66-93); otherwise attacks glance off.
void book_thrower(int row) {
  constexpr int kIdle = 101, kRaise = 64, kThrow = 74, kLower = 82;
  constexpr int kThrowFirst = 66, kThrowLast = 93;
  GameObject& o = g_objects[row];
  StageObjectSetUp s = attacker(kSheetEnemy2, kIdle, 36, 40, 12, 6, true);
  s.hittable = 0;
  s.jump = 1;
  set_up_stage_object(row, s);
  if (o.jump == 0) {
    o.block_mode = 0;
    o.gravity = 0;
    o.ymov = 0;
  }
  o.hittable = o.img >= kThrowFirst && o.img <= kThrowLast ? 1 : 2;
  o.contact = 1;
  const int t = cycle(o, 150);
  if (t == 30) {
    show(o, kRaise);
    face_player(row);
  }
  if (t == 60) show(o, kThrow);
  if (t == 70) spawn_stage_shot(row, kBookShot, o.cx + 26 * sgn(o), o.cy - 4, 0, row);
  if (t == 84) {
    show(o, kLower);
    o.hittable = 2;  // the frame the arm comes down still glances
  }
}

// Kind 11: its cycle runs on time, not afra.
void snowball_thrower(int row) {
  constexpr int kIdle = 116, kThrow = 124, kLastFacing = 144;
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetCommon, kIdle, 20, 35, 9, 4, true));
  if (o.img <= kLastFacing) face_player(row);
  const int t = o.time % difficulty_period(270, 30);
  if (t == 120) show(o, kThrow);
  if (t == 150) spawn_stage_shot(row, kSnowBall, o.cx + 10 * sgn(o), o.cy - 15, o.facing);
}

// Kind 12: keeps its spawn facing. The breath (112-208) is the same on every difficulty; every
// period is a multiple of 3, so each breath is 32 pieces. Only the pause shortens.
void fire_breather(int row) {
  constexpr int kInhale = 138, kClose = 154;
  constexpr int kBreathFrom = 112, kBreathTo = 208;
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetEnemy, 128, 40, 64, 21, 10, true));
  const int t = cycle(o, difficulty_period(330, 30));
  if (t == 80) show(o, kInhale);
  if (t == kBreathTo) show(o, kClose);
  if (t >= kBreathFrom && t <= kBreathTo && o.afra % 3 == 0)
    spawn_stage_shot(row, kFire, o.cx + 36 * sgn(o), o.cy - 10, o.facing);
}

// Kind 13: sits still; its ice comes with its defeat.
void ice_sitter(int row) { set_up_stage_object(row, attacker(kSheetCommon, 31, 40, 40, 1, 3, false)); }

// Kind 15: drops a big ice block every 90 frames.
void ice_dropper(int row) {
  constexpr int kIdle = 74, kOpen = 75;
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetCommon, kIdle, 32, 32, 12, 5, false));
  const int t = cycle(o, 90);
  if (t == 56) show(o, kOpen);
  if (t == 80) {
    show(o, kIdle);
    spawn_stage_shot(row, kDropIceBig, o.cx, o.cy + 16);
  }
}

// Kind 23.
void boomerang_thrower(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetCommon, 159, 24, 32, 1, 4, true));
  if (cycle(o, 80) == 48) {
    show(o, 167);
    spawn_stage_shot(row, kBoom, o.cx, o.cy);
  }
}

// Kind 25: three spears a few frames apart, high, middle, then low.
void triple_spear_thrower(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetCommon, 140, 24, 34, 1, 4, true));
  const int t = spear_cycle(o, row, 140, 148, 152);
  if (t == kThrowAt) spawn_stage_shot(row, kYariShot, o.cx, o.cy, 1, row);
  if (t == kThrowAt + 3) spawn_stage_shot(row, kYariShot, o.cx, o.cy, 2, row);
  if (t == kThrowAt + 6) spawn_stage_shot(row, kYariShot, o.cx, o.cy, 0, row);
}

// Kind 29: a level spear, aimed by the facing at the moment of the throw.
void straight_spear_thrower(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetCommon, 199, 24, 34, 1, 4, true));
  if (spear_cycle(o, row, 199, 207, 211) == kThrowAt)
    spawn_stage_shot(row, kStraightYari, o.cx + 8 * sgn(o), o.cy - 8, o.facing);
}

// Kind 31: sits facing the player; its shots come with its defeat.
void bursting_sitter(int row) {
  if (set_up_stage_object(row, attacker(kSheetCommon, 214, 40, 40, 1, 4, true))) face_player(row);
}

// Kind 47: a strike that leaves it alive shows 305 and restarts afra (done by the attack); 40
// frames on it settles back. afra starts past that moment.
void crab(int row) {
  constexpr int kIdle = 303, kStruck = 305, kSettleAt = 40;
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, attacker(kSheetCommon, kIdle, 36, 32, 9, 8, true))) o.afra = 60;
  face_player(row);
  if (o.afra == kSettleAt && o.img >= kStruck) show(o, kIdle);
}

// Kind 52: lobs its shot up and back over its left shoulder, whatever its facing.
void monkey(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetCommon, 301, 40, 42, 12, 10, true));
  const int t = cycle(o, difficulty_period(120, 20));
  if (t == 10) show(o, 291);
  if (t == 30) spawn_stage_shot(row, kMonkeyShot, o.cx - 25, o.cy - 30);
}

// Kind 53: turns to the player only while idle (frames below 167), not mid-throw.
void bone_thrower(int row) {
  constexpr int kThrow = 167;
  GameObject& o = g_objects[row];
  set_up_stage_object(row, attacker(kSheetEnemy, 159, 24, 32, 1, 4, true));
  if (o.img < kThrow) face_player(row);
  if (cycle(o, difficulty_period(180, 20)) == 108) {
    show(o, kThrow);
    spawn_stage_shot(row, kBoneShot, o.cx, o.cy, 0, row);
  }
}

}  // namespace stage_object
