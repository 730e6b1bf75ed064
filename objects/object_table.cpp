// The object table: rows, the live bound, spawning and clearing.
#include <cstring>

#include "enemies/enemies.h"
#include "effects/effect_kinds.h"
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

GameObject g_objects[kObjectRows];
// One past the highest live row, set by count_live_objects. The object loops stop there.
int ObjectMax;

bool placement_row_valid(int row) { return row >= 0 && row < g_placement_count && row < kPlacementRows; }
bool object_row_valid(int row) { return row >= 0 && row < kObjectRows; }

// The kinds drawn from the second effect sheet are the ones that take rows from 20.
bool is_low_row_effect(int kind, int mtyp) { return effect_sheet(kind, mtyp) == 35; }

// Leaves visibility, parent, mtyp, mty2, placement_row, conveyor_push, on_ice and reserved as they
// were. Spawning resets all of these except parent, conveyor_push, on_ice and reserved.
void clear_object(int row) {
  if (!object_row_valid(row)) return;
  GameObject& o = g_objects[row];
  o.draw_layer = 0;
  o.left = o.top = o.right = o.bottom = 0.0f;
  o.cx = o.cy = 0.0f;
  o.type = 0;
  o.kind = 0;
  o.muteki = 0;
  o.img = -1;
  o.fram = 0;
  o.facing = 0;
  o.act = 0;
  o.afra = 0;
  o.tres = 0;
  o.angl = 0.0f;
  o.ext = 0.0f;
  o.xmov = o.ymov = 0.0f;
  o.life = 0;
  o.time = 0;
  o.gravity = 0.0f;
  o.block_mode = 0;
  o.contact = 0;
  o.hittable = 0;
  o.jump = 0;
  o.ice_count = 0;
  o.frozen = 0;
}

void clear_all_objects() {
  for (int i = 0; i < kObjectRows; ++i) clear_object(i);
}

void count_live_objects() {
  ObjectMax = 0;
  // Scans down from the last row. When no row is alive, ObjectMax stays 0.
  for (int i = kObjectRows - 1; i >= 0; --i) {
    if (g_objects[i].life > 0) {
      ObjectMax = i + 1;
      return;
    }
  }
}

// Player's life: shop item 8, the largest life bonus of the start options, and 4.
int player_start_life() {
  int bonus = 0;
  // The options do not add up; the highest one set wins. With upgrade level 2 and only option 677
  // set, the result is 2 + 2 + 4 = 8.
  if (get_slot_int(678) > 0) bonus = 4;
  else if (get_slot_int(677) > 0) bonus = 2;
  else if (get_slot_int(676) > 0) bonus = 1;
  return get_upgrade_level(8) + bonus + 4;
}

namespace {

// Consumes an mtyp of 3000 or more as a placement row; any other spawn is not from a placement.
void take_placement(GameObject& o) {
  if (o.mtyp >= 3000) {
    o.placement_row = o.mtyp - 3000;
    o.mtyp = 0;
  } else {
    o.placement_row = kNoPlacement;
  }
}

}  // namespace

int spawn_object_row(int start_row, int type, int mtyp, float x, float y, int kind, int mty2,
                     int parent) {
  // Searches upward from start_row, clamped to 0..255. Row 0 is kept for the player class. Effects
  // start at 20 or 30, and classes 27 and 28 are stored as 36. A row is free only when life is
  // exactly 0. Reaching 255 clears and overwrites row 255 whatever it held.
  int row = start_row > 255 ? 255 : start_row;
  if (row < 0) row = 0;
  for (;; ++row) {
    if (type != 20 && row == 0) row = 1;
    if (type == 27 || type == 28 || type == 36) {
      type = 36;
      const int minimum = is_low_row_effect(kind, mtyp) ? 20 : 30;
      if (row < minimum) row = minimum;
    }
    if (row >= 255) {
      row = 255;
      clear_object(row);
    }
    if (g_objects[row].life == 0) break;
  }
  GameObject& o = g_objects[row];
  clear_object(row);
  o.left = o.right = o.cx = x;
  o.top = o.bottom = o.cy = y;
  // With a negative parent, the previous occupant's parent value stays, since clear_object does
  // not reset it.
  if (parent >= 0) o.parent = parent;
  o.kind = kind;
  o.ext = 1.0f;
  o.mty2 = mty2;
  o.type = type;
  o.visibility = 255;
  o.mtyp = mtyp;
  o.life = 1;
  switch (type) {
    case 20: {
      // Sets row 0's box to 20 by 32 around its centre. Row 0 is the new row when the search took
      // row 0.
      GameObject& p = g_objects[0];
      p.left = p.cx - 10;
      p.right = p.cx + 10;
      p.top = p.cy - 16;
      p.bottom = p.cy + 16;
      o.gravity = 1.0f;
      o.img = 7;
      o.block_mode = 1;
      o.facing = 1;
      o.life = player_start_life();
      o.placement_row = kNoPlacement;
      break;
    }
    case 21:
    case 22:
    case 23:
      o.tres = 1;
      o.img = -1;
      take_placement(o);
      // In area 17 these kinds face right when spawned more than 200 units right of wx.
      if (Area == 17 && (kind == 0 || kind == 17 || kind == 24 || kind == 48) && x > wx + 200)
        o.facing = 1;
      break;
    case 24:
      g_boss_attack_counter = 0;
      o.left = o.cx - 10;
      o.right = o.cx + 10;
      o.top = o.cy - 20;
      o.bottom = o.cy + 20;
      g_boss_row = row;
      o.life = 1;
      o.tres = 0;
      o.placement_row = kNoPlacement;
      // During the second final fight the boss is left with no hit flag, gravity or block
      // collision.
      if (g_final_second_fight == 0) {
        o.hittable = 1;
        o.gravity = 1.0f;
        o.block_mode = 1;
        o.facing = 0;
      }
      break;
    case 36:
      o.img = -1;
      take_placement(o);
      break;
    default:
      o.placement_row = kNoPlacement;
      break;
  }
  return row;
}

void spawn_object(int start_row, int type, int mtyp, float x, float y, int kind, int mty2, int parent) {
  spawn_object_row(start_row, type, mtyp, x, y, kind, mty2, parent);
}
