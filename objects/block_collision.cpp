// Collision of objects with the area's collision rectangles: probes, landing, walls, bursts.
#include <algorithm>
#include <cmath>

#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

// This is the index where collision scans start. collide_object_with_blocks sets it per object to
// the first row whose right edge passes wx - 200, and a negative value reads as 0.
int g_block_coll_scan_start;
// Passed by reference as the still axis of a one-axis probe; react writes only the nonzero axis,
// so this stays 0.
float g_zero_speed;

namespace {

// During the motion pass the table does not move, so two things are kept for the whole pass: the
// scan start for the current wx, and the running maximum of the right edges, which lets a probe
// pass over the leading rows that all end left of it (they could not be hit).
struct MotionPassCache {
  bool active = false;
  bool start_known = false;
  float start_wx = 0;
  int start = 0;
  int count = 0;
  // prefix_max_right[i] is the largest right edge of rows 0 to i. It never decreases, so it can be
  // binary-searched; count records the row count it was built for.
  float prefix_max_right[kBlockCollRows];
};
MotionPassCache g_pass;

int scan_start() { return g_block_coll_scan_start < 0 ? 0 : g_block_coll_scan_start; }
int coll_count() { return g_block_coll_count < kBlockCollRows ? g_block_coll_count : kBlockCollRows; }

// Rows are treated as absent when their type is 9999 or more (an opened key block), 4000-4999
// while the switch state is 0, or 3000-3999 while it is 1.
bool skipped(const BlockColl& b) {
  if (b.type >= 9999) return true;
  if (g_switch_state == 0 && b.type >= 4000 && b.type <= 4999) return true;
  if (g_switch_state == 1 && b.type >= 3000 && b.type <= 3999) return true;
  return false;
}

enum Group { kGroupP, kGroupM, kGroupN };
// Type 20 alone is group P and lands through land_player; group N only loses its jump on a
// downward hit.
Group group_of(int type) {
  if (type == 20) return kGroupP;
  if ((type >= 21 && type <= 24) || type == 27 || type == 28 || type == 36) return kGroupM;
  return kGroupN;
}

// Before the intro is passed the sound is always 28; after it, the thousands digit picks it, e.g.
// 5008 gives 46 and 1005 gives 28.
int landing_sound(int type) {
  if (g_intro_passed <= 0) return 28;
  switch (type / 1000) {
    case 5: return 46;
    case 6: return 47;
    case 7: return 50;
    default: return 28;
  }
}

// The player touched a key block sideways with the key: the block opens and its picture hides.
void open_key_block(BlockColl& b) {
  g_key_flag = 0;
  b.type = 9999;
  play_sound_effect(17, -1.0f);
  // Only the first scenery row from g_block_draw_start that sits at the rectangle's left and top
  // is hidden.
  const int count = g_block_position_count < kBlockPositionRows ? g_block_position_count : kBlockPositionRows;
  for (int i = g_block_draw_start < 0 ? 0 : g_block_draw_start; i < count; ++i) {
    if (g_block_positions[i].x == b.left && g_block_positions[i].y == b.top) {
      g_block_positions[i].hidden = -1;
      break;
    }
  }
}

void land_player(const BlockColl& b, GameObject& o) {
  // This lifts the box so its bottom ends one above the rectangle's top: bottom 390 on top 384
  // gives d = 7 and bottom 383.
  const int d = static_cast<int>(o.bottom + 1 - b.top);
  o.top -= d;
  o.cy -= d;
  o.bottom -= d;
  GameObject& p = g_objects[0];
  if (p.mtyp == 1) {
    p.mtyp = 0;
    p.muteki = 60;
    set_player_action(kActStand);
  }
  const int character = player_character();
  // img / 2 matches a pair of images: img 90 or 91 for character 0, and img 86 or 87 for character
  // 1.
  if ((character == 0 && p.img / 2 == 45) || (character == 1 && p.img / 2 == 43)) {
    p.img = 0;
    p.fram = 0;
  }
  if (p.act == kActFall) set_player_action(kActStand);
  if (p.jump > 0) {
    play_sound_effect(landing_sound(b.type), -1.0f);
    if (g_dash_active != 0) set_player_action(kActDash);
    // This is the top of the next 32-px row below the bottom, e.g. bottom 383 gives (11 + 1) * 32
    // = 384; kind 64 or 112 is spawned there.
    const float y = static_cast<float>((static_cast<int>(p.bottom) / 32 + 1) * 32);
    if (g_intro_passed == 0) spawn_object(30, 36, 0, p.cx, y, 64, 0, 0);
    else spawn_object(20, 36, 0, p.cx, y, 112, 0, 0);
  }
  p.on_ice = b.type / 1000 == 2 ? 1 : 0;
  p.jump = 0;
}

// The plain walkers and the runner hold their course whatever they meet sideways.
bool keeps_speed_at_walls(const GameObject& o) {
  return o.type >= 21 && o.type <= 23 && (o.kind == 0 || o.kind == 5 || o.kind == 17);
}

// Vertical speed is handled first; the sideways reaction runs only when sy is 0, which is how the
// one-axis probes call it.
void react(BlockColl& b, float& sx, float& sy, int row) {
  GameObject& o = g_objects[row];
  const Group g = group_of(o.type);
  if (sy > 0) {
    if (g == kGroupP) {
      sy = 0;
      land_player(b, o);
    } else if (g == kGroupM) {
      if (o.type == 22 && o.kind == 20) o.afra = 0;
      const int d = static_cast<int>(o.bottom + 1 - b.top);
      o.top -= d;
      o.cy -= d;
      o.bottom -= d;
      if (o.block_mode == 1) {
        sy = 0;
      } else {
        play_sound_effect(3, -1.0f);
        sy = -sy;
      }
      o.jump = 0;
    } else {
      o.jump = 0;
    }
  } else if (sy < 0) {
    if (g == kGroupP) {
      sy = 0;
    } else if (g == kGroupM) {
      if (o.block_mode == 1) {
        sy = 0;
      } else {
        play_sound_effect(3, -1.0f);
        sy = -sy;
      }
    }
  } else if (sx != 0) {
    const bool right = sx > 0;
    if (g == kGroupP) {
      if (right) o.on_ice = 0;
      if (b.type == 1004 && g_key_flag > 0) open_key_block(b);
      else sx = right ? b.left - o.right : b.right - o.left;
    } else if (g == kGroupM && !keeps_speed_at_walls(o)) {
      sx = -sx;
      if (o.type == 36 && (o.kind == 26 || o.kind == 47)) play_sound_effect(3, -1.0f);
      else o.facing = right ? 0 : 1;
    }
  }
}

void burst_piece(int start, int kind, int mtyp, float x, float y, int mty2 = 0) {
  spawn_object(start, 36, mtyp, x, y, kind, mty2, 0);
}

void burst_object(int row) {
  GameObject& o = g_objects[row];
  const float cx = o.cx, cy = o.cy;
  if (o.type == 22 || o.type == 23) {
    // Types 22 and 23 drop pieces and play a sound only while their centre is within wx to wx +
    // 400.
    if (wx <= cx && cx <= wx + 400) {
      if (o.kind == 2) {
        burst_piece(30, 9, 0, cx, cy);
        if (placement_row_valid(o.placement_row)) g_placement_table[o.placement_row].spawned = 0;
      } else if (o.kind == 16) {
        for (int k = 0; k < 3; ++k) burst_piece(30, 28, k, cx, cy - 10);
      }
      play_sound_effect(10, -1.0f);
    }
  } else if (o.type == 36) {
    switch (o.kind) {
      case 5:
        if (o.mtyp == 0) burst_piece(30, 5, 1, cx, cy - 10);
        break;
      case 22:
        burst_piece(30, 9, 0, cx, cy);
        play_sound_effect(10, -1.0f);
        break;
      case 39:
        for (int k = 0; k < 8; ++k) burst_piece(30, 90, 0, cx, cy + 4);
        break;
      case 63:
        for (int k = 0; k < 3; ++k) burst_piece(30, 28, k, cx, cy - 10);
        play_sound_effect(10, -1.0f);
        break;
      case 69: {
        // The piece sits 7 px above the 32-px row holding bottom + 2, e.g. bottom 380 gives 382 /
        // 32 * 32 - 7 = 345.
        const int b = static_cast<int>(o.bottom + 2);
        burst_piece(20, 69, 1, cx, static_cast<float>(b / 32 * 32 - 7), o.facing);
        break;
      }
      case 118:
        if (o.mtyp == 0) burst_piece(30, 118, 2, cx, wy + 196);
        break;
      case 119:
        for (int k = 0; k < 2; ++k) burst_piece(30, 119, 2, cx, cy);
        break;
      case 127:
        burst_piece(30, 9, 0, cx, cy);
        play_sound_effect(18, -1.0f);
        break;
      case 132:
        burst_piece(30, 64, 0, cx, cy);
        break;
      default:
        break;
    }
  }
  // Every path reaches this line, so the object row is always cleared.
  clear_object(row);
}

// Shared scan of the touch and landing tests over the box moved down by `dy`.
int find_touching_row(const GameObject& o, float dy) {
  const int count = coll_count();
  for (int i = scan_start(); i < count; ++i) {
    const BlockColl& b = g_block_colls[i];
    // Rows are in ascending left, so the first row that starts right of the box, or past wx + 440,
    // ends the scan with no hit. The edge tests include touching edges.
    if (b.left > o.right || b.left > wx + 440) return -1;
    if (skipped(b)) continue;
    if (b.right >= o.left && b.left <= o.right && b.bottom >= o.top + dy && b.top <= o.bottom + dy) return i;
  }
  return -1;
}

}  // namespace

