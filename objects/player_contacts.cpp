// What touching the player does: the shield, the guard, freeze, bump and damage, and death.
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// These are the pictures control_free_player sets for a back-step (90 or 86), and the frame after
// each.
bool backstep_picture(const GameObject& p) {
  const int character = player_character();
  if (character == 0) return p.img == 90 || p.img == 91;
  if (character == 1) return p.img == 86 || p.img == 87;
  return false;
}

// Only the first touching row in table order is handled per call.
int first_touching_row() {
  for (int i = 1; i < ObjectMax && i < kObjectRows; ++i)
    if (g_objects[i].contact > 0 && check_objects_overlap(0, i) == 1) return i;
  return -1;
}

bool guard_timed() {
  const int option = slot_start_option(13);
  // The option is clamped to 0..1, so the window is 3 or 5 counts. A direction held 4 counts
  // guards only when option 13 is set.
  const int window = 2 * (option < 0 ? 0 : option > 1 ? 1 : option) + 3;
  const int left = g_buttons[kButtonLeft], right = g_buttons[kButtonRight];
  return (left >= 1 && left <= window) || (right >= 1 && right <= window);
}

void guard(GameObject& p, int shot) {
  play_sound_effect(21, -1.0f);
  g_dash_active = 0;
  p.muteki = 10;
  g_hit_stop_counter = 1;
  p.fram = 0;
  p.img = p.jump == 0 ? 92 : 94;
  // Freezes every living row, the player included, and sets hit stop. The guarded shot row is
  // removed.
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i)
    if (g_objects[i].life > 0) g_objects[i].frozen = 1;
  for (int k = 0; k < 5; ++k) spawn_object(0, 36, 0, p.cx, p.cy, 1, 0, 0);
  spawn_object(0, 36, 0, p.cx, p.cy, 110, 0, 0);
  g_save_slots[checked_current_slot()].guards += 1;
  g_common_data.guard_count += 1;
  if (g_common_data.guard_count >= 50) award_trophy(10);
  clear_object(shot);
}

void take_damage(GameObject& p, int damage) {
  const int character = checked_slot_character();
  play_action_voice(GetRandomUpTo(1) + 4 * character + 2, -1.0f);
  // Option 8 turns any hit into 99 damage.
  const int d = slot_start_option(8) > 0 ? 99 : damage;
  p.ice_count = 0;
  const int difficulty = player_difficulty();
  const int t = p.tres;
  int kept, spilled;
  p.life -= d;
  if (difficulty == 0) {
    p.muteki = 300;
    // On difficulty 0, tres 10 keeps 7 and spills 7. On difficulty 1, it keeps 5 and spills 5.
    // Higher difficulties spill all and keep none.
    kept = spilled = static_cast<int>(0.75 * t);
  } else if (difficulty == 1) {
    p.muteki = 120;
    kept = spilled = t / 2;
  } else {
    p.muteki = 60;
    spilled = t;
    kept = 0;
  }
  for (int k = 0; k < spilled; ++k) spawn_object(ObjectMax, 36, 1, p.cx, p.cy, 1, 0, 0);
  p.tres = kept;
  g_tres_at_death = kept;
  // Option 9 extends muteki, for example 120 becomes 180.
  if (slot_start_option(9) > 0) p.muteki = static_cast<int>(p.muteki * 1.5);
  p.mtyp = 1;
  const float x = difficulty == 0 ? -1.0f : -2.0f;
  const float y = difficulty == 0 ? -3.0f : -6.0f;
  // Odd areas scale the knockback by 0.8 vertically and 0.75 horizontally.
  if (Area % 2 != 0) {
    p.ymov = y * 0.8f;
    p.xmov = get_facing_sign(0) * x * 0.75f;
  } else {
    p.ymov = y;
    p.xmov = get_facing_sign(0) * x;
  }
  set_player_action(kActHurt);
  g_damage_count += 1;
  g_save_slots[checked_current_slot()].hits_taken += 1;
  play_sound_effect(4, -1.0f);
}

void take_contact(GameObject& p, int damage) {
  // Damage of 99 or more kills before muteki, the shield or the guard are consulted.
  if (damage >= 99) {
    p.life = 0;
    p.tres = 0;
    return;
  }
  if (backstep_picture(p) || p.muteki != 0) return;
  const int row = first_touching_row();
  if (row < 0) return;
  const GameObject& o = g_objects[row];
  // A row 5 level above 0 absorbs the contact and is used up. It grants muteki 30 × (3 −
  // difficulty), which is 90 on difficulty 0.
  if (g_upgrade_rows[5].level > 0) {
    g_upgrade_rows[5].level = 0;
    p.muteki = 30 * (3 - player_difficulty());
    remove_objects_of_kind(36, 108);
    if (o.type == 36) clear_object(row);
    return;
  }
  // The guard applies only to type 36 rows with contact 1, and not while ice_count is set.
  if (p.ice_count == 0 && o.type == 36 && o.contact == 1 && guard_timed()) {
    guard(p, row);
    return;
  }
  g_dash_active = 0;
  switch (o.contact) {
    case 3:
      if (p.ice_count == 0) {
        p.ice_count = 1;
        play_sound_effect(33, -1.0f);
        p.xmov = p.ymov = 0;
        g_charge_counter = 0;
        remove_objects_of_kind(36, 123);
        remove_objects_of_kind(36, 126);
      }
      break;
    case 2:
      p.ymov = -4.0f;
      p.xmov = get_facing_sign(0) * (2 * g_upgrade_rows[0].level + 4);
      set_player_action(kActHurt);
      play_sound_effect(4, -1.0f);
      p.mtyp = 1;
      break;
    case 1:
      take_damage(p, damage);
      break;
    default:
      break;
  }
}

}  // namespace

void update_player_contacts(int damage) {
  GameObject& p = g_objects[0];
  take_contact(p, damage);
  // g_death_counter being 0 makes the death steps run once per death.
  if (p.life <= 0 && g_death_counter == 0) {
    p.xmov = p.ymov = 0;
    g_save_slots[checked_current_slot()].deaths += 1;
    p.life = 0;
    g_death_counter = 1;
    p.frozen = 1;
    spawn_object(0, 36, 0, p.cx, p.cy, 9, 0, 0);
  }
}
