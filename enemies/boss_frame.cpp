// The boss dispatch and the frame every boss shares.
#include "enemies/bosses.h"
#include "enemies/enemies.h"
#include "enemies/stage_objects.h"
#include "frontend/frontend.h"
#include "shell/shell.h"
#include "stage/stage.h"

// Routes each boss row to its behaviour and holds the steps the behaviours share. update_boss
// picks a behaviour from a table by kind, taking the second entry while the final room's second
// fight runs. set_up_boss initialises a row only while its img is -1, and resets
// g_boss_attack_counter, the count of attacks chosen so far. run_boss_act_zero waits in act 0,
// then picks the next attack act from that counter.
int g_boss_attack_counter;

namespace {

constexpr int kBossBookScene = 14;

using BossBehaviour = void (*)(int row);
struct BossBehaviours {
  BossBehaviour first, second;  // the second runs in the final room's second fight
};
constexpr BossBehaviours kBossBehaviours[] = {
    {boss::boss_0, boss::boss_0},
    {boss::boss_1, boss::boss_1},
    {boss::boss_2, boss::boss_2},
    {boss::boss_3, boss::boss_3},
    {boss::boss_4, boss::boss_4},
    {boss::boss_5, boss::boss_5},
    {boss::boss_6, boss::boss_6},
    {boss::final_boss_a_first, boss::final_boss_a_second},
    {boss::final_boss_b_first, boss::final_boss_b_second},
};

}  // namespace

void update_boss(int row, int kind) {
  // Kind must index one of the nine table entries (0 to 8); any other kind, or an invalid row,
  // does nothing.
  if (kind < 0 || kind > 8 || !object_row_valid(row)) return;
  const BossBehaviours& b = kBossBehaviours[kind];
  (g_final_second_fight > 0 ? b.second : b.first)(row);
}

bool set_up_boss(int row) {
  GameObject& o = g_objects[row];
  if (o.img != -1) return false;
  o.type = kBossClass;
  o.img = 0;
  o.fram = 0;
  set_object_width(row, 20, row);
  set_object_height(row, 40, row);
  o.gravity = 1.0f;
  o.life = 1;
  o.hittable = 1;
  o.block_mode = 1;
  o.facing = 0;
  g_boss_attack_counter = 0;
  return true;
}

int boss_next_act_by_life(int life, int k) {
  // The pool of acts grows as life falls: above half, acts 1 and 2 alternate; above a quarter,
  // acts 1 to 3; otherwise acts 1 to 4. For example, k = 5 at a third of max life gives 5 % 3 + 1
  // = 3.
  if (life > g_boss_max_life / 2) return k % 2 + 1;
  if (life > g_boss_max_life / 4) return k % 3 + 1;
  return k % 4 + 1;
}

bool run_boss_act_zero(int row, const BossWait& w) {
  GameObject& o = g_objects[row];
  face_player(row);
  const bool fight = w.desperate_without_fight || g_boss_phase == 6;
  const bool desperate = fight && g_main_mode > 0 && o.life <= g_boss_max_life / 4;
  // Setting the counter to 100 on every call means any wait of 100 or less ends on the first
  // frame.
  if (!in_boss_book() && boss_difficulty() == 2) o.afra = 100;
  if (desperate && o.afra < w.desperate_at) o.afra = w.desperate_at;
  if (o.afra < w.wait) return false;
  o.afra = 0;
  const int k = g_boss_attack_counter;
  // Without a choose hook, the act comes from life and the counter, and the counter then always
  // advances.
  const BossChoice c = w.choose ? w.choose(row, k) : BossChoice{boss_next_act_by_life(o.life, k)};
  o.act = c.act;
  if (c.advance_counter) g_boss_attack_counter = k + 1;
  return true;
}

void end_boss_act(int row, int rest_img) {
  GameObject& o = g_objects[row];
  o.act = 0;
  o.afra = 0;
  o.img = rest_img;
  o.fram = 0;
}

void boss_sound(int n) { play_sound_effect(n, -1.0f); }

bool in_boss_book() { return g_main_mode == 0 && g_front_end_scene == kBossBookScene; }

int boss_difficulty() { return effective_difficulty(); }

int spawn_boss_attack(int kind, float x, float y, int mtyp, int mty2, int parent, int start_row) {
  return spawn_object_row(start_row, kEffectClass, mtyp, x, y, kind, mty2, parent);
}
