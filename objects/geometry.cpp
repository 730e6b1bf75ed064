// Boxes, overlaps, facing, angles and aiming, the nearest target, and group operations.
#include <cmath>

#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"

int g_nearest_enemy_slot;

int wrap_angle(int angle) {
  // C++ % keeps the sign of the dividend, so negatives are shifted up: -1 gives 255, and 300 gives
  // 44.
  const int m = angle % 256;
  return m < 0 ? m + 256 : m;
}

void set_object_width(int source, int width, int target) {
  if (!object_row_valid(source) || !object_row_valid(target)) return;
  // Integer halving drops the odd pixel: a width of 21 gives a box 20 wide centred on the source's
  // cx.
  const int half = width / 2;
  GameObject& t = g_objects[target];
  const float c = g_objects[source].cx;
  t.left = c - half;
  t.right = c + half;
  t.cx = (t.left + t.right) * 0.5f;
}

void set_object_height(int source, int height, int target) {
  if (!object_row_valid(source) || !object_row_valid(target)) return;
  const int half = height / 2;
  GameObject& t = g_objects[target];
  const float c = g_objects[source].cy;
  t.top = c - half;
  t.bottom = c + half;
  t.cy = (t.top + t.bottom) * 0.5f;
}

int check_objects_overlap(int a, int b) {
  if (!object_row_valid(a) || !object_row_valid(b)) return 0;
  const GameObject& oa = g_objects[a];
  const GameObject& ob = g_objects[b];
  if (oa.life <= 0 || ob.life <= 0) return 0;
  // Edges are inclusive, so boxes that only touch count as overlapping. Dead rows never overlap
  // anything.
  return ob.right >= oa.left && ob.left <= oa.right && ob.bottom >= oa.top && ob.top <= oa.bottom ? 1 : 0;
}

int find_overlapping_effect(int row, int kind) {
  // Returns the lowest live effect row of that kind overlapping `row`, or -1. Only rows below
  // ObjectMax are searched.
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == 36 && o.kind == kind && check_objects_overlap(row, i) == 1) return i;
  }
  return -1;
}

float get_facing_sign(int row) {
  if (!object_row_valid(row)) return 1.0f;
  return g_objects[row].facing == 0 ? -1.0f : 1.0f;
}

void face_player(int row) {
  if (!object_row_valid(row)) return;
  g_objects[row].facing = g_objects[0].cx - g_objects[row].cx >= 0 ? 1 : 0;
}

void shift_object(int row, float dx, float dy) {
  if (!object_row_valid(row)) return;
  GameObject& o = g_objects[row];
  o.left += dx;
  o.right += dx;
  o.cx += dx;
  o.top += dy;
  o.bottom += dy;
  o.cy += dy;
}

void scale_object_velocity(int row, float factor) {
  if (!object_row_valid(row)) return;
  g_objects[row].xmov *= factor;
  g_objects[row].ymov *= factor;
}

void set_velocity_from_angle(int angle, float speed, int row) {
  if (!object_row_valid(row)) return;
  // -9999 picks a random direction. Otherwise the angle is in 256ths of a turn and indexes the cos
  // and sin tables.
  const int a = angle == -9999 ? GetRandomUpTo(255) : wrap_angle(angle);
  g_objects[row].xmov = g_cos_table[a] * speed;
  g_objects[row].ymov = g_sin_table[a] * speed;
}

float get_angle_between_objects(int a, int b) {
  if (!object_row_valid(a) || !object_row_valid(b)) return 0.0f;
  const float dy = g_objects[a].cy - g_objects[b].cy;
  const float dx = g_objects[a].cx - g_objects[b].cx;
  const float r = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
  // The result is the direction from b to a. Truncation toward zero comes before the wrap: with a
  // 90 units above b in screen coordinates, atan2 gives -pi/2, which becomes -64 and then 192.
  const int t = static_cast<int>(static_cast<double>(r) / 6.2831854820251465 * 256);
  return static_cast<float>(wrap_angle(t));
}

void aim_at_player(int row, float speed, int turn) {
  if (!object_row_valid(row)) return;
  const float a = get_angle_between_objects(row, 0);
  // The angle points from the player to this row, so the negated speed sends the row toward the
  // player. `angl` keeps the outward angle.
  set_velocity_from_angle(static_cast<int>(a), -speed, row);
  if (turn == 1) g_objects[row].angl = a;
}

void aim_at_object(int row, int target, float speed) {
  const float a = get_angle_between_objects(row, target);
  set_velocity_from_angle(static_cast<int>(a), -speed, row);
}

void find_nearest_target() {
  // 22500 is 150 squared, so only enemies within 150 units qualify. A result of 0 means none was
  // found. With the strict comparison, an equal distance keeps the lower row.
  float best = 22500.0f;
  g_nearest_enemy_slot = 0;
  const GameObject& p = g_objects[0];
  for (int i = 1; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.type >= 21 && o.type <= 24 && o.hittable == 1) {
      const double dx = p.cx - o.cx, dy = p.cy - o.cy;
      const float d = static_cast<float>(dx * dx + dy * dy);
      if (d < best) {
        best = d;
        g_nearest_enemy_slot = i;
      }
    }
  }
}

void remove_objects_of_kind(int type, int kind) {
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i)
    if (g_objects[i].type == type && g_objects[i].kind == kind) clear_object(i);
}

void set_objects_frozen(int value) {
  // Covers all rows, not just those below ObjectMax. Dead rows keep their flag.
  for (GameObject& o : g_objects)
    if (o.life > 0) o.frozen = value;
}