// This must run before the pass's collide calls, with end_block_motion_pass after them; the table
// may not change in between.
void begin_block_motion_pass() {
  g_pass.active = true;
  g_pass.start_known = false;
  g_pass.count = coll_count();
  float m = -INFINITY;
  for (int i = 0; i < g_pass.count; ++i) {
    m = std::max(m, g_block_colls[i].right);
    g_pass.prefix_max_right[i] = m;
  }
}

void end_block_motion_pass() { g_pass.active = false; }

void collide_point_with_blocks(float px, float py, float& sx, float& sy, int row) {
  const int count = coll_count();
  int first = scan_start();
  if (g_pass.active && g_pass.count == count) {
    const float x = px + sx;
    // lower_bound finds the first row whose prefix maximum reaches x, since every earlier row ends
    // left of x. With prefix [100, 300, 300, 500] and x 320, skip is 3.
    const int skip = static_cast<int>(
        std::lower_bound(g_pass.prefix_max_right, g_pass.prefix_max_right + count, x) - g_pass.prefix_max_right);
    first = std::max(first, skip);
  }
  for (int i = first; i < count; ++i) {
    BlockColl& b = g_block_colls[i];
    if (b.left > px + 64) return;
    if (skipped(b)) continue;
    const float x = px + sx, y = py + sy;
    // x and y are recomputed for each row, so a speed that react changed applies to the rows after
    // it.
    if (b.left <= x && x <= b.right && b.top <= y && y <= b.bottom) react(b, sx, sy, row);
  }
}

