// Nests and launchers, and the children they release.
#include <cstdint>

#include "enemies/stage_objects.h"

namespace stage_object {

namespace {

constexpr int kLeaperKind = 4;
constexpr int kChildLeaperKind = 36;
constexpr int kLauncherKind = 41;
constexpr int kLaunchedChildKind = 42;
constexpr int kMiniShot = 54;

// Past this many rows in use the nests hold back, so a long fight cannot fill the table.
constexpr int kNestRowLimit = 60;

// Where a nest or launcher lets its children out: at its mouth, a little forward and up.
float mouth_x(const GameObject& o) { return o.cx + 8.0f * sgn(o); }
float mouth_y(const GameObject& o) { return o.cy - 4.0f; }

const StageObjectSetUp kNestSetUp = {.type = 22, .img = 96, .width = 32, .height = 32, .life = 21, .tres = 10,
                                     .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1};

struct NestCycle {
  int length;
  int opens;        // shows its open mouth (frame 102)
  int first_spawn;  // children from here on, every 12 frames
  int closes;       // frame 114
  int child_kind;
  int child_mtyp;
};

void run_nest(int row, const NestCycle& c) {
  GameObject& o = g_objects[row];
  const int t = o.afra % c.length;
  if (t == c.opens) show(o, 102);
  if (t >= c.first_spawn && t % 12 == 2 && ObjectMax < kNestRowLimit) {
    spawn_stage_child(row, 23, c.child_kind, mouth_x(o), mouth_y(o), c.child_mtyp, 0);
  }
  if (t == c.closes) show(o, 114);
}

// The launcher that threw a child, or -1 when its row has since been freed or taken by another.
int launcher_of(const GameObject& child) {
  const int p = child.parent;
  if (p <= 0 || !object_row_valid(p)) return -1;
  const GameObject& o = g_objects[p];
  if (o.life <= 0 || o.type < 21 || o.type > 23 || o.kind != kLauncherKind) return -1;
  return p;
}

}  // namespace

void leaper_nest(int row) {
  set_up_stage_object(row, kNestSetUp);
  run_nest(row, {360, 210, 282, 359, kLeaperKind, 1});
}

void shooting_leaper_nest(int row) {
  StageObjectSetUp s = kNestSetUp;
  s.life = 30;
  set_up_stage_object(row, s);
  run_nest(row, {280, 150, 222, 279, kChildLeaperKind, 0});
}

void child_leaper(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, {.type = 22, .img = 62, .width = 18, .height = 18, .life = 1, .tres = 1,
                            .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1, .jump = 1});
  run_leap(row);
  if (o.afra % difficulty_period(140, 20) == 80) spawn_stage_shot(row, kMiniShot, o.cx, o.cy);
}

void launcher(int row) {
  GameObject& o = g_objects[row];
  set_up_stage_object(row, kNestSetUp);
  face_player(row);
  const int t = o.afra % 210;
  if (t == 30) show(o, 102);
  if (t == 102) {
    spawn_stage_child(row, 22, kLaunchedChildKind, mouth_x(o), mouth_y(o), 1, row);
    if (effective_difficulty() >= 1) {
      spawn_stage_child(row, 22, kLaunchedChildKind, mouth_x(o), mouth_y(o), 0, row);
      spawn_stage_child(row, 22, kLaunchedChildKind, mouth_x(o), mouth_y(o), 2, row);
    }
  }
}

void launched_child(int row) {
  GameObject& o = g_objects[row];
  if (set_up_stage_object(row, {.type = 22, .img = 120, .width = 18, .height = 18, .life = 1, .tres = 1,
                                .contact = 1, .hittable = 1, .gravity = 1.0f, .block_mode = 1, .jump = 1})) {
    const int p = launcher_of(o);
    if (p >= 0) o.facing = g_objects[p].facing;
    // Thrown up and forward: mtyp 0, 1, 2 lean 16, 24, 32 steps off straight up (192).
    const int64_t lean = (8 * static_cast<int64_t>(o.mtyp) + 16) * (o.facing != 0 ? 1 : -1);
    const int angle = static_cast<int>(((lean + 192) % 256 + 256) % 256);
    set_velocity_from_angle(angle, 6.0f, row);
  }
  if (o.img == 124 && o.ymov > 0) show(o, 125);  // past the top of the throw
  if (o.jump == 0) {
    if (o.img <= 126) show(o, 127);
    // Landed: it neither hurts nor can be hurt any more.
    o.xmov = 0;
    o.hittable = 0;
    o.contact = 0;
  }
  if (o.img == 139 && o.fram > 2) clear_object(row);
}

}  // namespace stage_object
