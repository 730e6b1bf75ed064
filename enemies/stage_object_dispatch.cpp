// Stage objects: the dispatch by kind, the first-frame set-up, the difficulty periods, shots and
// children, and the common tail (Area 17 treasure, far despawn with the placement re-armed).
#include "enemies/enemies.h"
#include "enemies/stage_objects.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

// Indexed by kind: entry k's behaviour is what update_stage_object calls for kind k, so each entry
// must stay at its kind's position (0..54, kStageObjectKinds in all); the names serve only as
// labels.
const StageObjectKind kStageObjectKindTable[kStageObjectKinds] = {
    {"walker", stage_object::walker},                              // 0
    {"hopper", stage_object::hopper},                              // 1
    {"falling spinner", stage_object::falling_spinner},            // 2
    {"wave flyer", stage_object::wave_flyer},                      // 3
    {"leaper", stage_object::leaper},                              // 4
    {"slow walker", stage_object::slow_walker},                    // 5
    {"turret", stage_object::turret},                              // 6
    {"spear thrower", stage_object::spear_thrower},                // 7
    {"bobber", stage_object::bobber},                              // 8
    {"book thrower", stage_object::book_thrower},                  // 9
    {"hidden fountain", stage_object::hidden_fountain},            // 10
    {"snowball thrower", stage_object::snowball_thrower},          // 11
    {"fire breather", stage_object::fire_breather},                // 12
    {"ice sitter", stage_object::ice_sitter},                      // 13
    {"wind blower", stage_object::wind_blower},                    // 14
    {"ice dropper", stage_object::ice_dropper},                    // 15
    {"falling piece", stage_object::falling_piece},                // 16
    {"runner", stage_object::runner},                              // 17
    {"ceiling dropper", stage_object::ceiling_dropper},            // 18
    {"falling hazard", stage_object::falling_hazard},              // 19
    {"slammer", stage_object::slammer},                            // 20
    {"timed hazard A", stage_object::timed_hazard_a},              // 21
    {"timed hazard B", stage_object::timed_hazard_b},              // 22
    {"boomerang thrower", stage_object::boomerang_thrower},        // 23
    {"hovering archer", stage_object::hovering_archer},            // 24
    {"triple spear thrower", stage_object::triple_spear_thrower},  // 25
    {"leaper nest", stage_object::leaper_nest},                    // 26
    {"air pad up", stage_object::air_pad_up},                      // 27
    {"air pad down", stage_object::air_pad_down},                  // 28
    {"straight spear thrower", stage_object::straight_spear_thrower},  // 29
    {"hovering shooter", stage_object::hovering_shooter},          // 30
    {"bursting sitter", stage_object::bursting_sitter},            // 31
    {"bouncer", stage_object::bouncer},                            // 32
    {"skeleton", stage_object::skeleton},                          // 33
    {"diving flyer", stage_object::diving_flyer},                  // 34
    {"shooting leaper nest", stage_object::shooting_leaper_nest},  // 35
    {"child leaper", stage_object::child_leaper},                  // 36
    {"fan jumper", stage_object::fan_jumper},                      // 37
    {"shooting runner", stage_object::shooting_runner},            // 38
    {"screw shooter", stage_object::screw_shooter},                // 39
    {"bird", stage_object::bird},                                  // 40
    {"launcher", stage_object::launcher},                          // 41
    {"launched child", stage_object::launched_child},              // 42
    {"heavy hopper", stage_object::heavy_hopper},                  // 43
    {"small hopper", stage_object::small_hopper},                  // 44
    {"hovering caster", stage_object::hovering_caster},            // 45
    {"dormant flyer", stage_object::dormant_flyer},                // 46
    {"crab", stage_object::crab},                                  // 47
    {"diagonal flyer", stage_object::diagonal_flyer},              // 48
    {"lightning hazard", stage_object::lightning_hazard},          // 49
    {"emerger", stage_object::emerger},                            // 50
    {"lightning switch", stage_object::lightning_switch},          // 51
    {"monkey", stage_object::monkey},                              // 52
    {"bone thrower", stage_object::bone_thrower},                  // 53
    {"leaping fire", stage_object::leaping_fire},                  // 54
};