void collide_object_with_blocks(int row) {
  if (!object_row_valid(row)) return;
  // Within a pass, a wx already seen reuses the stored start instead of searching from row 0.
  if (g_pass.active && g_pass.start_known && g_pass.start_wx == wx) {
    g_block_coll_scan_start = g_pass.start;
  } else {
    g_block_coll_scan_start = 0;
    const int count = coll_count();
    for (int i = 0; i < count; ++i) {
      if (g_block_colls[i].right > wx - 200) {
        g_block_coll_scan_start = i;
        break;
      }
    }
    if (g_pass.active) {
      g_pass.start_known = true;
      g_pass.start_wx = wx;
      g_pass.start = g_block_coll_scan_start;
    }
  }
  GameObject& o = g_objects[row];
  // Odd block modes probe two points 1 px inside the box for each moving axis. The vertical probes
  // run first, so a landing has already lifted the box before the side probes.
  if (o.block_mode > 0 && o.block_mode % 2 == 1) {
    if (o.ymov < 0) {
      collide_point_with_blocks(o.left + 1, o.top + 1, g_zero_speed, o.ymov, row);
      collide_point_with_blocks(o.right - 1, o.top + 1, g_zero_speed, o.ymov, row);
    } else if (o.ymov > 0) {
      collide_point_with_blocks(o.left + 1, o.bottom, g_zero_speed, o.ymov, row);
      collide_point_with_blocks(o.right - 1, o.bottom, g_zero_speed, o.ymov, row);
    }
    if (o.xmov < 0) {
      collide_point_with_blocks(o.left + 1, o.top + 1, o.xmov, g_zero_speed, row);
      collide_point_with_blocks(o.left + 1, o.bottom - 1, o.xmov, g_zero_speed, row);
    } else if (o.xmov > 0) {
      collide_point_with_blocks(o.right - 1, o.top + 1, o.xmov, g_zero_speed, row);
      collide_point_with_blocks(o.right - 1, o.bottom - 1, o.xmov, g_zero_speed, row);
    }
  } else if (o.block_mode == 2 && o.afra > 2 && check_object_touches_block(row) == 1) {
    burst_object(row);
  }
}

int check_object_touches_block(int row) {
  if (!object_row_valid(row) || g_objects[row].life <= 0) return 0;
  return find_touching_row(g_objects[row], 0.0f) >= 0 ? 1 : 0;
}

int land_object_on_block(int row) {
  if (!object_row_valid(row) || g_objects[row].life <= 0) return 0;
  GameObject& o = g_objects[row];
  const int i = find_touching_row(o, o.ymov);
  if (i < 0) return 0;
  // Unlike land_player, this leaves the bottom level with the top: bottom 390 on top 384 gives d =
  // 6 and bottom 384. ymov is not changed.
  const int d = static_cast<int>(o.bottom - g_block_colls[i].top);
  o.top -= d;
  o.bottom -= d;
  o.cy -= d;
  return 1;
}
