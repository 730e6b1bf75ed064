// What the boss behaviours share: the set-up, act 0 (face the player, wait, choose the next attack
// by the attack counter and the remaining life), the end of an act, and spawning attacks.
#pragma once

#include "enemies/stage_objects.h"
#include "objects/objects.h"

// The behaviours, one per boss; bosses 7 and 8 have one per fight of the final room.
namespace boss {
void boss_0(int row);
void boss_1(int row);
void boss_2(int row);
void boss_3(int row);
void boss_4(int row);
void boss_5(int row);
void boss_6(int row);
void final_boss_a_first(int row);
void final_boss_a_second(int row);
void final_boss_b_first(int row);
void final_boss_b_second(int row);
}  // namespace boss

// First call (img -1): class 24, frame 0, a 20 x 40 box, gravity 1, life 1, hittable 1, standing
// on blocks, facing left, the attack counter 0. Returns whether it ran.
bool set_up_boss(int row);

// The life band's choice of the next act for attack counter k: alternating the first two acts above
// half life, cycling three above a quarter, four below.
int boss_next_act_by_life(int life, int k);

// A boss's own choice of the next act for attack counter k, and whether the choice counts.
struct BossChoice {
  int act;
  bool advance_counter = true;
};
using BossChooser = BossChoice (*)(int row, int k);

struct BossWait {
  int wait;           // W: frames of act 0 before a choice
  int desperate_at;   // D: where a desperate boss's wait jumps to
  bool desperate_without_fight = false;  // desperation not tied to the fight having begun
  BossChooser choose = nullptr;          // null: the life band's choice
};

// Act 0's every-frame rules. When the wait is over it starts the chosen act (afra 0, the counter
// advanced) and returns true.
bool run_boss_act_zero(int row, const BossWait& w);

// Back to act 0 with a resting frame.
void end_boss_act(int row, int rest_img);
// Back to act 0, the picture left to run on.
inline void back_to_wait(GameObject& o) {
  o.act = 0;
  o.afra = 0;
}
// A boss sound, at the sound-effect level.
void boss_sound(int n);

// True while the front end's boss book shows the boss as a preview.
bool in_boss_book();
// The difficulty the acts test: the slot's, read as 1 in the boss book.
int boss_difficulty();

// An attack effect of the boss: class 36 from `start_row` (raised to the effect rows).
int spawn_boss_attack(int kind, float x, float y, int mtyp = 0, int mty2 = 0, int parent = 0,
                      int start_row = 30);