namespace {

// The view's reach for stage objects older than this many frames: beyond it they are removed.
constexpr int kDespawnAge = 120;
// The keep window is measured from the view origin (wx, wy), bounds included: from 200 left to 600
// right of wx, and from 500 above to 740 below wy. For example, cx = wx + 600 is kept, while cx =
// wx + 601 is removed once old enough.
constexpr float kDespawnLeft = -200.0f, kDespawnRight = 600.0f;
constexpr float kDespawnAbove = -500.0f, kDespawnBelow = 740.0f;

// Removes an object only when both of these hold: its time is past kDespawnAge and its centre lies
// outside the window. On removal its placement's spawned flag is reset, so that placement can
// bring the object back later.
void despawn_when_far(int row) {
  GameObject& o = g_objects[row];
  // Up to and including 120 frames of time, an object is kept wherever it is, even off the view.
  if (o.time <= kDespawnAge) return;
  const float dx = o.cx - wx;
  const float dy = o.cy - wy;  // the look offset is left out on purpose
  if (dx >= kDespawnLeft && dx <= kDespawnRight && dy >= kDespawnAbove && dy <= kDespawnBelow) return;
  // Children spawned by stage objects are tied to no placement row, so this check lets them skip
  // the reset.
  if (placement_row_valid(o.placement_row)) g_placement_table[o.placement_row].spawned = 0;
  clear_object(row);
}

}  // namespace

// Runs the kind's behaviour, then the common tail. A kind outside 0..54 runs no behaviour but
// still goes through the tail.
void update_stage_object(int kind, int row) {
  if (!object_row_valid(row)) return;
  if (kind >= 0 && kind < kStageObjectKinds) kStageObjectKindTable[kind].behaviour(row);
  GameObject& o = g_objects[row];
  if (o.life <= 0) return;  // the behaviour removed itself
  // Written every frame after the behaviour, so in Area 17 it overrides any tres the kind's set-up
  // or behaviour chose.
  if (Area == 17) o.tres = 1;
  despawn_when_far(row);
}

// Returns false, changing nothing, once img is not -1. Every behaviour calls this each frame, so
// the set-up takes effect only on the first call. The shift comes before the size is written, so
// the box is set around the moved centre.
bool set_up_stage_object(int row, const StageObjectSetUp& s, float dx, float dy) {
  GameObject& o = g_objects[row];
  if (o.img != -1) return false;
  if (dx != 0.0f || dy != 0.0f) shift_object(row, dx, dy);
  o.type = s.type;
  o.img = s.img;
  o.fram = 0;
  set_object_width(row, s.width, row);
  set_object_height(row, s.height, row);
  o.life = s.life;
  o.tres = s.tres;
  o.contact = s.contact;
  o.hittable = s.hittable;
  o.gravity = s.gravity;
  o.block_mode = s.block_mode;
  o.jump = s.jump;
  return true;
}

int effective_difficulty() { return stage_difficulty(); }

// For example, difficulty_period(190, 30) gives 190, 160 and 130 at difficulty 0, 1 and 2.
// Behaviours take afra modulo this value, so base must stay above step times the highest
// difficulty.
int difficulty_period(int base, int step) { return base - step * effective_difficulty(); }

int spawn_stage_shot(int row, int kind, float x, float y, int mtyp, int parent, int mty2, int start_row) {
  // A start_row below 0 (the default is -1) starts the search at the shooter's own row. The
  // arguments reach spawn_object_row in its own order (mtyp before the position, then kind, mty2,
  // parent), which differs from this function's order.
  return spawn_object_row(start_row < 0 ? row : start_row, kEffectClass, mtyp, x, y, kind, mty2, parent);
}

int spawn_stage_child(int start_row, int type, int kind, float x, float y, int mtyp, int parent) {
  // Same spawn as a shot, but the class is the caller's type and mty2 is always 0.
  return spawn_object_row(start_row, type, mtyp, x, y, kind, 0, parent);
}

// The angle is wrapped before indexing, so negative or large angles such as -64 or 320 read valid
// table entries.
float sin256(int angle) { return g_sin_table[wrap_angle(angle)]; }
float cos256(int angle) { return g_cos_table[wrap_angle(angle)]; }
