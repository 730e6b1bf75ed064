// One step of every object: motion, recount, class behaviour, gravity, counters, dead rows.
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "objects/objects.h"
#include "stage/stage.h"

namespace {

void run_class_behaviour(int row) {
  GameObject& o = g_objects[row];
  switch (o.type) {
    case 20:
      update_player_action();
      update_player_contacts(1);
      break;
    case 21:
    case 22:
    case 23:
      update_stage_object(o.kind, row);
      break;
    case 24:
      update_boss(row, o.kind);
      break;
    case 27:
    case 28:
    case 36:
      update_effect(o.kind, row);
      break;
    default:
      break;
  }
}

}  // namespace

void move_object(int row) {
  GameObject& o = g_objects[row];
  // Blocks are resolved before the speeds are applied. The box and centre move together. In even
  // areas the camera follows the player right after the player's own move.
  if (o.block_mode > 0) collide_object_with_blocks(row);
  if (o.xmov != 0) {
    o.left += o.xmov;
    o.right += o.xmov;
    o.cx += o.xmov;
  }
  if (o.ymov != 0) {
    o.top += o.ymov;
    o.bottom += o.ymov;
    o.cy += o.ymov;
  }
  if (row == 0 && o.type == 20 && o.life > 0 && Area % 2 == 0) run_player_camera_steps();
}

void move_objects() {
  // Substate 1 stops all motion. update_objects also stops the counters in that substate.
  if (g_stage_substate == 1) return;
  begin_block_motion_pass();
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i) {
    if (g_objects[i].life > 0 && g_objects[i].frozen == 0) move_object(i);
  }
  end_block_motion_pass();
}

void update_objects() {
  move_objects();
  // Recounting after motion sets the bound used by the behaviour loop below.
  count_live_objects();
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i) {
    if (g_objects[i].life > 0 && g_objects[i].frozen == 0) {
      run_class_behaviour(i);
      GameObject& o = g_objects[i];
      // Each frame adds gravity * 0.3 to ymov: with gravity 1, ymov grows by 0.3 per frame.
      if (o.gravity != 0) o.ymov = static_cast<float>(o.ymov + static_cast<double>(o.gravity) * 0.300000011920929);
      // Substate 0 advances every counter. Substate 2 advances afra and time only for effects.
      // Substate 1 advances none.
      switch (g_stage_substate) {
        case 0:
          o.afra += 1;
          o.time += 1;
          o.fram += 1;
          break;
        case 2:
          if (o.type == 36) {
            o.afra += 1;
            o.time += 1;
          }
          o.fram += 1;
          break;
        case 1:
          break;
        default:
          o.fram += 1;
          break;
      }
      if (o.muteki > 0) o.muteki -= 1;
    }
    // Dead rows other than 0 are wiped after their step, frozen ones included. Row 0 is never
    // cleared here.
    if (i > 0 && g_objects[i].life <= 0) clear_object(i);
  }
}
