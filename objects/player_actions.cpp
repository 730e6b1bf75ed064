// The player's action state machine and the first animation frame of each action.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// The threshold is 2.0, so smaller downward speeds leave the grounded action unchanged. jump is
// set to 1 before the switch, so the Fall animation is chosen with the player already marked
// airborne.
void falling_check() {
  GameObject& p = g_objects[0];
  if (p.ymov > 2.0f) {
    p.jump = 1;
    set_player_action(kActFall);
  }
}

}  // namespace

int player_character() { return get_slot_int(11); }
int player_difficulty() { return checked_slot_difficulty(); }
// Entries outside 0..31 return 0 instead of reading slot ints beyond 676 + 31.
int slot_start_option(int entry) { return entry >= 0 && entry < 32 ? get_slot_int(676 + entry) : 0; }
int shop_level(int item) {
  const int v = get_upgrade_level(item);
  // Clamps into 0..3, so -1 becomes 0 and 5 becomes 3.
  return v < 0 ? 0 : v > 3 ? 3 : v;
}
// Row 2 is in use while its level is zero or more; otherwise row 3 is. The same row 2 test picks
// pictures in the animation and attack code.
int weapon_row_in_use() { return g_upgrade_rows[2].level >= 0 ? 2 : 3; }

// Called once per frame. Each case leaves its action only when afra or ymov crosses a threshold.
// set_player_action zeroes afra, so any later afra test in the same case sees 0 after a switch.
void update_player_action() {
  GameObject& p = g_objects[0];
  switch (p.act) {
    case kActStand:
      falling_check();
      // The long idle pose starts once afra reaches 480 while standing.
      if (p.afra >= 480) set_player_action(kActLongIdle);
      break;
    case kActRun:
    case kActDash:
      falling_check();
      break;
    case kActRise:
      if (p.ymov > 0) set_player_action(kActFall);
      break;
    case kActAttackRising:
      // A rising attack whose ymov turns positive becomes a falling attack. afra is then 0, so the
      // test on the next line cannot also fire in the same call.
      if (p.ymov > 0) set_player_action(kActAttackFalling);
      if (p.afra > 4) set_player_action(kActRise);
      break;
    case kActAttackFalling:
      if (p.afra > 4) set_player_action(kActFall);
      break;
    case kActAttackStanding:
      if (p.afra > 7) set_player_action(kActStand);
      break;
    case kActAttackRunning:
      if (p.afra > 7) set_player_action(kActRun);
      falling_check();
      break;
    case kActAttackDashing:
      if (p.afra > 7) set_player_action(kActDash);
      falling_check();
      // This test runs last, so when the dash has ended it overrides a switch made by either test
      // above.
      if (g_dash_active == 0) set_player_action(kActAttackRunning);
      break;
    case kActChargeRelease:
      if (p.afra > 12) p.mtyp = 0;
      // The release ends on frame 3 of picture 22 with row 2, or picture 37 otherwise.
      if (p.img == (g_upgrade_rows[2].level >= 0 ? 22 : 37) && p.fram == 3) set_player_action(kActStand);
      break;
    default:
      break;
  }
}

// Zeroing afra here is what makes every afra threshold count from the moment the action is
// entered. For a character other than 0 or 1, act changes but the picture does not.
void set_player_action(int act) {
  GameObject& p = g_objects[0];
  p.afra = 0;
  p.act = act;
  const int character = player_character();
  if (character == 0) set_character0_animation(act);
  else if (character == 1) set_character1_animation(act);
}

// `start` sets a fresh picture and zeroes fram. The offset branches shift img and keep fram, so an
// action entered from its attack variant keeps its frame. For example, img 20 entering Run becomes
// 11.
void set_character0_animation(int act) {
  GameObject& p = g_objects[0];
  auto start = [&](int img) {
    p.img = img;
    p.fram = 0;
  };
  switch (act) {
    case kActStand: start(0); break;
    case kActRun:
      if (p.img >= 18 && p.img <= 25) p.img -= 9;
      else start(9);
      break;
    case kActRise:
      if (p.img >= 31 && p.img <= 32) p.img -= 4;
      else start(27);
      break;
    case kActFall:
      if (p.img >= 33 && p.img <= 34) p.img -= 4;
      else start(29);
      break;
    case kActHurt: start(52); break;
    case kActAttackRising:
    case kActAttackFalling:
      // Pictures below 31 move up by 4, so 27..30 become 31..34. These are the ranges the Rise and
      // Fall cases subtract 4 from.
      if (p.img < 31) p.img += 4;
      break;
    case kActAttackStanding: start(7); break;
    // Adds 9 without a range check. This is the inverse of the Run case mapping 18..25 back down
    // by 9.
    case kActAttackRunning: p.img += 9; break;
    case kActLongIdle: start(36); break;
    case kActIntroPose: start(54); break;
    default: break;
  }
}

// Uses the same scheme as character 0, with row2 choosing the attack offsets. For example, Fall
// from picture 65 gives 73.
void set_character1_animation(int act) {
  GameObject& p = g_objects[0];
  const bool row2 = g_upgrade_rows[2].level >= 0;
  auto start = [&](int img) {
    p.img = img;
    p.fram = 0;
  };
  switch (act) {
    case kActStand: start(0); break;
    case kActRun:
      // The two ranges undo the 16 or 8 that AttackRunning adds, depending on row2.
      if (p.img >= 54 && p.img <= 61) p.img -= 16;
      else if (p.img >= 46 && p.img <= 53) p.img -= 8;
      else start(38);
      break;
    case kActRise:
      if (p.img >= 65 && p.img <= 66) p.img -= 3;
      else if (p.img >= 68 && p.img <= 69) p.img -= 6;
      else start(62);
      break;
    case kActFall:
      if (p.img >= 65 && p.img <= 69) p.img += 8;
      else start(70);
      break;
    case kActHurt: start(94); break;
    case kActAttackRising:
      // Only pictures up to 63 shift. After one shift, for example 62 to 65, img is above 63, so
      // repeated calls do not shift it again.
      if (p.img <= 63) p.img += row2 ? 3 : 6;
      break;
    case kActAttackFalling:
      if (p.img <= 71) p.img += row2 ? 3 : 6;
      break;
    case kActAttackStanding: start(row2 ? 7 : 10); break;
    case kActAttackRunning: p.img += row2 ? 8 : 16; break;
    case kActLongIdle: start(98); break;
    case kActIntroPose: start(134); break;
    case kActDash:
      if (p.img >= 81 && p.img <= 82) p.img -= 3;
      else if (p.img >= 84 && p.img <= 85) p.img -= 6;
      else start(78);
      break;
    // Adds 3 or 6 unguarded. The Dash case reverses this from 81..82 and 84..85.
    case kActAttackDashing: p.img += row2 ? 3 : 6; break;
    case kActCharged: start(row2 ? 12 : 23); break;
    case kActChargeRelease: start(row2 ? 17 : 31); break;
    default: break;
  }
}
