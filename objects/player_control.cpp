// Player control: running, dash, back-step, jump, glide, push, look offset and the menus.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

float g_base_run_speed;
float g_run_speed_step;
float g_jump_speed;
int g_left_tap_timer;
int g_right_tap_timer;
int g_down_tap_timer;
int g_backstep_cooldown;
int g_backstep_active;
int g_dash_active;
int g_air_stock;
int g_look_hold_timer;

namespace {

// Indices outside 0..31 read as 0.
int button(int index) { return index >= 0 && index < 32 ? g_buttons[index] : 0; }
// Hold counter of a game action's button; `unassigned` when the slot assigns none.
int action_button(int action, int unassigned) {
  // A negative index from checked_action_button means the slot assigns none.
  const int b = checked_action_button(action);
  return b < 0 ? unassigned : button(b);
}

// Running and standing when not dashing (also the end of a dash with no direction held).
void run_or_stand(GameObject& p, int level0, bool ground) {
  // A direction counts only after being held more than 4 counts. Right speed uses
  // g_run_speed_step, while left uses fixed steps of 0.5 on ice and 0.75 otherwise. With base 2
  // and level 2, right is 3.0 and left off ice is 3.5.
  if (button(kButtonRight) > 4) {
    const float target = g_base_run_speed + level0 * g_run_speed_step;
    if (p.on_ice == 1 && ground) {
      // On icy ground, speed grows by 0.05 per call until it passes the target, then clamps to it.
      if (p.xmov <= target) p.xmov += 0.05f;
      else p.xmov = target;
    } else {
      p.xmov = target;
    }
    p.facing = 1;
  } else if (button(kButtonLeft) > 4) {
    if (p.on_ice == 1 && ground) {
      const float target = -(g_base_run_speed + level0 * 0.5f);
      if (p.xmov >= target) p.xmov -= 0.05f;
      else p.xmov = target;
    } else if (p.on_ice == 1) {
      p.xmov = -(g_base_run_speed + level0 * 0.5f);
    } else {
      p.xmov = -(g_base_run_speed + level0 * 0.75f);
    }
    p.facing = 0;
  } else {
    if (p.on_ice != 1) {
      p.xmov = 0;
    } else {
      // With no direction on ice, speed decays by 0.9 per call and snaps to 0 inside ±0.1.
      p.xmov *= 0.9f;
      if (p.xmov > -0.1f && p.xmov < 0.1f) p.xmov = 0;
    }
    const bool keeps_pose = p.act == kActStand || p.act == kActAttackStanding || p.act == kActLongIdle ||
                            p.act == kActCharged || p.act == kActChargeRelease;
    if (ground && !keeps_pose) set_player_action(kActStand);
    // Returns so the Run switch below is skipped.
    return;
  }
  if (p.act != kActAttackRunning && p.act != kActRun && ground) set_player_action(kActRun);
}

void start_dash_on_tap(GameObject& p, int& tap_timer) {
  if (p.jump == 0 && g_dash_active == 0) {
    // A press within 15 counts of the last press starts the dash. The timer resets either way, so
    // the next tap is measured from this one.
    if (tap_timer < 15) {
      g_dash_active = 1;
      play_sound_effect(29, -1.0f);
      set_player_action(kActDash);
    }
    tap_timer = 0;
  }
}

void return_look_offset(const GameObject& p) {
  // The hold timer counts down only on the ground. At 0, wyof moves 4 per call toward 0, snaps to
  // 0 inside (−4, 4), and drags wy when the player drifts far from view.
  if (g_look_hold_timer > 0 && p.jump == 0) g_look_hold_timer -= 1;
  if (g_look_hold_timer == 0) {
    if (wyof >= 4.0f) {
      if (p.cy - (wy + wyof) > 120) wy += 4;
      wyof -= 4;
    } else if (wyof > -4.0f) {
      wyof = 0;
    } else {
      if (p.cy - (wy + wyof) < 100) wy -= 4;
      wyof += 4;
    }
  }
  // Keeps wy + wyof within 0..464.
  if (wy + wyof < 0) wyof = -wy;
  if (wy + wyof > 464) wyof = 464 - wy;
}

void open_menus() {
  if (g_goal_counter != 0 || g_player_drop_timer != 0 || g_death_counter != 0) return;
  // The ring menu is checked before Start, and both need a press count of exactly 1.
  if (action_button(3, 0) == 1) {
    g_ring_cursor = g_ring_item;
    g_stage_substate = 3;
    set_objects_frozen(1);
    play_sound_effect(6, -1.0f);
  } else if (button(kButtonStart) == 1) {
    g_stage_substate = 1;
    set_objects_frozen(1);
    play_sound_effect(6, -1.0f);
    if (g_current_music > 0) pause_or_resume_music(0);
  }
}

// Steps 5-20 of a control frame: everything that needs a player free to move.
void control_free_player(GameObject& p) {
  const int character = player_character();
  const int level0 = g_upgrade_rows[0].level;
  const int level1 = g_upgrade_rows[1].level;
  const bool odd_area = Area % 2 != 0;

  if (character == 1 && level1 > 0) {
    if (button(kButtonLeft) == 1) start_dash_on_tap(p, g_left_tap_timer);
    else if (button(kButtonRight) == 1) start_dash_on_tap(p, g_right_tap_timer);
  }
  if (g_dash_active == 0 && p.jump == 0) {
    if (button(kButtonLeft) == 1) p.facing = 0;
    if (button(kButtonRight) == 1) p.facing = 1;
  }
  bool run_step = g_dash_active == 0;
  // Dash speed is level0 + 10 toward the facing. On the ground, each call with a direction held
  // spends one air stock. With none held, the dash ends and the run step runs in the same call.
  if (g_dash_active != 0) {
    p.xmov = get_facing_sign(0) * (level0 + 10);
    const bool left = button(kButtonLeft) > 0, right = button(kButtonRight) > 0;
    if (p.jump == 0) {
      if (left || right) {
        p.facing = left ? 0 : 1;
        g_air_stock -= 1;
      } else {
        g_dash_active = 0;
        run_step = true;
      }
    } else {
      if (left) p.facing = 0;
      else if (right) p.facing = 1;
    }
  }
  if (run_step) run_or_stand(p, level0, p.jump == 0);
  // Odd areas cut horizontal speed by 15 percent after the run step.
  if (odd_area) p.xmov *= 0.85f;

  if (p.jump == 0 && p.xmov != 0 && GameCount % 6 == 0 && g_intro_passed == 0)
    spawn_object(0, 36, 2, p.cx - get_facing_sign(0) * 6, p.bottom, 64, 0, 0);

  // The push is 1.5 + 0.5 × difficulty. conveyor_push is consumed and reset every call.
  const float push = 1.5f + 0.5f * player_difficulty();
  if (p.conveyor_push == -1.0f) p.xmov -= push;
  else if (p.conveyor_push == 1.0f) p.xmov += push;
  p.conveyor_push = 0;

  if (Area % 2 == 0 && Area != 17) update_look_offset();

  if (button(kButtonDown) == 1 && slot_start_option(10) == 1 && g_backstep_cooldown >= 60 && p.jump == 0 &&
      g_backstep_active == 0) {
    if (g_down_tap_timer < 15) {
      g_backstep_active = 1;
      p.ymov = -0.5f;
      g_backstep_cooldown = 0;
      // jump 100 marks the player airborne, so control_player withholds free control until
      // landing.
      p.jump = 100;
      p.xmov = get_facing_sign(0) * -16.0f;
      p.fram = 0;
      p.img = character == 0 ? 90 : 86;
    }
    g_down_tap_timer = 0;
  }

  run_power_up_purchase();

  g_jump_speed = slot_start_option(11) > 0 ? -7.0f : -6.5f;
  const int jump_button = action_button(1, 0);
  // Hold counts 1 to 4 still start a jump when grounded.
  if (jump_button >= 1 && jump_button <= 4 && p.jump == 0) {
    p.jump = 1;
    p.ymov = odd_area ? g_jump_speed * 0.9f : g_jump_speed;
    set_player_action(kActRise);
    play_sound_effect(5, -1.0f);
    if (g_intro_passed == 0) spawn_object(0, 36, 0, p.cx, p.bottom, 64, 0, 0);
    else spawn_object(20, 36, 0, p.cx, p.bottom, 112, 0, 0);
  }
  // With slot int 817 at 1, releasing jump while rising multiplies ymov by 0.8 each call.
  if (get_slot_int(817) == 1 && p.ymov < 0 && p.jump == 1 && jump_button <= 0) p.ymov *= 0.8f;

  if (character == 0) {
    // With no jump button assigned, the glide counts as held. Gliding caps the fall at 1.5 once
    // ymov exceeds 1, at one stock per call, and spawns an effect every 2 or 3 stock.
    const bool glide_held = checked_action_button(1) < 0 || jump_button > 0;
    if (glide_held && level1 > 0 && g_air_stock > 0 && p.jump > 0 && p.ymov > 1.0f) {
      g_air_stock -= 1;
      const int option = slot_start_option(12);
      const int spacing = (option < 0 ? 0 : option > 1 ? 1 : option) + 2;  // the option is a flag
      if (g_air_stock % spacing == 0) spawn_object(0, 36, p.facing, p.cx, p.cy - 6, 60, 0, 0);
      p.ymov = 1.5f;
    }
    // Stock refills 1 per grounded call, up to 30 × level1.
    if (level1 > 0 && p.jump == 0 && g_air_stock < 30 * level1) g_air_stock += 1;
  } else if (character == 1) {
    if (g_dash_active != 0) {
      g_air_stock -= 1;
      if (g_air_stock < 0) g_air_stock = 0;
      // Character 1's dash drains stock and ends on the ground when stock reaches 0.
      if (g_air_stock == 0 && p.jump == 0) g_dash_active = 0;
    }
    if (level1 > 0 && g_dash_active == 0 && g_air_stock < 30 * level1) g_air_stock += 1;
  }

  run_player_attack();
  run_player_charge();
  run_ring_item_change();
}

}  // namespace

void update_look_offset() {
  const GameObject& p = g_objects[0];
  // The hold threshold is 30 with ring item 4 and 15 otherwise. Each shift of 4 is undone when it
  // crosses a camera limit or loses sight of the player.
  const int threshold = g_ring_item == 4 ? 30 : 15;
  if (p.jump != 0) return;
  if (button(kButtonDown) > threshold) {
    wyof += 4;
    if (wy + wyof > g_camera_bottom_limit) wyof -= 4;
    if (wy + wyof > p.bottom - 48) wyof -= 4;
    g_look_hold_timer = 60;
  }
  if (button(kButtonUp) > threshold) {
    wyof -= 4;
    if (wy + wyof < g_camera_top_limit) wyof += 4;
    if (p.bottom + 16 > wy + wyof + 220) wyof += 4;
    g_look_hold_timer = 60;
  }
}

void control_player() {
  GameObject& p = g_objects[0];
  // The timers advance before anything this frame reads them.
  g_down_tap_timer += 1;
  g_right_tap_timer += 1;
  g_left_tap_timer += 1;
  g_backstep_cooldown += 1;
  // Base speed is 2.5 with option 6, 3.0 with option 7, and 2.0 otherwise.
  g_base_run_speed = slot_start_option(6) > 0 ? 2.5f : slot_start_option(7) > 0 ? 3.0f : 2.0f;
  g_run_speed_step = 0.5f;
  if (g_backstep_active == 1) {
    p.xmov *= 0.9f;
    p.ymov *= 0.9f;
  }
  bool free = true;
  // Landing ends a back-step, while an airborne back-step blocks control.
  if (p.jump == 0) g_backstep_active = 0;
  else if (g_backstep_active == 1) free = false;
  // Control also needs type 20, no ice, mtyp 0 and not frozen.
  if (p.type != 20 || p.ice_count != 0 || p.mtyp != 0 || p.frozen != 0) free = false;
  if (free) control_free_player(p);
  // The look return and the menus run even when control is blocked.
  return_look_offset(p);
  open_menus();
}
